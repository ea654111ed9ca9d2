// The drawn one-line edit: tables of keys and typed characters with and without the clock mask,
// the maximum length, the caret placed by a click, the notification and the painted caret.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/widgets/CtrlEdit.h"
#include "windows/TextFont.h"

using namespace kovtest;

namespace {

// Rows with this mask store blanks as '_' in Text, while GetText returns them as spaces.
constexpr const char* kClockMask = "!90:00;1;_";

// One step: a typed character, or a key by name.
struct TEditStep {
    // A non-empty Key names a key sent through KeyDown; an empty Key types Char through KeyPress.
    const char* Key;  // "back", "del", "home", "end", "left", "right"; empty: type Char
    QChar Char = QChar();
};

TEditStep Type(char c) { return {"", QChar::fromLatin1(c)}; }
TEditStep Press(const char* key) { return {key}; }

WORD KeyCode(const char* name)
{
    const std::pair<const char*, UINT> keys[] = {{"back", VK_BACK}, {"del", VK_DELETE}, {"home", VK_HOME},
                                                 {"end", VK_END},   {"left", VK_LEFT},  {"right", VK_RIGHT},
                                                 {"up", VK_UP},     {"tab", VK_TAB}};
    for (const auto& [key, code] : keys)
        if (std::string_view(key) == name)
            return WORD(code);
    // A name missing from the table fails the test, and the 0 returned is then passed on as the
    // key.
    ADD_FAILURE() << name;
    return 0;
}

// Text is the stored text with mask blanks, Caret is the resulting caret position, and Result is
// what GetText returns.
struct TEditCase {
    const char* Name;
    const char* Mask;
    int MaxLength;
    const char* Start;  // given with SetText
    std::vector<TEditStep> Steps;
    const char* Text;  // as stored
    int Caret;
    const char* Result;  // GetText
};

// In the row "a typed letter goes in front of the selected text", SetText leaves all of "abc"
// selected. An edit that does not replace its selection inserts 'x' at caret 0 and keeps the rest.
const std::vector<TEditCase> kEditCases = {
    {"typing past the maximum length",
     "",
     5,
     "",
     {Type('a'), Type('b'), Type('c'), Type('d'), Type('e'), Type('f')},
     "abcde",
     5,
     "abcde"},
    {"a typed letter goes in front of the selected text", "", 0, "abc", {Type('x')}, "xabc", 1, "xabc"},
    {"backspace and delete", "", 0, "abc", {Press("end"), Press("back"), Press("home"), Press("del")}, "b", 0, "b"},
    {"arrows stop at both ends",
     "",
     0,
     "ab",
     {Press("left"), Press("right"), Press("right"), Press("right")},
     "ab",
     2,
     "ab"},
    {"backspace at the start does nothing", "", 0, "ab", {Press("back")}, "ab", 0, "ab"},
    {"keys the edit leaves alone", "", 0, "ab", {Press("up"), Press("tab")}, "ab", 0, "ab"},
    {"control characters are ignored", "", 0, "ab", {Type('\x01'), Type('\r')}, "ab", 0, "ab"},
    {"empty clock", kClockMask, 0, "", {}, "__:__", 0, "  :  "},
    {"typing skips the colon", kClockMask, 0, "", {Type('1'), Type('2')}, "12:__", 3, "12:  "},
    {"a character typed at the end is ignored",
     kClockMask,
     0,
     "",
     {Type('1'), Type('2'), Type('3'), Type('4'), Type('5')},
     "12:34",
     5,
     "12:34"},
    {"backspace puts the blank back", kClockMask, 0, "12:34", {Press("end"), Press("back")}, "12:_4", 3, "12: 4"},
    {"right never rests on the colon", kClockMask, 0, "12:34", {Press("right"), Press("right")}, "12:34", 3, "12:34"},
    {"left skips the colon back",
     kClockMask,
     0,
     "12:34",
     {Press("end"), Press("left"), Press("left")},
     "12:34",
     1,
     "12:34"},
    {"end rests on the last digit", kClockMask, 0, "12:34", {Press("end")}, "12:34", 4, "12:34"},
    {"delete blanks the digit", kClockMask, 0, "12:34", {Press("del")}, "_2:34", 0, " 2:34"},
    {"blanks at the start are dropped",
     kClockMask,
     0,
     "12:34",
     {Press("del"), Press("right"), Press("del")},
     "__:34",
     1,
     "  :34"},
    {"a short time fills from the right", kClockMask, 0, "9:30", {}, "_9:30", 0, " 9:30"},
    {"a typed colon is the mask's own",
     kClockMask,
     0,
     "",
     {Type('1'), Type('8'), Type(':'), Type('4'), Type('2')},
     "18:42",
     5,
     "18:42"},
    {"a typed colon after one digit moves it to the right",
     kClockMask,
     0,
     "",
     {Type('9'), Type(':'), Type('3'), Type('0')},
     "_9:30",
     5,
     " 9:30"},
    {"a colon typed first leaves the hours blank", kClockMask, 0, "", {Type(':'), Type('4')}, "__:4_", 4, "  :4 "},
    {"a second colon where none comes is ignored",
     kClockMask,
     0,
     "",
     {Type('1'), Type('8'), Type(':'), Type(':'), Type('4')},
     "18:4_",
     4,
     "18:4 "},
};

TEST(CtrlEdit, KeyAndCharacterTable)
{
    for (const TEditCase& row : kEditCases) {
        SCOPED_TRACE(row.Name);
        TCtrlEdit edit;
        edit.SetEditMask(QString::fromLatin1(row.Mask));
        edit.SetMaxLength(row.MaxLength);
        edit.SetText(QString::fromLatin1(row.Start));
        for (const TEditStep& step : row.Steps) {
            // KeyDown takes the key by reference and may zero it, so a local copy is passed.
            if (*step.Key) {
                WORD key = KeyCode(step.Key);
                edit.KeyDown(key);
            } else {
                edit.KeyPress(step.Char);
            }
        }
        EXPECT_EQ(edit.Text, QString::fromLatin1(row.Text));
        // Length must always match the stored text, mask blanks included.
        EXPECT_EQ(edit.Length, edit.Text.size());
        EXPECT_EQ(edit.Caret, row.Caret);
        EXPECT_EQ(edit.GetText(), QString::fromLatin1(row.Result));
    }
}

TEST(CtrlEdit, ConsumedKeysAndFocusNotify)
{
    TCtrlEdit edit;
    int changes = 0;
    edit.OnChange = [&](TCtrlEdit* sender) {
        EXPECT_EQ(sender, &edit);
        ++changes;
    };
    edit.SetText(QStringLiteral("ab"));
    EXPECT_EQ(changes, 0);
    for (const char* name : {"left", "right", "home", "end"}) {
        WORD key = KeyCode(name);
        edit.KeyDown(key);
        // Each navigation key is consumed (zeroed) and raises OnChange, even where the caret
        // cannot move, which gives 4 notifications. SetText above raised none.
        EXPECT_EQ(key, 0) << name;
    }
    EXPECT_EQ(changes, 4);
    WORD up = VK_UP;
    edit.KeyDown(up);
    // VK_UP is not the edit's key, so it comes back unchanged and nothing is notified.
    EXPECT_EQ(up, VK_UP);
    edit.KeyPress(QChar(u'\x03'));
    EXPECT_EQ(changes, 4);
    edit.DoEnter();
    EXPECT_TRUE(edit.Focused);
    edit.DoExit();
    EXPECT_FALSE(edit.Focused);
    // Gaining and losing the focus each notify once, taking the count from 4 to 6.
    EXPECT_EQ(changes, 6);
}

TEST(CtrlEdit, ACutTextKeepsCaretAndSelectionInside)
{
    TCtrlEdit edit;
    edit.SetMaxLength(3);
    edit.SetText(QStringLiteral("abcdef"));
    // SetText cuts the text to the maximum length, and the whole remaining text is selected.
    EXPECT_EQ(edit.Text, u"abc");
    EXPECT_EQ(edit.Length, 3);
    EXPECT_EQ(edit.SelLength, 3);
    WORD end = VK_END, del = VK_DELETE;
    edit.KeyDown(end);
    edit.KeyDown(del);  // nothing after the caret
    EXPECT_EQ(edit.Text, u"abc");
    EXPECT_EQ(edit.Caret, 3);
}

TEST(CtrlEdit, SelectionSettersKeepTheInvariant)
{
    TCtrlEdit edit;
    edit.SetText(QStringLiteral("abcd"));
    // Positions beyond the text are clamped to its end, and the selection is emptied.
    edit.SetSelStart(10);
    EXPECT_EQ(edit.Caret, 4);
    EXPECT_EQ(edit.SelLength, 0);
    edit.SetSelStart(1);
    edit.SetSelLength(10);
    // Starting at 1 in "abcd", at most 3 characters can be selected.
    EXPECT_EQ(edit.SelLength, 3);
    edit.SetSelLength(-2);
    EXPECT_EQ(edit.SelLength, 0);
    edit.SetMaxLength(-1);
    // A negative maximum length is stored as 0, the same as no limit.
    EXPECT_EQ(edit.MaxLength, 0);
}

class EditPaintTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        edit.MoveTo(10, 10);
        edit.SetWidth(100);
        edit.RecalcNow();
    }
    TFakeTextMeasurer measurer;  // the default font: 5 pixels a character, lines 12 high
    TCtrlEdit edit;
};

