// The parts of a movie window on their own: the bars with their controls, their buffers and the
// clock that hides them, and the picture-in-picture with its second player.
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/MovieBars.h"
#include "media/players/PictureInPicture.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "windows/WndBasic.h"

using namespace kovtest;

namespace {

void NoEvent(TCtrlObject*, int, std::intptr_t, int) {}

// A style without pictures: flat red bars around the video.
struct BarStyle : TStyleVideoPlayer {
    BarStyle()
    {
        FrameSizes[pfLeft] = 10;
        FrameSizes[pfTop] = 20;
        FrameSizes[pfRight] = 10;
        FrameSizes[pfBottom] = 30;
        BackgColor = 0x0000FF;
    }
};

struct FrozenClock {
    FrozenClock() { TestFreezeClock(true); }
    ~FrozenClock() { TestFreezeClock(false); }
};

TEST(MovieBars, TheTopControlsAreMadeOnceAndTheBottomOnesAgainForEachStyle)
{
    const BarStyle style;
    std::vector<int> reported;
    TMovieBars bars([&](TCtrlObject*, int command, std::intptr_t, int) { reported.push_back(command); });
    for (int round = 0; round < 2; ++round) {
        bars.Create(style, round == 1);
        EXPECT_EQ(bars.Top().Count(), 5) << round;
        EXPECT_EQ(bars.Bottom().Count(), 11) << round;
        ASSERT_NE(bars.Button(kMovTimes), nullptr);
        EXPECT_EQ(bars.Button(kMovTimes)->Visible, round == 1);
        ASSERT_NE(bars.BarSound(), nullptr);
        EXPECT_EQ(bars.BarSound()->Max, 4000);
        EXPECT_FALSE(bars.BarPosition()->Enabled);
    }
    EXPECT_EQ(bars.Frame(), style.FrameSizes);
    EXPECT_EQ(bars.Button(kMovFinished), nullptr);
    bars.Button(kMovPlay)->OnCommand(bars.Button(kMovPlay), kMovPlay, 0, 0);
    EXPECT_EQ(reported, std::vector<int>{kMovPlay});
}

// The bar buffers follow the client's width and the style's bar heights; they are kept while the
// width stays, and what a bar paints into its buffer is what its place in the window gets.
TEST(MovieBars, BuffersAreKeptWhileTheWidthStaysAndCopyTheNamedBarsToTheirPlaces)
{
    const BarStyle style;
    TMovieBars bars(NoEvent);
    bars.Create(style, false);
    EXPECT_FALSE(bars.TopBuffer().Allocated());
    bars.Place(style, 400);
    ASSERT_TRUE(bars.TopBuffer().Allocated());
    EXPECT_EQ(DCPicture(bars.TopBuffer().DC()).size(), QSize(400, 20));
    EXPECT_EQ(DCPicture(bars.BottomBuffer().DC()).size(), QSize(400, 30));
    const void* top = bars.TopBuffer().Bits();
    const void* bottom = bars.BottomBuffer().Bits();
    bars.Place(style, 400);
    EXPECT_EQ(bars.TopBuffer().Bits(), top);
    EXPECT_EQ(bars.BottomBuffer().Bits(), bottom);
    bars.Place(style, 420);
    EXPECT_EQ(DCPicture(bars.TopBuffer().DC()).size(), QSize(420, 20));
    EXPECT_EQ(DCPicture(bars.BottomBuffer().DC()).size(), QSize(420, 30));

    TOffscreenBuffer window(24);
    ASSERT_NE(window.Ensure(420, 100), nullptr);
    const auto at = [&](int y) { return DCPicture(window.DC()).pixel(210, y); };
    const QRgb black = 0xFF000000u, red = 0xFFFF0000u;
    bars.Repaint(window.DC(), 100, true, false, QString(), 0, 0);
    EXPECT_EQ(std::vector<QRgb>({at(0), at(19), at(50), at(70), at(99)}),
              std::vector<QRgb>({black, black, black, red, red}));
    bars.Repaint(window.DC(), 100, false, true, QString(), 0, 0);
    EXPECT_EQ(std::vector<QRgb>({at(0), at(19), at(20), at(69)}), std::vector<QRgb>({red, red, black, black}));
}

// The bars hide after four seconds of stillness over the video, and a move of three pixels or
// more brings them back once a second has gone by.
TEST(MovieBars, TheClockThatHidesThemAndBringsThemBack)
{
    FrozenClock frozen;
    const BarStyle style;
    TMovieBars bars(NoEvent);
    bars.Create(style, false);
    bars.Touch();
    const struct {
        int advance, y;
        bool idle;
    } stills[] = {{4000, 150, false}, {1, 150, true}, {0, 19, false}, {0, 20, true}, {0, 269, true}, {0, 270, false}};
    for (const auto& s : stills) {
        TestAdvanceClock(s.advance);
        EXPECT_EQ(bars.IdleOverVideo(s.y, 300), s.idle) << s.advance << " " << s.y;
    }
    bars.Touch();
    const struct {
        int advance, dx, dy;
        bool shows;
    } moves[] = {{1000, 5, 0, false}, {1, 2, -2, false}, {0, 3, 0, true}, {0, 0, -3, true}};
    for (const auto& m : moves) {
        TestAdvanceClock(m.advance);
        EXPECT_EQ(bars.MoveShows(m.dx, m.dy), m.shows) << m.advance << " " << m.dx << "," << m.dy;
    }
}

TEST(PictureInPicture, AFileThatDoesNotOpenLeavesNoPlayerAndSaysWhy)
{
    DrivenClockScope clock{false};
    TempDir dir;
    TWndBasic host;
    host.SetBounds(0, 0, 400, 300);
    TPictureInPicture pip;
    QString error;
    EXPECT_FALSE(pip.Open(host.GetHandle(), 1125, dir.File(QStringLiteral("nada.xyz")), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(pip.Player(), nullptr);
    EXPECT_FALSE(pip.Contains(200, 150));

    const QString file = dir.File(QStringLiteral("second.avi"));
    ASSERT_TRUE(WriteMediaFixture(file, media_fixtures::kAvi));
    error.clear();
    ASSERT_TRUE(pip.Open(host.GetHandle(), 1125, file, error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_NE(pip.Player(), nullptr);
    EXPECT_EQ(GetParent(pip.Player()->GetHandle()), host.Handle);
    const std::array<int, pfCount> frame = BarStyle().FrameSizes;
    pip.Place(400, 300, frame);
    const RECT r = pip.Rect();
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({322, 218, 386, 266}));
    // Strictly inside: the box's edges are not.
    EXPECT_FALSE(pip.Contains(r.left, r.top + 1));
    EXPECT_FALSE(pip.Contains(r.right, r.top + 1));
    EXPECT_TRUE(pip.Contains(r.left + 1, r.top + 1));
    pip.NextCorner(400, 300, frame);
    EXPECT_EQ(pip.Corner(), 3);
    pip.Free();
    EXPECT_EQ(pip.Player(), nullptr);
    EXPECT_FALSE(pip.Contains(r.left + 1, r.top + 1));
}

}  // namespace
