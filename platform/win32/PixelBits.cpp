/*
 * Converts the picture to 32-bit ARGB and hands out its rows, kept alive by that copy.
 */
#include "platform/win32/PixelBits.h"

#include <QImage>

PIXELBITS ImagePixelBits(const QImage& image)
{
    auto held = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_ARGB32));
    return {held->width(), held->height(), int(held->bytesPerLine()), held->constBits(), held};
}
