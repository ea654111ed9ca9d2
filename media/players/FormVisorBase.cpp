/*
 * Gives the borderless media forms their window behaviour. They are popups owned by the given
 * window, are resized by dragging a 5-pixel border while not maximised, and keep a minimum size.
 * Close asks OnCloseQuery, calls OnClose and then destroys the window, and Esc, Alt+F4 and the
 * desktop's close request all reach it through a posted WM_CLOSE. SetWindowState saves the normal
 * bounds when maximising to the whole screen and restores them afterwards.
 */
#include "media/players/FormVisorBase.h"

#include "platform/win32/WinUser.h"

#include <algorithm>
#include <cstdint>

int VisorHitTest(int x, int y, int width, int height)
{
    // Corners win over edges: with width 200 and height 100, point (2, 97) is HTBOTTOMLEFT and
    // (100, 50) is HTCLIENT.
    if (x < kVisorBorder)
        return y < kVisorBorder ? HTTOPLEFT : y > height - kVisorBorder ? HTBOTTOMLEFT : HTLEFT;
    if (y < kVisorBorder)
        return x > width - kVisorBorder ? HTTOPRIGHT : HTTOP;
    if (y > height - kVisorBorder)
        return x > width - kVisorBorder ? HTBOTTOMRIGHT : HTBOTTOM;
    return x > width - kVisorBorder ? HTRIGHT : HTCLIENT;
}

TFormVisorBase::TFormVisorBase(HWND ownerWindow)
{
    ParentHandle = ownerWindow;
    Visible = false;
}

void TFormVisorBase::CreateParams(DWORD& style, DWORD& exStyle)
{
    // The form becomes a popup even when its base made a child window, and it clips its children.
    style = (style & ~WS_CHILD) | WS_POPUP | WS_CLIPCHILDREN | WS_DLGFRAME;
    (void)exStyle;
}

void TFormVisorBase::SetWindowState(TWindowState state)
{
    if (state == WindowState)
        return;
    if (state == TWindowState::Maximized) {
        // The bounds are saved before maximising, and a return to normal puts them back.
        normalBounds_ = {Left, Top, Left + Width, Top + Height};
        WindowState = state;
        TWndBase::SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    } else {
        WindowState = state;
        TWndBase::SetBounds(normalBounds_.left, normalBounds_.top, normalBounds_.right - normalBounds_.left,
                            normalBounds_.bottom - normalBounds_.top);
    }
}

void TFormVisorBase::SetBounds(int left, int top, int width, int height)
{
    // Every resize is raised to at least the minimum size.
    TWndBase::SetBounds(left, top, std::max(width, Constraints.MinWidth), std::max(height, Constraints.MinHeight));
}

void TFormVisorBase::Close()
{
    if (OnCloseQuery && !OnCloseQuery())
        return;
    if (OnClose)
        OnClose();
    // A form whose window exists frees itself as it is destroyed; a form that never got a window
    // is deleted here.
    if (Handle)
        DestroyWindow(Handle);
    else
        delete this;
}

namespace {

bool IsCloseKey(UINT key) { return key == VK_ESCAPE || (key == VK_F4 && GetKeyState(VK_MENU) < 0); }

}  // namespace

// A form without a frame has no close box of the desktop's: Esc, Alt+F4 and the desktop's close
// request must close it as its close button does, asking first. Keys come from inside a hosted
// viewer's own key handling, so the close is posted rather than done under its feet.
LRESULT TFormVisorBase::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        if (WindowState != TWindowState::Normal)
            break;
        // The screen point in lParam is made relative to the form before the hit test; a maximised
        // form has no resize borders.
        return VisorHitTest(int(LOWORD(std::uintptr_t(lParam))) - Left, int(HIWORD(std::uintptr_t(lParam))) - Top,
                            Width, Height);
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Dragging a border stops at the same minimum that SetBounds enforces.
        limits->ptMinTrackSize = POINT{Constraints.MinWidth, Constraints.MinHeight};
        return 0;
    }
    case WM_KEYDOWN:
        if (!IsCloseKey(UINT(wParam)))
            break;
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 1;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_CLOSE)
            break;
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE: Close(); return 0;
    default: break;
    }
    return TWndBase::WndProc(hwnd, message, wParam, lParam);
}
