#pragma once
// A key that sends a command of the book window. It is part of the command's entry, so one
// table says both what a command does and which keys send it.
#include "platform/win32/WinTypes.h"

// How a shift key must be for the key to match: held, not held, or either way.
enum class TKeyShift { Any, Down, Up };

// Who looks a key up: the application's hook sees every key before any window does (while no
// modal dialog runs), the main form sees only the keys no window used.
enum class TKeyStage { Hook, Form };

struct TCommandKey {
    UINT Key;
    TKeyShift Ctrl = TKeyShift::Any;
    TKeyShift Alt = TKeyShift::Any;
    // Whether the form clears the key once it sent the command; a key left set goes on to the
    // form (Ctrl+F12, F11).
    bool Consume = true;
    bool Hook = false;
    bool Form = true;

    bool Matches(UINT key, bool ctrl, bool alt, TKeyStage stage) const
    {
        return Key == key && ShiftMatches(Ctrl, ctrl) && ShiftMatches(Alt, alt) &&
               (stage == TKeyStage::Hook ? Hook : Form);
    }

private:
    static bool ShiftMatches(TKeyShift shift, bool down)
    {
        return shift == TKeyShift::Any || (shift == TKeyShift::Down) == down;
    }
};
