// The demo book's viewers page: a web file with its style sheet and picture attached, a PDF
// document, a Flash element whose FLV clip the video player shows, a spreadsheet, a VRML world
// and a Flash movie the Flash emulator plays.
#include "tests/fixtures/DatabaseTest.h"

#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "media/controls/CtrlDBFlash.h"
#include "media/controls/CtrlDBWebFile.h"
#include "media/players/VideoPlayer.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/FlashPlayer.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "platform/activex/AcroPdf.h"
#include "platform/webengine/WebContent.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/OfficeMachine.h"
#include "tests/media/MediaTestSupport.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndBasic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

using namespace kovtest;

namespace {

// Runs during static initialisation, before main and so before any web engine starts, to set the
// engine's environment. The bool exists only for that side effect.
[[maybe_unused]] const bool kEngineFlagsSet = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Same set-up as the media fixture: a fresh demo book and connection per test, torn down in
// reverse order.
class DemoViewersTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        FillDemoBookFile(bookPath, kDbUser, kDbPassword);
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }
    void TearDown() override
    {
        module.reset();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    // Copies an element's stored content into the test folder under name and returns its path. It
    // uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void. A missing element yields an empty file, which the caller's later checks then
    // catch.
    QString WriteElement(int code, const QString& name)
    {
        const std::optional<QByteArray> content = ReadElementContent(code);
        EXPECT_TRUE(content);
        const QString path = dir.File(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.value_or(QByteArray()));
        return path;
    }
    std::unique_ptr<TModuloDatos> module;
};

TEST_F(DemoViewersTest, ThePageHoldsAWebFileAPdfAnFlvMovieASpreadsheetAWorldAndAFlashMovie)
{
    TPagina page;
    page.LoadFromDatabase(370);
    ASSERT_EQ(page.PageCode, 370);
    // operator[] gives a null entry for any code the page lacks, so the dynamic_casts below yield
    // null and the ASSERT reports it.
    std::map<int, TCtrlDBField*> byElement;
    for (int i = 0; i < page.Count(); ++i)
        if (auto* field = dynamic_cast<TCtrlDBField*>(page.GetItem(i)))
            byElement[field->ElementCode] = field;
    auto* web = dynamic_cast<TCtrlDBWebFile*>(byElement[37001]);
    auto* pdf = dynamic_cast<TCtrlDBWebFile*>(byElement[37004]);
    auto* flash = dynamic_cast<TCtrlDBFlash*>(byElement[37005]);
    auto* world = dynamic_cast<TCtrlDBWebFile*>(byElement[37007]);
    auto* office = dynamic_cast<TCtrlDBWebFile*>(byElement[37006]);
    auto* movie = dynamic_cast<TCtrlDBFlash*>(byElement[37010]);
    ASSERT_TRUE(web && pdf && flash && office && world && movie);
    EXPECT_TRUE(IsOfficeFile(office->ElementPath));
    // The Flash movie's path must fail the FLV check, unlike element 37005 below, whose clip is
    // FLV.
    EXPECT_FALSE(IsFlvPath(movie->ElementPath));
    EXPECT_TRUE(movie->ShowMaxButton);
    EXPECT_TRUE(office->ShowMaxButton);
    EXPECT_EQ(ViewerKindForFile(web->ElementPath), TViewerKind::WebBrowser);
    EXPECT_EQ(ViewerKindForFile(pdf->ElementPath), TViewerKind::Pdf);
    EXPECT_TRUE(IsFlvPath(flash->ElementPath));
    EXPECT_EQ(ViewerKindForFile(world->ElementPath), TViewerKind::Vrml);
    EXPECT_TRUE(web->ShowMaxButton && pdf->ShowMaxButton && flash->ShowMaxButton && world->ShowMaxButton);
    // The world's content must start with the VRML 2.0 UTF-8 header, and the page's HTML must name
    // its style sheet and picture.
    EXPECT_TRUE(ReadElementContent(37007).value_or(QByteArray()).startsWith("#VRML V2.0 utf8\n"));
    const QString html = QString::fromUtf8(ReadElementContent(37001).value_or(QByteArray()));
    EXPECT_TRUE(html.contains(u"ladera.css") && html.contains(u"ladera.png"));
}

