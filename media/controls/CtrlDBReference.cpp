/*
 * Describes the reference control's class from its row and keeps the control hidden.
 */
#include "media/controls/CtrlDBReference.h"

#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "objects/ElementType.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBReference, TCtrlDBField>(u"TCtrlDBReference");
    return cls;
}

}  // namespace

const TControlClass TCtrlDBReference::Descriptor = Describe();

TCtrlDBReference::TCtrlDBReference() : TCtrlDBField(etReference) {}

void TCtrlDBReference::SetFlags(int flags)
{
    // Visibility is forced off after the base applies the flags, so no flag can show the control.
    TCtrlDBField::SetFlags(flags);
    SetVisible(false);
}

void TCtrlDBReference::Paint(Gdiplus::Graphics*, int, int, int) {}
