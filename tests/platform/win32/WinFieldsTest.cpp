// The layer's native fields as answer controls use them: the "COMBOBOX" class (items, the
// selection, item texts, the reader's choice reported to the parent), and the font, read-only
// state and own colour that both kinds of field take.
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// One WM_COMMAND notification as the host got it: the control identifier from the low word of
// wParam, the notification code from the high word, and the sending window from lParam.
struct TNote {
    WORD id, code;
    HWND from;
};
// Filled by HostProc in arrival order; SetUp empties it, so each test sees only the notifications
// its own steps caused.
std::vector<TNote> notes;
// While null the host answers WM_CTLCOLOREDIT with 0, meaning no parent colour; TearDown deletes
// it and resets it, so the next test starts without one.
HBRUSH hostBrush = nullptr;
QString hostTyped;  // the characters the host window was handed

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Each WM_CHAR carries one UTF-16 unit, so composed text arrives as consecutive messages
    // appended here.
    case WM_CHAR: hostTyped += QChar(char16_t(wParam)); return 0;
    case WM_COMMAND: notes.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)}); return 0;
    // The returned brush handle is the parent's background choice for the field.
    case WM_CTLCOLOREDIT: return LRESULT(hostBrush);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

QString TextOf(HWND hwnd)
{
    // The zeroed buffer keeps the result terminated even when nothing is copied; at most 255
    // characters are read.
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return QString::fromUtf16(buffer);
}

class WinFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function-local static registers the host class once per process, however many tests
        // run.
        static const bool registered = [] {
            WNDCLASSW wc;
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = u"FieldHost";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        TestSetScreenSize(1024, 768);
        notes.clear();
        hostTyped.clear();
        host = CreateWindowExW(0, u"FieldHost", u"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }
    // Destroying the host also destroys its child fields; posted messages are then drained before
    // the live window count must be zero.
    void TearDown() override
    {
        DestroyWindow(host);
        if (hostBrush)
            DeleteObject(hostBrush);
        hostBrush = nullptr;
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    // A child of the host at (5,5), 120x24; id is the control identifier WM_COMMAND notifications
    // carry, 9 unless given.
    HWND Field(LPCWSTR className, DWORD style, int id = 9)
    {
        return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 5, 5, 120, 24, host,
                               reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    }
    // A drop-down list without CBS_SORT, so items keep the order given: index i is the i-th item.
    HWND Combo(std::initializer_list<const char16_t*> items)
    {
        HWND combo = Field(u"combobox", CBS_DROPDOWNLIST);
        for (const char16_t* item : items)
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(item));
        return combo;
    }
    HWND host = nullptr;
};

TEST_F(WinFieldsTest, ComboBoxItemsAndSelection)
{
    // The empty first item means only CB_GETCURSEL tells a selected index 0 from no selection,
    // since both show "".
    HWND combo = Combo({u"", u"rojo", u"verde"});
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1) << "adding items selects none";
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"azul")), 3);

    struct Case {
        WPARAM index;
        LRESULT result, selected;
        QString text;
    };
    // Each row: index sent, CB_SETCURSEL's return, the selection read back, the window text. Index
    // 4 is one past the last of 0..3 and WPARAM(-1) clears; both return CB_ERR and leave -1 and
    // "".
    const Case cases[] = {
        {2, 2, 2, "verde"}, {0, 0, 0, ""}, {4, CB_ERR, -1, ""}, {1, 1, 1, "rojo"}, {WPARAM(-1), CB_ERR, -1, ""}};
    for (const Case& k : cases) {
        EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, k.index, 0), k.result) << k.index;
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), k.selected) << k.index;
        EXPECT_EQ(TextOf(combo), k.text) << k.index;
    }
    // "azul" is 4 characters, terminator excluded; index 4 is out of range.
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 3, 0), 4);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 4, 0), CB_ERR);
    // Eight characters hold "azul" and its terminator; CB_GETLBTEXT returns the copied length, 4.
    WCHAR buffer[8] = {};
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 3, LPARAM(buffer)), 4);
    EXPECT_EQ(QString::fromUtf16(buffer), u"azul");
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 9, LPARAM(buffer)), CB_ERR);

    // Emptying the list also drops the selection back to -1.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
}

