// The window base on the offscreen platform: alignment, keyboard routing, hover and hints with
// capture, dragging, self-destroying windows, modal loops and the container's buffered picture.
#include "tests/windows/WindowsTestSupport.h"

#include "objects/ListObject.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBasic.h"
#include "windows/WndContainer.h"

#include <gtest/gtest.h>

using kovtest::TFakeControl;

namespace {

// A top-level window: the base creates child windows, which need a parent.
template <typename Base>
class TTop : public Base {
public:
    // Overwrites whatever style the base chose with a popup style, so the window is top-level and
    // needs no parent. WS_CLIPCHILDREN keeps the children's areas out of its own painting. The
    // extended style is left as the base set it.
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
};
using TTopWindow = TTop<TWndBase>;

// One record per request to show a tip. The coordinates are the ones handed to the handler: in the
// hover test, a move at client x 20 in a window whose left edge is at 100 records x 120, so they
// are screen coordinates.
struct TShownHint {
    TWndBase* owner;
    int x, y;
    QString text;
};
// Shared by both tip handlers and emptied in SetUp, so each test sees only its own tips.
std::vector<TShownHint> shownHints;

// Has the signature that ShowToolTipHandler takes. The control argument is not recorded.
void RecordHint(TWndBase* owner, int x, int y, TWndControl*, const QString& text)
{
    shownHints.push_back({owner, x, y, text});
}

// A tip window that takes the mouse as it shows, to close when the mouse leaves it.
HWND capturingTip = nullptr;
// Records the tip first, then hands the capture to capturingTip. That variable must be assigned
// before this handler is installed, as the last test does.
void ShowCapturingTip(TWndBase* owner, int x, int y, TWndControl* control, const QString& text)
{
    RecordHint(owner, x, y, control, text);
    SetCapture(capturingTip);
}

// Every test starts from a 1024 × 768 screen with tips recorded rather than shown. The drag cases
// move windows to points such as (490, 595), which stay inside that size.
class WndBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenSize(1024, 768);
        shownHints.clear();
        ShowToolTipHandler = RecordHint;
    }
    // The handler is cleared first, so cleanup records no tips. Then the capture a test may have
    // left is released. The window count comes after posted messages are handled, so only windows
    // still alive once the queue is empty fail the check.
    void TearDown() override
    {
        ShowToolTipHandler = nullptr;
        ReleaseCapture();
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0) << "a test left windows behind";
    }
};

// Right and bottom are exclusive, so a window at Left 0 with Width 400 gives right 400.
RECT BoundsOf(const TWndBase& w) { return {w.Left, w.Top, w.Left + w.Width, w.Top + w.Height}; }

// Compares all four edges. It is used through EXPECT_TRUE, so a failure reports only the case and
// child index.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WndBaseTest, ChildrenAreLaidOutByAlignInListOrder)
{
    // A width or height of 0 means the child is created at 128 or 48 before layout.
    struct Child {
        BYTE align;
        int width, height;
        bool visible;
        RECT expected;
    };
    // In the first case, inside 400 × 300: alTop takes rows 0–50 and alBottom rows 260–300. alLeft
    // takes 30 columns of the rows left over, alRight takes 380–400, and alClient fills 30–380 ×
    // 50–260. In the second case list order matters: alLeft comes first and gets the full 300
    // height, so alTop starts at x 100.
    const std::vector<std::vector<Child>> cases = {
        {{alTop, 0, 50, true, {0, 0, 400, 50}},
         {alBottom, 0, 40, true, {0, 260, 400, 300}},
         {alLeft, 30, 0, true, {0, 50, 30, 260}},
         {alRight, 20, 0, true, {380, 50, 400, 260}},
         {alClient, 0, 0, true, {30, 50, 380, 260}}},
        {{alLeft, 100, 0, true, {0, 0, 100, 300}}, {alTop, 0, 50, true, {100, 0, 400, 50}}},
        // An invisible child takes no room; a child without alignment keeps its bounds.
        {{alTop, 0, 50, false, {0, 0, 128, 50}},
         {alNone, 7, 8, true, {0, 0, 7, 8}},
         {alClient, 0, 0, true, {0, 0, 400, 300}}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        auto* owner = new TTopWindow;
        owner->SetBounds(0, 0, 400, 300);
        std::vector<TWndBase*> children;
        for (const Child& c : cases[n]) {
            auto* child = new TWndBase;
            // This is why the hidden alTop child keeps {0, 0, 128, 50}: it is never laid out.
            child->SetBounds(0, 0, c.width ? c.width : 128, c.height ? c.height : 48);
            child->SetAlign(c.align);
            child->Visible = c.visible;
            owner->AddChild(child);
            children.push_back(child);
        }
        // Layout is checked only after the owner's handle exists. Visible children are expected to
        // have handles by then; invisible ones are not.
        owner->GetHandle();
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_TRUE(BoundsOf(*children[i]) == cases[n][i].expected) << "case " << n << " child " << i;
            EXPECT_EQ(children[i]->Handle != nullptr, cases[n][i].visible) << "case " << n << " child " << i;
        }
        delete owner;  // frees its children too
    }
}

