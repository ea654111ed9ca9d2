// The skinned scroll bar: clamping and the thumb's geometry, arrow auto-repeat, paging, thumb
// dragging, the commands its owner receives, hover capture and the pieces it draws from its strip.
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/WndScrollBar.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr int T = 16;  // thickness of the test strip

// The window that owns the bar, keeping the commands it receives.
class TOwner : public TWndBase {
public:
    TOwner() { SetBounds(100, 100, 400, 300); }
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
    void HandleCommand(TWndCommand& command) override { Commands.push_back({command.Code, int(command.Value)}); }
    void MouseWheel(int, int delta, int, int) override { Wheel += delta; }
    std::vector<std::pair<int, int>> Commands;
    int Wheel = 0;
};

// A strip whose pieces each have their own colour: arrows (3 looks each), track, thumb, hot thumb.
QColor PieceColour(int piece)
{
    static const QColor colours[] = {Qt::red,   Qt::darkRed,   QColor(255, 128, 128),
                                     Qt::green, Qt::darkGreen, QColor(128, 255, 128),
                                     Qt::blue,  Qt::yellow,    Qt::magenta};
    return colours[piece];
}

QImage Strip(bool vertical)
{
    const int length = 6 * T + 48;
    QImage image(vertical ? T : length, vertical ? length : T, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int piece = 0; piece < 9; ++piece) {
        const int at = piece < 6 ? piece * T : 6 * T + (piece - 6) * 16;
        const int size = piece < 6 ? T : 16;
        painter.fillRect(vertical ? QRect(0, at, T, size) : QRect(at, 0, size, T), PieceColour(piece));
    }
    return image;
}

class WndScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenSize(1024, 768);
        const QString path = dir.File(QStringLiteral("estilo.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::BuildPackage(kPackageWideVersion,
                                         {{QStringLiteral("ScrollH.png"), kovtest::EncodePng(Strip(false))},
                                          {QStringLiteral("ScrollV.png"), kovtest::EncodePng(Strip(true))}}));
        file.close();
        package = std::make_unique<TFileList>(path);
        owner = new TOwner;
    }
    void TearDown() override
    {
        delete owner;
        ReleaseCapture();
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    // A bar of the given length in the owner, at 10, 10, range 0..100.
    TWndScrollBar* Bar(bool horizontal, int length = 200)
    {
        auto* bar = new TWndScrollBar;
        bar->SetHorizontal(horizontal ? 1 : 0);
        bar->LoadSkin(package.get(), horizontal ? QStringLiteral("ScrollH.png") : QStringLiteral("ScrollV.png"));
        bar->SetOwner(owner);
        owner->GetHandle();
        ShowWindow(owner->Handle, SW_SHOW);
        if (horizontal)
            bar->SetBounds(10, 10, length, bar->Height);
        else
            bar->SetBounds(10, 10, bar->Width, length);
        bar->GetHandle();
        owner->Commands.clear();
        return bar;
    }
    // A point along the bar in its client coordinates.
    static POINT Along(const TWndScrollBar* bar, int a) { return bar->Horizontal ? POINT{a, T / 2} : POINT{T / 2, a}; }
    void Mouse(TWndScrollBar* bar, UINT message, int a)
    {
        const POINT p = Along(bar, a);
        TestMouseAt(bar->Handle, message, p.x, p.y);
    }
    // A press and a release, far enough in time from the next press not to make a double click.
    void Click(TWndScrollBar* bar, int a)
    {
        Mouse(bar, WM_LBUTTONDOWN, a);
        Mouse(bar, WM_LBUTTONUP, a);
        TestAdvanceClock(5000);
    }

    kovtest::TempDir dir;
    std::unique_ptr<TFileList> package;
    TOwner* owner = nullptr;
};

