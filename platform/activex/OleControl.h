#pragma once
// The base of the viewers of outside content: each lives in a native child window of its own
// class and shows its content by a Qt widget inside that window. The window owns the viewer:
// destroying the window frees it. Keys typed into the content are offered to the parent window
// first; while the viewer is disabled the mouse goes to its control parent instead.
#include "platform/win32/PixelBits.h"
#include "platform/win32/WinTypes.h"

#include <QImage>
#include <QPointer>
#include <QString>

class QWidget;

class TOleControlEx {
public:
    TOleControlEx(const TOleControlEx&) = delete;
    TOleControlEx& operator=(const TOleControlEx&) = delete;
    virtual ~TOleControlEx();

    HWND Handle() const { return handle_; }
    // The window whose drawn controls lie under the viewer: disabled, the viewer passes the mouse
    // to it. Starts as the native parent.
    HWND ControlParent = nullptr;
    int Left = 0, Top = 0, Width = 0, Height = 0;

    virtual QString ClassName() const = 0;
    virtual void SetBounds(int left, int top, int width, int height);
    void SetEnabled(bool value);
    // The content as it shows now, at the viewer's size.
    virtual QImage Snapshot();
    // The same as bits, for drawing it.
    PIXELBITS SnapshotBits();

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The window took a new size (Width and Height hold it).
    virtual void Resized() {}
    // A hidden child window of the parent showing the content widget, which it then owns.
    TOleControlEx(HWND parent, QWidget* content);
    QWidget* Content() const;

private:
    bool ForwardKey(UINT message, WPARAM key, LPARAM data);
    HWND handle_ = nullptr;
    QPointer<QObject> content_;  // the window's widget may take it down first
};

// The viewer a window belongs to; none for any other window.
TOleControlEx* OleControlOf(HWND hwnd);
// The viewer's window gets another native parent; the control parent stays.
void SetNativeParent(TOleControlEx* control, HWND parent);
