#include "media/CtrlDBReference.h"

#include "controls/base/ControlClass.h"
#include "media/module/MediaClassRows.h"
#include "objects/ElementType.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaClass(u"TCtrlDBReference");
    cls.Create = NewControl<TCtrlDBReference>;
    cls.IsClass = IsObjectOf<TCtrlDBReference>;
    return cls;
}

const TControlClass kClass = Describe();
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

}  // namespace

TCtrlDBReference::TCtrlDBReference() : TCtrlDBField(etReference) {}

QString TCtrlDBReference::GetTypeName() const
{
    return QStringLiteral("TCtrlDBReference");
}

void TCtrlDBReference::SetFlags(int flags)
{
    TCtrlDBField::SetFlags(flags);
    SetVisible(false);
}

void TCtrlDBReference::Paint(Gdiplus::Graphics*, int, int, int) {}
