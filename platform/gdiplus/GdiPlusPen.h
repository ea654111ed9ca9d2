#pragma once
// Pens of the drawing layer: a colour or a brush and a width in world units, mitred joins,
// solid or with one of the standard dash patterns, centred on the outline or inside it, with a
// cap at each end of a line.
#include "platform/gdiplus/GdiPlusBrush.h"
#include <QPen>

namespace Gdiplus {

// Dashes and gaps are multiples of the pen's width.
enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,        // 3 on, 1 off
    DashStyleDot = 2,         // 1 on, 1 off
    DashStyleDashDot = 3,     // 3 on, 1 off, 1 on, 1 off
    DashStyleDashDotDot = 4,  // 3 on, 1 off, 1 on, 1 off, 1 on, 1 off
    DashStyleCustom = 5,      // not offered: no pattern can be given
};

// Where a closed figure's outline goes: centred on it, or wholly inside it. A pen of width 1 or
// less is always centred.
enum PenAlignment : int {
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1,
};

// The end of a line: the plain caps stay within half the pen's width of the end, the anchors
// are figures about twice the pen's width across, centred on the end (the arrow's tip on it).
// Values the layer does not know end flat.
enum LineCap : int {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Status GetLastStatus() const;
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dash_; }
    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return alignment_; }
    // Any value is kept; only the known ones are drawn.
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    // Inset and wider than one unit: outlines are drawn inside the figure.
    bool DrawsInside() const { return alignment_ == PenAlignmentInset && width_ > 1.0f; }

    QPen ToQPen() const;

private:
    Status SetStatus(Status status) const;

    QBrush brush_;
    Color color_;
    REAL width_;
    DashStyle dash_ = DashStyleSolid;
    PenAlignment alignment_ = PenAlignmentCenter;
    LineCap startCap_ = LineCapFlat;
    LineCap endCap_ = LineCapFlat;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
