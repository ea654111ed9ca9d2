// The rich-text and label controls against the exact fake measurer: sizes, alignment, clipping,
// background, the drawn length without trailing line breaks, and their object texts.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/controls/WidgetTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/base/CtrlFactory.h"
#include "controls/widgets/CtrlText.h"
#include "objects/Container.h"
#include "objects/ProjectStream.h"
#include "windows/Paragraph.h"
#include "windows/TextFont.h"

#include <QBuffer>

using namespace kovtest;

namespace {

// The label sits at (10, 20) and is 100 × 40. The tests below derive their pixel positions from
// this box.
class LabelTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        label.SetLeft(10);
        label.SetTop(20);
        label.SetWidth(100);
        label.SetHeight(40);
    }
    // The fixture's canvas is reused, so each paint lands on top of earlier ones; tests that need
    // a blank result draw on a canvas of their own.
    void Paint() { label.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle); }

    TFakeTextMeasurer measurer;  // Times New Roman 12: 6 pixels a character, lines 14.4 high
    TCtrlLabel label;
    TCanvas canvas{200, 100};
};

// DrawnLength counts only the 4 letters. For them the label measures 25 × 15, which comes from 4
// characters of 6 pixels and one line of 14.4. A text made only of breaks draws nothing visible.
TEST_F(LabelTest, TrailingLineBreaksAreNeitherMeasuredNorDrawn)
{
    label.SetText(QStringLiteral("Hola\r\n"));
    EXPECT_EQ(label.DrawnLength, 4);
    Paint();
    EXPECT_EQ(label.TextWidth, 25);
    EXPECT_EQ(label.TextHeight, 15);
    ASSERT_EQ(measurer.Draws.size(), 1u);
    EXPECT_EQ(measurer.Draws[0].Text, u"Hola");

    measurer.Draws.clear();
    label.SetText(QStringLiteral("\r\n\n"));
    Paint();
    for (const auto& call : measurer.Draws)
        EXPECT_TRUE(call.Text.isEmpty());
}

// The saved text still holds the label's default text, yet no draw call on a fresh label carries
// any characters.
TEST_F(LabelTest, AFreshLabelDrawsNoTextButKeepsTexto)
{
    Paint();
    for (const auto& call : measurer.Draws)
        EXPECT_TRUE(call.Text.isEmpty());
    EXPECT_TRUE(SavedText(label).contains(u"Text=Texto"));
    EXPECT_EQ(label.BrdSize, 0);
    EXPECT_TRUE(label.Transparent);
    EXPECT_EQ(label.GetFont()->GetFace(), u"Times New Roman");
}

// Fitted to its text, a label with a border of 2 is 25 + 4 wide and 15 + 4 high.
TEST_F(LabelTest, AutoSizeAddsTwiceTheBorder)
{
    label.SetBrdSize(2);
    label.SetAutoSize(true);
    label.SetText(QStringLiteral("Hola"));
    label.RecalcNow();
    EXPECT_EQ(label.Width, 2 * 2 + 25);
    EXPECT_EQ(label.Height, 2 * 2 + 15);
}

// "aaaa bbbb" is 54 wide, more than the inner 40, so each word gets a line: 24 wide and 28.8 high,
// measured 25 × 29. Fitted to 25, "aaaa" still fits, so a second recalculation keeps both lines.
// Single line gives 55 for the 54 pixels.
TEST_F(LabelTest, WithoutSingleLineTheTextWrapsAtTheInnerWidthAndAutoSizeFitsIt)
{
    label.SetWidth(40);
    label.SetAutoSize(true);
    label.SetText(QStringLiteral("aaaa bbbb"));  // 54 pixels on one line
    label.RecalcNow();
    EXPECT_EQ(label.TextWidth, 25);
    EXPECT_EQ(label.TextHeight, 29);  // two lines of 14.4
    EXPECT_EQ(label.Width, 25);
    EXPECT_EQ(label.Height, 29);
    label.RecalcNow();  // fitted to its text, it keeps the same lines
    EXPECT_EQ(label.Width, 25);
    Paint();
    ASSERT_EQ(measurer.Draws.size(), 2u);
    EXPECT_EQ(measurer.Draws[1].Text, u"bbbb");
    label.SetSingleLine(true);
    label.RecalcNow();
    EXPECT_EQ(label.Width, 55);
}

struct TAlignCase {
    int Horz, Vert;
    float X, Y;
};

