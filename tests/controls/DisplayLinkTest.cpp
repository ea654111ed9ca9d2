// Links and labels that follow their link state: the state border and offsets of hot areas, and
// the label's per-state colours, measuring and alignment, probed by pixel on a canvas and by the
// draws an exact text measurer records.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/base/ControlClass.h"
#include "controls/display/CtrlDBLabel.h"
#include "controls/display/CtrlDBLink.h"
#include "objects/ProjectStream.h"

#include <QBuffer>

using namespace kovtest;

namespace {

// Writes `from` into an in-memory buffer with SaveToStream and loads `to` from the same bytes, so
// a field only counts as kept if it passes through the stored form. The buffer is opened for both
// reading and writing, and the seek back to 0 is needed because LoadFromStream would otherwise
// start reading at the end of what was just written.
template <class T>
void RoundTrip(const T& from, T& to)
{
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    from.SaveToStream(saved);
    saved.seek(0);
    to.LoadFromStream(saved);
}

// A control placed in a list of its own, which sets edit mode for it.
template <class T>
T* Place(TCtrlList& list, int left, int top, int width, int height, bool linked = true)
{
    // Allocates the control with new and adds it to `list`; every caller here uses the returned
    // pointer only while that list is in scope. The box covers x from left to left+width and y
    // from top to top+height, so a link placed at (20, 20, 60, 40) has its left edge at x 20 and
    // its right edge at x 80.
    auto* control = new T;
    control->Left = left;
    control->Top = top;
    control->Width = width;
    control->Height = height;
    // A nonzero LlamaBlq is what lets the control change state; with linked false the field keeps
    // its default, and such controls stay in kLinkNormal under the pointer.
    if (linked)
        control->LlamaBlq = 7;
    list.Add(control);
    return control;
}

// Draws a single layer at offset (0, 0), so each check sees only what that layer contributes;
// tests that want the whole control call it once per layer.
void PaintLayer(TCanvas& canvas, TCtrlObject* control, int layer) { control->Draw(canvas.Graphics.get(), 0, 0, layer); }

// Uses the shared fixture unchanged; each case builds its own list and canvas, so no state is
// carried between cases.
class LinkTest : public SharedResourcesTest {};

// ---------------------------------------------------------------- hot areas

TEST_F(LinkTest, LinkedAreaShowsItsOutlineOnlyUnderThePointerAndAboveTheMiddleLayer)
{
    TCtrlList list;
    auto* link = Place<TCtrlDBLink>(list, 20, 20, 60, 40);
    // A link paints only in the middle and top layers, never the bottom one.
    EXPECT_EQ(link->LayerMask, kLayerMiddle | kLayerTop);
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerMiddle);
        PaintLayer(canvas, link, kLayerTop);
        // Pixel (20, 40) is the middle of the box's left edge, the place every outline check below
        // probes.
        EXPECT_EQ(canvas.Pixel(20, 40), kWhite) << "state 0 has no border";
    }
    // (30, 30) lies inside the 20..80 by 20..60 box, so the move takes the link from normal to
    // over, and MouseMove returns true to request a repaint.
    EXPECT_TRUE(link->MouseMove(30, 30)) << "a new state asks for a repaint";
    EXPECT_EQ(link->LinkState(), kLinkOver);
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(20, 40), kWhite) << "a hovered link leaves the middle layer";
    }
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerTop);
        // The three probes hit the left, top and right edges of the box at x 20, y 20 and x 80;
        // with the default 1-pixel pen the line sits on those exact pixels.
        EXPECT_EQ(canvas.Pixel(20, 40), kGrey);
        EXPECT_EQ(canvas.Pixel(50, 20), kGrey);
        EXPECT_EQ(canvas.Pixel(80, 40), kGrey) << "the outline is centred on the box's right edge";
        EXPECT_EQ(canvas.Pixel(50, 40), kWhite) << "an area is never filled";
        EXPECT_EQ(canvas.Pixel(21, 40), kWhite) << "1 pixel wide";
    }
    // (31, 31) is still inside the box, so the state stays kLinkOver and MouseMove returns false.
    EXPECT_FALSE(link->MouseMove(31, 31)) << "same state, no repaint";
    // A point outside the box drops the link back to normal.
    link->MouseMove(200, 200);
    EXPECT_EQ(link->LinkState(), kLinkNormal);
}

