#include "windows/WndBasic.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

namespace {

TNativeClass basicClass{u"__WINDOW_BASIC__"};
constexpr UINT_PTR kBasicTimer = 1001;

}  // namespace

TWndBasic::~TWndBasic()
{
    Detach();
    TWndBasic::DestroyHandle();
}

LRESULT TWndBasic::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnMessage)
        if (const LRESULT handled = OnMessage(this, message, wParam, lParam))
            return handled;
    switch (message) {
    case WM_DESTROY: {
        Unbind(hwnd);
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        DestroyHandle();
        FreeAfterMessage();
        return result;
    }
    case WM_SIZE:
        Resize(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_TIMER: Timer(wParam); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND TWndBasic::GetHandle()
{
    if (Handle)
        return Handle;
    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (ParentHandle ? WS_CHILD : 0);
    DWORD exStyle = 0;
    CreateParams(style, exStyle);
    if (!CreateHandle(basicClass, exStyle, style, Left, Top, Width, Height, ParentHandle))
        return nullptr;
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

void TWndBasic::Timer(UINT_PTR id)
{
    if (id == kBasicTimer && OnTimer) {
        // A copy: the callback may stop or restart the timer, which replaces OnTimer.
        const auto callback = OnTimer;
        callback(TimerTag);
    }
}

void TWndBasic::StartTimer(UINT interval, int tag, std::function<void(int tag)> callback)
{
    StopTimer();
    OnTimer = std::move(callback);
    TimerTag = tag;
    TimerId = SetTimer(GetHandle(), kBasicTimer, interval, nullptr);
}

void TWndBasic::StopTimer()
{
    OnTimer = nullptr;
    if (!TimerId)
        return;
    if (Handle)
        KillTimer(Handle, kBasicTimer);
    TimerId = 0;
}

void TWndBasic::Resize(int width, int height)
{
    Width = width;
    Height = height;
}

void TWndBasic::SetBounds(int left, int top, int width, int height)
{
    const bool moved = left != Left || top != Top;
    const bool sized = width != Width || height != Height;
    if (!moved && !sized)
        return;
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (Handle)
        SetWindowPos(Handle, nullptr, left, top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE));
}

void TWndBasic::SetLeft(int value)
{
    if (value != Left)
        SetBounds(value, Top, Width, Height);
}

void TWndBasic::SetTop(int value)
{
    if (value != Top)
        SetBounds(Left, value, Width, Height);
}

void TWndBasic::SetWidth(int value)
{
    if (value != Width)
        SetBounds(Left, Top, value, Height);
}

void TWndBasic::SetHeight(int value)
{
    if (value != Height)
        SetBounds(Left, Top, Width, value);
}

void TWndBasic::SetPosition(int x, int y)
{
    SetBounds(x, y, Width, Height);
}

void TWndBasic::SetSize(int width, int height)
{
    SetBounds(Left, Top, width, height);
}

void TWndBasic::SetParentHandle(HWND parent)
{
    ParentHandle = parent;
    if (Handle)
        SetParent(Handle, parent);
}

void TWndBasic::SetEnabled(bool value)
{
    if (value == Enabled)
        return;
    Enabled = value;
    if (Handle)
        EnableWindow(Handle, value);
}

void TWndBasic::SetVisible(bool value)
{
    if (value == Visible)
        return;
    Visible = value;
    if (Handle)
        ShowWindow(Handle, value ? SW_SHOW : SW_HIDE);
}

void TWndBasic::SetTopMost(bool value)
{
    TopMost = value;
    if (Handle)
        SetWindowPos(Handle, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
