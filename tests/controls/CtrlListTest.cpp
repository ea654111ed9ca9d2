// Control lists: layer passes, edit mode, extent, mouse routing with hover and capture,
// animation and the detaching clear.
#include "tests/controls/CtrlTestSupport.h"

using namespace kovtest;

namespace {

using CtrlListTest = SharedResourcesTest;

// Checks a control list through stub controls that log each paint, move, detach and free to a
// shared log: which layer passes paint which controls, how edit mode exposes hidden ones, the
// extent, and how presses, moves and releases reach the controls. Tests clear the shared log
// before each step they inspect. The list routes the mouse through CurrentControl and Captured,
// which follow hover and press and are reset when the tracked control is freed. Stubs are added in
// order, and later ones count as above earlier ones.
TStubCtrl* AddStub(TCtrlList& list, const QString& name, RECT box = RECT{0, 0, 10, 10},
                   std::uint16_t layers = kLayerMiddle)
{
    auto* c = new TStubCtrl(name, box, layers);
    list.Add(c);
    return c;
}

TEST_F(CtrlListTest, LayersArePaintedBottomMiddleTopInListOrder)
{
    TCanvas canvas;
    TCtrlList list;
    AddStub(list, QStringLiteral("a"), RECT{0, 0, 10, 10}, kLayerBottom | kLayerMiddle | kLayerTop);
    AddStub(list, QStringLiteral("b"));
    AddStub(list, QStringLiteral("c"), RECT{0, 0, 10, 10}, kLayerTop);
    AddStub(list, QStringLiteral("never"), RECT{0, 0, 10, 10}, 0);
    AddStub(list, QStringLiteral("d"), RECT{0, 0, 10, 10}, kLayerBottom);
    list.Paint(canvas.Graphics.get(), 0, 0);
    // Each layer is a separate pass in list order: layer 1 gives "a" and "d", layer 2 "a" and "b",
    // layer 4 "a" and "c"; "never" has no layer bits and is skipped.
    EXPECT_EQ(PaintLog(), (QStringList{"a:1", "d:1", "a:2", "b:2", "a:4", "c:4"}));

    // With a clip rectangle only the controls that meet it; snapshots the same way.
    PaintLog().clear();
    auto* far = AddStub(list, QStringLiteral("far"), RECT{100, 100, 120, 120});
    // Only "far" meets the clip rectangle 90,90 - 130,130; the other controls sit at 0,0 - 10,10.
    list.PaintRect(canvas.Graphics.get(), 0, 0, RECT{90, 90, 130, 130});
    EXPECT_EQ(PaintLog(), (QStringList{"far:2"}));
    PaintLog().clear();
    EXPECT_TRUE(list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{90, 90, 130, 130}));
    EXPECT_EQ(PaintLog(), (QStringList{"far:2"}));
    // A snapshot returns false when no visible control meets the rectangle, so a caller can tell
    // that nothing was drawn.
    EXPECT_FALSE(list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{500, 500, 600, 600}));
    far->Visible = false;
    EXPECT_FALSE(list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{90, 90, 130, 130}));
}

TEST_F(CtrlListTest, HiddenControlsArePaintedAndHitOnlyInEditMode)
{
    TCanvas canvas;
    TCtrlList list;
    auto* hidden = AddStub(list, QStringLiteral("hidden"));
    hidden->Visible = false;
    list.Paint(canvas.Graphics.get(), 0, 0);
    EXPECT_TRUE(PaintLog().isEmpty());
    EXPECT_EQ(list.ControlAt(5, 5), nullptr);
    // Outside edit mode a hidden control also counts for nothing when testing how far the list
    // reaches down.
    EXPECT_FALSE(list.ExtendsBelow(5));

    list.SetEditMode(true);
    list.Paint(canvas.Graphics.get(), 0, 0);
    EXPECT_EQ(PaintLog(), (QStringList{"hidden:2"}));
    EXPECT_EQ(list.ControlAt(5, 5), hidden);
    EXPECT_TRUE(list.ExtendsBelow(5));
    // The box runs to bottom 10, so it extends below 5 but not below 10: the bottom must lie
    // beyond the given line.
    EXPECT_FALSE(list.ExtendsBelow(10));
}

TEST_F(CtrlListTest, TheExtentGrowsFromTheOriginOverVisibleControls)
{
    TCtrlList list;
    auto check = [&](RECT expected) {
        const RECT r = list.GetExtent();
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{expected.left, expected.top, expected.right, expected.bottom}));
    };
    // An empty list has a zero extent, and hidden controls add nothing to it.
    check(RECT{0, 0, 0, 0});
    auto* a = AddStub(list, QStringLiteral("a"), RECT{20, 30, 40, 50});
    a->Visible = false;
    check(RECT{0, 0, 0, 0});
    a->Visible = true;
    // The extent always contains the origin: a box at 20,30 - 40,50 gives 0,0 - 40,50.
    check(RECT{0, 0, 40, 50});
    AddStub(list, QStringLiteral("b"), RECT{-10, 5, 15, 90});
    // Adding -10,5 - 15,90 widens the left edge and bottom; the top stays 0 because of the origin.
    check(RECT{-10, 0, 40, 90});
}

