#pragma once
// For layers that show Qt content of their own inside a window of this layer: the widget that
// shows the window, and the virtual-key code of a Qt key event, so keys typed into that content
// can be offered to the window's owners as window messages first.
#include "platform/win32/WinTypes.h"

class QWidget;
class QKeyEvent;

// The widget that shows the window; none for an invalid handle.
QWidget* WindowWidget(HWND hwnd);
UINT VirtualKeyOfEvent(const QKeyEvent& event);
