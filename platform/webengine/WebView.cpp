#include "platform/webengine/WebView.h"

#include "platform/webengine/WebHelper.h"
#include "platform/webengine/WebWire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWheelEvent>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace {

// The helper ends this long after the last view went: a page turn from one web page to the next
// keeps it.
constexpr int kIdleEndMs = 5000;
// A helper that ended sooner than this after it started is not started again at once: one that
// cannot start must not be started in a loop.
constexpr int kRestartSpacingMs = 10000;
// Frames larger than this are not the helper's: it draws views of the program's windows.
constexpr int kLargestSide = 16384;

QString HelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kWebHelperName);
}

}  // namespace

// The program's side of the helper: starts it, carries the views' messages, answers its requests.
class TWebHelper : public QObject {
public:
    static TWebHelper* Instance();

    quint32 Add(TWebView* view);
    void Remove(quint32 id);
    // Starts a helper first when none runs.
    void Send(const QByteArray& message);
    // Only to a helper that runs.
    void Tell(const QByteArray& message);
    quint32 Await(std::function<void(const QString&)> done);

private:
    explicit TWebHelper(QObject* parent) : QObject(parent)
    {
        idle_.setSingleShot(true);
        idle_.setInterval(kIdleEndMs);
        connect(&idle_, &QTimer::timeout, this, [this] { Stop(); });
        restart_.setSingleShot(true);
        connect(&restart_, &QTimer::timeout, this, [this] { Restart(); });
    }
    ~TWebHelper() override;
    bool Start();
    void Stop();
    void Restart();
    void Read();
    void Handle(TWireMessage& message);
    void Ended();
    TWebView* View(quint32 id) const;

    QProcess* process_ = nullptr;
    QLocalSocket* socket_ = nullptr;
    TWireReader reader_;
    QElapsedTimer started_;
    std::unordered_map<quint32, QPointer<TWebView>> views_;
    std::unordered_map<quint32, std::function<void(const QString&)>> calls_;
    quint32 lastView_ = 0;
    quint32 lastCall_ = 0;
    QTimer idle_;
    QTimer restart_;
};

namespace {

QPointer<TWebHelper>& HelperMade()
{
    static QPointer<TWebHelper> helper;
    return helper;
}

// A page's request as the helper passed it on: the answer goes back to the helper that asked,
// and to no later one.
class TWireRequest : public TWebRequest {
public:
    TWireRequest(QLocalSocket* socket, quint32 id, QString url) : socket_(socket), id_(id), url_(std::move(url)) {}
    ~TWireRequest() override { Fail(); }

    QString Url() const override { return url_; }
    void Reply(const QByteArray& mimeType, const QByteArray& content) override { Answer(true, mimeType, content); }
    void Fail() override { Answer(false, {}, {}); }

private:
    void Answer(bool ok, const QByteArray& mimeType, const QByteArray& content)
    {
        if (std::exchange(answered_, true))
            return;
        if (socket_ && socket_->isOpen())
            socket_->write(WireMessage(TWebWire::Reply, id_, ok, mimeType, content));
    }
    QPointer<QLocalSocket> socket_;
    quint32 id_;
    QString url_;
    bool answered_ = false;
};

}  // namespace

TWebHelper* TWebHelper::Instance()
{
    QPointer<TWebHelper>& helper = HelperMade();
    // Made once, with the application that owns it; views that outlive the application find none.
    static bool made = false;
    if (!helper && !made && QCoreApplication::instance()) {
        made = true;
        helper = new TWebHelper(QCoreApplication::instance());
    }
    return helper;
}

TWebHelper::~TWebHelper()
{
    // The helper ends when its socket closes; it is given a moment to end on its own.
    idle_.stop();
    restart_.stop();
    if (socket_)
        socket_->close();
    // Helpers let go earlier may still be ending too.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

quint32 TWebHelper::Add(TWebView* view)
{
    idle_.stop();
    views_[++lastView_] = view;
    return lastView_;
}

void TWebHelper::Remove(quint32 id)
{
    views_.erase(id);
    Tell(WireMessage(TWebWire::Close, id));
    if (views_.empty() && socket_)
        idle_.start();
}

void TWebHelper::Send(const QByteArray& message)
{
    if (socket_ || (!restart_.isActive() && Start()))
        socket_->write(message);
}

void TWebHelper::Tell(const QByteArray& message)
{
    if (socket_)
        socket_->write(message);
}

quint32 TWebHelper::Await(std::function<void(const QString&)> done)
{
    calls_[++lastCall_] = std::move(done);
    return lastCall_;
}

bool TWebHelper::Start()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qWarning("Web views: no socket for the web helper");
        return false;
    }
    auto* process = new QProcess(this);
    process->setProgram(HelperPath());
    // The helper shows nothing itself: its pages are drawn into frames the views show.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const int child = ends[1];
    process->setChildProcessModifier([child] {
        if (child == kWebHelperSocket)
            fcntl(child, F_SETFD, 0);
        else
            dup2(child, kWebHelperSocket);
    });
    process->start();
    close(child);
    auto* socket = new QLocalSocket(this);
    if (!process->waitForStarted(10000) || !socket->setSocketDescriptor(ends[0])) {
        qWarning("Web views: the web helper %s did not start", qPrintable(HelperPath()));
        delete socket;
        close(ends[0]);
        delete process;
        restart_.start(kRestartSpacingMs);
        return false;
    }
    process_ = process;
    socket_ = socket;
    started_.start();
    reader_ = TWireReader();
    connect(socket_, &QLocalSocket::readyRead, this, [this] { Read(); });
    connect(socket_, &QLocalSocket::disconnected, this, [this] { Ended(); });
    connect(process_, &QProcess::finished, this, [this] { Ended(); });
    socket_->write(WebStateMessages());
    return true;
}

