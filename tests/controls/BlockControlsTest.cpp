// Joined blocks without a database: handle and point geometry, finding the correct destination,
// drag sequences, marks, stored answers, painting of the arrow and following a link.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/answers/CtrlDBBlock.h"
#include "objects/ProjectStream.h"
#include "platform/win32/WinTest.h"
#include "windows/WndBase.h"

#include <vector>

using namespace kovtest;

namespace {

// Records the code of each command the window handles, so a test can see which command a followed
// link posted once the posted messages are delivered.
class TCommandSink : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    std::vector<int> Codes;
    void HandleCommand(TWndCommand& command) override { Codes.push_back(command.Code); }
};

// Creates a block of type T and sets both its element name and its object name to name. The box's
// corners give its position and size: RECT{300, 0, 400, 40} gives Left 300, Width 100 and Height
// 40. The block is added to the list and returned so the test can set it up further.
template <class T>
T* Place(TCtrlList& list, const QString& name, int placement, RECT box)
{
    auto* block = new T;
    block->ElementName = name;
    block->SetName(name);
    block->PlacementCode = placement;
    block->Left = box.left;
    block->Top = box.top;
    block->Width = box.right - box.left;
    block->Height = box.bottom - box.top;
    list.Add(block);
    return block;
}

// Sources A1, A2 (both belong to B1) and A3 (belongs to B2); destinations B1, B2; a text.
struct Exercise {
    explicit Exercise(bool multiple = false)
    {
        // Sources sit in one column at x 0 to 100 and destinations at x 300 to 400, so A1 and B1
        // share the row y 0 to 40, and A2 and B2 share y 100 to 140.
        a1 = Place<TCtrlDBBlockA>(list, QStringLiteral("A1"), 11, RECT{0, 0, 100, 40});
        a2 = Place<TCtrlDBBlockA>(list, QStringLiteral("A2"), 12, RECT{0, 100, 100, 140});
        a3 = Place<TCtrlDBBlockA>(list, QStringLiteral("A3"), 13, RECT{0, 200, 100, 240});
        b1 = Place<TCtrlDBBlockB>(list, QStringLiteral("B1"), 21, RECT{300, 0, 400, 40});
        b2 = Place<TCtrlDBBlockB>(list, QStringLiteral("B2"), 22, RECT{300, 100, 400, 140});
        text = new TStubField;
        text->Left = 150;
        text->Top = 300;
        text->Width = 50;
        text->Height = 50;
        list.Add(text);
        // A1 and A3 name their destination by placement code, 21 for B1 and 22 for B2, while A2
        // names it by element name, so both ways of resolving are used.
        a1->BlockCode = 21;
        a2->BlockName = QStringLiteral("B1");
        a3->BlockCode = 22;
        // Set before AttachAll, so B1's rule on taking several sources already holds when joins
        // are made.
        b1->Multiple = multiple;
        // A right join is worth 1 and a wrong one costs 0.5, the values MarksForEachWayOfJoining
        // adds up.
        for (TCtrlDBBlock* b :
             {static_cast<TCtrlDBBlock*>(a1), static_cast<TCtrlDBBlock*>(a2), static_cast<TCtrlDBBlock*>(a3)}) {
            b->SuccessVal = 1;
            b->FailedVal = 0.5;
        }
        // Attaching resolves each block's Target from its code or name;
        // DestinationFoundByPlacementCodeThenByExactName reads the results straight after
        // construction.
        list.AttachAll(nullptr, nullptr);
    }
    TCtrlList list;
    TCtrlDBBlockA *a1, *a2, *a3;
    TCtrlDBBlockB *b1, *b2;
    TStubField* text;
};

// Presses at press, moves once to the midpoint when move is set, then releases at release. The
// press must start a drag and the release must end it.
void Drag(TCtrlDBBlock* from, POINT press, POINT release, bool move = true)
{
    ASSERT_TRUE(from->MouseDown(press.x, press.y));
    if (move)
        from->MouseMove((press.x + release.x) / 2, (press.y + release.y) / 2);
    from->MouseUp(release.x, release.y);
    EXPECT_FALSE(from->Dragging);
}

class BlockTest : public SharedResourcesTest {};

