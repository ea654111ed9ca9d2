// Web views of the program whose pages run in the web helper: what they show, the input they
// hand on, and the helper's life beside the program.
#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ProcessTree.h"
#include "tests/fixtures/TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <csignal>
#include <cstring>
#include <deque>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString kViewBase = QStringLiteral("http://vista.invalid/");

// Content of megabytes, each of its pieces different; made once, as making it is slow in a
// sanitizer build.
const QByteArray& Large()
{
    static const QByteArray content = [] {
        QByteArray made;
        for (int i = 0; made.size() < 6 * 1024 * 1024; ++i)
            made += QByteArray::number(i) + ' ';
        return made;
    }();
    return content;
}

// Content read from a device that gives at most a few bytes at a time and may claim a size it
// does not have, as a file cut short while it is sent would.
class TPieceDevice : public QIODevice {
public:
    TPieceDevice(QByteArray content, qint64 claimed) : content_(std::move(content)), claimed_(claimed)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return claimed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 piece = std::min({maxSize, qint64(1000), qint64(content_.size()) - pos()});
        memcpy(data, content_.constData() + pos(), size_t(std::max<qint64>(piece, 0)));
        return std::max<qint64>(piece, 0);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray content_;
    qint64 claimed_;
};

QRgb Pixel(TWebView& view, QPoint at) { return view.grab().toImage().pixel(at); }

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallWebContentHandler(kViewBase, [](std::shared_ptr<TWebRequest> request) {
            if (request->Url() == kViewBase + "rojo.htm")
                request->Reply("text/html", "<html><body style='margin:0;background:rgb(255,0,0)'>"
                                            "<div style='position:absolute;left:100px;top:50px;width:60px;"
                                            "height:40px;background:rgb(0,0,255)'></div></body></html>");
            else if (request->Url() == kViewBase + "marco.htm")
                request->Reply("text/html", "<html><body><iframe src='rojo.htm'></iframe></body></html>");
            else if (request->Url() == kViewBase + "grande.txt")
                request->Reply("text/plain", Large());
            else if (request->Url() == kViewBase + "leido.txt")
                request->ReplyStream("text/plain", std::make_unique<TPieceDevice>(Large(), Large().size()));
            else if (request->Url() == kViewBase + "cortado.txt")
                request->ReplyStream("text/plain", std::make_unique<TPieceDevice>(Large(), Large().size() + 1));
            else
                request->Fail();
        });
        view = std::make_unique<TWebView>();
        view->resize(240, 160);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        RemoveWebContentHandler();
    }

    bool Load(const QString& url, const QString& html = QString())
    {
        bool loaded = false, done = false;
        const auto connection = QObject::connect(view.get(), &TWebView::LoadFinished, [&](bool ok) {
            loaded = ok;
            done = true;
        });
        if (html.isNull())
            view->Load(QUrl(url));
        else
            view->SetHtml(html, QUrl(url));
        kovtest::WaitFor([&] { return done; }, 60000);
        QObject::disconnect(connection);
        return loaded;
    }
    QString Run(const QString& script)
    {
        QString result;
        bool done = false;
        view->RunScript(script, [&](const QString& value) {
            result = value;
            done = true;
        });
        kovtest::WaitFor([&] { return done; }, 30000);
        return result;
    }
    void Click(QPoint at)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
        }
    }
    void Type(const QString& text)
    {
        for (const QChar c : text)
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, c.toUpper().unicode(), Qt::NoModifier, QString(c));
                QApplication::sendEvent(view.get(), &event);
            }
    }

    std::unique_ptr<TWebView> view;
};

// The point of the helper: the engine's libraries never come into the program.
TEST_F(WebViewTest, TheProgramNeverLoadsTheEngine)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libQt6WebEngineCore"));
    EXPECT_FALSE(mapped.contains("libQt6WebEngineWidgets"));
    EXPECT_EQ(kovtest::WebHelpers().size(), 1u);
}

