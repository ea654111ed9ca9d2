// The native-window core on its own, as a window class of a later tool window would use it:
// binding from the first message, freeing after the outermost message, destruction with the
// object, adopted windows left alone; and the place, states and general timer of a placed window.
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/NativeWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two private messages: handling kOuter sends kInner to the same window, so kInner always runs
// nested inside kOuter.
constexpr UINT kOuter = WM_USER + 1;
constexpr UINT kInner = WM_USER + 2;

// One class is shared by every probe in this file; a later test unregisters it and expects the
// next creation to register it again.
TNativeClass probeClass{u"__NATIVE_PROBE__"};
// Counts probe destructor runs; SetUp sets it back to zero before each test.
int freedProbes = 0;
// Set while handling kInner, right after DestroyWindow: true only if no probe has been freed yet,
// Handle is already cleared and Messages can still be read.
bool wholeAfterClose = false;

// Records what reaches it; closes its window from inside a nested message when asked.
class TProbe : public TNativeWindow {
public:
    TProbe() : TNativeWindow(false) {}
    // Adopting sets Handle directly and performs no binding, so the test expects OwnsHandle to be
    // false and no messages to arrive.
    explicit TProbe(HWND adopted) : TNativeWindow(false) { Handle = adopted; }
    ~TProbe() override { ++freedProbes; }

    std::vector<UINT> Messages;
    HWND HandleAtCreate = nullptr;

    HWND Create() { return CreateHandle(probeClass, 0, WS_POPUP, 0, 0, 40, 30, nullptr); }

    // Every message is recorded before it is handled, so the first entry shows where binding
    // began; the test expects WM_NCCREATE.
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Messages.push_back(message);
        switch (message) {
        // Reading Handle during WM_CREATE shows whether it was set before CreateHandle returned.
        case WM_CREATE: HandleAtCreate = Handle; break;
        // The nested reply is passed back, so sending kOuter returns the 7 that kInner gives.
        case kOuter: return SendMessageW(hwnd, kInner, 0, 0);
        case kInner:
            DestroyWindow(hwnd);
            wholeAfterClose = freedProbes == 0 && Handle == nullptr && !Messages.empty();
            return 7;
        case WM_DESTROY:
            // The object lets go of the window here and asks to be freed only once the outermost
            // message has returned, which the nested-close test depends on.
            Unbind(hwnd);
            ReleaseHandle();
            FreeAfterMessage();
            break;
        default: break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

class NativeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freedProbes = 0;
        wholeAfterClose = false;
    }
    void TearDown() override
    {
        // Posted messages run first, so any destruction or freeing the test queued finishes before
        // the window count that must be zero.
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0) << "a test left windows behind";
    }
};

