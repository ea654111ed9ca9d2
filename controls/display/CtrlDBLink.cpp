/*
 * Registers the link control and paints its state border as a pen rectangle over the control's
 * box. It draws in the middle layer at rest and in the top layer while hovered.
 */
#include "controls/display/CtrlDBLink.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

const TControlClass TCtrlDBLink::Descriptor =
    DescribeControl<TCtrlDBLink, TCtrlDBLinkDyn>("TCtrlDBLink", "TCtrlDBLinkDyn", {etLink});
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBLink::Descriptor);

TCtrlDBLink::TCtrlDBLink() : TCtrlDBLinkDyn(etLink) { LayerMask = kLayerMiddle | kLayerTop; }

void TCtrlDBLink::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (layer != (LinkHovered ? kLayerTop : kLayerMiddle))
        return;
    int x = Left - offsetX, y = Top - offsetY;
    int state = kLinkOver, width = 1;
    // In edit mode the border is always one pixel wide, uses the pointer-over colour and alpha,
    // and is not shifted, so the area stays visible while being placed.
    if (!IsEditMode()) {
        state = LinkState();
        width = BorderWidth[state];
        x += HorzOffset[state];
        y += VertOffset[state];
    }
    // A zero width draws nothing, and the normal state starts at zero.
    if (width == 0)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(BorderColor[state], BorderAlpha[state])), float(width));
    graphics->DrawRectangle(&pen, x, y, Width, Height);
}
