#pragma once
// Polygons and paths of the drawing layer: figures of straight lines and elliptic arcs, filled
// by the alternate (even-odd) or winding rule and outlined with a pen.
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QPainterPath>

namespace Gdiplus {

enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode mode = FillModeAlternate);

    Status AddPolygon(const PointF* points, int count);
    // An arc of the ellipse inscribed in the box, from the start angle through the sweep, in
    // degrees clockwise from the x axis (y grows downwards); it joins the open figure.
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status CloseFigure();
    FillMode GetFillMode() const { return mode_; }
    Status SetFillMode(FillMode mode);
    // The number of points that define the path (the arcs' Bézier points included).
    int GetPointCount() const;

    const QPainterPath& ToQPainterPath() const { return path_; }

private:
    QPainterPath path_;
    FillMode mode_;
    bool figureOpen_ = false;
};

Status FillPath(Graphics* graphics, const Brush* brush, const GraphicsPath* path);
Status DrawPath(Graphics* graphics, const Pen* pen, const GraphicsPath* path);
// A closed polygon; fewer than three points draw nothing.
Status FillPolygon(Graphics* graphics, const Brush* brush, const PointF* points, int count,
                   FillMode mode = FillModeAlternate);
Status DrawPolygon(Graphics* graphics, const Pen* pen, const PointF* points, int count);
// An open polyline through the points in order; fewer than two points draw nothing.
Status DrawLines(Graphics* graphics, const Pen* pen, const Point* points, int count);
// The ellipse inscribed in the box.
Status FillEllipse(Graphics* graphics, const Brush* brush, REAL x, REAL y, REAL width, REAL height);
Status DrawEllipse(Graphics* graphics, const Pen* pen, REAL x, REAL y, REAL width, REAL height);

}  // namespace Gdiplus
