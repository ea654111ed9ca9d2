/*
 * Draws a shape chosen by ShapeType (a line, rectangle, ellipse, polygon or arrow) with a solid or
 * gradient fill and a border pen. Recalc fits the box to the type and rebuilds the polygon
 * corners. Attach turns the colour and alpha properties into the pen, brush and gradient colours
 * that Paint uses, and creates the arrow helper only for arrows. Those pen and brush colours
 * change only in Attach.
 */
#include "controls/display/CtrlDBShape.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using enum TPropertyText;

TControlClass Describe()
{
    using S = TCtrlDBShape;
    TControlClass cls = DescribeControl<TCtrlDBShape, TCtrlDBLinkObj>("TCtrlDBShape", "TCtrlDBLinkObj", {etShape});
    TPropertyList<S> p(cls);
    // Every key is Stored. ShapeType, ShadowSize, Angle and Vertices go through setters because
    // these clamp or rebuild state; the rest write the field directly.
    p.Field("ShapeType", "Integer", &S::ShapeType, &S::SetShapeType, Stored);
    p.Direct("FillMode", "Integer", &S::FillMode, Stored);
    p.Direct("BorderColor", "TColor", &S::BorderColor, Stored);
    p.Direct("ShadowColor", "TColor", &S::ShadowColor, Stored);
    p.Field("ShadowSize", "Integer", &S::ShadowSize, &S::SetShadowSize, Stored);
    p.Direct("ShadowAlpha", "Integer", &S::ShadowAlpha, Stored);
    p.Direct("GradColor1", "TColor", &S::GradColor1, Stored);
    p.Direct("GradColor2", "TColor", &S::GradColor2, Stored);
    p.Direct("GradDirect", "Integer", &S::GradDirect, Stored);
    p.Field("Angle", "Integer", &S::Angle, &S::SetAngle, Stored);
    p.Field("Vertices", "Integer", &S::Vertices, &S::SetVertices, Stored);
    p.Direct("BorderAlpha", "Integer", &S::BorderAlpha, Stored);
    p.Direct("GradAlpha1", "Integer", &S::GradAlpha1, Stored);
    p.Direct("GradAlpha2", "Integer", &S::GradAlpha2, Stored);
    p.Direct("LineCapIni", "Integer", &S::LineCapIni, Stored);
    p.Direct("LineCapEnd", "Integer", &S::LineCapEnd, Stored);
    p.Direct("LineInvert", "Boolean", &S::LineInvert, Stored);
    p.Direct("AntiAlias", "Boolean", &S::AntiAlias, Stored);
    p.Direct("GammaCorrect", "Boolean", &S::GammaCorrect, Stored);
    p.Direct("ArrowType", "Integer", &S::ArrowType, Stored);
    return cls;
}

bool IsLine(int type) { return type == kShapeHorzLine || type == kShapeVertLine || type == kShapeDiagLine; }

// Any direction other than 1 to 3, including 0, gives a vertical gradient.
Gdiplus::LinearGradientMode GradientMode(int direct)
{
    switch (direct) {
    case 1: return Gdiplus::LinearGradientModeHorizontal;
    case 2: return Gdiplus::LinearGradientModeForwardDiagonal;
    case 3: return Gdiplus::LinearGradientModeBackwardDiagonal;
    default: return Gdiplus::LinearGradientModeVertical;
    }
}

}  // namespace

const TControlClass TCtrlDBShape::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBShape::Descriptor);

TCtrlDBShape::TCtrlDBShape() : TCtrlDBLinkObj(etShape)
{
    BrdSize = 2;
    Background = clWindow;
    BackgAlpha = 255;
    SetWidth(128);
    SetHeight(48);
}

TCtrlDBShape::~TCtrlDBShape() = default;

void TCtrlDBShape::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBLinkObj::ReadElement(row);
}

