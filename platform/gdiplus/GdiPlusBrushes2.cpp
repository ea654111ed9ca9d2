/*
 * Turns linear gradient and texture brushes into Qt brushes. A gradient is laid out on the unit
 * square in its direction and stretched onto its rectangle by the brush transform. With gamma
 * correction it gets many stops blended in linear light instead of two end colours. A texture
 * brush copies the image's active frame when it is built. Each ToQBrush call applies the transform
 * that the rotate and translate calls built up.
 */
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "platform/gdiplus/GdiPlusImageFrames.h"

#include <QLinearGradient>
#include <cmath>

namespace Gdiplus {

namespace {

// Qt interpolates linearly between stops, so 33 stops (0 to 32) approximate the gamma curve.
constexpr int kGammaStops = 32;

// A gamma of 2.2: channel 128 maps to about 0.22 in linear light.
double ToLinear(int channel) { return std::pow(channel / 255.0, 2.2); }
int FromLinear(double value) { return int(std::lround(std::pow(value, 1.0 / 2.2) * 255.0)); }

// Colour channels blend in linear light and alpha blends directly. Black to white at t = 0.5 gives
// linear 0.5, which becomes channel 186, not 128.
QColor GammaBlend(const Color& a, const Color& b, double t)
{
    auto mix = [t](int x, int y) { return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t); };
    const int alpha = int(std::lround(a.GetA() + (b.GetA() - a.GetA()) * t));
    return QColor(mix(a.GetR(), b.GetR()), mix(a.GetG(), b.GetG()), mix(a.GetB(), b.GetB()), alpha);
}

}  // namespace

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : rect_(rect), color1_(color1), color2_(color2), mode_(mode)
{
    // An invalid rectangle or mode only records InvalidParameter; the brush still keeps the
    // values.
    if (rect.Width <= 0 || rect.Height <= 0 || mode < LinearGradientModeHorizontal ||
        mode > LinearGradientModeBackwardDiagonal)
        SetStatus(InvalidParameter);
}

Status LinearGradientBrush::SetGammaCorrection(bool useGammaCorrection)
{
    gamma_ = useGammaCorrection;
    return Ok;
}

QBrush LinearGradientBrush::ToQBrush() const
{
    // A degenerate rectangle paints plain color1.
    if (rect_.Width <= 0 || rect_.Height <= 0)
        return QBrush(color1_.ToQColor());
    // Laid out on the unit square, then stretched onto the rectangle.
    QLinearGradient gradient;
    switch (mode_) {
    case LinearGradientModeVertical: gradient = QLinearGradient(0, 0, 0, 1); break;
    case LinearGradientModeForwardDiagonal: gradient = QLinearGradient(0, 0, 1, 1); break;
    case LinearGradientModeBackwardDiagonal: gradient = QLinearGradient(1, 0, 0, 1); break;
    // Horizontal, and any mode value outside the named ones, runs left to right.
    default: gradient = QLinearGradient(0, 0, 1, 0); break;
    }
    // RepeatSpread repeats the gradient beyond the rectangle.
    gradient.setSpread(QGradient::RepeatSpread);
    if (gamma_) {
        for (int i = 0; i <= kGammaStops; ++i)
            gradient.setColorAt(double(i) / kGammaStops, GammaBlend(color1_, color2_, double(i) / kGammaStops));
    } else {
        gradient.setColorAt(0, color1_.ToQColor());
        gradient.setColorAt(1, color2_.ToQColor());
    }
    QBrush brush(gradient);
    // Maps the unit square onto the rectangle. With a rectangle at (10, 20) sized 100 x 50, the
    // point (1, 1) lands on (110, 70).
    brush.setTransform(QTransform(rect_.Width, 0, 0, rect_.Height, rect_.X, rect_.Y));
    return brush;
}

TextureBrush::TextureBrush(Image* image, WrapMode)
{
    // The frame is copied, so later changes to the image do not reach the brush; the wrap mode is
    // ignored.
    if (image && !ActiveFrame(*image).isNull())
        texture_ = QBrush(ActiveFrame(*image).copy());
    else
        SetStatus(InvalidParameter);
}

Status TextureBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    QTransform rotation;
    rotation.rotate(angle);
    // In Qt's row-vector order, transform_ * rotation applies the rotation after the existing
    // transform (Append); the reverse order applies it before (Prepend).
    transform_ = order == MatrixOrderAppend ? transform_ * rotation : rotation * transform_;
    return Ok;
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    QTransform shift;
    shift.translate(dx, dy);
    transform_ = order == MatrixOrderAppend ? transform_ * shift : shift * transform_;
    return Ok;
}

Status TextureBrush::ResetTransform()
{
    transform_ = QTransform();
    return Ok;
}

QBrush TextureBrush::ToQBrush() const
{
    // A brush built without a usable image paints nothing.
    if (texture_.style() == Qt::NoBrush)
        return QBrush();
    QBrush brush(texture_);
    brush.setTransform(transform_);
    return brush;
}

}  // namespace Gdiplus
