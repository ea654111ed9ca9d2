/*
 * Wraps the print job's current page painter in a Graphics, or returns none without one.
 */
#include "platform/gdiplus/GdiPlusPrint.h"

#include "platform/win32/WinPrint.h"

namespace Gdiplus {

std::unique_ptr<Graphics> PrintPageGraphics(TPrintJob& job)
{
    QPainter* painter = job.PagePainter();
    if (!painter)
        return nullptr;
    return std::make_unique<Graphics>(painter);
}

}  // namespace Gdiplus
