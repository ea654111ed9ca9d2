// Element-bound, link and answerable controls without a database: mouse transparency, links,
// hosted children, flags and options, the scoring protocol and the property text.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/MessageBoxes.h"

#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <QBuffer>

using namespace kovtest;

namespace {

// A top-level window of its own.
class THostWindow : public TWndBase {
public:
    // A popup style gives a window with no parent, for the hosted child to live in.
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
};

// Remembers the commands posted to it, with their text.
class TCommandSink : public THostWindow {
public:
    // One posted command: its code, its value, and a copy of its text, which is empty when the
    // command carries none.
    struct Seen {
        int Code;
        std::intptr_t Value;
        QString Text;
    };
    std::vector<Seen> Commands;
    void HandleCommand(TWndCommand& command) override
    {
        Commands.push_back({command.Code, command.Value, command.Text ? *command.Text : QString()});
    }
};

// A control whose hosted child is an edit field, or whose creation fails.
class TChildField : public TCtrlDBField {
public:
    TChildField() : TCtrlDBField(12) {}
    bool Fail = false;
    int Activations = 0;
    // Throws when Fail is set; otherwise it creates a 10 by 10 edit field inside HostWindow.
    HWND CreateControl(TObject*) override
    {
        if (Fail)
            throw Exception(QStringLiteral("sin memoria"));
        return CreateEditControl(HostWindow, 0, 0, 10, 10, 0);
    }
    // Counts activations, so the tests can see that each Attach activates the control again.
    void Activate() override { ++Activations; }
};

class CtrlDBFieldTest : public SharedResourcesTest {
protected:
    void TearDown() override
    {
        // Delivers any commands still posted before the shared resources go away.
        TestProcessPosted();
        SharedResourcesTest::TearDown();
    }
    // Message boxes shown in these tests are read back through ShownBoxes and ShownLines.
    ScriptedMessageBox boxes;
};

TEST_F(CtrlDBFieldTest, OnlyControlsWithALinkAHintOrAnEditorTakeTheMouse)
{
    struct Case {
        int llamaBlq, llamaEle;
        QString hint;
        bool editMode, answerable;
        bool hit;
    };
    // Each row turns on one thing: a block link, an element link, a hint, edit mode, or an
    // answerable control. Only the first row, with none of them, lets the point (5, 5) pass
    // through the control.
    const Case cases[] = {
        {0, 0, QString(), false, false, false}, {3, 0, QString(), false, false, true},
        {0, 9, QString(), false, false, true},  {0, 0, QStringLiteral("ayuda"), false, false, true},
        {0, 0, QString(), true, false, true},   {0, 0, QString(), false, true, true},
    };
    for (const Case& k : cases) {
        TCtrlList list;
        TCtrlDBField* c = k.answerable ? static_cast<TCtrlDBField*>(new TStubAnswer) : new TStubField;
        list.Add(c);
        list.SetEditMode(k.editMode);
        c->LlamaBlq = k.llamaBlq;
        c->LlamaEle = k.llamaEle;
        c->SetHint(k.hint);
        // Any result other than c, null included, counts as a miss.
        EXPECT_EQ(list.ControlAt(5, 5) == c, k.hit) << k.llamaBlq << k.llamaEle << k.hint.toStdString() << k.editMode;
    }
}

TEST_F(CtrlDBFieldTest, FollowingALinkPostsGotoBlockBeforeOpenElement)
{
    struct Case {
        int llamaBlq, llamaEle;
        bool owner, followed;
        int code, value;
    };
    // With both links set, only the block command (111 with value 5) is posted, so the block link
    // comes first. An element link alone posts 115 with the element as its value. No link, or no
    // owner window, posts nothing, and FollowLink returns false.
    const Case cases[] = {
        {5, 9, true, true, 111, 5},
        {0, 9, true, true, 115, 9},
        {0, 0, true, false, 0, 0},
        {5, 9, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        TCommandSink sink;
        TStubField c;
        c.LlamaBlq = k.llamaBlq;
        c.LlamaEle = k.llamaEle;
        if (k.owner)
            c.SetOwnerWindow(&sink);
        EXPECT_EQ(c.FollowLink(), k.followed);
        // The commands are posted, so the sink sees them only after posted messages are processed.
        TestProcessPosted();
        if (k.followed) {
            ASSERT_EQ(sink.Commands.size(), 1u);
            EXPECT_EQ(sink.Commands[0].Code, k.code);
            EXPECT_EQ(sink.Commands[0].Value, k.value);
        } else {
            EXPECT_TRUE(sink.Commands.empty());
        }
        c.SetOwnerWindow(nullptr);
    }
}

TEST_F(CtrlDBFieldTest, AScriptRunIsPostedWithItsOwnCopyOfTheName)
{
    TCommandSink sink;
    TStubField c;
    c.SetOwnerWindow(&sink);
    {
        QString name = QStringLiteral("Corregir");
        // The name is changed after posting, yet the command still carries "Corregir", so the post
        // keeps its own copy.
        c.PostRunScript(name);
        name = QStringLiteral("cambiado");
    }
    // An empty name still posts a command, with empty text.
    c.PostRunScript(QString());
    TestProcessPosted();
    ASSERT_EQ(sink.Commands.size(), 2u);
    EXPECT_EQ(sink.Commands[0].Code, cmRunScript);
    EXPECT_EQ(sink.Commands[0].Text, u"Corregir");
    EXPECT_EQ(sink.Commands[1].Text, u"");
    c.SetOwnerWindow(nullptr);
}

TEST_F(CtrlDBFieldTest, ALinkControlFollowsOnlyAPressAndReleaseOnIt)
{
    struct Case {
        const char* what;
        bool link;
        POINT press, release;
        bool followed;
    };
    // The link is followed only when both the press and the release fall inside the 10 by 10
    // control; a move outside in between does not cancel it.
    const Case cases[] = {
        {"press and release inside", true, {5, 5}, {6, 6}, true},
        {"release outside", true, {5, 5}, {50, 50}, false},
        {"press outside", true, {50, 50}, {5, 5}, false},
        {"no link", false, {5, 5}, {5, 5}, false},
    };
    for (const Case& k : cases) {
        TCommandSink sink;
        TStubField c;
        c.SetWidth(10);
        c.SetHeight(10);
        c.LlamaBlq = k.link ? 4 : 0;
        c.SetOwnerWindow(&sink);
        SetCursor(Shared.ArrowCursor);
        c.MouseDown(k.press.x, k.press.y);
        c.MouseMove(50, 50);
        // Only the cases pressed inside a link are checked: there the link cursor stays although
        // the mouse is now at (50, 50), outside the control.
        if (k.link && k.press.x == 5) {
            EXPECT_EQ(GetCursor(), Shared.LinkCursor) << k.what << ": the link cursor stays while pressed";
        }
        c.MouseUp(k.release.x, k.release.y);
        // The pressed state is cleared on every release, whether the link was followed or not.
        EXPECT_FALSE(c.LinkPressed) << k.what;
        TestProcessPosted();
        EXPECT_EQ(sink.Commands.size(), k.followed ? 1u : 0u) << k.what;
        c.SetOwnerWindow(nullptr);
    }
}

TEST_F(CtrlDBFieldTest, HoverOverALinkChangesTheCursorAndAsksForARepaint)
{
    TStubField c;
    c.SetWidth(10);
    c.SetHeight(10);
    // The cursor is cleared first, so the arrow seen next must have been set by MouseMove.
    SetCursor(nullptr);
    EXPECT_FALSE(c.MouseMove(5, 5));  // no link: the arrow
    EXPECT_EQ(GetCursor(), Shared.ArrowCursor);
    c.LlamaEle = 2;
    // MouseMove returns true when the hover state changes, which asks for a repaint: on entering
    // the link and on leaving it at (50, 5). Moving within it, at (6, 6), returns false.
    EXPECT_TRUE(c.MouseMove(5, 5));
    EXPECT_EQ(GetCursor(), Shared.LinkCursor);
    EXPECT_TRUE(c.LinkHovered);
    EXPECT_FALSE(c.MouseMove(6, 6));
    EXPECT_TRUE(c.MouseMove(50, 5));
    EXPECT_EQ(GetCursor(), Shared.ArrowCursor);
}

TEST_F(CtrlDBFieldTest, PlacementFlagsAndElementOptions)
{
    struct Case {
        int flags;
        bool visible, locked, focus;
    };
    // Bit 2 alone decides Visible: 2 and 7 show the control, 0 and 5 hide it. The rows with bits 1
    // and 4 set, 7 and 5, give Locked and FocusOnAttach.
    const Case cases[] = {
        {2, true, false, false}, {0, false, false, false}, {7, true, true, true}, {5, false, true, true}};
    for (const Case& k : cases) {
        TStubField c;
        c.SetFlags(k.flags);
        EXPECT_EQ((std::vector<bool>{c.Visible, c.Locked, c.FocusOnAttach}),
                  (std::vector<bool>{k.visible, k.locked, k.focus}))
            << k.flags;
    }
    TStubField c;
    c.SetOptions(0x10110);
    EXPECT_TRUE(c.Utf8Content && c.CopyrightNotice);
    c.SetOptions(0x10000);  // read as 16 bits
    EXPECT_FALSE(c.Utf8Content || c.CopyrightNotice);
}

TEST_F(CtrlDBFieldTest, TheHostedChildFollowsZoomScrollAndVisibility)
{
    THostWindow host;
    HWND hostHandle = host.GetHandle();
    TCtrlList list;
    auto* c = new TChildField;
    list.Add(c);
    c->SetLeft(101);
    c->SetTop(20);
    c->SetWidth(40);
    c->SetHeight(10);
    // With FocusOnAttach set, Attach gives keyboard focus to the hosted child.
    c->FocusOnAttach = true;
    TObject ownerComponent;
    ASSERT_TRUE(c->Attach(&ownerComponent, hostHandle));
    ASSERT_NE(c->HostedChild, nullptr);
    EXPECT_EQ(GetParent(c->HostedChild), hostHandle);
    EXPECT_EQ(GetFocus(), c->HostedChild);
    EXPECT_EQ(c->Activations, 1);
    // The box is scaled by 1.5, and the second argument, 5, is taken off the scaled top. Left 101
    // scales to 151.5 and is placed at 151; top 20 gives 30 − 5 = 25; width 40 gives 60; height 10
    // gives 15.
    c->SetViewport(0, 5, 1.5f);
    RECT r{};
    GetWindowRect(c->HostedChild, &r);
    POINT p{r.left, r.top};
    ScreenToClient(hostHandle, &p);
    EXPECT_EQ((std::vector<int>{p.x, p.y, r.right - r.left, r.bottom - r.top}), (std::vector<int>{151, 25, 60, 15}));
    // Hiding the control hides its hosted child.
    c->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(c->HostedChild));
    // Attached again: no second child, activated again.
    HWND child = c->HostedChild;
    c->Attach(&ownerComponent, hostHandle);
    EXPECT_EQ(c->HostedChild, child);
    EXPECT_EQ(c->Activations, 2);
    // Detaching destroys the child window and clears HostedChild.
    list.DetachAll();
    EXPECT_EQ(c->HostedChild, nullptr);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(CtrlDBFieldTest, AChildThatCannotBeCreatedIsReportedOnceAndTheControlStays)
{
    THostWindow host;
    TChildField c;
    c.ElementName = QStringLiteral("Respuesta 1");
    c.Fail = true;
    TObject ownerComponent;
    // Attach still returns true when creating the child throws, and the control stays without a
    // child.
    EXPECT_TRUE(c.Attach(&ownerComponent, host.GetHandle()));
    EXPECT_EQ(c.HostedChild, nullptr);
    // Exactly one error box is shown, and its text names the element and gives the exception's
    // message.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownLines()[0],
              u"Error|Se ha producido un error al crear el elemento \"Respuesta 1\":\r\n\r\nsin memoria");
    EXPECT_EQ(ShownBoxes()[0].flags, 16u);
}

TEST_F(CtrlDBFieldTest, AnswerableControlsStartWithTheirWorthAndKeepItInTheirText)
{
    TStubAnswer c;
    // A new answerable control is worth 1 when right and 0 when wrong, is editable, and uses Arial
    // at 11 points.
    TCtrlDBTestObj fresh(13);
    EXPECT_DOUBLE_EQ(fresh.SuccessVal, 1.0);
    EXPECT_DOUBLE_EQ(fresh.FailedVal, 0.0);
    EXPECT_FALSE(fresh.ReadOnly);
    EXPECT_EQ(fresh.Font.GetFace(), u"Arial");
    EXPECT_FLOAT_EQ(fresh.Font.GetSize(), 11.0f);

    c.SuccessVal = 2.5;
    c.FailedVal = 0.75;
    c.ReadOnly = true;
    c.Font.SetFace(QStringLiteral("Times New Roman"));
    c.Font.SetBold(true);
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    c.SaveToStream(saved);
    // The buffer is rewound, so loading starts at the first byte written.
    saved.seek(0);
    TStubAnswer back;
    back.LoadFromStream(saved);
    EXPECT_DOUBLE_EQ(back.SuccessVal, 2.5);
    EXPECT_DOUBLE_EQ(back.FailedVal, 0.75);
    EXPECT_TRUE(back.ReadOnly);
    EXPECT_EQ(back.Font.GetFace(), u"Times New Roman");
    EXPECT_TRUE(back.Font.GetBold());
}

// The page evaluator's protocol: every control adds into the same two totals.
struct Totals {
    // answered starts true and turns false once any control reports false from Evaluate.
    double maximum = 0, obtained = 0;
    bool answered = true;
};

Totals EvaluateList(TCtrlList& list)
{
    Totals t;
    for (int i = 0; i < list.Count(); ++i)
        t.answered = list.GetControl(i)->Evaluate(t.maximum, t.obtained) && t.answered;
    return t;
}

// A question scores its members itself, scaled to its own worth.
class TStubQuestion : public TStubAnswer {
public:
    std::vector<TCtrlDBTestObj*> Members;
    bool EvaluateAnswer(double& maximum, double& obtained) override
    {
        // Members are summed into separate totals. An unanswered member stops the question before
        // it adds anything to the page.
        double membersMaximum = 0, membersObtained = 0;
        for (TCtrlDBTestObj* m : Members)
            if (!m->EvaluateAnswer(membersMaximum, membersObtained))
                return false;
        // Turns the members' totals into a score out of the question's SuccessVal.
        AddQuestionScore(SuccessVal, membersMaximum, membersObtained, maximum, obtained);
        return true;
    }
};

TEST_F(CtrlDBFieldTest, ScoringAddsAnswersAndLeavesQuestionMembersToTheirQuestion)
{
    struct Case {
        const char* what;
        std::vector<TStubAnswer::State> free;     // answerable controls on the page
        std::vector<TStubAnswer::State> members;  // answerable controls inside the question
        double memberWorth;
        double maximum, obtained;
        bool answered;
    };
    // Free answers are worth 2 when right and cost 1.5 when wrong: right plus wrong gives a
    // maximum of 4 and 2 − 1.5 = 0.5. An unanswered one adds to neither total but clears answered.
    // A question worth 4 with 3 of its 4 members right obtains 4 × 3 / 4 = 3, and its members add
    // nothing themselves. Members worth 0 still leave the question's maximum at 4, with nothing
    // obtained.
    const Case cases[] = {
        {"right and wrong", {TStubAnswer::Right, TStubAnswer::Wrong}, {}, 1, 4.0, 0.5, true},
        {"unanswered", {TStubAnswer::Right, TStubAnswer::Unanswered}, {}, 1, 2.0, 2.0, false},
        {"question scales its members",
         {},
         {TStubAnswer::Right, TStubAnswer::Wrong, TStubAnswer::Right, TStubAnswer::Right},
         1,
         4.0,
         3.0,
         true},
        {"question with an unanswered member",
         {TStubAnswer::Right},
         {TStubAnswer::Right, TStubAnswer::Unanswered},
         1,
         2.0,
         2.0,
         false},
        {"members worth nothing", {}, {TStubAnswer::Right, TStubAnswer::Right}, 0, 4.0, 0.0, true},
    };
    for (const Case& k : cases) {
        TCtrlList list;
        list.Add(new TStubCtrl(QStringLiteral("plain")));  // not answerable: adds nothing
        for (auto state : k.free)
            list.Add(new TStubAnswer(state, 2.0, 1.5));
        if (!k.members.empty()) {
            auto* question = new TStubQuestion;
            question->SuccessVal = 4.0;
            list.Add(question);
            for (auto state : k.members) {
                auto* member = new TStubAnswer(state, k.memberWorth, 0.0);
                // OwnerQuestion ties the member to its question, and the page's evaluation then
                // leaves the member's score to that question.
                member->OwnerQuestion = question;
                question->Members.push_back(member);
                list.Add(member);
            }
        }
        const Totals t = EvaluateList(list);
        EXPECT_DOUBLE_EQ(t.maximum, k.maximum) << k.what;
        EXPECT_DOUBLE_EQ(t.obtained, k.obtained) << k.what;
        EXPECT_EQ(t.answered, k.answered) << k.what;
    }
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesAZeroDivisor)
{
    struct Case {
        int a, b, c, result;
    };
    // Halves round away from zero: 10 × 3 / 4 = 7.5 gives 8, −1.5 gives −2, and 35 / −2 = −17.5
    // gives −18. A zero divisor gives −1, and so does 2000000000 × 4 / 2 = 4000000000, which
    // exceeds an int.
    const Case cases[] = {
        {10, 3, 4, 8},          {1, 1, 2, 1},
        {-1, 1, 2, -1},         {3, 1, 2, 2},
        {-3, 1, 2, -2},         {5, 7, -2, -18},
        {7, 0, 3, 0},           {100, 50, 0, -1},
        {0, 0, 0, -1},          {2000000000, 2000000000, 2000000000, 2000000000},  // the product needs 64 bits
        {2000000000, 4, 2, -1},                                                    // the result does not fit
    };
    for (const Case& k : cases)
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.result) << k.a << "*" << k.b << "/" << k.c;
}

}  // namespace
