// The movie window under a driven clock: where the video and the picture-in-picture go, when the
// bars hide and come back, the stop that rewinds both movies, the tiling of movie forms, the
// time-point list, the clocks and the window shape from a mask; and the movie control of pages.
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlListBox.h"
#include "media/controls/CtrlDBMovie.h"
#include "media/core/PlayerSettings.h"
#include "media/players/MoviePlayer.h"
#include "media/players/MovieWindow.h"
#include "media/players/PlayerForms.h"
#include "media/players/WndTimeList.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QWidget>

using namespace kovtest;

namespace {

LPARAM Point(int x, int y) { return LPARAM((std::uint32_t(std::uint16_t(y)) << 16) | std::uint16_t(x)); }

std::vector<int> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void FrameStyle(TStyleVideoPlayer& style)
{
    style.FrameSizes[pfLeft] = 10;
    style.FrameSizes[pfTop] = 20;
    style.FrameSizes[pfRight] = 10;
    style.FrameSizes[pfBottom] = 30;
}

class MovieWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenSize(1000, 800);
        QString failure;
        ASSERT_TRUE(WriteMediaFixture(main, media_fixtures::kAvi, &failure)) << failure.toStdString();
        ASSERT_TRUE(WriteMediaFixture(second, media_fixtures::kAvi, &failure)) << failure.toStdString();
        FrameStyle(style);
        window = std::make_unique<TMovieWindow>();
        window->SetStyle(&style);
        window->SetBounds(0, 0, 400, 300);
        window->GetHandle();
    }
    void TearDown() override
    {
        window.reset();
        TestSetScreenSize(0, 0);
    }
    void Open(bool withSecond)
    {
        window->SetFileName(main);
        window->SetSecondFileName(withSecond ? second : QString());
        ASSERT_TRUE(window->OpenMovie(false)) << window->ErrorText().toStdString();
    }
    void Mouse(UINT message, int x, int y) { TestInjectMessage(window->Handle, message, 0, Point(x, y)); }

    ScriptedMessageBox boxes;
    TempDir dir;
    QString main = dir.File(QStringLiteral("main.avi"));
    QString second = dir.File(QStringLiteral("second.avi"));
    DrivenClockScope clock{false};
    PlayerSettingsScope players;
    TStyleVideoPlayer style;
    std::unique_ptr<TMovieWindow> window;
};

TEST(MovieLayout, FitVideoTable)
{
    struct Case {
        int a, b, w, h;
        bool native;
        std::vector<int> rect;  // left, top, width, height
    } cases[] = {
        {380, 250, 64, 48, true, {158, 101, 64, 48}},  // fits: native size, centred
        {380, 250, 64, 48, false, {23, 0, 333, 250}},  // stretched: height fits, centred across
        {40, 250, 64, 48, true, {0, 110, 40, 30}},     // too wide: width fits, centred down
        {500, 300, 64, 48, false, {50, 0, 400, 300}},  // bars hidden: scaled to the whole area
        {400, 300, 64, 48, false, {0, 0, 400, 300}},   // equal ratios take the width
    };
    for (const Case& c : cases) {
        RECT r{};
        ASSERT_TRUE(FitVideo(c.a, c.b, c.w, c.h, c.native, r));
        EXPECT_EQ(Box(r), c.rect) << c.a << "x" << c.b << " native " << c.native;
    }
    RECT r{};
    EXPECT_FALSE(FitVideo(380, 250, 0, 48, true, r));  // a sound file has no picture
    EXPECT_FALSE(FitVideo(0, 250, 64, 48, true, r));
}

