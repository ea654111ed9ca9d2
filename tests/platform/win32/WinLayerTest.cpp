// The window layer on the offscreen platform: creation and destruction order, checked handles,
// posted messages, mouse routing with capture and double clicks, keyboard split, timers, z-order,
// the EDIT class, painting and layered pictures.
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"
#include "tests/fixtures/Pixels.h"

#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct TLogged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<TLogged> logged;

// Records every message; paints its client area red.
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    logged.push_back({hwnd, message, wParam, lParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        kovtest::DCPicture(dc).fill(QColor(255, 0, 0));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Paints its client area blue.
LRESULT BlueProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        kovtest::DCPicture(dc).fill(QColor(0, 0, 255));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Logs like LoggingProc; its right-hand 5 pixels are a border it can be resized by.
LRESULT BorderedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCHITTEST) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return GET_X_LPARAM(lParam) >= r.right - 5 ? LRESULT(HTRIGHT) : LRESULT(HTCLIENT);
    }
    return LoggingProc(hwnd, message, wParam, lParam);
}

// Logs like LoggingProc and shows the plain arrow wherever the mouse moves over it, as a movie
// shows its pointer again.
LRESULT ArrowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
    return LoggingProc(hwnd, message, wParam, lParam);
}

// Logs like LoggingProc and goes at the press, as a tip does.
LRESULT GoesOnPressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = LoggingProc(hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN)
        DestroyWindow(hwnd);
    return result;
}

void RegisterTestClasses()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSW wc;
    wc.lpfnWndProc = LoggingProc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = u"LogDbl";
    RegisterClassW(&wc);
    wc.style = 0;
    wc.lpszClassName = u"LogPlain";
    RegisterClassW(&wc);
    wc.lpfnWndProc = BlueProc;
    wc.lpszClassName = u"PaintBlue";
    RegisterClassW(&wc);
    wc.lpfnWndProc = BorderedProc;
    wc.lpszClassName = u"Bordered";
    RegisterClassW(&wc);
    wc.lpfnWndProc = ArrowProc;
    wc.lpszClassName = u"Arrow";
    RegisterClassW(&wc);
    wc.lpfnWndProc = GoesOnPressProc;
    wc.lpszClassName = u"GoesOnPress";
    RegisterClassW(&wc);
    done = true;
}

std::vector<UINT> MessagesOf(HWND hwnd)
{
    std::vector<UINT> list;
    for (const TLogged& m : logged)
        if (m.hwnd == hwnd)
            list.push_back(m.message);
    return list;
}

const TLogged* Last(HWND hwnd, UINT message)
{
    for (auto it = logged.rbegin(); it != logged.rend(); ++it)
        if (it->hwnd == hwnd && it->message == message)
            return &*it;
    return nullptr;
}

class WinLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        logged.clear();
        TestSetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        for (HWND h : created)
            DestroyWindow(h);
        ReleaseCapture();
        SetFocus(nullptr);
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    HWND Top(int x, int y, int w, int h, LPCWSTR cls = u"LogDbl", DWORD exStyle = 0, HWND owner = nullptr)
    {
        HWND hwnd =
            CreateWindowExW(exStyle, cls, u"", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr, nullptr, nullptr);
        created.push_back(hwnd);
        return hwnd;
    }
    HWND Child(HWND parent, int x, int y, int w, int h, LPCWSTR cls = u"LogDbl")
    {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
    std::vector<HWND> created;
};

