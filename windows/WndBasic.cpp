#include "windows/WndBasic.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

namespace {

constexpr char16_t kBasicClassName[] = u"__WINDOW_BASIC__";
constexpr UINT_PTR kBasicTimer = 1001;
bool basicClassRegistered = false;

}  // namespace

void RegisterBasicWindowClass()
{
    if (basicClassRegistered)
        return;
    WNDCLASSW wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TWndBasic::BasicWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    wc.hbrBackground = GetStockObject(NULL_BRUSH);
    wc.lpszClassName = kBasicClassName;
    basicClassRegistered = RegisterClassW(&wc) != 0;
}

void UnregisterBasicWindowClass()
{
    if (basicClassRegistered && UnregisterClassW(kBasicClassName, GetModuleHandleW(nullptr)))
        basicClassRegistered = false;
}

TWndBasic::~TWndBasic()
{
    *alive_ = false;
    if (Handle)
        SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
    TWndBasic::DestroyHandle();
}

LRESULT TWndBasic::BasicWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
    }
    auto* window = reinterpret_cast<TWndBasic*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCCREATE && !window->Handle)
        window->Handle = hwnd;
    // Freed after the outermost of its own messages when it goes inside one of them.
    const std::shared_ptr<bool> alive = window->alive_;
    ++window->messageDepth_;
    struct TLeave {
        TWndBasic* window;
        const std::shared_ptr<bool>& alive;
        ~TLeave()
        {
            if (*alive && --window->messageDepth_ == 0 && window->freePending_)
                delete window;
        }
    } leave{window, alive};
    return window->WndProc(hwnd, message, wParam, lParam);
}

LRESULT TWndBasic::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnMessage)
        if (const LRESULT handled = OnMessage(this, message, wParam, lParam))
            return handled;
    switch (message) {
    case WM_DESTROY: {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        DestroyHandle();
        freePending_ = true;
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
    RegisterBasicWindowClass();
    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (ParentHandle ? WS_CHILD : 0);
    DWORD exStyle = 0;
    CreateParams(style, exStyle);
    Handle = CreateWindowExW(exStyle, kBasicClassName, u"", style, Left, Top, Width, Height, ParentHandle, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (!Handle)
        return nullptr;
    OwnsHandle = true;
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
    const HWND old = Handle;
    Handle = nullptr;
    if (OwnsHandle)
        DestroyWindow(old);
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