TEST_F(EditPaintTest, HeightFollowsTheFont)
{
    EXPECT_EQ(edit.LineHeight, 12);
    // The edit's height is one 12-pixel line plus 2 pixels above and 2 below.
    EXPECT_EQ(edit.Height, 12 + 2 + 2);
}

TEST_F(EditPaintTest, AClickPlacesTheCaretBetweenCharacters)
{
    edit.SetText(QStringLiteral("abcd"));  // 20 pixels from x 11
    // Characters are 5 pixels wide from x 11, so caret = (x − 11) / 5, rounded down and capped at
    // the length. For example, x 15 gives 0, 16 gives 1, 23 gives 2, and 105 stops at 4.
    const std::pair<int, int> clicks[] = {{11, 0}, {15, 0}, {16, 1}, {23, 2}, {31, 4}, {105, 4}};
    for (const auto& [x, caret] : clicks) {
        EXPECT_TRUE(edit.MouseDown(x, 15)) << x;
        EXPECT_EQ(edit.Caret, caret) << x;
        EXPECT_EQ(edit.SelLength, 0);
    }
    // A press left of the edit's box is not taken.
    EXPECT_FALSE(edit.MouseDown(5, 15));
}

TEST_F(EditPaintTest, FillsItsBackgroundAndDrawsTheCaretWhileFocused)
{
    edit.SetBackground(0x00FFFF);  // yellow
    edit.SetText(QString());
    for (bool focused : {false, true}) {
        if (focused)
            edit.DoEnter();
        TCanvas canvas(150, 50);
        edit.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // (60,18) is inside the field with no text over it, so it shows the background in both
        // passes.
        EXPECT_EQ(canvas.Pixel(60, 18), 0xFFFF00u);
        // The caret stands at the text's left edge, x 12, two pixels wide.
        EXPECT_EQ(canvas.Pixel(12, 18), focused ? 0x404040u : 0xFFFF00u) << focused;
    }
}

