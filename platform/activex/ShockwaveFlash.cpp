#include "platform/activex/ShockwaveFlash.h"

#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString kPlayerMovie = QStringLiteral("__VideoPlayer__.swf");

// The first text argument of an invoke request.
QString FirstStringArgument(const QString& request)
{
    QXmlStreamReader xml(request);
    while (!xml.atEnd() && !xml.hasError())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string"))
            return xml.readElementText();
    return {};
}

QString FunctionName(const QString& request)
{
    QXmlStreamReader xml(request);
    if (xml.readNextStartElement() && xml.name() == QLatin1String("invoke"))
        return xml.attributes().value(QLatin1String("name")).toString();
    return {};
}

// A value as a script literal: the text goes into the page as data, never as code, also inside
// the page's script element, which a "</script>" in a text would otherwise end.
QString ScriptLiteral(const QJsonValue& value)
{
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2)).replace(u'<', QLatin1String("\\u003c"));
}

// The page that hosts the emulator. Settings come as one object; the page tells the control
// through its view's host calls when the movie has loaded, when it cannot be played, when it
// raises an FS command and when it calls one of the host functions a book movie uses. The
// emulator draws the stage exactly into a box the page sizes for the scale mode, so the mode can
// change while the movie plays.
// The emulator's own interface speaks English and links to its makers' site: its menu, overlays
// and splash are switched off, the panels no setting reaches are hidden, and a movie it cannot
// play (or an emulator that did not come) shows the program's notice in place of its error page.
constexpr char kHostPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
body { display: flex; align-items: center; justify-content: center; }
#aviso { display: none; position: absolute; left: 0; top: 0; right: 0; bottom: 0; align-items: center;
         justify-content: center; text-align: center; white-space: pre-line; color: #fff; background: #000;
         font: 14px sans-serif; }
