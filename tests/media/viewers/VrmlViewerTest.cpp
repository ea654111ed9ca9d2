// VRML worlds of a real test book drawn by the X3D browser the program ships, read through the
// internal URL protocol. The browser draws with WebGL; Qt's offscreen platform offers none, so
// there the viewer must say so instead of drawing, and under a display with a GL driver (any,
// software included, once the engine lets it draw) the world itself is drawn. Each test checks
// whichever of the two the engine offers.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "platform/activex/CppWebBrowser.h"
#include "platform/activex/SceneViewers.h"
#include "platform/activex/VrmlViewer.h"
#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/ElementBookTest.h"
#include "tests/fixtures/ErrorOutput.h"
#include "tests/fixtures/LoopbackListener.h"
#include "tests/fixtures/ProcessTree.h"
#include "windows/WndBasic.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <zlib.h>

namespace {

// The engine's own choice of drawing: no flags forced, so a run under a display can draw.
[[maybe_unused]] const bool kEngineFlagsSet = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

// A red box filling the middle of a blue sky, seen from the front.
const QByteArray kBoxWorld =
    "#VRML V2.0 utf8\n"
    "Background { skyColor [ 0 0 1 ] }\n"
    "Viewpoint { position 0 0 6 }\n"
    "Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 emissiveColor 1 0 0 } }\n"
    "  geometry Box { size 3 3 3 }\n"
    "}\n";

QByteArray Gzip(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

template <class Done>
bool Wait(Done& done, int ms = 60000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Pixels of the picture near the colour, per colour channel.
int CountNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                     std::abs(p.blue() - colour.blue()) < 40;
        }
    return count;
}

class VrmlViewerTest : public kovtest::ElementBookTest {
protected:
    void SetUp() override
    {
        ElementBookTest::SetUp();
        LayPlayerBesideTheProgram();
        AddRows(QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, ruta) VALUES (2, 6, 'caja.wrl');\n"
                               "INSERT INTO elemento (codigo, tipo_elem, ruta) VALUES (3, 6, 'caja.wrz');\n"
                               "INSERT INTO elemento (codigo, tipo_elem, ruta) VALUES (4, 6, 'rota.wrl');\n"));
        SetContent(2, kBoxWorld);
        SetContent(3, Gzip(kBoxWorld));
        SetContent(4, "#VRML V2.0 utf8\nShape { geometry Box { size 1 1 } } ] } {{ Transform [\n");
        RegisterViewerTypes();
        LoadMimeTable();
        ASSERT_TRUE(RegisterPlugProtocol());
        host.SetBounds(0, 0, 320, 240);
        ASSERT_TRUE(host.GetHandle());
        ShowWindow(host.GetHandle(), SW_SHOW);
    }
    void TearDown() override
    {
        UnregisterPlugProtocol();
        ElementBookTest::TearDown();
    }

    // The test's program folder is its temporary folder: the browser goes there as the build
    // laid it beside the test program.
    void LayPlayerBesideTheProgram()
    {
        const QDir laid(QCoreApplication::applicationDirPath() + QStringLiteral("/x_ite"));
        ASSERT_TRUE(laid.exists(QStringLiteral("x_ite.min.js"))) << "the build lays the browser beside the tests";
        QDirIterator files(laid.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = dir.File(QStringLiteral("x_ite/") + laid.relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
    }

    // Whether pages of this engine can draw with WebGL at all.
    bool EngineHasWebGL()
    {
        auto* browser = dynamic_cast<TCppWebBrowser*>(CreateFileViewer(host.GetHandle(), QStringLiteral("a.htm")));
        EXPECT_TRUE(browser);
        const QString answer = browser->EvaluateScript(
            QStringLiteral("(() => { const c = document.createElement('canvas');"
                           " return String(!!(c.getContext('webgl2') || c.getContext('webgl'))); })()"));
        DestroyWindow(browser->Handle());
        return answer == QLatin1String("true");
    }

    // The element's world in a new viewer of the host's size, once the viewer knows how it fares.
    TblaxxunCC3D* OpenWorld(const QString& name, int code)
    {
        auto* world = dynamic_cast<TblaxxunCC3D*>(CreateFileViewer(host.GetHandle(), name));
        EXPECT_TRUE(world);
        if (!world)
            return nullptr;
        world->SetBounds(0, 0, 320, 240);
        ShowWindow(world->Handle(), SW_SHOW);
        std::vector<TWorldState> states;
        world->OnWorldState = [&](TWorldState state) { states.push_back(state); };
        OpenFileInViewer(world, BuildElementUrl(name, code, false));
        EXPECT_EQ(world->State(), TWorldState::Loading);
        auto known = [&] { return !states.empty(); };
        EXPECT_TRUE(Wait(known)) << "the viewer never heard how the world fared";
        world->OnWorldState = nullptr;
        return world;
    }

    // What the viewer draws, once it shows what the test looks for (or at the wait's end).
    static QImage DrawnWhen(TblaxxunCC3D* world, const std::function<bool(const QImage&)>& shows)
    {
        QImage shot;
        auto painted = [&] {
            shot = world->Snapshot().convertToFormat(QImage::Format_RGB32);
            return shot.width() >= 320 && shows(shot);
        };
        Wait(painted, 20000);
        return shot;
    }

    // A notice instead of the world: white text on black, the world's name among it.
    static void ExpectNotice(TblaxxunCC3D* world)
    {
        const QImage shot = DrawnWhen(world, [](const QImage& shot) {
            return shot.pixelColor(5, 5) == QColor(Qt::black) && CountNear(shot.copy(0, 60, 320, 120), Qt::white) > 100;
        });
        ASSERT_GE(shot.width(), 320);
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
        EXPECT_GT(CountNear(shot.copy(0, 60, 320, 120), Qt::white), 100) << "no text drawn";
    }

    TWndBasic host;
};

// The plain world and its gzip-compressed copy: both load and draw the box, or, without WebGL,
// the browser came through the protocol and the page says why it draws nothing.
TEST_F(VrmlViewerTest, WorldsLoadAndDrawTheirBox)
{
    const bool webGL = EngineHasWebGL();
    const std::pair<const char*, int> worlds[] = {{"caja.wrl", 2}, {"caja.wrz", 3}};
    for (const auto& [name, code] : worlds) {
        SCOPED_TRACE(name);
        TblaxxunCC3D* world = OpenWorld(QString::fromLatin1(name), code);
        ASSERT_TRUE(world);
        if (!webGL) {
            EXPECT_EQ(world->State(), TWorldState::NoGraphics);
            ExpectNotice(world);
        } else {
            EXPECT_EQ(world->State(), TWorldState::Loaded);
            const QImage shot = DrawnWhen(
                world, [](const QImage& shot) { return CountNear(shot.copy(140, 100, 40, 40), Qt::red) == 1600; });
            EXPECT_EQ(CountNear(shot.copy(140, 100, 40, 40), Qt::red), 1600) << "no box in the middle";
            EXPECT_EQ(CountNear(shot.copy(0, 0, 20, 20), Qt::blue), 400) << "no sky in the corner";
        }
        DestroyWindow(world->Handle());
    }
}

// A normal session of the web helper, a page and then a world whose browser writes to its
// console, leaves nothing on the error output: that is only for debugging (LIBRO_WEB_DEBUG).
TEST_F(VrmlViewerTest, TheHelperWritesNothingInANormalSession)
{
    auto noHelper = [] { return kovtest::WebHelpers().empty(); };
    // An earlier case's helper, which would stay a while, goes now; the case's own goes as soon
    // as it has shown nothing for a moment.
    const auto restore = qScopeGuard([] { SetWebHelperLinger(kWebHelperLingerMs); });
    SetWebHelperLinger(1000);
    ASSERT_TRUE(Wait(noHelper)) << "an earlier helper is still running";
    const QString log = dir.File(QStringLiteral("helper.log"));
    TOleControlEx* page = nullptr;
    {
        // The page's view starts the helper, which keeps writing to the file.
        kovtest::TErrorOutputToFile output(log);
        page = CreateFileViewer(host.GetHandle(), QStringLiteral("a.htm"));
    }
    auto* browser = dynamic_cast<TCppWebBrowser*>(page);
    ASSERT_TRUE(browser);
    ASSERT_EQ(kovtest::WebHelpers().size(), 1u);
    EXPECT_EQ(browser->EvaluateScript(QStringLiteral("console.log('hola'); 'dicho'")), QStringLiteral("dicho"));
    DestroyWindow(browser->Handle());
    TblaxxunCC3D* world = OpenWorld(QStringLiteral("caja.wrl"), 2);
    ASSERT_TRUE(world);
    DestroyWindow(world->Handle());
    // All the helper wrote is in the file once it has ended, a moment after its last view.
    EXPECT_TRUE(Wait(noHelper));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), "");
}

