#pragma once
// Pixels a layer hands over (a video frame, a snapshot of a control), for the drawing layer to
// draw from without a Qt picture crossing.
#include "platform/win32/WinTypes.h"

#include <memory>

class QImage;

// Height rows of Stride bytes from Scan0, the top row first, each pixel blue, green, red and
// alpha (not premultiplied). Keep holds them for as long as the caller keeps it.
struct PIXELBITS {
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    const BYTE* Scan0 = nullptr;
    std::shared_ptr<const void> Keep;
};

// A layer's picture in that form, held by the bits themselves; an empty picture gives no rows.
PIXELBITS ImagePixelBits(const QImage& image);