// What the page draws shows in the view, each colour where the page put it, and a change of the
// page shows too.
TEST_F(WebViewTest, ShowsWhatThePageDrawsAndItsChanges)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    // The engine may show the page's background before its box: each frame is waited for whole.
    const auto shows = [&](QRgb background) {
        return Pixel(*view, {10, 10}) == background && Pixel(*view, {130, 70}) == qRgb(0, 0, 255);
    };
    EXPECT_TRUE(kovtest::WaitFor([&] { return shows(qRgb(255, 0, 0)); }, 30000));
    Run("document.body.style.background = 'rgb(0,128,0)'");
    EXPECT_TRUE(kovtest::WaitFor([&] { return shows(qRgb(0, 128, 0)); }, 30000));
    // A larger view (a maximised viewer, larger than the helper's screen) is drawn whole.
    view->resize(1200, 900);
    EXPECT_TRUE(kovtest::WaitFor([&] { return Pixel(*view, {1190, 890}) == qRgb(0, 128, 0); }, 30000));
}

// Content of megabytes reaches the page whole, as it is: given whole, or read from a device as it
// is sent, however little each read of it gives.
TEST_F(WebViewTest, LargeContentReachesThePageWhole)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    const QByteArray large = Large();
    for (const char* name : {"grande.txt", "leido.txt"})
        EXPECT_EQ(Run(QStringLiteral("(() => { const x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send();"
                                     " return x.responseText.length + ' ' + x.responseText.slice(-12); })()")
                          .arg(QLatin1String(name))),
                  QString::number(large.size()) + ' ' + QString::fromLatin1(large.right(12)))
            << name;
}

// Content that ends before the size it was given with cannot be sent whole: the helper, whose
// reading it would put out of step, is replaced, and the page comes back.
TEST_F(WebViewTest, ContentShorterThanItsSizeReplacesTheHelper)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    const std::vector<pid_t> before = kovtest::WebHelpers();
    ASSERT_EQ(before.size(), 1u);
    bool loadedAgain = false;
    QObject::connect(view.get(), &TWebView::LoadFinished, [&](bool ok) { loadedAgain = ok; });
    view->RunScript("(() => { const x = new XMLHttpRequest(); x.open('GET', 'cortado.txt'); x.send(); })()",
                    [](const QString&) {});
    EXPECT_TRUE(kovtest::WaitFor([&] { return loadedAgain; }, 60000));
    EXPECT_EQ(Run("getComputedStyle(document.body).backgroundColor"), "rgb(255, 0, 0)");
    const std::vector<pid_t> after = kovtest::WebHelpers();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);
}

// A page that asks for thousands of files at once gets every one of them, each with its own
// content, while the program is asked for a few at a time, in the order the page asked: the rest
// wait their turn in the helper.
TEST_F(WebViewTest, APageAskingForThousandsOfFilesIsServedAFewAtATime)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    constexpr int kFiles = 2000;
    // Requests asked and not answered yet: held at first, then answered once the helper's message
    // has been handled, as the protocol's worker answers.
    std::deque<std::shared_ptr<TWebRequest>> unanswered;
    bool holding = true;
    size_t most = 0;
    std::vector<int> order;
    const auto answer = [&] {
        for (const std::shared_ptr<TWebRequest>& asked : std::exchange(unanswered, {}))
            asked->Reply("text/plain", asked->Url().section('?', 1).toUtf8());
    };
    // Answers still to come end with the test.
    QObject answers;
    InstallWebContentHandler(kViewBase, [&](std::shared_ptr<TWebRequest> request) {
        order.push_back(request->Url().section('?', 1).toInt());
        unanswered.push_back(std::move(request));
        most = std::max(most, unanswered.size());
        if (!holding && unanswered.size() == 1)
            QTimer::singleShot(0, &answers, answer);
    });
    QString title;
    QObject::connect(view.get(), &TWebView::TitleChanged, [&](const QString& changed) { title = changed; });
    // The script ends once the page has asked for every file.
    Run(QStringLiteral(
            "(() => { let right = 0, ended = 0;"
            " for (let i = 0; i < %1; ++i) { const x = new XMLHttpRequest(); x.open('GET', 'muchos.txt?' + i);"
            "  x.onloadend = () => { right += x.responseText === String(i);"
            "   if (++ended === %1) document.title = 'servidos ' + right; };"
            "  x.send(); } })()")
            .arg(kFiles));
    // While nothing is answered, the program is asked for no more than its share; the page still
    // runs scripts meanwhile.
    ASSERT_TRUE(kovtest::WaitFor([&] { return unanswered.size() >= kWebRequestsAtOnce; }, 60000));
    EXPECT_EQ(Run("'sigue'"), "sigue");
    EXPECT_EQ(unanswered.size(), kWebRequestsAtOnce);
    holding = false;
    answer();
    ASSERT_TRUE(kovtest::WaitFor([&] { return title.startsWith("servidos"); }, 120000)) << order.size();
    EXPECT_EQ(title, QStringLiteral("servidos %1").arg(kFiles));
    EXPECT_LE(most, kWebRequestsAtOnce);
    std::vector<int> asked(kFiles);
    std::iota(asked.begin(), asked.end(), 0);
    EXPECT_EQ(order, asked);
}