TEST_F(WndScrollBarTest, SkinSetsTheThicknessAndALengthOf128)
{
    TWndScrollBar horizontal, vertical;
    horizontal.SetHorizontal(1);
    horizontal.LoadSkin(package.get(), QStringLiteral("scrollh.PNG"));
    vertical.LoadSkin(package.get(), QStringLiteral("ScrollV.png"));
    EXPECT_EQ(horizontal.Width, 128);
    EXPECT_EQ(horizontal.Height, T);
    EXPECT_EQ(vertical.Width, T);
    EXPECT_EQ(vertical.Height, 128);
    // Without a skin the bar keeps its sizes and still hit-tests.
    TWndScrollBar bare;
    bare.SetHorizontal(1);
    bare.LoadSkin(package.get(), QStringLiteral("missing.png"));
    EXPECT_EQ(bare.Width, 128);
    EXPECT_EQ(bare.Height, 48);
    EXPECT_EQ(bare.HitTest(5, 5), spFirstArrow);
}

TEST_F(WndScrollBarTest, PositionIsClampedAndOnlyChangesAreReported)
{
    TWndScrollBar* bar = Bar(false);
    bar->SetPageSize(10);
    struct Case {
        int set, expected;
        bool reported;
    };
    const Case cases[] = {{50, 50, true}, {50, 50, false},     {95, 90, true},     {1000, 90, false},
                          {-5, 0, true},  {INT_MIN, 0, false}, {INT_MAX, 90, true}};
    for (const Case& c : cases) {
        owner->Commands.clear();
        bar->SetPosition(c.set);
        EXPECT_EQ(bar->Position, c.expected) << c.set;
        if (c.reported)
            EXPECT_EQ(owner->Commands, (std::vector<std::pair<int, int>>{{cmScrollVert, c.expected}})) << c.set;
        else
            EXPECT_TRUE(owner->Commands.empty()) << c.set;
    }
    // A smaller range or a larger page pulls the position back; a range below the page keeps Min.
    bar->SetMax(50);
    EXPECT_EQ(bar->Position, 40);
    bar->SetPageSize(45);
    EXPECT_EQ(bar->Position, 5);
    bar->SetPageSize(80);
    EXPECT_EQ(bar->Position, 0);
    EXPECT_EQ(bar->ThumbPos, T);
    bar->SetMax(-10);
    EXPECT_EQ(bar->Max, 0);
}

TEST_F(WndScrollBarTest, ThumbSizeAndOffsetFollowTheRange)
{
    struct Case {
        int length, max, page, position;
        int thumbPos, thumbSize;
    };
    // Track = length − 32.
    const Case cases[] = {
        {232, 100, 0, 0, T, T},  // no page: the thumb is as long as the bar is thick
        {232, 100, 0, 100, T + 200 - T, T},
        {232, 100, 50, 0, T, 100},  // half the range visible: half the track
        {232, 100, 50, 50, T + 100, 100},
        {232, 100, 50, 25, T + 50, 100},
        {232, 100, 200, 0, T, 200},               // page beyond the range: the whole track
        {232, 0, 10, 0, T, 200},                  // no range
        {232, 100000, 1, 0, T, kScrollMinThumb},  // a tiny page still gives a thumb that can be grabbed
        {232, 100000, 1, 99999, T + 200 - kScrollMinThumb, kScrollMinThumb},
        // Large ranges: the products pass 32 bits.
        {232, 2000000000, 1000000000, 1000000000, T + 100, 100},
        {232, INT_MAX, INT_MAX / 2, INT_MAX / 4, T + 50, 99},
        {20, 100, 50, 0, T, 0},  // shorter than two arrows: no track, no thumb
    };
    for (const Case& c : cases) {
        TWndScrollBar bar;
        bar.SetBounds(0, 0, T, c.length);
        bar.Resize(T, c.length);
        bar.SetMax(c.max);
        bar.SetPageSize(c.page);
        bar.SetPosition(c.position);
        bar.UpdateThumb();
        EXPECT_EQ(bar.ThumbPos, c.thumbPos) << c.length << " " << c.max << " " << c.page << " " << c.position;
        EXPECT_EQ(bar.ThumbSize, c.thumbSize) << c.length << " " << c.max << " " << c.page << " " << c.position;
    }
}

