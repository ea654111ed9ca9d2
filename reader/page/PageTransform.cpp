/*
 * Maps between view and page coordinates under a scale, offset and scroll position, and computes
 * the fit of a page into a view. Every result passes through RoundEven, which clamps to the
 * coordinate bound before converting to int, so the conversion stays defined.
 */
#include "reader/page/PageTransform.h"

#include "objects/ValueText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCentringSlack = 16;

}  // namespace

int RoundEven(double value)
{
    if (std::isnan(value))
        return 0;
    // With the default rounding mode nearbyint sends 2.5 to 2 and 3.5 to 4.
    return int(std::nearbyint(std::clamp(value, double(-kMaxCoordinate), double(kMaxCoordinate))));
}

POINT TPageTransform::ViewToPage(int x, int y) const
{
    // At scale 1 the mapping is exact integer arithmetic, with no rounding.
    if (Scale == 1.0f)
        return POINT{x + ScrollX - OffsetX, y + ScrollY - OffsetY};
    // Example: Scale 2, ScrollX 100, OffsetX 20, x 50 gives (50 + 100 - 20) / 2 = 65. PageToView
    // takes 65 back to 65 * 2 - 100 + 20 = 50.
    return POINT{RoundEven((x + ScrollX - OffsetX) / double(Scale)),
                 RoundEven((y + ScrollY - OffsetY) / double(Scale))};
}

RECT TPageTransform::VisibleRect(int width, int height) const
{
    RECT rect;
    rect.left = RoundEven((ScrollX - OffsetX) / double(Scale));
    rect.top = RoundEven((ScrollY - OffsetY) / double(Scale));
    rect.right = RoundEven(rect.left + width / double(Scale));
    rect.bottom = RoundEven(rect.top + height / double(Scale));
    return rect;
}

POINT TPageTransform::PageToView(POINT point) const
{
    return POINT{RoundEven(point.x * double(Scale) - ScrollX + OffsetX),
                 RoundEven(point.y * double(Scale) - ScrollY + OffsetY)};
}

TPageTransform FitPage(const TPageFitInput& in)
{
    TPageTransform fit;
    fit.Scale = in.Zoom;
    int width = in.Width;
    const RECT& m = in.Margins;
    const int areaWidth = width - m.left - m.right;
    const int areaHeight = in.Height - m.top - m.bottom;
    const int pw = in.Extent.right - in.Extent.left, ph = in.Extent.bottom - in.Extent.top;
    if (in.StretchMode != smNone && pw != 0 && ph != 0) {
        switch (in.StretchMode) {
        case smWholePage: {
            const float sx = float(areaWidth) / float(pw), sy = float(areaHeight) / float(ph);
            fit.Scale = sx < sy ? sx : sy;
            break;
        }
        case smPageWidth:
            fit.Scale = float(areaWidth) / float(pw);
            if (float(areaHeight) < float(ph) * fit.Scale) {  // a vertical bar will take its place
                // The bar's left edge less 4 pixels becomes the usable width. The narrowed width
                // also feeds the centring below.
                fit.Scale = float(in.VertBarLeft - 4 - m.left) / float(pw);
                width = in.VertBarLeft - 4;
            }
            break;
        case smPageHeight:
            fit.Scale = float(areaHeight) / float(ph);
            if (float(areaWidth) < float(pw) * fit.Scale)
                fit.Scale = float(in.HorzBarTop - 4 - m.top) / float(ph);
            break;
        default: break;
        }
        // A window smaller than its margins (or a page of negative extent) leaves no room to fit
        // into: the page keeps the zoom instead of vanishing or turning over.
        if (!(fit.Scale > 0.01f))
            fit.Scale = in.Zoom;
    }
    if (in.Centred) {
        int right = in.Extent.right;
        // Example: with PageAreaWidth 800, a right edge of 810 centres as 800, while 820 stays
        // 820.
        if (right < in.PageAreaWidth + kCentringSlack)
            right = in.PageAreaWidth;
        // Example: width 1000, no margins, right edge 800, scale 1 gives (1000 - 800) / 2 = 100. A
        // page wider than the view gets 0 and starts at the left.
        fit.OffsetX = std::max(0, RoundEven(((width - m.left - m.right) - right * double(fit.Scale)) * 0.5));
    }
    return fit;
}