// An edit whose owner proposes its text shows the selection while it has the keys, and typing
// replaces it; any other edit shows none and types in front of it.
TEST_F(EditPaintTest, AnEditThatReplacesItsSelectionShowsIt)
{
    edit.SetBackground(0xFFFFFF);
    for (const bool replaces : {false, true}) {
        SCOPED_TRACE(replaces);
        edit.ReplacesSelection = replaces;
        // SetText selects all of it, which is what makes the highlight visible when the selection
        // is shown.
        edit.SetText(QStringLiteral("    "));  // 20 pixels of spaces from x 11, all selected
        edit.DoEnter();
        TCanvas canvas(150, 50);
        edit.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // Below the characters' ink, inside the field's border.
        EXPECT_EQ(canvas.Pixel(20, 24), replaces ? 0x99C9FFu : 0xFFFFFFu);
        EXPECT_EQ(canvas.Pixel(60, 18), 0xFFFFFFu);
        edit.KeyPress(u'x');
        EXPECT_EQ(edit.GetText(), replaces ? QStringLiteral("x") : QStringLiteral("x    "));
        // Losing the focus here lets the next pass start over with SetText and DoEnter.
        edit.DoExit();
    }
}

TEST_F(EditPaintTest, TextIsClippedAtTheRightEdge)
{
    edit.GetFont()->SetColor(0x0000FF);  // red
    edit.SetText(QString(40, u'a'));     // 200 pixels
    TCanvas canvas(300, 50);
    edit.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    // The edit spans x 10..109, so text 200 pixels long shows at x 100 but is cut off before x
    // 150.
    EXPECT_EQ(canvas.Pixel(100, 18), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(150, 18), 0xFFFFFFu);
}

}  // namespace
