/*
 * Implements Graphics on top of a Qt painter. The painter is either owned, drawing into an image
 * frame, a device context's pixel bits or a paint device, or borrowed from the caller, in which
 * case its state is saved for this object's lifetime and restored after. Each drawing call first
 * checks that the painter is active, and each failure is kept in a sticky status that
 * GetLastStatus reads and resets. Pen caps, image scaling, clipping, transforms and page scale are
 * turned into painter state. Save and Restore pair painter saves with a stack of interpolation and
 * smoothing modes.
 */
#include "platform/gdiplus/GdiPlusGraphics.h"

#include "platform/gdiplus/GdiPlusImageFrames.h"
#include "platform/gdiplus/GdiPlusMetafile.h"
#include "platform/gdiplus/GdiPlusPainter.h"
#include "platform/win32/WinGdi.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Gdiplus {

namespace {

// Nearest-neighbour and low quality turn smooth pixmap scaling off; every other mode turns it on.
bool SmoothImages(InterpolationMode mode)
{
    return mode != InterpolationModeNearestNeighbor && mode != InterpolationModeLowQuality;
}

// Only antialias and high-quality modes antialias; all other modes draw aliased.
bool Antialiased(SmoothingMode mode) { return mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality; }

// The figure of a line cap at the end point; outward points away from the line.
QPainterPath CapFigure(LineCap cap, QPointF end, QPointF outward, REAL width)
{
    // outward must be non-zero, which DrawLine ensures. d is the unit direction away from the
    // line, n its unit normal, and half is half the width. For example, width 4 and outward (3, 0)
    // give d = (1, 0), n = (0, 1) and half = 2, so a square cap spans end ± (0, 2) and reaches 2
    // beyond end.
    const qreal length = std::hypot(outward.x(), outward.y());
    const QPointF d = outward / length;
    const QPointF n(-d.y(), d.x());
    const qreal half = width / 2;
    QPainterPath figure;
    switch (cap) {
    case LineCapSquare:
        figure.addPolygon(
            QPolygonF{end + n * half, end + n * half + d * half, end - n * half + d * half, end - n * half});
        break;
    case LineCapRound: figure.addEllipse(end, half, half); break;
    case LineCapTriangle: figure.addPolygon(QPolygonF{end + n * half, end + d * half, end - n * half}); break;
    // Anchor caps scale with the full width rather than half, so they stand out wider than the
    // line.
    case LineCapSquareAnchor:
        figure.addPolygon(
            QPolygonF{end + (n + d) * width, end + (d - n) * width, end - (n + d) * width, end + (n - d) * width});
        break;
    case LineCapRoundAnchor: figure.addEllipse(end, width, width); break;
    case LineCapDiamondAnchor:
        figure.addPolygon(QPolygonF{end + n * width, end + d * width, end - n * width, end - d * width});
        break;
    case LineCapArrowAnchor:
        figure.addPolygon(QPolygonF{end, end - d * (2 * width) + n * width, end - d * (2 * width) - n * width});
        break;
    // Flat and other caps give an empty figure, so nothing extra is drawn.
    default: break;
    }
    figure.closeSubpath();
    return figure;
}

}  // namespace

Graphics::Graphics(Image* image) : surface_(std::make_unique<Surface>())
{
    // The painter draws straight into the image's active frame. A missing image, a null frame or a
    // failed begin leaves the painter inactive.
    if (!image || ActiveFrame(*image).isNull() || !surface_->Painter->begin(&ActiveFrame(*image)))
        SetStatus(InvalidParameter);
    // The default interpolation is applied to the painter only if begin succeeded, since
    // SetInterpolationMode checks isActive.
    SetInterpolationMode(interpolation_);
}

Graphics::Graphics(HDC dc) : surface_(std::make_unique<Surface>())
{
    DCBITS bits;
    if (GetDCBits(dc, &bits)) {
        // 24-bit bits are read in BGR byte order. 32-bit bits are premultiplied ARGB when they
        // carry alpha, and RGB32 otherwise.
        const QImage::Format layout = bits.BitCount == 24 ? QImage::Format_BGR888
                                      : bits.Alpha        ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32;
        // The QImage wraps the device context's memory without copying it, so drawing lands
        // directly in those bits.
        surface_->Target = QImage(static_cast<uchar*>(bits.Scan0), bits.Width, bits.Height, bits.Stride, layout);
    }
    if (surface_->Target.isNull() || !surface_->Painter->begin(&surface_->Target))
        SetStatus(InvalidParameter);
    SetInterpolationMode(interpolation_);
}

