#pragma once
// Gradient and texture brushes of the drawing layer.
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include <QTransform>

namespace Gdiplus {

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum WrapMode {
    WrapModeTile = 0,
};

// Blends from the first colour to the second across a rectangle: left to right, top to bottom,
// top-left to bottom-right or top-right to bottom-left, repeating beyond it. The diagonals scale
// with the rectangle: the two other corners get the middle colour.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    // Blends in linear light (gamma 2.2) when set, as the eye sees an even ramp.
    Status SetGammaCorrection(bool useGammaCorrection);
    bool GetGammaCorrection() const { return gamma_; }
    QBrush ToQBrush() const override;

private:
    RectF rect_;
    Color color1_, color2_;
    LinearGradientMode mode_;
    bool gamma_ = false;
};

// Tiles a copy of an image's active frame from the world origin, through the brush transform.
class TextureBrush : public Brush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();
    QBrush ToQBrush() const override;

private:
    QBrush texture_;  // over the copy of the frame
    QTransform transform_;
};

}  // namespace Gdiplus
