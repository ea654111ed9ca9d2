/*
 * Checks drawing through Graphics on 32bppARGB bitmaps: fills and clears under clips, the six ways
 * a second clip combines with the first, prepended and appended transforms, Save and Restore,
 * scaled, cropped and turned DrawImage, pens with dash styles, and surfaces that cannot be drawn
 * on. WhiteCanvas and Quad build the inputs. Each test that reads pixels draws inside a scope
 * holding its Graphics and reads with PixelAt once that scope has closed. Expected values are
 * whole ARGB colours, compared exactly.
 */
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPainter.h"

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

#include <gtest/gtest.h>

using namespace Gdiplus;
using namespace kovtest;

namespace {

// A 20x20 white bitmap.
std::unique_ptr<Bitmap> WhiteCanvas()
{
    auto canvas = std::make_unique<Bitmap>(20, 20, PixelFormat32bppARGB);
    // The temporary Graphics clears the canvas and goes away within this statement, so no Graphics
    // still refers to the canvas when it is returned.
    Graphics(canvas.get()).Clear(Color(White));
    return canvas;
}

// A 2x2 picture: red, green on top; blue, white below.
std::unique_ptr<Bitmap> Quad()
{
    auto quad = std::make_unique<Bitmap>(2, 2, PixelFormat32bppARGB);
    Graphics g(quad.get());
    // Indexed [y][x], so the top row is red then green.
    const ARGB colours[2][2] = {{Red, Green}, {Blue, White}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            SolidBrush brush{Color(colours[y][x])};
            // Each 1 by 1 fill covers exactly one pixel, as the next test checks.
            g.FillRectangle(&brush, x, y, 1, 1);
        }
    }
    return quad;
}

}  // namespace

TEST(GdiPlusGraphics, FillRectangleCoversExactlyItsPixels)
{
    auto canvas = WhiteCanvas();
    {
        Graphics g(canvas.get());
        SolidBrush red{Color(Red)};
        // Covers x 5 to 8 and y 5 to 7. The probes below sit on its far corner (8, 7) and just
        // past each edge.
        ASSERT_EQ(g.FillRectangle(&red, 5, 5, 4, 3), Ok);
        // A null brush is refused.
        EXPECT_EQ(g.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
    }
    EXPECT_EQ(PixelAt(*canvas, 5, 5), Red);
    EXPECT_EQ(PixelAt(*canvas, 8, 7), Red);
    EXPECT_EQ(PixelAt(*canvas, 9, 7), White);
    EXPECT_EQ(PixelAt(*canvas, 8, 8), White);
    EXPECT_EQ(PixelAt(*canvas, 4, 5), White);
}

TEST(GdiPlusGraphics, ClearReplacesAlphaInsideTheClipOnly)
{
    auto canvas = WhiteCanvas();
    {
        Graphics g(canvas.get());
        g.SetClip(Rect(0, 0, 10, 20));
        g.TranslateTransform(3, 3);  // Clear ignores the transform
        // Clear sets pixels to the colour rather than blending it, so transparent black over white
        // leaves alpha 0 instead of white.
        ASSERT_EQ(g.Clear(Color(0x00000000)), Ok);
    }
    // (0, 0) is cleared although the transform moved the origin to (3, 3), and (9, 19) is the
    // clip's last pixel.
    EXPECT_EQ(PixelAt(*canvas, 0, 0), 0x00000000u);
    EXPECT_EQ(PixelAt(*canvas, 9, 19), 0x00000000u);
    EXPECT_EQ(PixelAt(*canvas, 10, 0), White);
}

TEST(GdiPlusGraphics, ClipCombinations)
{
    // First clip: x 0-9; second rectangle: x 5-14; probes at x 2, 7, 12 and 17.
    struct Case {
        CombineMode mode;
        ARGB at2, at7, at12, at17;
    };
    // Replace keeps 5-14, Intersect 5-9, Union 0-14, and Xor 0-4 with 10-14. Exclude is the first
    // minus the second (0-4), and Complement is the second minus the first (10-14). x 17 lies in
    // neither.
    const Case cases[] = {
        {CombineModeReplace, White, Red, Red, White},   {CombineModeIntersect, White, Red, White, White},
        {CombineModeUnion, Red, Red, Red, White},       {CombineModeXor, Red, White, Red, White},
        {CombineModeExclude, Red, White, White, White}, {CombineModeComplement, White, White, Red, White},
    };
    for (const Case& c : cases) {
        auto canvas = WhiteCanvas();
        {
            Graphics g(canvas.get());
            g.SetClip(RectF(0, 0, 10, 20));
            ASSERT_EQ(g.SetClip(RectF(5, 0, 10, 20), c.mode), Ok);
            SolidBrush red{Color(Red)};
            g.FillRectangle(&red, 0, 0, 20, 20);
        }
        EXPECT_EQ(PixelAt(*canvas, 2, 1), c.at2) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(*canvas, 7, 1), c.at7) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(*canvas, 12, 1), c.at12) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(*canvas, 17, 1), c.at17) << "mode " << c.mode;
    }
}

