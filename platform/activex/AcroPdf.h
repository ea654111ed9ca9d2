#pragma once
// The PDF viewer: the document of its source (a file, or an internal address read through the
// web content handler) drawn page under page, each page on white, scaled to the viewer's width.
// In place of pages it can show a short notice (a document still being prepared).
#include "platform/activex/OleControl.h"

#include <functional>
#include <memory>

class QPdfDocument;
class QBuffer;

class TAcroPDF : public TOleControlEx {
public:
    explicit TAcroPDF(HWND parent);
    ~TAcroPDF() override;
    QString ClassName() const override { return QStringLiteral("TAcroPDF"); }

    // Raised once the source's document is loaded (ok false when it could not be read).
    std::function<void(bool ok)> OnLoaded;

    QString Src() const { return src_; }
    void SetSrc(const QString& name);
    // Shows a document file made for the source (its source stays as it is).
    void LoadFile(const QString& file);
    // Closes the document and shows the text in its place; an empty text leaves the place empty.
    void ShowNotice(const QString& text);
    QString Notice() const;
    // Reports that the source's document could not be made: nothing shows, OnLoaded(false).
    void LoadFailed();
    int PageCount() const;
    // One page at the width given, on white; an empty image for a page that is not there.
    virtual QImage RenderPage(int page, int width) const;
    // Lives as long as the viewer: for work that ends after the viewer may have gone.
    std::weak_ptr<bool> Lifetime() const { return alive_; }

private:
    void LoadBytes(const QByteArray& content);
    void Loaded(bool ok);
    QString src_;
    QPdfDocument* document_ = nullptr;
    QBuffer* buffer_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
