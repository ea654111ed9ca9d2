// The page-control base: defaults, anchoring, hit-testing, hints, locking, borders, names and
// the property text.
#include "tests/controls/CtrlTestSupport.h"

#include "objects/ProjectStream.h"
#include "platform/win32/WinTest.h"
#include "windows/WndBase.h"

#include <QBuffer>

using namespace kovtest;

namespace {

using CtrlObjectTest = SharedResourcesTest;

TEST_F(CtrlObjectTest, ANewControlHasTheDocumentedDefaults)
{
    TCtrlObject c;
    EXPECT_EQ(c.GetTypeName(), u"TCtrlObject");
    // PosRB.x and Dimen.cy already agree with the default box: 80 is its right edge, 0 + 80, and
    // 20 is its height.
    EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height, c.Anchors, c.BrdSize, c.BackgAlpha, c.LayerMask}),
              (std::vector<int>{0, 0, 80, 20, 3, 1, 255, 2}));
    EXPECT_TRUE(c.Visible && c.Enabled && c.Dirty);
    EXPECT_FALSE(c.ShowHint || c.TabStop || c.Locked);
    EXPECT_EQ(c.Background, clBtnFace);
    EXPECT_EQ(c.WaitHint, 500u);
    EXPECT_FLOAT_EQ(c.Zoom, 1.0f);
    EXPECT_EQ(c.PosRB.x, 80);
    EXPECT_EQ(c.Dimen.cy, 20);
}

TEST_F(CtrlObjectTest, AnchorsStoreAndApplyDistancesToTheParentEdges)
{
    struct Case {
        int anchors;
        // The box RECT reuses right and bottom as width and height, not as edges.
        RECT box;  // left, top, width, height at store time
        SIZE stored, applied;
        RECT expected;  // left, top, width, height after apply
    };
    // Worked cases. Left and right anchors at 800 store a right distance of 800 - 300 = 500, so at
    // 1000 the width is 1000 - 500 - 100 = 400. Right and bottom anchors move the box to 1000 -
    // 500 - 200 = 300 and 700 - 510 - 40 = 150. No anchors centre it: (1000 - 200) / 2 = 400, and
    // (601 - 40) / 2 = 280.5 becomes 280.
    const Case cases[] = {
        {akLeft | akTop, {100, 50, 200, 40}, {800, 600}, {1000, 700}, {100, 50, 200, 40}},
        {akLeft | akRight | akTop, {100, 50, 200, 40}, {800, 600}, {1000, 700}, {100, 50, 400, 40}},
        {akRight | akBottom, {100, 50, 200, 40}, {800, 600}, {1000, 700}, {300, 150, 200, 40}},
        {akTop | akBottom | akLeft, {10, 50, 20, 40}, {800, 600}, {800, 700}, {10, 50, 20, 140}},
        {0, {100, 50, 200, 40}, {800, 600}, {1000, 700}, {400, 330, 200, 40}},
        {0, {100, 50, 200, 40}, {800, 600}, {999, 601}, {399, 280, 200, 40}},
        // Centring truncates toward zero, also below zero.
        {0, {0, 0, 201, 41}, {800, 600}, {100, 0}, {-50, -20, 201, 41}},
    };
    for (const Case& k : cases) {
        TCtrlObject c;
        c.SetAnchors(k.anchors);
        c.SetLeft(k.box.left);
        c.SetTop(k.box.top);
        // The width comes from box.right, because the Case box holds a width there.
        c.SetWidth(k.box.right);
        c.SetHeight(k.box.bottom);
        c.StoreAnchors(k.stored.cx, k.stored.cy);
        // Dirty is cleared so that the check below proves ApplyAnchors sets it.
        c.Dirty = false;
        c.ApplyAnchors(k.applied.cx, k.applied.cy);
        EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height}),
                  (std::vector<int>{k.expected.left, k.expected.top, k.expected.right, k.expected.bottom}))
            << "anchors " << k.anchors;
        EXPECT_TRUE(c.Dirty);
    }
    // Left and right anchors at 800 store a right distance of 500 for left 100, width 200.
    TCtrlObject c;
    c.SetAnchors(akLeft | akRight);
    c.SetLeft(100);
    c.SetWidth(200);
    c.StoreAnchors(800, 600);
    EXPECT_EQ(c.PosRB.x, 500);
    // A shift moves both stored distances.
    c.OffsetAnchors(7, -3);
    // The shift is added to both stored corners: 100 + 7, 0 - 3, 500 + 7, 20 - 3.
    EXPECT_EQ((std::vector<int>{c.PosLT.x, c.PosLT.y, c.PosRB.x, c.PosRB.y}), (std::vector<int>{107, -3, 507, 17}));
}

