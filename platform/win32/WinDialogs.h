#pragma once
// The system's standard message box, for programs that have no styled box of their own.
#include "platform/win32/WinTypes.h"

#include <QString>

// The owner is not used: the box is modal for the whole program. MB_* flags choose the icon
// and the buttons; the answer is an ID* value.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT flags);