TEST(GdiPlusGraphics, TransformOrderFollowsPrependAndAppend)
{
    // Scale by 2 then translate by 5: prepended, the translation happens before the scale.
    struct Case {
        MatrixOrder order;
        int expectedX;
    };
    // Prepended, x 1 is translated to 6 and then scaled to 12. Appended, it is scaled to 2 and
    // then moved to 7. The scaled rectangle is 2 by 2, so it spans expectedX and the next pixel on
    // rows 0 and 1.
    for (const Case& c : {Case{MatrixOrderPrepend, 12}, Case{MatrixOrderAppend, 7}}) {
        auto canvas = WhiteCanvas();
        {
            Graphics g(canvas.get());
            g.ScaleTransform(2, 2);
            g.TranslateTransform(5, 0, c.order);
            SolidBrush blue{Color(Blue)};
            g.FillRectangle(&blue, 1, 0, 1, 1);
        }
        EXPECT_EQ(PixelAt(*canvas, c.expectedX, 0), Blue) << "order " << c.order;
        EXPECT_EQ(PixelAt(*canvas, c.expectedX + 1, 1), Blue) << "order " << c.order;
        EXPECT_EQ(PixelAt(*canvas, c.expectedX + 2, 0), White) << "order " << c.order;
        EXPECT_EQ(PixelAt(*canvas, c.expectedX - 1, 0), White) << "order " << c.order;
    }
}

TEST(GdiPlusGraphics, RestoreGoesBackToTheSavedClipTransformAndModes)
{
    auto canvas = WhiteCanvas();
    {
        Graphics g(canvas.get());
        // outer is taken before any change, so restoring it brings back the defaults checked
        // below.
        const GraphicsState outer = g.Save();
        g.SetClip(Rect(0, 0, 2, 2));
        g.TranslateTransform(10, 10);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // Restoring outer discards this inner state too, so its token is not kept.
        g.Save();
        g.ResetClip();
        ASSERT_EQ(g.Restore(outer), Ok);  // drops the inner state too
        EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeBilinear);
        EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeNone);
        SolidBrush green{Color(Green)};
        // With no clip and no translation left, the fill covers the whole canvas from (0, 0) to
        // (19, 19).
        g.FillRectangle(&green, 0, 0, 20, 20);
    }
    EXPECT_EQ(PixelAt(*canvas, 0, 0), Green);
    EXPECT_EQ(PixelAt(*canvas, 19, 19), Green);
}

TEST(GdiPlusGraphics, DrawImageScalesAndCropsWithNearestNeighbour)
{
    auto quad = Quad();
    auto canvas = WhiteCanvas();
    {
        Graphics g(canvas.get());
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        // Stretched to 8 by 8, each source pixel becomes a 4 by 4 block. So (1, 1), (6, 1), (1, 6)
        // and (6, 6) fall in red, green, blue and white.
        ASSERT_EQ(g.DrawImage(quad.get(), 0, 0, 8, 8), Ok);
        // The source's right column only, stretched to 2x4 at (10, 0).
        ASSERT_EQ(g.DrawImage(quad.get(), Rect(10, 0, 2, 4), 1, 0, 1, 2, UnitPixel), Ok);
        // At its own size the quad covers 14 to 15, so (16, 16) is past it.
        ASSERT_EQ(g.DrawImage(quad.get(), 14, 14), Ok);
        // Only pixel units are handled for the source rectangle.
        EXPECT_EQ(g.DrawImage(quad.get(), Rect(0, 0, 1, 1), 0, 0, 1, 1, UnitInch), NotImplemented);
    }
    EXPECT_EQ(PixelAt(*canvas, 1, 1), Red);
    EXPECT_EQ(PixelAt(*canvas, 6, 1), Green);
    EXPECT_EQ(PixelAt(*canvas, 1, 6), Blue);
    EXPECT_EQ(PixelAt(*canvas, 6, 6), White);
    // The cropped right column is green above white, each stretched to 2 rows, so (11, 3) is
    // white.
    EXPECT_EQ(PixelAt(*canvas, 10, 0), Green);
    EXPECT_EQ(PixelAt(*canvas, 11, 3), White);
    EXPECT_EQ(PixelAt(*canvas, 14, 14), Red);
    EXPECT_EQ(PixelAt(*canvas, 15, 15), White);
    EXPECT_EQ(PixelAt(*canvas, 16, 16), White);
}