TEST_F(WndScrollBarTest, PartsAlongTheBar)
{
    TWndScrollBar* bar = Bar(true, 232);
    bar->SetPageSize(50);
    bar->SetPosition(25);  // thumb at 66, 100 long
    const std::pair<POINT, int> cases[] = {
        {{0, 0}, spFirstArrow},    {{15, 15}, spFirstArrow},  {{16, 5}, spTrackBefore}, {{65, 5}, spTrackBefore},
        {{66, 5}, spThumb},        {{165, 5}, spThumb},       {{166, 5}, spTrackAfter}, {{215, 5}, spTrackAfter},
        {{216, 5}, spSecondArrow}, {{231, 5}, spSecondArrow}, {{232, 5}, spNone},       {{-1, 5}, spNone},
        {{50, 16}, spNone},        {{50, -1}, spNone},
    };
    for (const auto& [p, part] : cases)
        EXPECT_EQ(bar->HitTest(p.x, p.y), part) << p.x << "," << p.y;
    // A vertical bar cuts along y.
    TWndScrollBar vertical;
    vertical.SetBounds(0, 0, T, 232);
    vertical.Resize(T, 232);
    EXPECT_EQ(vertical.HitTest(5, 220), spSecondArrow);
    EXPECT_EQ(vertical.HitTest(220, 5), spNone);
}

TEST_F(WndScrollBarTest, HeldArrowRepeatsEvery200msAndStepsOnceMoreOnRelease)
{
    TWndScrollBar* bar = Bar(false);
    Mouse(bar, WM_LBUTTONDOWN, 200 - 4);  // second arrow
    EXPECT_TRUE(owner->Commands.empty()) << "a press does not step yet";
    const auto timers = TestTimers(bar->Handle);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, kScrollRepeatTimer);
    EXPECT_EQ(timers[0].interval, kScrollRepeatInterval);
    EXPECT_TRUE(TestFireTimer(bar->Handle, kScrollRepeatTimer));
    EXPECT_TRUE(TestFireTimer(bar->Handle, kScrollRepeatTimer));
    Mouse(bar, WM_LBUTTONUP, 200 - 4);
    EXPECT_EQ(owner->Commands,
              (std::vector<std::pair<int, int>>{{cmScrollVert, 1}, {cmScrollVert, 2}, {cmScrollVert, 3}}));
    EXPECT_TRUE(TestTimers(bar->Handle).empty());

    // Released elsewhere: no final step, and ticks while the mouse is off the arrow do nothing.
    owner->Commands.clear();
    Mouse(bar, WM_LBUTTONDOWN, 4);
    Mouse(bar, WM_MOUSEMOVE, 100);
    EXPECT_TRUE(TestFireTimer(bar->Handle, kScrollRepeatTimer));
    Mouse(bar, WM_LBUTTONUP, 100);
    EXPECT_TRUE(owner->Commands.empty());
}

TEST_F(WndScrollBarTest, DoubleClickOnAnArrowStepsTwice)
{
    TWndScrollBar* bar = Bar(true);
    Mouse(bar, WM_LBUTTONDOWN, 200 - 4);
    Mouse(bar, WM_LBUTTONUP, 200 - 4);
    Mouse(bar, WM_LBUTTONDOWN, 200 - 4);  // becomes a double click
    EXPECT_TRUE(TestTimers(bar->Handle).empty()) << "the double click starts no repeat";
    Mouse(bar, WM_LBUTTONUP, 200 - 4);
    EXPECT_EQ(owner->Commands, (std::vector<std::pair<int, int>>{{cmScrollHorz, 1}, {cmScrollHorz, 2}}));
}

TEST_F(WndScrollBarTest, ClickOnTheTrackPages)
{
    struct Case {
        int page, large, expected;
    };
    const Case cases[] = {{20, 10, 19}, {0, 10, 10}, {1, 7, 7}, {2, 7, 1}};
    for (const Case& c : cases) {
        TWndScrollBar* bar = Bar(false);
        bar->SetPageSize(c.page);
        bar->SetLargeChange(c.large);
        owner->Commands.clear();
        Click(bar, 150);
        EXPECT_EQ(bar->Position, c.expected) << c.page;
        Click(bar, bar->ThumbPos + 1);
        EXPECT_EQ(bar->Position, c.expected) << "a press on the thumb does not step";
        // And back before the thumb.
        Click(bar, bar->ThumbPos - 1);
        EXPECT_EQ(bar->Position, 0) << c.page;
        delete bar;
    }
}

