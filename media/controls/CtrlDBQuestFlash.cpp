/*
 * Gives the question control its class row and scores it from a Flash control on the same page.
 * Attach looks up that Flash control by the linked element code, and Detach drops the pointer.
 * EvaluateAnswer adds the movie's answer, weighted by SuccessVal, to the running totals, and uses
 * the base scoring when no Flash control was found.
 */
#include "media/controls/CtrlDBQuestFlash.h"

#include "controls/base/ControlClass.h"
#include "media/controls/CtrlDBFlash.h"
#include "media/core/MediaClassRows.h"
#include "objects/ElementType.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBQuestFlash, TCtrlDBTestObj>(u"TCtrlDBQuestFlash");
    return cls;
}

}  // namespace

const TControlClass TCtrlDBQuestFlash::Descriptor = Describe();

TCtrlDBQuestFlash::TCtrlDBQuestFlash() : TCtrlDBTestObj(etQuestFlash) {}

void TCtrlDBQuestFlash::Paint(Gdiplus::Graphics*, int, int, int) {}

void TCtrlDBQuestFlash::PaintSnapshot(Gdiplus::Graphics*, int, int, int) {}

bool TCtrlDBQuestFlash::Attach(TObject* ownerComponent, HWND hostWindow)
{
    const bool attached = TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
    // Runs after the base attach whatever its result, so a failed attach still searches and may
    // clear the link.
    FindFlash();
    return attached;
}

void TCtrlDBQuestFlash::Detach()
{
    TCtrlDBTestObj::Detach();
    Flash = nullptr;
}

void TCtrlDBQuestFlash::FindFlash()
{
    Flash = nullptr;
    if (TListObject* list = Owner(); list && LlamaEle != 0) {
        for (int i = 0; i < list->Count() && !Flash; ++i) {
            auto* flash = dynamic_cast<TCtrlDBFlash*>(list->GetItem(i));
            if (flash && flash->ElementCode == LlamaEle)
                Flash = flash;
        }
    }
    // No owner list, a zero code or no matching Flash control all leave LlamaEle at zero.
    if (!Flash)
        LlamaEle = 0;
}

bool TCtrlDBQuestFlash::EvaluateAnswer(double& maximum, double& obtained)
{
    if (!Flash)
        return TCtrlDBTestObj::EvaluateAnswer(maximum, obtained);
    double answer = 0.0;
    // A failed evaluation leaves both totals unchanged.
    if (!EvaluateFlashQuestion(Flash, answer))
        return false;
    // Example: SuccessVal 2 and an answer of 0.5 add 1 to obtained and 2 to maximum.
    obtained += SuccessVal * answer;
    maximum += SuccessVal;
    return true;
}
