// Scroll bars and track bars: the numbers of their geometry, clicks, drags and jumps, the
// phases a track bar reports, and both painted from skin strips and probed by pixel.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/controls/WidgetTestSupport.h"

#include "controls/widgets/CtrlScrollBar.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "windows/WndBase.h"

using namespace kovtest;

namespace {

// ---- scroll bar ----

// A vertical bar 16 thick and 216 long at (0, 0): track 184.
class ScrollBarTest : public ::testing::Test {
protected:
    // Sizes the bar and its page before every test; the position stays at 0, so the thumb starts
    // right below the first 16-pixel arrow.
    void SetUp() override
    {
        bar.Width = 16;
        bar.Height = 216;
        // Records each position the bar reports, so tests can check that clamping and stepping
        // raise one change each, and that calls leaving the position as it was add none.
        bar.OnChange = [this](TCtrlScrollBar* sender, int position) {
            EXPECT_EQ(sender, &bar);
            changes.push_back(position);
        };
        bar.SetPageSize(10);
        bar.UpdateThumb();
    }
    // A negative releaseY stands for a release where the press was, so this helper cannot release
    // above the bar.
    void Click(int y, int releaseY = -1)
    {
        bar.MouseDown(8, y);
        bar.MouseUp(8, releaseY < 0 ? y : releaseY);
    }
    TCtrlScrollBar bar;
    std::vector<int> changes;
};

TEST_F(ScrollBarTest, ThumbSizeAndOffset)
{
    // With a page of 10 the 184-pixel track gives the thumb 18 pixels, and the thumb starts at 16,
    // just past the first arrow.
    EXPECT_EQ(bar.ThumbLength, 18);
    EXPECT_EQ(bar.ThumbOffset, 16);
    bar.SetPosition(90);
    // The thumb travels 184 − 18 = 166 pixels across positions 0 to 90, so the top position puts
    // it at 182.
    EXPECT_EQ(bar.ThumbOffset, 16 + 166);
    bar.SetPageSize(0);
    bar.UpdateThumb();
    // With no page the thumb takes the bar's thickness, 16.
    EXPECT_EQ(bar.ThumbLength, 16);  // as long as the bar is thick
}

TEST_F(ScrollBarTest, PositionStaysWithinTheRange)
{
    // The highest position is Max less the page: 200 clamps to 90 here, and lowering Max to 50
    // pulls the position down to 40.
    bar.SetPosition(200);
    EXPECT_EQ(bar.Position, 90);
    bar.SetMax(50);
    EXPECT_EQ(bar.Position, 40);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position, 0);
    // A negative Max becomes 0; the position is already 0, so no fourth change is recorded.
    bar.SetMax(-3);
    EXPECT_EQ(bar.Max, 0);
    EXPECT_EQ(changes, (std::vector<int>{90, 40, 0}));
}

TEST_F(ScrollBarTest, PartsAlongTheBar)
{
    // 45 of 90 is half of the 166-pixel travel, so the thumb's top is 16 + 83.
    bar.SetPosition(45);  // thumb at 16 + 83 = 99
    // Each part runs up to the pixel before the next one: the thumb covers 99 to 116, its 18
    // pixels, and x 16 is past the 16-wide bar.
    const std::pair<POINT, int> parts[] = {
        {{8, 0}, kPartFirstArrow},    {{8, 15}, kPartFirstArrow},   {{8, 16}, kPartTrackBefore},
        {{8, 99}, kPartThumb},        {{8, 116}, kPartThumb},       {{8, 117}, kPartTrackAfter},
        {{8, 200}, kPartSecondArrow}, {{8, 215}, kPartSecondArrow}, {{8, 216}, kPartNone},
        {{16, 50}, kPartNone},
    };
    for (const auto& [p, part] : parts)
        EXPECT_EQ(bar.HitPart(p.x, p.y), part) << p.y;
}

TEST_F(ScrollBarTest, ClicksStepOncePerRelease)
{
    // A PressY or ReleaseY of 0 stands for two pixels inside the thumb, measured after the
    // position is set.
    struct {
        const char* Name;
        int PageSize;
        int PressY, ReleaseY;
        int Position;  // from 50
    } cases[] = {
        {"second arrow", 10, 210, 210, 51},
        {"first arrow", 10, 5, 5, 49},
        {"track after the thumb, page 10", 10, 190, 190, 59},
        {"track before the thumb, page 10", 10, 20, 20, 41},
        {"track after the thumb, no page", 0, 190, 190, 60},
        {"arrow released elsewhere", 10, 210, 100, 50},
        {"thumb click", 10, 0, 0, 50},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        // UpdateThumb recomputes the thumb for this row's page before its offset is read for the
        // thumb rows.
        bar.SetPageSize(row.PageSize);
        bar.SetPosition(50);
        bar.UpdateThumb();
        const int thumbY = bar.ThumbOffset + 2;
        // Arrows step by 1 and the track by the page, or by 10 when the page is 0; a release off
        // the pressed part, or a press on the thumb, leaves 50.
        Click(row.PressY ? row.PressY : thumbY, row.ReleaseY ? row.ReleaseY : thumbY);
        EXPECT_EQ(bar.Position, row.Position);
        // Each release clears the pressed state, so the next row starts unpressed.
        EXPECT_FALSE(bar.Pressed);
    }
}

