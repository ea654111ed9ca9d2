#include "platform/activex/AcroPdf.h"

#include "platform/shell/AddressSpace.h"
#include "platform/webengine/WebContent.h"

#include <QBuffer>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPageGap = 8;
// What the PDF library may take beside the page's picture while it draws: fonts and pictures.
constexpr std::size_t kDrawingRoom = std::size_t(64) << 20;

QString NoMemoryText()
{
    return QStringLiteral("No hay memoria suficiente para dibujar este documento: el lector ha llegado a su límite "
                          "de memoria.");
}

// The height of a page drawn at the width: the page's own proportions, at least one pixel;
// nothing for a page without a width.
int ScaledHeight(const QSizeF& points, int width)
{
    if (points.width() <= 0 || width <= 0)
        return 0;
    return std::max(1, int(points.height() * width / points.width()));
}

// The pages one under the other, at the width of the view. Their places come from the pages'
// sizes alone, so a long document is laid out without drawing it; a page is drawn only while
// some of it shows.
class TPdfPages : public QWidget {
public:
    std::function<QImage(int page, int width)> Render;
    std::function<QSizeF(int page)> PointSize;
    std::function<int()> Count;
    QString Notice;

    void Relayout(int width, int viewHeight)
    {
        tops_.assign(1, 0);
        const int count = Count ? Count() : 0;
        for (int page = 0; page < count; ++page)
            tops_.push_back(tops_.back() + ScaledHeight(PointSize(page), width) + kPageGap);
        // Without pages the notice is centred in the view.
        setFixedSize(std::max(width, 0), count > 0 ? std::max(tops_.back(), 1) : std::max(viewHeight, 1));
        update();
    }
    int Pages() const { return int(tops_.size()) - 1; }
    int PageTop(int page) const { return tops_[std::size_t(std::clamp(page, 0, Pages()))]; }
    int PageHeight(int page) const { return PageTop(page + 1) - PageTop(page); }
    // The page at the height y of the widget; 0 without pages.
    int PageAt(int y) const
    {
        const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
        return std::clamp(int(after - tops_.begin()) - 1, 0, std::max(Pages() - 1, 0));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect shown = event->rect();
        painter.fillRect(shown, Qt::darkGray);
        if (!Notice.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, Notice);
            return;
        }
        for (int page = PageAt(shown.top()); page < Pages() && PageTop(page) <= shown.bottom(); ++page)
            painter.drawImage(0, PageTop(page), Render(page, width()));
    }

private:
    std::vector<int> tops_{0};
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
        // The style draws a scroll bar's thumb lighter than its groove, so on a short document
        // the groove's small remainder at the bottom reads as the thumb: these bars draw the
        // thumb darker than the groove.
        setStyleSheet(QStringLiteral(
            "QScrollBar { background: #e6e6e6; border: none; }"
            "QScrollBar:vertical { width: 14px; } QScrollBar:horizontal { height: 14px; }"
            "QScrollBar::handle { background: #8c8c8c; border-radius: 4px; margin: 2px; }"
            "QScrollBar::handle:hover { background: #6e6e6e; }"
            "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    }
    TPdfPages* pages;

    // The page at the top of the view, and how far down it the view starts (0 to 1).
    std::pair<int, double> TopOfView() const
    {
        const int y = verticalScrollBar()->value();
        const int page = pages->PageAt(y);
        const int height = pages->PageHeight(page);
        return {page, height > 0 ? double(y - pages->PageTop(page)) / height : 0.0};
    }
    void ScrollTo(int page, double within = 0.0)
    {
        verticalScrollBar()->setValue(pages->PageTop(page) + int(within * pages->PageHeight(page)));
    }
    // A new width changes every page's height: the view stays on the part of the page it showed.
    void Relayout()
    {
        const auto [page, within] = TopOfView();
        pages->Relayout(viewport()->width(), viewport()->height());
        ScrollTo(page, within);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        Relayout();
    }
};

}  // namespace

TAcroPDF::TAcroPDF(HWND parent) : TOleControlEx(parent, new TPdfArea)
{
    document_ = new QPdfDocument(Content());
    auto* area = static_cast<TPdfArea*>(Content());
    area->pages->Render = [this](int page, int width) { return RenderPage(page, width); };
    area->pages->PointSize = [this](int page) { return document_->pagePointSize(page); };
    area->pages->Count = [this] { return PageCount(); };
    QObject::connect(document_, &QPdfDocument::statusChanged, document_, [this](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Error)
            Loaded(status == QPdfDocument::Status::Ready);
    });
}

TAcroPDF::~TAcroPDF() { *alive_ = false; }

void TAcroPDF::SetSrc(const QString& name)
{
    src_ = name;
    if (!document_)
        return;
    ShowNotice({});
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

void TAcroPDF::LoadFile(const QString& file)
{
    if (!document_)
        return;
    ShowNotice({});
    document_->load(file);
}

void TAcroPDF::ShowNotice(const QString& text)
{
    auto* area = dynamic_cast<TPdfArea*>(Content());
    if (!document_ || !area)
        return;
    document_->close();
    area->pages->Notice = text;
    area->Relayout();
}

QString TAcroPDF::Notice() const
{
    auto* area = dynamic_cast<TPdfArea*>(Content());
    return area ? area->pages->Notice : QString();
}

void TAcroPDF::LoadFailed()
{
    ShowNotice({});
    if (OnLoaded)
        OnLoaded(false);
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
    // A document opens at its first page, whatever the view showed before.
    if (auto* area = dynamic_cast<TPdfArea*>(Content())) {
        area->pages->Relayout(area->viewport()->width(), area->viewport()->height());
        area->ScrollTo(0);
    }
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
    const int height = ScaledHeight(document_->pagePointSize(page), width);
    if (height <= 0)
        return {};
    const QSize size(width, height);
    // The PDF library ends the process when it finds no memory for a drawing: a page it would
    // not have room for (its picture three times over, and what it decodes on the way) leaves
    // this viewer empty with a word instead, and the reader goes on.
    const std::size_t pageBytes = std::size_t(width) * std::size_t(height) * 4;
    if (!AddressSpaceRoom(3 * pageBytes + kDrawingRoom)) {
        // Said once the drawing under way is over.
        QTimer::singleShot(0, [viewer = const_cast<TAcroPDF*>(this), alive = Lifetime()] {
            if (!alive.expired())
                viewer->ShowNotice(NoMemoryText());
        });
        return {};
    }
    // Pages come without a background of their own: white first, then the page over it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document_->render(page, size));
    return image;
}
