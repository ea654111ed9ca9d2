#pragma once
// Printing through the drawing layer: a print job's page as a graphics, so that whoever prints
// draws with the same calls as on the screen and never holds the job's painter.
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <memory>

class TPrintJob;

namespace Gdiplus {

// The page the job is at, one unit a device pixel, from StartPage until EndPage; none when the
// printer cannot be painted on.
std::unique_ptr<Graphics> PrintPageGraphics(TPrintJob& job);

}  // namespace Gdiplus
