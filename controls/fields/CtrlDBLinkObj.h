#pragma once
#include "controls/fields/CtrlDBField.h"

// A display control that acts as a link: the link cursor over it, and the link followed when a
// press and its release both happen on it.
class TCtrlDBLinkObj : public TCtrlDBField {
public:
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }

    explicit TCtrlDBLinkObj(int elementType) : TCtrlDBField(elementType) {}

    bool LinkHovered = false;
    bool LinkPressed = false;

    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
};