TEST_F(LinkTest, StateOffsetsWidthsAndPressShiftTheOutline)
{
    TCtrlList list;
    auto* link = Place<TCtrlDBLink>(list, 20, 20, 60, 40);
    // Offsets are kept per state. Over is shifted by 2 in both directions, which moves the left
    // edge from x 20 to x 22 and the top edge from y 20 to y 22.
    link->SetHorzOffset(kLinkOver, 2);
    link->SetVertOffset(kLinkOver, 2);
    link->SetBorderWidth(kLinkPressed, 3);
    link->SetBorderColor(kLinkPressed, kStoredBlue);
    link->MouseMove(30, 30);
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerTop);
        EXPECT_EQ(canvas.Pixel(20, 40), kWhite);
        EXPECT_EQ(canvas.Pixel(22, 40), kGrey) << "2 pixels right";
        EXPECT_EQ(canvas.Pixel(50, 22), kGrey) << "2 pixels down";
    }
    // Pressing inside moves the link to kLinkPressed. That state has its own offsets, still at 0,
    // so its outline is back on x 20, and its 3-pixel pen covers x 19 to 21 with x 23 left white.
    EXPECT_TRUE(link->MouseDown(30, 30));
    EXPECT_EQ(link->LinkState(), kLinkPressed);
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerTop);
        EXPECT_EQ(canvas.Pixel(19, 40), kBlue) << "a 3-pixel pen straddles the edge";
        EXPECT_EQ(canvas.Pixel(21, 40), kBlue);
        EXPECT_EQ(canvas.Pixel(23, 40), kWhite);
    }
    // Leaving the box while the button is down makes the state normal, even though the press
    // itself is still held.
    link->MouseMove(200, 200);
    EXPECT_EQ(link->LinkState(), kLinkNormal) << "pressed counts only while the pointer is over the link";
    // Releasing outside the box clears LinkPressed.
    link->MouseUp(200, 200);
    EXPECT_FALSE(link->LinkPressed);
}

