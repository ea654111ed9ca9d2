/*
 * Describes the plane to the control registry, turns mouse drags between grid points into stored
 * lines, and paints the grid, the lines and two buttons. The size and colour setters keep the
 * cached pens and brush in step with the fields. Recalc must run before the buttons can be hit or
 * drawn, because it sets their column. A drag starts in MouseDown and is followed by MouseMove,
 * which moves the free end of a rubber-band line. MouseUp either adds the finished line or acts on
 * a button. Paint draws only the grid rows and columns that fall inside the clip.
 */
#include "equations/CtrlDBGeoPlane.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"
#include "platform/win32/WinUser.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using enum TPropertyText;
using P = TCtrlDBGeoPlane;

constexpr int kButtonSize = 12;
constexpr int kButtonColumn = 16;  // the width the buttons add beside the grid
// The second button starts two pixels below the first one's 12 rows; ButtonAt and Paint both place
// the buttons from these constants.
constexpr int kSecondButtonTop = 14;

TControlClass Describe()
{
    // Registered under its own name and its base class's, for elements of type etGeoPlane.
    TControlClass cls =
        DescribeControl<TCtrlDBGeoPlane, TCtrlDBTestObj>("TCtrlDBGeoPlane", "TCtrlDBTestObj", {etGeoPlane});
    TPropertyList<P> p(cls);
    p.Field("Rows", "Integer", &P::Rows, &P::SetRows, Stored);
    p.Field("Cols", "Integer", &P::Cols, &P::SetCols, Stored);
    p.Field("CellSize", "Integer", &P::CellSize, &P::SetCellSize, Stored);
    p.Field("PointSize", "Integer", &P::PointSize, &P::SetPointSize, Stored);
    p.Field("LineThin", "Integer", &P::LineThin, &P::SetLineThin, Stored);
    p.Field("AntiAlias", "Boolean", &P::AntiAlias, &P::SetAntiAlias, Stored);
    p.Field("DrawGrid", "Boolean", &P::DrawGrid, &P::SetDrawGrid, Stored);
    p.Field("DrawPoints", "Boolean", &P::DrawPoints, &P::SetDrawPoints, Stored);
    p.Field("LineColor", "TColor", &P::LineColor, &P::SetLineColor, Stored);
    p.Field("GridColor", "TColor", &P::GridColor, &P::SetGridColor, Stored);
    p.Field("PointColor", "TColor", &P::PointColor, &P::SetPointColor, Stored);
    // The lines read replace those there were.
    p.NamedChild(
        "Lines", "TListObject",
        [](const P& o, TProjectStream& stream, const QString&) { stream.WriteObjectBlock(o.Lines); },
        [](P& o, QIODevice& stream) {
            o.Lines.Clear(true);
            o.Lines.ReadBlock(stream);
        });
    return cls;
}

// Alpha is always 255, so every pen and brush is drawn opaque whatever the colour holds.
Gdiplus::Color Opaque(TColor color) { return Gdiplus::Color(ColorToGdiColor(color, 255)); }

}  // namespace

const TControlClass TCtrlDBGeoPlane::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBGeoPlane::Descriptor);

// The pens and brush start from the fields' default values; the setters below keep them matching.
TCtrlDBGeoPlane::TCtrlDBGeoPlane()
    : TCtrlDBTestObj(etGeoPlane), linePen_(Opaque(LineColor), float(LineThin)), gridPen_(Opaque(GridColor), 1.0f),
      pointBrush_(Opaque(PointColor))
{
    Lines.SetName(QStringLiteral("Lines"));
    // Round anchor caps give each line's ends a round shape over the grid points.
    linePen_.SetStartCap(Gdiplus::LineCapRoundAnchor);
    linePen_.SetEndCap(Gdiplus::LineCapRoundAnchor);
}

TCtrlDBGeoPlane::~TCtrlDBGeoPlane() = default;

// ---- setters ----

void TCtrlDBGeoPlane::SetRows(int value)
{
    // Only 2 to kMaxCells is accepted; any other value leaves both the field and the dirty flag as
    // they were.
    if (value > 1 && value <= kMaxCells) {
        Rows = value;
        SetDirty(true);
    }
}

void TCtrlDBGeoPlane::SetCols(int value)
{
    if (value > 1 && value <= kMaxCells) {
        Cols = value;
        SetDirty(true);
    }
}

void TCtrlDBGeoPlane::SetCellSize(int value)
{
    // Cells must be at least 4 pixels wide.
    if (value > 3 && value <= kMaxPixels) {
        CellSize = value;
        SetDirty(true);
    }
}

void TCtrlDBGeoPlane::SetPointSize(int value)
{
    if (value >= 0 && value <= kMaxPixels) {
        PointSize = value;
        SetDirty(true);
    }
}

void TCtrlDBGeoPlane::SetLineThin(int value)
{
    if (value >= 0 && value <= kMaxPixels) {
        LineThin = value;
        // The pen width follows the field, so the next Paint draws lines at the new thickness.
        linePen_.SetWidth(float(value));
        SetDirty(true);
    }
}

