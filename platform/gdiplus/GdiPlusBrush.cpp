/*
 * Keeps a brush's first unread failure until GetLastStatus reads it, and stores a solid brush's
 * colour.
 */
#include "platform/gdiplus/GdiPlusBrush.h"

namespace Gdiplus {

Status Brush::GetLastStatus() const
{
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

Status Brush::SetStatus(Status status) const
{
    // Ok never overwrites a stored failure, so it survives later successful calls.
    if (status != Ok)
        lastStatus_ = status;
    return status;
}

Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    *color = color_;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color)
{
    color_ = color;
    return Ok;
}

}  // namespace Gdiplus