TEST_F(ScrollBarTest, AReleaseWithoutAPressOnTheBarDoesNotStep)
{
    bar.SetPosition(50);
    Click(210);  // the second arrow: one step
    EXPECT_EQ(bar.Position, 51);
    // With no press since the last release, MouseUp returns false and steps nothing, even on an
    // arrow.
    EXPECT_FALSE(bar.MouseUp(8, 210));  // pressed elsewhere, released on the same arrow
    EXPECT_EQ(bar.Position, 51);
    // SetPosition(50) counts as a change from 0; the stray release adds none.
    EXPECT_EQ(changes, (std::vector<int>{50, 51}));
}

TEST_F(ScrollBarTest, DraggingTheThumbStopsAtTheArrows)
{
    // The press lands 4 pixels into the thumb, and the drag keeps that grip: the thumb's top
    // follows the pointer less 4.
    bar.MouseDown(8, 20);  // on the thumb at 16
    EXPECT_TRUE(bar.MouseMove(8, 20 + 83));
    EXPECT_EQ(bar.ThumbOffset, 99);
    EXPECT_EQ(bar.Position, 45);
    bar.MouseMove(8, 500);
    // Past the end the thumb stops at the second arrow, 216 − 16 − 18 = 182, and the position at
    // 90.
    EXPECT_EQ(bar.ThumbOffset, 216 - 16 - 18);
    EXPECT_EQ(bar.Position, 90);
    bar.MouseMove(8, -300);
    EXPECT_EQ(bar.ThumbOffset, 16);
    EXPECT_EQ(bar.Position, 0);
    // Releasing ends the drag without another change.
    bar.MouseUp(8, -300);
    EXPECT_EQ(changes, (std::vector<int>{45, 90, 0}));
}

TEST(ScrollBarPaint, PiecesOfTheStripGoWhereTheyBelong)
{
    // Vertical strip 16 wide: arrows (3 frames each), track, thumb and hot thumb graphics.
    const QRgb arrow1 = 0x110000, arrow1Hot = 0x220000, arrow2 = 0x003300, track = 0x0000FF, thumb = 0xFF0000;
    // Pieces top to bottom: three 16-pixel frames for each arrow, the track and the thumb as 4-8-4
    // pieces, and a last 16-pixel piece this test does not probe.
    const QImage strip = PieceStrip({{16, arrow1},
                                     {16, arrow1Hot},
                                     {16, 0x330000},
                                     {16, arrow2},
                                     {16, 0x004400},
                                     {16, 0x005500},
                                     {4, 0x777777},
                                     {8, track},
                                     {4, 0x777777},
                                     {4, 0x888888},
                                     {8, thumb},
                                     {4, 0x888888},
                                     {16, 0x00FFFF}},
                                    16, true);
    TStylePackageScope style({{QStringLiteral("VertBar11.bmp"), strip}});
    TCtrlScrollBar bar;
    bar.Height = 216;
    // Loading takes the bar's thickness from the strip, so Width becomes 16 without being set.
    bar.LoadImage(style.Package(), QStringLiteral("VertBar11.bmp"));
    EXPECT_EQ(bar.Width, 16);
    bar.SetPageSize(10);
    bar.SetPosition(45);  // thumb 99..116
    for (bool hover : {false, true}) {
        // A move over the first arrow switches only that arrow to its hot frame; the second keeps
        // its normal one.
        if (hover)
            bar.MouseMove(8, 5);
        TCanvas canvas(40, 240);
        bar.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(8, 8), hover ? arrow1Hot : arrow1);
        EXPECT_EQ(canvas.Pixel(8, 208), arrow2);
        EXPECT_EQ(canvas.Pixel(8, 50), track);
        EXPECT_EQ(canvas.Pixel(8, 108), thumb);
        // x 20 is past the bar's 16 pixels, where the canvas stays white.
        EXPECT_EQ(canvas.Pixel(20, 108), 0xFFFFFFu);
    }
}

