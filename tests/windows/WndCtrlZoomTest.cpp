// The magnifier: zoom limits from keys and wheel, the size kept between the mask and the
// screen, Ctrl resizing around the centre, the press that recentres and drags, the magnified
// content clipped to the frame's inset under the mask, and the first picture made before the
// glass shows.
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPainter.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/WndCtrlZoom.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The mask's size, which the size tests below expect as the smallest the glass may become.
constexpr int kMaskW = 40, kMaskH = 30;

// A transparent mask with a 2-pixel blue border.
QImage MaskImage()
{
    QImage image(kMaskW, kMaskH, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::blue, 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel pen centred one pixel in covers the image's outer two rows and columns, so the
    // paint test finds blue at 1,1 and at 398,198 once the frame is stretched.
    painter.drawRect(QRectF(1, 1, kMaskW - 2, kMaskH - 2));
    return image;
}

// The glass only checks that a page is set; it never reads it.
TPagina* const kSomePage = reinterpret_cast<TPagina*>(std::uintptr_t(0x1000));

// Remembers whether a picture had been pushed when the window was first shown.
class TWatchedZoom : public TWndCtrlZoom {
public:
    bool PictureWhenShown = false;
    bool Shown = false;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the first real show is recorded: wParam is nonzero when showing, and Shown keeps
        // later shows from overwriting the result.
        if (message == WM_SHOWWINDOW && wParam && !Shown) {
            Shown = true;
            PictureWhenShown = !TestWindowPicture(hwnd).isNull();
        }
        // The message still reaches the glass's own handler, so watching changes nothing in its
        // behaviour.
        return TWndCtrlZoom::WndProc(hwnd, message, wParam, lParam);
    }
};

class WndCtrlZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1024 × 768 is the upper bound the size test expects for a 5000 × 5000 request.
        TestSetScreenSize(1024, 768);
        const QString path = dir.File(QStringLiteral("estilo.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::BuildPackage(kPackageWideVersion,
                                         {{QStringLiteral("ToolZoomMask.png"), kovtest::EncodePng(MaskImage())}}));
        file.close();
        package = std::make_unique<TFileList>(path);
        // The global is pointed at the package holding ToolZoomMask.png, and TearDown nulls it
        // before the fixture's package is destroyed.
        StylePackage = package.get();
    }
    void TearDown() override
    {
        StylePackage = nullptr;
        // Releases the Ctrl key and any mouse capture left by the resize and drag tests, then runs
        // posted messages so every window can be counted as gone.
        TestKey(VK_CONTROL, false);
        ReleaseCapture();
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    void Press(TWndCtrlZoom& zoom, UINT key, int times)
    {
        for (int i = 0; i < times; ++i) {
            UINT k = key;
            zoom.KeyDown(k);
            // A handled key is set to 0 by KeyDown; the end of ZoomLimitsOfKeysAndWheel shows an
            // unhandled key left as it was.
            EXPECT_EQ(k, 0u);
        }
    }
    kovtest::TempDir dir;
    std::unique_ptr<TFileList> package;
};

TEST_F(WndCtrlZoomTest, DefaultsAndTheMaskFrame)
{
    TWndCtrlZoom zoom;
    EXPECT_EQ(zoom.Width, 400);
    EXPECT_EQ(zoom.Height, 200);
    EXPECT_DOUBLE_EQ(zoom.Zoom, 2.0);
    EXPECT_FALSE(zoom.Visible);
    EXPECT_EQ(zoom.Background->BackMode, bmNineGrid);
    ASSERT_NE(zoom.Background->Image, nullptr);
    // The right inset of 8 here matches where the paint test finds the content ending at x 392.
    EXPECT_EQ(zoom.Background->BackInfo.ClRect.right, 8);
    EXPECT_EQ(zoom.Background->BackInfo.SizeRB.cy, 14);
}