// Records the keys that reach it from its children.
class TKeyParent : public TTopWindow {
public:
    // Holds the message and the key code for key-down and key-up only.
    std::vector<std::pair<UINT, WPARAM>> received;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_KEYUP)
            received.push_back({message, wParam});
        // Passes every message on, so the base's own handling still runs.
        return TWndBase::WndProc(hwnd, message, wParam, lParam);
    }
};

class TTabWindow : public TWndBase {
public:
    int tabs = 0;
    // Counts Tab presses instead of moving the focus.
    void FocusNextControl() override { ++tabs; }
};

TEST_F(WndBaseTest, KeysReachTheFocusedControlAndUnconsumedOnesTheParentOnce)
{
    auto* parent = new TKeyParent;
    auto* child = new TTabWindow;
    parent->AddChild(child);
    auto* focused = new TFakeControl;
    // Placed beside the focused control so it never overlaps it; it must receive nothing.
    auto* other = new TFakeControl(RECT{30, 0, 50, 20});
    child->AddControl(focused);
    child->AddControl(other);
    child->SetFocusedControl(focused);
    parent->GetHandle();
    // The keyboard goes to the child's window, not to the parent.
    SetFocus(child->GetHandle());

    // Tab is expected to go to FocusNextControl alone: neither the control nor the parent sees it.
    TestKey(VK_TAB, true);
    EXPECT_EQ(child->tabs, 1);
    EXPECT_TRUE(focused->KeysDown.empty());
    EXPECT_TRUE(parent->received.empty());

    // The text argument becomes the typed character. It reaches KeyPress only once posted messages
    // are handled, which is checked at the end.
    TestKey('X', true, QStringLiteral("x"));
    EXPECT_EQ(focused->KeysDown, std::vector<WORD>{'X'});
    ASSERT_EQ(parent->received.size(), 1u);
    EXPECT_EQ(parent->received[0].second, WPARAM('X'));

    // With ConsumeKeys the control zeroes the key in KeyDown. The parent's count then stays at 1,
    // yet the key-up still reaches the parent.
    focused->ConsumeKeys = true;
    TestKey('Y', true, QStringLiteral("y"));
    EXPECT_EQ(parent->received.size(), 1u);
    TestKey('Y', false);
    EXPECT_EQ(parent->received.back().first, WM_KEYUP);

    TestProcessPosted();
    EXPECT_EQ(focused->Typed, QStringLiteral("xy"));
    EXPECT_TRUE(other->Typed.isEmpty());
    EXPECT_TRUE(other->KeysDown.empty());
    delete parent;
}