TEST_F(WinLayerTest, CreationSendsItsMessagesSynchronouslyInOrder)
{
    HWND top = Top(10, 20, 300, 200);
    HWND child = Child(top, 5, 6, 50, 40);
    EXPECT_EQ(MessagesOf(top).front(), WM_GETMINMAXINFO);
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    std::vector<UINT> childMessages = MessagesOf(child);
    childMessages.resize(4);
    EXPECT_EQ(childMessages, expected);
    EXPECT_EQ(LOWORD(std::uintptr_t(Last(child, WM_SIZE)->lParam)), 50);
    EXPECT_EQ(HIWORD(std::uintptr_t(Last(child, WM_SIZE)->lParam)), 40);
    EXPECT_EQ(GET_X_LPARAM(Last(child, WM_MOVE)->lParam), 5);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
    // A child without a parent, and an unknown class, are refused.
    EXPECT_EQ(CreateWindowExW(0, u"LogDbl", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

// Under the sanitizers: positions and sizes at the ends of the integer range are held within the
// largest a widget can be, so the window's edges and sizes are computed without overflow.
TEST_F(WinLayerTest, GeometryAtTheEndsOfTheIntegerRangeIsHeldWithinBounds)
{
    HWND top = Top(10, 20, 300, 200);
    HWND child = CreateWindowExW(0, u"LogDbl", u"", WS_CHILD, INT_MAX, INT_MIN, INT_MAX, INT_MAX, top, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(child, nullptr);
    const struct {
        int x, y, width, height;
        UINT flags;
    } moves[] = {{INT_MAX, INT_MIN, INT_MAX, INT_MAX, 0}, {INT_MIN, INT_MAX, INT_MIN, INT_MIN, 0},
                 {0, 0, INT_MAX, INT_MAX, SWP_NOMOVE},    {INT_MAX, INT_MAX, 0, 0, SWP_NOSIZE},
                 {INT_MIN, INT_MIN, 0, 0, SWP_NOSIZE},    {5, 6, 7, 8, 0}};
    const int most = (1 << 24) - 1;
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + std::to_string(m.width) + " x " +
                     std::to_string(m.height));
        EXPECT_TRUE(SetWindowPos(child, nullptr, m.x, m.y, m.width, m.height, m.flags | SWP_NOZORDER | SWP_NOACTIVATE));
        RECT client, window;
        ASSERT_TRUE(GetClientRect(child, &client));
        ASSERT_TRUE(GetWindowRect(child, &window));
        EXPECT_GE(client.right, 0);
        EXPECT_LE(client.right, most);
        EXPECT_LE(client.bottom, most);
        EXPECT_EQ(window.right - window.left, client.right);
        EXPECT_EQ(window.bottom - window.top, client.bottom);
    }
    RECT last;
    GetWindowRect(child, &last);
    EXPECT_EQ(last.left, 15);
    EXPECT_EQ(last.right - last.left, 7);
}

TEST_F(WinLayerTest, DestroyedHandlesFailAndDestructionRunsInWindowsOrder)
{
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    HWND owned = CreateWindowExW(0, u"LogDbl", u"", WS_POPUP, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);  // owners are top-level windows
    logged.clear();
    created.clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const TLogged& m : logged)
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            order.push_back({m.hwnd, m.message});
    const std::vector<std::pair<HWND, UINT>> expected{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},
                                                      {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    logged.clear();
    for (HWND h : {top, child, owned}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
        EXPECT_FALSE(SetWindowPos(h, nullptr, 1, 1, 1, 1, 0));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(SetTimer(h, 1, 100, nullptr));
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(WinLayerTest, PostedMessagesArriveInOrderAfterTheCurrentHandler)
{
    HWND top = Top(0, 0, 50, 50);
    PostMessageW(top, WM_USER + 1, 0, 0);
    PostMessageW(top, WM_USER + 2, 0, 0);
    PostMessageW(top, WM_USER + 3, 0, 0);
    EXPECT_EQ(Last(top, WM_USER + 1), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, top, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    TestProcessPosted();
    std::vector<UINT> user;
    for (UINT m : MessagesOf(top))
        if (m > WM_USER)
            user.push_back(m);
    EXPECT_EQ(user, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
}

// A process that goes on after its program quit (the next test) shows its dialogs again once
// the quit is taken back: until then each one returns at once, unanswered.
// However many messages wait and however many timers came and went, the layer keeps one event of
// its own in Qt's queue and no timer object beyond those running: every object destroyed with
// events pending walks that queue, as the program's end does for each of the layer's objects.
TEST_F(WinLayerTest, PostedMessagesAndKilledTimersLeaveQtsQueueShort)
{
    HWND top = Top(0, 0, 100, 100);
    TestProcessPosted();
    for (int i = 0; i < 5000; ++i)
        PostMessageW(top, WM_USER, WPARAM(i), 0);
    EXPECT_EQ(TestPostedCount(), 5000);
    EXPECT_LE(TestLayerEventsQueued(), 2);
    HWND timed = Top(0, 0, 10, 10);
    for (UINT_PTR id = 1; id <= 500; ++id)
        SetTimer(timed, id, 1000, nullptr);
    EXPECT_EQ(TestTimerObjects(), 500);
    DestroyWindow(timed);
    EXPECT_EQ(TestTimerObjects(), 0);
    TestProcessPosted();
    EXPECT_EQ(TestPostedCount(), 0);
    std::vector<WPARAM> order;
    for (const TLogged& m : logged)
        if (m.hwnd == top && m.message == WM_USER)
            order.push_back(m.wParam);
    ASSERT_EQ(order.size(), 5000u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "posted messages arrive in order";
    EXPECT_EQ(TestLayerEventsQueued(), 0);
}

TEST_F(WinLayerTest, AQuitTakenBackLetsLaterDialogsWaitForTheirAnswer)
{
    const auto answered = [] {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(7); });
        return dialog.exec();
    };
    PostQuitMessage(0);
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_NE(answered(), 7);
    TestResetTerminated();
    EXPECT_FALSE(ApplicationTerminated());
    EXPECT_EQ(answered(), 7);
}

TEST_F(WinLayerTest, MouseGoesToTheWindowUnderItOrToTheCapture)
{
    HWND top = Top(100, 100, 300, 200);
    HWND a = Child(top, 0, 0, 100, 100);
    HWND b = Child(top, 150, 0, 100, 100);
    HWND disabled = Child(top, 0, 120, 50, 50);
    EnableWindow(disabled, 0);
    Child(disabled, 10, 10, 20, 20);  // enabled, inside the disabled one
    struct Case {
        HWND capture;
        POINT screen;
        HWND target;
        int x, y;
    } cases[] = {
        {nullptr, {260, 110}, b, 10, 10},    {nullptr, {110, 110}, a, 10, 10}, {a, {260, 110}, a, 160, 10},
        {nullptr, {110, 230}, top, 10, 130},  // a disabled child passes to its parent
        {nullptr, {115, 235}, top, 15, 135},  // and so does a child inside it
    };
    for (const Case& c : cases) {
        SetCapture(c.capture);
        logged.clear();
        TestMouse(WM_MOUSEMOVE, c.screen);
        const TLogged* move = Last(c.target, WM_MOUSEMOVE);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(GET_X_LPARAM(move->lParam), c.x);
        EXPECT_EQ(GET_Y_LPARAM(move->lParam), c.y);
    }
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinLayerTest, TheLayerMakesDoubleClicksForClassesThatWantThem)
{
    HWND dbl = Top(0, 0, 100, 100);
    HWND plain = Top(200, 0, 100, 100, u"LogPlain");
    auto press = [](POINT p) {
        TestMouse(WM_LBUTTONDOWN, p);
        TestMouse(WM_LBUTTONUP, p);
    };
    press({10, 10});
    press({11, 11});
    EXPECT_NE(Last(dbl, WM_LBUTTONDBLCLK), nullptr);
    logged.clear();
    press({10, 10});
    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    press({10, 10});
    EXPECT_EQ(Last(dbl, WM_LBUTTONDBLCLK), nullptr);
    press({210, 10});
    press({210, 10});
    EXPECT_EQ(Last(plain, WM_LBUTTONDBLCLK), nullptr);
    int plainDowns = 0;
    for (UINT m : MessagesOf(plain))
        plainDowns += m == WM_LBUTTONDOWN;
    EXPECT_EQ(plainDowns, 2);
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) >= 0);
}

// A window closed by the first click of a double click (a maximised viewer's close button) leaves
// another window under the second: that press and its release go nowhere, so they cannot press
// what lies there (the book's own close button). A click of its own still reaches it, and so does
// a press after other input: a key, or a press into a widget of its own (a web page, a field), as
// when a viewer was closed, another opened by a key or a click in a page, and its close button,
// where the first one's lay, pressed at once.
TEST_F(WinLayerTest, TheSecondClickOfADoubleClickOnAWindowThatWentReachesNothing)
{
    enum class Gone { Destroyed, Hidden, Stays, AtThePress };
    enum class Between { Nothing, Key, PressElsewhere };
    struct Case {
        const char* name;
        Gone first;
        int laterMs;   // from the first press to the second
        int offset;    // of the second press from the first, in pixels
        bool reaches;  // whether the window beneath hears the second click
        Between between = Between::Nothing;
    } cases[] = {
        {"destroyed", Gone::Destroyed, 100, 1, false},
        {"hidden", Gone::Hidden, 100, 1, false},
        {"still shown", Gone::Stays, 100, 1, true},
        {"gone at its press, as a tip", Gone::AtThePress, 100, 1, true},
        {"too late", Gone::Destroyed, int(GetDoubleClickTime()) + 1, 1, true},
        {"too far", Gone::Destroyed, 100, GetSystemMetrics(SM_CXDOUBLECLK) + 1, true},
        {"a key between", Gone::Destroyed, 100, 1, true, Between::Key},
        {"a press into a widget of its own between", Gone::Destroyed, 100, 1, true, Between::PressElsewhere},
    };
    QWidget page;
    page.setGeometry(500, 500, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND beneath = Top(0, 0, 300, 300, u"LogPlain");
        HWND first = Top(0, 0, 100, 100, c.first == Gone::AtThePress ? u"GoesOnPress" : u"LogDbl");
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_LBUTTONDOWN, {50, 50});
        TestMouse(WM_LBUTTONUP, {50, 50});
        if (c.first == Gone::Destroyed)
            DestroyWindow(first);
        else if (c.first == Gone::Hidden)
            ShowWindow(first, SW_HIDE);
        else if (c.first == Gone::Stays)
            SetWindowPos(first, nullptr, 200, 200, 100, 100, SWP_NOZORDER);
        if (c.between == Between::Key) {
            TestKey(VK_ESCAPE, true);
            TestKey(VK_ESCAPE, false);
        } else if (c.between == Between::PressElsewhere) {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(50, 50), QPointF(550, 550), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&page, &e);
            }
        }
        TestAdvanceClock(c.laterMs);
        logged.clear();
        const POINT second{50 + c.offset, 50};
        TestMouse(WM_LBUTTONDOWN, second);
        TestMouse(WM_LBUTTONUP, second);
        EXPECT_EQ(Last(beneath, WM_LBUTTONDOWN) != nullptr, c.reaches);
        EXPECT_EQ(Last(beneath, WM_LBUTTONUP) != nullptr, c.reaches);
        EXPECT_TRUE(GetKeyState(VK_LBUTTON) >= 0);
        // The next click, a double click's time later, is the window's own.
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        logged.clear();
        TestMouse(WM_LBUTTONDOWN, second);
        TestMouse(WM_LBUTTONUP, second);
        EXPECT_NE(Last(beneath, WM_LBUTTONDOWN), nullptr);
        EXPECT_NE(Last(beneath, WM_LBUTTONUP), nullptr);
        DestroyWindow(first);
        DestroyWindow(beneath);
    }
}

