#include "platform/webengine/WebView.h"

#include "platform/shell/AddressSpace.h"
#include "platform/shell/MachineRefusal.h"
#include "platform/shell/NoNetwork.h"
#include "platform/webengine/WebHelper.h"
#include "platform/webengine/WebWire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A helper that ended sooner than this after it started is not started again at once: one that
// cannot start must not be started in a loop.
constexpr int kRestartSpacingMs = 10000;
// Helpers in a row that end that soon: then the views say why, and no helper starts again until a
// page is opened anew.
constexpr int kEarlyEndsToGiveUp = 2;
// Frames larger than this are not the helper's: it draws views of the program's windows.
constexpr int kLargestSide = 16384;
// What waits in the socket's own buffer: content of megabytes goes a piece at a time as the
// helper reads, instead of a whole copy of it in that buffer.
constexpr qsizetype kWritePiece = 1 << 20;

// What one reply may carry: its message's other fields fit in the rest of the message limit.
constexpr qint64 kLargestContent = kWireMessageLimit - 65536;

bool& HelperOwnNetwork()
{
    static bool own = true;
    return own;
}

int& HelperLinger()
{
    static int linger = kWebHelperLingerMs;
    return linger;
}

// The threads and processes of a helper that runs: its engine's browser, page and drawing parts.
constexpr int kWebHelperTasks = 64;

// What the views show when no helper can draw them.
QString NoHelperText(const QString& cause)
{
    return QStringLiteral("No se puede mostrar la página web: %1.").arg(cause);
}

// Why a helper that started ended at once: a refusal of the machine where one shows.
QString EarlyEndCause()
{
    if (QString fault = SharedMemoryFault(); !fault.isEmpty())
        return fault;
    if (QString refusal = StartRefusal(kWebHelperTasks); !refusal.isEmpty())
        return refusal;
    // The engine reserves gigabytes of address space as it starts, which a limit the helper
    // inherits (a login profile's "ulimit -v") does not give it.
    if (AddressSpaceLimited())
        return QStringLiteral("no hay memoria suficiente: el límite de memoria de este usuario (ulimit -v) no basta "
                              "al programa que la dibuja (%1)")
            .arg(QLatin1String(kWebHelperName));
    return QStringLiteral("el programa que la dibuja (%1) terminó nada más empezar").arg(QLatin1String(kWebHelperName));
}

QString HelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kWebHelperName);
}

// A message to the helper, or content that follows one, read from its device as the socket
// drains: a page's content of megabytes is never held whole on the way.
struct TOutgoing {
    QByteArray Bytes;
    std::unique_ptr<QIODevice> Content;
    qint64 Left = 0;  // of the content, still to be read
};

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
    // Nothing shows web content any more: the helper goes, and with it the engine's memory.
    void Stop();
    // An idle helper counts its time anew with the linger now set.
    void Relinger();
    // What the views say while no helper can run, in place of what their pages say of themselves.
    const QString& GivenUp() const { return givenUp_; }

private:
    explicit TWebHelper(QObject* parent) : QObject(parent)
    {
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, [this] { Stop(); });
        restart_.setSingleShot(true);
        connect(&restart_, &QTimer::timeout, this, [this] { Restart(); });
    }
    ~TWebHelper() override;
    bool Start();
    void Restart();
    // No helper can run: the views say why, and none starts until a view is added.
    void GiveUp(const QString& cause);
    void Read();
    void Handle(TWireMessage& message);
    void Ended();
    TWebView* View(quint32 id) const;
    void Write(QByteArray message);
    void WriteContent(std::unique_ptr<QIODevice> content, qint64 size);
    void Flush();
    bool ReadPiece(TOutgoing& item);

    QProcess* process_ = nullptr;
    QLocalSocket* socket_ = nullptr;
    TWireReader reader_;
    std::deque<TOutgoing> outgoing_;
    qsizetype written_ = 0;  // of the first outgoing message
    QElapsedTimer started_;
    std::unordered_map<quint32, QPointer<TWebView>> views_;
    std::unordered_map<quint32, std::function<void(const QString&)>> calls_;
    quint32 lastView_ = 0;
    quint32 lastCall_ = 0;
    QTimer idle_;
    QTimer restart_;
    int earlyEnds_ = 0;
    QString givenUp_;  // what the views say while no helper starts
};

