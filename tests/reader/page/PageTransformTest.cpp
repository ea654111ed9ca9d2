// The page-to-view arithmetic on its own: points both ways through zoom, scroll and centring,
// halves rounded to the even neighbour, the visible part of the page and the fits that need the
// scroll bars' room or the page area's width.
#include "reader/page/PageTransform.h"

#include "objects/ValueText.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(PageTransform, PointsGoBothWaysThroughScaleScrollAndOffset)
{
    const struct {
        const char* what;
        TPageTransform transform;
        POINT view, page;
    } cases[] = {
        {"identity", {1.0f, 0, 0, 0, 0}, {10, 20}, {10, 20}},
        {"scrolled and centred", {1.0f, 30, 0, 5, 7}, {40, 20}, {15, 27}},
        {"doubled", {2.0f, 0, 0, 0, 0}, {40, 60}, {20, 30}},
        {"doubled, scrolled and centred", {2.0f, 10, 0, 20, 40}, {50, 60}, {30, 50}},
        {"halved", {0.5f, 0, 0, 0, 0}, {10, 20}, {20, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.transform.ViewToPage(c.view.x, c.view.y) == c.page) << c.what;
        EXPECT_TRUE(c.transform.PageToView(c.page) == c.view) << c.what;
    }
}

TEST(PageTransform, HalvesGoToTheEvenNeighbour)
{
    const TPageTransform doubled{2.0f, 0, 0, 0, 0};
    EXPECT_TRUE(doubled.ViewToPage(5, 7) == (POINT{2, 4}));      // 2.5 and 3.5
    EXPECT_TRUE(doubled.ViewToPage(-5, -3) == (POINT{-2, -2}));  // -2.5 and -1.5
    const TPageTransform halved{0.5f, 0, 0, 0, 0};
    EXPECT_TRUE(halved.PageToView(POINT{5, 7}) == (POINT{2, 4}));
    EXPECT_EQ(RoundEven(0.5), 0);
    EXPECT_EQ(RoundEven(1.5), 2);
}

// A page fitted far up (a tiny extent in a large window) or scrolled far away still maps to
// coordinates: results beyond the bound are held at it, and not a number gives 0.
TEST(PageTransform, ResultsBeyondTheCoordinateBoundAreHeldAtIt)
{
    EXPECT_EQ(RoundEven(1e30), kMaxCoordinate);
    EXPECT_EQ(RoundEven(-1e30), -kMaxCoordinate);
    EXPECT_EQ(RoundEven(std::nan("")), 0);
    const TPageTransform far{4000.0f, 0, 0, 0, 0};
    EXPECT_TRUE(far.PageToView(POINT{kMaxCoordinate, -kMaxCoordinate}) == (POINT{kMaxCoordinate, -kMaxCoordinate}));
    const TPageTransform tiny{0.01f, 0, 0, kMaxCoordinate, kMaxCoordinate};
    const RECT visible = tiny.VisibleRect(kMaxCoordinate, kMaxCoordinate);
    EXPECT_EQ(visible.right, kMaxCoordinate);
}

TEST(PageTransform, TheVisibleRectIsTheViewInPageUnits)
{
    const TPageTransform transform{2.0f, 10, 0, 50, 100};
    const RECT visible = transform.VisibleRect(400, 300);
    EXPECT_EQ(visible.left, 20);
    EXPECT_EQ(visible.top, 50);
    EXPECT_EQ(visible.right, 220);
    EXPECT_EQ(visible.bottom, 200);
}

TEST(PageTransform, FitsLeaveTheBarsRoomAndCentreOnThePageArea)
{
    TPageFitInput input;
    input.Width = 1000;
    input.Height = 800;
    input.Extent = RECT{0, 0, 500, 1000};
    input.VertBarLeft = 980;
    input.StretchMode = smPageWidth;
    input.Centred = true;
    TPageTransform fit = FitPage(input);
    EXPECT_FLOAT_EQ(fit.Scale, 976.0f / 500);
    EXPECT_EQ(fit.OffsetX, 0);
    EXPECT_EQ(fit.ScrollX, 0);

    input.StretchMode = smNone;
    input.Zoom = 1.0f;
    input.Extent = RECT{0, 0, 300, 400};
    input.PageAreaWidth = 648;
    fit = FitPage(input);
    EXPECT_EQ(fit.OffsetX, (1000 - 648) / 2) << "a narrow page is centred as the page area";
    input.PageAreaWidth = 0;
    fit = FitPage(input);
    EXPECT_EQ(fit.OffsetX, (1000 - 300) / 2) << "without a page area, by its own width";
}

}  // namespace