// A window's border lies over its children, as the frame the layer does not draw: over it the
// pointer shows the border, and the child beneath hears no move that could show its own.
TEST_F(WinLayerTest, OverABorderTheChildBeneathHearsNoMoveAndThePointerShowsTheBorder)
{
    HWND top = Top(100, 100, 300, 200, u"Bordered");
    HWND child = Child(top, 0, 0, 300, 200, u"Arrow");
    const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    const HCURSOR across = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZEWE));
    const struct {
        const char* where;
        POINT at;
        bool childMoves;
        HCURSOR pointer;
    } cases[] = {
        {"inside", {250, 200}, true, arrow},
        {"on the border", {398, 200}, false, across},
        {"back inside", {390, 200}, true, arrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        logged.clear();
        TestMouse(WM_MOUSEMOVE, c.at);
        EXPECT_NE(Last(child, WM_SETCURSOR), nullptr);
        EXPECT_EQ(Last(child, WM_MOUSEMOVE) != nullptr, c.childMoves);
        EXPECT_EQ(GetCursor(), c.pointer);
    }
}

TEST_F(WinLayerTest, KeysGoToTheFocusAndCharactersFollowAsPostedMessages)
{
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    SetFocus(child);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_NE(Last(child, WM_SETFOCUS), nullptr);
    logged.clear();
    TestKey('A', true, QStringLiteral("a"));
    EXPECT_NE(Last(child, WM_KEYDOWN), nullptr);
    EXPECT_LT(GetKeyState('A'), 0);
    EXPECT_EQ(Last(child, WM_CHAR), nullptr);
    TestProcessPosted();
    ASSERT_NE(Last(child, WM_CHAR), nullptr);
    EXPECT_EQ(Last(child, WM_CHAR)->wParam, WPARAM(u'a'));
    TestKey('A', false);
    EXPECT_GE(GetKeyState('A'), 0);
    EnableWindow(child, 0);
    EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
}

