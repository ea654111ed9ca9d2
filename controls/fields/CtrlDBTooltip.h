#pragma once
// An invisible area of the page: it only shows its hint (the element's description) quickly and
// follows its link when clicked.
#include "controls/fields/CtrlDBLinkObj.h"

class TCtrlDBTooltip : public TCtrlDBLinkObj {
public:
    TCtrlDBTooltip();

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // The whole area takes the mouse, with or without link and hint.
    bool ContainsPoint(int x, int y) override;
};