// A click on the page's field and the keys typed then reach the page.
TEST_F(WebViewTest, TheMouseAndKeysReachThePage)
{
    ASSERT_TRUE(Load(kViewBase + "campo.htm",
                     "<html><body style='margin:0;background:rgb(255,255,0)'><input id='campo' "
                     "style='position:absolute;left:0;top:0;"
                     "width:200px;height:40px' onclick='document.title = \"pulsado\"'></body></html>"));
    QString title;
    QObject::connect(view.get(), &TWebView::TitleChanged, [&](const QString& changed) { title = changed; });
    // The engine takes no input before it shows the page's content (the page's colour).
    ASSERT_TRUE(kovtest::WaitFor([&] { return Pixel(*view, {230, 150}) == qRgb(255, 255, 0); }, 30000));
    view->setFocus();
    // For a moment after a page written on an address has loaded, the engine itself drops input
    // (in a view of its own too): the click is given again until the page has taken one.
    EXPECT_TRUE(kovtest::WaitFor(
        [&] {
            Click({20, 20});
            return kovtest::WaitFor([&] { return title == "pulsado"; }, 250);
        },
        30000));
    Type("hola");
    EXPECT_TRUE(kovtest::WaitFor([&] { return Run("document.getElementById('campo').value") == "hola"; }, 30000));
}

// The helper goes once it has stayed its time after the last view, and starts again with the
// next one.
TEST_F(WebViewTest, TheHelperEndsAfterTheLastViewAndStartsWithTheNext)
{
    const auto restore = qScopeGuard([] { SetWebHelperLinger(kWebHelperLingerMs); });
    SetWebHelperLinger(1000);
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    ASSERT_EQ(kovtest::WebHelpers().size(), 1u);
    view.reset();
    EXPECT_TRUE(kovtest::WaitFor([] { return kovtest::WebHelpers().empty(); }, 60000));
    view = std::make_unique<TWebView>();
    view->resize(240, 160);
    view->show();
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    EXPECT_EQ(kovtest::WebHelpers().size(), 1u);
}