TEST_F(MovieWindowTest, LayoutRectangles)
{
    Open(false);
    EXPECT_EQ(Box(window->VideoArea()), (std::vector<int>{10, 20, 380, 250}));
    EXPECT_EQ(Box(window->VideoRect()), (std::vector<int>{168, 121, 64, 48}));
    window->SetStretch(true);
    EXPECT_EQ(Box(window->VideoRect()), (std::vector<int>{33, 20, 333, 250}));
    window->SetStretch(false);
    window->SetBounds(0, 0, 60, 300);
    EXPECT_EQ(Box(window->VideoRect()), (std::vector<int>{10, 130, 40, 30}));
    window->SetBounds(0, 0, 500, 300);
    window->SetZoomed(true);
    window->SetBarsHidden(true);
    EXPECT_TRUE(window->BarsHidden());
    EXPECT_EQ(Box(window->VideoArea()), (std::vector<int>{0, 0, 500, 300}));
    EXPECT_EQ(Box(window->VideoRect()), (std::vector<int>{50, 0, 400, 300}));
    window->SetNoControls(true);
    window->SetBarsHidden(false);
    EXPECT_EQ(Box(window->VideoArea()), (std::vector<int>{0, 0, 500, 300}));
}

TEST_F(MovieWindowTest, PictureInPictureCornersAndCycling)
{
    Open(true);
    ASSERT_NE(window->SecondPlayer(), nullptr);
    const std::vector<int> corners[] = {{14, 24, 78, 72}, {322, 24, 386, 72}, {322, 218, 386, 266}, {14, 218, 78, 266}};
    EXPECT_EQ(window->PipCorner(), 2);
    EXPECT_EQ(Box(window->PipRect()), corners[2]);
    for (int expected : {3, 0, 1, 2}) {
        const RECT pip = window->PipRect();
        Mouse(WM_LBUTTONDOWN, pip.left + 1, pip.top + 1);
        Mouse(WM_LBUTTONUP, pip.left + 1, pip.top + 1);
        EXPECT_EQ(window->PipCorner(), expected);
        EXPECT_EQ(Box(window->PipRect()), corners[expected]);
    }
    Mouse(WM_LBUTTONDOWN, 200, 150);  // elsewhere in the video: nothing
    Mouse(WM_LBUTTONUP, 200, 150);
    EXPECT_EQ(window->PipCorner(), 2);
    window->SetPipCorner(7);  // out of range: back to the first corner
    window->PlacePictureInPicture();
    EXPECT_EQ(window->PipCorner(), 0);
    EXPECT_EQ(Box(window->PipRect()), corners[0]);
}

TEST_F(MovieWindowTest, SoundOnlySecondFileGetsNoPictureInPicture)
{
    const QString sound = dir.File(QStringLiteral("sound.wav"));
    ASSERT_TRUE(WriteMediaFixture(sound, media_fixtures::kWav));
    window->SetFileName(main);
    window->SetSecondFileName(sound);
    EXPECT_TRUE(window->OpenMovie(false));
    EXPECT_EQ(Box(window->VideoRect()), (std::vector<int>{168, 121, 64, 48}));
    EXPECT_EQ(Box(window->PipRect()), (std::vector<int>{0, 0, 0, 0}));
    window->SetBounds(0, 0, 420, 300);  // laying out again divides by nothing either
    EXPECT_EQ(Box(window->PipRect()), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(MovieWindowTest, BarsHideAfterFourSecondsAndComeBack)
{
    Open(false);
    window->SetZoomed(true);
    window->Play();
    ASSERT_EQ(window->Player()->State, kVideoPlaying);
    const auto timers = TestTimers(window->Handle);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].interval, 50u);
    // The layer's clock stands still, so only the steps below move it, however loaded the machine.
    struct FrozenClock {
        FrozenClock() { TestFreezeClock(true); }
        ~FrozenClock() { TestFreezeClock(false); }
    } frozen;
    SetActiveWindow(window->Handle);
    Mouse(WM_MOUSEMOVE, 200, 150);
    TestAdvanceClock(3900);
    TestFireTimer(window->Handle, timers[0].id);
    EXPECT_FALSE(window->BarsHidden());
    TestAdvanceClock(101);
    TestFireTimer(window->Handle, timers[0].id);
    ASSERT_TRUE(window->BarsHidden());
    TestAdvanceClock(900);
    Mouse(WM_MOUSEMOVE, 203, 150);  // too soon after hiding
    EXPECT_TRUE(window->BarsHidden());
    TestAdvanceClock(101);
    Mouse(WM_MOUSEMOVE, 205, 150);  // two pixels: too small
    EXPECT_TRUE(window->BarsHidden());
    Mouse(WM_MOUSEMOVE, 208, 150);
    EXPECT_FALSE(window->BarsHidden());
    // A click while hidden only brings the bars back.
    TestAdvanceClock(4001);
    TestFireTimer(window->Handle, timers[0].id);
    ASSERT_TRUE(window->BarsHidden());
    Mouse(WM_LBUTTONDOWN, 208, 150);
    Mouse(WM_LBUTTONUP, 208, 150);
    EXPECT_FALSE(window->BarsHidden());
    EXPECT_EQ(window->Player()->State, kVideoPlaying);
    // Never while the mouse is over a bar, or while the movie finder is open.
    Mouse(WM_MOUSEMOVE, 200, 5);
    TestAdvanceClock(5000);
    TestFireTimer(window->Handle, timers[0].id);
    EXPECT_FALSE(window->BarsHidden());
    Mouse(WM_MOUSEMOVE, 200, 150);
    window->SetAutoHide(false);
    TestAdvanceClock(5000);
    TestFireTimer(window->Handle, timers[0].id);
    EXPECT_FALSE(window->BarsHidden());
}

