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
}

TWebHost::~TWebHost()
{
    // Pages go before the profile they use.
    views_.clear();
}

QWebEngineProfile* TWebHost::Profile() const { return &profile_->Profile; }

void TWebHost::Send(const QByteArray& message)
{
    if (Connected())
        socket_.write(message);
}

void TWebHost::Ask(QWebEngineUrlRequestJob* job, const QString& url)
{
    requests_[++lastRequest_] = job;
    Send(WireMessage(TWebWire::Request, lastRequest_, url));
}

void TWebHost::Reply(quint32 request, bool ok, const QByteArray& mimeType, const QByteArray& content)
{
    const auto found = requests_.find(request);
    if (found == requests_.end())
        return;
    QPointer<QWebEngineUrlRequestJob> job = found->second;
    requests_.erase(found);
    if (!job)
        return;  // the page stopped asking
    if (!ok) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}

void TWebHost::Read()
{
    reader_.Gather(socket_);
    while (std::optional<QByteArray> body = reader_.Next()) {
        TWireMessage message(std::move(*body));
        Handle(message);
    }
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
    QDataStream& in = message.Fields();
    switch (message.Kind()) {
    case TWebWire::Settings: {
        bool blockPopups = false, lockDown = false;
        in >> blockPopups >> lockDown;
        if (message.Ok())
            profile_->Apply(blockPopups, lockDown);
        return;
    }
    case TWebWire::Base: {
        QString host;
        in >> host;
        if (message.Ok())
            baseHost_ = host;
        return;
    }
    case TWebWire::Reply: {
        quint32 request = 0;
        bool ok = false;
        QByteArray mimeType, content;
        in >> request >> ok >> mimeType >> content;
        if (message.Ok())
            Reply(request, ok, mimeType, content);
        return;
    }
    default: break;
    }
    quint32 id = 0;
    in >> id;
    if (message.Kind() == TWebWire::Open) {
        THostViewOptions options;
        in >> options.PlayWithoutGesture >> options.ContextMenu >> options.HostCalls;
        if (message.Ok())
            views_[id] = std::make_unique<THostView>(*this, id, options);
        return;
    }
    THostView* view = View(id);
    if (!view)
        return;
    switch (message.Kind()) {
    case TWebWire::Close: views_.erase(id); break;
    case TWebWire::Resize: {
        QSize size;
        in >> size;
        if (message.Ok())
            view->Resize(size.boundedTo(QSize(16384, 16384)));
        break;
    }
    case TWebWire::Visible: {
        bool visible = false;
        in >> visible;
        if (message.Ok())
            view->SetVisible(visible);
        break;
    }
    case TWebWire::Load: {
        QUrl url;
        in >> url;
        if (message.Ok())
            view->View()->setUrl(url);
        break;
    }
    case TWebWire::Html: {
        QString html;
        QUrl base;
        in >> html >> base;
        if (message.Ok())
            view->View()->setHtml(html, base);
        break;
    }
    case TWebWire::Script: {
        quint32 call = 0;
        QString script;
        in >> call >> script;
        if (message.Ok())
            view->RunScript(call, script);
        break;
    }
    case TWebWire::Mouse: {
        int type = 0, button = 0, buttons = 0, modifiers = 0;
        QPointF position;
        in >> type >> position >> button >> buttons >> modifiers;
        if (!message.Ok() || !IsMouseEvent(type))
            break;
        QMouseEvent event(QEvent::Type(type), position, view->View()->mapToGlobal(position),
                          Qt::MouseButton(button), Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
        view->Deliver(event);
        break;
    }
    case TWebWire::Wheel: {
        QPointF position;
        QPoint pixelDelta, angleDelta;
        int buttons = 0, modifiers = 0;
        in >> position >> pixelDelta >> angleDelta >> buttons >> modifiers;
        if (!message.Ok())
            break;
        QWheelEvent event(position, view->View()->mapToGlobal(position), pixelDelta, angleDelta,
                          Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        view->Deliver(event);
        break;
    }
    case TWebWire::Key: {
        int type = 0, key = 0, modifiers = 0;
        QString text;
        bool autoRepeat = false;
        quint32 scanCode = 0, virtualKey = 0, nativeModifiers = 0;
        in >> type >> key >> modifiers >> text >> autoRepeat >> scanCode >> virtualKey >> nativeModifiers;
        if (!message.Ok() || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
            break;
        QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), scanCode, virtualKey,
                        nativeModifiers, text, autoRepeat);
        view->Deliver(event);
        break;
    }
    case TWebWire::Focus: {
        bool in_ = false;
        in >> in_;
        if (message.Ok())
            view->SetFocus(in_);
        break;
    }
    default: break;
    }
}