// ---- track bar ----

struct TSeenCommand {
    // Holds what both the OnCommand event and the owner window receive, so one expected list
    // compares with either.
    int Code;
    std::intptr_t Value, Text;
    bool operator==(const TSeenCommand&) const = default;
};

class TCommandWindow : public TWndBase {
public:
    std::vector<TSeenCommand> Seen;
    void HandleCommand(TWndCommand& command) override
    {
        Seen.push_back({command.Code, command.Value, command.TextValue});
    }
};

// The four thumb frames are, as the tests show, at rest, under the pointer, pressed and disabled.
constexpr QRgb kTrack = 0x0000FF, kThumbFrames[4] = {0xFF0000, 0x00FF00, 0x808000, 0x800080};

// A horizontal bar at Left 100: track 210 × 8, thumb frames 10 × 20 (four of them): travel 200.
class TrackBarTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        bar.MoveTo(100, 0);
        bar.SetThumbFrames(4);
        bar.LoadImages(style.Package(), QStringLiteral("Pista.png"), QStringLiteral("Boton.png"));
        bar.SetMax(1000);
        bar.SetCommand(88);
        bar.SetOwnerWindow(&window);
        bar.OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t phase, std::intptr_t position) {
            EXPECT_EQ(sender, &bar);
            events.push_back({code, phase, position});
        };
    }
    void TearDown() override
    {
        bar.SetOwnerWindow(nullptr);
        SharedResourcesTest::TearDown();
    }
    quint32 Probe(int x, int y)
    {
        TCanvas canvas(400, 40);
        bar.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        return canvas.Pixel(x, y);
    }

    // Declared ahead of the bar, so the images outlive it when the members are destroyed in
    // reverse order.
    TStylePackageScope style{
        {{QStringLiteral("Pista.png"), PieceStrip({{210, kTrack}}, 8)},
         {QStringLiteral("Boton.png"),
          PieceStrip({{10, kThumbFrames[0]}, {10, kThumbFrames[1]}, {10, kThumbFrames[2]}, {10, kThumbFrames[3]}},
                     20)}}};
    TCommandWindow window;
    TCtrlTrackBar bar;
    std::vector<TSeenCommand> events;
};

TEST_F(TrackBarTest, SizesFromItsImages)
{
    EXPECT_EQ(bar.Width, 210);
    EXPECT_EQ(bar.Height, 20);
    // Travel is the track less one thumb width: 210 − 10.
    EXPECT_EQ(bar.Travel, 200);
    // SetPosition returns the thumb's pixel offset: 500 of 1000 is half of 200, and 5000 clamps to
    // 1000, offset 200.
    EXPECT_EQ(bar.SetPosition(500), 100);
    EXPECT_EQ(bar.SetPosition(5000), 200);
    EXPECT_EQ(bar.Position, 1000);
    EXPECT_EQ(bar.SetPosition(-1), 0);
}