// Each viewer's box with its maximise button beside it, in the demo style: the viewers of the
// page lie apart, so no button hides under the next viewer.
TEST_F(DemoViewersTest, TheViewersAndTheirMaximiseButtonsLieApart)
{
    // The style package is built into the test folder and its first style selected, so style
    // images such as FlashMax exist before the page is laid out.
    const QString style = dir.File(QStringLiteral("Libro.dat"));
    BuildDemoStylePackage(style);
    TMainStyleList styles(style);
    ASSERT_TRUE(styles.SelectStyle(0));
    ASSERT_NE(StyleImages.FlashMax, nullptr);
    TPagina page;
    page.LoadFromDatabase(370);
    std::vector<std::pair<QString, RECT>> boxes;
    for (int i = 0; i < page.Count(); ++i)
        if (auto* viewer = dynamic_cast<TCtrlDBVisor*>(page.GetItem(i))) {
            EXPECT_TRUE(viewer->ShowMaxButton);
            boxes.emplace_back(viewer->Name, viewer->GetControlRect());
        }
    // Six viewers are expected on the page, each with a maximise button.
    ASSERT_EQ(boxes.size(), 6u);
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const RECT& p = boxes[a].second;
            const RECT& q = boxes[b].second;
            // Two rectangles are apart when one lies wholly left, right, above or below the other.
            // Right and bottom are exclusive, so boxes that only share an edge still count as
            // apart.
            const bool apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top;
            EXPECT_TRUE(apart) << boxes[a].first.toStdString() << " and " << boxes[b].first.toStdString();
        }
    // CurrentStyle is global; deleting and clearing it keeps this style from reaching the next
    // test.
    delete CurrentStyle;
    CurrentStyle = nullptr;
}