TEST_F(WinLayerTest, TimersAreKeyedByWindowAndIdentifier)
{
    HWND a = Top(0, 0, 10, 10);
    HWND b = Top(20, 0, 10, 10);
    SetTimer(a, 1000, 500, nullptr);
    SetTimer(b, 1000, 250, nullptr);
    SetTimer(a, 1000, 700, nullptr);  // restarts the same timer
    auto timers = TestTimers(a);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].interval, 700u);
    EXPECT_TRUE(TestFireTimer(a, 1000));
    EXPECT_EQ(Last(a, WM_TIMER)->wParam, 1000u);
    EXPECT_TRUE(KillTimer(a, 1000));
    EXPECT_FALSE(TestFireTimer(a, 1000));
    DestroyWindow(b);
    EXPECT_TRUE(TestTimers(b).empty());
}

// How the desktop takes a top-level window: a tool window without a caption (a tip, a strip, a
// pop-up) is left to the program, with no place of a window manager's; one with a caption, the
// strip the user moves it by, is the window manager's to raise and focus. None asks for a frame.
// The mouse goes through a transparent window to the window beneath, from the desktop and in the
// layer alike, unless it holds the capture. A window's text is its name on the desktop, also when
// the text changes.
TEST_F(WinLayerTest, TheStylesOfATopLevelWindowSayHowTheDesktopTakesIt)
{
    HWND beneath = Top(0, 0, 300, 300, u"LogPlain");
    const struct {
        const char* what;
        DWORD style, exStyle;
        bool managed, takesTheMouse;
    } cases[] = {
        {"a plain window", 0, 0, true, true},
        {"a layered window", 0, WS_EX_LAYERED, true, true},
        {"a tool window", 0, WS_EX_TOOLWINDOW, false, true},
        {"a tool window with a caption", WS_CAPTION, WS_EX_LAYERED | WS_EX_TOOLWINDOW, true, true},
        {"a tool window with a frame but no caption", WS_DLGFRAME, WS_EX_TOOLWINDOW, false, true},
        {"a tip", 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, false, false},
    };
    const POINT at{100, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND top = CreateWindowExW(c.exStyle, u"LogPlain", u"Nota", WS_POPUP | WS_VISIBLE | c.style, 50, 50, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
        const QWidget* widget = TestWindowWidget(top);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(!widget->windowFlags().testFlag(Qt::BypassWindowManagerHint), c.managed);
        EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(!widget->windowFlags().testFlag(Qt::WindowTransparentForInput), c.takesTheMouse);
        EXPECT_EQ(WindowFromPoint(at), c.takesTheMouse ? top : beneath);
        EXPECT_EQ(widget->windowTitle(), QStringLiteral("Nota"));
        SetWindowTextW(top, u"Otra nota");
        EXPECT_EQ(widget->windowTitle(), QStringLiteral("Otra nota"));
        SetCapture(top);
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        logged.clear();
        TestMouse(WM_LBUTTONDOWN, at);
        TestMouse(WM_LBUTTONUP, at);
        EXPECT_NE(Last(top, WM_LBUTTONDOWN), nullptr) << "held by it, the mouse goes to it";
        EXPECT_EQ(Last(beneath, WM_LBUTTONDOWN), nullptr);
        ReleaseCapture();
        DestroyWindow(top);
    }
}

TEST_F(WinLayerTest, TopMostWindowsStayAboveTheOthers)
{
    HWND low = Top(0, 0, 100, 100);
    HWND high = Top(0, 0, 100, 100);
    SetWindowPos(low, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint({50, 50}), low);
    SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint({50, 50}), low);
    SetWindowPos(low, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint({50, 50}), high);
    ShowWindow(high, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({50, 50}), low);
}