TEST_F(WndCtrlZoomTest, ZoomLimitsOfKeysAndWheel)
{
    struct Case {
        const char* name;
        std::function<void(TWndCtrlZoom&)> act;
        double expected;
    };
    // The expected values step the zoom by 0.1 per key press (100 × Z: 2.0 + 10.0 = 12.0), and by
    // −delta/1800 per wheel turn, so 4800 would give 2.0 − 2.67 before the floor of 1.0.
    const Case cases[] = {
        {"ten X from 2.0", [&](TWndCtrlZoom& z) { Press(z, 'X', 10); }, 1.0},
        {"fifteen X stop at 1.0", [&](TWndCtrlZoom& z) { Press(z, 'X', 15); }, 1.0},
        {"Z has no upper limit", [&](TWndCtrlZoom& z) { Press(z, 'Z', 100); }, 12.0},
        {"wheel towards the user enlarges", [](TWndCtrlZoom& z) { z.MouseWheel(0, -120, 0, 0); }, 2.0 + 120.0 / 1800},
        {"wheel away shrinks", [](TWndCtrlZoom& z) { z.MouseWheel(0, 240, 0, 0); }, 2.0 - 240.0 / 1800},
        {"wheel stops at 1.0", [](TWndCtrlZoom& z) { z.MouseWheel(0, 120 * 40, 0, 0); }, 1.0},
    };
    for (const Case& c : cases) {
        TWndCtrlZoom zoom;
        c.act(zoom);
        EXPECT_NEAR(zoom.Zoom, c.expected, 1e-9) << c.name;
        // At the floor the value must be exactly 1.0, not merely within 1e-9 of it.
        if (c.expected == 1.0)
            EXPECT_EQ(zoom.Zoom, 1.0) << c.name;
    }
    // Other keys go on to the parent.
    TWndCtrlZoom zoom;
    UINT key = 'A';
    zoom.KeyDown(key);
    // The key is left nonzero, which is how the caller knows to pass it on.
    EXPECT_EQ(key, UINT('A'));
}

TEST_F(WndCtrlZoomTest, SizeStaysBetweenTheMaskAndTheScreen)
{
    struct Case {
        int width, height, expectedW, expectedH;
    };
    // A size inside the range is kept, one below the mask (including negative) is raised to 40 ×
    // 30, and one beyond the screen is cut to 1024 × 768.
    const Case cases[] = {
        {300, 150, 300, 150}, {10, 10, kMaskW, kMaskH}, {-50, 0, kMaskW, kMaskH}, {5000, 5000, 1024, 768}};
    for (const Case& c : cases) {
        TWndCtrlZoom zoom;
        zoom.SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(zoom.Width, c.expectedW) << c.width;
        EXPECT_EQ(zoom.Height, c.expectedH) << c.height;
    }
}

TEST_F(WndCtrlZoomTest, CtrlZAndCtrlXResizeAroundTheCentre)
{
    TWndCtrlZoom zoom;
    zoom.SetBounds(100, 100, kMaskW + 2, kMaskH + 2);
    // With Ctrl held, Z and X resize instead of zooming: each press changes width and height by 2
    // and moves Left and Top by 1, keeping the centre at 100 + 42/2 = 99 + 44/2 = 121.
    TestKey(VK_CONTROL, true);
    Press(zoom, 'Z', 1);
    EXPECT_EQ(zoom.Left, 99);
    EXPECT_EQ(zoom.Width, kMaskW + 4);
    EXPECT_DOUBLE_EQ(zoom.Zoom, 2.0);
    Press(zoom, 'X', 2);
    EXPECT_EQ(zoom.Left, 101);
    EXPECT_EQ(zoom.Top, 101);
    EXPECT_EQ(zoom.Width, kMaskW);
    EXPECT_EQ(zoom.Height, kMaskH);
    // A shrink that would go below 40 × 30 is refused whole, so Left stays too.
    Press(zoom, 'X', 1);  // at the mask's size the glass neither shrinks nor moves
    EXPECT_EQ(zoom.Left, 101);
    EXPECT_EQ(zoom.Width, kMaskW);
}

TEST_F(WndCtrlZoomTest, APressRecentresTheGlassAndThenDragsIt)
{
    TWndCtrlZoom zoom;
    zoom.SetBounds(0, 0, 400, 200);
    zoom.Show(true);
    // The glass centre (200, 100) jumps to the press: Left = 350 − 200 = 150, Top = 150 − 100 =
    // 50.
    TestMouse(WM_LBUTTONDOWN, POINT{350, 150});
    EXPECT_EQ(zoom.Left, 150);
    EXPECT_EQ(zoom.Top, 50);
    // After the press, moves drag: +20, −10 gives 170, 40.
    TestMouse(WM_MOUSEMOVE, POINT{370, 140});
    EXPECT_EQ(zoom.Left, 170);
    EXPECT_EQ(zoom.Top, 40);
    TestMouse(WM_LBUTTONUP, POINT{370, 140});
}

