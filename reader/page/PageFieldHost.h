#pragma once
// The window of a page view's page area, in which the page's native fields (edits, memos,
// combo boxes) live. The view paints its frame inside its own window, so the page area starts
// at the frame's margins: this child starts there, so that a field placed in view coordinates
// sits where the page draws its control, and it clips the fields to the page area, never over
// the frame. It draws nothing of its own and lets the mouse through to the view beneath it; a
// repaint asked of it is a repaint of the view.
#include "windows/NativeWindow.h"

class TPageFieldHost : public TNativeWindow {
public:
    TPageFieldHost();
    ~TPageFieldHost() override;

    // Made on first use as a child of the view's window; none without a view window.
    HWND GetHandle(HWND view);
    // The page area in the view window's coordinates.
    void SetArea(const RECT& area);

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT area_{0, 0, 0, 0};
};
