#pragma once
// The drawing surface of the layer: over an image's active frame or over any Qt paint device,
// with the modes, clip, transform and saved states callers set on it. What draws behind it is
// the layer's own business (GdiPlusPainter.h, for the layer's other parts only).
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QTransform;

namespace Gdiplus {

struct Surface;
struct ClipArea;

class Graphics {
public:
    explicit Graphics(Image* image);
    // Paints into the pixels of a device context (a window's surface or a memory context's
    // bitmap), which must stay where they are while the graphics lives; unusable for a context
    // without pixels.
    explicit Graphics(HDC dc);
    explicit Graphics(QPaintDevice* device);
    // Draws with a painter that is already active (a print job's, open across its pages); the
    // painter's state is given back as it was when the graphics goes.
    explicit Graphics(QPainter* painter);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The status of the last failed call (Ok when none failed); reading it resets it to Ok.
    Status GetLastStatus() const;

    // Fills the whole surface inside the clip, replacing what is there (alpha included).
    Status Clear(const Color& color);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, int x, int y, int width, int height);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status DrawRectangle(const Pen* pen, int x, int y, int width, int height);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, int x1, int y1, int x2, int y2);
    // A piece of the ellipse in the rectangle; angles in degrees, clockwise from the x axis.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);

    // Images are drawn one image pixel to one world unit unless a destination size is given.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, int x, int y);
    Status DrawImage(Image* image, const RectF& dest);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, int x, int y, int width, int height);
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit);
    Status DrawImage(Image* image, const Rect& dest, int srcX, int srcY, int srcWidth, int srcHeight, Unit srcUnit);
    // Three points: where the image's top-left, top-right and bottom-left corners go.
    Status DrawImage(Image* image, const PointF* destPoints, int count);
    Status DrawImage(Image* image, const PointF* destPoints, int count, REAL srcX, REAL srcY, REAL srcWidth,
                     REAL srcHeight, Unit srcUnit);

    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }

    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect);
    Status IntersectClip(const Rect& rect);
    Status ResetClip();
    Status GetClipBounds(RectF* rect) const;
    bool IsClipEmpty() const;

    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // The world transform goes back to the page scale alone.
    Status ResetTransform();
    // Device units per world unit beyond the world transform, as a page unit of pixels with a
    // page scale: it scales the drawing, while fonts in points keep their size on the device.
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return pageScale_; }

    // Save returns a state that Restore goes back to, dropping the states saved after it.
    GraphicsState Save();
    Status Restore(GraphicsState state);

private:
    friend Surface* SurfaceOf(Graphics& graphics);

    struct Modes {
        InterpolationMode interpolation;
        SmoothingMode smoothing;
    };

    Status SetStatus(Status status) const;
    Status Usable() const;
    Status Transform(const QTransform& step, MatrixOrder order);
    Status DrawImageRect(Image* image, const QRectF& dest, const QRectF& source, Unit srcUnit);
    // Combines the clip with an area given in world coordinates; the base of every SetClip.
    Status CombineClip(const ClipArea& area, CombineMode mode);
    ClipArea WholeSurface() const;

    std::unique_ptr<Surface> surface_;
    InterpolationMode interpolation_ = InterpolationModeBilinear;
    SmoothingMode smoothing_ = SmoothingModeNone;
    REAL pageScale_ = 1.0f;
    std::vector<Modes> saved_;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