// The layer's order is the one the user sees: a window shown later lies above, a press brings the
// window it lands on to the front, and the windows a window owns stay above it when it comes up
// (a dialog over the book when the book is brought back). Topmost windows stay above the others.
TEST_F(WinLayerTest, ShownPressedAndRaisedWindowsComeOnTopWithTheWindowsTheyOwn)
{
    HWND book = Top(0, 0, 400, 400);
    HWND note = CreateWindowExW(0, u"LogDbl", u"", WS_POPUP, 100, 100, 100, 100, book, nullptr, nullptr, nullptr);
    created.push_back(note);
    HWND clock = Top(150, 150, 100, 100, u"LogDbl", WS_EX_TOPMOST);
    HWND viewer = Top(50, 50, 100, 100);
    const POINT overNote{120, 120}, overAll{175, 175}, onlyBook{10, 10};
    EXPECT_EQ(WindowFromPoint(overNote), viewer);
    ShowWindow(note, SW_SHOWNA);
    EXPECT_EQ(WindowFromPoint(overNote), note) << "a window shown later lies above";
    EXPECT_EQ(WindowFromPoint(overAll), clock) << "a topmost window stays above";
    // A press on the viewer where it shows brings it over the note; one on the note takes it back.
    const struct {
        POINT press;
        HWND above;
    } presses[] = {{{60, 60}, viewer}, {{190, 120}, note}};
    for (const auto& p : presses) {
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_LBUTTONDOWN, p.press);
        TestMouse(WM_LBUTTONUP, p.press);
        EXPECT_EQ(WindowFromPoint(overNote), p.above);
        EXPECT_EQ(WindowFromPoint(overAll), clock);
    }
    // The book brought to the front, by a press or by its program, keeps its note above it.
    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    TestMouse(WM_LBUTTONDOWN, onlyBook);
    TestMouse(WM_LBUTTONUP, onlyBook);
    EXPECT_EQ(WindowFromPoint(overNote), note);
    EXPECT_EQ(WindowFromPoint({60, 60}), book) << "the viewer, owned by none, went below the book";
    SetWindowPos(book, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(overNote), note);
    EXPECT_EQ(WindowFromPoint(overAll), clock);
}