TEST_F(MovieWindowTest, StopRewindsBothPlayers)
{
    Open(true);
    window->Play();
    clock.clock->Advance(5'000'000);
    ASSERT_EQ(window->Player()->GetPosition(), 5'000'000);
    ASSERT_EQ(window->SecondPlayer()->GetPosition(), 5'000'000);
    window->ButtonCommand(kMovStop, 1);  // a press does nothing
    EXPECT_EQ(window->Player()->State, kVideoPlaying);
    window->ButtonCommand(kMovStop, 0);
    EXPECT_EQ(window->Player()->State, kVideoPaused);
    EXPECT_EQ(window->Player()->GetPosition(), 0);
    EXPECT_EQ(window->SecondPlayer()->GetPosition(), 0);
    EXPECT_TRUE(TestTimers(window->Handle).empty());
}

// Held, the fast buttons move the movie at four times its speed, forward or back; released, at
// its own. A graph that cannot change its rate leaves both disabled.
TEST_F(MovieWindowTest, FastMotionWhileTheButtonsAreHeld)
{
    window->SetFileName(dir.File(QStringLiteral("largo.avi")));
    ASSERT_TRUE(WriteMediaFixture(window->FileName(), kLongAvi));
    ASSERT_TRUE(window->OpenMovie(false));
    EXPECT_TRUE(window->Button(kMovForw)->Enabled);
    EXPECT_TRUE(window->Button(kMovBack)->Enabled);
    window->Play();
    const auto rate = [&] {
        double value = 0;
        window->Player()->MediaPosition->get_Rate(&value);
        return value;
    };
    const struct {
        int Command;
        std::intptr_t Value;
        double Rate;
        REFERENCE_TIME After;  // the position half a second of the clock later
    } steps[] = {
        {kMovForw, 1, 4.0, 30'000'000},
        {kMovForw, 0, 1.0, 35'000'000},
        {kMovBack, 1, -4.0, 15'000'000},
        {kMovBack, 0, 1.0, 20'000'000},
    };
    clock.clock->Advance(10'000'000);
    for (const auto& step : steps) {
        window->ControlEvent(window->Button(step.Command), step.Command, step.Value, 0);
        EXPECT_EQ(rate(), step.Rate) << step.Command << " " << step.Value;
        clock.clock->Advance(5'000'000);
        EXPECT_EQ(window->GetPosition(), step.After) << step.Command << " " << step.Value;
    }
    EXPECT_EQ(window->Player()->State, kVideoPlaying);
    // A press whose release never reaches the button: let go elsewhere, or the mouse taken away.
    for (const UINT message : {UINT(WM_LBUTTONUP), UINT(WM_CAPTURECHANGED)}) {
        window->ControlEvent(window->Button(kMovForw), kMovForw, 1, 0);
        ASSERT_EQ(rate(), 4.0);
        if (message == WM_LBUTTONUP)
            Mouse(WM_LBUTTONUP, 200, 150);
        else
            TestInjectMessage(window->Handle, WM_CAPTURECHANGED, 0, 0);
        EXPECT_EQ(rate(), 1.0) << message;
    }

    window->CloseMovie();
    {
        UnseekableParserScope unseekable;
        ASSERT_TRUE(window->OpenMovie(false));
    }
    EXPECT_FALSE(window->Button(kMovForw)->Enabled);
    EXPECT_FALSE(window->Button(kMovBack)->Enabled);
    window->ButtonCommand(kMovForw, 1);
    EXPECT_EQ(rate(), 1.0);
}