// The reader's choice reaches the parent; a selection the program makes does not.
TEST_F(WinFieldsTest, ComboBoxReportsTheReadersChoice)
{
    HWND combo = Combo({u"", u"uno", u"dos"});
    // A selection made with CB_SETCURSEL must leave notes empty; only the activated signal below
    // stands for the reader's pick.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(notes.empty());
    auto* widget = static_cast<QComboBox*>(TestWindowWidget(combo));
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isEditable());
    // The index is set before activated is emitted, so CB_GETCURSEL afterwards reads 2, and
    // exactly one CBN_SELCHANGE with id 9 must arrive.
    widget->setCurrentIndex(2);
    emit widget->activated(2);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, 9);
    EXPECT_EQ(notes[0].code, CBN_SELCHANGE);
    EXPECT_EQ(notes[0].from, combo);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

    EnableWindow(combo, 0);
    EXPECT_FALSE(widget->isEnabled());
}

TEST_F(WinFieldsTest, FieldsTakeAFontAndKeepItsHandle)
{
    // Height -24 asks for a 24-pixel character height, weight 700 for bold and the following 1 for
    // italic; the widget's QFont must show all three.
    const HFONT font = CreateFontW(-24, 0, 0, 0, 700, 1, 0, 0, 1, 0, 0, 0, 0, u"Liberation Serif");
    ASSERT_NE(font, nullptr);
    for (HWND field : {Field(u"EDIT", 0), Field(u"EDIT", ES_MULTILINE), Combo({u"a"})}) {
        // A new field reports no font until WM_SETFONT gives it one.
        EXPECT_EQ(SendMessageW(field, WM_GETFONT, 0, 0), 0);
        SendMessageW(field, WM_SETFONT, WPARAM(font), 1);
        EXPECT_EQ(SendMessageW(field, WM_GETFONT, 0, 0), LRESULT(font));
        const QFont shown = TestWindowWidget(field)->font();
        EXPECT_EQ(shown.pixelSize(), 24);
        EXPECT_TRUE(shown.bold());
        EXPECT_TRUE(shown.italic());
        // Something that is no font changes nothing.
        const HBRUSH brush = CreateSolidBrush(0);
        SendMessageW(field, WM_SETFONT, WPARAM(brush), 1);
        EXPECT_EQ(SendMessageW(field, WM_GETFONT, 0, 0), LRESULT(font));
        // The brush is deleted only after the check, so it is a live non-font object while it is
        // sent.
        DeleteObject(brush);
        DestroyWindow(field);
    }
    // DeleteObject returning 1 shows the font outlived the fields that held it.
    EXPECT_EQ(DeleteObject(font), 1);
}

TEST_F(WinFieldsTest, ReadOnlyFieldsRefuseTyping)
{
    HWND line = Field(u"EDIT", 0);
    HWND memo = Field(u"EDIT", ES_MULTILINE);
    for (HWND field : {line, memo}) {
        // EM_SETREADONLY must set ES_READONLY in the style; typing is then dropped while
        // SetWindowTextW still works.
        SendMessageW(field, EM_SETREADONLY, 1, 0);
        EXPECT_NE(GetWindowLongPtrW(field, GWL_STYLE) & ES_READONLY, 0);
        SetFocus(field);
        TestKey('A', true, QStringLiteral("a"));
        TestKey('A', false);
        EXPECT_EQ(TextOf(field), u"") << "read-only";
        SetWindowTextW(field, u"programa");
        EXPECT_EQ(TextOf(field), u"programa") << "the program still sets the text";
        SendMessageW(field, EM_SETREADONLY, 0, 0);
        EXPECT_EQ(GetWindowLongPtrW(field, GWL_STYLE) & ES_READONLY, 0);
        // Emptied first so the expected text is just "a", whatever the caret position
        // SetWindowTextW left.
        SetWindowTextW(field, u"");
        SetFocus(field);
        TestKey('A', true, QStringLiteral("a"));
        TestKey('A', false);
        EXPECT_EQ(TextOf(field), u"a");
    }
    // Read-only is not disabled: the line widget stays enabled.
    EXPECT_TRUE(static_cast<QLineEdit*>(TestWindowWidget(line))->isEnabled());
}