TEST(GdiPlusGraphics, DrawImageToThreePointsTurnsTheImage)
{
    auto quad = Quad();
    Bitmap turned(2, 2, PixelFormat32bppARGB);
    {
        Graphics g(&turned);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        // A quarter turn clockwise: top-left to (2, 0), top-right to (2, 2), bottom-left to (0, 0).
        const PointF corners[3] = {PointF(2, 0), PointF(2, 2), PointF(0, 0)};
        // The three points are where the source's top-left, top-right and bottom-left corners go;
        // the fourth corner follows from them.
        ASSERT_EQ(g.DrawImage(quad.get(), corners, 3), Ok);
        // Two points cannot define the mapping, so they are refused.
        EXPECT_EQ(g.DrawImage(quad.get(), corners, 2), InvalidParameter);
    }
    EXPECT_EQ(PixelAt(turned, 1, 0), Red);
    EXPECT_EQ(PixelAt(turned, 1, 1), Green);
    EXPECT_EQ(PixelAt(turned, 0, 0), Blue);
    EXPECT_EQ(PixelAt(turned, 0, 1), White);
}

TEST(GdiPlusGraphics, PenDrawsOutlinesAndLines)
{
    auto canvas = WhiteCanvas();
    {
        Graphics g(canvas.get());
        Pen blue(Color(Blue), 1);
        // A 1-wide outline at (2, 2) of size 5 lands on x and y both 2 and 7, leaving the inside
        // white.
        ASSERT_EQ(g.DrawRectangle(&blue, 2, 2, 5, 5), Ok);
        SolidBrush redBrush{Color(Red)};
        Pen red(&redBrush, 2);
        // A 2-wide line along y = 15 covers rows 14 and 15 only.
        ASSERT_EQ(g.DrawLine(&red, 10, 15, 19, 15), Ok);
    }
    EXPECT_EQ(PixelAt(*canvas, 2, 2), Blue);
    EXPECT_EQ(PixelAt(*canvas, 7, 7), Blue);
    EXPECT_EQ(PixelAt(*canvas, 4, 4), White);
    EXPECT_EQ(PixelAt(*canvas, 12, 14), Red);
    EXPECT_EQ(PixelAt(*canvas, 12, 15), Red);
    EXPECT_EQ(PixelAt(*canvas, 12, 17), White);
}

TEST(GdiPlusGraphics, DashStylesRepeatTheirPatternInPenWidths)
{
    // A 2-unit pen along y = 5 from x = 0: each pattern unit is two pixels long.
    struct Case {
        DashStyle style;
        const char* pixels;  // x = 0, 2, 4, ...: '#' drawn, '.' a gap
    };
    const Case cases[] = {
        {DashStyleSolid, "#########"},   {DashStyleDash, "###.###.#"},       {DashStyleDot, "#.#.#.#.#"},
        {DashStyleDashDot, "###.#.###"}, {DashStyleDashDotDot, "###.#.#.#"},
    };
    // Row 4 lies in the 2-wide line centred on y = 5. Sampling every other pixel reads one pattern
    // unit per character, so Dash shows three units on and one off.
    for (const Case& c : cases) {
        auto canvas = WhiteCanvas();
        {
            Graphics g(canvas.get());
            Pen red(Color(Red), 2);
            ASSERT_EQ(red.SetDashStyle(c.style), Ok);
            EXPECT_EQ(red.GetDashStyle(), c.style);
            ASSERT_EQ(g.DrawLine(&red, 0, 5, 18, 5), Ok);
        }
        for (int i = 0; c.pixels[i]; ++i)
            EXPECT_EQ(PixelAt(*canvas, 2 * i, 4), c.pixels[i] == '#' ? Red : White) << c.style << " at " << 2 * i;
    }
    Pen pen(Color(Red), 1);
    // Custom dash patterns are not accepted, and the refused call leaves the style solid.
    EXPECT_EQ(pen.SetDashStyle(DashStyleCustom), InvalidParameter);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
}

TEST(GdiPlusGraphics, UnusableSurfaceFailsEveryCall)
{
    Bitmap broken(0, 0);
    Graphics g(&broken);
    // A 0 by 0 bitmap cannot be drawn on. The Graphics over it records InvalidParameter, every
    // later call returns WrongState, and there is no painter behind it.
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    SolidBrush red{Color(Red)};
    EXPECT_EQ(g.FillRectangle(&red, 0, 0, 1, 1), WrongState);
    EXPECT_EQ(g.Clear(Color(Red)), WrongState);
    EXPECT_EQ(GetPainter(g), nullptr);
    // A Graphics over no device fails the same way.
    Graphics none(static_cast<QPaintDevice*>(nullptr));
    EXPECT_EQ(none.DrawImage(&broken, 0, 0), WrongState);
}