// A world that does not parse ends with an error shown, not a viewer waiting for ever.
TEST_F(VrmlViewerTest, AWorldThatDoesNotParseShowsAnError)
{
    const bool webGL = EngineHasWebGL();
    TblaxxunCC3D* world = OpenWorld(QStringLiteral("rota.wrl"), 4);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->State(), webGL ? TWorldState::Failed : TWorldState::NoGraphics);
    ExpectNotice(world);
    DestroyWindow(world->Handle());
}

// A world the book does not hold fails the same way.
TEST_F(VrmlViewerTest, AMissingWorldFails)
{
    const bool webGL = EngineHasWebGL();
    TblaxxunCC3D* world = OpenWorld(QStringLiteral("falta.wrl"), 9);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->State(), webGL ? TWorldState::Failed : TWorldState::NoGraphics);
    DestroyWindow(world->Handle());
}

// Without its browser the viewer says it cannot open the world, whatever the engine draws with.
TEST_F(VrmlViewerTest, WithoutItsBrowserTheViewerFails)
{
    ASSERT_TRUE(QDir(dir.File(QStringLiteral("x_ite"))).removeRecursively());
    TblaxxunCC3D* world = OpenWorld(QStringLiteral("caja.wrl"), 2);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->State(), TWorldState::Failed);
    ExpectNotice(world);
    DestroyWindow(world->Handle());
}

