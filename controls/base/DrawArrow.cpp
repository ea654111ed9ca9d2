/*
 * Builds and paints an arrow polygon for a line from StartPoint to EndPoint. Shape lays the
 * outline along the positive x axis for the chosen type. BuildPolygon turns that outline onto the
 * start-to-end direction, but only after a geometry setter has set Dirty. Paint then shifts the
 * kept points by StartPoint and the caller's origin, and fills and outlines them. Colour setters
 * only recolour the three drawing objects, so they never force a rebuild, and the four stored
 * properties travel through a descriptor built once.
 */
#include "controls/base/DrawArrow.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlMarco.h"
#include "controls/base/CtrlObject.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The arrow's outline along the x axis from the start (length L, shaft half-width c); the last
// point repeats the first where the outline is drawn as a closed line.
void Shape(ArrowPolygon& points, int& count, std::uint32_t type, float length, float c)
{
    const float L = length;
    // Refills the array from its start and leaves count at the number of points written: 4 for a
    // bar, 8 for one head, 11 for two heads, which is why ArrowPolygon holds 11.
    auto set = [&](std::initializer_list<Gdiplus::PointF> list) {
        count = 0;
        for (const Gdiplus::PointF& p : list)
            points[std::size_t(count++)] = p;
    };
    switch (type) {
    // The tip sits on the start point and the shaft reaches c past the end.
    case kArrowStart:
        set({{0, 0}, {4 * c, 2.5f * c}, {4 * c, c}, {L + c, c}, {L + c, -c}, {4 * c, -c}, {4 * c, -2.5f * c}, {0, 0}});
        break;
    // Each barb reaches 5c from its tip while the shaft narrows at 4c, so the back edges of both
    // heads slant away from the shaft.
    case kArrowBoth:
        set({{0, 0},
             {5 * c, 2.5f * c},
             {4 * c, c},
             {L - 4 * c, c},
             {L - 5 * c, 2.5f * c},
             {L, 0},
             {L - 5 * c, -2.5f * c},
             {L - 4 * c, -c},
             {4 * c, -c},
             {5 * c, -2.5f * c},
             {0, 0}});
        break;
    // A plain rectangle reaching c beyond both ends, with four points and no repeated closing
    // point.
    case kArrowBar: set({{-c, c}, {L + c, c}, {L + c, -c}, {-c, -c}}); break;
    // Also taken by any type value not listed. With L = 100 and c = 3 the shaft runs from x = -3
    // to 88, the barbs sit at x = 85, y = ±7.5, and the tip at (100, 0).
    default:
        set({{-c, c},
             {L - 4 * c, c},
             {L - 5 * c, 2.5f * c},
             {L, 0},
             {L - 5 * c, -2.5f * c},
             {L - 4 * c, -c},
             {-c, -c},
             {-c, c}});
        break;
    }
}

// The arrow's entries in the object text of the control that carries it, in their written order.
// The arrow is no class of the scripts or the factories: the descriptor is not registered.
TControlClass DescribeStored()
{
    TControlClass cls;
    cls.Name = QStringLiteral("TDrawArrow");
    TPropertyList<TDrawArrow> p(cls);
    p.Stored<TTextColor>("ArrowColor", &TDrawArrow::ArrowColor, &TDrawArrow::SetArrowColor);
    p.Stored<TTextInteger>("ArrowAlpha", &TDrawArrow::ArrowAlpha, &TDrawArrow::SetArrowAlpha);
    p.Stored<TTextInteger>("ArrowSize", &TDrawArrow::ArrowSize, &TDrawArrow::SetArrowSize);
    // The type is stored as an integer and read back through SetArrowType, so a negative value (a
    // huge unsigned one) or one above kArrowBar leaves the current type.
    p.Stored<TTextInteger>(
        "ArrowType", [](const TDrawArrow& o) { return int(o.ArrowType); },
        [](TDrawArrow& o, int value) { o.SetArrowType(std::uint32_t(value)); });
    return cls;
}

const TControlClass& StoredText()
{
    // Built once, on first use, and shared by every write and read.
    static const TControlClass cls = DescribeStored();
    return cls;
}

}  // namespace

// The brushes get the default colours because the public fields are declared, and so initialised,
// before these private members.
TDrawArrow::TDrawArrow()
    : fillBrush_(Gdiplus::Color(ColorToGdiColor(ArrowColor, ArrowAlpha))),
      shadowBrush_(Gdiplus::Color(ColorToGdiColor(ShadowColor, ShadowAlpha))),
      linePen_(Gdiplus::Color(ColorToGdiColor(LineColor, LineAlpha)), 1.0f)
{
}

TDrawArrow::~TDrawArrow() = default;

QString TDrawArrow::GetTypeName() const { return QStringLiteral("TDrawArrow"); }

void TDrawArrow::SetArrowType(std::uint32_t value)
{
    // Unchanged or unknown types are ignored; only a real change marks the polygon for rebuilding.
    if (value == ArrowType || value > kArrowBar)
        return;
    ArrowType = value;
    Dirty = true;
}

