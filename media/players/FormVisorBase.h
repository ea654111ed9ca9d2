#pragma once
// The base of the borderless forms in which the reader shows movies, Flash movies, documents and
// web files: it belongs to its owner's window, is resized by 5-pixel borders while it is not
// maximised, and closes from the keyboard and the desktop as its close button does.
#include "windows/WndBase.h"

#include <functional>

constexpr int kVisorBorder = 5;

enum class TWindowState { Normal, Maximized };

// The smallest size a form accepts; 0 leaves that side free.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
};

// The border a point of the form lies on (HTLEFT, HTTOPRIGHT, ...) or HTCLIENT; x and y are
// relative to the form's top-left corner.
int VisorHitTest(int x, int y, int width, int height);

class TFormVisorBase : public TWndBase {
public:
    explicit TFormVisorBase(HWND ownerWindow);

    TWindowState WindowState = TWindowState::Normal;
    TSizeConstraints Constraints;
    // Asked before the form closes; false keeps it open.
    std::function<bool()> OnCloseQuery;
    // The form has closed and is about to free itself.
    std::function<void()> OnClose;

    virtual void SetWindowState(TWindowState state);
    // Asks OnCloseQuery, then destroys the form, which frees itself.
    void Close();

    // Every resize, tiling included, stops at Constraints.
    void SetBounds(int left, int top, int width, int height) override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT normalBounds_{};
};
