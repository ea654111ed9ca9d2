#pragma once
// The window layer: native windows of registered classes with a window procedure, kept in a
// table of records with checked handles (a call on a destroyed handle does nothing and fails).
// Each window is shown by a QWidget (top-level windows frameless), but the layer keeps every
// piece of window state itself; Qt only supplies pixels and input. Everything runs on the
// GUI thread.
#include "platform/win32/WinTypes.h"

#include <exception>

// The program's module instance (one per process).
HINSTANCE GetModuleHandleW(LPCWSTR name);

// ---- Classes ----
// Class names compare without regard to case. Registering a name twice fails.
ATOM RegisterClassW(const WNDCLASSW* wndClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// The name of the window's class, cut to fit the buffer; the characters copied, 0 for no window.
int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount);

// ---- Creation and destruction ----
// Sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE, WM_CREATE, then WM_SIZE and WM_MOVE,
// all synchronously, and shows the window when the style has WS_VISIBLE. A window with WS_CHILD
// needs a valid parent; for any other window the given parent becomes its owner.
// "EDIT" is built in: a single-line text field (ES_MULTILINE: several lines); so is "COMBOBOX",
// a drop-down list chosen from.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Destroys the windows it owns first, then sends WM_DESTROY to the window and to its children
// (parents before children), then WM_NCDESTROY; its timers stop. A window already being destroyed
// is left alone (FALSE).
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Messages ----
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once, also from inside another message (re-entrant).
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message; it is delivered from the event loop after the current handler has
// returned, in posting order. Fails for an invalid window.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Takes (PM_REMOVE) or looks at the first queued message for the window (any window when null)
// whose number lies in [first, last] (every message when both are 0).
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Marks the application as terminating: modal loops end.
void PostQuitMessage(int exitCode);
// One round of the event loop: waits for at least one event and handles what is queued.
void HandleMessage();
// Handles what is queued without waiting for more.
void ProcessMessages();
// True once PostQuitMessage ran.
bool ApplicationTerminated();
// The session has ended (a logout asked the program to end and its windows are closed): no one
// is left to answer a box, so every box from then on says its text on the error output and
// returns at once with the answer that changes nothing.
void EndSession();
bool SessionEnded();
// The window procedures the event loop has called and that still run (input, timers, posted
// messages, paints, a field's notices), the one running now included: above one, a handler below
// runs a loop of its own, as a modal dialog does.
int HandlerDepth();
// Sees every key-down message before it is delivered (the application's message hook); true
// means handled: the key goes no further. Null removes it.
using TApplicationMessageHook = bool (*)(MSG& msg);
void SetApplicationMessageHook(TApplicationMessageHook hook);

// An exception that leaves a window procedure called from the event loop (input, timers, posted
// messages, paints) is handed to this handler; the default writes it to the Qt log. One set here
// also takes what leaves Qt's own handlers (WinApplication.h). Null puts the default back.
using TExceptionHandler = void (*)(const std::exception& error);
void SetExceptionHandler(TExceptionHandler handler);

// ---- Window state ----
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// For a window without WS_CHILD the new parent becomes its owner: it stays a top-level window.
HWND SetParent(HWND hwnd, HWND parent);
// The parent of a child window, the owner of a top-level window.
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT command);
// The top-level windows in the order the screen stacks them, top first, until the call answers 0.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);

BOOL ShowWindow(HWND hwnd, int command);
// Shows (activating it with AW_ACTIVATE) or hides (AW_HIDE) a window at once; the sliding steps
// are not played, the window is where the slide would end.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
// Visible with all its ancestors.
BOOL IsWindowVisible(HWND hwnd);
// SW_MINIMIZE leaves a top-level window minimised until SW_RESTORE.
BOOL IsIconic(HWND hwnd);
// Returns non-zero when the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Child windows are placed in their parent's client coordinates, top-level windows in screen
// coordinates. Windows have no frame: the client area is the whole window. The windows a top-level
// window owns lie above it; one shown, raised or pressed on comes on top of its band (the topmost
// windows or the others), and the screen shows the top-level windows in the layer's order.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// The deepest visible window under a screen point, or null; the mouse goes through transparent
// windows (WS_EX_TRANSPARENT).
HWND WindowFromPoint(POINT point);
// The window a press at a screen point goes to: the one holding the mouse, else the window under
// it, a disabled child passing it to its parent; null where a disabled top-level window lies.
HWND MouseTargetFromPoint(POINT point);

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);

// ---- Focus, activation, capture ----
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Brings the window's top-level window to the front, activates it and gives it the keyboard of
// the desktop, also when the layer had it active already (the desktop may have given the keyboard
// to another program meanwhile).
BOOL SetForegroundWindow(HWND hwnd);
// The window owned by that one that was active last and can still be (shown and enabled), as a
// modal dialog over it; the window itself when there is none.
HWND GetLastActivePopup(HWND hwnd);
HWND SetCapture(HWND hwnd);  // null releases the capture
BOOL ReleaseCapture();
HWND GetCapture();
// Bit 0x8000 (negative) while the key is down. Tracks the mouse buttons too.
short GetKeyState(int virtualKey);

// ---- Painting ----
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Sends WM_PAINT at once when part of the window waits to be painted.
BOOL UpdateWindow(HWND hwnd);

// ---- Timers ----
// Timers are keyed by (window, identifier); setting one again restarts it with the new interval.
// Each tick sends WM_TIMER with the identifier from the event loop.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Cursor and screen ----
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();
// Milliseconds on the layer's clock, which tests move with TestAdvanceClock.
DWORD GetTickCount();