</style>
<script>%FETCH%</script>
<script>window.RufflePlayer = { config: { publicPath: %SETTINGS%.emulator, polyfills: false } };</script>
<script src="ruffle.js"></script>
</head><body><div id="aviso"></div><script>
"use strict";
const settings = %SETTINGS%;
const ownPanels = "#panic, #message-overlay, #hardware-acceleration-modal, #clipboard-modal { display: none !important; }";
let host = null, player = null, failed = false, mode = settings.scaleMode, background = settings.background;
function fail() {
    if (failed) return;
    failed = true;
    if (player) player.remove();
    player = null;
    const aviso = document.getElementById("aviso");
    aviso.textContent = "Flash\n" + settings.name + "\n\nNo se pudo abrir la película.";
    aviso.style.display = "flex";
    host.MovieFailed();
}
function colour(value) { return "#" + value.toString(16).padStart(6, "0"); }
function paintBackground() {
    const movie = player && player.ruffle().metadata;
    document.body.style.background = background >= 0 ? colour(background)
        : movie && movie.backgroundColor ? movie.backgroundColor : "transparent";
}
function layout() {
    if (!player) return;
    const movie = player.ruffle().metadata;
    let width = innerWidth, height = innerHeight;
    if (movie && movie.width > 0 && movie.height > 0) {
        if (mode === 3) { width = movie.width; height = movie.height; }
        else if (mode !== 2) {
            const scale = Math.min(width / movie.width, height / movie.height);
            width = movie.width * scale; height = movie.height * scale;
        }
    }
    player.style.width = width + "px";
    player.style.height = height + "px";
    paintBackground();
}
function escapeXml(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
}
function toXml(value) {
    if (value === null) return "<null/>";
    if (value === undefined) return "<undefined/>";
    if (value === true) return "<true/>";
    if (value === false) return "<false/>";
    if (typeof value === "number") return "<number>" + value + "</number>";
    if (Array.isArray(value))
        return "<array>" + value.map((item, i) => '<property id="' + i + '">' + toXml(item) + "</property>").join("") + "</array>";
    if (typeof value === "object")
        return "<object>" + Object.keys(value).map(key => '<property id="' + escapeXml(key) + '">' + toXml(value[key]) + "</property>").join("") + "</object>";
    return "<string>" + escapeXml(value) + "</string>";
}
function fromXml(node) {
    if (!node) return undefined;
    switch (node.nodeName) {
    case "number": return Number(node.textContent);
    case "string": return node.textContent;
    case "true": return true;
    case "false": return false;
    case "null": return null;
    case "array": return Array.from(node.children, property => fromXml(property.firstElementChild));
    case "object": {
        const object = {};
        for (const property of node.children) object[property.getAttribute("id")] = fromXml(property.firstElementChild);
        return object;
    }
    default: return undefined;
    }
}
window.kovFlash = {
    callFunction(request) {
        const invoke = new DOMParser().parseFromString(request, "application/xml").documentElement;
        if (!player || invoke.nodeName !== "invoke") return "";
        const args = Array.from(invoke.children).find(node => node.nodeName === "arguments");
        const values = args ? Array.from(args.children, fromXml) : [];
        try { return toXml(player.ruffle().callExternalInterface(invoke.getAttribute("name"), ...values)); }
        catch (error) { return ""; }
    },
    setScaleMode(value) { mode = value; layout(); },
    setBackground(value) { background = value; paintBackground(); },
    stop() { if (player) player.ruffle().suspend(); },
};
// What a book movie calls on its host; the answer it gets is always undefined.
for (const name of ["BookCommand", "getVideoData"]) {
    window[name] = (...args) => {
        host.FlashCall('<invoke name="' + name + '" returntype="xml"><arguments>' + args.map(toXml).join("") +
                       "</arguments></invoke>");
    };
}
function start() {
    if (typeof window.RufflePlayer.newest !== "function") return fail();
    player = window.RufflePlayer.newest().createPlayer();
    const panels = document.createElement("style");
    panels.textContent = ownPanels;
    player.shadowRoot.appendChild(panels);
    new MutationObserver(() => { if (player && player.shadowRoot.getElementById("panic")) fail(); })
        .observe(player.shadowRoot, { childList: true, subtree: true });
    document.body.appendChild(player);
    layout();
    addEventListener("resize", layout);
    player.addEventListener("loadedmetadata", layout);
    player.addEventListener("loadeddata", () => host.ReadyStateChange(4));
    player.onFSCommand = (command, args) => { host.FSCommand(String(command), String(args)); return true; };
    player.ruffle().load({
        url: settings.movie, allowScriptAccess: true, allowNetworking: "all", openUrlMode: "deny",
        autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, letterbox: "off",
        scale: "exactFit", contextMenu: "off", showSwfDownload: false,
        warnOnUnsupportedContent: false, logLevel: "error",
        backgroundColor: background >= 0 ? colour(background) : null,
    }).catch(fail);
}
new QWebChannel(qt.webChannelTransport, channel => {
    const post = channel.objects.host;
    host = {
        ReadyStateChange: state => post.Post("ReadyStateChange", [String(state)]),
        FSCommand: (command, args) => post.Post("FSCommand", [command, args]),
        FlashCall: request => post.Post("FlashCall", [request]),
        MovieFailed: () => post.Post("MovieFailed", []),
    };
    start();
});
</script></body></html>
)";

}  // namespace

// What the page tells the control, as its view's host calls arrive on the GUI thread.
class TFlashHost {
public:
    explicit TFlashHost(TShockwaveFlash* flash) : flash_(flash) {}

    void Call(const QString& name, const QStringList& args)
    {
        // A handler that throws must not unwind through the view: the page's events go on.
        try {
            if (name == QLatin1String("ReadyStateChange") && args.size() == 1)
                flash_->ReadyStateChanged(args[0].toInt());
            else if (name == QLatin1String("FSCommand") && args.size() == 2)
                flash_->RaiseFSCommand(args[0], args[1]);
            else if (name == QLatin1String("FlashCall") && args.size() == 1 && flash_->OnFlashCall)
                flash_->OnFlashCall(args[0]);
            else if (name == QLatin1String("MovieFailed") && args.isEmpty())
                flash_->failed_ = true;
        } catch (const std::exception& error) {
            qWarning("Flash: %s", error.what());
        }
    }

private:
    TShockwaveFlash* flash_;
};

bool IsVideoPlayerMovie(const QString& url)
{
    const QString path = QUrl(url).path();
    return path.section(QLatin1Char('/'), -1).compare(kPlayerMovie, Qt::CaseInsensitive) == 0;
}

namespace {

TWebView* NewView()
{
    // A movie's sound plays as it starts, as in the movie control; its menu is the emulator's.
    return new TWebView({.PlayWithoutGesture = true, .ContextMenu = false, .HostCalls = true});
}

}  // namespace