TEST_F(WndCtrlZoomTest, CtrlDragResizesAroundTheCentreButNotBelowTheMask)
{
    TWndCtrlZoom zoom;
    zoom.SetBounds(300, 300, 400, 200);
    zoom.Show(true);
    TestMouse(WM_LBUTTONDOWN, POINT{500, 400});  // the centre already
    TestKey(VK_CONTROL, true);
    // A Ctrl move of (10, 5) from the centre grows the glass by twice that, 420 × 210, and moves
    // the corner by −10, −5 to 290, 295.
    TestMouse(WM_MOUSEMOVE, POINT{510, 405});
    EXPECT_EQ(zoom.Width, 420);
    EXPECT_EQ(zoom.Height, 210);
    EXPECT_EQ(zoom.Left, 290);
    EXPECT_EQ(zoom.Top, 295);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 500) << "the cursor goes back to the centre";
    EXPECT_EQ(cursor.y, 400);
    // The offset −200, −100 would give 20 × 10, below the mask; the glass takes the mask's size
    // and keeps its corner rather than recentring.
    TestMouse(WM_MOUSEMOVE, POINT{300, 300});  // far inside: the mask's size, the corner kept
    EXPECT_EQ(zoom.Width, kMaskW);
    EXPECT_EQ(zoom.Height, kMaskH);
    EXPECT_EQ(zoom.Left, 290);
    EXPECT_EQ(zoom.Top, 295);
    TestMouse(WM_LBUTTONUP, POINT{300, 300});
}

TEST_F(WndCtrlZoomTest, ContentIsMagnifiedAndClippedToTheInsetUnderTheMask)
{
    TWndCtrlZoom zoom;
    zoom.SetBounds(0, 0, 400, 200);
    int paints = 0;
    // The painter draws in page units; with zoom 2.0 the red-green boundary at 50 units falls
    // about pixel 100.
    zoom.OnPaintContent = [&](Gdiplus::Graphics* graphics) {
        ++paints;
        const Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0)), green(Gdiplus::Color(255, 0, 255, 0));
        graphics->FillRectangle(&red, 0, 0, 50, 1000);
        graphics->FillRectangle(&green, 50, 0, 1000, 1000);
    };
    zoom.SetPagina(kSomePage);
    zoom.SetBounds(0, 0, 400, 200);
    zoom.Show(true);
    const QImage picture = TestWindowPicture(zoom.Handle);
    ASSERT_EQ(picture.size(), QSize(400, 200));
    const auto colour = [&](int x, int y) { return QColor::fromRgba(picture.pixel(x, y)); };
    EXPECT_EQ(colour(1, 1), QColor(Qt::blue)) << "the mask lies over the content";
    EXPECT_EQ(colour(4, 50).alpha(), 0) << "outside the inset of 6";
    EXPECT_EQ(colour(10, 50), QColor(Qt::red));
    EXPECT_EQ(colour(95, 50), QColor(Qt::red)) << "50 units at 2.0 are 100 pixels";
    EXPECT_EQ(colour(105, 50), QColor(Qt::green));
    EXPECT_EQ(colour(391, 50), QColor(Qt::green));
    EXPECT_EQ(colour(393, 50).alpha(), 0) << "outside the right inset of 8";
    EXPECT_EQ(colour(200, 193).alpha(), 0) << "outside the bottom inset of 8";
    EXPECT_EQ(colour(200, 191), QColor(Qt::green));
    EXPECT_EQ(colour(398, 198), QColor(Qt::blue));
    // Refreshed by its timer.
    const auto timers = TestTimers(zoom.Handle);
    ASSERT_EQ(timers.size(), 1u);
    // The refresh timer is the only timer on the window, and each tick repaints the content once.
    EXPECT_EQ(timers[0].interval, kZoomRefresh);
    const int before = paints;
    TestFireTimer(zoom.Handle, timers[0].id);
    EXPECT_EQ(paints, before + 1);
    zoom.Show(false);
    // Hiding the glass stops its refresh timer.
    EXPECT_TRUE(TestTimers(zoom.Handle).empty());
}

TEST_F(WndCtrlZoomTest, WithoutPageOnlyTheFrameAndWithoutPainterWhite)
{
    TWndCtrlZoom zoom;
    zoom.SetBounds(0, 0, 200, 100);
    zoom.Show(true);
    // With no page set only the frame is drawn, so the middle stays transparent.
    EXPECT_EQ(qAlpha(TestWindowPicture(zoom.Handle).pixel(100, 50)), 0);
    zoom.SetPagina(kSomePage);
    zoom.Invalidate(false);
    // A page but no OnPaintContent gives a white centre.
    EXPECT_EQ(QColor::fromRgba(TestWindowPicture(zoom.Handle).pixel(100, 50)), QColor(Qt::white));
}

TEST_F(WndCtrlZoomTest, TheFirstPictureIsThereBeforeTheGlassShows)
{
    TWatchedZoom zoom;
    zoom.SetPagina(kSomePage);
    zoom.Show(true);
    EXPECT_TRUE(zoom.Shown);
    // The picture must already be pushed when WM_SHOWWINDOW arrives, so the glass never appears
    // empty.
    EXPECT_TRUE(zoom.PictureWhenShown);
}

}  // namespace
