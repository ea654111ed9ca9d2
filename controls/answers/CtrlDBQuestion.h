#pragma once
// An invisible region of a page that turns the answerable controls it covers into one question:
// they are scored together and their points are scaled to the question's worth (SuccessVal).
// The mouse passes through it to the controls beneath.
#include "controls/fields/CtrlDBTestObj.h"

class TCtrlDBQuestion : public TCtrlDBTestObj {
public:
    TCtrlDBQuestion();
    ~TCtrlDBQuestion() override;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // Only an editor sees the region's outline.
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    bool HitTest(int x, int y) override;
    // The members' points scaled to the question's worth; false while a member is unanswered.
    bool Evaluate(double& maximum, double& obtained) override;

    // Claims the answerable controls of the list whose boxes overlap the region, and lets go of
    // those that no longer do. Other question regions are never members.
    void LinkControls();
};
