#include "platform/activex/AcroPdf.h"

#include "platform/webengine/WebContent.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kPageGap = 8;

// The pages one under the other, drawn at the width of the view.
class TPdfPages : public QWidget {
public:
    std::function<QImage(int page, int width)> Render;
    std::function<int()> Count;

    void Relayout(int width)
    {
        int height = 0;
        for (int page = 0; Count && page < Count(); ++page)
            height += Render(page, width).height() + kPageGap;
        setFixedSize(width, std::max(height, 1));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        int y = 0;
        for (int page = 0; Count && page < Count(); ++page) {
            const QImage image = Render(page, width());
            painter.drawImage(0, y, image);
            y += image.height() + kPageGap;
        }
    }
};

class TPdfArea : public QScrollArea {
public:
    TPdfArea()
    {
        pages = new TPdfPages;
        setWidget(pages);
        setWidgetResizable(false);
        setFrameShape(QFrame::NoFrame);
        setBackgroundRole(QPalette::Dark);
    }
    TPdfPages* pages;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        pages->Relayout(viewport()->width());
    }
};

}  // namespace

TAcroPDF::TAcroPDF(HWND parent) : TOleControlEx(parent, new TPdfArea)
{
    document_ = new QPdfDocument(Content());
    auto* area = static_cast<TPdfArea*>(Content());
    area->pages->Render = [this](int page, int width) { return RenderPage(page, width); };
    area->pages->Count = [this] { return PageCount(); };
    QObject::connect(document_, &QPdfDocument::statusChanged, document_, [this](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Error)
            Loaded(status == QPdfDocument::Status::Ready);
    });
}

TAcroPDF::~TAcroPDF()
{
    *alive_ = false;
}

void TAcroPDF::SetSrc(const QString& name)
{
    src_ = name;
    if (!document_)
        return;
    document_->close();
    if (name.isEmpty())
        return;
    const std::weak_ptr<bool> alive = alive_;
    const bool internal = FetchWebContent(name, [this, alive](bool ok, const QByteArray&, const QByteArray& content) {
        if (alive.expired())
            return;
        if (ok)
            LoadBytes(content);
        else
            Loaded(false);
    });
    if (!internal)
        document_->load(name);
}

void TAcroPDF::LoadBytes(const QByteArray& content)
{
    delete buffer_;
    buffer_ = new QBuffer(document_);
    buffer_->setData(content);
    buffer_->open(QIODevice::ReadOnly);
    document_->load(buffer_);
}

void TAcroPDF::Loaded(bool ok)
{
    if (auto* area = dynamic_cast<TPdfArea*>(Content()))
        area->pages->Relayout(area->viewport()->width());
    if (OnLoaded)
        OnLoaded(ok);
}

int TAcroPDF::PageCount() const
{
    return document_ && document_->status() == QPdfDocument::Status::Ready ? document_->pageCount() : 0;
}

QImage TAcroPDF::RenderPage(int page, int width) const
{
    if (page < 0 || page >= PageCount() || width <= 0)
        return {};
    const QSizeF points = document_->pagePointSize(page);
    if (points.width() <= 0)
        return {};
    const QSize size(width, std::max(1, int(points.height() * width / points.width())));
    // Pages come without a background of their own: white first, then the page over it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document_->render(page, size));
    return image;
}
