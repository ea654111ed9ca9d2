// The arrow painter: its polygon for each type against points worked out by hand, the setters'
// refusals, its keys in the object text and the two painting passes probed by pixel.
#include "controls/base/CtrlMarco.h"
#include "controls/base/DrawArrow.h"
#include "CtrlTestSupport.h"
#include "objects/ProjectStream.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using kovtest::TCanvas;

struct Pt {
    float X, Y;
};

// Calls BuildPolygon first so the points match the latest setters (and Dirty is cleared), then
// copies only the first PointCount entries of Points.
std::vector<Pt> PolygonOf(TDrawArrow& arrow)
{
    arrow.BuildPolygon();
    std::vector<Pt> points;
    for (int i = 0; i < arrow.PointCount; ++i)
        points.push_back({arrow.Points[std::size_t(i)].X, arrow.Points[std::size_t(i)].Y});
    return points;
}

void ExpectPoints(const std::vector<Pt>& actual, const std::vector<Pt>& expected)
{
    // ASSERT stops the test on a size mismatch, so the loop below never indexes past the shorter
    // vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The 1e-3 tolerance allows for float rounding in the polygon built for each direction.
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-3) << "point " << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-3) << "point " << i;
    }
}

struct ShapeCase {
    std::uint32_t Type;
    // Expected points are relative to the start: an end of (110, 20) minus (10, 20) puts the tip
    // at (100, 0), with the head's base 10 back at x 90.
    POINT End;  // from (10, 20)
    std::vector<Pt> Expected;
};

// Size 2 (c = 2), so the heads reach 2.5c = 5 across. Along +x the polygon comes out mirrored
// across the axis (y turned), along +y it is turned a quarter.
const ShapeCase kShapes[] = {
    {kArrowEnd, {110, 20}, {{-2, -2}, {92, -2}, {90, -5}, {100, 0}, {90, 5}, {92, 2}, {-2, 2}, {-2, -2}}},
    {kArrowStart, {110, 20}, {{0, 0}, {8, -5}, {8, -2}, {102, -2}, {102, 2}, {8, 2}, {8, 5}, {0, 0}}},
    {kArrowBoth,
     {110, 20},
     {{0, 0}, {10, -5}, {8, -2}, {92, -2}, {90, -5}, {100, 0}, {90, 5}, {92, 2}, {8, 2}, {10, 5}, {0, 0}}},
    {kArrowBar, {110, 20}, {{-2, -2}, {102, -2}, {102, 2}, {-2, 2}}},
    // Downwards: x along the arrow becomes y, y across becomes x.
    {kArrowEnd, {10, 70}, {{2, -2}, {2, 42}, {5, 40}, {0, 50}, {-5, 40}, {-2, 42}, {-2, -2}, {2, -2}}},
    {kArrowBar, {10, 70}, {{2, -2}, {2, 52}, {-2, 52}, {-2, -2}}},
};

TEST(DrawArrowTest, PolygonOfEachTypeFollowsTheDirection)
{
    for (const ShapeCase& c : kShapes) {
        // The trace labels each failure with its type and end point, since one test runs every
        // case.
        SCOPED_TRACE(testing::Message() << "type " << c.Type << " to " << c.End.x << "," << c.End.y);
        TDrawArrow arrow;
        arrow.SetArrowSize(2);
        arrow.SetArrowType(c.Type);
        arrow.SetStartPoint(10, 20);
        arrow.SetEndPoint(c.End.x, c.End.y);
        ExpectPoints(PolygonOf(arrow), c.Expected);
        // Building the polygon leaves the arrow clean.
        EXPECT_FALSE(arrow.Dirty);
    }
}

TEST(DrawArrowTest, DiagonalArrowEndsAtTheEndPoint)
{
    TDrawArrow arrow;
    arrow.SetStartPoint(0, 0);
    // A 3-4-5 triangle keeps the tip exact: with the default end type, point 3 is the tip and must
    // land on (30, 40).
    arrow.SetEndPoint(30, 40);  // length 50
    const std::vector<Pt> points = PolygonOf(arrow);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_NEAR(points[3].X, 30, 1e-3);
    EXPECT_NEAR(points[3].Y, 40, 1e-3);
}

TEST(DrawArrowTest, SettersRefuseAndClampAsTheyShould)
{
    TDrawArrow arrow;
    EXPECT_EQ(arrow.ArrowType, kArrowEnd);
    EXPECT_EQ(arrow.ArrowSize, 3);
    arrow.SetArrowType(kArrowBoth);
    // 7 is no known type, so the setter leaves kArrowBoth in place.
    arrow.SetArrowType(7);
    EXPECT_EQ(arrow.ArrowType, kArrowBoth);
    for (int size : {0, -4}) {
        // Sizes below 1 are clamped to 1 rather than ignored.
        arrow.SetArrowSize(size);
        EXPECT_EQ(arrow.ArrowSize, 1) << size;
    }
    arrow.BuildPolygon();
    // Setting the end point to its current value must not mark the polygon for a rebuild.
    arrow.SetEndPoint(arrow.EndPoint.x, arrow.EndPoint.y);
    EXPECT_FALSE(arrow.Dirty) << "an unchanged point leaves the polygon alone";
    arrow.SetEndPoint(5, 5);
    EXPECT_TRUE(arrow.Dirty);
}