void TDrawArrow::SetArrowSize(int value)
{
    // Sizes below 1 become 1, so the shaft never collapses; for example, 0 is stored as 1.
    value = std::clamp(value, 1, kMaxCoordinate);
    if (value == ArrowSize)
        return;
    ArrowSize = value;
    Dirty = true;
}

void TDrawArrow::SetStartPoint(int x, int y)
{
    // Only a moved end marks the polygon dirty, so repeating the same point costs no rebuild.
    if (StartPoint.x == x && StartPoint.y == y)
        return;
    StartPoint = POINT{x, y};
    Dirty = true;
}

void TDrawArrow::SetEndPoint(int x, int y)
{
    if (EndPoint.x == x && EndPoint.y == y)
        return;
    EndPoint = POINT{x, y};
    Dirty = true;
}

void TDrawArrow::SetArrowColor(TColor value)
{
    if (value == ArrowColor)
        return;
    ArrowColor = value;
    // Only the brush is recoloured; the polygon's geometry stays valid.
    fillBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ArrowColor, ArrowAlpha)));
}

void TDrawArrow::SetArrowAlpha(int value)
{
    if (value == ArrowAlpha)
        return;
    ArrowAlpha = value;
    fillBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ArrowColor, ArrowAlpha)));
}

void TDrawArrow::SetLineColor(TColor value)
{
    if (value == LineColor)
        return;
    LineColor = value;
    linePen_.SetColor(Gdiplus::Color(ColorToGdiColor(LineColor, LineAlpha)));
}

void TDrawArrow::SetShadowColor(TColor value)
{
    if (value == ShadowColor)
        return;
    ShadowColor = value;
    shadowBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ShadowColor, ShadowAlpha)));
}

void TDrawArrow::SetShadowAlpha(int value)
{
    if (value == ShadowAlpha)
        return;
    ShadowAlpha = value;
    shadowBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ShadowColor, ShadowAlpha)));
}

void TDrawArrow::TakeFrameStyle(const TCtrlMarco& frame)
{
    // Goes through the setters so the pen and the shadow brush pick up the frame's colours.
    SetLineColor(frame.BorderColor);
    SetShadowColor(frame.ShadowColor);
    SetShadowAlpha(frame.ShadowAlpha);
    ShadowSize = frame.ShadowSize;
}

void TDrawArrow::WriteArrowProperties(TProjectStream& stream) const
{
    WritePublishedProperties(stream, *this, StoredText());
}

bool TDrawArrow::ReadArrowProperty(QStringView key, QStringView value)
{
    return ReadPublishedProperty(*this, StoredText(), key, value);
}

// The shapes are symmetric about their axis, so this mirror-and-turn lays them onto the
// start-to-end direction as a plain rotation would.
void TDrawArrow::BuildPolygon()
{
    if (!Dirty)
        return;
    const double dx = EndPoint.x - StartPoint.x;
    const double dy = EndPoint.y - StartPoint.y;
    // Example: start (0,0) and end (0,10) give theta = π/2, cos 0, sin 1 and L = 10, so the end
    // type's tip (10,0) maps to (0,10), onto the end point.
    const double theta = std::atan2(dy, dx);
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    Shape(Points, PointCount, ArrowType, float(std::sqrt(dx * dx + dy * dy)), float(ArrowSize));
    for (int i = 0; i < PointCount; ++i) {
        const double x = Points[std::size_t(i)].X, y = Points[std::size_t(i)].Y;
        // The points stay relative to StartPoint; Paint adds the position on every call.
        Points[std::size_t(i)] = Gdiplus::PointF(float(x * cosT + y * sinT), float(x * sinT - y * cosT));
    }
    Dirty = false;
}

void TDrawArrow::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Equal ends give no direction and zero length, so nothing is drawn.
    if (!graphics || (StartPoint.x == EndPoint.x && StartPoint.y == EndPoint.y))
        return;
    if (layer != kLayerBottom && layer != kLayerTop)
        return;
    BuildPolygon();
    // The shadow is the same polygon shifted ShadowSize to the right and down.
    const float shift = layer == kLayerBottom ? float(ShadowSize) : 0.0f;
    ArrowPolygon placed;
    for (int i = 0; i < PointCount; ++i) {
        const Gdiplus::PointF& p = Points[std::size_t(i)];
        placed[std::size_t(i)] =
            Gdiplus::PointF(p.X + float(StartPoint.x - offsetX) + shift, p.Y + float(StartPoint.y - offsetY) + shift);
    }
    // The caller's smoothing mode is restored once drawing is done.
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (layer == kLayerBottom) {
        Gdiplus::FillPolygon(graphics, &shadowBrush_, placed.data(), PointCount, Gdiplus::FillModeAlternate);
    } else {
        Gdiplus::FillPolygon(graphics, &fillBrush_, placed.data(), PointCount, Gdiplus::FillModeAlternate);
        // DrawPolygon joins the last point to the first itself, so the bar's four points give a
        // full outline.
        Gdiplus::DrawPolygon(graphics, &linePen_, placed.data(), PointCount);
    }
    graphics->SetSmoothingMode(smoothing);
}
