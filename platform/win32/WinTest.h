#pragma once
// Hooks through which tests drive the window layer without a display: input injected the way
// the widgets feed it, timers listed and fired, posted messages delivered, pictures read back.
#include "platform/win32/WinTypes.h"

#include <QImage>
#include <QString>
#include <vector>

class QWidget;

struct TTimerInfo {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
};

// Mouse input at a screen point, routed by the layer (capture, the window under the point,
// double clicks made from two presses): WM_MOUSEMOVE, WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP, or
// WM_MOUSEWHEEL with the wheel delta.
void TestMouse(UINT message, POINT screen, int wheelDelta = 0);
// The same at a point in a window's client coordinates.
void TestMouseAt(HWND hwnd, UINT message, int x, int y);
// A key going down (with the characters it types, delivered as posted WM_CHAR) or up, sent to the
// window with the focus.
void TestKey(UINT virtualKey, bool down, const QString& text = QString());
// Lets go of every key and mouse button the layer holds down and forgets the last press. The
// layer's input state lives as long as the process: a test that ends with a key held would
// otherwise hand it to the next test, whose TestKey then types with that modifier, and a click
// on a window it closed would make the next test's first click the second of a double click.
void TestReleaseKeys();
// Hands one message to a window as the event loop would (exceptions go to the handler).
void TestInjectMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers every posted message and pending paint, including those posted meanwhile.
void TestProcessPosted();
int TestPostedCount();
// The layer's own events waiting in Qt's queue (delivery of posted messages, painting), and the
// timer objects it holds, running or waiting to go.
int TestLayerEventsQueued();
int TestTimerObjects();

std::vector<TTimerInfo> TestTimers(HWND hwnd = nullptr);
// Sends WM_TIMER at once for a running timer; false when there is none.
bool TestFireTimer(HWND hwnd, UINT_PTR id);
// Moves the layer's clock, which times double clicks.
void TestAdvanceClock(int milliseconds);
// Stops (true) or restarts (false) the clock's own running; TestAdvanceClock still moves it.
void TestFreezeClock(bool frozen);

// The last picture the window painted (its surface) or, for a layered window, the last one pushed.
QImage TestWindowPicture(HWND hwnd);
QWidget* TestWindowWidget(HWND hwnd);
// Live windows, to check that a test left none behind.
int TestWindowCount();

// Whether the display counts as blending translucent windows: 0 no, 1 yes, -1 asks the display.
void TestSetCompositing(int state);
// Screen size seen by GetSystemMetrics; 0 × 0 goes back to the real screen.
void TestSetScreenSize(int width, int height);
// Logical pixels per inch seen by GetDeviceCaps; 0 goes back to the real screen's.
void TestSetScreenPixelsPerInch(int pixelsPerInch);
// Takes a PostQuitMessage back wholly, so that a program going on in the same process (a later
// test) runs its loops and dialogs again.
void TestResetTerminated();

// The picture and hot spot of a cursor; a null picture for no cursor.
QImage TestCursorImage(HCURSOR cursor, POINT* hotSpot = nullptr);