namespace {

QPointer<TWebHelper>& HelperMade()
{
    static QPointer<TWebHelper> helper;
    return helper;
}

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
    // The helper ends on its own once its socket closes, and freeing its engine may take it
    // seconds: the program's end waits for none of that. A process object deleted while its
    // process runs would kill it and wait, so the ones still running, this helper's and those let
    // go earlier, are kept to the end of the program instead.
    idle_.stop();
    restart_.stop();
    if (socket_)
        socket_->close();
    static auto* const ending = new std::vector<QProcess*>;  // never freed: it outlives its processes
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect();
        if (process->state() == QProcess::NotRunning)
            continue;
        process->setParent(nullptr);
        ending->push_back(process);
    }
}

quint32 TWebHelper::Add(TWebView* view)
{
    idle_.stop();
    // A page opened anew tries again what the machine refused before.
    givenUp_.clear();
    earlyEnds_ = 0;
    views_[++lastView_] = view;
    return lastView_;
}

void TWebHelper::Remove(quint32 id)
{
    views_.erase(id);
    Tell(WireMessage(TWebWire::Close, id));
    if (views_.empty() && socket_)
        idle_.start(HelperLinger());
}

void TWebHelper::Relinger()
{
    if (idle_.isActive())
        idle_.start(HelperLinger());
}

void TWebHelper::Send(const QByteArray& message)
{
    if (socket_ || (!restart_.isActive() && givenUp_.isEmpty() && Start()))
        Write(message);
}

void TWebHelper::Tell(const QByteArray& message)
{
    if (socket_)
        Write(message);
}

void TWebHelper::Write(QByteArray message)
{
    outgoing_.push_back({std::move(message), nullptr, 0});
    Flush();
}

void TWebHelper::WriteContent(std::unique_ptr<QIODevice> content, qint64 size)
{
    outgoing_.push_back({QByteArray(), std::move(content), size});
    Flush();
}

void TWebHelper::Flush()
{
    while (socket_ && !outgoing_.empty() && socket_->bytesToWrite() < kWritePiece) {
        TOutgoing& first = outgoing_.front();
        if (written_ == first.Bytes.size() && first.Left > 0 && !ReadPiece(first))
            return;
        const qsizetype piece = std::min(kWritePiece, first.Bytes.size() - written_);
        socket_->write(first.Bytes.constData() + written_, piece);
        written_ += piece;
        if (written_ == first.Bytes.size() && first.Left == 0) {
            outgoing_.pop_front();
            written_ = 0;
        }
    }
}

// The content's next piece, into the memory of the one before. Content that ends before the size
// its message gave leaves the helper's reading out of step: that helper is ended and replaced.
bool TWebHelper::ReadPiece(TOutgoing& item)
{
    item.Bytes.resize(qsizetype(std::min<qint64>(kWritePiece, item.Left)));
    const qint64 read = item.Content->read(item.Bytes.data(), item.Bytes.size());
    written_ = 0;
    if (read > 0) {
        item.Bytes.resize(qsizetype(read));
        item.Left -= read;
        return true;
    }
    qWarning("Web views: content for the web helper ended before its size");
    Ended();
    return false;
}

quint32 TWebHelper::Await(std::function<void(const QString&)> done)
{
    calls_[++lastCall_] = std::move(done);
    return lastCall_;
}

