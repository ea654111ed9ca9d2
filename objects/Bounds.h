#pragma once
// Bounds on reals that come from a book, a style or a page script, beside the coordinate bound
// of the value texts: a value outside is taken as the nearest one inside.
#include "objects/ValueText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// A real within ±bound, so that it converts to a float (and sums of a few stay finite); not a
// number gives 0.
inline float ClampToFloat(double value, double bound = FLT_MAX)
{
    return std::isnan(value) ? 0.0f : float(std::clamp(value, -bound, bound));
}
