#pragma once
// The screen's display mode: read it, list the modes the primary display offers and switch to
// one. The reader needs at least 1024 × 768 at 24 bits and switches the mode for its lifetime
// when the screen is below that; the mode is never stored as a setting of the user's.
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

// Chooses among the listed modes of exactly that size and rate the one of the requested depth,
// else the deepest (earliest on ties), and applies it. False when no mode of that size and rate
// exists or applying fails.
bool SetDisplayMode(int width, int height, int bitsPerPixel, int frequency);
