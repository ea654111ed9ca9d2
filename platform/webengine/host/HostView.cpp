#include "platform/webengine/host/HostView.h"

#include "platform/webengine/host/HostProfile.h"
#include "platform/webengine/host/WebHost.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstring>
#include <utility>

namespace {

// The page is grabbed at most this often: a movie's frames, not every step of the engine.
constexpr int kFrameMs = 33;
// A call that waits for what the page drew goes on after this long without a new frame: the
// page shows nothing new, so what the program has is what it drew.
constexpr int kDrawnWaitMs = 1000;

// The rows and columns where two images of one size differ; empty when they do not.
QRect ChangedPart(const QImage& before, const QImage& after)
{
    const int width = after.width();
    const size_t rowBytes = size_t(width) * 4;
    int top = -1, bottom = -1;
    for (int y = 0; y < after.height(); ++y)
        if (std::memcmp(before.constScanLine(y), after.constScanLine(y), rowBytes) != 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    if (top < 0)
        return {};
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
        int x = 0;
        while (x < left && a[x] == b[x])
            ++x;
        left = x < left ? x : left;
        x = width - 1;
        while (x > right && a[x] == b[x])
            --x;
        right = x > right ? x : right;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray Pixels(const QImage& image, const QRect& part)
{
    const qsizetype rowBytes = qsizetype(part.width()) * 4;
    QByteArray pixels(rowBytes * part.height(), Qt::Uninitialized);
    for (int row = 0; row < part.height(); ++row)
        std::memcpy(pixels.data() + row * rowBytes, image.constScanLine(part.y() + row) + qsizetype(part.x()) * 4,
                    size_t(rowBytes));
    return pixels;
}

// The web channel's client script, which Qt ships as a resource: in every document of a page
// that calls its host, before the page's own scripts run.
QWebEngineScript ChannelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QWebEngineScript script;
    script.setName(QStringLiteral("qwebchannel"));
    script.setSourceCode(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

THostView::THostView(TWebHost& host, quint32 id, TWebViewOptions options)
    : host_(host), id_(id), options_(options), view_(new QWebEngineView)
{
    auto* page = new QWebEnginePage(host_.Profile(), view_);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !options.PlayWithoutGesture);
    view_->setPage(page);
    if (!options.ContextMenu)
        view_->setContextMenuPolicy(Qt::NoContextMenu);
    if (options.HostCalls) {
        auto* channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("host"), this);
        page->setWebChannel(channel);
        page->scripts().insert(ChannelScript());
    }
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loaded_ = ok && written_;
        host_.Send(WireMessage(TWebWire::Loaded, id_, ok));
        Changed();
    });
    connect(view_, &QWebEngineView::urlChanged, this,
            [this](const QUrl& url) { host_.Send(WireMessage(TWebWire::UrlChanged, id_, url)); });
    connect(view_, &QWebEngineView::titleChanged, this,
            [this](const QString& title) { host_.Send(WireMessage(TWebWire::Title, id_, title)); });
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, [this] { SendFrame(); });
    drawnWait_.setSingleShot(true);
    drawnWait_.setInterval(kDrawnWaitMs);
    connect(&drawnWait_, &QTimer::timeout, this, [this] { SendDrawn(); });
    Watch(view_);
}

THostView::~THostView()
{
    // The channel lets go of this object before the page it serves goes.
    if (QWebChannel* channel = view_->page()->webChannel())
        channel->deregisterObject(this);
    delete view_;
}

void THostView::Watch(QObject* widget) { widget->installEventFilter(this); }

bool THostView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The engine's drawing widget comes with the first page, inside the view.
        if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            Watch(child);
        break;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
        if (!grabbing_)
            Changed();
        break;
    case QEvent::CursorChange:
        if (watched == view_->focusProxy())
            host_.Send(WireMessage(TWebWire::Cursor, id_, int(view_->focusProxy()->cursor().shape())));
        break;
    default: break;
    }
    return false;
}

void THostView::Changed()
{
    if (visible_ && !frame_.isActive())
        frame_.start();
}

void THostView::SendFrame()
{
    if (!visible_ || view_->size().isEmpty())
        return;
    grabbing_ = true;
    const QImage image = view_->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    grabbing_ = false;
    const QRect part = image.size() == last_.size() ? ChangedPart(last_, image) : image.rect();
    last_ = image;
    if (part.isEmpty())
        return;
    host_.Send(WireMessage(TWebWire::Frame, id_, image.size(), part, Pixels(image, part)));
    SendDrawn();
}

void THostView::Load(const QUrl& url)
{
    fresh_ = written_ = loaded_ = false;
    view_->setUrl(url);
}

void THostView::Write(const QString& html, const QUrl& base)
{
    fresh_ = false;
    written_ = true;
    loaded_ = false;
    html_ = html;
    base_ = base;
    view_->setHtml(html, base);
}

bool THostView::Holds(const THostView& view, const QString& html, const QUrl& base) const
{
    return Keepable() && view.fresh_ && view.options_ == options_ && html == html_ && base == base_;
}

void THostView::TakeOver(const THostView& view)
{
    id_ = view.id_;
    keep_ = false;
    // What the page said to its view before is not the new view's.
    drawn_.clear();
    drawnWait_.stop();
    // The new view has none of this page's frames yet: the next one goes whole.
    last_ = QImage();
    Resize(view.view_->size());
    SetVisible(view.visible_);
    host_.Send(WireMessage(TWebWire::Loaded, id_, true));
}

void THostView::Resize(QSize size)
{
    view_->resize(size);
    SetVisible(visible_);
}

void THostView::SetVisible(bool visible)
{
    visible_ = visible;
    // A window of no size is never drawn: it waits hidden for its size.
    const bool shown = visible && !view_->size().isEmpty();
    if (shown != view_->isVisible())
        view_->setVisible(shown);
    Changed();
}

void THostView::SetFocus(bool in)
{
    if (in) {
        view_->activateWindow();
        view_->setFocus();
    } else {
        view_->clearFocus();
    }
}

void THostView::Deliver(QEvent& event)
{
    QWidget* target = view_->focusProxy() ? view_->focusProxy() : view_;
    QCoreApplication::sendEvent(target, &event);
    Changed();
}

void THostView::RunScript(quint32 call, const QString& script)
{
    if (!call) {
        view_->page()->runJavaScript(script);
        return;
    }
    // The page may be gone by the time the result comes; the host is not.
    TWebHost* host = &host_;
    view_->page()->runJavaScript(script, [host, call](const QVariant& value) {
        host->Send(WireMessage(TWebWire::ScriptResult, call, value.toString()));
    });
}

namespace {

QStringList Texts(const QVariantList& args)
{
    QStringList texts;
    for (const QVariant& arg : args)
        texts << arg.toString();
    return texts;
}

}  // namespace

void THostView::Post(const QString& name, const QVariantList& args)
{
    host_.Send(WireMessage(TWebWire::HostCall, id_, name, Texts(args)));
}

// The engine hands the view what a page drew some frames after the page drew it, and its script
// calls arrive sooner: a call that says the page shows something waits for the frame that shows
// it.
void THostView::PostDrawn(const QString& name, const QVariantList& args)
{
    drawn_.emplace_back(name, Texts(args));
    if (!drawnWait_.isActive())
        drawnWait_.start();
}

void THostView::SendDrawn()
{
    drawnWait_.stop();
    for (const auto& [name, texts] : std::exchange(drawn_, {}))
        host_.Send(WireMessage(TWebWire::HostCall, id_, name, texts));
}
