/*
 * Pen keeps a brush, the colour last set, width, dash style, alignment and caps. Each setter that
 * validates its input records a failure in lastStatus_, which stays until GetLastStatus reads and
 * clears it. ToQPen builds a fresh QPen from the brush, width and dash style whenever it is asked.
 */
#include "platform/gdiplus/GdiPlusPen.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : brush_(color.ToQColor()), color_(color), width_(width) {}

// With a null brush, brush_ stays a default QBrush, which draws nothing, and the failure is
// recorded.
Pen::Pen(const Brush* brush, REAL width) : width_(width)
{
    if (brush)
        brush_ = brush->ToQBrush();
    else
        SetStatus(InvalidParameter);
}

Status Pen::GetLastStatus() const
{
    // Reading the status resets it to Ok, so each failure is reported once.
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

Status Pen::SetStatus(Status status) const
{
    // A successful call never clears a failure that has not been read yet.
    if (status != Ok)
        lastStatus_ = status;
    return status;
}

Status Pen::SetColor(const Color& color)
{
    color_ = color;
    // Setting a colour replaces any brush given before with a solid one.
    brush_ = QBrush(color.ToQColor());
    return Ok;
}

Status Pen::GetColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    *color = color_;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    // color_ is left as it was, so GetColor still returns the last colour set.
    brush_ = brush->ToQBrush();
    return Ok;
}

Status Pen::SetWidth(REAL width)
{
    // A width of 0 is accepted, and ToQPen draws it as a cosmetic pen.
    if (width < 0)
        return SetStatus(InvalidParameter);
    width_ = width;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    // The values from solid through dash-dot-dot are accepted; custom and anything outside that
    // range are refused.
    if (style < DashStyleSolid || style >= DashStyleCustom)
        return SetStatus(InvalidParameter);
    dash_ = style;
    return Ok;
}

Status Pen::SetAlignment(PenAlignment alignment)
{
    if (alignment != PenAlignmentCenter && alignment != PenAlignmentInset)
        return SetStatus(InvalidParameter);
    alignment_ = alignment;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap)
{
    startCap_ = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap)
{
    endCap_ = cap;
    return Ok;
}

QPen Pen::ToQPen() const
{
    // A width of 0 is Qt's cosmetic pen: one device pixel whatever the transform.
    QPen pen(brush_, width_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    switch (dash_) {
    // Qt scales the pattern by the pen's width, so a 2-unit dashed pen draws 6 units on and 2 off.
    case DashStyleDash: pen.setDashPattern({3, 1}); break;
    case DashStyleDot: pen.setDashPattern({1, 1}); break;
    case DashStyleDashDot: pen.setDashPattern({3, 1, 1, 1}); break;
    case DashStyleDashDotDot: pen.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
    }
    return pen;
}

}  // namespace Gdiplus
