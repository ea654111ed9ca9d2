// Glyphs painted into pictures and probed by pixels: bracket strokes and serifs at the size
// where they thicken, hats and arcs, lines, text sizes, and the visor's offset.
#include "tests/equations/EquaTestSupport.h"

#include "controls/base/CtrlObject.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QImage>

using namespace equatest;

namespace {

// Each test paints onto one 80 × 80 white canvas, and a pixel counts as dark when its gray is
// under 128.
class EquaGlyphTest : public EquaTest {
protected:
    EquaGlyphTest() : canvas(80, 80, QImage::Format_ARGB32_Premultiplied) { canvas.fill(Qt::white); }

    // Each call opens a new Graphics on the same canvas, so later paints add to what is already
    // there; the offset is subtracted, so -10 moves the drawing 10 right.
    void Paint(TEquaSymbol& glyph, double dx = 0, double dy = 0)
    {
        Gdiplus::Graphics graphics(&canvas);
        glyph.Paint(&graphics, dx, dy);
    }
    bool Dark(int x, int y) const { return qGray(canvas.pixel(x, y)) < 128; }
    // Counts dark pixels in columns from up to, but not including, to.
    int DarkInRow(int y, int from = 0, int to = 80) const
    {
        int count = 0;
        for (int x = from; x < to; ++x)
            count += Dark(x, y);
        return count;
    }
    // The rightmost (or leftmost) dark pixel of the rows, -1 when none.
    int Extreme(int top, int bottom, bool rightmost) const
    {
        // Scans the rows from top to bottom inclusive across the whole width.
        int found = -1;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 80; ++x)
                if (Dark(x, y) && (found < 0 || (rightmost ? x > found : x < found)))
                    found = x;
        return found;
    }
    bool Blank() const
    {
        for (int y = 0; y < 80; ++y)
            if (DarkInRow(y))
                return false;
        return true;
    }

    QImage canvas;
};

struct TBracketCase {
    int kind;
    double size;
    int stroke;      // width of the vertical stroke
    int serifReach;  // the serifs' far end, from the glyph's point
};

// Even kinds must ink from x 40 rightwards and odd kinds leftwards; kinds 2 and 3 have no serifs.
TEST_F(EquaGlyphTest, BracketsThickenFromSizeThirty)
{
    const TBracketCase cases[] = {
        {0, 29, 1, 5}, {0, 30, 2, 10}, {1, 29, 1, -5}, {1, 30, 2, -10}, {2, 29, 1, 0}, {3, 30, 2, 0},
    };
    for (const TBracketCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
        canvas.fill(Qt::white);
        TEquaSymbolMatriz bracket(c.kind, clBlack);
        bracket.SetPosition(40, 10);
        bracket.SetSize(c.size);
        Paint(bracket);
        // For size 29 the middle row is 10 + 14 = 24; for size 30 it is 25.
        const int middle = 10 + int(c.size) / 2;
        EXPECT_EQ(DarkInRow(middle), c.stroke);
        // The stroke stands inside the point, on the side the bracket encloses.
        if (c.kind % 2 == 0)
            EXPECT_GE(Extreme(middle, middle, false), 40);
        else
            EXPECT_LE(Extreme(middle, middle, true), 40);
        const int top = 10, bottom = 10 + int(c.size) - 1;
        if (c.serifReach == 0) {
            EXPECT_EQ(DarkInRow(top + c.stroke), c.stroke) << "bars have no serifs";
            continue;
        }
        // The serif rows lie one stroke in from each end: at size 30 with stroke 2, rows 12 and
        // 38, reaching x 50 for kind 0 and x 30 for kind 1, within one pixel.
        for (int row : {top + c.stroke, bottom + 1 - c.stroke}) {
            const int reach = c.serifReach > 0 ? Extreme(row, row, true) : Extreme(row, row, false);
            EXPECT_NEAR(reach, 40 + c.serifReach, 1) << row;
        }
    }
}