void TCtrlDBGeoPlane::SetLineColor(TColor value)
{
    // The colour setters update the field and its pen or brush but do not call SetDirty.
    LineColor = value;
    linePen_.SetColor(Opaque(value));
}

void TCtrlDBGeoPlane::SetGridColor(TColor value)
{
    GridColor = value;
    gridPen_.SetColor(Opaque(value));
}

void TCtrlDBGeoPlane::SetPointColor(TColor value)
{
    PointColor = value;
    pointBrush_.SetColor(Opaque(value));
}

// ---- size, attach and answers ----

void TCtrlDBGeoPlane::Recalc(Gdiplus::Graphics* graphics)
{
    // The grid has Cols + 1 points, and the last one's full size is added. For example, 4 columns
    // of 16 with PointSize 5 give a width of 69.
    Width = PointSize + Cols * CellSize;
    Height = PointSize + Rows * CellSize;
    if (!ReadOnly) {
        // With the defaults, the buttons start at x 73 and the width grows to 85; a read-only
        // plane gets no button column.
        buttonX_ = Width + 4;
        Width += kButtonColumn;
    }
    TCtrlDBTestObj::Recalc(graphics);
}

bool TCtrlDBGeoPlane::Attach(TObject* ownerComponent, HWND hostWindow)
{
    const bool attached = TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
    if (!DrawGrid && !DrawPoints)
        DrawGrid = true;  // a plane without grid and points would show nothing to draw on
    return attached;
}

// Reports success without touching maximum or obtained, so the plane adds nothing to the score.
bool TCtrlDBGeoPlane::EvaluateAnswer(double&, double&) { return true; }

void TCtrlDBGeoPlane::SetAnswer(const QString&) {}

void TCtrlDBGeoPlane::ClearAnswer() {}

void TCtrlDBGeoPlane::CopyAnswer(const TCtrlDBTestObj& from)
{
    // A control of any other type is ignored, and this plane's lines stay unchanged.
    const auto* plane = dynamic_cast<const TCtrlDBGeoPlane*>(&from);
    if (!plane)
        return;
    Lines.Clear(true);
    for (int i = 0; i < plane->Lines.Count(); ++i) {
        auto* line = new TGeoPlaneLine;
        line->Assign(*plane->Line(i));
        Lines.Add(line);
    }
}

// ---- hit tests ----

TCtrlDBGeoPlane::TPlaneButton TCtrlDBGeoPlane::ButtonAt(int x, int y) const
{
    // The hit box is 16 pixels wide; y 0–11 hits the first button, y 14–25 the second, and y 12–13
    // hits neither.
    if (x < buttonX_ || x > buttonX_ + kButtonColumn - 1)
        return pbNone;
    if (y >= 0 && y <= kButtonSize - 1)
        return pbClearAll;
    if (y >= kSecondButtonTop && y <= kSecondButtonTop + kButtonSize - 1)
        return pbRemoveLast;
    return pbNone;
}

bool TCtrlDBGeoPlane::NearGridPoint(int x, int y, int& column, int& row) const
{
    // A hit lies in the point's box or one pixel past it. With CellSize 16 and PointSize 5, x 35
    // gives a remainder of 3, so column 2; x 40 gives a remainder of 8, so no point.
    if (x < 0 || y < 0 || x % CellSize > PointSize + 1 || y % CellSize > PointSize + 1)
        return false;
    column = x / CellSize;
    row = y / CellSize;
    return true;
}

bool TCtrlDBGeoPlane::HasLine(int x1, int y1, int x2, int y2) const
{
    for (int i = 0; i < Lines.Count(); ++i)
        if (Line(i)->Joins(x1, y1, x2, y2))
            return true;
    return false;
}

// ---- mouse ----

bool TCtrlDBGeoPlane::MouseDown(int x, int y)
{
    if (ReadOnly)
        return false;
    int column = 0, row = 0;
    if (NearGridPoint(x - Left, y - Top, column, row)) {
        startColumn_ = column;
        startRow_ = row;
        // A drag starts only on a point the grid has. Column == Cols passes, since Cols cells have
        // Cols + 1 points; NearGridPoint has already rejected negative positions.
        if (HasGridPoint(column, row)) {
            freeX_ = float(x - Left);
            freeY_ = float(y - Top);
            dragging_ = true;
        }
    }
    // True only when a drag has just begun.
    return dragging_;
}

bool TCtrlDBGeoPlane::MouseMove(int x, int y)
{
    if (ReadOnly)
        return false;
    const int px = x - Left, py = y - Top;
    bool overTarget = false;
    if (dragging_) {
        // Paint adds half a point back through gx, so the rubber line's free end lands under the
        // cursor.
        freeX_ = float(px - PointSize / 2);
        freeY_ = float(py - PointSize / 2);
        int column = 0, row = 0;
        overTarget = NearGridPoint(px, py, column, row) && HasGridPoint(column, row);
    } else {
        overTarget = ButtonAt(px, py) != pbNone;
    }
    // The link cursor shows over a valid drop point while dragging, or over a button otherwise.
    SetCursor(overTarget ? Shared.LinkCursor : Shared.ArrowCursor);
    return dragging_;
}