// A dead key and its letter, a compose sequence or an input method reach the focused widget as
// composed text, not as keys: the program's own windows take it as typed characters, as the
// native fields do.
TEST_F(WinFieldsTest, EveryKindOfWindowTakesTheTextTheKeyboardComposes)
{
    HWND line = Field(u"EDIT", 0);
    HWND memo = Field(u"EDIT", ES_MULTILINE);
    const struct {
        const char* kind;
        HWND window;
        std::function<QString()> typed;
    } cases[] = {
        {"a window of the program's own", host, [] { return hostTyped; }},
        {"a line field", line, [line] { return TextOf(line); }},
        {"a field of several lines", memo, [memo] { return TextOf(memo); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SetFocus(c.window);
        QWidget* widget = TestWindowWidget(c.window);
        ASSERT_NE(widget, nullptr);
        // The widget must answer ImEnabled true; Qt routes input method events only to widgets
        // that do.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(widget, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool()) << "the input method is asked to compose";
        // The pre-edit string alone must add nothing; only the committed "áñ" should appear,
        // without the accent mark.
        QInputMethodEvent preedit(QStringLiteral("´"), {});
        QCoreApplication::sendEvent(widget, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("áñ"));
        QCoreApplication::sendEvent(widget, &commit);
        // Drains posted messages so characters from the commit arrive before the check.
        TestProcessPosted();
        EXPECT_EQ(c.typed(), QStringLiteral("áñ"));
    }
}

// Where the text is dark in a field's picture, within the columns given.
QRect InkOf(const QImage& picture, int fromX, int toX)
{
    // A null QRect starts the box and each 1x1 rect grows it; with no dark pixel it stays empty.
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (qGray(picture.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// RECT's right and bottom are exclusive, QRect's inclusive: RECT {0,0,120,24} becomes (0,0) to
// (119,23), still 120 wide.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// A field tells where it lays out its text, and a combo box where its arrow is: the pictures the
// program draws of its fields for printing put them where the reader saw them.
TEST_F(WinFieldsTest, FieldsTellWhereTheyShowTheirTextAndArrow)
{
    const HFONT font = CreateFontW(-15, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"Liberation Sans");
    struct Case {
        const char* what;
        LPCWSTR className;
        DWORD style, exStyle;
        int height;
    } cases[] = {
        {"line with a sunken edge", u"EDIT", 0, WS_EX_CLIENTEDGE, 25},
        {"plain line", u"EDIT", 0, 0, 25},
        {"memo with a scroll bar", u"EDIT", ES_MULTILINE | WS_VSCROLL, WS_EX_CLIENTEDGE, 60},
        {"combo box", u"COMBOBOX", CBS_DROPDOWNLIST, WS_EX_CLIENTEDGE, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND field = CreateWindowExW(c.exStyle, c.className, u"", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 120, c.height,
                                     host, nullptr, nullptr, nullptr);
        SendMessageW(field, WM_SETFONT, WPARAM(font), 1);
        // Filled with -1 so a message that wrote nothing leaves an empty rectangle the containment
        // check rejects.
        RECT text{-1, -1, -1, -1};
        std::optional<QRect> arrow;
        // className is a pointer; the u16string_view comparison compares characters, not
        // addresses.
        if (c.className == std::u16string_view(u"COMBOBOX")) {
            SendMessageW(field, CB_ADDSTRING, 0, LPARAM(u"Wo"));
            SendMessageW(field, CB_SETCURSEL, 0, 0);
            COMBOBOXINFO info;
            ASSERT_NE(SendMessageW(field, CB_GETCOMBOBOXINFO, 0, LPARAM(&info)), 0);
            // rcItem is where the selected item is drawn and rcButton the drop arrow, both in the
            // combo's client coordinates.
            text = info.rcItem;
            arrow = ToQRect(info.rcButton);
        } else {
            SetWindowTextW(field, u"Wo");
            SendMessageW(field, EM_GETRECT, 0, LPARAM(&text));
        }
        const QRect area = ToQRect(text);
        ASSERT_TRUE(QRect(0, 0, 120, c.height).contains(area)) << text.left << "," << text.top;
        const QImage picture = TestWindowWidget(field)->grab().toImage();
        // Left of the arrow or the memo's scroll bar.
        const QRect ink = InkOf(picture, 0, arrow ? arrow->left() : area.right() + 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), area.left());
        // Up to 2 pixels of slack between the reported left edge and the first dark pixel.
        EXPECT_LE(ink.left(), area.left() + 2) << "the text starts where the field says";
        EXPECT_TRUE(area.contains(ink)) << ink.top() << "-" << ink.bottom() << " in " << area.top() << "-"
                                        << area.bottom();
        if (arrow) {
            EXPECT_GT(arrow->left(), area.left());
            // 119 is the last column of the 120-pixel field.
            EXPECT_LE(arrow->right(), 119);
            EXPECT_TRUE(arrow->contains(InkOf(picture, arrow->left(), arrow->right() + 1))) << "the arrow is there";
            EXPECT_FALSE(InkOf(picture, arrow->left(), arrow->right() + 1).isEmpty());
        }
        DestroyWindow(field);
    }
    EXPECT_EQ(DeleteObject(font), 1);
}

// A field's own colour shows where the parent chooses none; the parent's choice wins.
TEST_F(WinFieldsTest, OwnColourGivesWayToTheParents)
{
    HWND edit = Field(u"EDIT", 0);
    QWidget* widget = TestWindowWidget(edit);
    // COLORREF is 0x00BBGGRR, so 0x0000FFFF is red 255, green 255, blue 0: yellow.
    SendMessageW(edit, EM_SETBKGNDCOLOR, 0, LPARAM(0x0000FFFF));
    EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(widget->grab().toImage().pixelColor(60, 12), QColor(255, 255, 0));
    // 0x00FF0000 in COLORREF order is blue; once HostProc returns this brush, the next grab must
    // show blue, not the field's own yellow.
    hostBrush = CreateSolidBrush(0x00FF0000);
    EXPECT_EQ(widget->grab().toImage().pixelColor(60, 12), QColor(0, 0, 255));
}

}  // namespace

namespace {

// A border or the sunken edge of the class library's fields frames a field, so that the reader
// sees where to type also when its colour is the page's.
TEST_F(WinFieldsTest, ABorderOrASunkenEdgeFramesTheField)
{
    struct Case {
        const char* what;
        DWORD style, exStyle;
        bool framed;
    } cases[] = {
        {"plain line", 0, 0, false},
        {"line with a border", WS_BORDER, 0, true},
        {"line with a sunken edge", 0, WS_EX_CLIENTEDGE, true},
        {"plain memo", ES_MULTILINE, 0, false},
        {"memo with a sunken edge", ES_MULTILINE, WS_EX_CLIENTEDGE, true},
    };
    for (const Case& c : cases) {
        HWND field = CreateWindowExW(c.exStyle, u"EDIT", u"", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 120, 40, host,
                                     nullptr, nullptr, nullptr);
        QWidget* widget = TestWindowWidget(field);
        ASSERT_NE(widget, nullptr) << c.what;
        // A line field is expected as a QLineEdit and a memo as a QPlainTextEdit; each reports its
        // frame its own way, and any other widget fails the case.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            EXPECT_EQ(line->hasFrame(), c.framed) << c.what;
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            EXPECT_EQ(memo->frameShape() != QFrame::NoFrame, c.framed) << c.what;
        else
            ADD_FAILURE() << c.what << ": no text field";
        DestroyWindow(field);
    }
}

}  // namespace
