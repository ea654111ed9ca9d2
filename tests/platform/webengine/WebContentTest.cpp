// Pages in Qt WebEngine, offscreen, loading internal addresses that the handler here answers.
#include "platform/webengine/WebContent.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ProcessTree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// The scheme must be known before the application object is made, as in the program.
[[maybe_unused]] const bool kSchemeRegistered = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    RegisterWebContentScheme();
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

    // Loads the address and waits for the end; true when the page loaded.
    bool Load(QWebEnginePage& page, const QString& url)
    {
        bool loaded = false;
        QEventLoop loop;
        const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        page.load(QUrl(url));
        loop.exec();
        QObject::disconnect(connection);
        return loaded;
    }
    QString Run(QWebEnginePage& page, const QString& script)
    {
        QString result;
        QEventLoop loop;
        page.runJavaScript(script, [&](const QVariant& value) {
            result = value.toString();
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    QStringList asked;
    QByteArray outward;
};

TEST_F(WebContentTest, ServesAPageAndItsRelativeLinksInProcess)
{
    QWebEnginePage page(WebContentProfile());
    ASSERT_TRUE(Load(page, kBase + "5/0/index.htm"));
    EXPECT_EQ(Run(page, "document.getElementById('t').textContent"), "hola");
    EXPECT_EQ(page.title(), "script");
    EXPECT_TRUE(asked.contains(kBase + "5/0/index.htm"));
    EXPECT_TRUE(asked.contains(kBase + "5/0/img/a%20b.png"));
    EXPECT_TRUE(asked.contains(kBase + "6/0/x.js"));
}

TEST_F(WebContentTest, RefusedAndOtherInternalAddressesNeverLeaveTheProcess)
{
    QWebEnginePage page(WebContentProfile());
    EXPECT_FALSE(Load(page, kBase + "5/0/nada.htm"));
    EXPECT_EQ(asked, QStringList{kBase + "5/0/nada.htm"});
    // The same host over another scheme is blocked before any connection.
    EXPECT_FALSE(Load(page, "https://libro.invalid/5/0/index.htm"));
    EXPECT_EQ(asked.size(), 1);
    // Without a handler the host stays claimed and its addresses fail here.
    RemoveWebContentHandler();
    EXPECT_FALSE(Load(page, kBase + "5/0/index.htm"));
    EXPECT_EQ(asked.size(), 1);
}

// Pages reach nothing but the program's content: not a server on this machine, not another
// scheme, whether a page is asked for it or a served page asks for it itself.
TEST_F(WebContentTest, NoRequestForAnotherHostOrSchemeLeavesTheProcess)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    const QString server = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    QWebEnginePage page(WebContentProfile());
    for (const QString& scheme : {"http", "https", "ws"})
        EXPECT_FALSE(Load(page, scheme + "://" + server + "/")) << scheme.toStdString();
    EXPECT_FALSE(Load(page, "file:///etc/hostname"));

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
    ASSERT_TRUE(Load(page, kBase + "7/0/fuera.htm"));
    if (page.title() != "hecho") {
        QEventLoop loop;
        QObject::connect(&page, &QWebEnginePage::titleChanged, &loop, [&](const QString& title) {
            if (title == "hecho")
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(page.title(), "hecho");
    // A connection the page made has reached the listener before the page's attempt ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);
}

// A document the program writes itself (the page around an office document) is no request.
TEST_F(WebContentTest, ADocumentTheProgramWritesItselfStillLoads)
{
    QWebEnginePage page(WebContentProfile());
    bool loaded = false;
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    page.setHtml("<html><body><p id='t'>escrita</p></body></html>", QUrl("about:blank"));
    loop.exec();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Run(page, "document.getElementById('t').textContent"), "escrita");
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

    QWebEnginePage page(WebContentProfile());
    bool loaded = false;
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    page.setHtml("<html><body><script src='../../6/0/x.js'></script></body></html>", QUrl(base));
    loop.exec();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Run(page, "document.title"), "script");
    const QString read = Run(page, "(() => { const x = new XMLHttpRequest(); x.open('GET', 'img/a%20b.png', false);"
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
            QWebEnginePage page(WebContentProfile());
            page.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
            ASSERT_TRUE(Load(page, kBase + "8/0/sonido.htm"));
            ASSERT_TRUE(kovtest::WaitFor([&] { return DescendantRuns(soundProcess); }, 60000))
                << "the page never played";
        }
        ASSERT_TRUE(kovtest::WaitFor([&] { return !DescendantRuns(soundProcess); }, 60000));
    }
}

TEST_F(WebContentTest, SettingsFollowTheProgramsFeatures)
{
    QWebEngineSettings* settings = WebContentProfile()->settings();
    ApplyWebSettings({true, true});
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    ApplyWebSettings({});
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
}

}  // namespace

// The engine describes its drawing set-up (some twenty lines) each time it starts: not on the
// reader's error output unless the user's logging rules ask for it.
TEST(WebContentLoggingTest, TheEnginesDrawingSetUpIsNotPrinted)
{
    const QLoggingCategory engineContext("qt.webenginecontext");
    EXPECT_FALSE(engineContext.isInfoEnabled());
    EXPECT_FALSE(engineContext.isDebugEnabled());
    EXPECT_TRUE(engineContext.isWarningEnabled());
}
