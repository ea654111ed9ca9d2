#include "platform/webengine/host/HostProfile.h"

#include "platform/webengine/WebWire.h"
#include "platform/webengine/host/WebHost.h"

#include <QCoreApplication>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <cstdio>
#include <unistd.h>

namespace {

// Addresses whose content is already in the process: a document the program writes itself
// (which the engine loads as a data address), an empty page, and what a page made in memory.
bool IsInProcessContent(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("about") || scheme == QLatin1String("blob");
}

constexpr char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// Flags for the engine after those the user gave it, which they overrule.
void AppendEngineFlags(const QByteArray& added)
{
    QByteArray flags = qgetenv(kChromiumFlags);
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(kChromiumFlags, flags + added);
}

// A flag for the engine, unless the user gave it already.
void AddEngineFlag(const char* name, const QByteArray& value = {})
{
    if (qgetenv(kChromiumFlags).contains(name))
        return;
    AppendEngineFlags(value.isEmpty() ? QByteArray(name) : name + ('=' + value));
}

// The engine's ways out that pass no request the interceptor sees: WebRTC's connections to STUN
// and TURN servers and to peers, WebTransport's, and those it opens ahead of a request. The
// program starts the helper with no network at all; where the system gives it none of its own,
// these still stop them: WebRTC sends no UDP but through a proxy, and no host name or address,
// a proxy's included, resolves for a connection of the engine's own.
constexpr char kNoNetworkFlags[] =
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp --host-resolver-rules=\"MAP * ~NOTFOUND\"";

// The engine plays a page's sound in a process of its own (some 60 MB) which, unless told, stays
// for the rest of the session once a page has played; it ends this long after the last sound
// stopped and the next page that plays starts it again.
constexpr int kAudioQuitMs = 3000;

// Game controllers are of no use to a book's pages (the Flash emulator asks for them on every
// frame of a movie): a page hears of none. Once a page asks, the engine polls the controllers
// hundreds of times a second for as long as the page lives, kept pages and the emulator readied
// ahead of the first movie included; so the engine is never asked, whichever way a page would ask
// (reading them, or listening for one to be plugged in).
constexpr char kNoGameControllersScript[] = R"((() => {
    Object.defineProperty(Navigator.prototype, "getGamepads",
                          { value: function getGamepads() { return []; }, writable: true, configurable: true });
    const connection = /^gamepad(dis)?connected$/;
    const listen = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function addEventListener(type, ...rest) {
        if (this === window && connection.test(String(type))) return;
        return listen.call(this, type, ...rest);
    };
})();)";

QWebEngineScript NoGameControllersScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("no-game-controllers"));
    script.setSourceCode(QString::fromLatin1(kNoGameControllersScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

constexpr char kWebDebugVariable[] = "LIBRO_WEB_DEBUG";
// The engine's own level for messages of an error it cannot go on from.
constexpr int kEngineFatalLevel = 3;

void LogOnlyFatal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void THostSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    QUrl url = job->requestUrl();
    if (host_.BaseHost().isEmpty() || url.host().compare(host_.BaseHost(), Qt::CaseInsensitive) != 0) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    url.setScheme(QStringLiteral("http"));
    host_.Ask(job, url.toString(QUrl::FullyEncoded));
}

void THostInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    QUrl url = info.requestUrl();
    const QString& host = host_.BaseHost();
    const bool internal = !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
    if ((internal && url.scheme() == QLatin1String(kWebScheme)) || IsInProcessContent(url))
        return;
    if (internal && url.scheme() == QLatin1String("http")) {
        url.setScheme(QLatin1String(kWebScheme));
        url.setHost(host);
        info.redirect(url);
        return;
    }
    info.block(true);
}

THostProfile::THostProfile(TWebHost& host) : Handler(host), Interceptor(host)
{
    Profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    Profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    Profile.installUrlSchemeHandler(kWebScheme, &Handler);
    Profile.setUrlRequestInterceptor(&Interceptor);
    Profile.scripts()->insert(NoGameControllersScript());
    Apply(false, false);
}

THostProfile::~THostProfile() { Profile.removeAllUrlSchemeHandlers(); }

void THostProfile::Apply(bool blockPopups, bool lockDownLocalContent)
{
    QWebEngineSettings* web = Profile.settings();
    web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, !blockPopups);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !lockDownLocalContent);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !lockDownLocalContent);
}

void PrepareWebEngine()
{
    QWebEngineUrlScheme scheme(kWebScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The engine's sandbox refuses to start for the superuser: there it runs without it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    AddEngineFlag("--audio-service-quit-timeout-ms", QByteArray::number(kAudioQuitMs));
    AppendEngineFlags(kNoNetworkFlags);
    // Off screen the views draw with Qt Quick's software renderer, which cannot take a page
    // composited on the graphics card (a WebGL page's frame crashes it): pages are composited in
    // software, while WebGL still draws on the card. Their frames are read back all the same.
    AddEngineFlag("--disable-gpu-compositing");
    // What the engine logs (its set-up, its errors) and what pages write to their console are
    // for whoever debugs them: only with the debugging setting does the helper write them.
    if (qEnvironmentVariableIsEmpty(kWebDebugVariable)) {
        qInstallMessageHandler(LogOnlyFatal);
        AddEngineFlag("--log-level", QByteArray::number(kEngineFatalLevel));
    }
    // Web views share the engine's drawing context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
