#pragma once
// A reference to an element: always hidden, it paints nothing.
#include "controls/fields/CtrlDBField.h"

class TCtrlDBReference : public TCtrlDBField {
public:
    TCtrlDBReference();
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void SetFlags(int flags) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
};
