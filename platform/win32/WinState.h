#pragma once
// Inside of the window layer: the window records, the class table and the helpers the parts of
// the layer share. Nothing outside platform/win32 includes this header.
#include "platform/win32/WinUser.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

class QKeyEvent;

struct TWindowClass {
    QString name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HINSTANCE instance = nullptr;
};

struct TWindowRecord {
    HWND handle = nullptr;
    std::shared_ptr<const TWindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // windows with WS_CHILD
    HWND owner = nullptr;   // top-level windows
    RECT rect;              // parent's client coordinates, screen coordinates for top-level windows
    QString text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;  // a child's identifier, given as the menu at creation
    bool destroying = false;
    std::vector<HWND> children;  // z-order, top first
    QImage surface;              // what the window painted last
    bool paintPending = false;
    QImage layered;  // the picture pushed to a layered window
    QPointer<QWidget> widget;
    QRegion shape;  // the window's region (SetWindowRgn) when hasShape
    bool hasShape = false;
    HWND lastActivePopup = nullptr;  // of an unowned window: the last of its windows to be active

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
    bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
    bool IsTopMost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

namespace winlayer {

// The record of a live window; null for a handle that is not (or no longer) a window.
TWindowRecord* Find(HWND hwnd);
// Every live window, in creation order.
std::vector<HWND> AllWindows();
// Top-level windows in z-order, top first (topmost windows before the others).
std::vector<HWND>& TopLevels();
// The siblings list a window sits in.
std::vector<HWND>& Siblings(const TWindowRecord& rec);
HWND RootOf(HWND hwnd);
bool IsInside(HWND hwnd, HWND ancestor);  // hwnd is ancestor or one of its descendants
QPoint ScreenOrigin(const TWindowRecord& rec);

// Runs a call that may raise from the event loop: the exception goes to the handler.
template <typename F>
void Guarded(F&& call);
void ReportException(const std::exception& error);
// The program has set a handler of its own (SetExceptionHandler).
bool ExceptionHandlerSet();

// Layer pieces that work on each other.
void SchedulePaint();
void ForgetWindowInput(HWND hwnd);  // focus, capture and activation leave a dying window
void KillWindowTimers(HWND hwnd);
void ApplyZOrder(const TWindowRecord& rec);
// Puts a top-level window on top of its band, the windows it owns above it, as the screen shows.
void RaiseInBand(TWindowRecord& rec);
// The same for a window pressed on, which shows already: the screen is restacked only from the
// first window that has to change its place.
void RaisePressed(TWindowRecord& rec);
// The window that became active is its owners' last active popup.
void NoteActivePopup(HWND active);
void UpdateWidgetGeometry(const TWindowRecord& rec);
QWidget* CreateWidget(TWindowRecord& rec);
void InputMouse(UINT message, POINT screen, int wheelDelta);
void InputKey(UINT virtualKey, bool down, const QString& text);
// Text an input method composed, typed into the window with the keys.
void InputText(const QString& text);
// A key pressed in a native field, shown first to the application's message hook; true when
// the hook took it and the field must not see it.
bool HookTakesFieldKey(HWND field, const QKeyEvent& e);
UINT VirtualKeyFromQt(int qtKey);
UINT VirtualKeyFromEvent(const QKeyEvent& e);
std::shared_ptr<const TWindowClass> EditClass();
QWidget* CreateEditWidget(TWindowRecord& rec, QWidget* parent);
void DeleteDCsOf(HWND hwnd);
bool SolidBrushColor(HGDIOBJ brush, TColor* color);
bool FontOf(HGDIOBJ font, QFont* out);
// The native fields: "EDIT" and "COMBOBOX" windows shown by Qt's own input widgets.
bool IsFieldClass(const TWindowRecord& rec);
std::shared_ptr<const TWindowClass> ComboClass();
QWidget* CreateComboWidget(TWindowRecord& rec, QWidget* parent);
bool ContextColors(HDC dc, TColor* background, TColor* text);
// Copies a window text into a WM_GETTEXT buffer of the given size; returns the characters copied.
LRESULT CopyTextOut(const QString& text, WPARAM size, LPARAM buffer);

// The handlers Guarded runs now, the innermost included (HandlerDepth).
extern int handlersRunning;

template <typename F>
void Guarded(F&& call)
{
    ++handlersRunning;
    const struct TLeave {
        ~TLeave() { --handlersRunning; }
    } leave;
    try {
        call();
    } catch (const std::exception& error) {
        ReportException(error);
    } catch (...) {
        ReportException(std::runtime_error("unknown exception"));
    }
}

}  // namespace winlayer