TEST_F(CtrlObjectTest, HitTestingTakesTheBoxWithoutItsRightAndBottomEdges)
{
    struct Case {
        bool visible, enabled, editMode;
        int x, y;
        bool hit;
    };
    // The 0,0 - 10,10 box takes x and y from 0 to 9, so 10 misses. Outside edit mode a control
    // needs to be both visible and enabled to be hit.
    const Case cases[] = {
        {true, true, false, 0, 0, true},
        {true, true, false, 9, 9, true},
        {true, true, false, 10, 5, false},
        {true, true, false, 5, 10, false},
        {true, true, false, -1, 5, false},
        {false, true, false, 5, 5, false},
        {true, false, false, 5, 5, false},
        {false, false, false, 5, 5, false},
        // An editor hits hidden controls, as it paints them; disabled ones stay out.
        {false, true, true, 5, 5, true},
        {true, false, true, 5, 5, false},
    };
    for (const Case& k : cases) {
        TCtrlList list;
        // The stub's RECT holds edges (left, top, right, bottom), unlike the Case boxes above; its
        // constructor takes the width as right - left.
        auto* c = new TStubCtrl(QStringLiteral("c"), RECT{0, 0, 10, 10});
        list.Add(c);
        list.SetEditMode(k.editMode);
        c->Visible = k.visible;
        c->Enabled = k.enabled;
        EXPECT_EQ(c->HitTest(k.x, k.y), k.hit) << k.visible << k.enabled << k.editMode << " at " << k.x << "," << k.y;
        EXPECT_EQ(c->IsEditMode(), k.editMode);
    }
}

TEST_F(CtrlObjectTest, EdgesNearAPointAndBandsAndRectangles)
{
    TCtrlObject c;
    c.SetLeft(10);
    c.SetTop(20);
    c.SetWidth(100);
    c.SetHeight(50);  // hit rectangle 10,20 - 110,70
    struct Case {
        int x, y, edges;
    };
    // A point up to two pixels outside a side still counts for it: 8 and 112 hit, 7 does not. Two
    // sides near a corner combine. A point far along a side's line, such as 200,20, or well below,
    // such as 11,80, gets nothing.
    const Case cases[] = {
        {10, 40, kEdgeLeft},
        {8, 40, kEdgeLeft},
        {7, 40, 0},
        {112, 40, kEdgeRight},
        {60, 21, kEdgeTop},
        {60, 69, kEdgeBottom},
        {11, 19, kEdgeLeft | kEdgeTop},
        {109, 72, kEdgeRight | kEdgeBottom},
        {60, 40, 0},
        {200, 20, 0},
        {11, 80, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.HitTestEdges(k.x, k.y), k.edges) << k.x << "," << k.y;

    EXPECT_TRUE(c.IntersectsBand(POINT{0, 0}, POINT{11, 21}));
    EXPECT_TRUE(c.IntersectsBand(POINT{200, 100}, POINT{110, 70}));
    EXPECT_FALSE(c.IntersectsBand(POINT{0, 0}, POINT{10, 21}));
    // IsInsideRect needs the whole hit rectangle inside the given one; starting at 11 cuts off
    // column 10.
    EXPECT_TRUE(c.IsInsideRect(RECT{10, 20, 110, 70}));
    EXPECT_FALSE(c.IsInsideRect(RECT{11, 20, 110, 70}));
    // The first rectangle shares pixel 109,69 with the box. One starting at x 110 shares nothing,
    // as column 110 lies outside the box.
    EXPECT_TRUE(c.IntersectsRect(RECT{109, 69, 300, 300}));
    EXPECT_FALSE(c.IntersectsRect(RECT{110, 0, 300, 300}));
}

TEST_F(CtrlObjectTest, AHintSwitchesHintsOnAndShowsOnlyWhenNotEmpty)
{
    struct Case {
        bool showHintBefore;
        QString hint;
        bool showHintAfter, shown;
    };
    // A non-empty hint switches ShowHint on, and an empty one leaves the switch alone. GetShowHint
    // needs both the switch and some hint text, so the third case stays hidden with the switch on.
    const Case cases[] = {
        {false, QStringLiteral("Pulsa aquí"), true, true},
        {false, QString(), false, false},
        {true, QString(), true, false},  // an empty hint leaves the switch as it was
    };
    for (const Case& k : cases) {
        TCtrlObject c;
        c.SetShowHint(k.showHintBefore);
        c.SetHint(k.hint);
        EXPECT_EQ(c.ShowHint, k.showHintAfter);
        EXPECT_EQ(c.GetShowHint(), k.shown);
    }
}

TEST_F(CtrlObjectTest, LockedControlsNeitherMoveNorResizeAndRecalcKeepsAPixel)
{
    TCtrlObject c;
    c.SetLocked(true);
    // While locked, MoveTo and SetSize both leave the box as it was, as the default values below
    // show.
    c.MoveTo(5, 6);
    c.SetSize(30, 40);
    EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height}), (std::vector<int>{0, 0, 80, 20}));
    c.SetLocked(false);
    c.MoveTo(5, 6);
    // Width 0 and height -4 both come back as 1.
    c.SetSize(0, -4);  // the size recalculation keeps at least one pixel
    EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height}), (std::vector<int>{5, 6, 1, 1}));
    // The box moved to 5,6, but PosLT.x is still 0.
    EXPECT_EQ(c.PosLT.x, 0);  // MoveTo keeps the stored anchor distances
}

