// Panels and image controls painted and probed by pixel, their sizing rules, and captions drawn
// word-wrapped in a rectangle against the fake measurer.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/controls/WidgetTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/base/CtrlFactory.h"
#include "controls/widgets/CtrlImage.h"
#include "controls/widgets/CtrlPanel.h"

using namespace kovtest;

namespace {

// The sum of the three colour bytes, 0 to 765, lets the gradient tests compare the two ends
// without knowing the exact blended colours.
int Brightness(quint32 rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

class PanelTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        panel.SetLeft(10);
        panel.SetTop(10);
    }
    // Each probe paints on a new 300 × 150 canvas, so pixels left from an earlier probe never
    // reach the result.
    quint32 PaintAndProbe(int x, int y, int layer = kLayerMiddle)
    {
        TCanvas canvas(300, 150);
        panel.Draw(canvas.Graphics.get(), 0, 0, layer);
        return canvas.Pixel(x, y);
    }

    // A single-colour strip 200 long and 50 thick; the image panel test grows from it to 204 × 54.
    TStylePackageScope style{{{QStringLiteral("Panel.png"), PieceStrip({{200, kBlue}}, 50)}}};
    TCtrlPanel panel;
};

TEST_F(PanelTest, DefaultsOfANewPanel)
{
    EXPECT_EQ(panel.Width, 120);
    EXPECT_EQ(panel.Height, 80);
    EXPECT_EQ(panel.BrdSize, 2);
    EXPECT_EQ(panel.Background, clWindow);
    EXPECT_EQ(panel.Font.Name, u"Arial");
    EXPECT_EQ(panel.Font.Size, 12);
}

// The background is given in the opposite byte order from the probed pixel, so 0x0000FF reads back
// as 0xFF0000. With a border of 2, the corner (10, 10) is outline and (14, 14) is fill.
TEST_F(PanelTest, WithoutABorderTheFillCoversTheWholeBox)
{
    panel.SetBrdSize(0);
    panel.SetBackground(0x0000FF);  // red
    EXPECT_EQ(PaintAndProbe(10, 10), 0xFF0000u);
    panel.SetBrdSize(2);
    EXPECT_EQ(PaintAndProbe(10, 10), 0x000000u);  // the outline, black
    EXPECT_EQ(PaintAndProbe(14, 14), 0xFF0000u);
}

// The panel spans x 10 to 130 and y 10 to 90, so each probe pair sits near opposite edges. Going
// from white to black, the start edge must be brighter, and the two points across the other axis
// must be equal.
TEST_F(PanelTest, GradientDirections)
{
    panel.SetFillMode(kFillGradient);
    panel.SetGradColor1(clWhite);
    panel.SetGradColor2(clBlack);
    panel.SetBrdSize(0);
    panel.SetGradDirect(1);  // left to right
    EXPECT_GT(Brightness(PaintAndProbe(12, 50)), Brightness(PaintAndProbe(125, 50)));
    EXPECT_EQ(Brightness(PaintAndProbe(70, 12)), Brightness(PaintAndProbe(70, 85)));
    panel.SetGradDirect(0);  // top to bottom
    EXPECT_GT(Brightness(PaintAndProbe(70, 12)), Brightness(PaintAndProbe(70, 85)));
    EXPECT_EQ(Brightness(PaintAndProbe(12, 50)), Brightness(PaintAndProbe(125, 50)));
}

// The 200 × 50 picture plus a 2-pixel border on each side gives 204 × 54, and without Stretch a
// later SetSize is ignored. Stretched to 100 × 40, the picture covers x 10 to 109 and y 10 to 49,
// outline included, so (111, 51) stays white. Loading from the package leaves ImageName empty.
TEST_F(PanelTest, AnImagePanelSizesToItsPictureUnlessStretched)
{
    panel.SetFillMode(kFillImage);
    panel.LoadImage(style.Package(), QStringLiteral("Panel.png"));
    panel.RecalcNow();
    EXPECT_EQ(panel.Width, 204);
    EXPECT_EQ(panel.Height, 54);
    panel.SetSize(50, 50);
    EXPECT_EQ(panel.Width, 204);
    panel.SetStretch(true);
    panel.SetSize(100, 40);
    panel.RecalcNow();
    EXPECT_EQ(panel.Width, 100);
    EXPECT_EQ(panel.Height, 40);
    EXPECT_EQ(PaintAndProbe(10, 10), 0x0000FFu);  // the picture covers the outline
    EXPECT_EQ(PaintAndProbe(109, 49), 0x0000FFu);
    EXPECT_EQ(PaintAndProbe(111, 51), 0xFFFFFFu);
    EXPECT_TRUE(panel.ImageName.isEmpty());
}

