#pragma once
// The system's standard message box, for programs that have no styled box of their own, and the
// tie between the layer's modal windows and Qt's own modal dialogs.
#include "platform/win32/WinTypes.h"

#include <QString>

// The box is modal for the whole program and kept above its owner's window or, without one, above
// the Qt dialog that is modal at the moment. MB_* flags choose the icon and the buttons; the
// answer is an ID* value.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT flags);

// A Qt dialog (a form of the program's) that runs its own modal loop keeps the keyboard and
// blocks the input of every other window, the layer's among them. A window of the layer shown
// modally meanwhile must join that modality, which it can only do while still hidden.
bool QtWindowIsModal();
// For a hidden top-level window about to be shown modally: while a Qt window is modal, makes it
// the program's modal window, kept above that one by the window manager and given the keyboard
// as it shows. False when nothing changed (no Qt window is modal, or the window shows already).
bool JoinQtModality(HWND hwnd);
// After that window's loop ended and it was hidden: it is an ordinary window again (when it is
// still there) and the Qt window below gets the keyboard back.
void LeaveQtModality(HWND hwnd);