// Centring rounds down: (100 − 25) / 2 = 37.5 gives 37 and (40 − 15) / 2 = 12.5 gives 12. Far
// alignment gives 10 + 75 = 85 and 20 + 25 = 45.
TEST_F(LabelTest, AlignmentTable)
{
    label.SetText(QStringLiteral("Hola"));  // 25 × 15 measured
    const TAlignCase cases[] = {
        {kAlignNear, kAlignNear, 10, 20},
        {kAlignCentre, kAlignCentre, 10 + 37, 20 + 12},
        {kAlignFar, kAlignFar, 10 + 100 - 25, 20 + 40 - 15},
        {kAlignFar, kAlignNear, 85, 20},
    };
    for (const TAlignCase& row : cases) {
        // Encodes the two alignments as one number, horizontal in the tens.
        SCOPED_TRACE(row.Horz * 10 + row.Vert);
        label.SetHorzAlign(row.Horz);
        label.SetVertAlign(row.Vert);
        measurer.Draws.clear();
        Paint();
        ASSERT_EQ(measurer.Draws.size(), 1u);
        EXPECT_FLOAT_EQ(measurer.Draws[0].X, row.X);
        EXPECT_FLOAT_EQ(measurer.Draws[0].Y, row.Y);
    }
}

// 30 characters of 6 pixels run from x 10 to 190. The inner box ends at 110, so (105, 25) shows
// the text colour while (150, 25) stays white. The colour is given in the opposite byte order from
// the probe.
TEST_F(LabelTest, ASingleLineTextLongerThanTheLabelIsClippedAtTheInnerBox)
{
    label.SetSingleLine(true);
    label.SetText(QString(30, u'a'));     // 180 pixels from x 10
    label.GetFont()->SetColor(0x0000FF);  // red
    Paint();
    EXPECT_GT(label.TextWidth, label.Width);
    EXPECT_EQ(canvas.Pixel(105, 25), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(150, 25), 0xFFFFFFu);
}

