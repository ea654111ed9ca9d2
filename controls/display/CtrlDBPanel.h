#pragma once
// A decorative panel on the page: a frame of its own painted over the control's box (border,
// solid, gradient or nine-piece image body and drop shadow). Scripts reach the frame's settings
// through its Panel property.
#include "controls/base/CtrlMarco.h"
#include "controls/fields/CtrlDBLinkObj.h"

class TCtrlDBPanel : public TCtrlDBLinkObj {
public:
    TCtrlDBPanel();
    ~TCtrlDBPanel() override;

    TCtrlMarco Panel;

    // ---- TBaseObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // The control's keys, then the frame's without a block of their own.
    // Older texts name the frame's fill, colour and border as the panel's own: they go to the frame.

    // ---- TCtrlObject ----
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    // Never smaller than the frame's image corners and twice the border.
    void Recalc(Gdiplus::Graphics* graphics) override;
    // The body's drop shadow lies inside.
    RECT GetPaintRect() const override;

    // ---- TCtrlDBField ----
    // The property text first, then the element columns.
    void ReadElement(const TElementRow& row) override;
};
