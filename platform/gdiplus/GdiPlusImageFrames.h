#pragma once
// Private to the drawing layer (its sources and its tests): the Qt pictures behind an Image.
// Code outside platform/gdiplus reaches pixels through Bitmap::LockBits only.
#include "platform/gdiplus/GdiPlusImage.h"

#include <QImage>

namespace Gdiplus {

struct ImageFrames {
    std::vector<QImage> List;
    std::vector<std::uint32_t> Delays;  // hundredths of a second per frame; empty for stills
    unsigned Active = 0;
    QImage Indexed;  // the stored indexes of an 8-bit palette still
    QImage None;     // what an image without frames shows
    // The active frame scaled to the size it was last shown at.
    QImage Shown;
    qint64 ShownFrom = 0;
    Qt::TransformationMode ShownMode = Qt::FastTransformation;
    // The pixels LockBits handed out, until UnlockBits.
    QImage Locked;
    Rect LockedRect;
    unsigned LockedFlags = 0;
    bool IsLocked = false;
};

ImageFrames& FramesOf(const Image& image);

// The active frame's pixels; a null picture when there is none.
QImage& ActiveFrame(Image& image);
const QImage& ActiveFrame(const Image& image);
// The active frame scaled to the size in device pixels it is shown at: a large picture shown
// small is not scaled on every paint, nor once for every place that shows it. The image keeps
// its last copy; the copies of all images are shared by the pixels they come from.
const QImage& ShownFrame(const Image& image, const QSize& size, Qt::TransformationMode mode);

// The shared display copies are kept within this many pixels (32 MB): about ten pictures the
// size of a screen.
constexpr qint64 kShownCachePixels = qint64(8) * 1024 * 1024;

// How many display copies were scaled, and what the shared ones hold; for tests and benchmarks.
struct ShownCacheStats {
    qint64 Scalings = 0;
    qint64 Pixels = 0;
    int Entries = 0;
};
ShownCacheStats GetShownCacheStats();

}  // namespace Gdiplus