// Nothing shows web content any more: the helper goes, and with it the engine's memory.
void TWebHelper::Stop()
{
    if (!views_.empty() || !process_)
        return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // One that does not end on its own within the time is ended.
    QTimer::singleShot(10000, process, [process] { process->kill(); });
    socket_->disconnect(this);
    socket_->close();
    std::exchange(socket_, nullptr)->deleteLater();
}

void TWebHelper::Read()
{
    reader_.Gather(*socket_);
    while (std::optional<QByteArray> body = reader_.Next()) {
        TWireMessage message(std::move(*body));
        Handle(message);
        if (!socket_)
            return;  // a handler's own event loop saw the helper end
    }
    if (reader_.Broken()) {
        qWarning("Web views: the web helper sent a message that cannot be read; it is ended");
        process_->kill();
    }
}

void TWebHelper::Handle(TWireMessage& message)
{
    QDataStream& in = message.Fields();
    quint32 id = 0;
    in >> id;
    switch (message.Kind()) {
    case TWebWire::Frame: {
        QSize whole;
        QRect part;
        QByteArray pixels;
        in >> whole >> part >> pixels;
        if (TWebView* view = View(id); view && message.Ok())
            view->Frame(whole, part, pixels);
        break;
    }
    case TWebWire::Loaded: {
        bool ok = false;
        in >> ok;
        if (TWebView* view = View(id); view && message.Ok())
            emit view->LoadFinished(ok);
        break;
    }
    case TWebWire::UrlChanged: {
        QUrl url;
        in >> url;
        if (TWebView* view = View(id); view && message.Ok())
            view->UrlChanged(url);
        break;
    }
    case TWebWire::Title: {
        QString title;
        in >> title;
        if (TWebView* view = View(id); view && message.Ok())
            emit view->TitleChanged(title);
        break;
    }
    case TWebWire::HostCall: {
        QString name;
        QStringList args;
        in >> name >> args;
        if (TWebView* view = View(id); view && message.Ok())
            emit view->HostCall(name, args);
        break;
    }
    case TWebWire::Cursor: {
        int shape = 0;
        in >> shape;
        if (TWebView* view = View(id); view && message.Ok() && shape >= 0 && shape <= Qt::LastCursor)
            view->setCursor(Qt::CursorShape(shape));
        break;
    }
    case TWebWire::ScriptResult: {
        QString result;
        in >> result;
        const auto found = calls_.find(id);
        if (found == calls_.end())
            break;
        std::function<void(const QString&)> done = std::move(found->second);
        calls_.erase(found);
        done(message.Ok() ? result : QString());
        break;
    }
    case TWebWire::Request: {
        QString url;
        in >> url;
        auto request = std::make_shared<TWireRequest>(socket_, id, url);
        if (message.Ok())
            ServeInternalRequest(std::move(request));
        break;
    }
    default: break;
    }
}

TWebView* TWebHelper::View(quint32 id) const
{
    const auto found = views_.find(id);
    return found == views_.end() ? nullptr : found->second.data();
}

// The helper ended on its own (or its socket closed): answers still awaited come empty, and the
// views still shown open again in a new helper.
void TWebHelper::Ended()
{
    if (!process_)
        return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    process->kill();
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    socket_->disconnect(this);
    std::exchange(socket_, nullptr)->deleteLater();
    qWarning("Web views: the web helper ended");
    for (auto calls = std::exchange(calls_, {}); auto& [call, done] : calls)
        done(QString());
    if (views_.empty())
        return;
    restart_.start(started_.elapsed() < kRestartSpacingMs ? int(kRestartSpacingMs - started_.elapsed()) : 0);
}

