#pragma once
// Whether the display the session names can be opened. Qt's platform ends the process with an
// abort, and an English word about reinstalling, when it cannot open its display, so a program
// asks first and says the real cause in the user's words.
#include <QString>

// Why no platform Qt may choose here can open its display, in a sentence for the user that names
// the display and the variable that names it; empty when one can, or when the platform chosen
// draws without a display (offscreen).
QString DisplayFault();

// Whether the session names a display at all (DISPLAY, WAYLAND_DISPLAY, or a platform that needs
// one): a program that can also work without a display tells "none named" from "named but gone".
bool DisplayNamed();
