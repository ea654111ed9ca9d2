// Polygons and paths: the two fill rules, arcs turning clockwise from the x axis with y down,
// and refusals of what cannot be a figure.
#include "platform/gdiplus/GdiPlusPath.h"

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Gdiplus;
using namespace kovtest;

namespace {

// Two squares in one outline, the inner one traced the same way round: the alternate rule
// leaves the inner one empty, the winding rule fills it.
TEST(GdiPlusPathTest, FillRulesOfAPolygon)
{
    const PointF points[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10},
                             {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}};
    struct Case {
        FillMode Mode;
        ARGB Centre;
    };
    for (const Case& c : {Case{FillModeAlternate, White}, Case{FillModeWinding, Red}}) {
        Canvas canvas(60);
        SolidBrush red{Color(Red)};
        EXPECT_EQ(FillPolygon(canvas.graphics.get(), &red, points, 10, c.Mode), Ok);
        EXPECT_EQ(canvas.At(15, 30), Red) << c.Mode;
        EXPECT_EQ(canvas.At(30, 30), c.Centre) << c.Mode;
    }
}

// A half circle from 90 degrees through 180 runs over the left half (y grows downwards).
TEST(GdiPlusPathTest, ArcsTurnClockwise)
{
    Canvas canvas(60);
    GraphicsPath path;
    EXPECT_EQ(path.AddArc(10, 10, 40, 40, 90, 180), Ok);
    path.CloseFigure();
    SolidBrush red{Color(Red)};
    EXPECT_EQ(FillPath(canvas.graphics.get(), &red, &path), Ok);
    EXPECT_EQ(canvas.At(20, 30), Red);
    EXPECT_EQ(canvas.At(40, 30), White);
}

TEST(GdiPlusPathTest, RefusesWhatIsNoFigure)
{
    Canvas canvas(60);
    SolidBrush red{Color(Red)};
    const PointF two[] = {{1, 1}, {5, 5}};
    EXPECT_EQ(FillPolygon(canvas.graphics.get(), &red, two, 2), InvalidParameter);
    GraphicsPath path;
    EXPECT_EQ(path.AddArc(0, 0, 0, 10, 0, 90), InvalidParameter);
    EXPECT_EQ(FillPath(canvas.graphics.get(), nullptr, &path), InvalidParameter);
}

}  // namespace
