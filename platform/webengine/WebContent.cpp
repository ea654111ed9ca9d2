#include "platform/webengine/WebContent.h"

#include <QBuffer>
#include <unistd.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <utility>

// Qt's own setter of the context every shared context shares with; Qt WebEngine declares it
// the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// Qt WebEngine lets no handler take "http" itself: internal addresses are moved onto a scheme
// of their own, whose handler then answers them. Relative links of a served page resolve on
// that scheme, so they come straight back here.
// A constant, not an object: the scheme may be registered from another file's static set-up.
constexpr char kScheme[] = "kovlibro";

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

class TRequest : public TWebRequest {
public:
    TRequest(QWebEngineUrlRequestJob* job, QString url) : job_(job), url_(std::move(url)) {}
    ~TRequest() override { Fail(); }

    QString Url() const override { return url_; }
    void Reply(const QByteArray& mimeType, const QByteArray& content) override
    {
        if (!job_)
            return;
        auto* buffer = new QBuffer(job_);
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        job_->reply(mimeType, buffer);
        job_ = nullptr;
    }
    void Fail() override
    {
        if (job_)
            job_->fail(QWebEngineUrlRequestJob::UrlNotFound);
        job_ = nullptr;
    }

private:
    QPointer<QWebEngineUrlRequestJob> job_;
    QString url_;
};

// A request of the program itself: the answer goes to a function instead of a page.
class TFetchRequest : public TWebRequest {
public:
    TFetchRequest(QString url, TWebContentDone done) : url_(std::move(url)), done_(std::move(done)) {}
    ~TFetchRequest() override { Fail(); }

    QString Url() const override { return url_; }
    void Reply(const QByteArray& mimeType, const QByteArray& content) override { Finish(true, mimeType, content); }
    void Fail() override { Finish(false, {}, {}); }

private:
    void Finish(bool ok, const QByteArray& mimeType, const QByteArray& content)
    {
        if (TWebContentDone done = std::exchange(done_, nullptr))
            done(ok, mimeType, content);
    }
    QString url_;
    TWebContentDone done_;
};

class TSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QUrl url = job->requestUrl();
        const TWebState& state = State();
        if (!state.Handler || url.host() != state.BaseHost) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        url.setScheme(QStringLiteral("http"));
        state.Handler(std::make_shared<TRequest>(job, url.toString(QUrl::FullyEncoded)));
    }
};

// Addresses whose content is already in the process: a document the program writes itself
// (which the engine loads as a data address), an empty page, and what a page made in memory.
bool IsInProcessContent(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("about") || scheme == QLatin1String("blob");
}

// Pages load the program's content and nothing else: a request for any other host or scheme
// is blocked here, before it can leave the process. A book's page shares the internal origin
// with everything the program serves, so it must neither reach a server (one on this machine
// included) nor hand on what it has read.
class TInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        QUrl url = info.requestUrl();
        const QString& host = State().BaseHost;
        const bool internal = !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
        if ((internal && url.scheme() == QLatin1String(kScheme)) || IsInProcessContent(url))
            return;
        if (internal && url.scheme() == QLatin1String("http")) {
            url.setScheme(QLatin1String(kScheme));
            url.setHost(host);
            info.redirect(url);
            return;
        }
        info.block(true);
    }
};

struct TProfile {
    QWebEngineProfile Profile;
    TSchemeHandler Handler;
    TInterceptor Interceptor;
    TProfile()
    {
        Profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        Profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        Profile.installUrlSchemeHandler(kScheme, &Handler);
        Profile.setUrlRequestInterceptor(&Interceptor);
        Apply();
    }
    void Apply()
    {
        const TWebSettings& settings = State().Settings;
        QWebEngineSettings* web = Profile.settings();
        web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, !settings.BlockPopups);
        web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !settings.LockDownLocalContent);
        web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !settings.LockDownLocalContent);
    }
    ~TProfile() { Profile.removeAllUrlSchemeHandlers(); }
};

