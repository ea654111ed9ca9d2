#pragma once
// Windows that store their state when they close (the clock's place and a movie form's stretch
// in the settings, a note being written in the users database). An end that cannot close its
// windows, as when the display has gone, has each of them store it here before the settings are
// saved and the databases closed. The GUI thread's only.
#include <functional>

// Registers what the window stores; the number is given back when the window goes.
int KeepSettingsOf(std::function<void()> store);
void ForgetSettingsKeeper(int keeper);
// Every window still open stores its state.
void StoreKeptSettings();