// Under fill mode 2 the background colour is not used: the inside stays white and only the black
// outline at x 10 is drawn.
TEST_F(PanelTest, OtherFillModesDrawOnlyTheOutline)
{
    panel.SetFillMode(2);
    panel.SetBackground(0x0000FF);
    EXPECT_EQ(PaintAndProbe(50, 50), 0xFFFFFFu);
    EXPECT_EQ(PaintAndProbe(10, 50), 0x000000u);
}

// Drawing on the bottom or top layer leaves the whole canvas white.
TEST_F(PanelTest, OnlyTheMiddleLayerIsPainted)
{
    panel.SetBackground(0x0000FF);
    for (int layer : {kLayerBottom, kLayerTop})
        EXPECT_EQ(PaintAndProbe(50, 50, layer), 0xFFFFFFu) << layer;
}

// The trailing break is dropped before drawing. The 4 characters measure 24 wide in a rectangle
// 108 wide and 76 high, so X is 6 + 42 = 48 and Y is 2 + 31 = 33.
TEST_F(PanelTest, ACaptionEndingWithLineBreaksIsCentredWithoutThem)
{
    TFakeTextMeasurer measurer;  // Arial 12: 6 pixels a character, lines 14.4 high
    panel.SetLeft(0);
    panel.SetTop(0);
    panel.SetCaption(QStringLiteral("Hola\r\n"));
    panel.SetHorzAlign(1);
    panel.SetVertAlign(1);
    PaintAndProbe(0, 0);
    ASSERT_EQ(measurer.Draws.size(), 1u);
    EXPECT_EQ(measurer.Draws[0].Text, u"Hola");
    // Text rectangle 6..114 across, 2..78 down: 24 × 14 centred.
    EXPECT_FLOAT_EQ(measurer.Draws[0].X, 6 + (108 - 24) / 2.0f);
    EXPECT_FLOAT_EQ(measurer.Draws[0].Y, 2 + (76 - 14) / 2);
}

// All set values must come back after a save and a load into a new panel, including the non-ASCII
// caption.
TEST_F(PanelTest, KeysAndFontSurviveTheObjectText)
{
    panel.SetFillMode(kFillGradient);
    panel.SetShadowSize(7);
    panel.SetBorderColor(0x112233);
    panel.SetGradDirect(3);
    panel.SetCaption(QStringLiteral("Índice"));
    panel.ImageName = QStringLiteral("Panel.png");
    panel.Font.Name = QStringLiteral("Verdana");
    panel.Font.Size = 9;
    TCtrlPanel read;
    LoadSaved(panel, read);
    EXPECT_EQ(read.FillMode, kFillGradient);
    EXPECT_EQ(read.ShadowSize, 7);
    EXPECT_EQ(read.BorderColor, TColor(0x112233));
    EXPECT_EQ(read.GradDirect, 3);
    EXPECT_EQ(read.Caption, u"Índice");
    EXPECT_EQ(read.ImageName, u"Panel.png");
    EXPECT_EQ(read.GetImage(), nullptr);  // a stored name loads nothing
    EXPECT_EQ(read.Font.Name, u"Verdana");
    EXPECT_EQ(read.Font.Size, 9);
}

// ---- captions in a rectangle ----

TEST_F(PanelTest, WrappedCaptionTallerThanItsRectangleStartsAtTheTop)
{
    // Each 4-letter word is 24 wide and the next word does not fit in 30, so every word takes its
    // own line. Three lines of 14.4 make 43.2, which is taller than 28, so the text starts at y 20
    // even though the alignment asks for the bottom. The third line would start at 48.8, past the
    // bottom at 48, so the probe at y 50 stays white.
    TFakeTextMeasurer measurer;
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 12;
    TCanvas canvas(200, 100);
    // Three lines of 24 pixels in a rectangle 30 wide and 28 high, aligned to the bottom.
    DrawTextInRect(canvas.Graphics.get(), QStringLiteral("aaaa bbbb cccc"), 0, font, 2, RECT{10, 20, 40, 48});
    ASSERT_EQ(measurer.Draws.size(), 3u);
    EXPECT_EQ(measurer.Draws[0].Text, u"aaaa");
    EXPECT_EQ(measurer.Draws[2].Text, u"cccc");
    EXPECT_FLOAT_EQ(measurer.Draws[0].Y, 20);
    EXPECT_FLOAT_EQ(measurer.Draws[0].X, 10);
    // Nothing below the rectangle.
    EXPECT_EQ(canvas.Pixel(15, 50), 0xFFFFFFu);
}