TEST_F(CtrlObjectTest, UniqueNamesCountUpPastTakenNamesInAnyCase)
{
    TCtrlList list;
    // The taken name differs only in case, yet it still pushes the new name on to suffix 2.
    auto* taken = new TStubCtrl(QStringLiteral("tctrlobject1"));
    list.Add(taken);
    auto* c = new TCtrlObject;
    list.Add(c);
    c->MakeUniqueName(&list);
    EXPECT_EQ(c->Name, u"TCtrlObject2");
    TCtrlObject alone;
    // With no list to check against, the name is the type name alone.
    alone.MakeUniqueName(nullptr);
    EXPECT_EQ(alone.Name, u"TCtrlObject");
}

TEST_F(CtrlObjectTest, BordersAreRaisedFramesOfBrdSizePixels)
{
    struct Case {
        int size;
        int x;  // a pixel column from the box's left edge
        quint32 colour;
    };
    // For each size, column x of the left edge is light grey while x < size and white beyond. Size
    // 0 leaves column 0 white, so it draws no frame.
    const Case cases[] = {
        {0, 0, 0xFFFFFF}, {1, 0, 0xC0C0C0}, {1, 1, 0xFFFFFF}, {2, 0, 0xC0C0C0}, {2, 1, 0xC0C0C0}, {2, 2, 0xFFFFFF},
    };
    for (const Case& k : cases) {
        TCanvas canvas;
        TCtrlObject c;
        c.SetLeft(20);
        c.SetTop(30);
        c.SetWidth(40);
        c.SetHeight(20);
        c.SetBrdSize(k.size);
        // Drawing at offset 10,10 places the 40 x 20 box at 20 - 10 = 10 and 30 - 10 = 20, ending
        // at 50 and 40.
        c.Draw(canvas.Graphics.get(), 10, 10, kLayerMiddle);  // box at 10,20 - 50,40 on the canvas
        EXPECT_EQ(canvas.Pixel(10 + k.x, 30), k.colour) << "left edge, size " << k.size << " column " << k.x;
        // The bottom and right edges are dark, and so far in as the frame goes.
        if (k.size > 0) {
            // A second canvas is needed because Pixel ends painting by dropping the first canvas's
            // Graphics.
            TCanvas again;
            c.Draw(again.Graphics.get(), 10, 10, kLayerMiddle);
            // Column 49 is the box's last column, since its right edge at 50 is excluded. The
            // right and bottom bands are dark grey, the top band light grey, and each is size
            // pixels deep.
            EXPECT_EQ(again.Pixel(49 - k.x, 30), k.x < k.size ? 0x808080u : 0xFFFFFFu);
            EXPECT_EQ(again.Pixel(30, 39 - k.x), k.x < k.size ? 0x808080u : 0xFFFFFFu);
            EXPECT_EQ(again.Pixel(30, 20 + k.x), k.x < k.size ? 0xC0C0C0u : 0xFFFFFFu);
            EXPECT_EQ(again.Pixel(50, 30), 0xFFFFFFu);
        }
    }
}

TEST_F(CtrlObjectTest, EditorHandlesFrameTheHitRectangle)
{
    TCanvas canvas;
    TCtrlObject c;
    c.SetLeft(50);
    c.SetTop(40);
    c.SetWidth(60);
    c.SetHeight(30);
    // The hit rectangle is 50,40 - 110,70; the dotted frame sits one pixel outside it, at 49,39.
    c.PaintHandles(canvas.Graphics.get(), 0, 0);
    // Corner squares 5 x 5 from 2 pixels before the dotted frame at 49,39 - 110,70.
    EXPECT_EQ(canvas.Pixel(47, 37), 0x000000u);
    // The corner square runs from 47 to 51, five pixels, so 51,41 still falls within it.
    EXPECT_EQ(canvas.Pixel(51, 41), 0x000000u);
    EXPECT_EQ(canvas.Pixel(108, 68), 0x000000u);
    EXPECT_EQ(canvas.Pixel(78, 37), 0x000000u);  // the top middle handle
    EXPECT_EQ(canvas.Pixel(79, 54), 0xFFFFFFu);  // the centre has none
    // 46,36 lies one pixel before the corner square, so it stays white.
    EXPECT_EQ(canvas.Pixel(46, 36), 0xFFFFFFu);
}

