#pragma once
// The native-window core under the program's own window classes. An object built on it owns (or
// adopts) one native window. A window it creates is bound to it: every message reaches the
// object's WndProc through one window procedure, and an object whose window goes inside one of
// its own messages is freed once the outermost of them has returned, so that the calls still on
// the stack keep a live object. An adopted window keeps its own procedure and is never bound.
// TPlacedWindow adds the window's place, its shown, enabled and topmost states and one general
// timer, kept once for the program's window classes.
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>

// The id of the general timer (TPlacedWindow::StartTimer).
constexpr UINT_PTR kGeneralTimer = 1001;

// One window class of the program: the shared class settings (double clicks, redraw on resize,
// arrow cursor, nothing erased by the system) with the core's window procedure. Registered on
// first use; the registration is the process's, as window classes are.
class TNativeClass {
public:
    explicit constexpr TNativeClass(const char16_t* name) : name_(name) {}

    const char16_t* Name() const { return name_; }
    void Register();
    void Unregister();

private:
    const char16_t* name_;
    bool registered_ = false;
};

class TNativeWindow {
public:
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;
    // Destroys an owned window still there, detached first, so that its going does not reach the
    // half-destroyed object.
    virtual ~TNativeWindow();

    // The object created the window and destroys it; false for an adopted window.
    bool OwnsHandle;
    HWND Handle = nullptr;

    virtual LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Expires once the object is freed, also when it freed itself after its window went: who
    // holds the object across a message loop checks it before touching the object again.
    std::weak_ptr<const bool> Liveness() const { return alive_; }

    // The procedure of every class of the core: binds the window to the object at WM_NCCREATE.
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    explicit TNativeWindow(bool ownsHandle) : OwnsHandle(ownsHandle) {}

    // No further message of the window reaches its object.
    static void Unbind(HWND hwnd);

    // Creates a window of the class bound to this object, which then owns it; Handle is known
    // from its first message on, so work done during creation finds it. Null when it failed.
    HWND CreateHandle(TNativeClass& windowClass, DWORD exStyle, DWORD style, int left, int top, int width, int height,
                      HWND parent, const char16_t* title = u"");
    // Handle := none; the old window is destroyed when the object owns it.
    void ReleaseHandle();
    // The first step of a destructor: the object counts as freed and an owned window no longer
    // reaches it, while the derived parts are still being taken down.
    void Detach();
    // Called while handling the window's WM_DESTROY: the object frees itself once the outermost
    // of its messages has returned.
    void FreeAfterMessage() { freePending_ = true; }

private:
    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // False once the object is freed; held by whoever may outlive it on the stack.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int messageDepth_ = 0;
    bool freePending_ = false;
};

class TPlacedWindow : public TNativeWindow {
public:
    // The window's place in its parent's client area (on the screen for a top-level window).
    HWND ParentHandle = nullptr;
    int Left = 0, Top = 0, Width = 128, Height = 48;
    bool Visible = true;
    bool Enabled = true;
    bool TopMost = false;
    // The general timer: OnTimer gets TimerTag at each tick; TimerId is 0 while it is stopped.
    std::function<void(int tag)> OnTimer;
    int TimerTag = 0;
    UINT_PTR TimerId = 0;

    // The window, made on first use.
    virtual HWND GetHandle() = 0;

    // Each setter changes the window at once when there is one; a window made later starts so.
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    virtual void SetParentHandle(HWND parent);
    virtual void SetVisible(bool value);
    virtual void SetEnabled(bool value);
    void SetTopMost(bool value);
    // Replaces the general timer (making the window when needed); the callback may stop or
    // restart it.
    virtual void StartTimer(UINT interval, int tag, std::function<void(int tag)> callback);
    virtual void StopTimer();

protected:
    using TNativeWindow::TNativeWindow;

    // Stores the place and moves the window there with these SetWindowPos flags; false when the
    // place is the same.
    bool PlaceWindow(int left, int top, int width, int height, UINT flags);
    // PlaceWindow in two steps, for a window that must act in between: the first gives SWP_NOMOVE
    // and SWP_NOSIZE for what did not change and false when nothing did, the second moves the
    // window to the stored place.
    bool StoreBounds(int left, int top, int width, int height, UINT& unchanged);
    void MoveToBounds(UINT flags);
    // Calls OnTimer for a tick of the general timer; false for another timer.
    bool GeneralTimerTick(UINT_PTR id);
};

// True while the object that handed out the flag (TNativeWindow::Liveness) is still there.
inline bool IsAlive(const std::weak_ptr<const bool>& flag)
{
    const std::shared_ptr<const bool> alive = flag.lock();
    return alive && *alive;
}