TShockwaveFlash::TShockwaveFlash(HWND parent, QString emulatorUrl)
    : TOleControlEx(parent, NewView()), emulatorUrl_(std::move(emulatorUrl)), host_(std::make_unique<TFlashHost>(this))
{
    auto* view = static_cast<TWebView*>(Content());
    QObject::connect(view, &TWebView::HostCall, view,
                     [this](const QString& name, const QStringList& args) { host_->Call(name, args); });
    // Settings changed while the page was loading reach it once it has.
    QObject::connect(view, &TWebView::LoadFinished, view, [this] {
        SetScaleMode(scaleMode_);
        SetBackgroundColor(backgroundColor_);
    });
}

TShockwaveFlash::~TShockwaveFlash() { *alive_ = false; }

void TShockwaveFlash::SetMovie(const QString& url)
{
    movie_ = url;
    readyState_ = 0;
    failed_ = false;
    auto* view = static_cast<TWebView*>(Content());
    if (url.isEmpty() || IsVideoPlayerMovie(url)) {
        if (view)
            view->SetHtml(QString(), QUrl());
        if (!url.isEmpty())
            PlayerMovieReady(url);
        return;
    }
    LoadHostPage();
}

void TShockwaveFlash::LoadHostPage()
{
    auto* view = static_cast<TWebView*>(Content());
    if (!view)
        return;
    const QJsonObject settings{
        {QStringLiteral("movie"), EngineAddress(PlayableUrl(movie_))},
        {QStringLiteral("name"), QUrl(movie_).fileName()},
        {QStringLiteral("emulator"), EngineAddress(emulatorUrl_)},
        {QStringLiteral("scaleMode"), scaleMode_},
        {QStringLiteral("background"), backgroundColor_},
    };
    QString page = QString::fromUtf8(kHostPage);
    page.replace(QLatin1String("%FETCH%"), InternalFetchScript());
    page.replace(QLatin1String("%SETTINGS%"), ScriptLiteral(settings));
    view->SetHtml(page, QUrl(EngineAddress(emulatorUrl_)));
}

// The player movie is ready at once and asks for its video, as that movie does.
void TShockwaveFlash::PlayerMovieReady(const QString& url)
{
    const std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [this, alive, url] {
        if (alive.expired() || movie_ != url)
            return;
        ReadyStateChanged(4);
        if (OnFlashCall)
            OnFlashCall(
                QStringLiteral("<invoke name=\"getVideoData\" returntype=\"xml\"><arguments></arguments></invoke>"));
    });
}

void TShockwaveFlash::ReadyStateChanged(int state)
{
    readyState_ = state;
    if (OnReadyStateChange)
        OnReadyStateChange(state);
}

void TShockwaveFlash::SetScaleMode(int value)
{
    scaleMode_ = value;
    RunScript(QStringLiteral("kovFlash.setScaleMode(%1)").arg(value), 0);
}

void TShockwaveFlash::SetBackgroundColor(int value)
{
    backgroundColor_ = value < 0 ? -1 : (value & 0xFFFFFF);
    RunScript(QStringLiteral("kovFlash.setBackground(%1)").arg(backgroundColor_), 0);
}

void TShockwaveFlash::Stop() { RunScript(QStringLiteral("kovFlash.stop()"), 0); }

QString TShockwaveFlash::CallFunction(const QString& request, int waitMs)
{
    if (IsVideoPlayerMovie(movie_)) {
        if (FunctionName(request) == QLatin1String("setVideoData") && OnPlayVideo)
            OnPlayVideo(FirstStringArgument(request));
        return {};
    }
    return RunScript(QStringLiteral("kovFlash.callFunction(%1)").arg(ScriptLiteral(request)), waitMs);
}

void TShockwaveFlash::RaiseFSCommand(const QString& command, const QString& args)
{
    if (OnFSCommand)
        OnFSCommand(command, args);
}

// Runs a script in the host page; with a wait, returns its result once known. A page that
// has no host script yet (nothing loaded) gives an empty result.
QString TShockwaveFlash::RunScript(const QString& script, int waitMs)
{
    auto* view = static_cast<TWebView*>(Content());
    if (!view || movie_.isEmpty() || IsVideoPlayerMovie(movie_))
        return {};
    const QString guarded = QStringLiteral("window.kovFlash ? String(%1) : \"\"").arg(script);
    if (waitMs <= 0) {
        view->RunScript(guarded);
        return {};
    }
    // A result that comes after the wait has ended finds neither the loop nor the caller's frame:
    // it writes only into what it shares.
    auto result = std::make_shared<QString>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    view->RunScript(guarded, [result, waiting](const QString& value) {
        *result = value;
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return *result;
}