// A picture of the page (printed, in a result document) shows the link at rest, whatever the
// pointer does on screen; the screen keeps showing the link as the pointer left it.
TEST_F(LinkTest, APictureOfThePageShowsTheLinkAtRest)
{
    // Each state gets its own colour, so a single pixel shows which state was drawn. A snapshot
    // must come out blue (the normal state) while the link is over or pressed, must not change
    // LinkState, and a later screen paint still uses the live state's colour: red when over, green
    // when pressed.
    const struct {
        const char* what;
        bool press;
        int state;
    } cases[] = {{"under the pointer", false, kLinkOver}, {"pressed", true, kLinkPressed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCtrlList list;
        auto* link = Place<TCtrlDBLink>(list, 20, 20, 60, 40);
        link->SetBorderWidth(kLinkNormal, 1);
        link->SetBorderColor(kLinkNormal, kStoredBlue);
        link->SetBorderColor(kLinkOver, kStoredRed);
        link->SetBorderColor(kLinkPressed, kStoredGreen);
        link->MouseMove(30, 30);
        if (c.press)
            link->MouseDown(30, 30);
        ASSERT_EQ(link->LinkState(), c.state);
        TCanvas picture;
        for (int layer : {kLayerMiddle, kLayerTop})
            link->DrawSnapshot(picture.Graphics.get(), 0, 0, layer);
        EXPECT_EQ(picture.Pixel(20, 40), kBlue);
        EXPECT_EQ(link->LinkState(), c.state);
        TCanvas screen;
        PaintLayer(screen, link, kLayerTop);
        EXPECT_EQ(screen.Pixel(20, 40), c.press ? kGreen : kRed);
    }
}

// The over offset of 5 is set only to show that edit mode ignores it: the edit-mode outline is
// still found on x 20.
TEST_F(LinkTest, AreaWithoutLinkStaysNormalButShowsItsOutlineInEditMode)
{
    TCtrlList list;
    auto* link = Place<TCtrlDBLink>(list, 20, 20, 60, 40, false);
    link->SetHorzOffset(kLinkOver, 5);
    link->MouseMove(30, 30);
    EXPECT_EQ(link->LinkState(), kLinkNormal);
    {
        TCanvas canvas;
        PaintLayer(canvas, link, kLayerMiddle);
        PaintLayer(canvas, link, kLayerTop);
        EXPECT_EQ(canvas.Pixel(20, 40), kWhite);
    }
    // Edit mode is switched on through the list, not the control. The control then draws its
    // outline in the middle layer, using the over state's colour but always a 1-pixel pen, even
    // with the width set to 4.
    list.SetEditMode(true);
    link->SetBorderColor(kLinkOver, kStoredRed);
    link->SetBorderWidth(kLinkOver, 4);
    TCanvas canvas;
    PaintLayer(canvas, link, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(20, 40), kRed) << "edit mode: the state 1 colour, unshifted";
    EXPECT_EQ(canvas.Pixel(21, 40), kWhite) << "edit mode: always 1 pixel wide";
}

TEST_F(LinkTest, StateTablesRefuseOtherStatesAndTravelInTheObjectText)
{
    TCtrlDBLink link;
    // States outside 0..2 are ignored by the setters. On reading, such an index returns clGray for
    // a colour and 0 for a width, while the real state 1 still has its default width of 1.
    link.SetBorderWidth(3, 9);
    link.SetBorderColor(-1, kStoredRed);
    EXPECT_EQ(link.GetBorderColor(3), clGray);
    EXPECT_EQ(link.GetBorderWidth(-1), 0);
    EXPECT_EQ(link.GetBorderWidth(1), 1);

    link.SetBorderColor(2, kStoredRed);
    link.SetBorderWidth(0, 2);
    link.SetBorderAlpha(1, 90);
    link.SetHorzOffset(2, -3);
    link.SetVertOffset(0, 4);
    TProjectStream stream;
    link.WriteProperties(stream);
    const QString text = stream.Text();
    // The keys are written grouped by state: all five state-0 keys come before state 1, and state
    // 2 comes last. Because `last` starts at -1, a missing key (indexOf returns -1) fails too, so
    // BorderColor0 has to be written even though it was never set.
    const QStringList order = {u"BorderColor0="_qs, u"BorderWidth0="_qs, u"BorderAlpha0="_qs, u"HorzOffset0="_qs,
                               u"VertOffset0="_qs,  u"BorderColor1="_qs, u"VertOffset2="_qs};
    qsizetype last = -1;
    for (const QString& key : order) {
        const qsizetype at = text.indexOf(key);
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    // After the round trip, every value set above on a different state is read back on that same
    // state.
    TCtrlDBLink back;
    RoundTrip(link, back);
    EXPECT_EQ(back.GetBorderColor(2), kStoredRed);
    EXPECT_EQ(back.GetBorderWidth(0), 2);
    EXPECT_EQ(back.GetBorderAlpha(1), 90);
    EXPECT_EQ(back.GetHorzOffset(2), -3);
    EXPECT_EQ(back.GetVertOffset(0), 4);
    // Neither a key for state 3 nor a lower-case key reaches any state, so the state-1 width stays
    // at its default of 1.
    back.ReadProperty(u"BorderWidth3", u"5");
    back.ReadProperty(u"borderwidth1", u"5");
    EXPECT_EQ(back.GetBorderWidth(1), 1) << "keys are exact";
}

// ---------------------------------------------------------------- labels

class LabelTest : public SharedResourcesTest {
protected:
    // Each call to the measurer is recorded in Draws with its text, position and colour; the label
    // checks below read those records rather than the pixels.
    TFakeTextMeasurer Measurer;  // 12-pixel font: 6 pixels a character, 14.4 a line

    // Every label starts at (20, 20), 100 wide and 50 high, so its box spans x 20..120 and y
    // 20..70.
    TCtrlDBLabel* NewLabel(TCtrlList& list, const QString& text, bool linked = true)
    {
        auto* label = Place<TCtrlDBLabel>(list, 20, 20, 100, 50, linked);
        label->SetText(text);
        return label;
    }
};

TEST_F(LabelTest, TrailingLineBreaksAreNeitherMeasuredNorDrawn)
{
    TCtrlList list;
    // The trailing "\r\n" is dropped from TextLength, leaving the 4 characters of "Hola".
    TCtrlDBLabel* label = NewLabel(list, QStringLiteral("Hola\r\n"));
    EXPECT_EQ(label->TextLength, 4);
    TCanvas canvas;
    PaintLayer(canvas, label, kLayerMiddle);
    EXPECT_EQ(label->TextWidth, 25) << "4 × 6 + 1";
    // One line is 14.4 pixels high, which is rounded up to 15.
    EXPECT_EQ(label->TextHeight, 15);
    ASSERT_EQ(Measurer.Draws.size(), 1u);
    EXPECT_EQ(Measurer.Draws[0].Text, u"Hola");
}

TEST_F(LabelTest, AutoSizeFitsTextBordersAndTheWidestStateBorder)
{
    // Auto size adds twice the widest state border, plus the Borders margins, to the text size. In
    // the third case the widest width is 3: the width is 31 + 2·3 + 2 + 6 = 45 and the height is
    // 15 + 2·3 + 4 + 8 = 33. With a widest width of 1 the label is 33 × 17. SingleLine changes
    // nothing for a single word, and with every width at 0 the label is exactly the 31 × 15 text.
    struct Case {
        int Widths[3];
        RECT Borders;
        bool SingleLine;
        int Width, Height;
    };
    // "Texto": 5 × 6 + 1 = 31 wide, 14.4 → 15 high.
    const Case cases[] = {
        {{0, 1, 1}, {0, 0, 0, 0}, false, 33, 17},
        {{0, 1, 1}, {0, 0, 0, 0}, true, 33, 17},
        {{3, 0, 1}, {2, 4, 6, 8}, false, 31 + 6 + 8, 15 + 6 + 12},
        {{0, 0, 0}, {0, 0, 0, 0}, true, 31, 15},
    };
    for (const Case& c : cases) {
        TCtrlList list;
        TCtrlDBLabel* label = NewLabel(list, QStringLiteral("Texto"));
        for (int s = 0; s < 3; ++s)
            label->SetBorderWidth(s, c.Widths[s]);
        label->SetBorders(c.Borders);
        label->SetSingleLine(c.SingleLine);
        label->SetAutoSize(true);
        TCanvas canvas;
        PaintLayer(canvas, label, kLayerMiddle);
        EXPECT_EQ(label->Width, c.Width) << c.Widths[0] << c.Widths[1] << c.Widths[2];
        EXPECT_EQ(label->Height, c.Height);
    }
}

// An empty text is measured as 0·6 + 1 = 1 pixel wide and only 1 pixel high, not one line high,
// and the measurer is never called to draw.
TEST_F(LabelTest, EmptyTextDrawsNothingAndMeasuresOnePixel)
{
    TCtrlList list;
    TCtrlDBLabel* label = NewLabel(list, QString());
    label->SetAutoSize(true);
    TCanvas canvas;
    PaintLayer(canvas, label, kLayerMiddle);
    EXPECT_EQ(label->TextWidth, 1);
    EXPECT_EQ(label->TextHeight, 1);
    EXPECT_TRUE(Measurer.Draws.empty());
}

TEST_F(LabelTest, BackgroundAndTextColoursFollowTheLinkState)
{
    TCtrlList list;
    TCtrlDBLabel* label = NewLabel(list, QStringLiteral("ab"));
    // The over and pressed border widths are set to 0 so that the probe at (100, 60), well inside
    // the box, reads only the background.
    label->SetBorderWidth(kLinkOver, 0);
    label->SetBorderWidth(kLinkPressed, 0);
    label->SetTransparent(kLinkOver, false);
    label->SetBackColor(kLinkOver, kStoredRed);
    label->SetTransparent(kLinkPressed, false);
    label->SetBackColor(kLinkPressed, kStoredBlue);
    label->SetTextColor(kLinkPressed, clWhite);
    // Clears the recorded draws before each paint, then returns the background pixel and the
    // colour of the first text draw. If no text was drawn, the colour is an invalid QColor.
    const auto paint = [&] {
        TCanvas canvas;
        Measurer.Draws.clear();
        PaintLayer(canvas, label, kLayerMiddle);
        return std::pair(canvas.Pixel(100, 60), Measurer.Draws.empty() ? QColor() : Measurer.Draws[0].Color);
    };
    // In the normal state the label is transparent, so the white canvas shows through, and the
    // text is black by default.
    EXPECT_EQ(paint().first, kWhite) << "transparent while normal";
    EXPECT_EQ(paint().second, QColor(Qt::black));
    label->MouseMove(30, 30);
    EXPECT_EQ(paint().first, kRed);
    label->MouseDown(30, 30);
    const auto pressed = paint();
    EXPECT_EQ(pressed.first, kBlue);
    EXPECT_EQ(pressed.second, QColor(Qt::white));
    // Releasing inside the box returns to over rather than normal, so the red background comes
    // back.
    label->MouseUp(30, 30);
    EXPECT_EQ(paint().first, kRed) << "released: back to over";

    // The same over colours on a label with no link have no effect: that label stays in state 0
    // and remains transparent.
    TCtrlList plainList;
    TCtrlDBLabel* plain = NewLabel(plainList, QStringLiteral("ab"), false);
    plain->SetTransparent(kLinkOver, false);
    plain->SetBackColor(kLinkOver, kStoredRed);
    plain->MouseMove(30, 30);
    TCanvas canvas;
    PaintLayer(canvas, plain, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(100, 60), kWhite) << "a label without a link never leaves state 0";
}

TEST_F(LabelTest, StateBorderIsInsetAndTheTextSitsInsideTheWidestBorderAndMargins)
{
    TCtrlList list;
    TCtrlDBLabel* label = NewLabel(list, QStringLiteral("ab"));
    // The normal-state border of 3 is drawn inside the box on x 20 to 22, and nothing is drawn at
    // x 19.
    label->SetBorderWidth(kLinkNormal, 3);
    label->SetBorderColor(kLinkNormal, kStoredBlue);
    label->SetBorders(RECT{5, 7, 0, 0});
    TCanvas canvas;
    PaintLayer(canvas, label, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(19, 40), kWhite) << "nothing outside the box";
    EXPECT_EQ(canvas.Pixel(20, 40), kBlue);
    EXPECT_EQ(canvas.Pixel(22, 40), kBlue);
    EXPECT_EQ(canvas.Pixel(23, 45), kWhite);
    ASSERT_EQ(Measurer.Draws.size(), 1u);
    // The text origin is the box corner, plus the widest border of 3, plus the left and top
    // margins of 5 and 7: that gives x 28 and y 30.
    EXPECT_FLOAT_EQ(Measurer.Draws[0].X, 20 + 3 + 5);
    EXPECT_FLOAT_EQ(Measurer.Draws[0].Y, 20 + 3 + 7);
}

TEST_F(LabelTest, SingleLineAlignsOnTheMeasuredWidthAndClipsOnlyWhenAsked)
{
    struct Case {
        int HorzAlign;
        float X;
    };
    // Box 100 wide at 20, inside the default widest state border of 1: 98 wide at 21; "abcd" is
    // 25 wide with its extra pixel.
    for (const Case c : {Case{0, 21}, Case{1, 21 + 36.5f}, Case{2, 21 + 73}, Case{7, 21}}) {
        TCtrlList list;
        TCtrlDBLabel* label = NewLabel(list, QStringLiteral("abcd"));
        label->SetSingleLine(true);
        label->SetHorzAlign(c.HorzAlign);
        label->SetVertAlign(2);
        TCanvas canvas;
        Measurer.Draws.clear();
        PaintLayer(canvas, label, kLayerMiddle);
        ASSERT_EQ(Measurer.Draws.size(), 1u);
        EXPECT_FLOAT_EQ(Measurer.Draws[0].X, c.X) << c.HorzAlign;
        EXPECT_FLOAT_EQ(Measurer.Draws[0].Y, 21) << "single lines ignore VertAlign";
    }
    // Thirty characters make a 181-pixel line in a box that ends at x 120. Pixel (117, 25), inside
    // the box, reads 0 either way; at x 125, beyond the edge, it stays white only when ClipRect is
    // on.
    for (const bool clip : {false, true}) {
        TCtrlList list;
        TCtrlDBLabel* label = NewLabel(list, QString(30, u'a'));  // 180 wide in a 100-pixel box
        label->SetSingleLine(true);
        label->SetClipRect(clip);
        TCanvas canvas;
        PaintLayer(canvas, label, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(117, 25), 0u);
        EXPECT_EQ(canvas.Pixel(125, 25), clip ? kWhite : 0u) << "clip " << clip;
    }
}

TEST_F(LabelTest, WrappedTextFollowsBothAlignmentsInThePaddedBox)
{
    TCtrlList list;
    TCtrlDBLabel* label = NewLabel(list, QStringLiteral("uno dos tres"));
    // "tres" is 4·6 = 24 wide. With VertAlign 2 its line box ends at y 79, one pixel above the
    // bottom edge 20 + 60, and with HorzAlign 2 it ends at x 69.
    label->Width = 50;  // inner 48: "uno dos" (42) fits, "tres" goes below
    label->Height = 60;
    label->SetVertAlign(2);
    label->SetHorzAlign(2);
    TCanvas canvas;
    PaintLayer(canvas, label, kLayerMiddle);
    ASSERT_EQ(Measurer.Draws.size(), 2u);
    // The first line is trimmed because the break after "dos" may leave its space in the drawn
    // text.
    EXPECT_EQ(Measurer.Draws[0].Text.trimmed(), u"uno dos");
    EXPECT_EQ(Measurer.Draws[1].Text, u"tres");
    EXPECT_NEAR(Measurer.Draws[1].Y + 14.4f, 20 + 60 - 1, 0.01) << "the last line ends at the inner bottom";
    EXPECT_NEAR(Measurer.Draws[1].X + 24, 20 + 50 - 1, 0.01) << "right-aligned";
}

TEST_F(LabelTest, KeysAndFontTravelInTheObjectTextAndScriptsSeeTheStateProperties)
{
    TCtrlDBLabel label;
    label.SetText(QStringLiteral("Línea\r\ndos"));
    label.SetVertAlign(1);
    label.SetHorzAlign(2);
    label.SetAutoSize(true);
    label.SetSingleLine(true);
    label.SetAntiAlias(false);
    label.SetClipRect(true);
    label.SetBorders(RECT{1, 2, 3, 4});
    label.SetTextAlpha(1, 100);
    label.SetBackAlpha(2, 50);
    label.SetTransparent(0, false);
    label.SetTextColor(2, kStoredRed);
    label.SetBackColor(1, kStoredBlue);
    label.Font.SetSize(20);
    label.SetBorderWidth(0, 4);
    TProjectStream stream;
    label.WriteProperties(stream);
    const QString text = stream.Text();
    // Order of the written keys: the link's state keys (VertOffset2 is the last one) come before
    // the label's own keys, Borders comes before the per-state text keys, and the per-state keys
    // come before the font section.
    EXPECT_LT(text.indexOf(u"VertOffset2="), text.indexOf(u"Text="));
    EXPECT_LT(text.indexOf(u"Borders="), text.indexOf(u"TextAlpha0="));
    EXPECT_LT(text.indexOf(u"BackColor2="), text.indexOf(u"[TTextFont"));

    TCtrlDBLabel back;
    RoundTrip(label, back);
    EXPECT_EQ(back.GetText(), label.GetText());
    // "Línea\r\ndos" counts 5 + 2 + 3 = 10, because only trailing line breaks are left out of
    // TextLength.
    EXPECT_EQ(back.TextLength, 10);
    EXPECT_EQ(back.VertAlign, 1);
    EXPECT_EQ(back.HorzAlign, 2);
    EXPECT_TRUE(back.AutoSize && back.SingleLine && back.ClipRect);
    EXPECT_FALSE(back.AntiAlias);
    EXPECT_EQ(back.Borders.bottom, 4);
    EXPECT_EQ(back.GetTextAlpha(1), 100);
    EXPECT_EQ(back.GetBackAlpha(2), 50);
    EXPECT_FALSE(back.GetTransparent(0));
    EXPECT_EQ(back.GetTextColor(2), kStoredRed);
    EXPECT_EQ(back.GetBackColor(1), kStoredBlue);
    EXPECT_EQ(back.GetBorderWidth(0), 4);
    EXPECT_FLOAT_EQ(back.Font.GetSize(), 20);
    // Out-of-range states read as fallbacks: text colour 0, background clBtnFace, transparent, and
    // text alpha 255.
    EXPECT_EQ(back.GetTextColor(5), 0u);
    EXPECT_EQ(back.GetBackColor(-1), clBtnFace);
    EXPECT_TRUE(back.GetTransparent(3));
    EXPECT_EQ(back.GetTextAlpha(3), 255);

    const TControlClass* cls = FindControlClass(u"TCtrlDBLabel");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Ancestor, u"TCtrlDBLinkDyn");
    QStringList names;
    for (const TPublishedProperty& p : cls->Properties)
        names << p.Name;
    // Scripts see each per-state value as three properties, Normal, Over and Pressed, listed after
    // the eight plain ones; the link's border keys are not published here.
    EXPECT_EQ(names,
              (QStringList{"Font", "Text", "VertAlign", "HorzAlign", "AutoSize", "SingleLine", "AntiAlias", "ClipRect",
                           "TextColorNormal", "TextColorOver", "TextColorPressed", "BackColorNormal", "BackColorOver",
                           "BackColorPressed", "TransparentNormal", "TransparentOver", "TransparentPressed"}));
    // Setting BackColorOver writes state 1 and setting TransparentPressed writes state 2, which
    // the two checks after the loop confirm.
    for (const TPublishedProperty& p : cls->Properties) {
        if (p.Name == u"BackColorOver")
            p.Set(back, TScriptValue(qint64(kStoredRed)));
        if (p.Name == u"TransparentPressed")
            p.Set(back, TScriptValue(false));
    }
    EXPECT_EQ(back.GetBackColor(1), kStoredRed);
    EXPECT_FALSE(back.GetTransparent(2));
    ASSERT_NE(FindControlClassForElement(etLabel), nullptr);
    EXPECT_EQ(FindControlClassForElement(etLabel)->Name, u"TCtrlDBLabel");
    EXPECT_EQ(FindControlClassForElement(etLink)->Name, u"TCtrlDBLink");
    // The shared ancestor is registered but has no Create, so it cannot be placed on its own.
    EXPECT_EQ(FindControlClass(u"TCtrlDBLinkDyn")->Create, nullptr) << "abstract";
}

}  // namespace
