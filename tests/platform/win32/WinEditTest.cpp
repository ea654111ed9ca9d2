// The layer's EDIT class: single- and multi-line fields, their text with the line breaks
// callers store, change notifications to the parent, selection and length limits, the keys a
// dialog takes from its fields and those that stay in the field, the selection shown where the
// keys are, and the colours the parent chooses.
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct TNote {
    WORD id, code;
    HWND edit;
};
std::vector<TNote> notes;
std::vector<UINT> hostKeys;
std::vector<WPARAM> hostTabs;  // WM_NEXTDLGCTL: 0 forwards, 1 backwards
bool hostIsDialog = false;     // names IDOK as its default button
HBRUSH hostBrush = nullptr;

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: notes.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)}); return 0;
    case WM_KEYDOWN: hostKeys.push_back(UINT(wParam)); return 0;
    case WM_NEXTDLGCTL: hostTabs.push_back(wParam); return 0;
    case DM_GETDEFID: return hostIsDialog ? MAKELPARAM(IDOK, DC_HASDEFID) : 0;
    case WM_CTLCOLOREDIT:
        if (!hostBrush)
            return 0;
        SetBkColor(reinterpret_cast<HDC>(wParam), 0xE6E6E6);
        SetTextColor(reinterpret_cast<HDC>(wParam), 0x0000FF);
        return LRESULT(hostBrush);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

QString TextOf(HWND hwnd)
{
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return QString::fromUtf16(buffer);
}

class WinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASSW wc;
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = u"EditHost";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        TestSetScreenSize(1024, 768);
        notes.clear();
        hostKeys.clear();
        hostTabs.clear();
        hostIsDialog = false;
        host = CreateWindowExW(0, u"EditHost", u"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(host);
        if (hostBrush)
            DeleteObject(hostBrush);
        hostBrush = nullptr;
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    HWND Edit(DWORD style, int id = 7)
    {
        return CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | style, 5, 5, 200, 100, host,
                               reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    }
    void Type(HWND edit, const QString& text)
    {
        SetFocus(edit);
        for (QChar ch : text) {
            TestKey(ch.toUpper().unicode(), true, QString(ch));
            TestKey(ch.toUpper().unicode(), false);
        }
    }
    HWND host = nullptr;
};

