// Paragraph layout and painting against the exact fake measurer: heights, widths, alignment,
// justification, raised and lowered runs, colours, hit-testing and the commands of active nodes.
#include "tests/windows/TextTestSupport.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/MainStyleList.h"

#include <cmath>
#include <gtest/gtest.h>

using kovtest::TFakeTextMeasurer;
using kovtest::TTextFixture;

namespace {

// TColor keeps red in the low byte and blue in bits 16 to 23, so 0x0000FF converts to pure red.
QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Returns the first draw call whose text matches exactly, or null if none matches.
const TFakeTextMeasurer::TDrawCall* FindDraw(const TFakeTextMeasurer& measurer, const QString& text)
{
    for (const auto& draw : measurer.Draws) {
        if (draw.Text == text)
            return &draw;
    }
    return nullptr;
}

TEST(ParaLayout, HeightsAndUsedWidth)
{
    TTextFixture fixture;
    struct {
        QString markup;
        int width;
        int height;
        int usedWidth;
    } rows[] = {
        {"", 300, 2, 1},                // one empty line: 0 + line spacing 1, + 1
        {"ab", 300, 14, 11},            // 12 + 1 + 1; 10 + 1
        {"aaa bbb", 20, 27, 16},        // two lines of 12
        {"aaa<P 10>bbb", 300, 37, 16},  // the tag's spacing between them
        {"a<S 20>b", 300, 26, 16},      // the larger run sets the line
        {"<P>", 300, 23, 1},            // an empty line is as high as the font's size in points
    };
    for (const auto& row : rows) {
        auto paragraph = fixture.LayOut(row.markup, row.width);
        EXPECT_EQ(paragraph->GetHeight(), row.height) << row.markup.toStdString();
        EXPECT_EQ(paragraph->GetUsedWidth(), row.usedWidth) << row.markup.toStdString();
    }
}

// BeginLine places the start of a line: right alignment moves it by Width minus UsedWidth (300 -
// 120 = 180), centring moves it by half that (90), and the baseline is LineTop plus Ascent (50 + 9
// = 59).
TEST(ParaLayout, BeginLineShiftsAndStretches)
{
    struct {
        int alignment;
        bool endsParagraph;
        int spaceCount;
        float usedWidth;
        float origin;
        float stretch;
    } rows[] = {
        {paJustify, false, 3, 290, 0, 4 + 10.0f / 3},
        {paJustify, true, 3, 290, 0, 4},
        {paJustify, false, 0, 120, 0, 0},  // a justified line without spaces stays at the left
        {paRight, false, 0, 120, 180, 0},
        {paCenter, false, 0, 120, 90, 0},
        {paLeft, false, 3, 120, 0, 0},
    };
    for (const auto& row : rows) {
        TParaLine line;
        line.Alignment = row.alignment;
        line.EndsParagraph = row.endsParagraph;
        line.SpaceCount = row.spaceCount;
        // Each space has a natural width of 4, so the natural stretch per space is 4.
        line.SpaceWidth = 4.0f * float(row.spaceCount);
        line.UsedWidth = row.usedWidth;
        line.Width = 300;
        line.Ascent = 9;
        line.Height = 12;
        TParaState state;
        state.LineTop = 50;
        line.BeginLine(state, 300);
        EXPECT_FLOAT_EQ(state.Origin, row.origin) << row.alignment;
        EXPECT_NEAR(state.SpaceStretch, row.stretch, 1e-5) << row.alignment;
        EXPECT_FLOAT_EQ(state.Baseline, 59);
        EXPECT_FLOAT_EQ(state.RunAscent, 9);
        EXPECT_FLOAT_EQ(state.Top, 50);
    }
}

TEST(ParaLayout, JustifiedLinesFillTheWidthButTheLastKeepsNaturalSpaces)
{
    TTextFixture fixture;
    // The space before a word is not counted when the word is tried, so "cc" still fits at 35.
    auto paragraph = fixture.LayOut("aa bb cc dd ee", 43, paJustify);
    // Lines are separated by '|', and each node is shown with the markup index where it starts.
    EXPECT_EQ(kovtest::DescribeLines(paragraph->GetLines()),
              "'aa'@0 Sp(1)@2 'bb'@3 Sp(1)@5 'cc'@6 | 'dd'@9 Sp(1)@11 'ee'@12");
    // Six letters of 5 and two spaces of 5 make 40, plus 1.
    EXPECT_EQ(paragraph->GetUsedWidth(), 41);  // natural width 40, not stretched
    paragraph->Paint(fixture.Graphics(), 10, 0);
    // First line: 43 wide, two spaces share 43 - 40 + 10.
    EXPECT_FLOAT_EQ(FindDraw(fixture.Measurer, "bb")->X, 10 + 16.5f);
    EXPECT_FLOAT_EQ(FindDraw(fixture.Measurer, "cc")->X, 10 + 33);
    // The last line of a paragraph keeps natural spaces.
    EXPECT_FLOAT_EQ(FindDraw(fixture.Measurer, "ee")->X, 10 + 15);
    EXPECT_FLOAT_EQ(FindDraw(fixture.Measurer, "ee")->Y, 13);
}

TEST(ParaLayout, AlignmentMovesTheLine)
{
    TTextFixture fixture;
    struct {
        int alignment;
        float x;
    } rows[] = {{paLeft, 0}, {paCenter, 45}, {paRight, 90}};
    for (const auto& row : rows) {
        auto paragraph = fixture.LayOut("abcd", 110, row.alignment);
        fixture.Measurer.Draws.clear();
        paragraph->Paint(fixture.Graphics(), 0, 0);
        ASSERT_EQ(fixture.Measurer.Draws.size(), 1u);
        EXPECT_FLOAT_EQ(fixture.Measurer.Draws[0].X, row.x) << row.alignment;
        // The line keeps the same origin it painted with.
        EXPECT_FLOAT_EQ(paragraph->GetLines()->OriginX, row.x);
    }
}

TEST(ParaLayout, RaisedAndLoweredRuns)
{
    TTextFixture fixture;
    // Normal runs: top 9 above the baseline. Raised (7 high box 8.4): middle lifted by the
    // ascent of the run before (8), or by the line's ascent at the start of a line (9).
    // Lowered: middle on the baseline.
    struct {
        QString markup;
        QString run;
        float y;
    } rows[] = {
        {"a<Y>b<y>", "b", 9 - 4.2f - 8},
        {"<Y>b<y>a", "b", 9 - 4.2f - 9},
        {"a<X>b<x>", "b", 9 - 4.2f},
        {"a<X>b<x>", "a", 0},
    };
    for (const auto& row : rows) {
        auto paragraph = fixture.LayOut(row.markup, 300);
        fixture.Measurer.Draws.clear();
        paragraph->Paint(fixture.Graphics(), 0, 0);
        const auto* draw = FindDraw(fixture.Measurer, row.run);
        ASSERT_NE(draw, nullptr) << row.markup.toStdString();
        EXPECT_NEAR(draw->Y, row.y, 1e-4) << row.markup.toStdString();
        // The raised and lowered run is drawn at size 7, the normal run at 10.
        EXPECT_NEAR(draw->Size, row.run == "b" ? 7 : 10, 1e-4);
    }
}

TEST(ParaLayout, ToolRunsUseTheirColourAndTheTextGoesBack)
{
    TTextFixture fixture;
    // Link, tooltip, dictionary and tool-image runs take their colours from TextSettings, and the
    // text after each closing tag returns to the red set by the C tag.
    auto paragraph = fixture.LayOut("<C FF0000>a<L 5>b<l>c<M \"t\">d<m><D \"w\">e<d><W 1>f<w>", 300);
    paragraph->Paint(fixture.Graphics(), 0, 0);
    const QColor red(255, 0, 0);
    EXPECT_EQ(FindDraw(fixture.Measurer, "a")->Color, red);
    EXPECT_EQ(FindDraw(fixture.Measurer, "b")->Color, ToQColor(TextSettings.ColorLink));
    EXPECT_EQ(FindDraw(fixture.Measurer, "c")->Color, red);
    EXPECT_EQ(FindDraw(fixture.Measurer, "d")->Color, ToQColor(TextSettings.ColorToolTip));
    EXPECT_EQ(FindDraw(fixture.Measurer, "e")->Color, ToQColor(TextSettings.ColorDiction));
    EXPECT_EQ(FindDraw(fixture.Measurer, "f")->Color, ToQColor(TextSettings.ColorToolImg));
}

// Setting an unchanged width does not mark the layout stale, but setting the text does even when
// it is the same, and so does changing the default font.
TEST(ParaLayout, RelayoutOnlyWhenNeeded)
{
    TTextFixture fixture;
    TParagraph paragraph;
    paragraph.SetWidth(100);
    paragraph.SetText("abc");
    EXPECT_TRUE(paragraph.NeedsLayout());
    paragraph.UpdateLayout(fixture.Graphics());
    EXPECT_FALSE(paragraph.NeedsLayout());
    paragraph.SetWidth(100);
    EXPECT_FALSE(paragraph.NeedsLayout());
    paragraph.SetText("abc");
    EXPECT_TRUE(paragraph.NeedsLayout());
    paragraph.UpdateLayout(fixture.Graphics());
    paragraph.GetDefaultFont()->SetColor(0x123456);
    EXPECT_TRUE(paragraph.NeedsLayout());
    const unsigned generation = paragraph.GetGeneration();
    paragraph.Paint(fixture.Graphics(), 0, 0);
    // Painting a stale paragraph lays it out again, which raises the generation by exactly one.
    EXPECT_EQ(paragraph.GetGeneration(), generation + 1);
}

TEST(ParaLayout, AntiAliasedPaintLeavesTheHintAsItWas)
{
    TTextFixture fixture;
    Gdiplus::SetTextRenderingHint(fixture.Graphics(), Gdiplus::TextRenderingHintSingleBitPerPixel);
    auto paragraph = fixture.LayOut("abc", 100);
    paragraph->SetAntiAlias(true);
    paragraph->Paint(fixture.Graphics(), 0, 0);
    // Anti-aliased painting must restore the graphics' text hint to what it was before.
    EXPECT_EQ(Gdiplus::GetTextRenderingHint(fixture.Graphics()), Gdiplus::TextRenderingHintSingleBitPerPixel);
}

// Every line break moves on: the text of all runs is the text of the markup, once.
QString RunText(const TParagraph& paragraph)
{
    QString text;
    // Only text runs are collected; spaces, tabs and other nodes add nothing.
    for (TParaLine* line = paragraph.GetLines(); line; line = line->Next) {
        for (TParaNode* node = line->First; node; node = node->Next) {
            if (auto* run = dynamic_cast<TParaText*>(node))
                text += run->Text;
        }
    }
    return text;
}

TEST(ParaLayout, TabBeforeAWordWiderThanTheRestOfTheLineEnds)
{
    TTextFixture fixture;
    const QString word(30, u'w');  // 150 pixels
    // The word is 150 wide and the line only 100, and each form of tab or jump before it must
    // still let layout finish with the word placed once.
    for (const QString& markup : {"ab\t" + word, "ab<T>" + word, "<T 2>" + word, "\t" + word, "<J>" + word}) {
        auto paragraph = fixture.LayOut(markup, 100);
        // "ab" is removed so the comparison sees only the word.
        EXPECT_EQ(RunText(*paragraph).remove(QStringLiteral("ab")), word) << markup.toStdString();
        // At most 4 lines, so no break leaves an empty line behind it again and again.
        EXPECT_LE(kovtest::CountLines(paragraph->GetLines()), 4) << markup.toStdString();
    }
}

TEST(ParaLayout, VeryLongUnbrokenRunsLayOutAndPaint)
{
    TTextFixture fixture;
    const QString run(5000, u'x');
    auto narrow = fixture.LayOut(run, 300);
    EXPECT_EQ(RunText(*narrow), run);
    narrow->Paint(fixture.Graphics(), 0, 0);

    // 5000 characters of 5 are 25000 wide, plus 1 gives 25001, and they stay in one node and one
    // draw call.
    auto wide = fixture.LayOut(run, 100000);
    ASSERT_EQ(kovtest::CountLines(wide->GetLines()), 1);
    auto* node = dynamic_cast<TParaText*>(wide->GetLines()->Last);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->CharCount, 5000);
    EXPECT_EQ(wide->GetUsedWidth(), 25001);
    fixture.Measurer.Draws.clear();
    wide->Paint(fixture.Graphics(), 0, 0);
    ASSERT_EQ(fixture.Measurer.Draws.size(), 1u);
    EXPECT_EQ(fixture.Measurer.Draws[0].Text.size(), 5000);