// With a border of 3 the fill starts at x 13, so x 11 is border and x 5 is outside. The
// transparent case uses a clean canvas because the fixture's canvas already holds the green fill.
TEST_F(LabelTest, AnOpaqueLabelFillsOnlyInsideItsBorder)
{
    label.SetBrdSize(3);
    label.SetTransparent(false);
    label.SetBackground(0x00FF00);  // green
    label.SetText(QStringLiteral("x"));
    Paint();
    EXPECT_EQ(canvas.Pixel(100, 50), 0x00FF00u);
    EXPECT_NE(canvas.Pixel(11, 50), 0x00FF00u);  // the border
    EXPECT_EQ(canvas.Pixel(5, 50), 0xFFFFFFu);   // outside
    TCanvas clean(200, 100);
    label.SetTransparent(true);
    label.Draw(clean.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(clean.Pixel(100, 50), 0xFFFFFFu);
}

// The font is saved as a nested block. After loading, DrawnLength is recomputed as 6 for the
// accented text.
TEST_F(LabelTest, FontAndKeysSurviveTheObjectText)
{
    label.SetText(QStringLiteral("Título"));
    label.SetHorzAlign(kAlignFar);
    label.SetVertAlign(kAlignCentre);
    label.SetTransparent(false);
    label.SetAutoSize(true);
    label.SetSingleLine(true);
    label.SetAntiAlias(true);
    TTextFont font(QStringLiteral("Arial"), 11);
    font.SetStyle(fsBold | fsItalic);
    font.SetColor(0x123456);
    label.SetFont(font);
    EXPECT_TRUE(SavedText(label).contains(u"[TFontObject:Font]"));
    TCtrlLabel read;
    LoadSaved(label, read);
    EXPECT_EQ(read.Text, u"Título");
    EXPECT_EQ(read.DrawnLength, 6);
    EXPECT_EQ(read.HorzAlign, kAlignFar);
    EXPECT_EQ(read.VertAlign, kAlignCentre);
    EXPECT_FALSE(read.Transparent);
    EXPECT_TRUE(read.AutoSize && read.SingleLine && read.AntiAlias);
    EXPECT_EQ(read.GetFont()->GetFace(), u"Arial");
    EXPECT_EQ(read.GetFont()->GetSize(), 11.0f);
    EXPECT_EQ(read.GetFont()->GetStyle(), fsBold | fsItalic);
    EXPECT_EQ(read.GetFont()->GetColor(), TColor(0x123456));
}

// A hit test anywhere inside the label, or inside a default rich text, must fail.
TEST_F(LabelTest, NeverTakesTheMouse)
{
    TCtrlText text;
    EXPECT_FALSE(label.HitTest(20, 30));
    EXPECT_FALSE(text.HitTest(5, 5));
}

// ---- the rich text ----

class TextTest : public SharedResourcesTest {
protected:
    TFakeTextMeasurer measurer;
};

// A new rich text is 320 wide, and its height follows a single line. With AutoSize the width
// shrinks to the measured text width, and a paragraph break adds a line.
TEST_F(TextTest, HeightFollowsTheTextAndAutoSizeFitsTheWidth)
{
    TCtrlText text;
    EXPECT_EQ(text.Width, 320);
    text.SetText(QStringLiteral("Hola mundo"));
    text.RecalcNow();
    EXPECT_EQ(text.Width, 320);
    const int oneLine = text.Height;
    EXPECT_GT(oneLine, 0);
    EXPECT_LT(oneLine, 240);
    text.SetAutoSize(true);
    text.RecalcNow();
    EXPECT_EQ(text.Width, text.GetTextWidth());
    EXPECT_LT(text.Width, 320);
    EXPECT_GT(text.Width, 0);
    text.SetText(QStringLiteral("Hola<P>mundo"));
    text.RecalcNow();
    EXPECT_GT(text.Height, oneLine);
}

// The font block written for the rich text is a TTextFont section, and every key set here must be
// read back.
TEST_F(TextTest, DefaultFontAndKeysSurviveTheObjectText)
{
    TCtrlText text;
    text.SetText(QStringLiteral("<B>Negrita<b>"));
    text.SetHorzAlign(2);
    text.SetRowPoints(4);
    text.SetAutoSize(true);
    TTextFont font(QStringLiteral("Georgia"), 14);
    font.SetColor(0x00AA00);
    text.SetFont(font);
    EXPECT_TRUE(SavedText(text).contains(u"[TTextFont"));
    TCtrlText read;
    LoadSaved(text, read);
    EXPECT_EQ(read.GetText(), u"<B>Negrita<b>");
    EXPECT_EQ(read.GetHorzAlign(), 2);
    EXPECT_EQ(read.GetRowPoints(), 4);
    EXPECT_TRUE(read.AutoSize);
    EXPECT_EQ(read.GetFont()->GetFace(), u"Georgia");
    EXPECT_EQ(read.GetFont()->GetSize(), 14.0f);
    EXPECT_EQ(read.GetFont()->GetColor(), TColor(0x00AA00));
}

// Writes an object text by hand: a font block under another name, then a value after the nested
// block. Reading it checks that the block sets the font and that parsing goes on past it.
TEST_F(TextTest, AClassLibraryFontBlockSetsTheDefaultFont)
{
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    {
        // The stream lives in its own scope, so it has saved and gone before the buffer is
        // rewound.
        auto stream = TProjectSave::CreateForStream(&saved, false);
        stream->WriteHeader(QStringLiteral("TCtrlText"), QStringLiteral("t"));
        stream->IncIndent();
        TFont font;
        font.Name = QStringLiteral("Courier New");
        font.Size = 9;
        stream->WriteFont(QStringLiteral("Fuente"), font);
        stream->WriteValue(u"AutoSize", u"1");
        stream->Unindent();
        stream->WriteLine(u"[End]");
        stream->Save();
    }
    saved.seek(0);
    TCtrlText read;
    read.LoadFromStream(saved);
    EXPECT_EQ(read.GetFont()->GetFace(), u"Courier New");
    EXPECT_EQ(read.GetFont()->GetSize(), 9.0f);
    EXPECT_TRUE(read.AutoSize);  // the line after the nested block
}

// The factory must build the right class from each class name string.
TEST(TextClasses, TheFactoryMakesTextsAndLabels)
{
    std::unique_ptr<TCtrlObject> text(CreateCtrlByClassName(QStringLiteral("TCtrlText")));
    std::unique_ptr<TCtrlObject> label(CreateCtrlByClassName(QStringLiteral("TCtrlLabel")));
    EXPECT_NE(dynamic_cast<TCtrlText*>(text.get()), nullptr);
    EXPECT_NE(dynamic_cast<TCtrlLabel*>(label.get()), nullptr);
}

}  // namespace