TEST_F(WinEditTest, MultiLineFieldsHandOutTheirLinesWithCarriageReturns)
{
    HWND memo = Edit(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    ASSERT_NE(memo, nullptr);
    SetWindowTextW(memo, u"primera\r\nsegunda");
    EXPECT_EQ(TextOf(memo), QStringLiteral("primera\r\nsegunda"));
    EXPECT_EQ(GetWindowTextLengthW(memo), 16);
    // Return typed into the field breaks the line there.
    SendMessageW(memo, EM_SETSEL, 7, 7);
    SetFocus(memo);
    TestKey(VK_RETURN, true, QStringLiteral("\r"));
    EXPECT_EQ(TextOf(memo), QStringLiteral("primera\r\n\r\nsegunda"));
    EXPECT_EQ(GetWindowLongPtrW(memo, GWLP_ID), 7);
}

TEST_F(WinEditTest, ChangesReachTheParentWithTheFieldsIdentifier)
{
    struct Case {
        DWORD style;
        bool notifiesSetText;  // single-line fields report text set by the program, multi-line ones do not
    };
    for (const Case c : {Case{0, true}, Case{ES_MULTILINE, false}}) {
        HWND edit = Edit(c.style, 42);
        notes.clear();
        SetWindowTextW(edit, u"hola");
        EXPECT_EQ(notes.size(), c.notifiesSetText ? 1u : 0u) << c.style;
        notes.clear();
        Type(edit, QStringLiteral("ab"));
        ASSERT_EQ(notes.size(), 2u) << c.style;
        EXPECT_EQ(notes[0].id, 42);
        EXPECT_EQ(notes[0].code, EN_CHANGE);
        EXPECT_EQ(notes[0].edit, edit);
        DestroyWindow(edit);
    }
}

TEST_F(WinEditTest, SelectionFollowsTheSystemsRules)
{
    struct Case {
        LONG start, end;
        DWORD selStart, selEnd;
    };
    // Text "abcdef".
    const Case cases[] = {{0, -1, 0, 6}, {2, 4, 2, 4}, {1, 1000, 1, 6}, {4, 2, 2, 4}, {9, 12, 6, 6}, {-1, 0, 3, 3}};
    for (DWORD style : {DWORD(0), ES_MULTILINE}) {
        HWND edit = Edit(style);
        SetWindowTextW(edit, u"abcdef");
        for (const Case& c : cases) {
            SendMessageW(edit, EM_SETSEL, 3, 3);
            SendMessageW(edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
            DWORD start = 99, end = 99;
            const LRESULT packed = SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            EXPECT_EQ(start, c.selStart) << style << " " << c.start << "," << c.end;
            EXPECT_EQ(end, c.selEnd) << style << " " << c.start << "," << c.end;
            EXPECT_EQ(LOWORD(packed), c.selStart);
            EXPECT_EQ(HIWORD(packed), c.selEnd);
        }
        DestroyWindow(edit);
    }
}

TEST_F(WinEditTest, TypingStopsAtTheLimit)
{
    for (DWORD style : {DWORD(0), ES_MULTILINE}) {
        HWND edit = Edit(style);
        EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 32767);
        SendMessageW(edit, EM_LIMITTEXT, 3, 0);
        EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
        Type(edit, QStringLiteral("abcde"));
        EXPECT_EQ(TextOf(edit), QStringLiteral("abc")) << style;
        // A selection makes room for what replaces it.
        SendMessageW(edit, EM_SETSEL, 1, 2);
        Type(edit, QStringLiteral("xy"));
        EXPECT_EQ(TextOf(edit), QStringLiteral("axc")) << style;
        DestroyWindow(edit);
    }
}

// The keys a field leaves to the window it sits on, as the platform's fields do: a dialog (a
// window that names its default button) takes Escape as its cancel, Enter as its default button
// unless the field makes new lines with it, and Tab to move on; a one-line field asks any window
// for the next field at Tab. Everything else, and every key held with Ctrl, stays in the field.
TEST_F(WinEditTest, AFieldLeavesADialogItsEnterEscapeAndTab)
{
    constexpr DWORD kLine = 0, kMemo = ES_MULTILINE, kLinesMemo = ES_MULTILINE | ES_WANTRETURN;
    const struct {
        const char* what;
        DWORD style;
        bool dialog;
        UINT modifier;  // held while the key is typed; 0 for none
        UINT key;
        std::vector<WORD> pressed;  // buttons of the dialog pressed, by id
        std::vector<WPARAM> tabs;
        QString text;  // the field's text afterwards
    } cases[] = {
        {"Enter in a line", kLine, true, 0, VK_RETURN, {IDOK}, {}, ""},
        {"Escape in a line", kLine, true, 0, VK_ESCAPE, {IDCANCEL}, {}, ""},
        {"Tab in a line", kLine, true, 0, VK_TAB, {}, {0}, ""},
        {"Shift+Tab in a line", kLine, true, VK_SHIFT, VK_TAB, {}, {1}, ""},
        {"Enter in a field of lines", kLinesMemo, true, 0, VK_RETURN, {}, {}, "\r\n"},
        {"Enter in a memo without lines", kMemo, true, 0, VK_RETURN, {IDOK}, {}, ""},
        {"Escape in a field of lines", kLinesMemo, true, 0, VK_ESCAPE, {IDCANCEL}, {}, ""},
        {"Tab in a field of lines", kLinesMemo, true, 0, VK_TAB, {}, {0}, ""},
        {"Shift+Tab in a field of lines", kLinesMemo, true, VK_SHIFT, VK_TAB, {}, {1}, ""},
        {"Ctrl+Tab in a field of lines", kLinesMemo, true, VK_CONTROL, VK_TAB, {}, {}, "\t"},
        {"Ctrl+Enter in a line", kLine, true, VK_CONTROL, VK_RETURN, {}, {}, ""},
        {"Enter in a line of a plain window", kLine, false, 0, VK_RETURN, {}, {}, ""},
        {"Escape in a line of a plain window", kLine, false, 0, VK_ESCAPE, {}, {}, ""},
        {"Tab in a line of a plain window", kLine, false, 0, VK_TAB, {}, {0}, ""},
        {"Escape in a field of lines of a plain window", kLinesMemo, false, 0, VK_ESCAPE, {}, {}, ""},
        {"Tab in a field of lines of a plain window", kLinesMemo, false, 0, VK_TAB, {}, {}, "\t"},
        {"Enter in a memo of a plain window", kMemo, false, 0, VK_RETURN, {}, {}, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hostIsDialog = c.dialog;
        HWND edit = Edit(c.style);
        SetFocus(edit);
        notes.clear();
        hostTabs.clear();
        const QString typed = c.key == VK_TAB      ? QStringLiteral("\t")
                              : c.key == VK_RETURN ? QStringLiteral("\r")
                                                   : QString();
        if (c.modifier)
            TestKey(c.modifier, true);
        TestKey(c.key, true, typed);
        TestKey(c.key, false);
        if (c.modifier)
            TestKey(c.modifier, false);
        TestProcessPosted();
        std::vector<WORD> pressed;
        for (const TNote& note : notes)
            if (note.code == BN_CLICKED && !note.edit)
                pressed.push_back(note.id);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(hostTabs, c.tabs);
        EXPECT_EQ(TextOf(edit), c.text);
        EXPECT_TRUE(hostKeys.empty());
        EXPECT_EQ(GetFocus(), edit);
        DestroyWindow(edit);
    }
}

// Only the field with the keys draws what is selected in it: typing goes where the selection is
// seen, also while the window lacks the desktop's keyboard.
TEST_F(WinEditTest, OnlyTheFieldWithTheKeysShowsItsSelection)
{
    HWND line = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 24, host, nullptr, nullptr, nullptr);
    HWND memo = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 5, 40, 200, 100,
                                host, nullptr, nullptr, nullptr);
    for (HWND field : {line, memo}) {
        SetWindowTextW(field, u"todo seleccionado");
        SendMessageW(field, EM_SETSEL, 0, -1);
    }
    const auto showsSelection = [](HWND field) {
        QWidget* widget = TestWindowWidget(field);
        const QRgb highlight = QApplication::palette(widget).color(QPalette::Active, QPalette::Highlight).rgb();
        const QImage picture = widget->grab().toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == highlight)
                    return true;
        return false;
    };
    for (HWND keys : {line, memo, line}) {
        SetFocus(keys);
        EXPECT_TRUE(showsSelection(keys)) << (keys == line ? "the line" : "the memo");
        EXPECT_FALSE(showsSelection(keys == line ? memo : line)) << (keys == line ? "the memo" : "the line");
    }
    DestroyWindow(line);
    DestroyWindow(memo);
}

