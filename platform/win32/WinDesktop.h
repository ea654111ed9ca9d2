#pragma once
// What the layer tells a window manager about the program's top-level windows, in the desktop's
// conventions (ICCCM, EWMH), so that a manager keeps them as the layer does: a window over another
// is transient for it and out of the task list, a window that covers the screen is full screen
// (over the desktop's panels), and a topmost window stays above. Off X, or without a window manager,
// this changes nothing.
class QWidget;

namespace winlayer {

// Describes every top-level window, the layer's and the program's Qt forms, each time it shows.
void DescribeWindowsToTheDesktop();
// A shown window of the layer joined or left the topmost band.
void TellTopMost(QWidget& window, bool topMost);

}  // namespace winlayer
