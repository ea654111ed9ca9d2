#pragma once
// The screen's display modes: read the current one, list the modes the primary display offers
// and switch to one, for as long as the program runs (never stored as the desktop's setting).
#include <memory>

struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    int Frequency = 0;  // vertical refresh rate in Hz

    bool operator==(const TDisplayMode&) const = default;
};

class TDisplayService {
public:
    virtual ~TDisplayService() = default;
    virtual TDisplayMode Current() = 0;
    // The primary display's mode number index; false past the last one.
    virtual bool EnumMode(int index, TDisplayMode& mode) = 0;
    // Switches the primary display to the mode; false when it could not.
    virtual bool ApplyMode(const TDisplayMode& mode) = 0;
};

// The service in use: by default the screen as Qt sees it, switched through XRandR where an X
// server offers that extension (elsewhere only the current mode is listed).
TDisplayService& DisplayService();
// Puts another service in place (tests); none goes back to the default. Returns the previous one.
std::unique_ptr<TDisplayService> SetDisplayService(std::unique_ptr<TDisplayService> service);

// A length of the display's pixels in the units windows are sized and placed in: the screen's,
// which a HiDPI screen's scale divides (3840 pixels at a scale of 2 are 1920 units).
int ScreenUnits(int pixels);
