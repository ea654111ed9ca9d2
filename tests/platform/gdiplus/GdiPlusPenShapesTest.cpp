// Pens inside closed figures and caps at the ends of lines, and ellipses: the bands and figures
// they cover, probed by pixel.
#include "platform/gdiplus/GdiPlusPath.h"

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Gdiplus;
using namespace kovtest;

namespace {

// Each figure has its left edge at x = 10 and a 6-pixel pen: centred, the band spans 7 to 13, so 8
// and 11 are blue and 15 white; inset, it spans 10 to 16, so 8 turns white and 15 blue, and 17
// stays white either way.
TEST(GdiPlusPenShapesTest, InsetPensKeepTheOutlineInsideEveryFigure)
{
    enum Figure { Rectangle, Ellipse, Polygon };
    for (const Figure figure : {Rectangle, Ellipse, Polygon}) {
        SCOPED_TRACE(int(figure));
        for (const PenAlignment alignment : {PenAlignmentCenter, PenAlignmentInset}) {
            Canvas canvas(80);
            Pen pen(Color(Blue), 6);
            EXPECT_EQ(pen.SetAlignment(alignment), Ok);
            const PointF square[] = {{10, 10}, {70, 10}, {70, 70}, {10, 70}};
            switch (figure) {
            case Rectangle: EXPECT_EQ(canvas.graphics->DrawRectangle(&pen, 10, 10, 60, 60), Ok); break;
            case Ellipse: EXPECT_EQ(DrawEllipse(canvas.graphics.get(), &pen, 10, 10, 60, 60), Ok); break;
            case Polygon: EXPECT_EQ(DrawPolygon(canvas.graphics.get(), &pen, square, 4), Ok); break;
            }
            const bool inset = alignment == PenAlignmentInset;
            EXPECT_EQ(canvas.At(8, 40), inset ? White : Blue) << "outside the left edge";
            EXPECT_EQ(canvas.At(11, 40), Blue);
            EXPECT_EQ(canvas.At(15, 40), inset ? Blue : White) << "6 pixels in from the edge";
            EXPECT_EQ(canvas.At(17, 40), White);
            EXPECT_EQ(canvas.At(40, 40), White);
        }
    }
    Pen thin(Color(Blue), 1);
    thin.SetAlignment(PenAlignmentInset);
    // Even after inset was asked for, a pen one pixel wide reports that it does not draw inside.
    EXPECT_FALSE(thin.DrawsInside()) << "a pen of one pixel is always centred";
    // An alignment outside the enum is refused, and the inset alignment set before stays.
    EXPECT_EQ(thin.SetAlignment(PenAlignment(7)), InvalidParameter);
    EXPECT_EQ(thin.GetAlignment(), PenAlignmentInset);
}

TEST(GdiPlusPenShapesTest, EllipsesFillTheInscribedFigure)
{
    Canvas canvas(80);
    SolidBrush blue{Color(Blue)};
    // The box spans x 10 to 70 and y 20 to 60; (11, 40) lies just inside the left tip, while (12,
    // 22) in the box's corner and (40, 62) below the box stay white.
    EXPECT_EQ(FillEllipse(canvas.graphics.get(), &blue, 10, 20, 60, 40), Ok);
    EXPECT_EQ(canvas.At(40, 40), Blue);
    EXPECT_EQ(canvas.At(11, 40), Blue);
    EXPECT_EQ(canvas.At(12, 22), White) << "the box's corner";
    EXPECT_EQ(canvas.At(40, 62), White);
    EXPECT_EQ(FillEllipse(nullptr, &blue, 0, 0, 1, 1), InvalidParameter);
}

TEST(GdiPlusPenShapesTest, LineCapsReachBeyondTheEnds)
{
    struct Case {
        LineCap Cap;
        ARGB Beyond;  // 2 pixels past the end, on the line
        ARGB Wide;    // 4 pixels before the end, 7 off the line
    };
    // A horizontal line 8 wide from (20, 40) to (60, 40); the cap is at its end.
    const Case cases[] = {
        {LineCapFlat, White, White},       {LineCapSquare, Blue, White},        {LineCapRound, Blue, White},
        {LineCapTriangle, Blue, White},    {LineCapNoAnchor, White, White},     {LineCapSquareAnchor, Blue, Blue},
        {LineCapRoundAnchor, Blue, White}, {LineCapDiamondAnchor, Blue, White}, {LineCapArrowAnchor, White, White},
        {LineCap(0x55), White, White},
    };
    // The line covers y 36 to 44; a cap that colours x = 62 reaches at least 2 pixels past the
    // end, and in the table only the square anchor reaches y = 47, 7 off the line where the pen
    // alone gives 4.
    for (const Case& c : cases) {
        Canvas canvas(80);
        Pen pen(Color(Blue), 8);
        pen.SetEndCap(c.Cap);
        // Even the unknown value 0x55 is handed back as set, and it draws like a flat end.
        EXPECT_EQ(pen.GetEndCap(), c.Cap);
        EXPECT_EQ(canvas.graphics->DrawLine(&pen, 20, 40, 60, 40), Ok);
        EXPECT_EQ(canvas.At(40, 43), Blue);
        EXPECT_EQ(canvas.At(62, 40), c.Beyond) << std::hex << c.Cap;
        EXPECT_EQ(canvas.At(56, 47), c.Wide) << std::hex << c.Cap;
        EXPECT_EQ(canvas.At(16, 40), White) << "the start keeps its flat end";
    }
    // The arrow's tip is at the end; it is twice the pen wide where it meets the line.
    Canvas canvas(80);
    Pen pen(Color(Blue), 8);
    pen.SetStartCap(LineCapArrowAnchor);
    canvas.graphics->DrawLine(&pen, 20, 40, 60, 40);
    // With the arrow at the start, y = 46 lies 6 off the line, beyond the pen's half width of 4:
    // it is covered at x = 35 and clear at x = 22 near the start.
    EXPECT_EQ(canvas.At(35, 46), Blue);
    EXPECT_EQ(canvas.At(22, 46), White);
}

}  // namespace