TEST_F(BlockTest, HandlesAndPointsOnEachSide)
{
    TCtrlDBBlockA a;
    a.Left = 100;
    a.Top = 50;
    a.Width = 180;
    a.Height = 100;  // frame border 2
    a.OrgPointX = 7;
    a.OrgPointY = 9;
    struct Case {
        int Side;
        RECT Handle;
        POINT Origin;
    };
    // Handles are 16 pixels square and centred 6 pixels outside the middle of each edge: the left
    // handle spans 86 to 102 around x 94. Origins lie 8 pixels outside: (92, 100) on the left,
    // (288, 100) past the right edge at 280. The custom handle is centred on the corner (100, 50),
    // while the custom origin is (Left + 7, Top + 9).
    const Case cases[] = {
        {kSideLeft, {86, 92, 102, 108}, {92, 100}},      {kSideTop, {182, 36, 198, 52}, {190, 42}},
        {kSideRight, {278, 92, 294, 108}, {288, 100}},  // 8 right of the edge, centred
        {kSideBottom, {182, 148, 198, 164}, {190, 158}}, {kSideCustom, {92, 42, 108, 58}, {107, 59}},
    };
    for (const Case& k : cases) {
        a.OrgPoint = k.Side;
        const RECT r = a.GetHandleRect(k.Side);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{k.Handle.left, k.Handle.top, k.Handle.right, k.Handle.bottom}))
            << k.Side;
        const POINT p = a.GetOriginPoint();
        EXPECT_EQ(p.x, k.Origin.x) << k.Side;
        EXPECT_EQ(p.y, k.Origin.y) << k.Side;
    }
    // Three sample sizes: 10 gives the smallest handle, 8; 20 gives 10; 1000 gives 16.
    EXPECT_EQ(HandleSizeFor(10), 8);
    EXPECT_EQ(HandleSizeFor(20), 10);
    EXPECT_EQ(HandleSizeFor(1000), 16);

    TCtrlDBBlockB b;
    b.Left = 10;
    b.Top = 20;
    b.Width = 30;   // handle 15
    b.Height = 20;  // handle 10
    b.HotPointX = 3;
    b.HotPointY = 4;
    // A destination's hot point is at the middle of the chosen side, 5 pixels outside the left or
    // right edge and 7 outside the top or bottom edge. For the box 10..40 by 20..40 that gives (5,
    // 30) on the left and (25, 47) at the bottom; the custom point is (Left + 3, Top + 4) = (13,
    // 24).
    const std::pair<int, POINT> hot[] = {{kSideLeft, {5, 30}},
                                         {kSideTop, {25, 13}},
                                         {kSideRight, {45, 30}},
                                         {kSideBottom, {25, 47}},
                                         {kSideCustom, {13, 24}}};
    for (const auto& [side, point] : hot) {
        b.DstPoint = side;
        EXPECT_EQ(b.GetHotPoint().x, point.x) << side;
        EXPECT_EQ(b.GetHotPoint().y, point.y) << side;
    }
}

TEST_F(BlockTest, DestinationFoundByPlacementCodeThenByExactName)
{
    Exercise e;
    EXPECT_EQ(e.a1->Target, e.b1);
    EXPECT_EQ(e.a1->BlockName, u"B1") << "the code gives the name";
    EXPECT_EQ(e.a2->Target, e.b1);
    EXPECT_EQ(e.a2->BlockCode, 21) << "the name gives the code";
    EXPECT_EQ(e.a3->Target, e.b2);
    EXPECT_EQ(e.b1->Target, nullptr);

    struct Case {
        const char* What;
        int Code;
        const char* Name;
        bool Found;
    };
    // The placement code is tried first. When it points at a control that is no destination, such
    // as the text with code 50, the name is tried next. The name must match in case, so "b2" finds
    // nothing, and a code that points at a source, with no name to fall back on, finds nothing.
    const Case cases[] = {
        {"code of a text control, then the name", 50, "B2", true},
        {"code of a source block, no name", 12, "", false},
        {"name in another case", 0, "b2", false},
        {"nothing", 0, "", false},
    };
    for (const Case& k : cases) {
        Exercise f;
        f.text->PlacementCode = 50;
        f.a1->BlockCode = k.Code;
        f.a1->BlockName = QString::fromUtf8(k.Name);
        // Called again by hand because the code and name changed after AttachAll ran in the
        // constructor.
        f.a1->ResolveTarget();
        EXPECT_EQ(f.a1->Target, k.Found ? f.b2 : nullptr) << k.What;
    }
}

