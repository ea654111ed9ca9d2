#pragma once
// A reference to an element: always hidden, it paints nothing.
#include "controls/fields/CtrlDBField.h"

class TCtrlDBReference : public TCtrlDBField {
public:
    TCtrlDBReference();
    QString GetTypeName() const override;
    void SetFlags(int flags) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
};
