/*
 * Keeps a transparent child window over the view's page area, made under the view's window on
 * demand and made again when that parent changes. It is moved to each area it is given. It draws
 * nothing and passes every paint it receives to the view, which draws the page beneath.
 */
#include "reader/page/PageFieldHost.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"

#include <algorithm>

namespace {

TNativeClass hostClass{u"TPageFieldHost"};

}  // namespace

TPageFieldHost::TPageFieldHost() : TNativeWindow(true) {}

TPageFieldHost::~TPageFieldHost()
{
    Detach();
    ReleaseHandle();
}

HWND TPageFieldHost::GetHandle(HWND view)
{
    // The handle is reused only while its parent is this view; under any other parent it is
    // released and made again under the new one.
    if (Handle && GetParent(Handle) == view)
        return Handle;
    ReleaseHandle();
    if (!view)
        return nullptr;
    // An area with right before left gives a width of 0, not a negative size.
    const int width = std::max(0, int(area_.right - area_.left)), height = std::max(0, int(area_.bottom - area_.top));
    return CreateHandle(hostClass, WS_EX_TRANSPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area_.left, area_.top,
                        width, height, view);
}

void TPageFieldHost::SetArea(const RECT& area)
{
    area_ = area;
    if (Handle)
        MoveWindow(Handle, area.left, area.top, std::max(0, int(area.right - area.left)),
                   std::max(0, int(area.bottom - area.top)), 1);
}

LRESULT TPageFieldHost::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claiming the erase keeps the view's picture under the fields from being wiped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        // The host's own region is validated, then the whole view is asked to repaint, so the page
        // shows through the host.
        if (const HWND view = GetParent(hwnd))
            InvalidateRect(view, nullptr, 0);
        return 0;
    }
    // With the handle cleared, the next GetHandle makes a new window instead of keeping a
    // destroyed one.
    case WM_DESTROY: Handle = nullptr; return DefWindowProcW(hwnd, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
