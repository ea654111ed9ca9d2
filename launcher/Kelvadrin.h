#pragma once
// The launcher's entry: settings, the checks, the splash form and the reader.
#include "launcher/LauncherProbe.h"
#include "platform/win32/WinTypes.h"

#include <QString>

// The text of a message on the standard error stream, for a launcher without a display. It
// cannot ask: a question answers No (or Cancel).
int ConsoleMessageBox(HWND owner, const QString& text, const QString& caption, int width, UINT type);

// The whole life of the launcher started from that executable. Needs the application object
// (a QApplication unless `gui` is false, when nothing can be shown and the launcher ends after
// the checks). Returns 0 in every case.
int LauncherMain(const QString& executablePath, TLauncherProbe& probe, bool gui = true);
