#pragma once
// Pure colours as the tests read them back from a picture's pixels (0xRRGGBB), and as a stored
// colour keeps them (red in the low byte).
#include "platform/win32/WinTypes.h"

#include <QRgb>

namespace kovtest {

constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080;
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr TColor kStoredRed = 0x0000FF, kStoredGreen = 0x00FF00, kStoredBlue = 0xFF0000;

// The demo look's colours.
constexpr QRgb kSurface = 0xDFEEEA, kMid = 0xA7C4BC, kAccent = 0xF2A154, kFrame = 0x2F5D62, kDisabled = 0xD8D8D8;

}  // namespace kovtest