bool TWebHelper::Start()
{
    // The engine shares its drawings through /dev/shm: without room there no page ever shows.
    if (const QString fault = SharedMemoryFault(); !fault.isEmpty()) {
        GiveUp(fault);
        return false;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        const QString refusal = RefusalCause(errno);
        qWarning("Web views: no socket for the web helper");
        GiveUp(refusal.isEmpty() ? QStringLiteral("el sistema no da al lector una conexión con el programa que la "
                                                  "dibuja")
                                 : refusal);
        return false;
    }
    auto* process = new QProcess(this);
    process->setProgram(HelperPath());
    // The helper draws off screen: none of its windows can reach the user's display, take the
    // keyboard or be managed by the window manager; the views show its frames. Where there is an
    // X display the engine still draws WebGL through it, with no window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const int child = ends[1];
    process->setChildProcessModifier([child, ownNetwork = HelperOwnNetwork()] {
        if (child == kWebHelperSocket)
            fcntl(child, F_SETFD, 0);
        else
            dup2(child, kWebHelperSocket);
        // The engine has ways out that no request of a page shows (WebRTC's, its own
        // connections ahead of a request): the helper has no network to take them.
        if (ownNetwork)
            LeaveNetwork();
    });
    process->start();
    close(child);
    auto* socket = new QLocalSocket(this);
    if (!process->waitForStarted(10000) || !socket->setSocketDescriptor(ends[0])) {
        qWarning("Web views: the web helper %s did not start", qPrintable(HelperPath()));
        delete socket;
        close(ends[0]);
        delete process;
        const QString refusal = StartRefusal(kWebHelperTasks);
        GiveUp(refusal.isEmpty()
                   ? QStringLiteral("no se puede iniciar el programa que la dibuja (%1)").arg(HelperPath())
                   : refusal);
        return false;
    }
    if (SharesNetwork(process->processId()))
        qWarning("Web views: the web helper runs on this machine's network; only the engine's own "
                 "switches keep pages off it");
    process_ = process;
    socket_ = socket;
    started_.start();
    reader_ = TWireReader();
    outgoing_.clear();
    written_ = 0;
    connect(socket_, &QLocalSocket::readyRead, this, [this] { Read(); });
    connect(socket_, &QLocalSocket::bytesWritten, this, [this] { Flush(); });
    connect(socket_, &QLocalSocket::disconnected, this, [this] { Ended(); });
    connect(process_, &QProcess::finished, this, [this] { Ended(); });
    Write(WebStateMessages());
    return true;
}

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
    outgoing_.clear();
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
    quint32 id = 0;
    message.Fields() >> id;
    switch (message.Kind()) {
    case TWebWire::ScriptResult:
        ReadFields<QString>(message, [&](const QString& result) {
            const auto found = calls_.find(id);
            if (found == calls_.end())
                return;
            std::function<void(const QString&)> done = std::move(found->second);
            calls_.erase(found);
            done(result);
        });
        return;
    case TWebWire::Request:
        ReadFields<QString>(message, [&](const QString& url) {
            // The answer goes back to the helper that asked, and to no later one.
            ServeInternalRequest(url, [this, helper = QPointer<TWebHelper>(this), socket = socket_,
                                       id](bool ok, const QByteArray& mimeType, std::unique_ptr<QIODevice> content) {
                if (!helper || socket_ != socket)
                    return;
                // The content follows its message's other fields, read as it is sent. Content
                // past what one message may carry is refused rather than sent unreadable.
                qint64 size = content ? content->size() : 0;
                if (size > kLargestContent) {
                    ok = false;
                    size = 0;
                }
                Write(WireHead(size, TWebWire::Reply, id, ok, mimeType));
                if (size > 0)
                    WriteContent(std::move(content), size);
            });
        });
        return;
    default: break;
    }
    TWebView* view = View(id);
    if (!view)
        return;
    switch (message.Kind()) {
    case TWebWire::Frame:
        ReadFields<QSize, QRect, QByteArray>(
            message, [&](QSize whole, QRect part, const QByteArray& pixels) { view->Frame(whole, part, pixels); });
        break;
    case TWebWire::Loaded: ReadFields<bool>(message, [&](bool ok) { emit view->LoadFinished(ok); }); break;
    case TWebWire::UrlChanged: ReadFields<QUrl>(message, [&](const QUrl& url) { view->UrlChanged(url); }); break;
    case TWebWire::Title:
        ReadFields<QString>(message, [&](const QString& title) { emit view->TitleChanged(title); });
        break;
    case TWebWire::HostCall:
        ReadFields<QString, QStringList>(
            message, [&](const QString& name, const QStringList& args) { emit view->HostCall(name, args); });
        break;
    case TWebWire::Cursor:
        ReadFields<int>(message, [&](int shape) {
            if (shape >= 0 && shape <= Qt::LastCursor)
                view->setCursor(Qt::CursorShape(shape));
        });
        break;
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
    outgoing_.clear();
    qWarning("Web views: the web helper ended");
    for (auto calls = std::exchange(calls_, {}); auto& [call, done] : calls)
        done(QString());
    if (views_.empty())
        return;
    const bool early = started_.elapsed() < kRestartSpacingMs;
    earlyEnds_ = early ? earlyEnds_ + 1 : 0;
    if (earlyEnds_ >= kEarlyEndsToGiveUp) {
        GiveUp(EarlyEndCause());
        return;
    }
    restart_.start(early ? int(kRestartSpacingMs - started_.elapsed()) : 0);
}

