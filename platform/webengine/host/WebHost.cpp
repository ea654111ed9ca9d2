/*
 * Runs the helper's side of the wire. Messages read from the program's local socket are split by
 * the reader and handled either for the whole helper (settings, the base host, replies) or for the
 * view whose id comes first. Requests of the internal scheme come from the scheme handler through
 * Ask, wait in a queue and go to the program at most kWebRequestsAtOnce at a time, each under a
 * new number that its Reply names. A closed view that may be kept lingers in kept_ until its timer
 * ends or a new view writing the same page takes it over.
 */
#include "platform/webengine/host/WebHost.h"

#include "platform/webengine/host/HostProfile.h"
#include "platform/webengine/host/HostView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>
#include <QWheelEvent>

#include <utility>

namespace {

bool IsMouseEvent(int type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

TWebHost::TWebHost(int socket) : profile_(std::make_unique<THostProfile>(*this))
{
    connect(&socket_, &QLocalSocket::readyRead, this, [this] { Read(); });
    // The program went (or let the helper go): so does the helper.
    connect(&socket_, &QLocalSocket::disconnected, QCoreApplication::instance(), &QCoreApplication::quit);
    socket_.setSocketDescriptor(socket);
    keptEnd_.setSingleShot(true);
    // When the linger time ends with no view taking the page over, the kept page is destroyed.
    connect(&keptEnd_, &QTimer::timeout, this, [this] { kept_.reset(); });
}

TWebHost::~TWebHost()
{
    // Pages go before the profile they use.
    views_.clear();
    kept_.reset();
}

QWebEngineProfile* TWebHost::Profile() const { return &profile_->Profile; }

void TWebHost::Send(const QByteArray& message)
{
    // Messages made while no program is connected are dropped, not queued.
    if (Connected())
        socket_.write(message);
}

void TWebHost::Ask(QWebEngineUrlRequestJob* job, const QString& url)
{
    waiting_.push_back({job, url});
    AskWaiting();
}

void TWebHost::AskWaiting()
{
    // At most kWebRequestsAtOnce requests are out to the program at once; the rest wait in the
    // order they were asked.
    while (requests_.size() < kWebRequestsAtOnce && !waiting_.empty()) {
        const TWaiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (!next.Job)
            continue;  // the page stopped asking before its turn
        // Numbers start at 1 and grow by one for each request sent; the map ties the number a
        // Reply names to its job.
        requests_[++lastRequest_] = next.Job;
        Send(WireMessage(TWebWire::Request, lastRequest_, next.Url));
    }
}

void TWebHost::Reply(quint32 request, bool ok, const QByteArray& mimeType, const QByteArray& content)
{
    const auto found = requests_.find(request);
    // A reply for a number not outstanding, unknown or answered already, is ignored.
    if (found == requests_.end())
        return;
    QPointer<QWebEngineUrlRequestJob> job = found->second;
    requests_.erase(found);
    // The slot is freed and the next waiting request sent before this job is answered, so the
    // queue moves on even when the job is gone or fails.
    AskWaiting();
    if (!job)
        return;  // the page stopped asking
    if (!ok) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer is a child of the job, so it goes when the job does.
    auto* buffer = new QBuffer(job);
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}

void TWebHost::Read()
{
    reader_.Gather(socket_);
    // Messages are taken until the reader has no more whole ones.
    while (std::optional<QByteArray> body = reader_.Next()) {
        TWireMessage message(std::move(*body));
        Handle(message);
    }
    // A stream the reader cannot make sense of ends the helper with status 1.
    if (reader_.Broken())
        QCoreApplication::exit(1);
}

THostView* TWebHost::View(quint32 id) const
{
    const auto found = views_.find(id);
    return found == views_.end() ? nullptr : found->second.get();
}

void TWebHost::Handle(TWireMessage& message)
{
    // These three kinds are for the whole helper and carry no view id.
    switch (message.Kind()) {
    case TWebWire::Settings:
        ReadFields<bool, bool>(message,
                               [&](bool blockPopups, bool lockDown) { profile_->Apply(blockPopups, lockDown); });
        return;
    case TWebWire::Base: ReadFields<QString>(message, [&](const QString& host) { baseHost_ = host; }); return;
    case TWebWire::Reply:
        ReadFields<quint32, bool, QByteArray, QByteArray>(message, [&](auto... fields) { Reply(fields...); });
        return;
    default: break;
    }
    quint32 id = 0;
    // Every other kind starts with the id of its view.
    message.Fields() >> id;
    if (message.Kind() == TWebWire::Open) {
        ReadFields<TWebViewOptions>(
            message, [&](TWebViewOptions options) { views_[id] = std::make_unique<THostView>(*this, id, options); });
        return;
    }
    // Messages for an id with no view are dropped.
    if (THostView* view = View(id))
        HandleView(*view, message);
}

void TWebHost::Close(quint32 id)
{
    const auto found = views_.find(id);
    // The id is one HandleView found in views_. A page loaded whole that the program let be kept
    // is held instead; it replaces any earlier kept page, which goes, and the linger timer
    // restarts.
    if (!found->second->Keepable()) {
        views_.erase(found);
        return;
    }
    kept_ = std::move(found->second);
    views_.erase(found);
    kept_->Wait();
    keptEnd_.start(kWebHelperLingerMs);
}

void TWebHost::Write(THostView& view, const QString& html, const QUrl& base)
{
    // A takeover needs a kept page that holds this very HTML and base, with the same options and a
    // new view that has loaded nothing yet; otherwise the new view writes its own page.
    if (!kept_ || !kept_->Holds(view, html, base)) {
        view.Write(html, base);
        return;
    }
    keptEnd_.stop();
    // TakeOver reads the new view's size and visibility, so it runs before the assignment below
    // destroys that view.
    kept_->TakeOver(view);
    // The new view's own page goes; the kept one answers for it from now on.
    views_[view.Id()] = std::move(kept_);
}

void TWebHost::HandleView(THostView& view, TWireMessage& message)
{
    QWebEngineView* page = view.View();
    switch (message.Kind()) {
    case TWebWire::Close: Close(view.Id()); break;
    case TWebWire::Keep: view.LetKeep(); break;
    case TWebWire::Resize:
        // Each side is capped at 16384 pixels: 20000 by 100 becomes 16384 by 100.
        ReadFields<QSize>(message, [&](QSize size) { view.Resize(size.boundedTo(QSize(16384, 16384))); });
        break;
    case TWebWire::Visible: ReadFields<bool>(message, [&](bool visible) { view.SetVisible(visible); }); break;
    case TWebWire::Load: ReadFields<QUrl>(message, [&](const QUrl& url) { view.Load(url); }); break;
    case TWebWire::Html:
        ReadFields<QString, QUrl>(message, [&](const QString& html, const QUrl& base) { Write(view, html, base); });
        break;
    case TWebWire::Script:
        ReadFields<quint32, QString>(message,
                                     [&](quint32 call, const QString& script) { view.RunScript(call, script); });
        break;
    case TWebWire::Focus: ReadFields<bool>(message, [&](bool in) { view.SetFocus(in); }); break;
    case TWebWire::Mouse:
        ReadFields<int, QPointF, int, int, int>(message, [&](int type, QPointF at, int button, int buttons, int keys) {
            // Only press, release, double click and move become mouse events; any other type
            // number is dropped.
            if (!IsMouseEvent(type))
                return;
            // The global position is the view's point mapped through the view.
            QMouseEvent event(QEvent::Type(type), at, page->mapToGlobal(at), Qt::MouseButton(button),
                              Qt::MouseButtons(buttons), Qt::KeyboardModifiers(keys));
            view.Deliver(event);
        });
        break;
    case TWebWire::Wheel:
        ReadFields<QPointF, QPoint, QPoint, int, int>(
            message, [&](QPointF at, QPoint pixelDelta, QPoint angleDelta, int buttons, int keys) {
                QWheelEvent event(at, page->mapToGlobal(at), pixelDelta, angleDelta, Qt::MouseButtons(buttons),
                                  Qt::KeyboardModifiers(keys), Qt::NoScrollPhase, false);
                view.Deliver(event);
            });
        break;
    case TWebWire::Key:
        ReadFields<int, int, int, QString, bool, quint32, quint32, quint32>(
            message, [&](int type, int key, int keys, const QString& text, bool autoRepeat, quint32 scanCode,
                         quint32 virtualKey, quint32 nativeModifiers) {
                // Only key press and release are delivered; any other type number is dropped.
                if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
                    return;
                QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(keys), scanCode, virtualKey,
                                nativeModifiers, text, autoRepeat);
                view.Deliver(event);
            });
        break;
    default: break;
    }
}