// A Cult3D scene has no player: its viewer keeps the source and shows the file's name.
TEST_F(VrmlViewerTest, ACult3DSceneShowsItsStandIn)
{
    TOleControlEx* viewer = CreateFileViewer(host.GetHandle(), QStringLiteral("escena.co"));
    auto* scene = dynamic_cast<TCult3DP*>(viewer);
    ASSERT_TRUE(scene);
    scene->SetBounds(0, 0, 320, 240);
    ShowWindow(scene->Handle(), SW_SHOW);
    const QString url = BuildElementUrl(QStringLiteral("escena.co"), 5, false);
    OpenFileInViewer(scene, url);
    EXPECT_EQ(scene->Src(), url);
    const QImage shot = scene->Snapshot().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.width(), 320);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_GT(CountNear(shot, Qt::white), 50) << "no name drawn";
    DestroyWindow(scene->Handle());
}

// A world runs as a book's web page does: what it inlines or drapes from a server on this
// machine, or from a file outside the book, never comes. The browser's load event comes once
// every inline and texture has been tried, so whatever reached the listener was heard by then.
TEST_F(VrmlViewerTest, AWorldReachesNoServerNorFile)
{
    kovtest::TLoopbackListener listener;
    ASSERT_TRUE(listener.Listening());
    const QString server = QStringLiteral("http://127.0.0.1:%1").arg(listener.Port());
    AddRows(QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, ruta) VALUES (5, 6, 'fuera.wrl');\n"));
    SetContent(5, (QStringLiteral("#VRML V2.0 utf8\n"
                                  "Inline { url [ \"%1/mundo.wrl\" \"file:///etc/hostname\" ] }\n"
                                  "Shape { appearance Appearance { texture ImageTexture { url [ \"%1/foto.png\" ] } }\n"
                                  "  geometry Box { } }\n")
                       .arg(server) +
                   QString::fromLatin1(kBoxWorld.mid(16)))
                      .toUtf8());
    const bool webGL = EngineHasWebGL();
    TblaxxunCC3D* world = OpenWorld(QStringLiteral("fuera.wrl"), 5);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->State(), webGL ? TWorldState::Loaded : TWorldState::NoGraphics);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.Connections(), 0);
    DestroyWindow(world->Handle());
}

TEST(VrmlWorldPage, EscapesTheAddressesAndTheName)
{
    const QString page = VrmlWorldPage(QStringLiteral("http://h/x_ite.min.js?a=1&b=2"),
                                       QStringLiteral("http://h/5/0/m\"><script>alert(1)</script>.wrl"));
    EXPECT_TRUE(page.contains(u"src=\"http://h/x_ite.min.js?a=1&amp;b=2\""));
    EXPECT_FALSE(page.contains(u"<script>alert"));
    EXPECT_TRUE(page.contains(u"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.wrl\""));
}

}  // namespace
