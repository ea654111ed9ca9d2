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
#include <utility>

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

// The page that hosts the emulator (pages/flash.html). Each movie comes with its settings as one
// object and plays in place of the one before; the page tells the control
// through its view's host calls when the movie has loaded, when it cannot be played, when it
// raises an FS command and when it calls one of the host functions a book movie uses. The
// emulator draws the stage exactly into a box the page sizes for the scale mode, so the mode can
// change while the movie plays.
// The emulator's own interface speaks English and links to its makers' site: its menu, overlays
// and splash are switched off, the panels no setting reaches are hidden, and a movie it cannot
// play (or an emulator that did not come) shows the program's notice in place of its error page.
QString HostPage()
{
    static const QString page = PageResource(QStringLiteral(":/activex/flash.html"));
    return page;
}

// The host page with its emulator, as every control writes it, so that one control's page may
// play the next control's movies.
void WritePage(TWebView& view, const QString& emulatorUrl)
{
    QString page = HostPage();
    page.replace(QLatin1String("%FETCH%"), InternalFetchScript());
    page.replace(QLatin1String("%EMULATOR%"), ScriptLiteral(EngineAddress(emulatorUrl)));
    view.SetHtml(page, QUrl(EngineAddress(emulatorUrl)));
}

// What the view says while the emulator starts, laid out as the page's notice of a movie that
// cannot play.
QString LoadingText(const QString& name) { return QStringLiteral("Flash\n%1\n\nCargando la película…").arg(name); }

}  // namespace

// What the page tells the control, as its view's host calls arrive on the GUI thread.
class TFlashHost {
public:
    explicit TFlashHost(TShockwaveFlash* flash) : flash_(flash) {}

    void Call(const QString& name, const QStringList& args)
    {
        // What the page says of a movie played before the one it plays now comes too late.
        const bool now = !args.isEmpty() && args.last() == QString::number(flash_->played_);
        // A handler that throws must not unwind through the view: the page's events go on.
        try {
            if (name == QLatin1String("ReadyStateChange") && args.size() == 2 && now)
                flash_->ReadyStateChanged(args[0].toInt());
            else if (name == QLatin1String("FSCommand") && args.size() == 2)
                flash_->RaiseFSCommand(args[0], args[1]);
            else if (name == QLatin1String("FlashCall") && args.size() == 1 && flash_->OnFlashCall)
                flash_->OnFlashCall(args[0]);
            else if (name == QLatin1String("MovieFailed") && args.size() == 1 && now)
                flash_->MovieFailed();
            else if (name == QLatin1String("MovieShown") && args.size() == 1 && now)
                flash_->EndLoadingNotice();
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

// The emulator readied ahead of the first movie, never shown, until a control takes its page;
// whether its code is compiled.
struct TReadied {
    std::unique_ptr<TWebView> View;
    bool Ready = false;
};

TReadied& Readied()
{
    static TReadied readied;
    return readied;
}

// The readied page goes to the helper's keeping, for the control about to write the same page.
void PassOnReadiedPage()
{
    if (std::unique_ptr<TWebView> view = std::exchange(Readied(), {}).View)
        view->KeepPage(QStringLiteral("kovFlash.unload()"));
}

}  // namespace

void ReadyFlashEmulator(const QString& emulatorUrl)
{
    if (Readied().View)
        return;
    Readied().View.reset(NewView());
    TWebView& view = *Readied().View;
    // The page fetches the emulator's script as it loads; the emulator then fetches and compiles
    // its code for a movie of no frames, which plays nowhere.
    QObject::connect(&view, &TWebView::LoadFinished, &view, [&view](bool ok) {
        if (ok)
            view.RunScript(QStringLiteral("window.kovFlash && kovFlash.ready()"));
    });
    QObject::connect(&view, &TWebView::HostCall, &view, [](const QString& name, const QStringList&) {
        if (name == QLatin1String("EmulatorReady"))
            Readied().Ready = true;
    });
    WritePage(view, emulatorUrl);
}

bool FlashEmulatorReady() { return Readied().View && Readied().Ready; }

void EndFlashEmulator() { Readied() = {}; }

TShockwaveFlash::TShockwaveFlash(HWND parent, QString emulatorUrl)
    : TOleControlEx(parent, NewView()), emulatorUrl_(std::move(emulatorUrl)), host_(std::make_unique<TFlashHost>(this))
{
    auto* view = static_cast<TWebView*>(Content());
    QObject::connect(view, &TWebView::HostCall, view,
                     [this](const QString& name, const QStringList& args) { host_->Call(name, args); });
    // Once the page (written, kept, or written again in a new helper) is there, it plays the
    // movie given last, with the settings of that moment.
    QObject::connect(view, &TWebView::LoadFinished, view, [this](bool ok) {
        if (!ok || page_ == TPage::None)
            return;
        page_ = TPage::Loaded;
        Play();
    });
}

TShockwaveFlash::~TShockwaveFlash()
{
    *alive_ = false;
    // The emulator this page started goes on to the next Flash control, which plays its movie
    // without starting one again.
    auto* view = static_cast<TWebView*>(Content());
    if (view && page_ == TPage::Loaded)
        view->KeepPage(QStringLiteral("kovFlash.unload()"));
}

void TShockwaveFlash::SetMovie(const QString& url)
{
    movie_ = url;
    readyState_ = 0;
    failed_ = false;
    auto* view = static_cast<TWebView*>(Content());
    if (!view)
        return;
    if (url.isEmpty() || IsVideoPlayerMovie(url)) {
        page_ = TPage::None;
        EndLoadingNotice();
        view->SetHtml(QString(), QUrl());
        if (!url.isEmpty())
            PlayerMovieReady(url);
        return;
    }
    view->ShowNotice(LoadingText(QUrl(url).fileName()));
    // A page that plays its movies well plays this one too; one still loading plays it once it
    // has; one that failed is written again, with an emulator of its own.
    if (page_ == TPage::Loaded)
        Play();
    else if (page_ != TPage::Written)
        WriteHostPage();
}

void TShockwaveFlash::WriteHostPage()
{
    // A page readied ahead is the one this control writes: the helper hands it over.
    PassOnReadiedPage();
    page_ = TPage::Written;
    WritePage(*static_cast<TWebView*>(Content()), emulatorUrl_);
}

void TShockwaveFlash::Play()
{
    const QJsonObject settings{
        {QStringLiteral("movie"), EngineAddress(PlayableUrl(movie_))},
        {QStringLiteral("name"), QUrl(movie_).fileName()},
        {QStringLiteral("loading"), LoadingText(QUrl(movie_).fileName())},
        {QStringLiteral("scaleMode"), scaleMode_},
        {QStringLiteral("background"), backgroundColor_},
        {QStringLiteral("serial"), ++played_},
    };
    RunScript(QStringLiteral("kovFlash.play(%1)").arg(ScriptLiteral(settings)), 0);
}

void TShockwaveFlash::EndLoadingNotice()
{
    if (auto* view = static_cast<TWebView*>(Content()))
        view->ShowNotice(QString());
}

void TShockwaveFlash::MovieFailed()
{
    failed_ = true;
    if (page_ == TPage::Loaded)
        page_ = TPage::Failed;
    EndLoadingNotice();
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