TEST(DrawArrowTest, TakesOutlineAndShadowFromTheFrame)
{
    TCtrlMarco frame;
    frame.SetBorderColor(0x123456);
    frame.SetShadowColor(0x0000FF);
    frame.SetShadowAlpha(77);
    frame.SetShadowSize(4);
    TDrawArrow arrow;
    // The frame's border colour becomes the arrow's LineColor, and its shadow colour, alpha and
    // size carry over unchanged.
    arrow.TakeFrameStyle(frame);
    EXPECT_EQ(arrow.LineColor, TColor(0x123456));
    EXPECT_EQ(arrow.ShadowColor, TColor(0x0000FF));
    EXPECT_EQ(arrow.ShadowAlpha, 77);
    EXPECT_EQ(arrow.ShadowSize, 4);
}

TEST(DrawArrowTest, KeysWriteAndReadBack)
{
    TDrawArrow arrow;
    arrow.SetArrowColor(0x00112233);
    arrow.SetArrowAlpha(90);
    arrow.SetArrowSize(5);
    arrow.SetArrowType(kArrowBar);
    TProjectStream stream;
    arrow.WriteArrowProperties(stream);
    // The keys come out in a fixed order, the colour as "$" with eight hex digits, each line ended
    // by CRLF.
    EXPECT_EQ(stream.Text(), QStringLiteral("ArrowColor=$00112233\r\nArrowAlpha=90\r\nArrowSize=5\r\nArrowType=3\r\n"));

    TDrawArrow back;
    EXPECT_TRUE(back.ReadArrowProperty(u"ArrowColor", u"$00112233"));
    EXPECT_TRUE(back.ReadArrowProperty(u"ArrowAlpha", u"90"));
    EXPECT_TRUE(back.ReadArrowProperty(u"ArrowSize", u"5"));
    EXPECT_TRUE(back.ReadArrowProperty(u"ArrowType", u"3"));
    // A false return means the key was not taken, so the caller can offer it elsewhere.
    EXPECT_FALSE(back.ReadArrowProperty(u"arrowtype", u"1")) << "keys match case-sensitively";
    // The key is still taken (true) even though 9 is no valid type; the check at the end shows the
    // value is dropped.
    EXPECT_TRUE(back.ReadArrowProperty(u"ArrowType", u"9"));
    EXPECT_EQ(back.ArrowColor, TColor(0x00112233));
    EXPECT_EQ(back.ArrowAlpha, 90);
    EXPECT_EQ(back.ArrowSize, 5);
    EXPECT_EQ(back.ArrowType, kArrowBar) << "an unknown type keeps the one before";
}

TEST(DrawArrowTest, ShadowInTheBottomLayerBodyInTheTop)
{
    TDrawArrow arrow;
    // Colours are given as 0x00BBGGRR, while Pixel reads 0xRRGGBB, so red comes back as 0xFF0000.
    arrow.SetArrowColor(0x0000FF);   // red
    arrow.SetShadowColor(0x00FF00);  // green
    arrow.SetShadowSize(10);
    arrow.SetArrowSize(4);
    arrow.SetStartPoint(30, 40);
    arrow.SetEndPoint(170, 40);

    TCanvas shadowOnly;
    // With offset 10 the shaft at y 40 spans x 20 to 160; the shadow lies 10 below it, so (80, 50)
    // is green and the shaft's own row stays white.
    arrow.Paint(shadowOnly.Graphics.get(), 10, 0, kLayerBottom);
    EXPECT_EQ(shadowOnly.Pixel(80, 50), 0x00FF00u) << "shadow shifted by its size, the offset subtracted";
    EXPECT_EQ(shadowOnly.Pixel(80, 40), 0xFFFFFFu);

    TCanvas bodyOnly;
    // The top layer paints only the body, so the shadow row stays white.
    arrow.Paint(bodyOnly.Graphics.get(), 10, 0, kLayerTop);
    EXPECT_EQ(bodyOnly.Pixel(80, 40), 0xFF0000u);
    EXPECT_EQ(bodyOnly.Pixel(80, 50), 0xFFFFFFu);

    TCanvas middle;
    arrow.Paint(middle.Graphics.get(), 10, 0, kLayerMiddle);
    EXPECT_EQ(middle.Pixel(80, 40), 0xFFFFFFu) << "the middle layer draws nothing";
}

TEST(DrawArrowTest, MeetingEndsDrawNothing)
{
    TDrawArrow arrow;
    arrow.SetArrowColor(0x0000FF);
    arrow.SetStartPoint(50, 50);
    // Start and end coincide, giving a zero-length arrow.
    arrow.SetEndPoint(50, 50);
    TCanvas canvas;
    arrow.Paint(canvas.Graphics.get(), 0, 0, kLayerTop);
    // Samples every 5 pixels across the point; all must stay white.
    for (int x = 40; x <= 60; x += 5)
        EXPECT_EQ(canvas.Pixel(x, 50), 0xFFFFFFu) << x;
}

}  // namespace
