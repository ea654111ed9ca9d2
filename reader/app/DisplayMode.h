#pragma once
// The reader needs at least 1024 × 768 at 24 bits and switches the screen's mode for its
// lifetime when the screen is below that.
#include "platform/win32/WinDisplay.h"

// Chooses among the listed modes of exactly that size and rate the one of the requested depth,
// else the deepest (earliest on ties), and applies it. False when no mode of that size and rate
// exists or applying fails.
bool SetDisplayMode(int width, int height, int bitsPerPixel, int frequency);
