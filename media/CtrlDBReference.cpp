/*
 * Describes the reference control class for reference elements and registers it when the program
 * starts. The control hides itself each time its flags are set, and its paint does nothing.
 */
#include "media/CtrlDBReference.h"

#include "controls/base/ControlClass.h"
#include "objects/ElementType.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlDBReference, TCtrlDBField>("TCtrlDBReference", nullptr, {etReference});
    return cls;
}

}  // namespace

const TControlClass TCtrlDBReference::Descriptor = Describe();
// Runs during this file's static initialization, after Descriptor, which is defined above it; the
// flag exists only to hold the call.
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBReference::Descriptor);

TCtrlDBReference::TCtrlDBReference() : TCtrlDBField(etReference) {}

void TCtrlDBReference::SetFlags(int flags)
{
    TCtrlDBField::SetFlags(flags);
    // Comes after the base call, so the control ends up hidden whatever visibility the base
    // derives from the flags.
    SetVisible(false);
}

void TCtrlDBReference::Paint(Gdiplus::Graphics*, int, int, int) {}