bool TCtrlDBGeoPlane::MouseUp(int x, int y)
{
    if (ReadOnly)
        return false;
    const int px = x - Left, py = y - Top;
    if (dragging_) {
        dragging_ = false;
        int column = 0, row = 0;
        // A line is added only between two different existing points, and only when no stored line
        // already Joins them.
        if (NearGridPoint(px, py, column, row) && HasGridPoint(column, row) &&
            (column != startColumn_ || row != startRow_) && !HasLine(startColumn_, startRow_, column, row))
            Lines.Add(new TGeoPlaneLine(startColumn_, startRow_, column, row));
        // The release is reported as handled even when no line was added.
        return true;
    }
    switch (ButtonAt(px, py)) {
    case pbClearAll: Lines.Clear(true); break;
    case pbRemoveLast:
        if (Lines.Count() > 0)
            Lines.Delete(Lines.Count() - 1, true);
        break;
    case pbNone: break;
    }
    return true;
}

// ---- painting ----

void TCtrlDBGeoPlane::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    const int left = Left - offsetX, top = Top - offsetY;
    if (!ReadOnly) {
        if (Shared.PlaneImage1)
            graphics->DrawImage(Shared.PlaneImage1, buttonX_ + left, top, kButtonSize, kButtonSize);
        if (Shared.PlaneImage2)
            graphics->DrawImage(Shared.PlaneImage2, buttonX_ + left, top + kSecondButtonTop, kButtonSize, kButtonSize);
    }
    // The previous smoothing mode is saved and restored only when AntiAlias changed it.
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    if (AntiAlias)
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const float half = float(PointSize) / 2, cell = float(CellSize);
    const float gx = float(left) + half, gy = float(top) + half;
    PaintGrid(graphics, gx, gy);
    for (int i = 0; i < Lines.Count(); ++i) {
        const TGeoPlaneLine* line = Line(i);
        // Line ends are grid coordinates, scaled by the cell size from the first point's centre.
        graphics->DrawLine(&linePen_, gx + float(line->CoordX1) * cell, gy + float(line->CoordY1) * cell,
                           gx + float(line->CoordX2) * cell, gy + float(line->CoordY2) * cell);
    }
    // While dragging, a rubber line runs from the start point to the free end tracked in
    // MouseMove.
    if (dragging_)
        graphics->DrawLine(&linePen_, gx + float(startColumn_) * cell, gy + float(startRow_) * cell, gx + freeX_,
                           gy + freeY_);
    if (AntiAlias)
        graphics->SetSmoothingMode(smoothing);
}

namespace {

// The grid lines [first, last] of a side that come within reach of the clip's span [from, to]:
// a plane of a thousand cells a side would otherwise draw a million points at every paint.
std::pair<int, int> LinesWithin(float origin, float cell, float reach, float from, float to, int count)
{
    // Clamping to [-1, count + 1] keeps the later int conversion in range for any clip, however
    // far away.
    const auto line = [&](float at) { return std::clamp(double(at - origin) / cell, -1.0, double(count) + 1); };
    return {std::max(0, int(std::floor(line(from - reach)))), std::min(count, int(std::ceil(line(to + reach))))};
}

}  // namespace

void TCtrlDBGeoPlane::PaintGrid(Gdiplus::Graphics* graphics, float gx, float gy)
{
    const float half = float(PointSize) / 2, cell = float(CellSize);
    Gdiplus::RectF clip(gx, gy, float(Cols) * cell, float(Rows) * cell);
    graphics->GetClipBounds(&clip);
    // Reach covers half a point, the grid pen's width and one pixel, so partly visible points and
    // lines are still drawn.
    const float reach = half + gridPen_.GetWidth() + 1;
    const auto [firstRow, lastRow] = LinesWithin(gy, cell, reach, clip.Y, clip.Y + clip.Height, Rows);
    const auto [firstCol, lastCol] = LinesWithin(gx, cell, reach, clip.X, clip.X + clip.Width, Cols);
    // The ranges are inclusive: lastRow can equal Rows, which draws the closing line along the
    // grid's bottom edge.
    if (DrawGrid) {
        for (int r = firstRow; r <= lastRow; ++r)
            graphics->DrawLine(&gridPen_, gx, gy + float(r) * cell, gx + float(Cols) * cell, gy + float(r) * cell);
        for (int c = firstCol; c <= lastCol; ++c)
            graphics->DrawLine(&gridPen_, gx + float(c) * cell, gy, gx + float(c) * cell, gy + float(Rows) * cell);
    }
    if (DrawPoints) {
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstCol; c <= lastCol; ++c)
                Gdiplus::FillEllipse(graphics, &pointBrush_, gx + float(c) * cell - half, gy + float(r) * cell - half,
                                     float(PointSize), float(PointSize));
    }
}