Graphics::Graphics(QPaintDevice* device) : surface_(std::make_unique<Surface>())
{
    if (!device || !surface_->Painter->begin(device))
        SetStatus(InvalidParameter);
    SetInterpolationMode(interpolation_);
}

Graphics::Graphics(QPainter* painter) : surface_(std::make_unique<Surface>())
{
    // Only an active painter is borrowed. Its state is saved here and restored by the destructor,
    // so settings changed through this object do not reach the caller.
    if (painter && painter->isActive()) {
        surface_->Painter = painter;
        painter->save();
    } else {
        SetStatus(InvalidParameter);
    }
    SetInterpolationMode(interpolation_);
}

Graphics::~Graphics()
{
    // A borrowed painter is restored, not ended. An owned painter is ended only if begin
    // succeeded.
    if (surface_->Painter != &surface_->Own)
        surface_->Painter->restore();
    else if (surface_->Own.isActive())
        surface_->Own.end();
}

Status Graphics::GetLastStatus() const
{
    // Reading clears the status, so a second call returns Ok unless a new failure happened in
    // between.
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

Status Graphics::SetStatus(Status status) const
{
    // Ok never overwrites, so an earlier failure survives later successes until it is read.
    if (status != Ok)
        lastStatus_ = status;
    return status;
}

Status Graphics::Usable() const { return surface_->Painter->isActive() ? Ok : SetStatus(WrongState); }

// Gives other drawing code the painter and target directly; the pointer lives as long as the
// Graphics.
Surface* SurfaceOf(Graphics& graphics) { return graphics.surface_.get(); }

Status Graphics::Clear(const Color& color)
{
    if (Usable() != Ok)
        return WrongState;
    // The clip is kept in device space, so dropping the transform keeps it.
    surface_->Painter->save();
    surface_->Painter->setWorldTransform(QTransform());
    // Source composition replaces pixels, alpha included, instead of blending the colour over
    // them.
    surface_->Painter->setCompositionMode(QPainter::CompositionMode_Source);
    surface_->Painter->fillRect(
        QRect(0, 0, surface_->Painter->device()->width(), surface_->Painter->device()->height()), color.ToQColor());
    surface_->Painter->restore();
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    if (Usable() != Ok)
        return WrongState;
    if (!brush)
        return SetStatus(InvalidParameter);
    // The brush is converted on each fill, and the rectangle goes through the world transform.
    surface_->Painter->fillRect(rect.ToQRectF(), brush->ToQBrush());
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return FillRectangle(brush, RectF(x, y, width, height));
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect)
{
    return FillRectangle(brush, RectF(rect.X, rect.Y, rect.Width, rect.Height));
}

Status Graphics::FillRectangle(const Brush* brush, int x, int y, int width, int height)
{
    return FillRectangle(brush, RectF(x, y, width, height));
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect)
{
    if (Usable() != Ok)
        return WrongState;
    if (!pen)
        return SetStatus(InvalidParameter);
    // Pens that draw inside the edge go through StrokeFigure; all others go to Qt, which centres
    // the stroke on the edge.
    if (pen->DrawsInside()) {
        QPainterPath figure;
        figure.addRect(rect.ToQRectF());
        StrokeFigure(*surface_->Painter, figure, *pen);
        return Ok;
    }
    // save and restore keep the painter's pen and brush as they were before this call.
    surface_->Painter->save();
    surface_->Painter->setPen(pen->ToQPen());
    surface_->Painter->setBrush(Qt::NoBrush);
    surface_->Painter->drawRect(rect.ToQRectF());
    surface_->Painter->restore();
    return Ok;
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    return DrawRectangle(pen, RectF(x, y, width, height));
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect)
{
    return DrawRectangle(pen, RectF(rect.X, rect.Y, rect.Width, rect.Height));
}

Status Graphics::DrawRectangle(const Pen* pen, int x, int y, int width, int height)
{
    return DrawRectangle(pen, RectF(x, y, width, height));
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (Usable() != Ok)
        return WrongState;
    if (!pen)
        return SetStatus(InvalidParameter);
    surface_->Painter->save();
    const QPen line = pen->ToQPen();
    surface_->Painter->setPen(line);
    surface_->Painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    const QPointF start(x1, y1), end(x2, y2);
    // Caps are filled figures drawn over the Qt line in the pen's brush. A zero-length line gets
    // no caps because CapFigure needs a direction. Cap width is at least 1, so a zero-width pen
    // still gets visible caps.
    if (start != end) {
        surface_->Painter->setPen(Qt::NoPen);
        surface_->Painter->setBrush(line.brush());
        const REAL width = std::max(pen->GetWidth(), REAL(1));
        // start - end points outward at the start, and end - start points outward at the end.
        surface_->Painter->drawPath(CapFigure(pen->GetStartCap(), start, start - end, width));
        surface_->Painter->drawPath(CapFigure(pen->GetEndCap(), end, end - start, width));
    }
    surface_->Painter->restore();
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, int x1, int y1, int x2, int y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (Usable() != Ok)
        return WrongState;
    // The !(> 0) form rejects NaN as well as zero and negative sizes.
    if (!pen || !(width > 0) || !(height > 0))
        return SetStatus(InvalidParameter);
    // Qt counts angles the other way round on a screen whose y axis points down.
    const QRectF box(x, y, width, height);
    QPainterPath arc;
    // For example, start 0 and sweep 90 run clockwise on screen from 3 o'clock to 6 o'clock.
    // Negated, Qt draws from 0 to -90, which is the same arc.
    arc.arcMoveTo(box, -startAngle);
    arc.arcTo(box, -startAngle, -sweepAngle);
    surface_->Painter->save();
    surface_->Painter->setPen(pen->ToQPen());
    surface_->Painter->setBrush(Qt::NoBrush);
    surface_->Painter->drawPath(arc);
    surface_->Painter->restore();
    return Ok;
}

namespace {
// Pictures of more pixels than this get a display copy when shown at a quarter of them or less.
constexpr qint64 kShownCopyPixels = qint64(1024) * 1024;
}  // namespace

Status Graphics::DrawImageRect(Image* image, const QRectF& dest, const QRectF& source, Unit srcUnit)
{
    if (Usable() != Ok)
        return WrongState;
    // A metafile is drawn as vectors into the whole rectangle.
    if (auto* metafile = dynamic_cast<Metafile*>(image))
        return metafile->Render(*surface_->Painter, dest) == Ok ? Ok : SetStatus(InvalidParameter);
    if (!image || ActiveFrame(*image).isNull())
        return SetStatus(InvalidParameter);
    // Only pixel source units are handled.
    if (srcUnit != UnitPixel)
        return SetStatus(NotImplemented);
    QPainter& painter = *surface_->Painter;
    const QImage& frame = ActiveFrame(std::as_const(*image));
    // A large picture shown much smaller is drawn from a copy at the size it takes on the device.
    const QTransform& transform = painter.transform();
    const QRectF device = transform.mapRect(dest);
    const QSize shown(qRound(device.width()), qRound(device.height()));
    const qint64 framePixels = qint64(frame.width()) * frame.height();
    // For example, a 4000 x 3000 frame (12,000,000 pixels) shown at 500 x 375 (187,500 pixels,
    // times 4 is 750,000) takes this path. The whole frame must be the source, and the transform
    // may only translate or scale, so the device rectangle stays axis-aligned.
    if (source == QRectF(frame.rect()) && transform.type() <= QTransform::TxScale && framePixels > kShownCopyPixels &&
        shown.width() > 0 && shown.height() > 0 && 4 * qint64(shown.width()) * shown.height() < framePixels) {
        const Qt::TransformationMode mode =
            painter.testRenderHint(QPainter::SmoothPixmapTransform) ? Qt::SmoothTransformation : Qt::FastTransformation;
        // The copy is made at the shown size, smooth or fast to match the painter's pixmap hint.
        const QImage& copy = ShownFrame(*image, shown, mode);
        painter.save();
        // The copy already has device size, so it is drawn untransformed at the mapped top-left
        // corner.
        painter.resetTransform();
        painter.drawImage(device.topLeft(), copy);
        painter.restore();
        return Ok;
    }
    // Otherwise Qt scales the source part of the frame into dest, through the world transform.
    painter.drawImage(dest, frame, source);
    return Ok;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return SetStatus(InvalidParameter);
    // The image's full size serves as source, placed unscaled at x, y.
    const QRectF whole(0, 0, image->GetWidth(), image->GetHeight());
    return DrawImageRect(image, whole.translated(x, y), whole, UnitPixel);
}

Status Graphics::DrawImage(Image* image, int x, int y) { return DrawImage(image, REAL(x), REAL(y)); }

Status Graphics::DrawImage(Image* image, const RectF& dest)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImageRect(image, dest.ToQRectF(), QRectF(0, 0, image->GetWidth(), image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
}

Status Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit)
{
    return DrawImageRect(image, dest.ToQRectF(), QRectF(srcX, srcY, srcWidth, srcHeight), srcUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, int srcX, int srcY, int srcWidth, int srcHeight,
                           Unit srcUnit)
{
    return DrawImageRect(image, dest.ToQRectF(), QRectF(srcX, srcY, srcWidth, srcHeight), srcUnit);
}

Status Graphics::DrawImage(Image* image, const PointF* destPoints, int count)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, destPoints, count, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const PointF* destPoints, int count, REAL srcX, REAL srcY, REAL srcWidth,
                           REAL srcHeight, Unit srcUnit)
{
    if (Usable() != Ok)
        return WrongState;
    // Exactly three points are needed: the destinations of the source's top-left, top-right and
    // bottom-left corners.
    if (!destPoints || count != 3 || srcWidth <= 0 || srcHeight <= 0)
        return SetStatus(InvalidParameter);
    // The affine map that takes the source rectangle's corners to the three points.
    const QPointF origin = destPoints[0].ToQPointF();
    // For example, a 100 x 50 source with points (10, 10), (210, 10) and (10, 60) gives xAxis (2,
    // 0) and yAxis (0, 1): a horizontal scale of 2, moved to (10, 10).
    const QPointF xAxis = (destPoints[1].ToQPointF() - origin) / srcWidth;
    const QPointF yAxis = (destPoints[2].ToQPointF() - origin) / srcHeight;
    const QTransform placement(xAxis.x(), xAxis.y(), yAxis.x(), yAxis.y(), origin.x(), origin.y());
    surface_->Painter->save();
    // Combined with the current transform, placement acts first. The image is then drawn into a
    // source-sized rectangle at the origin.
    surface_->Painter->setWorldTransform(placement, true);
    const QRectF source(srcX, srcY, srcWidth, srcHeight);
    const Status status = DrawImageRect(image, QRectF(0, 0, srcWidth, srcHeight), source, srcUnit);
    surface_->Painter->restore();
    return status;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode == InterpolationModeInvalid)
        return SetStatus(InvalidParameter);
    // Default means bilinear. The resolved mode is stored even while the painter is inactive, but
    // applied to the painter only when it is active.
    interpolation_ = mode == InterpolationModeDefault ? InterpolationModeBilinear : mode;
    if (surface_->Painter->isActive())
        surface_->Painter->setRenderHint(QPainter::SmoothPixmapTransform, SmoothImages(interpolation_));
    return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return SetStatus(InvalidParameter);
    // Default and high speed collapse to none, which draws aliased.
    smoothing_ = mode == SmoothingModeDefault || mode == SmoothingModeHighSpeed ? SmoothingModeNone : mode;
    if (surface_->Painter->isActive())
        surface_->Painter->setRenderHint(QPainter::Antialiasing, Antialiased(smoothing_));
    return Ok;
}