// Brought to the front again (a second start of the program), the book gives the keyboard back to
// the dialog that was active over it, not to itself; a dialog gone or hidden since leaves it to the
// book.
TEST_F(WinLayerTest, TheLastActivePopupOfAWindowIsTheDialogActiveOverIt)
{
    HWND book = Top(0, 0, 400, 400);
    HWND dialog =
        CreateWindowExW(0, u"LogDbl", u"", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, book, nullptr, nullptr, nullptr);
    created.push_back(dialog);
    SetActiveWindow(dialog);
    EXPECT_EQ(GetLastActivePopup(book), dialog);
    EXPECT_TRUE(SetForegroundWindow(GetLastActivePopup(book)));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(WindowFromPoint({150, 150}), dialog);
    SetActiveWindow(book);
    EXPECT_EQ(GetLastActivePopup(book), book) << "the book was active last";
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(GetLastActivePopup(book), book);
    EXPECT_EQ(GetLastActivePopup(nullptr), nullptr);
    EXPECT_FALSE(SetForegroundWindow(dialog)) << "a hidden window cannot come to the front";
}

TEST_F(WinLayerTest, EditWindowsKeepTheirTextAndSelection)
{
    HWND top = Top(0, 0, 200, 100);
    HWND edit =
        CreateWindowExW(0, u"edit", u"inicial", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, u"Año");
    EXPECT_EQ(GetWindowTextLengthW(edit), 3);
    WCHAR buffer[3];
    EXPECT_EQ(GetWindowTextW(edit, buffer, 3), 2);  // cut to the buffer, terminator included
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Añ"));
    SendMessageW(edit, EM_SETSEL, 0, 1000);
    SetFocus(edit);
    TestKey('X', true, QStringLiteral("X"));
    WCHAR whole[8];
    GetWindowTextW(edit, whole, 8);
    EXPECT_EQ(QString::fromUtf16(whole), QStringLiteral("X"));  // the selection was replaced
}

TEST_F(WinLayerTest, PaintsAndLayeredPicturesAreReadBack)
{
    HWND top = Top(0, 0, 40, 30);
    TestProcessPosted();
    QImage painted = TestWindowPicture(top);
    ASSERT_EQ(painted.size(), QSize(40, 30));
    EXPECT_EQ(painted.pixelColor(20, 15), QColor(255, 0, 0));

    HWND layered = Top(100, 100, 20, 20, u"LogDbl", WS_EX_LAYERED);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = 20;
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    kovtest::DCPicture(memory).fill(QColor(0, 0, 255, 128));
    SIZE size{20, 20};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(top, nullptr, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(TestWindowPicture(layered).pixelColor(5, 5).alpha(), 128);
    EXPECT_FALSE(DeleteObject(bitmap));  // still selected
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

// A translucent window whose picture has transparent corners: where the display cannot blend,
// the window takes the picture's shape (the corners are cut away, not shown black); where it
// can, the window keeps its whole box.
TEST_F(WinLayerTest, LayeredWindowsTakeTheirPicturesShapeWithoutCompositing)
{
    HWND layered = Top(100, 100, 20, 20, u"LogDbl", WS_EX_LAYERED);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = 20;
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    QImage picture = kovtest::DCPicture(memory);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255));
        painter.drawRoundedRect(QRectF(0, 0, 20, 20), 6, 6);
    }
    SIZE size{20, 20};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    struct Case {
        int compositing;
        bool cornerShown;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.compositing);
        TestSetCompositing(c.compositing);
        ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA));
        const QRegion shape = TestWindowWidget(layered)->mask();
        const auto shown = [&](int x, int y) { return shape.isEmpty() || shape.contains(QPoint(x, y)); };
        EXPECT_EQ(shown(0, 0), c.cornerShown);
        EXPECT_EQ(shown(19, 19), c.cornerShown);
        EXPECT_TRUE(shown(10, 10));
        EXPECT_TRUE(shown(10, 0)) << "the edge between the corners stays";
    }
    TestSetCompositing(-1);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Copies to a window keep every bit of the picture as painting it with the source composition
