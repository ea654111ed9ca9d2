#pragma once
// Window managers that only read a window's older name property (WM_NAME), such as twm, title
// Qt's windows "Untitled": Qt writes the title there only where the locale can encode it, and
// not at all for a window without a title of its own, whose name is the application's.

// From now on every top-level window shown, and every one whose title changes, carries in
// WM_NAME the name the desktop shows for it, where Qt left that property empty. Once per
// application; nothing off X.
void NameWindowsForEveryManager();
