/*
 * Walks the display service's modes by index until EnumMode fails. It keeps the deepest mode of
 * matching size and rate, and stops at the first mode of the requested depth.
 */
#include "reader/app/DisplayMode.h"

bool SetDisplayMode(int width, int height, int bitsPerPixel, int frequency)
{
    TDisplayService& service = DisplayService();
    bool found = false;
    TDisplayMode chosen, deepest;
    TDisplayMode mode;
    for (int i = 0; service.EnumMode(i, mode); ++i) {
        if (mode.Width != width || mode.Height != height || mode.Frequency != frequency)
            continue;
        if (!found || mode.BitsPerPixel > deepest.BitsPerPixel)
            deepest = mode;
        found = true;
        if (mode.BitsPerPixel == bitsPerPixel) {
            chosen = mode;
            break;
        }
    }
    if (!found)
        return false;
    // For example, with modes of 16 and 32 bits and 24 requested, the 32-bit mode is applied.
    if (chosen.Width == 0)
        chosen = deepest;
    return service.ApplyMode(chosen);
}