ClipArea Graphics::WholeSurface() const
{
    QPainterPath device;
    device.addRect(QRectF(0, 0, surface_->Painter->device()->width(), surface_->Painter->device()->height()));
    // The device rectangle is mapped back through the inverse world transform, so it is in the
    // same logical coordinates as the clip paths it is combined with.
    return {surface_->Painter->worldTransform().inverted().map(device)};
}

Status Graphics::CombineClip(const ClipArea& clip, CombineMode mode)
{
    if (Usable() != Ok)
        return WrongState;
    const QPainterPath& area = clip.Path;
    // With no clip set, the whole surface stands in for the current clip. A union then covers
    // everything, and exclude cuts from the whole surface.
    const QPainterPath current = surface_->Painter->hasClipping() ? surface_->Painter->clipPath() : WholeSurface().Path;
    switch (mode) {
    case CombineModeReplace: surface_->Painter->setClipPath(area); break;
    case CombineModeIntersect: surface_->Painter->setClipPath(current.intersected(area)); break;
    case CombineModeUnion: surface_->Painter->setClipPath(current.united(area)); break;
    case CombineModeXor:
        // Xor keeps the union minus the overlap.
        surface_->Painter->setClipPath(current.united(area).subtracted(current.intersected(area)));
        break;
    case CombineModeExclude: surface_->Painter->setClipPath(current.subtracted(area)); break;
    // Complement keeps the part of the new area that lies outside the current clip.
    case CombineModeComplement: surface_->Painter->setClipPath(area.subtracted(current)); break;
    default: return SetStatus(InvalidParameter);
    }
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    ClipArea area;
    area.Path.addRect(rect.ToQRectF());
    return CombineClip(area, mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode)
{
    return SetClip(RectF(rect.X, rect.Y, rect.Width, rect.Height), mode);
}

Status Graphics::IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }

Status Graphics::IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }

Status Graphics::ResetClip()
{
    if (Usable() != Ok)
        return WrongState;
    // Clipping is switched off rather than set to the whole surface.
    surface_->Painter->setClipping(false);
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const
{
    if (Usable() != Ok)
        return WrongState;
    if (!rect)
        return SetStatus(InvalidParameter);
    const QRectF bounds =
        (surface_->Painter->hasClipping() ? surface_->Painter->clipPath() : WholeSurface().Path).boundingRect();
    *rect = RectF(REAL(bounds.x()), REAL(bounds.y()), REAL(bounds.width()), REAL(bounds.height()));
    return Ok;
}

bool Graphics::IsClipEmpty() const
{
    // An inactive painter, or one with no clip, counts as not empty.
    return surface_->Painter->isActive() && surface_->Painter->hasClipping() && surface_->Painter->clipPath().isEmpty();
}

Status Graphics::Transform(const QTransform& step, MatrixOrder order)
{
    if (Usable() != Ok)
        return WrongState;
    const QTransform current = surface_->Painter->worldTransform();
    // Qt maps row vectors: the step applied first is the left factor.
    surface_->Painter->setWorldTransform(order == MatrixOrderPrepend ? step * current : current * step);
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return Transform(QTransform::fromTranslate(dx, dy), order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return Transform(QTransform::fromScale(sx, sy), order);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) { return Transform(QTransform().rotate(angle), order); }

Status Graphics::ResetTransform()
{
    if (Usable() != Ok)
        return WrongState;
    // Reset keeps the page scale: the world transform becomes the page scale alone.
    surface_->Painter->setWorldTransform(QTransform::fromScale(pageScale_, pageScale_));
    return Ok;
}

Status Graphics::SetPageScale(REAL scale)
{
    if (Usable() != Ok)
        return WrongState;
    if (!(scale > 0))
        return SetStatus(InvalidParameter);
    // Only the ratio to the old scale is applied, after the current transform. For example, going
    // from 2 to 3 multiplies by 1.5, so the total is the new scale.
    const REAL step = scale / pageScale_;
    surface_->Painter->setWorldTransform(surface_->Painter->worldTransform() * QTransform::fromScale(step, step));
    pageScale_ = scale;
    return Ok;
}

GraphicsState Graphics::Save()
{
    if (Usable() != Ok)
        return 0;
    surface_->Painter->save();
    // The painter save carries Qt's state. Interpolation and smoothing are pushed alongside
    // because they are also kept in members.
    saved_.push_back({interpolation_, smoothing_});
    // The state is the stack depth after the push, starting at 1; 0 means the save failed.
    return GraphicsState(saved_.size());
}

Status Graphics::Restore(GraphicsState state)
{
    if (Usable() != Ok)
        return WrongState;
    // A state of 0, or one deeper than the stack, is ignored and still reports Ok.
    if (state == 0 || state > saved_.size())
        return Ok;
    // Pops from the top down to and including the given state. With 4 saves, restoring 2 undoes
    // saves 4, 3 and 2, and the members take the modes recorded by save 2.
    while (saved_.size() >= state) {
        surface_->Painter->restore();
        interpolation_ = saved_.back().interpolation;
        smoothing_ = saved_.back().smoothing;
        saved_.pop_back();
    }
    return Ok;
}

}  // namespace Gdiplus