// would, also where the rectangles reach past either picture.
TEST_F(WinLayerTest, BitBltStoresWhatTheSourceCompositionStores)
{
    HWND top = Top(0, 0, 40, 30);
    TestProcessPosted();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    QImage source = kovtest::DCPicture(memory);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixelColor(x, y, QColor(x * 12, y * 15, 90, (x * 7 + y * 11) % 256));  // translucent too
    HDC window = GetDC(top);
    struct Case {
        const char* what;
        int x, y, width, height, srcX, srcY;
    };
    const Case cases[] = {
        {"inside both", 3, 4, 10, 8, 2, 1},
        {"the whole source", 0, 0, 20, 16, 0, 0},
        {"past the window's far edges", 30, 25, 20, 16, 0, 0},
        {"before the window's origin", -5, -3, 12, 10, 4, 2},
        {"past the source", 2, 2, 30, 30, 10, 8},
        {"before the source's origin", 6, 5, 10, 10, -4, -2},
        {"nothing in common", 0, 0, 10, 10, 25, 0},
    };
    for (const Case& c : cases) {
        QImage target = kovtest::DCPicture(window);
        target.fill(QColor(1, 2, 3));
        QImage expected = target.copy();
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(c.x, c.y, c.width, c.height), source, QRect(c.srcX, c.srcY, c.width, c.height));
        }
        EXPECT_TRUE(BitBlt(window, c.x, c.y, c.width, c.height, memory, c.srcX, c.srcY, SRCCOPY)) << c.what;
        EXPECT_EQ(kovtest::DCPicture(window), expected) << c.what;
    }
    ReleaseDC(top, window);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// A release that went to a window of another toolkit (a Qt dialog) never reached the layer: the
// modifiers Qt reports with the next key or the next mouse event put the key states right again,
// and so does an activation for the keys Qt reports let go.
TEST_F(WinLayerTest, KeyStatesFollowTheModifiersQtReports)
{
    HWND top = Top(0, 0, 100, 100);
    SetFocus(top);
    QWidget* widget = TestWindowWidget(top);
    ASSERT_NE(widget, nullptr);
    const auto send = [widget](QEvent&& event) { QCoreApplication::sendEvent(widget, &event); };
    const QPointF at(10, 10);
    struct Step {
        const char* what;
        std::function<void()> input;
        bool ctrl, shift;
    } steps[] = {
        {"Ctrl goes down", [&] { send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier)); }, true,
         false},
        {"its release went to a dialog; Page Down comes alone",
         [&] { send(QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier)); }, false, false},
        {"Shift held while Ctrl goes down",
         [&] { send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier)); }, true,
         true},
        {"a press with no key held",
         [&] { send(QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)); },
         false, false},
        {"a move with Ctrl held",
         [&] { send(QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier)); }, true,
         false},
    };
    for (const Step& step : steps) {
        step.input();
        EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, step.ctrl) << step.what;
        EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, step.shift) << step.what;
    }
    // Activated while the layer still thinks Ctrl is down: Qt reports it let go. Qt still reports
    // Shift from the last key press it was handed, which the move since had up: an activation
    // lets keys go, it never holds one down.
    TestKey(VK_CONTROL, true);
    send(QEvent(QEvent::WindowActivate));
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    ASSERT_FALSE(held.testFlag(Qt::ControlModifier));
    ASSERT_TRUE(held.testFlag(Qt::ShiftModifier));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    ASSERT_NE(Last(top, WM_KEYDOWN), nullptr);
    TestMouse(WM_LBUTTONUP, POINT{10, 10});
}

