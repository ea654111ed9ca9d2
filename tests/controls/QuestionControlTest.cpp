// Question regions: which answerable controls they claim and what they add to a page's totals.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/answers/CtrlDBQuestion.h"

#include <cmath>

using namespace kovtest;

namespace {

struct Totals {
    double Maximum = 0, Obtained = 0;
    bool Answered = true;
};

// Calls Evaluate on every control in list order, each one adding into the shared Maximum and
// Obtained. The call sits to the left of && so every control is still evaluated after one has
// reported itself unanswered; Answered ends true only if no control returned false.
Totals EvaluatePage(TCtrlList& list)
{
    Totals t;
    for (int i = 0; i < list.Count(); ++i)
        t.Answered = list.GetControl(i)->Evaluate(t.Maximum, t.Obtained) && t.Answered;
    return t;
}

// Turns a RECT into the control's left, top, width and height; for example, {50, 0, 150, 100}
// gives Left 50 and Width 100. The list is handed the new control.
TCtrlDBQuestion* AddQuestion(TCtrlList& list, RECT box, double worth = 1.0)
{
    auto* question = new TCtrlDBQuestion;
    question->Left = box.left;
    question->Top = box.top;
    question->Width = box.right - box.left;
    question->Height = box.bottom - box.top;
    question->SuccessVal = worth;
    list.Add(question);
    return question;
}

// Same placement as AddQuestion, for an answer with a fixed state that scores success when right
// and failed when wrong.
TStubAnswer* AddAnswer(TCtrlList& list, RECT box, TStubAnswer::State state, double success = 1, double failed = 0)
{
    auto* answer = new TStubAnswer(state, success, failed);
    answer->Left = box.left;
    answer->Top = box.top;
    answer->Width = box.right - box.left;
    answer->Height = box.bottom - box.top;
    list.Add(answer);
    return answer;
}

// Attaches every control with null arguments; attaching is what lets a question region claim the
// answerable controls it overlaps.
void AttachAll(TCtrlList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        list.GetControl(i)->Attach(nullptr, nullptr);
}

// The region is {0, 0, 100, 100}. A box that only shares an edge (right = 0, or left = 100, or top
// = 100) is not claimed, while one reaching one unit past 99 is. A zero-width box is never
// claimed, even inside.
TEST(QuestionRegion, ClaimsOnlyControlsItTrulyOverlaps)
{
    const struct {
        const char* what;
        RECT box;
        bool member;
    } cases[] = {
        {"inside", {10, 10, 20, 20}, true},
        {"overlaps a corner by one unit", {99, 99, 120, 120}, true},
        {"touches the right edge", {100, 10, 120, 20}, false},
        {"touches the bottom edge", {10, 100, 20, 120}, false},
        {"touches the left edge", {-20, 10, 0, 20}, false},
        {"far away", {300, 300, 320, 320}, false},
        {"empty box inside", {50, 50, 50, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCtrlList list;
        TCtrlDBQuestion* question = AddQuestion(list, {0, 0, 100, 100});
        TStubAnswer* answer = AddAnswer(list, c.box, TStubAnswer::Right);
        EXPECT_TRUE(question->Attach(nullptr, nullptr));
        EXPECT_EQ(answer->OwnerQuestion, c.member ? question : nullptr);
    }
}

// Both regions cover the shared control, and the second attaches later, so it ends as the owner. A
// region overlapping another is never made its member.
TEST(QuestionRegion, LastRegionWinsAndRegionsAreNeverMembers)
{
    TCtrlList list;
    TCtrlDBQuestion* first = AddQuestion(list, {0, 0, 100, 100});
    TCtrlDBQuestion* second = AddQuestion(list, {50, 0, 150, 100});
    TStubAnswer* shared = AddAnswer(list, {60, 10, 80, 30}, TStubAnswer::Right);
    TStubAnswer* onlyFirst = AddAnswer(list, {5, 10, 20, 30}, TStubAnswer::Right);
    AttachAll(list);
    EXPECT_EQ(shared->OwnerQuestion, second);
    EXPECT_EQ(onlyFirst->OwnerQuestion, first);
    EXPECT_EQ(first->OwnerQuestion, nullptr);
    EXPECT_EQ(second->OwnerQuestion, nullptr);

    // Linking the first again takes the shared control back; a control moved away is let go.
    onlyFirst->Left = 400;
    // After the move the control's box starts at 400, outside the first region, so relinking drops
    // it and leaves it with no owner.
    first->LinkControls();
    EXPECT_EQ(shared->OwnerQuestion, first);
    EXPECT_EQ(onlyFirst->OwnerQuestion, nullptr);

    // Detaching any region frees every member of every region.
    second->Detach();
    EXPECT_EQ(shared->OwnerQuestion, nullptr);
}

// Members' points are scaled so the region earns worth × obtained / the members' maximum. With
// worth 2 and members (Right 1) and (Wrong 3), the members' maximum is 4 and they obtain 1, giving
// 2 × 1 / 4 = 0.5. With worth 3, a right answer (1, 0) and a wrong one costing 3 give 3 × (1 − 3)
// / 2 = −3.
TEST(QuestionRegion, ScoresItsMembersScaledToItsWorth)
{
    using enum TStubAnswer::State;
    const struct {
        const char* what;
        double worth;
        std::vector<std::tuple<TStubAnswer::State, double, double>> members;  // state, success, failed
        bool answered;
        double maximum, obtained;
    } cases[] = {
        {"all right", 2, {{Right, 1, 0}, {Right, 3, 0}}, true, 2, 2},
        {"one of two wrong", 2, {{Right, 1, 0}, {Wrong, 3, 0}}, true, 2, 0.5},
        {"an unanswered member leaves both totals alone", 2, {{Right, 1, 0}, {Unanswered, 1, 0}}, false, 0, 0},
        {"no members: the worth counts, nothing earned", 4, {}, true, 4, 0},
        {"tiny members' maximum: nothing earned", 4, {{Right, 0.0001, 0}}, true, 4, 0},
        {"negative points carry through", 2, {{Wrong, 1, 1}, {Wrong, 1, 1}}, true, 2, -2},
        {"a wrong answer costing more than the right earns", 3, {{Right, 1, 0}, {Wrong, 1, 3}}, true, 3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCtrlList list;
        AddQuestion(list, {0, 0, 500, 500}, c.worth);
        int top = 0;
        for (const auto& [state, success, failed] : c.members) {
            // Members are stacked 30 units apart inside the 500 × 500 region, so they never touch
            // one another.
            AddAnswer(list, {10, top, 60, top + 20}, state, success, failed);
            top += 30;
        }
        // A control outside the region scores by itself and is no part of the question.
        AddAnswer(list, {600, 600, 620, 620}, Right, 5);
        AttachAll(list);
        const Totals t = EvaluatePage(list);
        EXPECT_EQ(t.Answered, c.answered);
        // The outside control adds its own 5 to both totals, which is why 5 is added to every
        // expected value.
        EXPECT_NEAR(t.Maximum, c.maximum + 5, 1e-9);
        EXPECT_NEAR(t.Obtained, c.obtained + 5, 1e-9);
    }
}

class QuestionRegionPaint : public SharedResourcesTest {};

// A region never takes the mouse and paints nothing on its own. With edit mode on, it draws a
// black frame line at its left edge, shifted by the offset: 10 − 5 = 5, and its inside stays
// white. A snapshot paints nothing even in edit mode.
TEST_F(QuestionRegionPaint, PassesTheMouseAndPaintsOnlyForAnEditor)
{
    {
        TCtrlList list;
        TCtrlDBQuestion* question = AddQuestion(list, {10, 10, 60, 60});
        EXPECT_FALSE(question->HitTest(20, 20));

        TCanvas plain;
        question->Paint(plain.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(plain.Pixel(10, 30), 0xFFFFFFu);

        list.SetEditMode(true);
        TCanvas edited;
        question->Paint(edited.Graphics.get(), 5, 0, kLayerMiddle);
        EXPECT_EQ(edited.Pixel(5, 30), 0x000000u);
        EXPECT_EQ(edited.Pixel(30, 30), 0xFFFFFFu);

        TCanvas snapshot;
        question->PaintSnapshot(snapshot.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(snapshot.Pixel(10, 30), 0xFFFFFFu);
    }
}

}  // namespace
