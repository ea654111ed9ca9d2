/*
 * Runs a light native window of its own class. Its handle is made on first request, with styles a
 * subclass may change. Messages go to the optional hook first, then to a few built-in cases. Going
 * away stops the timer and calls OnDestroy before the handle is released.
 */
#include "windows/WndBasic.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

namespace {

TNativeClass basicClass{u"__WINDOW_BASIC__"};

}  // namespace

TWndBasic::~TWndBasic()
{
    Detach();
    TWndBasic::DestroyHandle();
}

LRESULT TWndBasic::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A hook result of 0 counts as unhandled, so the hook cannot end a message whose proper answer
    // is 0.
    if (OnMessage)
        if (const LRESULT handled = OnMessage(this, message, wParam, lParam))
            return handled;
    switch (message) {
    case WM_DESTROY: {
        Unbind(hwnd);
        // Default processing runs after unbinding and before DestroyHandle; FreeAfterMessage comes
        // last, once the timer and OnDestroy are done.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        DestroyHandle();
        FreeAfterMessage();
        return result;
    }
    case WM_SIZE:
        // The low and high words of lParam are the client width and height: 0x00C80190 gives 400
        // by 200.
        Resize(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_TIMER: Timer(wParam); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // A child made visible takes the keys (a movie's picture, say); those it does not use go
        // on to the window it lies in, as in the reader's other windows, so that Esc still
        // reaches the form around it.
        if (const HWND parent = GetParent(hwnd);
            parent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && IsWindowEnabled(parent))
            return SendMessageW(parent, message, wParam, lParam);
        // Keys of a top-level window, or of a child whose parent is disabled, are swallowed with
        // 0.
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND TWndBasic::GetHandle()
{
    if (Handle)
        return Handle;
    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (ParentHandle ? WS_CHILD : 0);
    DWORD exStyle = 0;
    // WS_CHILD here is only the default, which a subclass may replace along with the extended
    // style.
    CreateParams(style, exStyle);
    if (!CreateHandle(basicClass, exStyle, style, Left, Top, Width, Height, ParentHandle))
        return nullptr;
    // Parenting is applied only if the style still has WS_CHILD after CreateParams.
    if (ParentHandle && (style & WS_CHILD))
        SetParent(Handle, ParentHandle);
    EnableWindow(Handle, Enabled);
    HandleCreated();
    if (Visible && Handle) {
        ShowWindow(Handle, SW_SHOWNORMAL);
        SetFocus(Handle);
        SetWindowPos(Handle, TopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return Handle;
}

void TWndBasic::DestroyHandle()
{
    if (!Handle)
        return;
    StopTimer();
    if (OnDestroy)
        OnDestroy();
    ReleaseHandle();
}

void TWndBasic::CreateParams(DWORD&, DWORD&) {}
void TWndBasic::HandleCreated() {}

void TWndBasic::Timer(UINT_PTR id) { GeneralTimerTick(id); }

void TWndBasic::Resize(int width, int height)
{
    Width = width;
    Height = height;
}
