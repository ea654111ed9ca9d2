/*
 * Links answerable controls to the question regions whose boxes cover them and scores each
 * region's members as one. Linking runs when a region attaches, and any region that detaches
 * undoes it for the whole list, so OwnerQuestion means something only while the page is attached.
 * Evaluate walks the same list and picks out the controls whose OwnerQuestion is this region.
 */
#include "controls/answers/CtrlDBQuestion.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

namespace {

// Boxes that only share an edge do not overlap.
bool BoxesOverlap(const TCtrlObject& a, const TCtrlObject& b)
{
    // Comparisons are strict: a box at Left 0 and Width 10 against one at Left 10 gives 10 < 10,
    // false, so touching edges do not count, and an empty box never overlaps.
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height && a.Width > 0 && a.Height > 0 && b.Width > 0 && b.Height > 0;
}

template <class F>
void ForEachAnswerable(const TListObject* list, F&& f)
{
    if (!list)
        return;
    // Only answerable controls reach f, and f returning false ends the walk early.
    for (int i = 0; i < list->Count(); ++i)
        if (auto* control = dynamic_cast<TCtrlDBTestObj*>(list->GetItem(i)))
            if (!f(*control))
                return;
}

}  // namespace

const TControlClass TCtrlDBQuestion::Descriptor =
    DescribeControl<TCtrlDBQuestion, TCtrlDBTestObj>("TCtrlDBQuestion", "TCtrlDBTestObj", {etQuestion});
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBQuestion::Descriptor);

TCtrlDBQuestion::TCtrlDBQuestion() : TCtrlDBTestObj(etQuestion) {}

TCtrlDBQuestion::~TCtrlDBQuestion() = default;

void TCtrlDBQuestion::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (!IsEditMode() || !Shared.BlackPen)
        return;
    graphics->DrawRectangle(Shared.BlackPen, Gdiplus::Rect(Left - offsetX, Top - offsetY, Width, Height));
}

void TCtrlDBQuestion::PaintSnapshot(Gdiplus::Graphics*, int, int, int) {}

bool TCtrlDBQuestion::Attach(TObject* ownerComponent, HWND hostWindow)
{
    const bool attached = TCtrlDBField::Attach(ownerComponent, hostWindow);
    if (attached)
        LinkControls();
    return attached;
}

void TCtrlDBQuestion::Detach()
{
    TCtrlDBField::Detach();
    // Every member of every question goes: the regions link again when the page comes back.
    ForEachAnswerable(Owner(), [](TCtrlDBTestObj& control) {
        control.OwnerQuestion = nullptr;
        return true;
    });
}

bool TCtrlDBQuestion::HitTest(int, int) { return false; }

void TCtrlDBQuestion::LinkControls()
{
    // A control covered by two regions belongs to whichever region links last.
    ForEachAnswerable(Owner(), [this](TCtrlDBTestObj& control) {
        if (dynamic_cast<TCtrlDBQuestion*>(&control))
            return true;
        if (BoxesOverlap(*this, control))
            control.OwnerQuestion = this;
        else if (control.OwnerQuestion == this)
            control.OwnerQuestion = nullptr;
        return true;
    });
}

bool TCtrlDBQuestion::Evaluate(double& maximum, double& obtained)
{
    double membersMaximum = 0, membersObtained = 0;
    bool answered = true;
    ForEachAnswerable(Owner(), [&](TCtrlDBTestObj& control) {
        // Members add into local totals, so a failed walk leaves the caller's totals untouched;
        // the first member that reports false stops the walk.
        if (control.OwnerQuestion == this)
            answered = control.EvaluateAnswer(membersMaximum, membersObtained);
        return answered;
    });
    if (answered)
        AddQuestionScore(SuccessVal, membersMaximum, membersObtained, maximum, obtained);
    return answered;
}
