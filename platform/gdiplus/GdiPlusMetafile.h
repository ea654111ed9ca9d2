#pragma once
// Enhanced metafiles of the drawing layer, drawn as vectors: the records become an SVG document
// (libemf2svg) that Qt SVG draws, stretched into the rectangle given. Bytes that do not form a
// metafile (a header cut short, a record that leaves the data, no end record) give a metafile
// that draws nothing.
#include "platform/gdiplus/GdiPlusImage.h"

#include <QByteArrayView>
#include <QRectF>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace Gdiplus {

// True when the bytes are a metafile header followed by records, each inside the data, up to
// the end-of-file record.
bool IsEnhancedMetafile(QByteArrayView bits);

class Metafile : public Image {
public:
    // The byte image of an enhanced metafile (what SetEnhMetaFileBits takes); copied.
    explicit Metafile(QByteArrayView bits);
    ~Metafile() override;

    bool IsEmpty() const { return !renderer_; }
    // Draws the picture into the rectangle; an empty metafile draws nothing and fails.
    Status Render(QPainter& painter, const QRectF& dest);

private:
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace Gdiplus