    // Spaces are kept as they are: 3000 spaces plus "a" and "b" make 3002 characters.
    auto spaces = fixture.LayOut("a" + QString(3000, u' ') + "b", 100000);
    EXPECT_EQ(RunText(*spaces).size(), 3002);
}

// Under the sanitizers: sizes, spacings, tab widths and line widths in tags at the ends of the
// number range are held within bounds; the text lays out, paints and is hit-tested, and its
// height and width stay coordinates.
TEST(ParaLayout, TagsAtTheEndsOfTheNumberRangeAreBounded)
{
    TTextFixture fixture;
    const char* const cases[] = {
        "<S 2147483647>big",
        "<S 1e300>big",
        "<S 1e30>a b",
        "<S -1e300>a",
        "<S inf>a<S nan>b",
        "a<P 2147483647>b",
        "a<P 1e300>b<P 1e300>c",
        "a<P -1e300>b",
        "a<P -2147483648>b",
        "<K 2147483647><T>a<T>b",
        "<K 2147483647>a<T 2147483647>b",
        "<Z 2147483647>aaa bbb ccc",
        "<Z -2147483648>aaa bbb",
        "<E 2147483647 -2147483648 2147483647>x",
        "<W 2147483647 -2147483648 2147483647>im<w>",
        "<S 4096><P 1048576>a<P 1048576>b<P 1048576>c",
    };
    for (const char* markup : cases) {
        // Each case is laid out in a normal width and in the largest coordinate.
        for (const int width : {300, kMaxCoordinate}) {
            SCOPED_TRACE(std::string(markup) + " in " + std::to_string(width));
            auto paragraph = fixture.LayOut(QString::fromLatin1(markup), width);
            EXPECT_LE(std::abs(paragraph->GetHeight()), kMaxCoordinate);  // a negative spacing may pull lines up
            EXPECT_LE(paragraph->GetUsedWidth(), kMaxCoordinate);
            for (const TParaLine* line = paragraph->GetLines(); line; line = line->Next)
                EXPECT_LE(std::fabs(line->ParaSpacing), float(kMaxCoordinate));
            // Painting and hit-testing are run at offsets at both ends of the coordinate range as
            // well as at zero.
            for (const int offset : {0, kMaxCoordinate, -kMaxCoordinate}) {
                paragraph->Paint(fixture.Graphics(), offset, offset);
                paragraph->FindNodeAt(offset + 5, offset + 5);
            }
        }
    }
}