// A window that asked for it hears once that the mouse is over another window, but not while it
// holds the capture nor while the mouse is over its own children.
TEST_F(WinLayerTest, AWindowHearsOnceThatTheMouseLeftIt)
{
    HWND a = Top(0, 0, 100, 100);
    Child(a, 10, 10, 30, 30);
    Top(200, 0, 100, 100);
    const auto leaves = [a] {
        int count = 0;
        for (UINT m : MessagesOf(a))
            count += m == WM_MOUSELEAVE;
        return count;
    };
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = a;
    ASSERT_TRUE(TrackMouseEvent(&track));
    struct Step {
        const char* what;
        HWND capture;
        POINT at;
        int leaves;
    } steps[] = {
        {"over its child", nullptr, {20, 20}, 0},
        {"over the other while it holds the capture", a, {250, 50}, 0},
        {"over the other", nullptr, {250, 50}, 1},
        {"again over the other", nullptr, {260, 50}, 1},
    };
    for (const Step& step : steps) {
        SetCapture(step.capture);
        TestMouse(WM_MOUSEMOVE, step.at);
        EXPECT_EQ(leaves(), step.leaves) << step.what;
    }
    ASSERT_TRUE(TrackMouseEvent(&track));
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    ASSERT_TRUE(TrackMouseEvent(&track));
    TestMouse(WM_MOUSEMOVE, POINT{20, 20});
    TestMouse(WM_MOUSEMOVE, POINT{250, 50});
    EXPECT_EQ(leaves(), 1) << "a request taken back";
}

// A transparent child shows its parent through it and lets the mouse through to it; its own
// children are shown and take the mouse as any child does.
TEST_F(WinLayerTest, ATransparentChildShowsAndPassesOnWhatLiesBeneath)
{
    HWND top = Top(0, 0, 100, 100);
    HWND clear = CreateWindowExW(WS_EX_TRANSPARENT, u"PaintBlue", u"", WS_CHILD | WS_VISIBLE, 20, 20, 60, 60, top,
                                 nullptr, nullptr, nullptr);
    HWND inner = Child(clear, 10, 10, 20, 20, u"PaintBlue");
    EXPECT_EQ(WindowFromPoint(POINT{70, 70}), top);
    EXPECT_EQ(WindowFromPoint(POINT{35, 35}), inner);
    logged.clear();
    TestMouse(WM_MOUSEMOVE, POINT{70, 70});
    EXPECT_NE(Last(top, WM_MOUSEMOVE), nullptr);
    TestProcessPosted();
    const QImage picture = TestWindowWidget(top)->grab().toImage();
    EXPECT_EQ(picture.pixelColor(70, 70), QColor(255, 0, 0)) << "the parent shows through";
    EXPECT_EQ(picture.pixelColor(35, 35), QColor(0, 0, 255)) << "the child of the transparent window";
}

}  // namespace

// A window's context hands out the window's own surface at its client size, without alpha; what
// is written there is what the window shows, and a resize keeps it where it was.
TEST_F(WinLayerTest, AWindowsContextHandsOutItsSurfaceAtTheClientSize)
{
    HWND top = Top(0, 0, 40, 30);
    TestProcessPosted();
    HDC dc = GetDC(top);
    DCBITS bits;
    ASSERT_TRUE(GetDCBits(dc, &bits));
    EXPECT_EQ(bits.Width, 40);
    EXPECT_EQ(bits.Height, 30);
    EXPECT_EQ(bits.BitCount, 32);
    EXPECT_FALSE(bits.Alpha);
    EXPECT_GE(bits.Stride, 40 * 4);
    const auto pixel = [&bits](int x, int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bits.Scan0) +
                                                std::ptrdiff_t(y) * bits.Stride) +
               x;
    };
    *pixel(3, 4) = 0xFF00FF00u;
    EXPECT_EQ(TestWindowPicture(top).pixel(3, 4), 0xFF00FF00u);
    ReleaseDC(top, dc);

    SetWindowPos(top, nullptr, 0, 0, 50, 20, SWP_NOMOVE | SWP_NOZORDER);
    dc = GetDC(top);
    ASSERT_TRUE(GetDCBits(dc, &bits));
    EXPECT_EQ(bits.Width, 50);
    EXPECT_EQ(bits.Height, 20);
    EXPECT_EQ(*pixel(3, 4), 0xFF00FF00u);
    EXPECT_FALSE(GetDCBits(dc, nullptr));
    ReleaseDC(top, dc);
}