TEST_F(BlockTest, DragSequences)
{
    // The enumerators index the drops array below, so the two orders must match.
    enum Drop { OnB1, OnB1Handle, OnB2, OnNothing, OnText, OnOtherSource, OnItself };
    struct Case {
        const char* What;
        Drop Where;
        // Member pointer to the destination the source should end up joined to, or null when the
        // drop should leave it unjoined.
        TCtrlDBBlockB* Exercise::*Joined;
    };
    const Case cases[] = {
        {"on the destination", OnB1, &Exercise::b1},
        {"on the destination's handle", OnB1Handle, &Exercise::b1},
        {"on a wrong destination", OnB2, &Exercise::b2},
        {"on nothing", OnNothing, nullptr},
        {"on a text", OnText, nullptr},
        {"on another source", OnOtherSource, nullptr},
        {"on itself", OnItself, nullptr},
    };
    // In enumerator order: inside B1; x 290, just left of B1's edge at 300, on its handle; inside
    // B2; an empty spot; inside the text, which covers 150..200 by 300..350; inside A2; inside A1.
    // A wrong destination still takes the join, since marking judges it later.
    const POINT drops[] = {{350, 20}, {290, 20}, {350, 120}, {200, 500}, {170, 320}, {50, 120}, {60, 20}};
    for (const Case& k : cases) {
        Exercise e;
        e.a1->Connect(e.b2);  // a join from before: the first movement drops it
        // The order of the six controls is recorded before the drag and compared after it, so a
        // drag must not move the dragged block within the list.
        const std::vector<TBaseObject*> order{e.list.GetItem(0), e.list.GetItem(1), e.list.GetItem(2),
                                              e.list.GetItem(3), e.list.GetItem(4), e.list.GetItem(5)};
        Drag(e.a1, {50, 20}, drops[k.Where]);
        EXPECT_EQ(e.a1->Connected, k.Joined ? e.*k.Joined : nullptr) << k.What;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(e.list.GetItem(i), order[std::size_t(i)]) << k.What << ": dragging keeps the page's order";
    }
}

TEST_F(BlockTest, OneSourceAtATimeUnlessMultiple)
{
    for (const bool multiple : {false, true}) {
        Exercise e(multiple);
        // Without Multiple, the second source to reach B1 drops the first source's join; with
        // Multiple, both stay joined.
        Drag(e.a1, {50, 20}, {350, 20});
        Drag(e.a2, {50, 120}, {350, 20});
        EXPECT_EQ(e.a2->Connected, e.b1);
        EXPECT_EQ(e.a1->Connected, multiple ? e.b1 : nullptr) << multiple;
    }
}

TEST_F(BlockTest, DestinationUsedAsSourceKeepsItsJoinWhenReleasedOnItself)
{
    Exercise e;
    // Naming B1 makes B2 a source as well as a destination.
    e.b2->BlockName = QStringLiteral("B1");
    e.b2->ResolveTarget();
    ASSERT_EQ(e.b2->Target, e.b1);
    Drag(e.b2, {350, 120}, {350, 20});
    ASSERT_EQ(e.b2->Connected, e.b1);
    // Pressing and releasing on B2 itself with no move in between leaves its join alone, unlike
    // DragSequences, where a moved drag dropped the earlier join.
    Drag(e.b2, {350, 120}, {351, 121}, false);
    EXPECT_EQ(e.b2->Connected, e.b1);
}

TEST_F(BlockTest, BlocksThatAreNoExerciseOrReadOnlyRefuseDrags)
{
    Exercise e;
    // B1 resolves no destination of its own, so a press does not start a drag.
    EXPECT_FALSE(e.b1->MouseDown(350, 20)) << "no destination of its own";
    EXPECT_FALSE(e.b1->Dragging);

    Exercise ro;
    for (TCtrlDBBlock* b :
         {static_cast<TCtrlDBBlock*>(ro.a1), static_cast<TCtrlDBBlock*>(ro.a2), static_cast<TCtrlDBBlock*>(ro.a3)})
        b->ReadOnly = true;
    // Attaching again with ReadOnly set joins every source to its own target.
    ro.list.AttachAll(nullptr, nullptr);
    EXPECT_EQ(ro.a3->Connected, ro.b2) << "a ReadOnly page shows the solution";
    EXPECT_FALSE(ro.a1->MouseDown(50, 20));
    // B1 takes one source at a time, but each source joins again as it paints: both arrows show.
    TCanvas canvas(420, 260);
    ro.list.Paint(canvas.Graphics.get(), 0, 0);
    // (200, 20) lies on the row that A1 and B1 share. (200, 70) lies midway between A2's row near
    // y 120 and B1's near y 20, so it falls on A2's arrow.
    EXPECT_EQ(canvas.Pixel(200, 20), 0x0080FFu);
    EXPECT_EQ(canvas.Pixel(200, 70), 0x0080FFu);
}

