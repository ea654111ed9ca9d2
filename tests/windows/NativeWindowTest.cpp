// The native-window core on its own, as a window class of a later tool window would use it:
// binding from the first message, freeing after the outermost message, destruction with the
// object, and adopted windows left alone.
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/NativeWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kOuter = WM_USER + 1;
constexpr UINT kInner = WM_USER + 2;

TNativeClass probeClass{u"__NATIVE_PROBE__"};
int freedProbes = 0;
bool wholeAfterClose = false;

// Records what reaches it; closes its window from inside a nested message when asked.
class TProbe : public TNativeWindow {
public:
    TProbe() : TNativeWindow(false) {}
    explicit TProbe(HWND adopted) : TNativeWindow(false) { Handle = adopted; }
    ~TProbe() override { ++freedProbes; }

    std::vector<UINT> Messages;
    HWND HandleAtCreate = nullptr;

    HWND Create() { return CreateHandle(probeClass, 0, WS_POPUP, 0, 0, 40, 30, nullptr); }

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Messages.push_back(message);
        switch (message) {
        case WM_CREATE: HandleAtCreate = Handle; break;
        case kOuter: return SendMessageW(hwnd, kInner, 0, 0);
        case kInner:
            DestroyWindow(hwnd);
            wholeAfterClose = freedProbes == 0 && Handle == nullptr && !Messages.empty();
            return 7;
        case WM_DESTROY:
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
    delete adopter;
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessageW(hwnd, WM_USER + 9, 0, 0);
    EXPECT_EQ(maker->Messages.back(), UINT(WM_USER + 9)) << "the window's own object still hears it";
    delete maker;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(NativeWindowTest, AClassRegistersOnceAndAgainAfterItWasUnregistered)
{
    probeClass.Register();
    probeClass.Register();
    probeClass.Unregister();
    auto* probe = new TProbe;
    EXPECT_NE(probe->Create(), nullptr) << "creating registers the class again";
    delete probe;
}

}  // namespace
