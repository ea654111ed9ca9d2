// Pop-ups and tool tips: the bubble chosen near each edge of the screen, the close timer, mouse
// moves that keep or close them, the hot rectangle they follow the mouse in, presses passed on,
// and tips that take neither the focus nor a place below other windows.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndPopup.h"
#include "controls/widgets/CtrlText.h"

using namespace kovtest;

namespace {

class PopupTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Four bubbles with pointers at different corners and margins of their own.
        TStyleToolTips& tips = CurrentStyle->ToolTips;
        struct Bubble {
            TStyleToolTip* tip;
            POINT hot;
            RECT margins;
        };
        for (const Bubble& b :
             {Bubble{&tips.LeftDown, {4, 30}, {6, 4, 6, 12}}, Bubble{&tips.RightDown, {40, 30}, {6, 4, 6, 12}},
              Bubble{&tips.LeftTop, {4, 2}, {6, 12, 6, 4}}, Bubble{&tips.RightTop, {40, 2}, {6, 12, 6, 4}}}) {
            b.tip->HotPoint = b.hot;
            b.tip->BackInfo.ClRect = b.margins;
            b.tip->BackgImage = QStringLiteral("ToolTipA.png");
        }
        owner.SetBounds(0, 0, 1024, 768);
        owner.Show(true);
    }
    void TearDown() override
    {
        delete &owner;
        DialogTest::TearDown();
    }
    TRecordingWindow& owner = *new TRecordingWindow;
};

TEST_F(PopupTest, TheBubbleThatFitsIsChosenNearEachEdgeWithItsPointerOnThePoint)
{
    TStyleToolTips& tips = CurrentStyle->ToolTips;
    struct Case {
        POINT at;
        TStyleToolTip* expected;
    };
    const Case cases[] = {
        {{500, 400}, &tips.LeftDown},    // room above and to the right
        {{1010, 400}, &tips.RightDown},  // near the right edge
        {{500, 5}, &tips.LeftTop},       // near the top edge
        {{1010, 5}, &tips.RightTop},     // the top right corner
        {{2, 760}, &tips.LeftDown},
    };
    for (const Case& c : cases) {
        TWndToolTip* tip = ShowToolTip(&owner, c.at.x, c.at.y, nullptr, QStringLiteral("Diccionario"));
        ASSERT_NE(tip->Label, nullptr);
        EXPECT_EQ(tip->CurrentStyle, c.expected) << c.at.x << "," << c.at.y;
        const RECT& margins = c.expected->BackInfo.ClRect;
        EXPECT_EQ(tip->Width, margins.left + margins.right + tip->Label->Width);
        EXPECT_EQ(tip->Height, margins.top + margins.bottom + tip->Label->Height);
        EXPECT_EQ(tip->Label->Left, margins.left);
        EXPECT_EQ(tip->Label->Top, margins.top);
        // The pointer lands on the point: a bubble below it is the one above it turned over.
        const bool above = c.expected == &tips.LeftDown || c.expected == &tips.RightDown;
        const bool right = c.expected == &tips.LeftDown || c.expected == &tips.LeftTop;
        const POINT hot = c.expected->HotPoint;
        EXPECT_EQ(tip->Left, c.at.x - (right ? hot.x : tip->Width - hot.x));
        EXPECT_EQ(tip->Top, c.at.y - (above ? tip->Height - hot.y : hot.y - 1));
        RECT window;
        GetWindowRect(tip->Handle, &window);
        EXPECT_EQ(window.left, tip->Left);
        tip->Close();
    }
    // A bubble without a picture is passed over; with none left the text shows bare.
    tips.LeftDown.BackgImage.clear();
    TWndToolTip* tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
    EXPECT_EQ(tip->CurrentStyle, &tips.RightDown);
    tip->Close();
    for (TStyleToolTip* bubble : {&tips.RightDown, &tips.LeftTop, &tips.RightTop})
        bubble->BackgImage.clear();
    tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
    EXPECT_EQ(tip->CurrentStyle, nullptr);
    EXPECT_EQ(tip->Background->BackMode, bmNone);
    tip->Close();
}