// Turning a horizontal line into a vertical one, or back, turns its box with it.
void TCtrlDBShape::SetShapeType(int value)
{
    if (value == ShapeType)
        return;
    const bool turned = (value == kShapeHorzLine && ShapeType == kShapeVertLine) ||
                        (value == kShapeVertLine && ShapeType == kShapeHorzLine);
    if (turned)
        std::swap(Width, Height);
    ShapeType = value;
    // Only an arrow paints in all three layers, passing the layer on to its helper; every other
    // type paints once, in the middle layer.
    LayerMask = value == kShapeArrow ? (kLayerBottom | kLayerMiddle | kLayerTop) : kLayerMiddle;
    SetDirty(true);
    // The corners depend on the type, so they are rebuilt even for a non-polygon, which simply
    // empties them.
    RebuildVertices();
}

// The shadow size reaches the arrow helper only at the next Attach.
void TCtrlDBShape::SetShadowSize(int value) { ShadowSize = ClampCoordinate(value); }

void TCtrlDBShape::SetVertices(int value)
{
    Vertices = value;
    RebuildVertices();
}

void TCtrlDBShape::SetAngle(int value)
{
    Angle = value;
    RebuildVertices();
}

// Corners on the ellipse inscribed in the box, clockwise from the angle; a polygon without
// corners has none. The count comes from the book: past kMaxShapeVertices the figure is an
// ellipse to the eye, and more corners would only cost memory and time.
void TCtrlDBShape::RebuildVertices()
{
    VertexArray.clear();
    if (ShapeType != kShapePolygon || Vertices <= 0)
        return;
    const int corners = std::min(Vertices, kMaxShapeVertices);
    // The halves are integer: a box 101 wide gives hw 50.
    const int hw = Width / 2, hh = Height / 2;
    const double start = Angle * std::numbers::pi / 180.0;
    const double step = 2 * std::numbers::pi / corners;
    VertexArray.reserve(std::size_t(corners));
    for (int i = 0; i < corners; ++i) {
        const double theta = start + i * step;
        // Corners are kept in page coordinates, with Left and Top included, so the polygon painter
        // subtracts the offsets. At angle 0, four corners in a 100x60 box at 0,0 give (50,0),
        // (100,30), (50,60) and (0,30).
        VertexArray.emplace_back(float(Left + hw + std::sin(theta) * hw), float(Top + hh - std::cos(theta) * hh));
    }
}

void TCtrlDBShape::Recalc(Gdiplus::Graphics* graphics)
{
    const int b = BrdSize;
    switch (ShapeType) {
    case kShapeVertLine:
        // A vertical line's width is its border thickness, and a length no longer than that is
        // replaced by the old width, or by 128 if that is zero. With BrdSize 2, a 128x2 box
        // becomes 2x128.
        if (b >= Height)
            SetHeight(Width > 0 ? Width : 128);
        SetWidth(b);
        break;
    case kShapeHorzLine:
        if (b >= Width)
            SetWidth(Height > 0 ? Height : 128);
        SetHeight(b);
        break;
    case kShapeDiagLine:
        // A diagonal needs at least one pixel each way, so a zero side becomes 1.
        SetWidth(std::max(Width, 1));
        SetHeight(std::max(Height, 1));
        break;
    // Arrows keep their box as set; GetPaintRect widens it by BrdSize on every side instead.
    case kShapeArrow: break;
    default:
        // Closed shapes grow to at least twice the border so both border bands fit: BrdSize 5 with
        // a width of 8 gives a width of 10.
        if (2 * b >= Width)
            SetWidth(2 * b);
        if (2 * b >= Height)
            SetHeight(2 * b);
        break;
    }
    TCtrlDBLinkObj::Recalc(graphics);
    // The corners are rebuilt after the sizing and the base recalc, so they use the final box.
    RebuildVertices();
    SetDirty(false);
}

RECT TCtrlDBShape::GetPaintRect() const
{
    if (ShapeType != kShapeArrow)
        return TCtrlDBLinkObj::GetPaintRect();
    return RECT{Left - BrdSize, Top - BrdSize, Left + Width + BrdSize, Top + Height + BrdSize};
}