// Made when the first page asks for it: the engine starts only when web content is shown.
TProfile*& ProfileMade()
{
    static TProfile* profile = nullptr;
    return profile;
}

// The drawing context web views share with the engine, made when the engine starts rather than
// with the application: a run that shows no web content never loads the graphics driver. Only
// when the program asked for sharing (before the first web view) and nothing made one already.
void ShareDrawingContext()
{
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) || QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;  // lives as long as the engine that draws with it
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (context->create())
        qt_gl_set_global_share_context(context);
    else
        delete context;  // the engine then draws without a shared context
}

// The engine plays a page's sound in a process of its own (some 60 MB) which, unless told, stays
// for the rest of the session once a page has played; it ends this long after the last sound
// stopped and the next page that plays starts it again. Flags the user gave the engine stay.
constexpr char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kAudioQuitFlag[] = "--audio-service-quit-timeout-ms";
constexpr int kAudioQuitMs = 3000;

void EndIdleAudioService()
{
    QByteArray flags = qgetenv(kChromiumFlags);
    if (flags.contains(kAudioQuitFlag))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += kAudioQuitFlag + QByteArray("=") + QByteArray::number(kAudioQuitMs);
    qputenv(kChromiumFlags, flags);
}

TProfile& Profile()
{
    TProfile*& profile = ProfileMade();
    if (!profile) {
        ShareDrawingContext();
        profile = new TProfile;  // lives as long as the pages that use it
    }
    return *profile;
}

}  // namespace

void RegisterWebContentScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == QByteArray(kScheme))
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The engine's sandbox refuses to start for the superuser: there it runs without it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EndIdleAudioService();
    // The engine describes its drawing set-up on every start; that is for whoever debugs it, and
    // QT_LOGGING_RULES still turns it on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
    // Web views shown inside the program's windows share the engine's drawing context; once the
    // application is made, only the program could have said so (before the engine loaded).
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void InstallWebContentHandler(const QString& baseUrl, TWebRequestHandler handler)
{
    State().BaseHost = QUrl(baseUrl).host().toLower();
    State().Handler = std::move(handler);
}

bool FetchWebContent(const QString& url, TWebContentDone done)
{
    const TWebState& state = State();
    const QUrl parsed(url);
    if (!state.Handler || state.BaseHost.isEmpty() || parsed.scheme() != QLatin1String("http") ||
        parsed.host().compare(state.BaseHost, Qt::CaseInsensitive) != 0)
        return false;
    state.Handler(std::make_shared<TFetchRequest>(parsed.toString(QUrl::FullyEncoded), std::move(done)));
    return true;
}

QString InternalFetchScript()
{
    return QStringLiteral(R"((() => {
    const ownFetch = window.fetch.bind(window);
    const internal = new URL(document.baseURI).protocol;
    window.fetch = (resource, options) => {
        const url = new URL(resource instanceof Request ? resource.url : String(resource), document.baseURI);
        if (url.protocol !== internal) return ownFetch(resource, options);
        return new Promise((resolve, reject) => {
            const request = new XMLHttpRequest();
            request.open("GET", url.href);
            request.responseType = "arraybuffer";
            request.onload = () => {
                if (!request.response || request.response.byteLength === 0)
                    return reject(new TypeError("Failed to fetch " + url.href));
                resolve(new Response(request.response, { status: request.status || 200,
                    headers: { "Content-Type": request.getResponseHeader("Content-Type") || "" } }));
            };
            request.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
            request.send();
        });
    };
})();
)");
}

QString EngineAddress(const QString& url)
{
    QUrl parsed(url);
    const QString& host = State().BaseHost;
    if (host.isEmpty() || parsed.scheme() != QLatin1String("http") ||
        parsed.host().compare(host, Qt::CaseInsensitive) != 0)
        return url;
    parsed.setScheme(QLatin1String(kScheme));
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
    if (ProfileMade())
        ProfileMade()->Apply();
}

TWebSettings WebSettings() { return State().Settings; }

QWebEngineProfile* WebContentProfile() { return &Profile().Profile; }