TEST(ParaLayout, LongRunsAreMeasuredWholeOnlyNearTheLineEnd)
{
    TTextFixture fixture;
    const QString run(5000, u'x');  // 5 pixels each
    fixture.Measurer.MeasureCount = 0;
    auto wide = fixture.LayOut(run, 100000);
    EXPECT_EQ(wide->GetUsedWidth(), 25001);
    // MeasureCount counts measuring calls; fewer than 20 for a 5000-character line shows the run
    // is not measured again after every character.
    EXPECT_LT(fixture.Measurer.MeasureCount, 20);

    // Breaks fall where measuring the whole run after every character put them: 61 to a line.
    fixture.Measurer.MeasureCount = 0;
    auto narrow = fixture.LayOut(run, 300);
    // 5000 = 81 × 61 + 59, so 81 full lines and one shorter one make 82.
    EXPECT_EQ(kovtest::CountLines(narrow->GetLines()), 82);
    // Fewer than 5 measuring calls per line.
    EXPECT_LT(fixture.Measurer.MeasureCount, 5 * 82);
    int full = 0;
    for (const TParaLine* line = narrow->GetLines(); line; line = line->Next)
        for (const TParaNode* node = line->First; node; node = node->Next)
            if (const auto* text = dynamic_cast<const TParaText*>(node))
                full += text->CharCount == 61 ? 1 : 0;
    EXPECT_EQ(full, 81);                                                     // the last line holds the 59 left
    auto words = fixture.LayOut(QStringLiteral("aaaa bbbb cccc dddd"), 50);  // 20 + 5 + 20 fits, not 45 + 5 + 20
    EXPECT_EQ(kovtest::CountLines(words->GetLines()), 2);
}