TEST_F(CtrlListTest, TheTopmostControlTakesThePressAndKeepsTheMovesUntilRelease)
{
    TCtrlList list;
    auto* below = AddStub(list, QStringLiteral("below"), RECT{0, 0, 50, 50});
    auto* above = AddStub(list, QStringLiteral("above"), RECT{20, 20, 60, 60});
    // At 30,30 both boxes overlap; "above", added later, receives the press.
    EXPECT_TRUE(list.MouseDown(30, 30));
    EXPECT_EQ(above->Downs, 1);
    EXPECT_EQ(below->Downs, 0);
    EXPECT_TRUE(list.Captured);
    list.MouseMove(200, 200);  // outside: still the pressed control's
    list.MouseMove(5, 5);      // over the other one: still the pressed control's
    EXPECT_EQ(above->Moves, 2);
    EXPECT_EQ(below->Moves, 0);
    // The release goes to the pressed control even off its box, and ends the capture.
    EXPECT_TRUE(list.MouseUp(5, 5));
    EXPECT_EQ(above->Ups, 1);
    EXPECT_FALSE(list.Captured);

    // Pressing on empty space: no control, no capture, nothing handled.
    EXPECT_FALSE(list.MouseDown(200, 200));
    EXPECT_FALSE(list.Captured);
    EXPECT_FALSE(list.MouseUp(200, 200));
}

TEST_F(CtrlListTest, HoverTellsTheControlLeftOneLastMove)
{
    TCtrlList list;
    auto* a = AddStub(list, QStringLiteral("a"), RECT{0, 0, 10, 10});
    auto* b = AddStub(list, QStringLiteral("b"), RECT{20, 0, 30, 10});
    // "a" answers true to moves and "b" false, so the first result below comes from "a".
    a->MoveResult = true;
    EXPECT_TRUE(list.MouseMove(5, 5));
    PaintLog().clear();
    EXPECT_TRUE(list.MouseMove(25, 5));  // a's last move answers for both
    // Leaving "a" for "b" sends "a" one last move before "b" gets its first, and a true answer
    // from either makes the move handled.
    EXPECT_EQ(PaintLog(), (QStringList{"a:move", "b:move"}));
    EXPECT_EQ(list.CurrentControl, b);
    PaintLog().clear();
    // Onto empty space: b's last move; its answer is the result.
    b->MoveResult = true;
    EXPECT_TRUE(list.MouseMove(100, 100));
    EXPECT_EQ(PaintLog(), (QStringList{"b:move"}));
    // Over empty space no control is current any more.
    EXPECT_EQ(list.CurrentControl, nullptr);
}

TEST_F(CtrlListTest, AFreedControlIsForgottenByTheMouseRouting)
{
    TCtrlList list;
    auto* a = AddStub(list, QStringLiteral("a"));
    list.MouseDown(5, 5);
    // Deleting the pressed control takes it out of the list and clears CurrentControl and the
    // capture, so the release finds nothing to deliver to.
    delete a;
    EXPECT_EQ(list.CurrentControl, nullptr);
    EXPECT_FALSE(list.Captured);
    EXPECT_FALSE(list.MouseUp(5, 5));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CtrlListTest, AnimationRepaintsOnlyForChangesInTheVisibleRectangle)
{
    TCtrlList list;
    auto* near = AddStub(list, QStringLiteral("near"), RECT{0, 0, 10, 10});
    auto* far = AddStub(list, QStringLiteral("far"), RECT{500, 500, 510, 510});
    const RECT visible{0, 0, 100, 100};
    // No control reports a change yet, so no repaint.
    EXPECT_FALSE(list.AnimateControls(40, visible));
    far->AnimateResult = true;
    // "far" changes but lies outside the visible rectangle, so this still returns false.
    EXPECT_FALSE(list.AnimateControls(80, visible));
    near->AnimateResult = true;
    // A change from "near", inside the visible rectangle, asks for a repaint.
    EXPECT_TRUE(list.AnimateControls(120, visible));
}

TEST_F(CtrlListTest, ClearingWithFreeingDetachesFirst)
{
    TCtrlList list;
    auto* a = AddStub(list, QStringLiteral("a"));
    auto* b = AddStub(list, QStringLiteral("b"));
    list.AttachAll(nullptr, nullptr);
    EXPECT_EQ(a->Attaches + b->Attaches, 2);
    // The list lets go of the controls without detaching or freeing them, which is why they can be
    // added back below.
    list.Clear(false);  // handed over: neither detached nor freed
    EXPECT_TRUE(PaintLog().isEmpty());
    list.Add(a);
    list.Add(b);
    list.Clear(true);
    // Every control is detached before any is freed, and both passes run from the last control to
    // the first.
    EXPECT_EQ(PaintLog(), (QStringList{"b:detach", "a:detach", "b:free", "a:free"}));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CtrlListTest, AnchorsViewportAndOwnerReachEveryControl)
{
    TCtrlList list;
    auto* a = AddStub(list, QStringLiteral("a"), RECT{10, 10, 20, 20});
    auto* b = AddStub(list, QStringLiteral("b"), RECT{30, 10, 40, 20});
    a->SetAnchors(akRight | akTop);
    b->SetAnchors(akRight | akTop);
    // Anchor distances are stored against a 100 x 100 area; the offset moves every stored position
    // 5 down.
    list.StoreAnchors(100, 100);
    list.OffsetAnchors(0, 5);
    list.ApplyAnchors(200, 100);
    // The area widens by 100 with right anchors, so "a" moves from 10 to 110 and "b" from 30 to
    // 130, and the 5-pixel offset puts both tops at 15.
    EXPECT_EQ((std::vector<int>{a->Left, a->Top, b->Left, b->Top}), (std::vector<int>{110, 15, 130, 15}));
    list.SetAreaSize(640, 480);
    EXPECT_EQ(list.AreaWidth, 640);
    list.ResetMouse();
    EXPECT_EQ(list.CurrentControl, nullptr);
}

}  // namespace