TEST_F(CtrlObjectTest, PropertyTextRoundTripsAndReadsOldKeys)
{
    TCtrlObject c;
    c.SetName(QStringLiteral("Boton"));
    c.SetAnchors(akLeft | akBottom);
    c.SetLeft(12);
    c.SetTop(34);
    c.SetWidth(56);
    c.SetHeight(78);
    c.SetBrdSize(3);
    c.SetTabStop(true);
    c.SetBackground(0x123456);
    c.SetBackgAlpha(99);
    c.SetLocked(true);
    c.SetEnabled(false);
    c.SetHint(QStringLiteral("línea 1\r\nlínea 2"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    c.SaveToStream(buffer);
    buffer.seek(0);
    TCtrlObject back;
    back.LoadFromStream(buffer);
    // PosRB comes back as the box's far corner: 12 + 56 = 68 and 34 + 78 = 112. Dimen holds the
    // width and height.
    EXPECT_EQ((std::vector<int>{back.Anchors, back.PosLT.x, back.PosLT.y, back.PosRB.x, back.PosRB.y, back.Dimen.cx,
                                back.Dimen.cy, back.BrdSize, back.Background, back.BackgAlpha}),
              (std::vector<int>{9, 12, 34, 68, 112, 56, 78, 3, 0x123456, 99}));
    EXPECT_TRUE(back.TabStop && back.Locked && back.ShowHint);
    EXPECT_FALSE(back.Enabled);
    EXPECT_EQ(back.Hint, u"línea 1\r\nlínea 2");
    // The box itself is not written: it comes from the anchors when the page lays out.
    EXPECT_EQ(back.Left, 0);

    // Older texts carry the box; a hint read before "ShowHint=0" is switched off by it.
    TCtrlObject old;
    // Keys are applied in order. Hint switches hints on, then the later ShowHint=0 turns them off;
    // the other order would leave the hint showing.
    for (auto [key, value] : {std::pair{u"Left", u"5"}, {u"Width", u"7"}, {u"Hint", u"hola"}, {u"ShowHint", u"0"}})
        old.ReadProperty(QStringView(key), QStringView(value));
    EXPECT_EQ(old.Left, 5);
    EXPECT_EQ(old.Width, 7);
    EXPECT_FALSE(old.GetShowHint());
}

TEST_F(CtrlObjectTest, AnOwnerWindowListsTheControlWithoutOwningIt)
{
    TWndBase first, second;
    auto* c = new TCtrlObject;
    TCtrlList list;
    list.Add(c);
    c->SetOwnerWindow(&first);
    // The window's control listing picks up the control as soon as it becomes the owner window.
    EXPECT_EQ(first.GetControls()->Count(), 1);
    c->SetOwnerWindow(&second);
    // Changing the owner window takes the control off the first window's listing before adding it
    // to the second.
    EXPECT_EQ(first.GetControls()->Count(), 0);
    EXPECT_EQ(second.GetControls()->Count(), 1);
    EXPECT_EQ(c->Owner(), &list);  // the control list still owns it
    list.Clear(true);
    // Clearing the list with true also takes the control off the window's listing.
    EXPECT_EQ(second.GetControls()->Count(), 0);
    TestProcessPosted();
}

TEST_F(CtrlObjectTest, FindSiblingAtSearchesFromTheTopmost)
{
    TCtrlList list;
    auto* below = new TStubCtrl(QStringLiteral("below"), RECT{0, 0, 50, 50});
    auto* above = new TStubCtrl(QStringLiteral("above"), RECT{20, 20, 60, 60});
    list.Add(below);
    list.Add(above);
    // The control added later is searched first: at 30,30 both boxes match and above wins. At 5,5
    // only below covers the point, and at 70,70 neither does, since above ends at 60.
    EXPECT_EQ(below->FindSiblingAt(30, 30), above);
    EXPECT_EQ(above->FindSiblingAt(5, 5), below);
    EXPECT_EQ(above->FindSiblingAt(70, 70), nullptr);
}

}  // namespace