// Three sources, S = 1 and F = 0.5.
TEST_F(BlockTest, MarksForEachWayOfJoining)
{
    struct Case {
        const char* What;
        TCtrlDBBlockB* Exercise::*A1;
        TCtrlDBBlockB* Exercise::*A2;
        TCtrlDBBlockB* Exercise::*A3;
        double Obtained;
    };
    // Unjoined sources add nothing to the obtained total, while the maximum stays 3, one per
    // source. Two right and one wrong (A3 on B1) give 1 + 1 − 0.5 = 1.5; A1 alone on B2 gives
    // −0.5.
    const Case cases[] = {
        {"two right, one wrong", &Exercise::b1, &Exercise::b1, &Exercise::b1, 1.5},
        {"all right", &Exercise::b1, &Exercise::b1, &Exercise::b2, 3},
        {"none joined", nullptr, nullptr, nullptr, 0},
        {"one wrong, rest unjoined", &Exercise::b2, nullptr, nullptr, -0.5},
    };
    for (const Case& k : cases) {
        // Multiple lets B1 hold A1 and A2 together, which the cases that join both to it need.
        Exercise e(true);
        e.a1->Connect(k.A1 ? e.*k.A1 : nullptr);
        e.a2->Connect(k.A2 ? e.*k.A2 : nullptr);
        e.a3->Connect(k.A3 ? e.*k.A3 : nullptr);
        double maximum = 0, obtained = 0;
        // Every control on the list is evaluated into the same totals, the destinations and the
        // text included.
        for (int i = 0; i < e.list.Count(); ++i)
            e.list.GetControl(i)->Evaluate(maximum, obtained);
        EXPECT_DOUBLE_EQ(maximum, 3) << k.What;
        EXPECT_DOUBLE_EQ(obtained, k.Obtained) << k.What;
    }
}

TEST_F(BlockTest, StoredAnswersNameTheDestinationExactly)
{
    struct Case {
        const char* Answer;
        TCtrlDBBlockB* Exercise::*Joined;
    };
    // An answer must match a destination's element name exactly: "b2" differs in case, "A2" names
    // a source, and an empty answer joins nothing.
    const Case cases[] = {
        {"B2", &Exercise::b2}, {"B1", &Exercise::b1}, {"b2", nullptr}, {"A2", nullptr}, {"", nullptr}};
    for (const Case& k : cases) {
        Exercise e;
        e.a1->SetAnswer(QString::fromUtf8(k.Answer));
        EXPECT_EQ(e.a1->Connected, k.Joined ? e.*k.Joined : nullptr) << k.Answer;
        // In every case, clearing the answer leaves the source unjoined, whatever the answer had
        // joined.
        e.a1->ClearAnswer();
        EXPECT_EQ(e.a1->Connected, nullptr);
    }
}

TEST_F(BlockTest, ArrowIsPaintedFromOriginToHotPointAndRepaintedWithItsDestination)
{
    Exercise e;
    TCanvas before(420, 260);
    e.list.Paint(before.Graphics.get(), 0, 0);
    // Before any join, nothing is painted between the columns at (200, 20).
    EXPECT_EQ(before.Pixel(200, 20), 0xFFFFFFu);

    Drag(e.a1, {50, 20}, {350, 20});
    TCanvas after(420, 260);
    e.list.Paint(after.Graphics.get(), 0, 0);
    EXPECT_EQ(after.Pixel(200, 20), 0x0080FFu) << "the arrow's default fill";
    // (200, 40) stays white, 20 pixels off the arrow's row, so the arrow is a narrow band between
    // the blocks.
    EXPECT_EQ(after.Pixel(200, 40), 0xFFFFFFu);

    // Once joined, A1's area includes a rectangle inside B1 at the arrow's end; A2, which is
    // unjoined, does not reach it.
    EXPECT_TRUE(e.a1->IntersectsRect(RECT{340, 10, 360, 30})) << "the destination's box";
    EXPECT_FALSE(e.a2->IntersectsRect(RECT{340, 10, 360, 30}));
}