// A library of the helper's that ends it with exit() from one of its threads while a page runs (as
// the display's library does when the display goes) ends it at once: the process's exit handlers,
// which destroy what the engine's other threads still use, never run. The view's page comes back
// in a new helper.
TEST_F(WebViewTest, AnExitFromALibraryEndsTheHelperAtOnce)
{
    // A helper of its own, which the probe is loaded into: the one the fixture's view started goes.
    const auto restore = qScopeGuard([] { SetWebHelperLinger(kWebHelperLingerMs); });
    SetWebHelperLinger(0);
    view.reset();
    ASSERT_TRUE(kovtest::WaitFor([] { return kovtest::WebHelpers().empty(); }, 30000));
    kovtest::TempDir probe;
    const kovtest::ScopedEnv preload("LD_PRELOAD", QStringLiteral(HELPER_EXIT_PROBE));
    const kovtest::ScopedEnv folder("KOV_HELPER_EXIT_PROBE", probe.Path());
    view = std::make_unique<TWebView>();
    view->resize(240, 160);
    view->show();
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    const std::vector<pid_t> helpers = kovtest::WebHelpers();
    ASSERT_EQ(helpers.size(), 1u);
    QFile(probe.File(QStringLiteral("exit"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(kovtest::WaitFor([&] { return kovtest::WebHelpers() != helpers; }, 30000));
    EXPECT_FALSE(QFileInfo::exists(probe.File(QStringLiteral("handlers-ran"))));
}

// A helper that ends as it starts, as one the machine refuses what it needs, is started at most
// once more and then no more: the view says so in place of its page. A page opened anew tries
// again.
TEST_F(WebViewTest, AHelperThatEndsAtOnceIsNotStartedInALoopAndTheViewSaysSo)
{
    const auto restore = qScopeGuard([] { SetWebHelperLinger(kWebHelperLingerMs); });
    SetWebHelperLinger(0);
    view.reset();
    ASSERT_TRUE(kovtest::WaitFor([] { return kovtest::WebHelpers().empty(); }, 30000));
    kovtest::TempDir probe;
    ASSERT_TRUE(QFile(probe.File(QStringLiteral("end-at-start"))).open(QIODevice::WriteOnly));
    const kovtest::ScopedEnv preload("LD_PRELOAD", QStringLiteral(HELPER_EXIT_PROBE));
    const kovtest::ScopedEnv folder("KOV_HELPER_EXIT_PROBE", probe.Path());
    view = std::make_unique<TWebView>();
    view->resize(240, 160);
    view->show();
    view->Load(QUrl(kViewBase + "rojo.htm"));
    ASSERT_TRUE(kovtest::WaitFor([&] { return !view->Notice().isEmpty(); }, 60000)) << "the view never said why";
    EXPECT_TRUE(view->Notice().startsWith(QStringLiteral("No se puede mostrar la página web: ")))
        << view->Notice().toStdString();
    // What a page says of itself (a movie loading, say) does not hide why it cannot show.
    const QString why = view->Notice();
    view->ShowNotice(QStringLiteral("Cargando la película…"));
    EXPECT_EQ(view->Notice(), why);
    QFile starts(probe.File(QStringLiteral("starts")));
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    const qsizetype started = starts.readAll().count("start");
    EXPECT_GE(started, 1);
    EXPECT_LE(started, 2);
    ASSERT_TRUE(QFile::remove(probe.File(QStringLiteral("end-at-start"))));
    const std::unique_ptr<TWebView> first = std::move(view);
    view = std::make_unique<TWebView>();
    view->resize(240, 160);
    view->show();
    EXPECT_TRUE(Load(kViewBase + "rojo.htm"));
}

// A view that comes some seconds after the last one went, as the next film a pupil opens, finds
// the helper and its engine still there.
TEST_F(WebViewTest, AViewSoonAfterTheLastFindsTheHelperStillThere)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    const std::vector<pid_t> helpers = kovtest::WebHelpers();
    ASSERT_EQ(helpers.size(), 1u);
    view.reset();
    QEventLoop later;
    QTimer::singleShot(8000, &later, &QEventLoop::quit);
    later.exec();
    EXPECT_EQ(kovtest::WebHelpers(), helpers);
    view = std::make_unique<TWebView>();
    view->resize(240, 160);
    view->show();
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    EXPECT_EQ(kovtest::WebHelpers(), helpers);
}

// Game controllers are of no use to a book's pages: whichever way a page asks for them, it hears
// of none, and the engine never starts polling them (a thread of the helper's that wakes hundreds
// of times a second for as long as the page lives). Each way is tried in a helper of its own: the
// polling thread, once started, stays.
TEST_F(WebViewTest, APageThatAsksForGameControllersNeverStartsTheirPolling)
{
    const auto restore = qScopeGuard([] { SetWebHelperLinger(kWebHelperLingerMs); });
    SetWebHelperLinger(0);
    constexpr int kThreadNamedMs = 1000;
    const struct {
        const char* way;
        const char* page;
        const char* script;  // the controllers it hears of
    } ways[] = {
        {"reading them", "rojo.htm", "String(navigator.getGamepads().filter(Boolean).length)"},
        {"listening for one plugged in", "rojo.htm", "addEventListener('gamepadconnected', () => {}); '0'"},
        {"listening for one taken out", "rojo.htm", "window.addEventListener('gamepaddisconnected', () => {}); '0'"},
        {"a frame of the page reading them", "marco.htm",
         "String(frames[0].navigator.getGamepads().filter(Boolean).length)"},
    };
    for (const auto& way : ways) {
        view.reset();
        ASSERT_TRUE(kovtest::WaitFor([] { return kovtest::WebHelpers().empty(); }, 30000)) << way.way;
        view = std::make_unique<TWebView>();
        view->resize(240, 160);
        view->show();
        ASSERT_TRUE(Load(kViewBase + way.page)) << way.way;
        const std::vector<pid_t> helpers = kovtest::WebHelpers();
        ASSERT_EQ(helpers.size(), 1u) << way.way;
        EXPECT_EQ(Run(way.script), "0") << way.way;
        // The engine's polling thread shows a moment after the page's call has returned: it is
        // looked for that long, not only at once.
        const auto polls = [pid = helpers[0]] {
            const std::vector<QByteArray> threads = kovtest::ThreadNames(pid);
            return std::any_of(threads.begin(), threads.end(),
                               [](const QByteArray& name) { return name.startsWith("Gamepad"); });
        };
        EXPECT_FALSE(kovtest::WaitFor(polls, kThreadNamedMs)) << way.way;
    }
}

// A page the program wrote and let keep goes, once its view has gone, to the next view that
// writes the same page with the same options, as it is once its script put it back: what its
// scripts left in it is still there, and the new view is drawn whole. Any other view loads its
// page anew.
TEST_F(WebViewTest, APageLetKeepGoesToTheNextViewThatWritesIt)
{
    const QString page = QStringLiteral("<html><body style='margin:0;background:rgb(255,0,0)'></body></html>");
    const struct {
        const char* name;
        bool letKeep;
        QString next;
        TWebViewOptions options;
        const char* found;  // what the test and the page's reset left
    } cases[] = {
        {"kept", true, page, {}, "marca vuelta"},
        {"not let keep", false, page, {}, "undefined undefined"},
        {"another page", true, page + QLatin1Char(' '), {}, "undefined undefined"},
        {"other options", true, page, {.ContextMenu = false}, "undefined undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(kViewBase + "escrita.htm", page));
        Run("window.marca = 'marca'");
        if (c.letKeep)
            view->KeepPage(QStringLiteral("window.vuelta = 'vuelta'"));
        view = std::make_unique<TWebView>(c.options);
        view->resize(240, 160);
        view->show();
        ASSERT_TRUE(Load(kViewBase + "escrita.htm", c.next));
        EXPECT_EQ(Run("String(window.marca) + ' ' + String(window.vuelta)"), QLatin1String(c.found));
        EXPECT_TRUE(kovtest::WaitFor([&] { return Pixel(*view, {230, 150}) == qRgb(255, 0, 0); }, 30000));
    }
}

// A helper that ends on its own takes no view with it: an answer it owed comes empty, and a new
// helper shows the page again.
TEST_F(WebViewTest, AHelperThatEndsIsReplacedAndThePageComesBack)
{
    ASSERT_TRUE(Load(kViewBase + "rojo.htm"));
    ASSERT_TRUE(kovtest::WaitFor([&] { return Pixel(*view, {10, 10}) == qRgb(255, 0, 0); }, 30000));
    const std::vector<pid_t> helpers = kovtest::WebHelpers();
    ASSERT_EQ(helpers.size(), 1u);
    bool loadedAgain = false, answered = false;
    QString answer = QStringLiteral("none");
    QObject::connect(view.get(), &TWebView::LoadFinished, [&](bool ok) { loadedAgain = ok; });
    // A script that never ends, so that its answer is owed when the helper goes.
    view->RunScript("new Promise(() => {})", [&](const QString& value) {
        answer = value;
        answered = true;
    });
    kill(helpers[0], SIGKILL);
    EXPECT_TRUE(kovtest::WaitFor([&] { return answered; }, 30000));
    EXPECT_EQ(answer, QString());
    EXPECT_TRUE(kovtest::WaitFor([&] { return loadedAgain; }, 60000));
    EXPECT_EQ(Run("getComputedStyle(document.body).backgroundColor"), "rgb(255, 0, 0)");
    EXPECT_EQ(kovtest::WebHelpers().size(), 1u);
}

}  // namespace
