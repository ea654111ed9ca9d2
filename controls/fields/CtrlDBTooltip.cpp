#include "controls/fields/CtrlDBTooltip.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlFactory.h"

namespace {

TControlClass Describe()
{
    TControlClass cls;
    cls.Name = QStringLiteral("TCtrlDBTooltip");
    cls.Create = NewControl<TCtrlDBTooltip>;
    cls.InFactory = true;
    cls.ElementTypes = {etTooltip};
    return cls;
}

const TControlClass kClass = Describe();
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

}  // namespace

TCtrlDBTooltip::TCtrlDBTooltip() : TCtrlDBLinkObj(etTooltip)
{
    WaitHint = 100;
}

QString TCtrlDBTooltip::GetTypeName() const { return kClass.Name; }

void TCtrlDBTooltip::Paint(Gdiplus::Graphics*, int, int, int) {}

void TCtrlDBTooltip::PaintSnapshot(Gdiplus::Graphics*, int, int, int) {}

bool TCtrlDBTooltip::ContainsPoint(int x, int y) { return TCtrlObject::ContainsPoint(x, y); }