TEST_F(BlockTest, ABlockThatIsNoExerciseFollowsItsLinkWhicheverKind)
{
    struct Case {
        int LlamaBlq, LlamaEle;
        int Code;
    };
    // LlamaBlq 7 alone posts code 111, and LlamaEle 9 alone posts 115.
    for (const Case& k : {Case{7, 0, 111}, Case{0, 9, 115}}) {
        Exercise e;
        TCommandSink sink;
        e.b1->LlamaBlq = k.LlamaBlq;
        e.b1->LlamaEle = k.LlamaEle;
        e.b1->SetOwnerWindow(&sink);
        // B1 has no destination, so the press starts no drag, but it still marks the link as
        // pressed, and the release close by follows the link.
        EXPECT_FALSE(e.b1->MouseDown(350, 20));
        EXPECT_TRUE(e.b1->LinkPressed);
        e.b1->MouseUp(351, 21);
        // The command is posted, so the sink only gets it once posted messages are processed.
        TestProcessPosted();
        ASSERT_EQ(sink.Codes.size(), 1u) << k.LlamaBlq;
        EXPECT_EQ(sink.Codes[0], k.Code);
        // sink is destroyed before e, so B1 must not keep pointing at it.
        e.b1->SetOwnerWindow(nullptr);
    }
}

TEST_F(BlockTest, KeysRoundTripAndTheDestinationKeysAreReadOnly)
{
    Exercise e;
    // The written value must carry this line break without a raw carriage return: below, it is cut
    // at the first '\r' after "Text=" and still reads back equal.
    e.a1->Text = QStringLiteral("Perro\r\n[animal]");
    e.a1->SetHorzAlign(2);
    e.a1->SetVertAlign(0);
    e.a1->AntiAlias = false;
    e.a1->OrgPoint = kSideBottom;
    e.a1->Arrow.SetArrowType(kArrowBoth);
    TProjectStream stream;
    e.a1->WriteProperties(stream);
    const QString text = stream.Text();
    EXPECT_TRUE(text.contains(u"BlockName=B1")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"BlockCode")) << "read, never written";
    const qsizetype t = text.indexOf(u"Text="), h = text.indexOf(u"HorzAlign="), v = text.indexOf(u"VertAlign="),
                    aa = text.indexOf(u"TextAntiAlias="), bn = text.indexOf(u"BlockName="),
                    op = text.indexOf(u"OrgPoint="), ac = text.indexOf(u"ArrowColor=");
    // Keys are written in a fixed order: text, the alignments, anti-aliasing, block name, origin
    // side, then the arrow's keys.
    EXPECT_TRUE(t < h && h < v && v < aa && aa < bn && bn < op && op < ac) << text.toStdString();

    TCtrlDBBlockA back;
    // 5 is the length of "Text=", so the slice runs from the value's first character to the end of
    // its line.
    back.ReadProperty(u"Text", text.mid(t + 5, text.indexOf(u'\r', t) - t - 5));
    EXPECT_EQ(back.Text, e.a1->Text);
    // A source reads HotPointX into OrgPointX.
    back.ReadProperty(u"HotPointX", u"12");
    back.ReadProperty(u"ArrowType", u"2");
    // BlockCode is taken when read, even though WriteProperties leaves it out.
    back.ReadProperty(u"BlockCode", u"77");
    EXPECT_EQ(back.OrgPointX, 12) << "a source reads the hot point as its origin";
    EXPECT_EQ(back.Arrow.ArrowType, kArrowBoth);
    EXPECT_EQ(back.BlockCode, 77);

    TCtrlDBBlockB dest;
    // A destination reads the side of its hot point, whether it takes several sources, and the hot
    // point's offsets.
    dest.ReadProperty(u"DstPoint", u"4");
    dest.ReadProperty(u"Multiple", u"1");
    dest.ReadProperty(u"HotPointY", u"5");
    EXPECT_EQ(dest.DstPoint, 4);
    EXPECT_TRUE(dest.Multiple);
    EXPECT_EQ(dest.HotPointY, 5);
}

}  // namespace
