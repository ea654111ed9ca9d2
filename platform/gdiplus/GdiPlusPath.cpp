/*
 * GraphicsPath builds a QPainterPath from polygons and arcs. It keeps the fill rule in step with
 * its mode and notes whether a figure is open, so that a following arc joins that figure. The free
 * functions check their arguments and get the painter through GetPainter, returning WrongState
 * when the surface is unusable. They then either fill with the brush or hand the figure to
 * StrokeFigure, which draws every pen outline here and handles inset pens.
 */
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

// The inset band is the centred stroke of twice the width, cut to the figure's inside.
void StrokeFigure(QPainter& painter, const QPainterPath& figure, const Pen& pen)
{
    // Saving and restoring keeps the clip set for an inset pen from reaching later drawing.
    painter.save();
    QPen stroke = pen.ToQPen();
    if (pen.DrawsInside()) {
        // A 4-unit inset pen strokes 8 units, 4 on each side of the outline, and the clip keeps
        // only the inner 4.
        stroke.setWidthF(pen.GetWidth() * 2);
        // Intersecting keeps the band within any clip the caller already set.
        painter.setClipPath(figure, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    painter.strokePath(figure, stroke);
    painter.restore();
}

// The fill rule is set at once so that ToQPainterPath always carries the mode.
GraphicsPath::GraphicsPath(FillMode mode) : mode_(mode) { path_.setFillRule(ToFillRule(mode)); }

Status GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 3)
        return InvalidParameter;
    path_.addPolygon(ToPolygon(points, count));
    // A polygon is always closed and leaves no open figure, so a later arc starts a figure of its
    // own.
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
    // A scratch path finds where the arc begins without adding anything to path_. For example, a
    // start angle of 90 becomes -90 for Qt, which is the bottom of the box in both conventions.
    arc.arcMoveTo(box, -startAngle);
    const QPointF start = arc.currentPosition();
    // An open figure gets a straight segment to the arc's start; otherwise the arc starts a new
    // subpath.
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

// Each Bézier control point of an arc counts, so one arc adds several points.
int GraphicsPath::GetPointCount() const { return path_.elementCount(); }

Status FillPath(Graphics* graphics, const Brush* brush, const GraphicsPath* path)
{
    if (!graphics || !brush || !path)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    // The path carries its own fill rule, so alternate or winding is chosen by the path's mode.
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
    StrokeFigure(*painter, path->ToQPainterPath(), *pen);
    return Ok;
}

Status FillPolygon(Graphics* graphics, const Brush* brush, const PointF* points, int count, FillMode mode)
{
    // With the points checked here, AddPolygon cannot fail, so its status is not read. FillPath
    // checks graphics and brush.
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
    // The default fill mode is used, since stroking does not depend on the fill rule.
    GraphicsPath path;
    path.AddPolygon(points, count);
    return DrawPath(graphics, pen, &path);
}

Status DrawLines(Graphics* graphics, const Pen* pen, const Point* points, int count)
{
    if (!graphics || !pen || !points || count < 2)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    // The figure is never closed, so the last point does not join the first.
    QPainterPath figure(QPointF(points[0].X, points[0].Y));
    for (int i = 1; i < count; ++i)
        figure.lineTo(points[i].X, points[i].Y);
    StrokeFigure(*painter, figure, *pen);
    return Ok;
}

}  // namespace Gdiplus

namespace Gdiplus {

namespace {

// This helper is shared by FillEllipse and DrawEllipse, so both use the same ellipse inscribed in
// the box.
QPainterPath EllipseFigure(REAL x, REAL y, REAL width, REAL height)
{
    QPainterPath figure;
    figure.addEllipse(QRectF(x, y, width, height));
    return figure;
}

}  // namespace

Status FillEllipse(Graphics* graphics, const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!graphics || !brush)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    painter->fillPath(EllipseFigure(x, y, width, height), brush->ToQBrush());
    return Ok;
}

Status DrawEllipse(Graphics* graphics, const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!graphics || !pen)
        return InvalidParameter;
    QPainter* painter = GetPainter(*graphics);
    if (!painter)
        return WrongState;
    StrokeFigure(*painter, EllipseFigure(x, y, width, height), *pen);
    return Ok;
}

}  // namespace Gdiplus
