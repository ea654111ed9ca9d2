#pragma once
// Private to the drawing layer (its sources and its tests): the Qt painter behind a Graphics.
// Code outside platform/gdiplus draws through Graphics, pens and brushes only.
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace Gdiplus {

struct Surface {
    QImage Target;  // a device context's pixels, when the graphics paints into one
    QPainter Own;
    QPainter* Painter = &Own;  // another's painter when the graphics borrows one
};

struct ClipArea {
    QPainterPath Path;
};

Surface* SurfaceOf(Graphics& graphics);

// The painter; null when the surface is unusable.
inline QPainter* GetPainter(Graphics& graphics)
{
    Surface* surface = SurfaceOf(graphics);
    return surface && surface->Painter->isActive() ? surface->Painter : nullptr;
}

class Pen;

// Outlines a closed figure with the pen: centred on it, or for an inset pen a band of the pen's
// width just inside it.
void StrokeFigure(QPainter& painter, const QPainterPath& figure, const Pen& pen);

}  // namespace Gdiplus
