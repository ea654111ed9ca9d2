#pragma once
// A light native window of the class "__WINDOW_BASIC__" with bounds, visibility, a message hook,
// a resize notification and one timer; no controls, painting or commands. A hidden one serves
// as the target of notification messages and as a periodic timer.
#include "platform/vcl/Classes.h"
#include "platform/win32/WinTypes.h"
#include "windows/NativeWindow.h"

#include <functional>
#include <memory>

class TWndBasic : public TObject, public TNativeWindow {
public:
    TWndBasic() : TNativeWindow(false) {}
    // Destroys its window (detached first, so that the window's going does not free it again).
    ~TWndBasic() override;

    std::function<void(int tag)> OnTimer;
    std::function<void()> OnDestroy;
    // Sees every message first; a non-zero result ends its handling there.
    std::function<LRESULT(TWndBasic* sender, UINT message, WPARAM wParam, LPARAM lParam)> OnMessage;
    int TimerTag = 0;
    UINT_PTR TimerId = 0;
    HWND ParentHandle = nullptr;
    int Left = 0, Top = 0, Width = 128, Height = 48;
    bool Enabled = true;
    bool Visible = true;
    bool TopMost = false;

    virtual void SetLeft(int value);
    virtual void SetTop(int value);
    virtual void SetWidth(int value);
    virtual void SetHeight(int value);
    virtual void SetParentHandle(HWND parent);
    virtual void SetEnabled(bool value);
    virtual void SetVisible(bool value);
    virtual void SetTopMost(bool value);
    virtual HWND GetHandle();
    virtual void CreateParams(DWORD& style, DWORD& exStyle);
    virtual void Timer(UINT_PTR id);
    virtual void HandleCreated();
    virtual void DestroyHandle();
    virtual void Resize(int width, int height);
    virtual void SetPosition(int x, int y);
    virtual void SetSize(int width, int height);
    virtual void SetBounds(int left, int top, int width, int height);
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    void StartTimer(UINT interval, int tag, std::function<void(int tag)> callback);
    void StopTimer();
};

