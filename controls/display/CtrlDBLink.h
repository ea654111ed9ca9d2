#pragma once
// An invisible hot area on the page that shows only its state border. While the pointer is over
// it, it paints in the top layer, above every control it overlaps.
#include "controls/display/CtrlDBLinkDyn.h"

class TCtrlDBLink : public TCtrlDBLinkDyn {
public:
    TCtrlDBLink();

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
};