TEST_F(DemoViewersTest, ThePdfDocumentHasTextOnWhite)
{
    const QString path = WriteElement(37004, QStringLiteral("ficha.pdf"));
    TWndBasic host;
    ASSERT_TRUE(host.GetHandle());
    // CreateFileViewer picks the viewer from the file; for a PDF it must be a TAcroPDF, or the
    // cast gives null.
    auto* viewer = dynamic_cast<TAcroPDF*>(CreateFileViewer(host.GetHandle(), path));
    ASSERT_TRUE(viewer);
    viewer->SetSrc(path);
    ASSERT_EQ(viewer->PageCount(), 1);
    const QImage page = viewer->RenderPage(0, 300);
    int dark = 0;
    // Counts dark pixels, grey below 128, in the top sixth of the rendered page; more than 100
    // means text was drawn there.
    for (int y = 0; y < page.height() / 6; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    // A pixel two in from the bottom-left corner must be pure white, the page's background.
    EXPECT_EQ(page.pixelColor(2, page.height() - 2), QColor(Qt::white));
    DestroyWindow(viewer->Handle());
}

// The spreadsheet the demo builder writes is one the office suite reads: it shows as a PDF page
// with the sheet's cells.
TEST_F(DemoViewersTest, TheSpreadsheetShowsAsAPdfPage)
{
    const QString path = WriteElement(37006, QStringLiteral("alturas.xlsx"));
    TWndBasic host;
    ASSERT_TRUE(host.GetHandle());
    // The spreadsheet opens in the same PDF viewer, once the office suite has converted it.
    auto* viewer = dynamic_cast<TAcroPDF*>(CreateFileViewer(host.GetHandle(), path));
    ASSERT_TRUE(viewer);
    std::optional<bool> loaded;
    // OnLoaded reports the end of loading, true on success; an empty optional tells a load still
    // running from a finished one.
    viewer->OnLoaded = [&loaded](bool ok) { loaded = ok; };
    // Captures message boxes instead of showing them, so a refusal does not block the test and its
    // text can be checked.
    kovtest::ScriptedMessageBox boxes;
    OpenFileInViewer(viewer, path);
    QElapsedTimer clock;
    clock.start();
    // Conversion can be slow, so events are pumped in 50 ms slices for up to 280 s.
    while (!loaded && clock.elapsed() < 280000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(loaded);
    // Where the office suite cannot convert, the only accepted outcome is a failed load with
    // exactly one message, of known text, before the test is skipped.
    if (!kovtest::OfficeSuiteConverts()) {
        EXPECT_FALSE(*loaded);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, kovtest::NoOwnTmpRefusal(QStringLiteral("alturas.xlsx")));
        DestroyWindow(viewer->Handle());
        GTEST_SKIP() << kovtest::kNoOfficeConversion;
    }
    EXPECT_TRUE(*loaded) << (boxes.Boxes().empty() ? std::string() : boxes.Boxes()[0].text.toStdString());
    ASSERT_EQ(viewer->PageCount(), 1);
    const QImage page = viewer->RenderPage(0, 600);
    int dark = 0;
    // Over 100 dark pixels in the top quarter of the page show that the sheet's cells were drawn.
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    DestroyWindow(viewer->Handle());
}

TEST_F(DemoViewersTest, TheFlvClipPlaysInTheVideoPlayer)
{
    // Element 37005 is the Flash element whose content is an FLV clip, played here directly by the
    // video player.
    const QString path = WriteElement(37005, QStringLiteral("avion.flv"));
    DrivenClockScope clock(false);
    TVideoPlayer player;
    ASSERT_TRUE(player.Open(path)) << player.ErrorText.toStdString();
    EXPECT_EQ(player.VideoWidth, 96);
    EXPECT_EQ(player.VideoHeight, 64);
    player.Pause();
    QImage frame;
    QElapsedTimer timer;
    timer.start();
    while (FAILED(player.BasicVideo->GetCurrentImage(&frame)) && timer.elapsed() < 10000)
        QThread::msleep(2);
    ASSERT_FALSE(frame.isNull());
    // Column 48 is the centre of the 96 wide frame; row 5 lies near the top and row 60 near the
    // bottom of its 64 rows.
    EXPECT_GT(qBlue(frame.pixel(48, 5)), 200);    // the sky
    EXPECT_GT(qGreen(frame.pixel(48, 60)), 120);  // the field
    // Requiring red below 120 as well as green above 120 keeps a bright grey or white from passing
    // as the field.
    EXPECT_LT(qRed(frame.pixel(48, 60)), 120);
}

// Flash movies of the book played by the emulator, which lies beside the test program as
// beside the reader.
class DemoFlashTest : public DemoViewersTest {
protected:
    void SetUp() override
    {
        // The program folder switches to the test executable's folder, where the emulator lies,
        // while the data folder and book file keep the folder used before. The viewer types and
        // plug protocol are registered and the 400×300 host shown before any movie attaches.
        DemoViewersTest::SetUp();
        testFolder_ = ProgramFolder();
        UseProgramFolder(QCoreApplication::applicationDirPath());
        DataSettings.DataFolder = testFolder_;
        DataSettings.Book.FileName = JoinPath(testFolder_, DataSettings.Book.FileName);
        RegisterViewerTypes();
        ASSERT_TRUE(RegisterPlugProtocol());
        host.SetBounds(0, 0, 400, 300);
        ASSERT_TRUE(host.GetHandle());
        ShowWindow(host.GetHandle(), SW_SHOW);
    }
    void TearDown() override
    {
        // Undone in reverse order: the protocol first, then the program folder, then the base
        // fixture.
        UnregisterPlugProtocol();
        UseProgramFolder(testFolder_);
        DemoViewersTest::TearDown();
    }
    // Waits until the playing movie shows what the test looks for, or a minute has passed.
    static void WaitUntil(const std::function<bool()>& shown)
    {
        // A local event loop keeps the movie playing while the condition is polled every 20 ms. A
        // single-shot timer ends the loop after 60 s whatever the result, and callers then check
        // the outcome with EXPECTs.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (shown())
                loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The control of a dictionary movie, attached to the host as its page attaches it.
    bool Play(TCtrlDBFlash& flash, int code, const QString& path)
    {
        flash.ElementCode = code;
        flash.ElementPath = path;
        flash.SetFlags(kFlagVisible);
        // Returns true only when attaching succeeds and a player exists; the flag makes the
        // control visible, as its page would.
        return flash.Attach(&host, host.GetHandle()) && flash.Player();
    }
    // A pixel of what the movie shows now.
    static auto PixelOf(TCtrlDBFlash& flash)
    {
        // The lambda holds flash by reference, so it must not outlive the control; each call takes
        // a fresh snapshot.
        return [&flash](int x, int y) { return flash.Player()->Snapshot().pixelColor(x, y); };
    }
    TWndBasic host;

private:
    QString testFolder_;
};

// The windmill movie plays on the page: the sky above, the hill below.
TEST_F(DemoFlashTest, TheFlashMoviePlaysInTheEmulator)
{
    TPagina page;
    page.LoadFromDatabase(370);
    TCtrlDBFlash* flash = nullptr;
    // Scans every item and keeps the one with element code 37010.
    for (int i = 0; i < page.Count(); ++i)
        if (auto* field = dynamic_cast<TCtrlDBFlash*>(page.GetItem(i)); field && field->ElementCode == 37010)
            flash = field;
    ASSERT_TRUE(flash);
    EXPECT_FALSE(IsFlvPath(flash->ElementPath));
    // Placed at the host's top-left corner before attaching.
    flash->Left = flash->Top = 0;
    ASSERT_TRUE(flash->Attach(&host, host.GetHandle()));
    ASSERT_TRUE(flash->Player());
    const QColor sky(0x8C, 0xC8, 0xF0), hill(70, 150, 60);
    const auto pixel = [flash](int x, int y) { return flash->Player()->Snapshot().pixelColor(x, y); };
    // Only exact colours count: the wait ends once the movie is ready and both sample points show
    // sky and hill.
    WaitUntil([&] { return flash->Ready && pixel(5, 5) == sky && pixel(5, 150) == hill; });
    EXPECT_TRUE(flash->Ready);
    EXPECT_EQ(pixel(5, 5), sky);
    EXPECT_EQ(pixel(5, 150), hill);
    flash->Detach();
}

// The pyramid of the animations index is a movie: on the sand, its bottom layer stays while the
// top is laid and taken away again as the building starts over.
TEST_F(DemoFlashTest, ThePyramidIsBuiltLayerByLayer)
{
    TCtrlDBFlash flash;
    ASSERT_TRUE(Play(flash, 34211, QStringLiteral("piramide.swf")));
    const QColor sky(135, 190, 235), sand(225, 195, 120), stone(200, 160, 80);
    const auto pixel = PixelOf(flash);
    bool topLaid = false, topAway = false;
    WaitUntil([&] {
        // A sample is used only while the fixed scene is in place: the movie ready, sky at the top
        // left, sand below, and the stone of the bottom layer.
        if (!flash.Ready || pixel(5, 5) != sky || pixel(5, 230) != sand || pixel(160, 173) != stone)
            return false;
        const QColor top = pixel(160, 62);
        // Both flags latch, so the top showing stone on one poll and sky on another proves it is
        // laid and taken away, in either order.
        topLaid = topLaid || top == stone;
        topAway = topAway || top == sky;
        return topLaid && topAway;
    });
    EXPECT_TRUE(flash.Ready);
    EXPECT_FALSE(flash.Player()->Failed());
    EXPECT_EQ(pixel(5, 5), sky);
    EXPECT_EQ(pixel(5, 230), sand);
    EXPECT_EQ(pixel(160, 173), stone) << "no bottom layer";
    EXPECT_TRUE(topLaid) << "the top never laid";
    EXPECT_TRUE(topAway) << "the building never starts over";
    flash.Detach();
}

// The water cycle of the dictionary is a movie too: vapour over the sea becomes the cloud that
// moves over the land and rains there.
TEST_F(DemoFlashTest, TheWaterCycleRainsOverTheLand)
{
    TCtrlDBFlash flash;
    ASSERT_TRUE(Play(flash, 34210, QStringLiteral("ciclo.swf")));
    const QColor sky(135, 190, 235), sea(40, 100, 190), land(90, 160, 70), cloud(250, 250, 250), vapour(200, 225, 245),
        rain(30, 80, 200);
    const auto pixel = PixelOf(flash);
    bool cloudSeen = false, cloudGone = false, vapourSeen = false, rainSeen = false;
    WaitUntil([&] {
        if (!flash.Ready || pixel(5, 230) != sea || pixel(315, 230) != land)
            return false;
        cloudSeen = cloudSeen || pixel(60, 60) == cloud;
        // Sky at (60, 60) counts only after the cloud was seen there, so it proves the cloud moved
        // away rather than never arriving.
        cloudGone = cloudGone || (cloudSeen && pixel(60, 60) == sky);
        vapourSeen = vapourSeen || pixel(69, 158) == vapour;
        rainSeen = rainSeen || pixel(173, 95) == rain;
        // Vapour and rain may appear in any order; the wait ends once all three events have been
        // seen.
        return cloudGone && vapourSeen && rainSeen;
    });
    EXPECT_FALSE(flash.Player()->Failed());
    EXPECT_EQ(pixel(5, 230), sea);
    EXPECT_EQ(pixel(315, 230), land);
    EXPECT_TRUE(vapourSeen) << "no vapour rises from the sea";
    EXPECT_TRUE(cloudSeen && cloudGone) << "the cloud does not move";
    EXPECT_TRUE(rainSeen) << "it never rains over the land";
    flash.Detach();
}

}  // namespace
