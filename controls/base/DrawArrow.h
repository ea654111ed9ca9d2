#pragma once
// The arrow painter of joined blocks and of arrow shapes: a shaft of half-width ArrowSize from a
// start point to an end point with heads at the end, the start, both or none, filled and
// outlined in one pass and its drop shadow in another. The polygon is built only when the ends,
// type or size change and serves every paint after that.
#include "objects/ListObject.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/win32/WinTypes.h"

#include <array>
#include <cstdint>

namespace Gdiplus {
class Graphics;
}
class TCtrlMarco;
class TProjectStream;

// Arrow types: head at the end, head at the start, heads at both ends, bar without heads.
constexpr std::uint32_t kArrowEnd = 0;
constexpr std::uint32_t kArrowStart = 1;
constexpr std::uint32_t kArrowBoth = 2;
constexpr std::uint32_t kArrowBar = 3;

using ArrowPolygon = std::array<Gdiplus::PointF, 11>;

class TDrawArrow : public TBaseObject {
public:
    TDrawArrow();
    ~TDrawArrow() override;

    QString GetTypeName() const override;

    std::uint32_t ArrowType = kArrowEnd;
    int ArrowSize = 3;
    int ArrowAlpha = 255;
    int LineAlpha = 255;
    int ShadowAlpha = 255;
    int ShadowSize = 0;
    TColor ArrowColor = 0x00FF8000;
    TColor LineColor = 0;
    TColor ShadowColor = 0x00808080;
    POINT StartPoint{0, 0};
    POINT EndPoint{0, 0};
    ArrowPolygon Points{};
    int PointCount = 0;
    bool Dirty = false;

    void SetArrowType(std::uint32_t value);
    void SetArrowSize(int value);
    void SetStartPoint(int x, int y);
    void SetEndPoint(int x, int y);
    void SetArrowColor(TColor value);
    void SetArrowAlpha(int value);
    void SetLineColor(TColor value);
    void SetShadowColor(TColor value);
    void SetShadowAlpha(int value);
    void SetShadowSize(int value) { ShadowSize = ClampCoordinate(value); }
    // The outline and shadow of the frame the arrow leaves.
    void TakeFrameStyle(const TCtrlMarco& frame);

    void WriteArrowProperties(TProjectStream& stream) const;
    // True when the key was one of the arrow's.
    bool ReadArrowProperty(QStringView key, QStringView value);

    // The shadow in the bottom layer, the arrow itself in the top layer; nothing in the others
    // or when both ends meet.
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);
    // Rebuilds the polygon, relative to StartPoint, when Dirty.
    void BuildPolygon();

private:
    Gdiplus::SolidBrush fillBrush_;
    Gdiplus::SolidBrush shadowBrush_;
    Gdiplus::Pen linePen_;
};