bool TCtrlDBShape::Attach(TObject* ownerComponent, HWND hostWindow)
{
    FillBrush.SetColor(Gdiplus::Color(ColorToGdiColor(Background, BackgAlpha)));
    BorderPen.SetColor(Gdiplus::Color(ColorToGdiColor(BorderColor, BorderAlpha)));
    // A negative BrdSize gives a zero-width pen. Inset alignment keeps the stroke inside the
    // shape's rectangle.
    BorderPen.SetWidth(float(std::max(BrdSize, 0)));
    BorderPen.SetAlignment(Gdiplus::PenAlignmentInset);
    GradARGB1 = ColorToGdiColor(GradColor1, GradAlpha1);
    GradARGB2 = ColorToGdiColor(GradColor2, GradAlpha2);
    const bool line = IsLine(ShapeType);
    // Caps apply only to the three line types; other shapes get cap 0, the flat cap.
    BorderPen.SetStartCap(Gdiplus::LineCap(line ? LineCapIni : 0));
    BorderPen.SetEndCap(Gdiplus::LineCap(line ? LineCapEnd : 0));
    if (ShapeType == kShapeArrow) {
        // The helper is made once and refilled on each attach. Detach drops it, so nothing is
        // drawn as an arrow until the next Attach.
        if (!Arrow)
            Arrow = std::make_unique<TDrawArrow>();
        Arrow->SetArrowType(std::uint32_t(ArrowType));
        Arrow->SetArrowSize(BrdSize);
        Arrow->SetLineColor(BorderColor);
        Arrow->SetArrowColor(Background);
        Arrow->SetArrowAlpha(BackgAlpha);
        Arrow->SetShadowSize(ShadowSize);
        Arrow->SetShadowColor(ShadowColor);
        Arrow->SetShadowAlpha(ShadowAlpha);
    }
    return TCtrlDBLinkObj::Attach(ownerComponent, hostWindow);
}

void TCtrlDBShape::Detach()
{
    TCtrlDBLinkObj::Detach();
    Arrow.reset();
}

std::unique_ptr<Gdiplus::Brush> TCtrlDBShape::GradientBrush(float x, float y) const
{
    // The gradient rectangle starts one pixel up and to the left of the shape and is one pixel
    // larger each way: a 128x48 shape at 10,20 gets 9,19 and 129x49.
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(
        Gdiplus::RectF(x - 1, y - 1, float(Width + 1), float(Height + 1)), Gdiplus::Color(GradARGB1),
        Gdiplus::Color(GradARGB2), GradientMode(GradDirect));
    brush->SetGammaCorrection(GammaCorrect);
    return brush;
}

void TCtrlDBShape::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const int x = Left - offsetX, y = Top - offsetY;
    // Horizontal and vertical lines run through the middle of their border-thick box: BrdSize 4
    // puts a horizontal line at y+2.
    const int h = BrdSize / 2;
    // The caller's smoothing mode is restored afterwards only when AntiAlias changed it; the
    // ellipse painter switches modes in between.
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    if (AntiAlias)
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    switch (ShapeType) {
    case kShapeHorzLine: graphics->DrawLine(&BorderPen, x, y + h, x + Width, y + h); break;
    case kShapeVertLine: graphics->DrawLine(&BorderPen, x + h, y, x + h, y + Height); break;
    case kShapeDiagLine:
        if (LineInvert)
            graphics->DrawLine(&BorderPen, x + Width, y, x, y + Height);
        else
            graphics->DrawLine(&BorderPen, x, y, x + Width, y + Height);
        break;
    case kShapeRectangle: PaintRectangle(graphics, x, y); break;
    case kShapeEllipse: PaintEllipse(graphics, x, y); break;
    // Polygons and arrows take the offsets because their points are in page coordinates; the other
    // shapes use the already offset x and y.
    case kShapePolygon: PaintPolygon(graphics, offsetX, offsetY); break;
    case kShapeArrow: PaintArrow(graphics, offsetX, offsetY, layer); break;
    default: break;
    }
    if (AntiAlias)
        graphics->SetSmoothingMode(smoothing);
}

