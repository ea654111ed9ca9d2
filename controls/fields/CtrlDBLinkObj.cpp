/*
 * Turns a field with a link into something that behaves like a hyperlink: MouseMove sets the
 * cursor and tracks hovering, MouseDown marks a press that lands on the link, and MouseUp follows
 * the link only when that press is released over the control.
 */
#include "controls/fields/CtrlDBLinkObj.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "platform/win32/WinUser.h"

const TControlClass TCtrlDBLinkObj::Descriptor =
    DescribeClass<TCtrlDBLinkObj, TCtrlDBField>("TCtrlDBLinkObj", "TCtrlDBField");
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBLinkObj::Descriptor);

bool TCtrlDBLinkObj::MouseMove(int x, int y)
{
    const bool over = HasLink() && ContainsPoint(x, y);
    // The link cursor also stays on while a press is held, even after the pointer has left the
    // control.
    SetCursor(over || LinkPressed ? Shared.LinkCursor : Shared.ArrowCursor);
    const bool changed = over != LinkHovered;
    LinkHovered = over;
    // The true result means only that the hover state changed.
    return changed;
}

bool TCtrlDBLinkObj::MouseDown(int x, int y)
{
    if (HasLink() && ContainsPoint(x, y)) {
        SetCursor(Shared.LinkCursor);
        LinkPressed = true;
        return true;
    }
    return TCtrlDBField::MouseDown(x, y);
}

bool TCtrlDBLinkObj::MouseUp(int x, int y)
{
    bool result = TCtrlDBField::MouseUp(x, y);
    // The base always sees the release, and LinkPressed is cleared in every case.
    if (LinkPressed && ContainsPoint(x, y)) {
        FollowLink();
        result = true;
    }
    LinkPressed = false;
    return result;
}