TEST_F(NativeWindowTest, MessagesReachTheObjectFromCreationOnAndDeletingItDestroysTheWindow)
{
    auto* probe = new TProbe;
    const HWND hwnd = probe->Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(probe->Handle, hwnd);
    EXPECT_TRUE(probe->OwnsHandle) << "a window the object made is its own";
    ASSERT_FALSE(probe->Messages.empty());
    EXPECT_EQ(probe->Messages.front(), UINT(WM_NCCREATE));
    EXPECT_EQ(probe->HandleAtCreate, hwnd) << "work done during creation finds the window";
    // An unhandled message falls through to DefWindowProcW, which returns 0 for it.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(probe->Messages.back(), UINT(WM_USER + 9));

    // The window goes with the object (the core's own destructor destroys it), and its last
    // messages find no half-destroyed object.
    delete probe;
    EXPECT_EQ(freedProbes, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(NativeWindowTest, AWindowClosedInsideNestedMessagesFreesItsObjectOnceAfterTheOutermost)
{
    auto* probe = new TProbe;
    const HWND hwnd = probe->Create();
    // The weak pointer expires when the object is freed, which lets the test detect freeing
    // without touching the deleted probe.
    const std::weak_ptr<const bool> life = probe->Liveness();
    EXPECT_EQ(SendMessageW(hwnd, kOuter, 0, 0), 7);
    EXPECT_TRUE(wholeAfterClose) << "the calls still on the stack keep a live object";
    EXPECT_EQ(freedProbes, 1);
    EXPECT_FALSE(IsAlive(life));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(NativeWindowTest, AnAdoptedWindowIsNeitherBoundNorDestroyed)
{
    auto* maker = new TProbe;
    const HWND hwnd = maker->Create();
    auto* adopter = new TProbe(hwnd);
    EXPECT_FALSE(adopter->OwnsHandle);
    SendMessageW(hwnd, WM_USER + 9, 0, 0);
    EXPECT_TRUE(adopter->Messages.empty()) << "the adopted window keeps its own procedure";
    // The adopter does not own the window, so deleting it must leave the window alive and still
    // bound to the probe that made it.
    delete adopter;
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessageW(hwnd, WM_USER + 9, 0, 0);
    EXPECT_EQ(maker->Messages.back(), UINT(WM_USER + 9)) << "the window's own object still hears it";
    delete maker;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(NativeWindowTest, AClassRegistersOnceAndAgainAfterItWasUnregistered)
{
    // Registering twice must not fail, and after Unregister, creation must register the class
    // again on its own.
    probeClass.Register();
    probeClass.Register();
    probeClass.Unregister();
    auto* probe = new TProbe;
    EXPECT_NE(probe->Create(), nullptr) << "creating registers the class again";
    delete probe;
}

}  // namespace

namespace {

// A placed window as a window class would build on it: made on first use with the stored place
// and states.
class TPlacedProbe : public TPlacedWindow {
public:
    TPlacedProbe() : TPlacedWindow(false) {}
    // Tests build placed probes on the stack, and TearDown expects no windows left once they are
    // destroyed.
    ~TPlacedProbe() override
    {
        Detach();
        ReleaseHandle();
    }

    // The window is made only when first asked for, from the stored place and visibility; the
    // enabled state is applied afterwards with EnableWindow.
    HWND GetHandle() override
    {
        if (!Handle) {
            CreateHandle(probeClass, 0, WS_POPUP | (Visible ? WS_VISIBLE : 0), Left, Top, Width, Height, nullptr);
            EnableWindow(Handle, Enabled);
        }
        return Handle;
    }
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only a tick that GeneralTimerTick claims returns 0; any other timer goes to default
        // handling.
        if (message == WM_TIMER && GeneralTimerTick(wParam))
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

// Gives the window rectangle in screen coordinates, and an all-zero rectangle if GetWindowRect
// fails.
RECT WindowBounds(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

}  // namespace

TEST_F(NativeWindowTest, APlacedWindowStartsWithItsStoredPlaceAndStatesAndFollowsTheirChanges)
{
    TPlacedProbe probe;
    probe.SetBounds(10, 20, 60, 40);
    // SetWidth after SetBounds changes only the width, so the test expects a window 70 wide and
    // still 40 high.
    probe.SetWidth(70);
    probe.SetVisible(false);
    probe.SetEnabled(false);
    ASSERT_EQ(probe.Handle, nullptr) << "the setters make no window";
    const HWND hwnd = probe.GetHandle();
    ASSERT_NE(hwnd, nullptr);
    RECT rect = WindowBounds(hwnd);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, 70);
    EXPECT_EQ(rect.bottom - rect.top, 40);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsWindowEnabled(hwnd));

    // Once the window exists, the same setters move, resize, show and enable it directly.
    probe.SetPosition(5, 6);
    probe.SetSize(30, 20);
    probe.SetVisible(true);
    probe.SetEnabled(true);
    rect = WindowBounds(hwnd);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 6);
    EXPECT_EQ(rect.right - rect.left, 30);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(NativeWindowTest, TheGeneralTimerCallsBackWithItsTagUntilStoppedAndMayRestartItself)
{
    TPlacedProbe probe;
    std::vector<int> tags;
    // On its first call the callback restarts the timer with tag 8, so the second tick must reach
    // the new callback rather than the old one.
    probe.StartTimer(50, 7, [&](int tag) {
        tags.push_back(tag);
        if (tags.size() == 1)
            probe.StartTimer(80, 8, [&](int again) { tags.push_back(again); });
    });
    ASSERT_NE(probe.Handle, nullptr) << "starting the timer makes the window";
    EXPECT_NE(probe.TimerId, 0u);
    // TestFireTimer returns true when the window handled the tick.
    EXPECT_TRUE(TestFireTimer(probe.Handle, kGeneralTimer));
    EXPECT_TRUE(TestFireTimer(probe.Handle, kGeneralTimer));
    EXPECT_EQ(tags, (std::vector<int>{7, 8}));
    probe.StopTimer();
    EXPECT_EQ(probe.TimerId, 0u);
    // After StopTimer the id is 0 and a tick is not handled, so no third tag is added.
    EXPECT_FALSE(TestFireTimer(probe.Handle, kGeneralTimer));
    EXPECT_EQ(tags.size(), 2u);
}
