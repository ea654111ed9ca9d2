/*
 * Registers the invisible hint area as the control class for tooltip elements and gives it a short
 * hint wait. Both paint methods draw nothing, so only its hint and its link show.
 */
#include "controls/fields/CtrlDBTooltip.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlFactory.h"

const TControlClass TCtrlDBTooltip::Descriptor =
    DescribeControl<TCtrlDBTooltip, TCtrlDBLinkObj>("TCtrlDBTooltip", nullptr, {etTooltip});
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBTooltip::Descriptor);

TCtrlDBTooltip::TCtrlDBTooltip() : TCtrlDBLinkObj(etTooltip) { WaitHint = 100; }

void TCtrlDBTooltip::Paint(Gdiplus::Graphics*, int, int, int) {}

void TCtrlDBTooltip::PaintSnapshot(Gdiplus::Graphics*, int, int, int) {}

// Goes straight to the TCtrlObject box test, past the TCtrlDBLinkObj level.
bool TCtrlDBTooltip::ContainsPoint(int x, int y) { return TCtrlObject::ContainsPoint(x, y); }