TEST_F(TrackBarTest, APressBesideTheThumbJumpsAndReportsEachPhase)
{
    // x 205 is 105 into the bar; centring the 10-wide thumb there puts its left at 100, half the
    // travel, so position 500.
    EXPECT_TRUE(bar.MouseDown(205, 10));
    EXPECT_EQ(bar.Position, 500);
    EXPECT_TRUE(bar.MouseMove(225, 10));  // 20 pixels: 100 further
    EXPECT_EQ(bar.Position, 600);
    EXPECT_TRUE(bar.MouseUp(225, 10));
    // Phase 1 on the press still carries the position before the jump, phase 3 follows each move
    // including the jump, and phase 2 ends with the release.
    const std::vector<TSeenCommand> expected = {{88, 1, 0}, {88, 3, 500}, {88, 3, 600}, {88, 2, 600}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(window.Seen, expected);
}

TEST_F(TrackBarTest, APressOnTheThumbDoesNotJump)
{
    // Offset 100 from Left 100 puts the thumb at 200..210, so 205 lands on it.
    bar.SetPosition(500);  // thumb 200..210
    bar.MouseDown(205, 10);
    EXPECT_EQ(bar.Position, 500);
    // Only the press phase is reported; without a jump there is no move phase.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TrackBarTest, CommandZeroStillCallsTheEvent)
{
    bar.SetCommand(0);
    bar.MouseDown(105, 10);
    bar.MouseUp(105, 10);
    // A zero command sends nothing to the window, yet OnCommand still gets press and release; the
    // press is on the thumb at 100, so no move phase follows.
    EXPECT_TRUE(window.Seen.empty());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TrackBarTest, TheMouseLockSilencesPressesAndMovesButNotAnEarlierRelease)
{
    bar.MouseDown(105, 10);
    // The lock set mid-drag makes presses and moves return false unreported, but the drag still
    // ends with its release phase.
    bar.MouseLocked = true;
    EXPECT_FALSE(bar.MouseMove(200, 10));
    EXPECT_FALSE(bar.MouseDown(300, 10));
    bar.MouseUp(200, 10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].Value, kTrackRelease);
    bar.MouseUp(200, 10);  // not dragging: nothing more
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TrackBarTest, ThumbFramesFollowTheMouseAndTheEnabledState)
{
    // Each Probe paints a fresh canvas, so every check sees only the current frame.
    bar.SetPosition(0);  // thumb 100..110
    EXPECT_EQ(Probe(105, 10), kThumbFrames[0]);
    EXPECT_TRUE(bar.MouseMove(105, 10));
    EXPECT_EQ(Probe(105, 10), kThumbFrames[1]);
    bar.MouseDown(105, 10);
    EXPECT_EQ(Probe(105, 10), kThumbFrames[2]);
    bar.MouseUp(105, 10);
    bar.SetEnabled(false);
    EXPECT_EQ(Probe(105, 10), kThumbFrames[3]);
    // The track is centred across the bar: rows 6..13.
    EXPECT_EQ(Probe(250, 8), kTrack);
    // The 8-high track is centred in the 20-high bar, rows 6..13, so row 2 is background.
    EXPECT_EQ(Probe(250, 2), 0xFFFFFFu);
}

TEST_F(TrackBarTest, AnEmptyRangeDrawsTheTrackButNoThumb)
{
    bar.SetMax(0);
    // With no range no thumb is drawn, so row 2, which its 20 pixels would cover, stays white.
    EXPECT_EQ(Probe(105, 2), 0xFFFFFFu);
    EXPECT_EQ(Probe(105, 8), kTrack);
}

TEST_F(TrackBarTest, AStretchedTrackKeepsItsCaps)
{
    const QRgb start = 0x00FF00, end = 0xFF00FF;
    TStylePackageScope caps({{QStringLiteral("Pista.png"), PieceStrip({{5, start}, {50, kTrack}, {5, end}}, 8)},
                             {QStringLiteral("Boton.png"), PieceStrip({{10, kThumbFrames[0]}}, 20)}});
    bar.SetThumbFrames(1);
    bar.LoadImages(caps.Package(), QStringLiteral("Pista.png"), QStringLiteral("Boton.png"));
    // The 5-pixel caps are drawn at both ends and the 50-pixel middle fills the rest.
    bar.SetStartCap(5);
    bar.SetEndCap(5);
    // Width 250 less the 10-pixel thumb gives 240 of travel.
    bar.SetWidth(250);
    bar.RecalcNow();
    EXPECT_EQ(bar.Travel, 240);
    bar.SetMax(0);  // no thumb over the track
    // The bar draws from its Left of 100: start cap 100..104, middle 105..344, end cap 345..349.
    EXPECT_EQ(Probe(102, 8), start);
    EXPECT_EQ(Probe(104, 8), start);
    EXPECT_EQ(Probe(105, 8), kTrack);
    EXPECT_EQ(Probe(344, 8), kTrack);
    EXPECT_EQ(Probe(345, 8), end);
}

TEST_F(TrackBarTest, AVerticalBarGrowsUpwards)
{
    TCtrlTrackBar vertical;
    vertical.SetHorizontal(false);
    // With no track image the width comes from the 40-pixel thumb strip, read as a single 40 × 20
    // frame.
    vertical.LoadImages(style.Package(), QString(), QStringLiteral("Boton.png"));  // a 40 × 20 thumb, one frame
    vertical.SetHeight(120);
    vertical.RecalcNow();
    EXPECT_EQ(vertical.Width, 40);
    // Height 120 less the 20-pixel thumb leaves 100 of travel.
    EXPECT_EQ(vertical.Travel, 100);
    vertical.SetMax(100);
    vertical.SetPosition(50);
    // Position 0 is at the bottom: 50 of 100 lifts the thumb 50 pixels, so it spans rows 50..69
    // and row 71 is below it.
    EXPECT_TRUE(vertical.IsOnThumb(5, 120 - 50 - 1));
    EXPECT_FALSE(vertical.IsOnThumb(5, 120 - 50 + 1));
    // TakeChanged reports a pending change once and then clears it.
    EXPECT_TRUE(vertical.TakeChanged());
    EXPECT_FALSE(vertical.TakeChanged());
}

}  // namespace
