#include "platform/gdiplus/GdiPlusPath.h"

#include "platform/gdiplus/GdiPlusPainter.h"

#include <QPolygonF>

namespace Gdiplus {

namespace {

Qt::FillRule ToFillRule(FillMode mode) { return mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill; }

QPolygonF ToPolygon(const PointF* points, int count)
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << points[i].ToQPointF();
    return polygon;
}

}  // namespace

GraphicsPath::GraphicsPath(FillMode mode) : mode_(mode) { path_.setFillRule(ToFillRule(mode)); }

Status GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 3)
        return InvalidParameter;
    path_.addPolygon(ToPolygon(points, count));
    path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

// Qt counts angles anticlockwise with y up; the layer's y grows downwards and its angles run
// clockwise, so both signs turn.
Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    const QRectF box(x, y, width, height);
    QPainterPath arc;
    arc.arcMoveTo(box, -startAngle);
    const QPointF start = arc.currentPosition();
    if (figureOpen_)
        path_.lineTo(start);
    else
        path_.moveTo(start);
    path_.arcTo(box, -startAngle, -sweepAngle);
    figureOpen_ = true;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    mode_ = mode;
    path_.setFillRule(ToFillRule(mode));
    return Ok;
}

int GraphicsPath::GetPointCount() const { return path_.elementCount(); }

Status FillPath(Graphics* graphics, const Brush* brush, const GraphicsPath* path)
{
    if (!graphics || !brush || !path)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    painter->fillPath(path->ToQPainterPath(), brush->ToQBrush());
    return Ok;
}

Status DrawPath(Graphics* graphics, const Pen* pen, const GraphicsPath* path)
{
    if (!graphics || !pen || !path)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    painter->strokePath(path->ToQPainterPath(), pen->ToQPen());
    return Ok;
}

Status FillPolygon(Graphics* graphics, const Brush* brush, const PointF* points, int count, FillMode mode)
{
    if (!points || count < 3)
        return InvalidParameter;
    GraphicsPath path(mode);
    path.AddPolygon(points, count);
    return FillPath(graphics, brush, &path);
}

Status DrawPolygon(Graphics* graphics, const Pen* pen, const PointF* points, int count)
{
    if (!points || count < 3)
        return InvalidParameter;
    GraphicsPath path;
    path.AddPolygon(points, count);
    return DrawPath(graphics, pen, &path);
}

}  // namespace Gdiplus
