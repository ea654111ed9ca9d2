/*
 * Implements the native-window core. One shared window procedure finds the object through the
 * window's user data. A dispatch counts nested messages, so an object asked to free itself is
 * deleted only after the outermost message returns, and a shared flag goes false when the object
 * is destroyed. TPlacedWindow keeps its place and state in fields, applies each change to the
 * window when one exists, and runs one general timer whose callback gets a tag.
 */
#include "windows/NativeWindow.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

void TNativeClass::Register()
{
    // A failed registration leaves registered_ false, so the next call tries again.
    if (registered_)
        return;
    WNDCLASSW wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TNativeWindow::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    wc.hbrBackground = GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name_;
    registered_ = RegisterClassW(&wc) != 0;
}

void TNativeClass::Unregister()
{
    // registered_ drops only when the unregistration succeeded.
    if (registered_ && UnregisterClassW(name_, GetModuleHandleW(nullptr)))
        registered_ = false;
}

TNativeWindow::~TNativeWindow()
{
    // Detach comes first: the destroy messages that ReleaseHandle sends then find no object and go
    // to DefWindowProcW instead of the half-destroyed object.
    Detach();
    ReleaseHandle();
}

void TNativeWindow::Detach()
{
    *alive_ = false;
    // An adopted window's slot belongs to its owner and stays untouched.
    if (Handle && OwnsHandle)
        Unbind(Handle);
}

void TNativeWindow::Unbind(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }

HWND TNativeWindow::CreateHandle(TNativeClass& windowClass, DWORD exStyle, DWORD style, int left, int top, int width,
                                 int height, HWND parent, const char16_t* title)
{
    windowClass.Register();
    // The object itself is the creation parameter, which WindowProc stores at WM_NCCREATE.
    // OwnsHandle is set only when creation succeeded.
    Handle = CreateWindowExW(exStyle, windowClass.Name(), title, style, left, top, width, height, parent, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (Handle)
        OwnsHandle = true;
    return Handle;
}

void TNativeWindow::ReleaseHandle()
{
    // Handle is cleared before DestroyWindow, so work done in the destroy messages finds no
    // window. An adopted window is only forgotten.
    const HWND old = Handle;
    Handle = nullptr;
    if (old && OwnsHandle)
        DestroyWindow(old);
}

LRESULT TNativeWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the object handed to CreateWindowExW. Messages that come before it or
    // after Unbind find no object and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
    }
    auto* window = reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->Dispatch(hwnd, message, wParam, lParam);
}

LRESULT TNativeWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowExW has not returned yet, so Handle is set here for work that WndProc does
    // during creation.
    if (message == WM_NCCREATE && !Handle)
        Handle = hwnd;
    // The local copy keeps the flag readable even if the object is deleted inside WndProc. For
    // example, a WM_DESTROY handled within another message leaves the depth at 1 on its return,
    // and the outer message's return brings it to 0 and deletes the object.
    const std::shared_ptr<bool> alive = alive_;
    ++messageDepth_;
    const auto leave = qScopeGuard([this, &alive] {
        if (*alive && --messageDepth_ == 0 && freePending_)
            delete this;
    });
    return WndProc(hwnd, message, wParam, lParam);
}

// ---- Place, states and the general timer ----

bool TPlacedWindow::PlaceWindow(int left, int top, int width, int height, UINT flags)
{
    UINT unchanged = 0;
    if (!StoreBounds(left, top, width, height, unchanged))
        return false;
    MoveToBounds(flags | unchanged);
    return true;
}

bool TPlacedWindow::StoreBounds(int left, int top, int width, int height, UINT& unchanged)
{
    const bool moved = left != Left || top != Top;
    const bool sized = width != Width || height != Height;
    // For example, the same left and top with a new width give SWP_NOMOVE alone and true.
    unchanged = (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    return moved || sized;
}

void TPlacedWindow::MoveToBounds(UINT flags)
{
    if (Handle)
        SetWindowPos(Handle, nullptr, Left, Top, Width, Height, flags);
}

void TPlacedWindow::SetBounds(int left, int top, int width, int height)
{
    // Placing never changes the z-order or activation.
    PlaceWindow(left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TPlacedWindow::SetLeft(int value)
{
    if (value != Left)
        SetBounds(value, Top, Width, Height);
}

void TPlacedWindow::SetTop(int value)
{
    if (value != Top)
        SetBounds(Left, value, Width, Height);
}

void TPlacedWindow::SetWidth(int value)
{
    if (value != Width)
        SetBounds(Left, Top, value, Height);
}

void TPlacedWindow::SetHeight(int value)
{
    if (value != Height)
        SetBounds(Left, Top, Width, value);
}

// No comparison is needed here, because PlaceWindow does nothing for an unchanged place.
void TPlacedWindow::SetPosition(int x, int y) { SetBounds(x, y, Width, Height); }

void TPlacedWindow::SetSize(int width, int height) { SetBounds(Left, Top, width, height); }

void TPlacedWindow::SetParentHandle(HWND parent)
{
    ParentHandle = parent;
    if (Handle)
        SetParent(Handle, parent);
}

void TPlacedWindow::SetVisible(bool value)
{
    if (value == Visible)
        return;
    Visible = value;
    if (Handle)
        ShowWindow(Handle, value ? SW_SHOW : SW_HIDE);
}

void TPlacedWindow::SetEnabled(bool value)
{
    if (value == Enabled)
        return;
    Enabled = value;
    if (Handle)
        EnableWindow(Handle, value);
}

void TPlacedWindow::SetTopMost(bool value)
{
    // Unlike the other states, the topmost state is applied even when it has not changed.
    TopMost = value;
    if (Handle)
        SetWindowPos(Handle, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TPlacedWindow::StartTimer(UINT interval, int tag, std::function<void(int tag)> callback)
{
    // Stopping first drops the old callback and kills a running timer. GetHandle may then create
    // the window.
    StopTimer();
    OnTimer = std::move(callback);
    TimerTag = tag;
    TimerId = SetTimer(GetHandle(), kGeneralTimer, interval, nullptr);
}

void TPlacedWindow::StopTimer()
{
    // The callback is cleared even when no timer runs.
    OnTimer = nullptr;
    if (!TimerId)
        return;
    // When the window has already gone, only the stored id is reset.
    if (Handle)
        KillTimer(Handle, kGeneralTimer);
    TimerId = 0;
}

bool TPlacedWindow::GeneralTimerTick(UINT_PTR id)
{
    if (id != kGeneralTimer)
        return false;
    if (OnTimer) {
        // A copy: the callback may stop or restart the timer, which replaces OnTimer.
        const auto callback = OnTimer;
        callback(TimerTag);
    }
    return true;
}