TEST_F(WndBaseTest, HoverStartsTheHintTimerAndHoldsTheCaptureOverControls)
{
    auto* window = new TTopWindow;
    window->SetBounds(100, 100, 200, 100);
    auto* slow = new TFakeControl(RECT{10, 10, 50, 50});
    slow->Hint = QStringLiteral("Ayuda");
    auto* quick = new TFakeControl(RECT{60, 10, 100, 50});
    quick->Hint = QStringLiteral("Otra");
    quick->WaitHint = 0;
    window->AddControl(slow);
    window->AddControl(quick);
    const HWND hwnd = window->GetHandle();

    // Client (20, 20) lies inside slow's 10–50 box. Hovering a control makes it hot, takes the
    // capture and starts the hint timer with the control's 500 ms wait.
    TestMouseAt(hwnd, WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(window->HotControl, slow);
    EXPECT_EQ(GetCapture(), hwnd);
    auto timers = TestTimers(hwnd);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, kHintTimer);
    EXPECT_EQ(timers[0].interval, 500u);
    EXPECT_TRUE(shownHints.empty());
    // Firing the timer shows the hint and removes the timer, so the hint shows once.
    EXPECT_TRUE(TestFireTimer(hwnd, kHintTimer));
    ASSERT_EQ(shownHints.size(), 1u);
    EXPECT_EQ(shownHints[0].text, QStringLiteral("Ayuda"));
    EXPECT_EQ(shownHints[0].x, 120);
    EXPECT_TRUE(TestTimers(hwnd).empty());

    // Off the controls: the hot control hears the move once more, the capture goes.
    const int movesBefore = slow->MouseMoves;
    // (150, 80) is inside the window but outside both controls: x is past 100 and y is past 50.
    TestMouseAt(hwnd, WM_MOUSEMOVE, 150, 80);
    EXPECT_EQ(slow->MouseMoves, movesBefore + 1);
    EXPECT_EQ(window->HotControl, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);

    // From one control to another: the pending hint is dropped, a hint without delay shows at once.
    TestMouseAt(hwnd, WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(TestTimers(hwnd).size(), 1u);
    // quick has a wait of 0, so its hint shows during this move and slow's pending timer is
    // removed.
    TestMouseAt(hwnd, WM_MOUSEMOVE, 70, 20);
    EXPECT_TRUE(TestTimers(hwnd).empty());
    ASSERT_EQ(shownHints.size(), 2u);
    EXPECT_EQ(shownHints[1].text, QStringLiteral("Otra"));
    delete window;
}

TEST_F(WndBaseTest, APressOnAnEmptySpotDragsAMovableWindow)
{
    auto* window = new TTopWindow;
    window->SetBounds(100, 100, 200, 100);
    window->Movable = true;
    auto* control = new TFakeControl(RECT{50, 50, 70, 70});
    window->AddControl(control);
    const HWND hwnd = window->GetHandle();

    // TestMouse takes screen points. (110, 110) is client (10, 10), which is away from the
    // control's 50–70 box.
    TestMouse(WM_LBUTTONDOWN, {110, 110});
    EXPECT_TRUE(window->Dragging);
    // The window moves with the mouse: a move of (30, 20) gives Left 130 and Top 120.
    TestMouse(WM_MOUSEMOVE, {140, 130});
    EXPECT_EQ(window->Left, 130);
    EXPECT_EQ(window->Top, 120);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 130);
    // The next move adds 10 to x, giving Left 140.
    TestMouse(WM_MOUSEMOVE, {150, 150});
    EXPECT_EQ(window->Left, 140);
    TestMouse(WM_LBUTTONUP, {150, 150});
    EXPECT_FALSE(window->Dragging);

    // A press on a control never drags; it focuses the control.
    TestMouse(WM_LBUTTONDOWN, {200, 200});
    EXPECT_FALSE(window->Dragging);
    EXPECT_EQ(window->FocusedControl, control);
    // After a press on a control the window stays at 140, and the release goes to the control.
    TestMouse(WM_MOUSEMOVE, {230, 230});
    TestMouse(WM_LBUTTONUP, {230, 230});
    EXPECT_EQ(window->Left, 140);
    EXPECT_EQ(control->MouseUps, 1);
    delete window;
}