void TWebHelper::GiveUp(const QString& cause)
{
    qWarning("Web views: no web helper can run: %s", qPrintable(cause));
    givenUp_ = NoHelperText(cause);
    for (const auto& [id, view] : views_)
        if (view)
            view->ShowNotice(givenUp_);
}

void TWebHelper::Restart()
{
    if (socket_ || views_.empty() || !givenUp_.isEmpty() || !Start())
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
    Send(WireMessage(TWebWire::Open, id_, options_));
    Tell(WireMessage(TWebWire::Resize, id_, size()));
    Tell(WireMessage(TWebWire::Visible, id_, isVisible()));
    if (showsHtml_)
        Tell(WireMessage(TWebWire::Html, id_, html_, url_));
    else if (!url_.isEmpty())
        Tell(WireMessage(TWebWire::Load, id_, url_));
}

void TWebView::Load(const QUrl& url)
{
    url_ = url;
    showsHtml_ = false;
    html_.clear();
    Send(WireMessage(TWebWire::Load, id_, url));
}

void TWebView::SetHtml(const QString& html, const QUrl& base)
{
    url_ = base;
    showsHtml_ = true;
    html_ = html;
    Send(WireMessage(TWebWire::Html, id_, html, base));
}

void TWebView::KeepPage(const QString& reset)
{
    Tell(WireMessage(TWebWire::Script, id_, quint32(0), reset));
    Tell(WireMessage(TWebWire::Keep, id_));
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

void TWebView::ShowNotice(const QString& text)
{
    const TWebHelper* helper = TWebHelper::Instance();
    notice_ = helper && !helper->GivenUp().isEmpty() ? helper->GivenUp() : text;
    update();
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
    if (!notice_.isEmpty()) {
        // As the pages of the program's viewers write their own notices.
        painter.fillRect(rect(), Qt::black);
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, notice_);
        return;
    }
    // Until the helper draws the new size, what lies past the last frame is the page's white.
    if (frame_.width() < width() || frame_.height() < height())
        painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, frame_);
}

// What the helper is told of an event of the view: its input, its focus, whether it shows and
// its size; nothing of any other event.
QByteArray TWebView::EventMessage(QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return WireMessage(TWebWire::Mouse, id_, int(mouse->type()), mouse->position(), int(mouse->button()),
                           int(mouse->buttons()), int(mouse->modifiers()));
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        return WireMessage(TWebWire::Wheel, id_, wheel->position(), wheel->pixelDelta(), wheel->angleDelta(),
                           int(wheel->buttons()), int(wheel->modifiers()));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        return WireMessage(TWebWire::Key, id_, int(key->type()), key->key(), int(key->modifiers()), key->text(),
                           key->isAutoRepeat(), key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers());
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: return WireMessage(TWebWire::Focus, id_, event->type() == QEvent::FocusIn);
    case QEvent::Show:
    case QEvent::Hide: return WireMessage(TWebWire::Visible, id_, event->type() == QEvent::Show);
    case QEvent::Resize: return WireMessage(TWebWire::Resize, id_, size());
    default: return {};
    }
}

bool TWebView::event(QEvent* event)
{
    const QByteArray message = EventMessage(event);
    if (message.isEmpty())
        return QWidget::event(event);
    Tell(message);
    // Input ends in the page (Tab too, which moves inside it); the widget keeps its own account
    // of focus, showing and size.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || event->type() == QEvent::Show ||
        event->type() == QEvent::Hide || event->type() == QEvent::Resize)
        return QWidget::event(event);
    event->accept();
    return true;
}

void TWebView::Send(const QByteArray& message) const
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Send(message);
}

void TWebView::Tell(const QByteArray& message) const
{
    if (TWebHelper* helper = TWebHelper::Instance())
        helper->Tell(message);
}

void TellWebHelper(const QByteArray& message)
{
    if (TWebHelper* helper = HelperMade())
        helper->Tell(message);
}

void SetWebHelperOwnNetwork(bool own)
{
    HelperOwnNetwork() = own;
    if (TWebHelper* helper = HelperMade())
        helper->Stop();
}

void SetWebHelperLinger(int ms)
{
    HelperLinger() = ms;
    if (TWebHelper* helper = HelperMade())
        helper->Relinger();
}
