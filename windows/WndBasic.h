#pragma once
// A light native window of the class "__WINDOW_BASIC__": the core's bounds, states and timer, a
// message hook and a resize notification; no controls, painting or commands. A hidden one serves
// as the target of notification messages and as a periodic timer.
#include "platform/vcl/Classes.h"
#include "platform/win32/WinTypes.h"
#include "windows/NativeWindow.h"

#include <functional>
#include <memory>

class TWndBasic : public TObject, public TPlacedWindow {
public:
    TWndBasic() : TPlacedWindow(false) {}
    // Destroys its window (detached first, so that the window's going does not free it again).
    ~TWndBasic() override;

    std::function<void()> OnDestroy;
    // Sees every message first; a non-zero result ends its handling there.
    std::function<LRESULT(TWndBasic* sender, UINT message, WPARAM wParam, LPARAM lParam)> OnMessage;

    HWND GetHandle() override;
    virtual void CreateParams(DWORD& style, DWORD& exStyle);
    virtual void Timer(UINT_PTR id);
    virtual void HandleCreated();
    virtual void DestroyHandle();
    virtual void Resize(int width, int height);
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