// Bubbles that point from their edge, as the default style's do: a tip lies next to the point it
// refers to and never where the mouse points, whichever edge of the screen it is moved from.
TEST_F(PopupTest, ABubblePointingFromItsEdgeNeverLiesUnderTheMouse)
{
    TStyleToolTips& tips = CurrentStyle->ToolTips;
    for (TStyleToolTip* bubble : {&tips.LeftDown, &tips.RightDown, &tips.LeftTop, &tips.RightTop})
        bubble->HotPoint.y = 0;
    for (const POINT at : {POINT{500, 400}, POINT{1010, 400}, POINT{500, 5}, POINT{1010, 5}}) {
        TWndToolTip* tip = ShowToolTip(&owner, at.x, at.y, nullptr, QStringLiteral("Cerrar"));
        RECT window;
        GetWindowRect(tip->Handle, &window);
        EXPECT_FALSE(at.x >= window.left && at.x < window.right && at.y >= window.top && at.y < window.bottom)
            << "under the mouse at " << at.x << "," << at.y;
        EXPECT_TRUE(window.bottom == at.y || window.top == at.y + 1) << "away from " << at.x << "," << at.y;
        tip->Close();
    }
}

TEST_F(PopupTest, ATipTakesNeitherTheActivationNorTheFocusAndStaysOnTop)
{
    SetFocus(owner.Handle);
    TWndToolTip* tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
    EXPECT_TRUE(IsWindowVisible(tip->Handle));
    EXPECT_EQ(GetActiveWindow(), owner.Handle);
    EXPECT_EQ(GetFocus(), owner.Handle);
    // A window raised later still lies below it; the mouse over the tip is over that window.
    owner.BringToFront();
    EXPECT_TRUE(GetWindowLongPtrW(tip->Handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const POINT inside{tip->Left + tip->Width / 2, tip->Top + tip->Height / 2};
    EXPECT_EQ(WindowFromPoint(inside), owner.Handle);
    tip->Close();
}

TEST_F(PopupTest, ATipClosesAfterItsDelayAndADelayOfZeroStopsTheTimer)
{
    TWndToolTip* tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
    const std::weak_ptr<const bool> life = tip->Liveness();
    const std::vector<TTimerInfo> timers = TestTimers(tip->Handle);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, 1000u);
    EXPECT_EQ(timers[0].interval, 8000u);
    tip->SetCloseDelay(2000);
    ASSERT_EQ(TestTimers(tip->Handle).size(), 1u);
    EXPECT_EQ(TestTimers(tip->Handle)[0].interval, 2000u);
    ASSERT_TRUE(TestFireTimer(tip->Handle, 1000));
    EXPECT_FALSE(IsAlive(life));

    tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
    tip->SetCloseDelay(0);
    EXPECT_TRUE(TestTimers(tip->Handle).empty());
    tip->Close();
}

TEST_F(PopupTest, MovingSixPixelsKeepsATipAndSevenCloseIt)
{
    for (int distance : {6, 7}) {
        for (POINT direction : {POINT{1, 0}, POINT{0, -1}}) {
            TestMouse(WM_MOUSEMOVE, POINT{500, 400});
            TWndToolTip* tip = ShowToolTip(&owner, 500, 400, nullptr, QStringLiteral("Texto"));
            const std::weak_ptr<const bool> life = tip->Liveness();
            TestMouse(WM_MOUSEMOVE, POINT{500, 400});  // the first move only notes where the mouse is
            TestMouse(WM_MOUSEMOVE, POINT{500 + direction.x * distance, 400 + direction.y * distance});
            EXPECT_EQ(IsAlive(life), distance == 6) << distance;
            if (IsAlive(life))
                tip->Close();
        }
    }
}

// A window of the tip's owner's own, as the page is a window inside the book window.
class TRecordingChild : public TRecordingWindow {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_CHILD | WS_VISIBLE; }
};