void TWebHelper::Restart()
{
    if (socket_ || views_.empty() || !Start())
        return;
    for (const auto& [id, view] : views_)
        if (view)
            view->Open();
}

TWebView::TWebView(TWebViewOptions options) : options_(options)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (TWebHelper* helper = TWebHelper::Instance()) {
        id_ = helper->Add(this);
        Open();
    }
}

TWebView::~TWebView()
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Remove(id_);
}

void TWebView::Open()
{
    TWebHelper* helper = TWebHelper::Instance();
    if (!helper)
        return;
    helper->Send(WireMessage(TWebWire::Open, id_, options_.PlayWithoutGesture, options_.ContextMenu,
                             options_.HostCalls));
    helper->Tell(WireMessage(TWebWire::Resize, id_, size()));
    helper->Tell(WireMessage(TWebWire::Visible, id_, isVisible()));
    if (showsHtml_)
        helper->Tell(WireMessage(TWebWire::Html, id_, html_, url_));
    else if (!url_.isEmpty())
        helper->Tell(WireMessage(TWebWire::Load, id_, url_));
}

void TWebView::Load(const QUrl& url)
{
    url_ = url;
    showsHtml_ = false;
    html_.clear();
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Send(WireMessage(TWebWire::Load, id_, url));
}

void TWebView::SetHtml(const QString& html, const QUrl& base)
{
    url_ = base;
    showsHtml_ = true;
    html_ = html;
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Send(WireMessage(TWebWire::Html, id_, html, base));
}

void TWebView::RunScript(const QString& script, std::function<void(const QString&)> done)
{
    TWebHelper* helper = TWebHelper::Instance();
    if (!helper) {
        if (done)
            done(QString());
        return;
    }
    const quint32 call = done ? helper->Await(std::move(done)) : 0;
    helper->Send(WireMessage(TWebWire::Script, id_, call, script));
}

void TWebView::Frame(QSize whole, QRect part, const QByteArray& pixels)
{
    if (whole.isEmpty() || whole.width() > kLargestSide || whole.height() > kLargestSide)
        return;
    if (frame_.size() != whole) {
        frame_ = QImage(whole, QImage::Format_ARGB32_Premultiplied);
        frame_.fill(Qt::white);
    }
    const qsizetype rowBytes = qsizetype(part.width()) * 4;
    if (part.isEmpty() || !frame_.rect().contains(part) || pixels.size() != rowBytes * part.height())
        return;
    for (int row = 0; row < part.height(); ++row)
        memcpy(frame_.scanLine(part.y() + row) + qsizetype(part.x()) * 4, pixels.constData() + row * rowBytes,
               size_t(rowBytes));
    update(part);
}

void TWebView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Until the helper draws the new size, what lies past the last frame is the page's white.
    if (frame_.width() < width() || frame_.height() < height())
        painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, frame_);
}

void TWebView::resizeEvent(QResizeEvent*)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Resize, id_, size()));
}

void TWebView::showEvent(QShowEvent*)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Visible, id_, true));
}

void TWebView::hideEvent(QHideEvent*)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Visible, id_, false));
}

void TWebView::SendMouse(QMouseEvent* event)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Mouse, id_, int(event->type()), event->position(), int(event->button()),
                                 int(event->buttons()), int(event->modifiers())));
}

void TWebView::mousePressEvent(QMouseEvent* event) { SendMouse(event); }
void TWebView::mouseReleaseEvent(QMouseEvent* event) { SendMouse(event); }
void TWebView::mouseDoubleClickEvent(QMouseEvent* event) { SendMouse(event); }
void TWebView::mouseMoveEvent(QMouseEvent* event) { SendMouse(event); }

void TWebView::wheelEvent(QWheelEvent* event)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Wheel, id_, event->position(), event->pixelDelta(), event->angleDelta(),
                                 int(event->buttons()), int(event->modifiers())));
}

void TWebView::SendKey(QKeyEvent* event)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Key, id_, int(event->type()), event->key(), int(event->modifiers()),
                                 event->text(), event->isAutoRepeat(), event->nativeScanCode(),
                                 event->nativeVirtualKey(), event->nativeModifiers()));
}

void TWebView::keyPressEvent(QKeyEvent* event) { SendKey(event); }
void TWebView::keyReleaseEvent(QKeyEvent* event) { SendKey(event); }

void TWebView::focusInEvent(QFocusEvent*)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Focus, id_, true));
}

void TWebView::focusOutEvent(QFocusEvent*)
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(WireMessage(TWebWire::Focus, id_, false));
}

void TellWebHelper(const QByteArray& message)
{
    if (TWebHelper* helper = HelperMade())
        helper->Tell(message);
}
