#include "windows/NativeWindow.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

void TNativeClass::Register()
{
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
    if (registered_ && UnregisterClassW(name_, GetModuleHandleW(nullptr)))
        registered_ = false;
}

TNativeWindow::~TNativeWindow()
{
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

void TNativeWindow::Unbind(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

HWND TNativeWindow::CreateHandle(TNativeClass& windowClass, DWORD exStyle, DWORD style, int left, int top,
                                 int width, int height, HWND parent, const char16_t* title)
{
    windowClass.Register();
    Handle = CreateWindowExW(exStyle, windowClass.Name(), title, style, left, top, width, height, parent, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (Handle)
        OwnsHandle = true;
    return Handle;
}

void TNativeWindow::ReleaseHandle()
{
    const HWND old = Handle;
    Handle = nullptr;
    if (old && OwnsHandle)
        DestroyWindow(old);
}

LRESULT TNativeWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    if (message == WM_NCCREATE && !Handle)
        Handle = hwnd;
    const std::shared_ptr<bool> alive = alive_;
    ++messageDepth_;
    const auto leave = qScopeGuard([this, &alive] {
        if (*alive && --messageDepth_ == 0 && freePending_)
            delete this;
    });
    return WndProc(hwnd, message, wParam, lParam);
}