void TCtrlDBShape::PaintRectangle(Gdiplus::Graphics* graphics, int x, int y)
{
    const int b = BrdSize;
    // The solid fill stays inside the border: a 128x48 box with BrdSize 2 fills 124x44 at x+2,
    // y+2. The gradient fills the whole box, and the border draws over it.
    if (FillMode == kShapeFillSolid)
        graphics->FillRectangle(&FillBrush, x + b, y + b, Width - 2 * b, Height - 2 * b);
    else if (FillMode == kShapeFillGradient)
        graphics->FillRectangle(GradientBrush(float(x), float(y)).get(), x, y, Width, Height);
    // A one-pixel border is drawn as a polygon through the last pixel column and row (x+Width-1),
    // so it lies on the box's own pixels. Thicker borders use the inset pen over the full box.
    if (b == 1) {
        const int x2 = x + Width - 1, y2 = y + Height - 1;
        const Gdiplus::PointF corners[] = {
            {float(x), float(y)}, {float(x2), float(y)}, {float(x2), float(y2)}, {float(x), float(y2)}};
        Gdiplus::DrawPolygon(graphics, &BorderPen, corners, 4);
    } else if (b > 1) {
        graphics->DrawRectangle(&BorderPen, x, y, Width, Height);
    }
}

void TCtrlDBShape::PaintEllipse(Gdiplus::Graphics* graphics, int x, int y)
{
    const int b = BrdSize;
    // With a border thicker than one pixel the fill ellipse shrinks by one pixel on each side.
    // With a one-pixel border, or none, the fill covers the full box.
    const int inset = b > 1 ? 1 : 0;
    const float fx = float(x + inset), fy = float(y + inset);
    const float fw = float(Width - 2 * inset), fh = float(Height - 2 * inset);
    // The border covers the fill's edge, so the fill need not be smooth.
    if (b > 0 && AntiAlias)
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (FillMode == kShapeFillSolid)
        Gdiplus::FillEllipse(graphics, &FillBrush, fx, fy, fw, fh);
    else if (FillMode == kShapeFillGradient)
        Gdiplus::FillEllipse(graphics, GradientBrush(fx, fy).get(), fx, fy, fw, fh);
    if (b >= 1) {
        if (AntiAlias)
            graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::DrawEllipse(graphics, &BorderPen, float(x), float(y), float(Width), float(Height));
    }
}

void TCtrlDBShape::PaintPolygon(Gdiplus::Graphics* graphics, int offsetX, int offsetY)
{
    // With no corners (the shape is not a polygon, or Vertices is at most 0) nothing is painted,
    // not even a border.
    if (VertexArray.empty())
        return;
    std::vector<Gdiplus::PointF> points;
    points.reserve(VertexArray.size());
    for (const Gdiplus::PointF& p : VertexArray)
        points.emplace_back(p.X - float(offsetX), p.Y - float(offsetY));
    const int count = int(points.size());
    if (FillMode == kShapeFillSolid)
        Gdiplus::FillPolygon(graphics, &FillBrush, points.data(), count);
    else if (FillMode == kShapeFillGradient)
        Gdiplus::FillPolygon(graphics, GradientBrush(float(Left - offsetX), float(Top - offsetY)).get(), points.data(),
                             count);
    if (BrdSize > 0)
        Gdiplus::DrawPolygon(graphics, &BorderPen, points.data(), count);
}

void TCtrlDBShape::PaintArrow(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Without the helper, which only Attach creates and only for arrows, nothing is drawn.
    if (!Arrow)
        return;
    // LineInvert runs the arrow from the top right to the bottom left instead of from the top left
    // to the bottom right. The points are in page coordinates, and the offsets and layer are
    // passed to the helper.
    if (LineInvert) {
        Arrow->SetStartPoint(Left + Width, Top);
        Arrow->SetEndPoint(Left, Top + Height);
    } else {
        Arrow->SetStartPoint(Left, Top);
        Arrow->SetEndPoint(Left + Width, Top + Height);
    }
    Arrow->Paint(graphics, offsetX, offsetY, layer);
}