// The tip takes no click meant for what lies under it: the window there gets the press, be it
// the tip's owner or a window inside it.
TEST_F(PopupTest, APressOnATipClosesItAndReachesTheWindowBelowAtTheSamePoint)
{
    auto* page = new TRecordingChild;  // freed with the owner
    page->SetBounds(300, 200, 400, 300);
    owner.AddChild(page);
    page->Show(true);
    const struct {
        const char* what;
        int x, y;  // the tip's point on the screen
        TRecordingWindow* below;
        POINT origin;  // of the window below, on the screen
    } cases[] = {{"the owner", 800, 600, &owner, {0, 0}}, {"a window inside it", 500, 400, page, {300, 200}}};
    for (const auto& c : cases) {
        owner.Presses.clear();
        page->Presses.clear();
        TWndToolTip* tip = ShowToolTip(&owner, c.x, c.y, nullptr, QStringLiteral("Texto"));
        const std::weak_ptr<const bool> life = tip->Liveness();
        const POINT at{tip->Left + 5, tip->Top + 5};
        ASSERT_EQ(GetCapture(), tip->Handle) << c.what;  // a press there is the tip's
        TestMouse(WM_LBUTTONDOWN, at);
        EXPECT_FALSE(IsAlive(life)) << c.what;
        ASSERT_EQ(c.below->Presses.size(), 1u) << c.what;
        EXPECT_EQ(c.below->Presses[0].x, at.x - c.origin.x) << c.what;
        EXPECT_EQ(c.below->Presses[0].y, at.y - c.origin.y) << c.what;
        EXPECT_EQ(owner.Presses.size() + page->Presses.size(), 1u) << c.what;
        TestMouse(WM_LBUTTONUP, at);
    }
}

TEST_F(PopupTest, InsideItsHotRectangleAPopupFollowsTheMouseAndLeavingItCloses)
{
    auto* popup = new TWndPopup;
    popup->SetBounds(200, 200, 50, 30);
    popup->HotRect = RECT{150, 150, 400, 400};
    popup->SetOwner(&owner);
    popup->Show(true);
    popup->UpdateLayout();
    EXPECT_EQ(popup->CloseRect.right, 50);
    EXPECT_EQ(popup->CloseRect.bottom, 30);
    const std::weak_ptr<const bool> life = popup->Liveness();
    TestMouse(WM_MOUSEMOVE, POINT{210, 210});
    TestMouse(WM_MOUSEMOVE, POINT{300, 320});
    EXPECT_EQ(popup->Left, 300);
    EXPECT_EQ(popup->Top, 320);
    TestMouse(WM_MOUSEMOVE, POINT{399, 399});
    EXPECT_TRUE(IsAlive(life));
    TestMouse(WM_MOUSEMOVE, POINT{400, 350});
    EXPECT_FALSE(IsAlive(life));

    // A mouse that jumps out of the rectangle at its first move closes the pop-up as well.
    popup = new TWndPopup;
    popup->SetBounds(200, 200, 50, 30);
    popup->HotRect = RECT{150, 150, 400, 400};
    popup->SetOwner(&owner);
    popup->Show(true);
    const std::weak_ptr<const bool> jumped = popup->Liveness();
    TestMouse(WM_MOUSEMOVE, POINT{600, 500});
    EXPECT_FALSE(IsAlive(jumped));
}

TEST_F(PopupTest, TheWindowBaseShowsItsHintsInATip)
{
    ASSERT_NE(ShowToolTipHandler, nullptr);
    ShowToolTipHandler(&owner, 300, 300, nullptr, QStringLiteral("Pista"));
    ASSERT_TRUE(owner.Children && owner.Children->Count() == 1);
    auto* tip = dynamic_cast<TWndToolTip*>(owner.Children->GetItem(0));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text, QStringLiteral("Pista"));
    EXPECT_EQ(tip->Owner, &owner);
    // A second text is wrapped at the full width again, not at the first text's.
    tip->SetText(QStringLiteral("Un texto bastante más largo que el primero"));
    EXPECT_GT(tip->Label->Width, 100);
    tip->Close();
}

}  // namespace