// Keys typed into a field reach Qt as key presses of our own, whose modifiers Qt keeps as the
// keyboard's until the next press: it never hears of their release. Where it cannot ask the
// keyboard (offscreen) it reports them as held from then on. Ctrl let go in a field stays up when
// a window is activated afterwards, and the next letter is typed, not taken as Ctrl and a letter.
TEST_F(WinEditTest, AModifierLetGoInAFieldStaysUpWhenAWindowIsActivated)
{
    HWND edit = Edit(0);
    SetFocus(edit);
    for (const bool down : {true, false}) {
        TestKey(VK_CONTROL, down);
        TestKey(VK_NEXT, down);
    }
    ASSERT_GE(GetKeyState(VK_CONTROL), 0);
    HWND other = CreateWindowExW(0, u"EditHost", u"", WS_POPUP | WS_VISIBLE, 400, 10, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    SetActiveWindow(host);
    QCoreApplication::processEvents();
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    Type(edit, QStringLiteral("a"));
    EXPECT_EQ(TextOf(edit), QStringLiteral("a"));
    DestroyWindow(other);
    DestroyWindow(edit);
}

TEST_F(WinEditTest, TheParentChoosesTheFieldsColours)
{
    hostBrush = CreateSolidBrush(0xE6E6E6);
    for (DWORD style : {DWORD(0), ES_MULTILINE}) {
        HWND edit = Edit(style);
        const QImage picture = TestWindowWidget(edit)->grab().toImage();
        EXPECT_EQ(picture.pixelColor(150, 50).rgb(), QColor(0xE6, 0xE6, 0xE6).rgb()) << style;
        EXPECT_EQ(TestWindowWidget(edit)->palette().color(QPalette::Text), QColor(255, 0, 0)) << style;
        DestroyWindow(edit);
    }
}

}  // namespace
