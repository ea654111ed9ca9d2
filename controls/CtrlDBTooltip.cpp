/*
 * A tool-tip area of element type etTooltip, with a hint wait of 100, that paints nothing and
 * hit-tests through TCtrlObject's own test.
 */
#include "controls/CtrlDBTooltip.h"

#include "controls/CtrlFactory.h"

TCtrlDBTooltip::TCtrlDBTooltip() : TCtrlDBLinkObj(etTooltip)
{
    WaitHint = 100;
}

QString TCtrlDBTooltip::GetTypeName() const { return QStringLiteral("TCtrlDBTooltip"); }

void TCtrlDBTooltip::Paint(Gdiplus::Graphics*, int, int, int) {}

void TCtrlDBTooltip::PaintSnapshot(Gdiplus::Graphics*, int, int, int) {}

bool TCtrlDBTooltip::ContainsPoint(int x, int y) { return TCtrlObject::ContainsPoint(x, y); }
