#include "platform/webengine/WebContent.h"

#include "platform/webengine/WebHelper.h"
#include "platform/webengine/WebWire.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include <utility>

namespace {

struct TWebState {
    QString BaseHost;
    TWebRequestHandler Handler;
    TWebSettings Settings;
};

TWebState& State()
{
    static TWebState state;
    return state;
}

// A request of the program itself, for the web helper or a viewer: the answer goes to a function,
// with the content still to be read.
class TSendRequest : public TWebRequest {
public:
    TSendRequest(QString url, TWebContentSend send) : url_(std::move(url)), send_(std::move(send)) {}
    ~TSendRequest() override { Fail(); }

    QString Url() const override { return url_; }
    void Reply(const QByteArray& mimeType, const QByteArray& content) override
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        Finish(true, mimeType, std::move(buffer));
    }
    void ReplyStream(const QByteArray& mimeType, std::unique_ptr<QIODevice> content) override
    {
        Finish(true, mimeType, std::move(content));
    }
    void Fail() override { Finish(false, {}, nullptr); }

private:
    void Finish(bool ok, const QByteArray& mimeType, std::unique_ptr<QIODevice> content)
    {
        if (TWebContentSend send = std::exchange(send_, nullptr))
            send(ok, mimeType, std::move(content));
    }
    QString url_;
    TWebContentSend send_;
};

bool IsInternal(const QUrl& url)
{
    const TWebState& state = State();
    return !state.BaseHost.isEmpty() && url.scheme() == QLatin1String("http") &&
           url.host().compare(state.BaseHost, Qt::CaseInsensitive) == 0;
}

// Hands an internal address to the installed handler; false, and send never runs, when the
// address is not internal or no handler is installed.
bool Ask(const QString& url, TWebContentSend send)
{
    const QUrl parsed(url);
    if (!State().Handler || !IsInternal(parsed))
        return false;
    State().Handler(std::make_shared<TSendRequest>(parsed.toString(QUrl::FullyEncoded), std::move(send)));
    return true;
}

}  // namespace

void TWebRequest::ReplyStream(const QByteArray& mimeType, std::unique_ptr<QIODevice> content)
{
    Reply(mimeType, content ? content->readAll() : QByteArray());
}

void InstallWebContentHandler(const QString& baseUrl, TWebRequestHandler handler)
{
    State().BaseHost = QUrl(baseUrl).host().toLower();
    State().Handler = std::move(handler);
    TellWebHelper(WireMessage(TWebWire::Base, State().BaseHost));
}

bool FetchWebContent(const QString& url, TWebContentDone done)
{
    return Ask(url, [done = std::move(done)](bool ok, const QByteArray& mimeType, std::unique_ptr<QIODevice> content) {
        done(ok, mimeType, content ? content->readAll() : QByteArray());
    });
}

void ServeInternalRequest(const QString& url, TWebContentSend answer)
{
    // The helper passes on only the internal host's requests; one that is not is refused here too.
    if (!Ask(url, answer))
        answer(false, {}, nullptr);
}

QByteArray WebStateMessages()
{
    const TWebState& state = State();
    return WireMessage(TWebWire::Settings, state.Settings.BlockPopups, state.Settings.LockDownLocalContent) +
           WireMessage(TWebWire::Base, state.BaseHost);
}

QString PageResource(const QString& path)
{
    QFile file(path);
    // Every page and script is built into the program: one that is missing is a broken build.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing page resource %s", qUtf8Printable(path));
    return QString::fromUtf8(file.readAll());
}

QString InternalFetchScript()
{
    static const QString script = PageResource(QStringLiteral(":/webengine/fetch.js"));
    return script;
}

QString EngineAddress(const QString& url)
{
    QUrl parsed(url);
    if (!IsInternal(parsed))
        return url;
    parsed.setScheme(QLatin1String(kWebScheme));
    return parsed.toString(QUrl::FullyEncoded);
}

void RemoveWebContentHandler()
{
    // The host stays claimed: its addresses are refused, never sent out.
    State().Handler = nullptr;
}

void ApplyWebSettings(const TWebSettings& settings)
{
    State().Settings = settings;
    TellWebHelper(WireMessage(TWebWire::Settings, settings.BlockPopups, settings.LockDownLocalContent));
}

TWebSettings WebSettings() { return State().Settings; }