TEST(ParaLayout, HitTestingFindsActiveNodesWherePainted)
{
    TTextFixture fixture;
    // The tags give a link with value 5, a tooltip, a tool image with the numbers 9, 40 and 30, a
    // dictionary word, a URL and an inline button.
    auto paragraph = fixture.LayOut(
        "ab<L 5>link<l> <M \"tip\">tt<m> <W 9 40 30>im<w> <D \"casa\">dd<d> <N \"http://x\">u<n><E 3 4 5>", 400,
        paLeft);
    EXPECT_EQ(paragraph->FindNodeAt(12, 22), nullptr);  // not painted yet
    paragraph->Paint(fixture.Graphics(), 10, 20);
    struct {
        QString run;
        int code;
        int kind;
    } rows[] = {{"link", cmLinkBlock, pmRelease},
                {"tt", cmToolTip, pmHover},
                {"im", cmToolImage, pmHover},
                {"dd", cmDictionaryWord, pmHover},
                {"u", cmLinkUrl, pmRelease}};
    for (const auto& row : rows) {
        const auto* draw = FindDraw(fixture.Measurer, row.run);
        ASSERT_NE(draw, nullptr);
        TParaNode* node = paragraph->FindNodeAt(int(draw->X) + 1, int(draw->Y) + 1);
        ASSERT_NE(node, nullptr) << row.run.toStdString();
        EXPECT_EQ(dynamic_cast<TParaText*>(node)->Text, row.run);
        EXPECT_EQ(node->CreateCommand(row.kind == pmHover ? pmRelease : pmHover), nullptr);
        std::unique_ptr<TWndCommand> command = node->CreateCommand(row.kind);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->Code, row.code);
        // A tooltip command's rectangle starts where the run was drawn and is one line, 12, high.
        if (auto* tip = dynamic_cast<TWndTipCommand*>(command.get())) {
            EXPECT_EQ(tip->Rect.left, int(draw->X));
            EXPECT_EQ(tip->Rect.top, int(draw->Y));
            EXPECT_EQ(tip->Rect.bottom, int(draw->Y) + 12);
        }
    }
    auto link = paragraph->FindNodeAt(20, 22);
    ASSERT_NE(link, nullptr);
    // The link's value is the number in its L tag.
    EXPECT_EQ(link->CreateCommand(pmRelease)->Value, 5);
    auto imageCommand = paragraph->FindNodeAt(int(FindDraw(fixture.Measurer, "im")->X) + 1, 22)->CreateCommand(pmHover);
    auto* image = dynamic_cast<TWndToolImgCommand*>(imageCommand.get());
    ASSERT_NE(image, nullptr);
    // The three numbers of the W tag come back as Element, Value and TextValue, in that order.
    EXPECT_EQ(image->Element, 9);
    EXPECT_EQ(image->Value, 40);
    EXPECT_EQ(image->TextValue, 30);
    auto url = paragraph->FindNodeAt(int(FindDraw(fixture.Measurer, "u")->X) + 1, 22)->CreateCommand(pmRelease);
    EXPECT_EQ(static_cast<TWndUrlCommand*>(url.get())->Url(), "http://x");
    // A tooltip answers at once, while a tool image waits 200.
    EXPECT_EQ(paragraph->FindNodeAt(int(FindDraw(fixture.Measurer, "tt")->X) + 1, 22)->GetHoverDelay(), 0);
    EXPECT_EQ(paragraph->FindNodeAt(int(FindDraw(fixture.Measurer, "im")->X) + 1, 22)->GetHoverDelay(), 200);
    // Plain text and the gaps between runs answer nothing.
    EXPECT_EQ(paragraph->FindNodeAt(11, 22), nullptr);
    EXPECT_EQ(paragraph->FindNodeAt(20, 60), nullptr);
}

