// Pages in web views, whose engine runs in the web helper, loading internal addresses that the
// handler here answers.
#include "platform/shell/NoNetwork.h"
#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/LoopbackListener.h"
#include "tests/fixtures/ProcessTree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// The helper inherits the engine's settings from this process's environment.
[[maybe_unused]] const bool kEngineFlagsSet = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

const QString kBase = QStringLiteral("http://libro.invalid/");

// Whether a process started from this one (at any depth) has that in its command line (the
// engine may rewrite its processes' titles into one text).
bool DescendantRuns(const QByteArray& argument)
{
    for (pid_t child : kovtest::Descendants(getpid()))
        if (kovtest::ProcFile(child, "cmdline").contains(argument))
            return true;
    return false;
}

class WebContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallWebContentHandler(kBase, [this](std::shared_ptr<TWebRequest> request) {
            asked << request->Url();
            const QString tail = request->Url().mid(kBase.size());
            if (tail == "5/0/index.htm")
                request->Reply("text/html", "<html><body><p id='t'>hola</p><img src='img/a%20b.png'>"
                                            "<script src='../../6/0/x.js'></script></body></html>");
            else if (tail == "5/0/img/a%20b.png")
                request->Reply("image/png", QByteArray());
            else if (tail == "6/0/x.js")
                request->Reply("application/x-javascript", "document.title = 'script';");
            else if (tail == "7/0/fuera.htm")
                request->Reply("text/html", outward);
            else if (tail == "8/0/sonido.htm")
                request->Reply("text/html", "<html><body><script>const sound = new AudioContext();"
                                            "const tone = sound.createOscillator(); tone.connect(sound.destination);"
                                            "tone.start();</script></body></html>");
            else
                request->Fail();
        });
    }
    void TearDown() override { RemoveWebContentHandler(); }

    // Loads the address, or the page written on a base, and waits for the end; true when the
    // page loaded.
    bool Load(TWebView& view, const QString& url, const QString& html = QString())
    {
        bool loaded = false;
        QEventLoop loop;
        const auto connection = QObject::connect(&view, &TWebView::LoadFinished, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (html.isNull())
            view.Load(QUrl(url));
        else
            view.SetHtml(html, QUrl(url));
        loop.exec();
        QObject::disconnect(connection);
        return loaded;
    }
    QString Run(TWebView& view, const QString& script)
    {
        QString result;
        QEventLoop loop;
        view.RunScript(script, [&](const QString& value) {
            result = value;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    // Loads the page that tries its ways out (outward) and waits until it says it has finished
    // ("hecho"): whatever it sent is with the listener by then.
    void TryWaysOut(TWebView& view)
    {
        QString title;
        const auto connection =
            QObject::connect(&view, &TWebView::TitleChanged, [&](const QString& changed) { title = changed; });
        ASSERT_TRUE(Load(view, kBase + "7/0/fuera.htm"));
        EXPECT_TRUE(kovtest::WaitFor([&] { return title == "hecho"; }, 60000)) << title.toStdString();
        QObject::disconnect(connection);
        QCoreApplication::processEvents();
    }

    QStringList asked;
    QByteArray outward;
};

TEST_F(WebContentTest, ServesAPageAndItsRelativeLinks)
{
    TWebView view;
    ASSERT_TRUE(Load(view, kBase + "5/0/index.htm"));
    EXPECT_EQ(Run(view, "document.getElementById('t').textContent"), "hola");
    EXPECT_EQ(Run(view, "document.title"), "script");
    EXPECT_TRUE(asked.contains(kBase + "5/0/index.htm"));
    EXPECT_TRUE(asked.contains(kBase + "5/0/img/a%20b.png"));
    EXPECT_TRUE(asked.contains(kBase + "6/0/x.js"));
}

TEST_F(WebContentTest, RefusedAndOtherInternalAddressesNeverLeaveTheProgram)
{
    TWebView view;
    EXPECT_FALSE(Load(view, kBase + "5/0/nada.htm"));
    EXPECT_EQ(asked, QStringList{kBase + "5/0/nada.htm"});
    // The same host over another scheme is blocked before any connection.
    EXPECT_FALSE(Load(view, "https://libro.invalid/5/0/index.htm"));
    EXPECT_EQ(asked.size(), 1);
    // Without a handler the host stays claimed and its addresses fail here.
    RemoveWebContentHandler();
    EXPECT_FALSE(Load(view, kBase + "5/0/index.htm"));
    EXPECT_EQ(asked.size(), 1);
}

// Pages reach nothing but the program's content: not a server on this machine, not another
// scheme, whether a page is asked for it or a served page asks for it itself.
TEST_F(WebContentTest, NoRequestForAnotherHostOrSchemeLeavesTheProcess)
{
    kovtest::TLoopbackListener listener;
    ASSERT_TRUE(listener.Listening());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(listener.Port());
    TWebView view;
    for (const QString& scheme : {"http", "https", "ws"})
        EXPECT_FALSE(Load(view, scheme + "://" + server + "/")) << scheme.toStdString();
    EXPECT_FALSE(Load(view, "file:///etc/hostname"));

    // A served page tries every way out it has and then says it has finished.
    outward =
        QStringLiteral(
            "<html><body><script>"
            "const server = '%1';"
            "const tried = (promise) => promise.then(() => 0, () => 0);"
            "const picture = (src) => new Promise(done => { const i = new Image(); i.onload = i.onerror = done; i.src = src; });"
            "const socket = new Promise(done => { try { const w = new WebSocket('ws://' + server + '/w');"
            "  w.onerror = w.onclose = done; } catch (e) { done(); } });"
            "Promise.all([tried(fetch('http://' + server + '/f', {mode: 'no-cors'})),"
            "  tried(fetch('https://' + server + '/s', {mode: 'no-cors'})), picture('http://' + server + '/p'),"
            "  tried(fetch('file:///etc/hostname')), socket]).then(() => { document.title = 'hecho'; });"
            "</script></body></html>")
            .arg(server)
            .toUtf8();
    TryWaysOut(view);
    EXPECT_EQ(listener.Connections(), 0);
}

// The helper and every process of the engine under it run in a network of their own, with no
// interface up: no way of the engine's reaches a host, whether a request shows it or not.
TEST_F(WebContentTest, TheEngineRunsInANetworkOfItsOwn)
{
    TWebView view;
    ASSERT_TRUE(Load(view, kBase + "5/0/index.htm"));
    const std::vector<pid_t> processes = kovtest::Descendants(getpid());
    ASSERT_FALSE(processes.empty());
    for (pid_t process : processes)
        EXPECT_FALSE(SharesNetwork(process)) << kovtest::ProcFile(process, "cmdline").toStdString();
}

// Where the helper has this machine's network, the engine's own ways out that no request shows
// still reach nothing: WebRTC's STUN over UDP and TURN over TCP, WebTransport's QUIC, and the
// connections the engine opens ahead of a request. A listener on this machine hears none of them.
TEST_F(WebContentTest, OnTheNetworkNoConnectionLeavesByTheEnginesOwnWays)
{
    SetWebHelperOwnNetwork(false);
    const auto restore = qScopeGuard([] {
        SetWebHelperOwnNetwork(true);
        // The helper on the network is gone before the next test.
        kovtest::WaitFor(
            [] {
                const std::vector<pid_t> processes = kovtest::Descendants(getpid());
                return std::none_of(processes.begin(), processes.end(), SharesNetwork);
            },
            60000);
    });
    kovtest::TLoopbackListener listener;
    ASSERT_TRUE(listener.Listening());
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(listener.Port());
    const QString udp = QStringLiteral("127.0.0.1:%1").arg(listener.DatagramPort());
    outward = QStringLiteral(
                  "<html><head><link rel='preconnect' href='http://%1/'><link rel='dns-prefetch' href='http://%1/'>"
                  "</head><body><script>"
                  "const gathered = new Promise(done => { try {"
                  "  const peer = new RTCPeerConnection({iceServers: [{urls: 'stun:%2'},"
                  "    {urls: 'turn:%1?transport=tcp', username: 'u', credential: 'c'}]});"
                  "  peer.onicegatheringstatechange = () => { if (peer.iceGatheringState === 'complete') done(); };"
                  "  peer.createDataChannel('d');"
                  "  peer.createOffer().then(offer => peer.setLocalDescription(offer)).catch(done);"
                  "} catch (e) { done(); } });"
                  "const transport = new Promise(done => { try { const t = new WebTransport('https://%2/t');"
                  "  t.ready.then(done, done); t.closed.then(done, done); } catch (e) { done(); } });"
                  "Promise.all([gathered, transport]).then(() => { document.title = 'hecho'; });"
                  "</script></body></html>")
                  .arg(tcp, udp)
                  .toUtf8();
    TWebView view;
    TryWaysOut(view);
    EXPECT_EQ(listener.Connections(), 0);
    EXPECT_FALSE(listener.DatagramsCame());
}

// The fetch shim is built into every program that shows pages, read once and kept.
TEST(PageResource, TheFetchScriptIsBuiltIn)
{
    const QString script = InternalFetchScript();
    EXPECT_TRUE(script.startsWith(u"(() => {\n    const ownFetch = window.fetch.bind(window);\n"));
    EXPECT_TRUE(script.endsWith(u"})();\n"));
    EXPECT_EQ(script, PageResource(QStringLiteral(":/webengine/fetch.js")));
}

// A document the program writes itself (the page around an office document) is no request.
TEST_F(WebContentTest, ADocumentTheProgramWritesItselfStillLoads)
{
    TWebView view;
    EXPECT_TRUE(Load(view, "about:blank", "<html><body><p id='t'>escrita</p></body></html>"));
    EXPECT_EQ(Run(view, "document.getElementById('t').textContent"), "escrita");
}

// A page the program writes on the engine's address of an internal one shares the origin of the
// content: its relative links and its reads reach the handler. Other addresses keep their form.
TEST_F(WebContentTest, APageWrittenOnAnEngineAddressReadsInternalContent)
{
    for (const char* other : {"http://otro.invalid/5/0/a.htm", "https://libro.invalid/5/0/a.htm", "about:blank"})
        EXPECT_EQ(EngineAddress(QString::fromLatin1(other)), QString::fromLatin1(other));
    const QString base = EngineAddress(kBase + "5/0/mundo.wrl");
    EXPECT_NE(base, kBase + "5/0/mundo.wrl");
    EXPECT_EQ(QUrl(base).host(), QStringLiteral("libro.invalid"));
    EXPECT_EQ(QUrl(base).path(), QStringLiteral("/5/0/mundo.wrl"));

    TWebView view;
    ASSERT_TRUE(Load(view, base, "<html><body><script src='../../6/0/x.js'></script></body></html>"));
    EXPECT_EQ(Run(view, "document.title"), "script");
    const QString read = Run(view, "(() => { const x = new XMLHttpRequest(); x.open('GET', 'img/a%20b.png', false);"
                                   " try { x.send(); return 'leído'; } catch (e) { return String(e); } })()");
    EXPECT_TRUE(read.startsWith(QStringLiteral("leído"))) << read.toStdString();
    EXPECT_TRUE(asked.contains(kBase + "5/0/img/a%20b.png"));
}

// The process that plays a page's sound ends a while after no page plays any more: it does not
// stay for the rest of the session. The next page that plays starts it again.
TEST_F(WebContentTest, TheSoundProcessEndsOnceNoPagePlays)
{
    const QByteArray soundProcess = "--utility-sub-type=audio.mojom.AudioService";
    for (const char* visit : {"first page that plays", "a page that plays later"}) {
        SCOPED_TRACE(visit);
        {
            TWebView view({.PlayWithoutGesture = true});
            ASSERT_TRUE(Load(view, kBase + "8/0/sonido.htm"));
            ASSERT_TRUE(kovtest::WaitFor([&] { return DescendantRuns(soundProcess); }, 60000))
                << "the page never played";
        }
        ASSERT_TRUE(kovtest::WaitFor([&] { return !DescendantRuns(soundProcess); }, 60000));
    }
}

// Blocked, a page's own window is refused at once; allowed, the page gets one. The setting
// reaches a helper that runs and one that starts later alike.
TEST_F(WebContentTest, SettingsFollowTheProgramsFeatures)
{
    const QString opens = "String(window.open('about:blank') !== null)";
    for (const bool block : {true, false, true}) {
        ApplyWebSettings({block, block});
        TWebView view;
        ASSERT_TRUE(Load(view, kBase + "5/0/index.htm"));
        EXPECT_EQ(Run(view, opens), block ? "false" : "true") << block;
    }
    ApplyWebSettings({});
}

}  // namespace
