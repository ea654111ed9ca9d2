#pragma once
// Pens of the drawing layer: a colour or a brush and a width in world units, flat ends and
// mitred joins, solid or with one of the standard dash patterns.
#include "platform/gdiplus/GdiPlusBrush.h"
#include <QPen>

namespace Gdiplus {

// Dashes and gaps are multiples of the pen's width.
enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,        // 3 on, 1 off
    DashStyleDot = 2,         // 1 on, 1 off
    DashStyleDashDot = 3,     // 3 on, 1 off, 1 on, 1 off
    DashStyleDashDotDot = 4,  // 3 on, 1 off, 1 on, 1 off, 1 on, 1 off
    DashStyleCustom = 5,      // not offered: no pattern can be given
};

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Status GetLastStatus() const;
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dash_; }

    QPen ToQPen() const;

private:
    Status SetStatus(Status status) const;

    QBrush brush_;
    Color color_;
    REAL width_;
    DashStyle dash_ = DashStyleSolid;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
