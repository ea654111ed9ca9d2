#pragma once
// Parts of the window layer that only a few windows use: transparent children, the sunken edge
// of text fields and the request to hear when the mouse has left a window.
#include "platform/win32/WinTypes.h"

// A child that shows what lies beneath it and lets the mouse through to it; its own children
// are shown and take the mouse as any child does. A top-level window lets the mouse through to
// the windows beneath it; it takes the mouse only while it holds the capture.
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
// The sunken edge of a text field.
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};

// TME_LEAVE: the window is sent WM_MOUSELEAVE once the mouse moves over a window that is neither
// it nor one of its children, unless it holds the capture; one request at a time, as on the
// system. TME_CANCEL with TME_LEAVE takes the request back.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