TEST_F(MovieWindowTest, ClockTextsAndTimeButton)
{
    struct Case {
        REFERENCE_TIME time, duration;
        const char* text;
    } cases[] = {
        {0, 20'000'000, "   00:00"},
        {650'000'000, 18'000'000'000, "   01:05"},
        {650'000'000, 36'000'000'000, "00:01:05"},
        {37'250'000'000, 72'000'000'000, "01:02:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMovieClock(c.time, c.duration), QString::fromLatin1(c.text));
    TCtrlButton* times = window->Button(kMovTimes);
    ASSERT_NE(times, nullptr);
    EXPECT_FALSE(times->Visible);
    window->SetTimePoints(QStringLiteral("Inicio|00:00:01|"));
    EXPECT_TRUE(times->Visible);
    window->SetTimePoints(QString());
    EXPECT_FALSE(times->Visible);
}

// The time-point list that its button opens takes the mouse from the movie: once the mouse is
// over another window the button is drawn as it rests, not lit as if still hovered or pressed.
TEST_F(MovieWindowTest, TheTimesButtonIsNotLeftLitOnceTheMouseIsOverAnotherWindow)
{
    window->SetTimePoints(QStringLiteral("Inicio|00:00:01|"));
    ShowWindow(window->Handle, SW_SHOW);
    TCtrlButton* times = window->Button(kMovTimes);
    ASSERT_TRUE(times && times->Visible);
    // The style has no pictures: the button is given a place in the bottom bar, whose controls
    // stand in the bar's own coordinates. The window is at the screen's corner.
    times->SetSize(20, 20);
    times->MoveTo(100, 5);
    const POINT at{110, 15 - window->Frame()[pfBottom] + window->Height};
    TestMouse(WM_MOUSEMOVE, at);
    ASSERT_EQ(times->State, kStateHover);
    TestMouse(WM_LBUTTONDOWN, at);
    TestMouse(WM_LBUTTONUP, at);
    ASSERT_NE(window->TimeList(), nullptr);
    RECT list{};
    GetWindowRect(window->TimeList()->Handle, &list);
    for (const POINT elsewhere : {POINT{(list.left + list.right) / 2, list.bottom - 4}, POINT{990, 790}}) {
        TestMouse(WM_MOUSEMOVE, elsewhere);
        EXPECT_EQ(times->State, kStateNormal);
        EXPECT_FALSE(times->Pressed);
        TestMouse(WM_MOUSEMOVE, at);  // back over the button: lit again
        EXPECT_EQ(times->State, kStateHover);
    }
}

TEST(TimePoints, RowsAndTimes)
{
    EXPECT_EQ(TimePointRows(QStringLiteral("Inicio|00:00:10|Final|00:05:00|")),
              (QStringList{QStringLiteral("00:00:10 - Inicio"), QStringLiteral("00:05:00 - Final")}));
    EXPECT_EQ(TimePointRows(QStringLiteral("El principio|0:10|Final")),
              QStringList{QStringLiteral("0:10 - El principio")});
    EXPECT_TRUE(TimePointRows(QString()).isEmpty());
    // Whatever the locale's own time format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        REFERENCE_TIME time;
    } cases[] = {
        {"00:05:00", 3'000'000'000}, {"0:05", 3'000'000'000}, {"00:00:10", 100'000'000}, {"1:00:01", 36'010'000'000}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseTimePoint(QString::fromLatin1(c.text)), c.time) << c.text;
    for (const char* bad : {"", "5 min", "24:00", "00:60", "00:05:00 ", "1:2:3:4", "-1:00"})
        EXPECT_THROW(ParseTimePoint(QString::fromLatin1(bad)), EConvertError) << bad;
    QLocale::setDefault(QLocale::c());
}

TEST_F(MovieWindowTest, ChoosingATimePointSeeks)
{
    window->SetFileName(main);
    TWndTimeList list;
    list.MovieWindow = window.get();
    list.TimePoints = QStringLiteral("Inicio|00:00:01|Sin hora|ayer|");
    list.TimeList->SetItems(TimePointRows(list.TimePoints));
    list.SelectTime(0);  // the closed movie opens and plays first
    EXPECT_EQ(window->Player()->State, kVideoPlaying);
    EXPECT_EQ(window->GetPosition(), 10'000'000);
    list.SelectTime(1);  // refused and reported; the movie stays where it was
    EXPECT_EQ(window->GetPosition(), 10'000'000);
    list.SelectTime(-1);
    list.SelectTime(5);
}

// A mask, all inside but pixel (10, 8), stored with a 256-grey palette or in colour.
QByteArray MaskPicture(QImage::Format format, int width = 20, int height = 16)
{
    QImage mask(width, height, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> greys(256);
        for (int i = 0; i < 256; ++i)
            greys[i] = qRgb(i, i, i);
        mask.setColorTable(greys);
        mask.fill(255);  // indexes above 128 are inside
        if (width > 10 && height > 8)
            mask.setPixel(10, 8, 0);
    } else {
        mask.fill(Qt::white);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    mask.save(&buffer, "BMP");
    return buffer.data();
}

std::unique_ptr<Gdiplus::Bitmap> Decode(const QByteArray& bytes)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(bytes);
    stream->open(QIODevice::ReadOnly);
    return std::make_unique<Gdiplus::Bitmap>(std::move(stream));
}

TEST(MovieMask, RegionFromIndexedMask)
{
    std::array<int, pfCount> frame{};
    frame.fill(2);
    const auto mask = Decode(MaskPicture(QImage::Format_Indexed8));
    HRGN region = BuildMaskRegion(*mask, frame, 36, 28);
    ASSERT_NE(region, nullptr);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(Box(box), (std::vector<int>{0, 0, 36, 28}));
    // The middle doubles: mask pixel (10, 8) covers window columns 18-19 and rows 12-13.
    struct Probe {
        int x, y;
    } probes[] = {{0, 0}, {35, 27}, {17, 12}, {18, 12}, {19, 13}, {20, 12}, {18, 14}, {18, 11}};
    const bool expected[] = {true, true, true, false, false, true, true, true};
    for (std::size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(bool(PtInRegion(region, probes[i].x, probes[i].y)), expected[i]) << probes[i].x << "," << probes[i].y;
    // The window takes the region over and shows its shape.
    TMovieWindow window;
    window.SetBounds(0, 0, 36, 28);
    ASSERT_TRUE(SetWindowRgn(window.GetHandle(), region, 0));
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window.Handle, copy), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(copy, 18, 12));
    EXPECT_FALSE(TestWindowWidget(window.Handle)->mask().contains(QPoint(18, 12)));
    EXPECT_TRUE(TestWindowWidget(window.Handle)->mask().contains(QPoint(0, 0)));
    SetWindowRgn(window.Handle, nullptr, 0);
    EXPECT_EQ(GetWindowRgn(window.Handle, copy), RGNERROR);
    DeleteObject(copy);
}

TEST(MovieMask, NoRegionForColourOrMarginOnlyMasks)
{
    std::array<int, pfCount> frame{};
    frame.fill(2);
    EXPECT_EQ(BuildMaskRegion(*Decode(MaskPicture(QImage::Format_RGB888)), frame, 36, 28), nullptr);
    // A mask exactly as large as its margins has no middle to scale.
    EXPECT_EQ(BuildMaskRegion(*Decode(MaskPicture(QImage::Format_Indexed8, 4, 4)), frame, 36, 28), nullptr);
}

TEST(PlayerFormsTiling, OneToThreeFormsAndTheSeventh)
{
    TestSetScreenSize(1000, 800);
    TPlayerSettings settings;
    std::vector<TFormVisorVideo*> forms;
    const auto bounds = [](TFormVisorVideo* f) { return std::vector<int>{f->Left, f->Top, f->Width, f->Height}; };
    forms.push_back(new TFormVisorVideo(nullptr, true, settings));
    EXPECT_EQ(forms[0]->WindowState, TWindowState::Maximized);
    EXPECT_EQ(bounds(forms[0]), (std::vector<int>{0, 0, 1000, 800}));
    forms.push_back(new TFormVisorVideo(nullptr, true, settings));
    EXPECT_EQ(forms[0]->WindowState, TWindowState::Normal);
    EXPECT_EQ(bounds(forms[0]), (std::vector<int>{0, 0, 500, 800}));
    EXPECT_EQ(bounds(forms[1]), (std::vector<int>{500, 0, 500, 800}));
    forms.push_back(new TFormVisorVideo(nullptr, true, settings));
    EXPECT_EQ(bounds(forms[0]), (std::vector<int>{0, 0, 500, 400}));
    EXPECT_EQ(bounds(forms[1]), (std::vector<int>{500, 0, 500, 400}));
    EXPECT_EQ(bounds(forms[2]), (std::vector<int>{0, 400, 500, 400}));
    while (forms.size() < 7)
        forms.push_back(new TFormVisorVideo(nullptr, true, settings));
    EXPECT_EQ(PlayerFormCount(), 6);
    EXPECT_EQ(PlayerForm(5), forms[5]);
    EXPECT_EQ(bounds(forms[5]), (std::vector<int>{500, 532, 500, 266}));
    // The seventh is neither listed nor tiled.
    EXPECT_EQ(bounds(forms[6]), (std::vector<int>{0, 0, 480, 360}));
    // With six forms listed the open-another-movie button does nothing (no finder is shown).
    TMovieWindow window;
    window.ButtonCommand(kMovOpen, 0);
    EXPECT_TRUE(window.AutoHide());
    EXPECT_TRUE(window.CloseAtEnd());
    forms[0]->Close();
    EXPECT_EQ(PlayerFormCount(), 5);
    EXPECT_EQ(PlayerForm(0), forms[1]);
    for (std::size_t i = 1; i < forms.size(); ++i)
        forms[i]->Close();
    EXPECT_EQ(PlayerFormCount(), 0);
    TestSetScreenSize(0, 0);
}

TEST(PlayerFormsSize, TheMovieFormKeepsItsMinimumSize)
{
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {100, 100, 350, 240}, {349, 500, 350, 500}, {600, 239, 600, 240}, {350, 240, 350, 240}, {800, 600, 800, 600}};
    TPlayerSettings settings;
    auto* form = new TFormVisorVideo(nullptr, false, settings);
    for (const auto& c : cases) {
        form->SetBounds(10, 20, c.width, c.height);
        EXPECT_EQ(form->Width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(form->Height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(form->Left, 10);
        form->SetSize(c.width, c.height);
        EXPECT_EQ(form->Width, c.expectedWidth) << "SetSize " << c.width << "x" << c.height;
        EXPECT_EQ(form->Height, c.expectedHeight) << "SetSize " << c.width << "x" << c.height;
    }
    form->Close();
}

// The movie control on a page: it plays its element's file from the data folder, toggles with
// Paused, and maximises into a movie form and back into the page.
TEST_F(MovieWindowTest, PageMovieControl)
{
    window.reset();
    DataSettings.DataFolder = dir.Path();
    TWndBasic host;
    host.SetBounds(0, 0, 640, 480);
    TObject owner;
    TCtrlDBMovie movie;
    movie.ElementPath = QStringLiteral("C:\\videos\\main.avi");
    movie.TimeList = QStringLiteral("Inicio|00:00:01|");
    movie.SetFlags(kFlagVisible | kFlagLoopPlay);
    EXPECT_TRUE(movie.LoopPlay);
    EXPECT_FALSE(movie.AutoPlay);
    movie.MoveTo(20, 30);
    movie.SetSize(320, 240);
    ASSERT_TRUE(movie.Attach(&owner, host.GetHandle()));
    TMoviePlayer* player = movie.Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(GetParent(player->Handle), host.Handle);
    EXPECT_FALSE(player->FormView());
    EXPECT_TRUE(player->Loop());
    EXPECT_EQ(player->TimePoints(), movie.TimeList);
    EXPECT_EQ(player->FileName(), dir.File(QStringLiteral("main.avi")));
    movie.SetPlaying(true);
    EXPECT_EQ(player->Player()->State, kVideoPlaying);
    movie.SetPaused(true);
    EXPECT_EQ(player->Player()->State, kVideoToggledPause);
    movie.SetPaused(true);
    EXPECT_EQ(player->Player()->State, kVideoPlaying);
    movie.SetMaximized(true);
    EXPECT_TRUE(player->FormView());
    ASSERT_EQ(PlayerFormCount(), 1);
    EXPECT_EQ(GetParent(player->Handle), PlayerForm(0)->Handle);
    EXPECT_TRUE(player->Zoomed());
    movie.SetMaximized(false);
    EXPECT_FALSE(player->FormView());
    EXPECT_EQ(PlayerFormCount(), 0);
    EXPECT_EQ(GetParent(player->Handle), host.Handle);
    // Closing the movie form puts the player back into the page and keeps the stretch choice.
    players.settings.VideoStretch = false;
    movie.SetMaximized(true);
    ASSERT_EQ(PlayerFormCount(), 1);
    RECT placed{};
    GetWindowRect(player->Handle, &placed);
    POINT origin{placed.left, placed.top};
    ScreenToClient(PlayerForm(0)->Handle, &origin);
    EXPECT_EQ(std::vector<int>({origin.x, origin.y}), std::vector<int>({0, 0}));  // the page's place is left behind
    player->SetStretch(true);
    SendMessageW(PlayerForm(0)->Handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(PlayerFormCount(), 0);
    EXPECT_FALSE(player->FormView());
    EXPECT_EQ(GetParent(player->Handle), host.Handle);
    EXPECT_TRUE(players.settings.VideoStretch);
    movie.Detach();
    EXPECT_EQ(movie.Player(), nullptr);
    DataSettings = TDataSettings();
}

// The page movies read and keep the settings the program handed over: the movie windows' options
// come from them, and the stretch chosen in one page movie is the next maximised one's.
TEST_F(MovieWindowTest, PageMoviesShareTheHandedSettings)
{
    window.reset();
    TWndBasic host;
    host.SetBounds(0, 0, 640, 480);
    TObject owner;
    players.settings.PlayerOpen = false;
    TCtrlDBMovie first, second;
    for (TCtrlDBMovie* movie : {&first, &second}) {
        movie->SetSize(320, 240);
        ASSERT_TRUE(movie->Attach(&owner, host.GetHandle()));
        ASSERT_NE(movie->Player(), nullptr);
        EXPECT_FALSE(movie->Player()->PlayerOpen());
        EXPECT_TRUE(movie->Player()->PlayerTile());
    }
    first.Player()->SetStretch(true);
    first.HandlePlayerButton(kMovStretch);
    EXPECT_TRUE(players.settings.PageMovieStretch);
    second.HandlePlayerButton(kMovMaximize);
    EXPECT_TRUE(second.Player()->Stretch());
    first.Detach();
    second.Detach();
}

// A program that handed no settings gets the movie's error box, and no player, instead of a crash.
TEST(PageMovieSettings, WithoutHandedSettingsTheMovieSaysSo)
{
    ScriptedMessageBox boxes;
    TWndBasic host;
    host.SetBounds(0, 0, 640, 480);
    TObject owner;
    TCtrlDBMovie movie;
    movie.Attach(&owner, host.GetHandle());
    EXPECT_EQ(movie.Player(), nullptr);
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_TRUE(ScriptedMessageBox::Boxes()[0].text.contains(u"settings"))
        << ScriptedMessageBox::Boxes()[0].text.toStdString();
    movie.Detach();
}

}  // namespace

namespace {

// The element's property text carries the time points and the preview picture's name.
TEST(MovieControl, PropertyTextAndFlags)
{
    TCtrlDBMovie written;
    written.ImageName = QStringLiteral("vista.png");
    written.TimeList = QStringLiteral("Mañana|0:00:00|Tarde|0:00:01|");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    written.SaveToStream(buffer);
    TCtrlDBMovie movie;
    LoadObjectFromBytes(movie, buffer.data());
    EXPECT_EQ(movie.TimeList, QStringLiteral("Mañana|0:00:00|Tarde|0:00:01|"));
    EXPECT_EQ(movie.ImageName, QStringLiteral("vista.png"));
    EXPECT_EQ(movie.Width, 300);
    EXPECT_EQ(movie.Height, 200);
    struct Case {
        int flags;
        bool hide, loop, full, autoPlay;
    } cases[] = {{1 << 20, true, false, false, false},
                 {1 << 21, false, true, false, false},
                 {1 << 22, false, false, true, false},
                 {1 << 23, false, false, false, true},
                 {0, false, false, false, false}};
    for (const Case& c : cases) {
        movie.SetFlags(c.flags);
        EXPECT_EQ(std::vector<bool>({movie.HidePanels, movie.LoopPlay, movie.FullScreen, movie.AutoPlay}),
                  std::vector<bool>({c.hide, c.loop, c.full, c.autoPlay}))
            << c.flags;
    }
}

}  // namespace

// A movie form opened over the book, as the animations pane opens one, takes the keys: Esc closes
// it as it opens, and also once a press on its picture has given the keys to the movie inside.
TEST_F(MovieWindowTest, EscClosesAMovieFormAlsoAfterAPressOnItsPicture)
{
    window.reset();
    DataSettings.DataFolder = dir.Path();
    TWndBasic book;
    book.SetBounds(0, 0, 640, 480);
    ShowWindow(book.GetHandle(), SW_SHOW);
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "after a press on the picture" : "as it opens");
        SetFocus(book.Handle);
        TFormVisorVideo* form = OpenMovieElement(book.Handle, 0, QStringLiteral("Paseo"), main, players.settings);
        ASSERT_EQ(PlayerFormCount(), 1);
        const HWND handle = form->Handle;
        if (pressed) {
            TMovieWindow* movie = form->MovieWindow();
            ASSERT_NE(movie, nullptr);
            TestInjectMessage(movie->Handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(200, 100));
            TestInjectMessage(movie->Handle, WM_LBUTTONUP, 0, Point(200, 100));
        }
        TestKey(VK_ESCAPE, true);
        TestKey(VK_ESCAPE, false);
        TestProcessPosted();
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_EQ(PlayerFormCount(), 0);
        if (IsWindow(handle))
            SendMessageW(handle, WM_CLOSE, 0, 0);
    }
    DataSettings = TDataSettings();
}