// A quick pull reports its first move where the window no longer is: the window follows it all
// the same, also over another window, and the mouse is free again at the release.
TEST_F(WndBaseTest, ADraggedWindowFollowsAFirstMoveOutsideIt)
{
    auto* beneath = new TTopWindow;
    // Covers the whole screen, so every first move lands over another window.
    beneath->SetBounds(0, 0, 1024, 768);
    beneath->GetHandle();
    const struct {
        const char* where;
        POINT firstMove;
    } cases[] = {{"above the top edge", {150, 60}}, {"left of the window", {40, 120}}, {"far below it", {500, 600}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto* window = new TTopWindow;
        window->SetBounds(100, 100, 200, 100);
        window->Movable = true;
        const HWND hwnd = window->GetHandle();
        // Moves the clock past the double-click time so this press cannot pair with the previous
        // case's press.
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        // The grab is at client (10, 5). The window then sits at the point minus (10, 5): for the
        // first case, (150, 60) gives Left 140 and Top 55.
        TestMouse(WM_LBUTTONDOWN, {110, 105});
        TestMouse(WM_MOUSEMOVE, c.firstMove);
        EXPECT_EQ(window->Left, c.firstMove.x - 10);
        EXPECT_EQ(window->Top, c.firstMove.y - 5);
        // A second move of (7, 3) puts the window at the first point minus (3, 2).
        TestMouse(WM_MOUSEMOVE, {c.firstMove.x + 7, c.firstMove.y + 3});
        TestMouse(WM_LBUTTONUP, {c.firstMove.x + 7, c.firstMove.y + 3});
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.left, c.firstMove.x - 3);
        EXPECT_EQ(r.top, c.firstMove.y - 2);
        EXPECT_FALSE(window->Dragging);
        EXPECT_EQ(GetCapture(), nullptr);
        delete window;
    }
    delete beneath;
}

// Moving a window by an empty spot leaves the keys in the field that has them. A press on one of
// its controls, or on a window that had not the keys, gives them to the window.
TEST_F(WndBaseTest, DraggingAWindowLeavesTheKeysInItsField)
{
    auto* window = new TTopWindow;
    window->SetBounds(100, 100, 200, 100);
    window->Movable = true;
    // Set apart from the field, which spans client 10–110 × 40–60.
    auto* control = new TFakeControl(RECT{150, 50, 170, 70});
    window->AddControl(control);
    const HWND hwnd = window->GetHandle();
    const HWND field = CreateEditControl(hwnd, 10, 40, 100, 20, 0);
    SetWindowTextW(field, u"Fotosíntesis");
    // A range of 0 to -1 selects all of the text.
    SendMessageW(field, EM_SETSEL, 0, -1);
    SetFocus(field);

    // Client (10, 5) is above the field and away from the control. The release at y 80 gives Top
    // 100 + 80 − 105 = 75.
    TestMouse(WM_LBUTTONDOWN, {110, 105});
    TestMouse(WM_MOUSEMOVE, {120, 80});
    TestMouse(WM_LBUTTONUP, {120, 80});
    EXPECT_EQ(window->Top, 75);
    EXPECT_EQ(GetFocus(), field);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    // "Fotosíntesis" has 12 characters, so the selection still spans all of them.
    EXPECT_EQ(end, 12u) << "the field's text is still selected";

    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    // Client (160, 60) lies inside the control.
    TestMouseAt(hwnd, WM_LBUTTONDOWN, 160, 60);
    TestMouseAt(hwnd, WM_LBUTTONUP, 160, 60);
    EXPECT_EQ(GetFocus(), hwnd) << "a press on a control";
    EXPECT_EQ(window->FocusedControl, control);

    auto* other = new TTopWindow;
    other->SetBounds(500, 100, 100, 100);
    SetFocus(other->GetHandle());
    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    // Client (10, 5) is an empty spot, but the window did not have the keys, so it takes them.
    TestMouseAt(hwnd, WM_LBUTTONDOWN, 10, 5);
    TestMouseAt(hwnd, WM_LBUTTONUP, 10, 5);
    EXPECT_EQ(GetFocus(), hwnd) << "a press on a window that had not the keys";
    delete other;
    delete window;
}