// At 5 pixels a character, "uno dos" is 35 wide. It fits widths 40 and 35 exactly but not 34,
// where each word wraps alone. Width 0 means no wrapping. A word wider than the limit, such as
// "larguísima" at 50, is kept whole, and an explicit CR LF always splits.
TEST_F(PanelTest, WrapTableOfLines)
{
    TFakeTextMeasurer measurer;
    Gdiplus::Font font(QStringLiteral("Arial"), 10);  // 5 pixels a character
    TCanvas canvas(10, 10);
    struct {
        const char* Text;
        float Width;
        QStringList Lines;
    } cases[] = {
        {"uno dos tres", 0, {"uno dos tres"}},     {"uno dos tres", 40, {"uno dos", "tres"}},
        {"uno dos tres", 35, {"uno dos", "tres"}}, {"uno dos tres", 34, {"uno", "dos", "tres"}},
        {"larguísima x", 20, {"larguísima", "x"}}, {"a\r\nb", 100, {"a", "b"}},
    };
    for (const auto& row : cases) {
        QStringList expected;
        for (const QString& line : row.Lines)
            expected << line;
        EXPECT_EQ(WrapTextLines(canvas.Graphics.get(), QString::fromUtf8(row.Text), &font, row.Width), expected)
            << row.Text << " " << row.Width;
    }
}

// ---- the image control ----

class ImageTest : public SharedResourcesTest {
protected:
    TCtrlImage image;
};

// The 100 × 80 picture plus a 2-pixel border gives 104 × 84 once drawn. The picture is unscaled,
// from (12, 12) to (111, 91), while x 10 is still border.
TEST_F(ImageTest, AutoSizeFitsThePictureInsideTheBorderUnscaled)
{
    image.SetImage(DecodeImage(PieceStrip({{100, kRed}}, 80)));
    image.MoveTo(10, 10);
    TCanvas canvas(200, 150);
    image.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(image.Width, 104);
    EXPECT_EQ(image.Height, 84);
    EXPECT_EQ(canvas.Pixel(12, 12), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(111, 91), 0xFF0000u);
    EXPECT_NE(canvas.Pixel(10, 50), 0xFF0000u);  // the border
}

// The 100 × 50 picture is 2:1, so a width of 204 leaves an inner 200 × 100 and a height of 104.
// Changing both sides at once keeps the size, and a locked image ignores SetSize.
TEST_F(ImageTest, WithoutAutoSizeTheInnerAreaKeepsThePicturesProportion)
{
    image.SetImage(DecodeImage(PieceStrip({{100, kRed}}, 50)));
    image.SetAutoSize(false);
    image.SetSize(204, image.Height);
    EXPECT_EQ(image.Width, 204);
    EXPECT_EQ(image.Height, 104);
    image.SetSize(10, 10);  // both sides: the size stays
    EXPECT_EQ(image.Width, 204);
    image.SetLocked(true);
    image.SetSize(104, 104);
    EXPECT_EQ(image.Width, 204);
}

// The border size is never set here, so the value read back must be the default 2.
TEST_F(ImageTest, KeysSurviveTheObjectText)
{
    image.SetStretch(true);
    image.SetAutoSize(false);
    image.SetTransparent(true);
    TCtrlImage read;
    LoadSaved(image, read);
    EXPECT_TRUE(read.Stretch);
    EXPECT_FALSE(read.AutoSize);
    EXPECT_TRUE(read.Transparent);
    EXPECT_EQ(read.BrdSize, 2);
}

// The factory must build the right class from each class name string.
TEST(PanelClasses, TheFactoryMakesPanelsAndImages)
{
    std::unique_ptr<TCtrlObject> panel(CreateCtrlByClassName(QStringLiteral("TCtrlPanel")));
    std::unique_ptr<TCtrlObject> image(CreateCtrlByClassName(QStringLiteral("TCtrlImage")));
    EXPECT_NE(dynamic_cast<TCtrlPanel*>(panel.get()), nullptr);
    EXPECT_NE(dynamic_cast<TCtrlImage*>(image.get()), nullptr);
}

}  // namespace
