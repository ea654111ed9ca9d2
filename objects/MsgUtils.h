#pragma once
// The one road of every message to the user, and small text helpers.
#include "platform/win32/WinTypes.h"
#include <QString>

using TMessageBoxFunc = int (*)(HWND owner, const QString& text, const QString& caption, int width, UINT flags);

// Process-wide: starts as DefaultMessageBox, swapped for the styled box while a style package is loaded.
extern TMessageBoxFunc MessageBoxHook;

int DefaultMessageBox(HWND owner, const QString& text, const QString& caption, int width, UINT flags);
// Shows the text of a system error (0: the last one, errno) with the caption "Error".
void ShowSystemError(HWND owner, int errorCode);
// A real number as the program shows it to the user, with that many decimals: with the decimal
// comma of its interface's language, whatever the machine's locale. What is stored keeps the
// value-text rules (ValueText.h).
QString ShownReal(double value, int decimals);
void FoldAccentChar(QChar& c);
void FoldAccents(QString& text);
bool IsDigitString(const QString& text);