// Counts TClosingWindow destructors; reset at the start of the test.
int freedWindows = 0;

class TClosingWindow : public TTopWindow {
public:
    ~TClosingWindow() override { ++freedWindows; }
};

TEST_F(WndBaseTest, AWindowClosingInsideItsOwnMessageIsFreedOnceAfterIt)
{
    freedWindows = 0;
    auto* window = new TClosingWindow;
    auto* button = new TFakeControl(RECT{0, 0, 20, 20});
    window->AddControl(button);
    int destroyCalls = 0;
    window->OnDestroy = [&] { ++destroyCalls; };
    bool ownerReadable = false;
    // Within the release, the window must still be readable and not yet freed. The test never
    // deletes it: destroying the handle is expected to free the object exactly once, after the
    // message returns.
    button->OnMouseUp = [&] {
        window->DestroyHandle();
        window->DestroyHandle();  // closing twice does nothing more
        ownerReadable = window->Owner == nullptr && window->Controls != nullptr;
        EXPECT_EQ(freedWindows, 0);
    };
    const HWND hwnd = window->GetHandle();
    TestMouseAt(hwnd, WM_LBUTTONDOWN, 5, 5);
    TestMouseAt(hwnd, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(ownerReadable);
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(freedWindows, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A command whose dialog outlives the window that sent it: the window is freed from inside its
// control's release, and nothing touches it afterwards.
TEST_F(WndBaseTest, AWindowFreedWhileItsControlIsReleasedIsNotTouchedAfterwards)
{
    auto* window = new TTopWindow;
    auto* button = new TFakeControl(RECT{0, 0, 20, 20});
    window->AddControl(button);
    // The weak pointer outlives the window, so IsAlive can be asked after the delete.
    const std::weak_ptr<const bool> alive = window->Liveness();
    button->OnMouseUp = [&] {
        // Removed with false so the control survives the window's deletion; the test deletes it
        // last.
        window->RemoveControl(button, false);
        delete window;
    };
    const HWND hwnd = window->GetHandle();
    TestMouseAt(hwnd, WM_LBUTTONDOWN, 5, 5);
    TestMouseAt(hwnd, WM_LBUTTONUP, 5, 5);
    EXPECT_FALSE(IsAlive(alive));
    EXPECT_EQ(button->MouseUps, 1);
    delete button;
}

TEST_F(WndBaseTest, ControlsThatGoAreNoLongerHotOrFocused)
{
    auto* window = new TTopWindow;
    auto* a = new TFakeControl;
    auto* b = new TFakeControl;
    window->AddControl(a);
    window->AddControl(b);
    // Setting the focus is expected to make the control hot as well.
    window->SetFocusedControl(a);
    EXPECT_EQ(window->HotControl, a);
    delete a;
    EXPECT_EQ(window->HotControl, nullptr);
    EXPECT_EQ(window->FocusedControl, nullptr);
    window->SetFocusedControl(b);
    // Removing a control must clear the window's focus and the control's OwnerWindow, or the
    // window would point at a control it no longer holds.
    window->RemoveControl(b, false);
    EXPECT_EQ(window->FocusedControl, nullptr);
    EXPECT_EQ(b->OwnerWindow, nullptr);
    delete b;
    delete window;
}

// A control is among one window's controls at a time, once, also after it was held by a list
// (as a page's controls are before the page's window takes them).
TEST_F(WndBaseTest, AControlJoinsOneWindowOnce)
{
    auto* first = new TTopWindow;
    auto* second = new TTopWindow;
    auto* a = new TFakeControl;
    auto* b = new TFakeControl;
    TListObject page;
    // Added and removed with false, so the list lets go of a and b without freeing them.
    page.Add(a);
    page.Add(b);
    page.Remove(a, false);
    page.Remove(b, false);
    EXPECT_EQ(first->AddControl(a), 0);
    EXPECT_EQ(first->AddControl(b), 1);
    // A second add returns the existing index and does not add a duplicate.
    EXPECT_EQ(first->AddControl(a), 0);
    EXPECT_EQ(first->GetControls()->Count(), 2);
    // Joining another window moves the control, leaving b alone in the first.
    EXPECT_EQ(second->AddControl(a), 0);
    EXPECT_EQ(a->OwnerWindow, second);
    EXPECT_EQ(first->GetControls()->Count(), 1);
    EXPECT_EQ(first->GetControl(0), b);
    EXPECT_EQ(second->AddControl(a), 0);
    EXPECT_EQ(second->GetControls()->Count(), 1);
    delete first;
    delete second;
}

class TDialog : public TTopWindow {
public:
    bool* closeStepRan = nullptr;
    // The command's code becomes the modal result.
    void HandleCommand(TWndCommand& command) override { SetModalResult(command.Code); }
    void DestroyHandle() override
    {
        // Records the close step only when a window really goes, so a second call leaves it alone.
        if (Handle && closeStepRan)
            *closeStepRan = true;
        // A dialog that closes without a result ends with 2, the value the tests expect.
        if (ModalResult == 0)
            ModalResult = 2;
        TWndBase::DestroyHandle();
    }
};

// Runs a call when a command reaches it, from the message loop.
class TActor : public TTopWindow {
public:
    // Must be set before a command arrives; HandleCommand calls it unchecked.
    std::function<void()> action;
    void HandleCommand(TWndCommand&) override { action(); }
};

TEST_F(WndBaseTest, ShowModalReturnsThePostedResultAndGivesTheOwnerItsStateBack)
{
    // Both states are tried, so the owner's state must be restored as it was, not forced to
    // enabled.
    for (bool ownerEnabled : {true, false}) {
        auto* owner = new TTopWindow;
        owner->GetHandle();
        owner->SetEnabled(ownerEnabled);
        auto* dialog = new TDialog;
        dialog->SetOwner(owner);
        dialog->Visible = false;
        // Posted before the loop starts, so the loop delivers code 7 and that becomes the result.
        TWndBase::PostCommand(dialog, std::make_unique<TWndCommand>(nullptr, 7));
        EXPECT_EQ(dialog->ShowModal(), 7);
        EXPECT_EQ(owner->Enabled, ownerEnabled);
        EXPECT_EQ(bool(IsWindowEnabled(owner->Handle)), ownerEnabled);
        EXPECT_FALSE(IsWindowVisible(dialog->Handle));
        // The dialog gets no delete of its own here.
        delete owner;
    }
}

TEST_F(WndBaseTest, ShowModalEndsWithCancelWhenTheDialogOrTheApplicationGoes)
{
    // The dialog's window goes with its owner's: the dialog's own close step runs, the loop ends.
    auto* owner = new TTopWindow;
    const HWND ownerHandle = owner->GetHandle();
    auto* dialog = new TDialog;
    bool closeStepRan = false;
    dialog->closeStepRan = &closeStepRan;
    dialog->SetOwner(owner);
    auto* actor = new TActor;
    // Runs inside the dialog's loop: destroying the owner's window takes the dialog's window with
    // it.
    actor->action = [&] { DestroyWindow(ownerHandle); };
    TWndBase::PostCommand(actor, std::make_unique<TWndCommand>(nullptr, 1));
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_TRUE(closeStepRan);

    // A dialog freed through its base while its loop runs.
    auto* keeper = new TTopWindow;
    auto* freed = new TDialog;
    freed->SetOwner(keeper);
    // Deleted through the base pointer, from inside the dialog's own loop.
    actor->action = [&] { delete static_cast<TWndBase*>(freed); };
    TWndBase::PostCommand(actor, std::make_unique<TWndCommand>(nullptr, 1));
    EXPECT_EQ(freed->ShowModal(), 2);
    EXPECT_TRUE(keeper->Enabled);

    auto* last = new TDialog;
    // The quit is posted before the loop starts. TestResetTerminated then clears that state so
    // later loops run.
    PostQuitMessage(0);
    EXPECT_EQ(last->ShowModal(), 2);
    TestResetTerminated();
    delete last;
    delete keeper;
    delete actor;
}

TEST_F(WndBaseTest, AContainerComposesItsWholePictureInItsBuffer)
{
    auto* window = new TTop<TWndContainer>;
    window->SetBounds(0, 0, 80, 50);
    window->Background->SetBackMode(bmSolid);
    window->Background->SetBackColor(0x0000FF);  // red
    auto* top = new TFakeControl(RECT{10, 10, 20, 20});
    // Mask 6 sets bits 2 and 4. The control is expected to be drawn once for each, in that order.
    top->LayerMask = 6;
    top->Fill = Qt::green;
    auto* hidden = new TFakeControl(RECT{30, 10, 40, 20});
    hidden->Visible = false;
    hidden->LayerMask = 1;
    // Invisible but in edit mode, it is still expected to be drawn; the hidden control without
    // edit mode is not.
    auto* edited = new TFakeControl(RECT{50, 10, 60, 20});
    edited->Visible = false;
    edited->EditMode = true;
    edited->LayerMask = 1;
    edited->Fill = Qt::blue;
    for (TFakeControl* c : {top, hidden, edited})
        window->AddControl(c);
    const HWND hwnd = window->GetHandle();
    // The picture is read only after posted messages are handled.
    TestProcessPosted();
    QImage picture = TestWindowPicture(hwnd);
    ASSERT_EQ(picture.size(), QSize(80, 50));
    EXPECT_EQ(picture.pixelColor(70, 40), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(15, 15), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(35, 15), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(55, 15), QColor(Qt::blue));
    EXPECT_EQ(top->DrawnLayers, (std::vector<int>{2, 4}));
    EXPECT_TRUE(hidden->DrawnLayers.empty());

    // Resizing drops the buffer. The next pass makes one of the new size, still red.
    window->SetSize(60, 40);
    EXPECT_FALSE(window->Buffer.Allocated());
    TestProcessPosted();
    EXPECT_EQ(TestWindowPicture(hwnd).size(), QSize(60, 40));
    EXPECT_EQ(TestWindowPicture(hwnd).pixelColor(55, 35), QColor(Qt::red));
    delete window;
}

TEST_F(WndBaseTest, ATimerCallbackMayStopItsOwnTimer)
{
    auto* window = new TTopWindow;
    auto* basic = new TWndBasic;
    const QString word(64, u'x');  // held by the callback's own copy
    QStringList seen;
    // The callback reads its captured copy after StopTimer. This checks the callable lasts until
    // it returns.
    window->StartTimer(40, 3, [window, word, &seen](int) {
        window->StopTimer();
        seen << word;
    });
    basic->StartTimer(40, 4, [basic, word, &seen](int) {
        basic->StopTimer();
        seen << word;
    });
    EXPECT_TRUE(TestFireTimer(window->GetHandle(), kGeneralTimer));
    // TWndBasic's timer is fired by the id 1001, here and in the next test.
    EXPECT_TRUE(TestFireTimer(basic->GetHandle(), 1001));
    EXPECT_EQ(seen, (QStringList{word, word}));
    EXPECT_TRUE(TestTimers(window->Handle).empty());
    delete basic;
    delete window;
}

TEST_F(WndBaseTest, ABasicWindowIsChildOrTopLevelAndKeepsItsTimer)
{
    auto* parent = new TTopWindow;
    auto* child = new TWndBasic;
    // Set before GetHandle, so the window is made as a child of the parent.
    child->ParentHandle = parent->GetHandle();
    EXPECT_EQ(GetParent(child->GetHandle()), parent->Handle);
    auto* hidden = new TWndBasic;
    hidden->Visible = false;
    EXPECT_FALSE(IsWindowVisible(hidden->GetHandle()));
    int ticks = 0;
    // The tag given to StartTimer reaches the callback, so one tick adds 9.
    hidden->StartTimer(50, 9, [&](int tag) { ticks += tag; });
    EXPECT_TRUE(TestFireTimer(hidden->Handle, 1001));
    EXPECT_EQ(ticks, 9);
    hidden->StopTimer();
    // A second stop changes nothing.
    hidden->StopTimer();
    EXPECT_TRUE(TestTimers(hidden->Handle).empty());
    // A hook that answers WM_DESTROY keeps the object alive through its window's end.
    hidden->OnMessage = [](TWndBasic*, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_DESTROY; };
    DestroyWindow(hidden->Handle);
    hidden->Handle = nullptr;
    delete hidden;
    delete child;
    delete parent;
}

TEST(WndHelpers, DibLineSizeRoundsUpToFourBytes)
{
    const struct {
        int width, bits, bytes;
    } cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {10, 32, 40}, {7, 8, 8}, {0, 24, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DibLineSize(c.width, c.bits), c.bytes) << c.width << "x" << c.bits;
}

TEST_F(WndBaseTest, EditControlsAreChildTextFields)
{
    auto* window = new TTopWindow;
    const HWND edit = CreateEditControl(window->GetHandle(), 5, 5, 100, 20, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetParent(edit), window->Handle);
    EXPECT_NE(GetWindowLongPtrW(edit, GWL_STYLE) & LONG_PTR(WS_TABSTOP), 0);
    SetWindowTextW(edit, u"Página 3");
    EXPECT_EQ(GetControlText(edit), QStringLiteral("Página 3"));
    // No handle gives an empty string.
    EXPECT_EQ(GetControlText(nullptr), QString());
    delete window;
}

}  // namespace

// The control's drop-down or a dialog took the mouse from the window while the control was hot:
// the control learns that the mouse left it once the mouse is over another window.
TEST_F(WndBaseTest, AHotControlLeavesOnceTheMouseIsOverAnotherWindowThatTookTheCapture)
{
    auto* window = new TTopWindow;
    window->SetBounds(100, 100, 200, 100);
    auto* button = new TFakeControl(RECT{10, 10, 50, 50});
    window->AddControl(button);
    auto* dropDown = new TTopWindow;
    dropDown->SetBounds(400, 100, 100, 100);
    dropDown->GetHandle();

    TestMouseAt(window->GetHandle(), WM_MOUSEMOVE, 20, 20);
    ASSERT_EQ(window->HotControl, button);
    // The click leaves the control hot before another window takes the capture.
    TestMouseAt(window->GetHandle(), WM_LBUTTONDOWN, 20, 20);
    TestMouseAt(window->GetHandle(), WM_LBUTTONUP, 20, 20);
    SetCapture(dropDown->GetHandle());
    TestMouse(WM_MOUSEMOVE, POINT{120, 120});  // still over the window, which sees it no more
    EXPECT_EQ(window->HotControl, button);
    const int moves = button->MouseMoves;
    // (450, 150) lies over the drop-down at 400–500.
    TestMouse(WM_MOUSEMOVE, POINT{450, 150});
    EXPECT_EQ(window->HotControl, nullptr);
    EXPECT_EQ(button->MouseMoves, moves + 1) << "the control heard the mouse go";
    ReleaseCapture();
    delete dropDown;
    delete window;
}

TEST_F(WndBaseTest, ATipShownAtOnceKeepsTheMouseItTook)
{
    auto* window = new TTopWindow;
    window->SetBounds(100, 100, 200, 100);
    auto* quick = new TFakeControl(RECT{60, 10, 100, 50});
    quick->Hint = QStringLiteral("Otra");
    quick->WaitHint = 0;
    window->AddControl(quick);
    auto* tip = new TTopWindow;
    tip->SetBounds(400, 400, 50, 20);
    // Assigned before the handler is installed, since ShowCapturingTip hands the capture to it.
    capturingTip = tip->GetHandle();
    ShowToolTipHandler = ShowCapturingTip;

    // quick has a wait of 0, so the tip shows during this move. The window must not take the
    // capture back from the tip.
    TestMouseAt(window->GetHandle(), WM_MOUSEMOVE, 70, 20);
    ASSERT_EQ(shownHints.size(), 1u);
    EXPECT_EQ(window->HotControl, quick);
    EXPECT_EQ(GetCapture(), capturingTip);
    ReleaseCapture();
    delete tip;
    delete window;
}
