#pragma once
// Slide-in tool windows: a layered dialog with a row of image buttons laid out from a tool-bar
// style. While open it holds the mouse, so a press anywhere reaches it: a press outside closes it
// and is passed on to the window it was opened from. Losing activation or passing on the command
// of one of its buttons closes it too. A tool window is one-shot: closing destroys its window and
// the object frees itself, after the handler that closed it has returned.
#include "windows/WndDialog.h"

class TCtrlObject;
class TStyleToolBar;

class TWndToolBar : public TWndDialog {
public:
    TWndToolBar();

    TWndBase* ForwardWindow = nullptr;
    HWND PrevCapture = nullptr;
    int VertSlide = 0;  // 0 none, 1 downwards, 2 upwards
    int HorzSlide = 0;  // 0 none, 1 left to right, 2 right to left
    int SlideTime = 0;  // ms; 0 shows at once
    bool CloseOnDeactivate = true;
    bool ButtonDrawBack = false;
    TColor ButtonColor = 0;
    RECT CloseRect{0, 0, 0, 0};  // a press inside closes the window; empty: none

    // Buttons side by side from the style's margins, centred vertically; the window's size and
    // nine-grid background follow from them.
    void ApplyStyle(const TStyleToolBar& style);
    // The window's own buttons from x (advanced per button) at y; the base adds none.
    virtual void AddButtons(int& x, int y);
    TCtrlButton* AddToolButton(int x, int y, const QString& hintKey, const QString& imageName, int code);
    TCtrlButton* AppendToolButton(int& x, int y, const QString& hintKey, const QString& imageName, int code);
    // Every button of that command; a code no button has changes nothing.
    void EnableButton(int code, bool enabled);
    void SetButtonDrawBack(bool value) { ButtonDrawBack = value; }
    void SetCloseOnDeactivate(bool value) { CloseOnDeactivate = value; }
    // Destroys the window (the object frees itself) and gives the mouse back to whoever held it.
    // Does nothing once the window is gone.
    void Close();

    // A tool window, which the desktop leaves to the program as it leaves a drop-down: no window
    // manager frames it or chooses its place.
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Show(bool value) override;
    bool MouseDown(int x, int y) override;
    void Activate(bool active) override;
    void ShowHint() override;
    void HandleCommand(TWndCommand& command) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool Inside(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }
    // The point of this window's client area in another window's client coordinates.
    POINT ClientPointIn(HWND other, int x, int y);

private:
    bool OwnsWindow(HWND hwnd) const;
};

// The drop-down a top-bar button opens; pressing that button again closes it.
class TWndToolButton : public TWndToolBar {
public:
    TWndToolButton();

    TCtrlObject* OpenerControl = nullptr;

    bool MouseDown(int x, int y) override;

private:
    bool OnOpener(int x, int y);
};

// Find: go to page, find text, last page read, find reading point, find post-it.
class TWndToolBuscar : public TWndToolButton {
public:
    TWndToolBuscar();
    void AddButtons(int& x, int y) override;
};

// Insert: print, reading point, post-it.
class TWndToolInsert : public TWndToolButton {
public:
    TWndToolInsert();
    void AddButtons(int& x, int y) override;
};

// Zoom: magnifier, zoom in, zoom out, default zoom, both panels.
class TWndToolZoom : public TWndToolButton {
public:
    TWndToolZoom();
    void AddButtons(int& x, int y) override;
};
