/*
 * Looks up the widget a window's record shows, and hands key events to the layer's virtual-key
 * mapping.
 */
#include "platform/win32/WinEmbed.h"

#include "platform/win32/WinState.h"

#include <QKeyEvent>
#include <QWidget>

QWidget* WindowWidget(HWND hwnd)
{
    const TWindowRecord* rec = winlayer::Find(hwnd);
    return rec ? rec->widget.data() : nullptr;
}

UINT VirtualKeyOfEvent(const QKeyEvent& event) { return winlayer::VirtualKeyFromEvent(event); }
