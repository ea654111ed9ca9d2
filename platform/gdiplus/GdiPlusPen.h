#pragma once
// Pens of the drawing layer: a colour or a brush and a width in world units, flat ends and
// mitred joins.
#include "platform/gdiplus/GdiPlusBrush.h"
#include <QPen>

namespace Gdiplus {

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

    QPen ToQPen() const;

private:
    Status SetStatus(Status status) const;

    QBrush brush_;
    Color color_;
    REAL width_;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