TEST_F(WndScrollBarTest, DraggingTheThumbReportsEachNewPosition)
{
    TWndScrollBar* bar = Bar(true, 232);  // track 200
    bar->SetPageSize(50);                 // thumb 100 long, 100 pixels of travel for 50 positions
    owner->Commands.clear();
    Mouse(bar, WM_LBUTTONDOWN, T + 10);
    for (int a = T + 10; a <= T + 10 + 6; ++a)
        Mouse(bar, WM_MOUSEMOVE, a);
    // Two pixels per position: 6 pixels make 3 positions, each reported once.
    EXPECT_EQ(owner->Commands,
              (std::vector<std::pair<int, int>>{{cmScrollHorz, 1}, {cmScrollHorz, 2}, {cmScrollHorz, 3}}));
    Mouse(bar, WM_MOUSEMOVE, 1000);  // far beyond the end: clamped
    EXPECT_EQ(bar->Position, 50);
    EXPECT_EQ(bar->ThumbPos, 232 - T - 100);
    Mouse(bar, WM_MOUSEMOVE, -1000);
    EXPECT_EQ(bar->Position, 0);
    EXPECT_EQ(bar->ThumbPos, T);
    const size_t before = owner->Commands.size();
    Mouse(bar, WM_LBUTTONUP, -1000);
    EXPECT_EQ(owner->Commands.size(), before) << "releasing the thumb does not step";
}

TEST_F(WndScrollBarTest, HoverTakesTheCaptureAndLeavingReleasesIt)
{
    TWndScrollBar* bar = Bar(true);
    Mouse(bar, WM_MOUSEMOVE, 4);
    EXPECT_EQ(GetCapture(), bar->Handle);
    EXPECT_TRUE(bar->Captured);
    EXPECT_EQ(bar->HotPart, spFirstArrow);
    TestMouseAt(bar->Handle, WM_MOUSEMOVE, 50, 40);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(bar->Captured);
    EXPECT_EQ(bar->HotPart, spNone);
}

TEST_F(WndScrollBarTest, WheelGoesToTheOwner)
{
    TWndScrollBar* bar = Bar(false);
    bar->MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(owner->Wheel, -120);
}

// The strip is read along the bar's direction: arrows at both ends, track, thumb, and the looks
// for hover and press.
TEST_F(WndScrollBarTest, PiecesComeFromTheStripInTheBarsDirection)
{
    for (bool horizontal : {true, false}) {
        TWndScrollBar* bar = Bar(horizontal, 232);
        bar->SetPageSize(50);
        bar->SetPosition(50);  // thumb at 116..216
        const auto colourAt = [&](int a) {
            UpdateWindow(bar->Handle);
            const POINT p = Along(bar, a);
            return TestWindowPicture(bar->Handle).pixelColor(p.x, p.y);
        };
        bar->Invalidate(false);
        EXPECT_EQ(colourAt(8), PieceColour(0)) << horizontal;
        EXPECT_EQ(colourAt(232 - 8), PieceColour(3)) << horizontal;
        EXPECT_EQ(colourAt(60), PieceColour(6)) << horizontal;
        EXPECT_EQ(colourAt(160), PieceColour(7)) << horizontal;
        Mouse(bar, WM_MOUSEMOVE, 8);
        EXPECT_EQ(colourAt(8), PieceColour(1)) << "hovered arrow, " << horizontal;
        Mouse(bar, WM_MOUSEMOVE, 232 - 8);
        Mouse(bar, WM_LBUTTONDOWN, 232 - 8);
        EXPECT_EQ(colourAt(232 - 8), PieceColour(5)) << "pressed arrow, " << horizontal;
        Mouse(bar, WM_LBUTTONUP, 232 - 8);
        Mouse(bar, WM_MOUSEMOVE, 160);
        EXPECT_EQ(colourAt(160), PieceColour(8)) << "hovered thumb, " << horizontal;
        delete bar;
        ReleaseCapture();
        TestAdvanceClock(5000);
    }
}

}  // namespace
