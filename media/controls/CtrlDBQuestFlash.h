#pragma once
// An invisible answerable control whose answer comes from a Flash movie on the same page: the
// movie's "Evaluate" value, weighted by the control's worth.
#include "controls/fields/CtrlDBTestObj.h"

class TCtrlDBFlash;

class TCtrlDBQuestFlash : public TCtrlDBTestObj {
public:
    TCtrlDBQuestFlash();

    TCtrlDBFlash* Flash = nullptr;  // not owned

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    // The first Flash control of the page whose element is the linked one; the link is dropped
    // when there is none.
    void FindFlash();
};