TEST(ParaLayout, InlineButtonPressHoverAndRelease)
{
    TTextFixture fixture;
    // The E tag's three numbers become the button command's Element, Value and TextValue.
    auto paragraph = fixture.LayOut("ab<E 12 300 200>c", 300, paLeft);
    paragraph->Paint(fixture.Graphics(), 10, 20);
    // A 10 × 10 button after "ab" (10 wide), at the line's top.
    auto* button = dynamic_cast<TParaButton*>(paragraph->FindNodeAt(25, 25));
    ASSERT_NE(button, nullptr);
    // The button covers x from 20 to 30, and 30 itself already lies outside it.
    EXPECT_EQ(paragraph->FindNodeAt(30, 25), nullptr);
    // Press leads to pressed and hover to hot; release returns false and sets the state back to
    // normal, and only release makes a command.
    EXPECT_TRUE(button->MouseEvent(pmPress));
    EXPECT_EQ(button->State, pbPressed);
    EXPECT_TRUE(button->MouseEvent(pmHover));
    EXPECT_EQ(button->State, pbHot);
    EXPECT_FALSE(button->MouseEvent(pmRelease));
    EXPECT_EQ(button->State, pbNormal);
    auto command = button->CreateCommand(pmRelease);
    auto* record = dynamic_cast<TWndButtonCommand*>(command.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Code, cmInlineButton);
    EXPECT_EQ(record->Element, 12);
    EXPECT_EQ(record->Value, 300);
    EXPECT_EQ(record->TextValue, 200);
    EXPECT_FALSE(record->Flag);
    EXPECT_EQ(record->Rect.left, 20);
    EXPECT_EQ(record->Rect.top, 20);
    EXPECT_EQ(record->Rect.right, 30);
    EXPECT_EQ(record->Rect.bottom, 30);
    EXPECT_EQ(button->CreateCommand(pmHover), nullptr);
    // A hit test outside sets it back to normal.
    button->MouseEvent(pmHover);
    button->HitTest(0, 0);
    EXPECT_EQ(button->State, pbNormal);
}

