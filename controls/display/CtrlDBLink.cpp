#include "controls/display/CtrlDBLink.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

namespace {

TControlClass Describe()
{
    TControlClass cls;
    cls.Name = QStringLiteral("TCtrlDBLink");
    cls.Ancestor = QStringLiteral("TCtrlDBLinkDyn");
    cls.Create = NewControl<TCtrlDBLink>;
    cls.InFactory = true;
    cls.Scripted = true;
    cls.ElementTypes = {etLink};
    cls.IsClass = IsObjectOf<TCtrlDBLink>;
    return cls;
}

const TControlClass kClass = Describe();
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

}  // namespace

TCtrlDBLink::TCtrlDBLink() : TCtrlDBLinkDyn(etLink) { LayerMask = kLayerMiddle | kLayerTop; }

QString TCtrlDBLink::GetTypeName() const { return kClass.Name; }

void TCtrlDBLink::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (layer != (LinkHovered ? kLayerTop : kLayerMiddle))
        return;
    int x = Left - offsetX, y = Top - offsetY;
    int state = kLinkOver, width = 1;
    if (!IsEditMode()) {
        state = LinkState();
        width = BorderWidth[state];
        x += HorzOffset[state];
        y += VertOffset[state];
    }
    if (width == 0)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(BorderColor[state], BorderAlpha[state])), float(width));
    graphics->DrawRectangle(&pen, x, y, Width, Height);
}