TEST_F(EquaGlyphTest, AHatMeetsAtTheMiddleAndAnArcBowsOverTheWidth)
{
    TEquaSymbolCapote hat(0, clBlack, 5);
    hat.SetPosition(0, 0);
    hat.SetSize(20);
    // A size of 20 from x 0, shifted by 10, spans columns 10 to 30, so the apex is expected at
    // column 20 and the feet near either end, four or five rows lower.
    Paint(hat, -10, -10);  // drawn 10 right and 10 down
    EXPECT_TRUE(Dark(20, 10)) << "the apex";
    EXPECT_TRUE(Dark(11, 14) || Dark(10, 15)) << "the left foot";
    EXPECT_TRUE(Dark(29, 14) || Dark(30, 15)) << "the right foot";
    EXPECT_FALSE(Dark(20, 14)) << "nothing under the apex";
    EXPECT_FALSE(Dark(20, 9));

    canvas.fill(Qt::white);
    TEquaSymbolCapote arc(1, clBlack, 5);
    arc.SetPosition(10, 10);
    arc.SetSize(40);
    Paint(arc);
    // The arc spans x 10 to 50, so its top is looked for in columns 25 to 34 around the middle, x
    // 30.
    EXPECT_GT(DarkInRow(10, 25, 35) + DarkInRow(11, 25, 35), 0) << "the top of the arc";
    EXPECT_EQ(DarkInRow(24), 0) << "the arc ends above the ellipse's middle";
    EXPECT_EQ(DarkInRow(40), 0);
}

TEST_F(EquaGlyphTest, LinesAndTextsTakeTheirSize)
{
    TEquaSymbolLinea line(clBlack, 3);
    line.SetPosition(5, 20);
    line.SetSize(30);
    Paint(line);
    // From x 5, a size of 30 inks exactly columns 5 to 34 of row 20; a width of 3 also darkens
    // rows 19 and 21 but not row 23.
    EXPECT_EQ(DarkInRow(20, 0, 80), 30);
    EXPECT_TRUE(Dark(20, 19) && Dark(20, 21));
    EXPECT_FALSE(Dark(20, 23));

    TTextFont font(QStringLiteral("Arial"), 10);
    font.SetColor(0x00FF00);
    TEquaSymbolTexto text(QStringLiteral("ab"), font);
    text.SetPosition(7, 8);
    text.SetSize(12.5);
    EXPECT_FLOAT_EQ(text.Font.GetSize(), 12.5f);
    // The fake measurer records each text draw: position (7, 8) less the offset (2, 3) gives (5,
    // 5), at the new size of 12.5, in the font's green.
    Paint(text, 2, 3);
    ASSERT_EQ(measurer.Draws.size(), 1u);
    EXPECT_EQ(measurer.Draws[0].Text, u"ab");
    EXPECT_FLOAT_EQ(measurer.Draws[0].Size, 12.5f);
    EXPECT_FLOAT_EQ(measurer.Draws[0].X, 5.0f);
    EXPECT_FLOAT_EQ(measurer.Draws[0].Y, 5.0f);
    EXPECT_EQ(measurer.Draws[0].Color, QColor(0, 255, 0));
}

TEST_F(EquaGlyphTest, TheVisorPaintsItsGlyphsInOrderAtItsOffset)
{
    TEquaVisor visor;
    {
        Gdiplus::Graphics graphics(&canvas);
        visor.Paint(&graphics, 0, 0);
    }
    EXPECT_TRUE(Blank()) << "an empty visor paints nothing";

    Tree("d'a''b'")->Emit(visor);
    {
        Gdiplus::Graphics graphics(&canvas);
        visor.Paint(&graphics, -20, -30);
    }
    // Only the two leaves are text draws; the fraction's bar is a line and is checked on the
    // canvas.
    ASSERT_EQ(measurer.Draws.size(), 2u);
    EXPECT_EQ(measurer.Draws[0].Text, u"a");
    // Drawn 1 left of the leaf: the ink (1.5 inside the 5 advance) centred on the leaf 3 wide.
    EXPECT_FLOAT_EQ(measurer.Draws[0].X, 19.15f);
    EXPECT_FLOAT_EQ(measurer.Draws[0].Y, 30.0f);
    // The bar, 2 wide, at 12.165 below the top.
    EXPECT_TRUE(Dark(21, 42) || Dark(21, 41));
    visor.Clear();
    EXPECT_EQ(visor.Symbols.Count(), 0);
}

}  // namespace