TEST(ParaLayout, ButtonTakesItsSizeFromTheStyleImage)
{
    TTextFixture fixture;
    // What the style list loads from the current style package.
    StyleImages.ParaButton = std::make_unique<Gdiplus::Bitmap>(90, 20);
    TParaButton button(1, 0, 0, false, 0);
    StyleImages.ParaButton.reset();
    EXPECT_FLOAT_EQ(button.Width, 30);
    EXPECT_FLOAT_EQ(button.Height, 20);
}

TEST(ParaLayout, ToolPhraseSplitBySpacesReportsOneRectangle)
{
    TTextFixture fixture;
    // The tooltip phrase sits on the paragraph's only line, which is also its last, so its spaces
    // keep their natural width of 5.
    auto paragraph = fixture.LayOut("<M \"t\">aa bb<m> cc", 300, paJustify);
    paragraph->Paint(fixture.Graphics(), 0, 0);
    auto* first = dynamic_cast<TParaToolTip*>(paragraph->FindNodeAt(1, 1));
    ASSERT_NE(first, nullptr);
    const RECT rect = first->GetRunRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 30);  // "aa", the space, "bb" and the space after it
}

TEST(ParaLayout, NodeReferencesLastUntilTheNextLayout)
{
    TTextFixture fixture;
    auto paragraph = fixture.LayOut("<L 5>link<l>", 300, paLeft);
    paragraph->Paint(fixture.Graphics(), 0, 0);
    TParaNode* node = paragraph->FindNodeAt(2, 2);
    ASSERT_NE(node, nullptr);
    // A reference finds its node only until the next layout; after SetText and Paint, and for an
    // empty reference, FindNode returns null.
    const TParaNodeRef ref = paragraph->NodeRef(node);
    EXPECT_EQ(paragraph->FindNode(ref), node);
    paragraph->SetText("<L 5>link<l>");
    paragraph->Paint(fixture.Graphics(), 0, 0);
    EXPECT_EQ(paragraph->FindNode(ref), nullptr);
    EXPECT_EQ(paragraph->FindNode(TParaNodeRef{}), nullptr);
}

TEST(ParaLayout, MarkupPositionsOfNodes)
{
    TTextFixture fixture;
    auto paragraph = fixture.LayOut("ab  cd\tef<G pi>", 300, paJustify);
    TParaLine* line = paragraph->GetLines();
    // The node after First is the text "ab", and the one after it is the double space.
    auto* space = dynamic_cast<TParaSpace*>(line->First->Next->Next);
    ASSERT_NE(space, nullptr);
    float x = -1;
    // An index inside a space maps to the middle of the space.
    EXPECT_EQ(space->IndexToX(fixture.Graphics(), nullptr, x, 3), 3);
    EXPECT_FLOAT_EQ(x, space->Start + space->Width / 2);
    auto* text = dynamic_cast<TParaText*>(line->First->Next);
    ASSERT_NE(text, nullptr);
    // Index 1 in "ab" lies after one character, at x = 5.
    EXPECT_EQ(text->IndexToX(fixture.Graphics(), nullptr, x, 1), 1);
    EXPECT_FLOAT_EQ(x, 5);
    // An x of 6 maps back to index 1, and x is changed to 5.5.
    EXPECT_EQ(text->XToIndex(fixture.Graphics(), nullptr, x, 6), 1);
    EXPECT_FLOAT_EQ(x, 5.5f);
    // The test expects the text node to answer for index 2 but not for index 3.
    EXPECT_TRUE(text->ContainsIndex(2));
    EXPECT_FALSE(text->ContainsIndex(3));
}

}  // namespace
