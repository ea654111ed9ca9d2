/*
 * Lays out and draws the limit, sum, integral and grid nodes of an equation tree. Each three-child
 * node adopts its children, shrinks the first two and only then lays itself out, so its final size
 * comes from the shrunk bounds. Layout derives the node's size from its children's sizes and ends
 * in Replace, which calls SetPosition to place the children at absolute coordinates; SetPosition
 * returns at once when Placed reports that nothing moved. Emit adds the operator's own glyph
 * through the visor before the children's glyphs, and WriteCode and Clone rebuild the node from
 * its children's code or copies.
 */
#include "equations/EquaLargeOperators.h"

#include "equations/EquaOperators.h"
#include "equations/EquaVisor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// ---- ECPLimite ----

ECPLimite::ECPLimite(ECPObject* variable, ECPObject* target, ECPObject* body, const TTextFont& font)
    : ECPObject3(variable, target, body), Font(std::make_unique<TTextFont>(font))
{
    // Adopt comes first so that each bound's change of size during shrinking already reaches this
    // node through its Parent; the Layout after it settles size and positions from the shrunk
    // children.
    Adopt();
    First->Shrink();
    Second->Shrink();
    Layout();
}

double ECPLimite::Baseline() const { return Third->Baseline(); }

void ECPLimite::Layout()
{
    // below is the offset from the node's top to the row of variable and target: the body's axis
    // plus 2 plus half the font size. With fs 12 and a body axis of 10 it is 18; with a body 20
    // high and bounds 9 high the height is 18 + max(9, 9, 2) = 27.
    const double fs = Font->GetSize(), bC = Third->Baseline();
    const double below = bC + 2 + fs / 2;
    // The extra fs in the width is the gap between variable and target where the arrow goes.
    SetSize(First->Width + Second->Width + Third->Width + fs,
            below + std::max({First->Height, Second->Height, Third->Height - below}));
    Replace();
}

void ECPLimite::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double fs = Font->GetSize();
    // m is the height of the variable-and-target row; each of the two is centred vertically within
    // it.
    const double m = std::max(First->Height, Second->Height);
    const double below = y + Third->Baseline() + 2 + fs / 2;
    First->SetPosition(x, below + (m - First->Height) / 2);
    Second->SetPosition(x + First->Width + fs, below + (m - Second->Height) / 2);
    // The body starts after the row's full width, so the "lim" label drawn above the row never
    // overlaps it.
    Third->SetPosition(x + First->Width + Second->Width + fs, y);
    Store(x, y);
}

void ECPLimite::Emit(TEquaVisor& visor)
{
    const double fs = Font->GetSize(), bC = Third->Baseline();
    const double m = std::max(First->Height, Second->Height);
    // "lim" over the variable, the arrow and the target, on the line of the body: its axis (where
    // the font centres "=") on the body's.
    const Gdiplus::RectF equals = visor.InkOf(*Font, QStringLiteral("="));
    const Gdiplus::RectF lim = visor.InkOf(*Font, QStringLiteral("lim"));
    const double below = First->Width + Second->Width + fs;
    // The font's "=" ink centre is taken as its axis; shifting by the body's axis minus that
    // centre puts the label's axis on the body's, and adding lim.Y gives the top of the label's
    // ink. With Y 0, bC 10, "=" ink at 5 and 4 high, and lim.Y 3, limTop = 10 - 7 + 3 = 6.
    const double limTop = Y + bC - (equals.Y + equals.Height / 2) + lim.Y;
    // Keep never enlarges the label beyond its font size; the box is as wide as the row below it.
    EmitSign(visor, *Font, QStringLiteral("lim"), QRectF(X, limTop, below, lim.Height), TSignFit::Keep);
    // The arrow in the gap between the variable and the target, across the middle of their row.
    const double row = Y + bC + 2 + fs / 2;
    // The arrow's box starts a pixel after the variable and is fs - 2 wide, leaving a pixel on
    // each side of the gap.
    EmitFaceSign(visor, "Wingdings 3", QStringLiteral("g"), fs, QRectF(X + First->Width + 1, row, fs - 2, m),
                 TSignFit::Keep);
    EmitChildren(visor);
}

// The code is 'l' followed by the three children's code in stored order; CodeOf gives nothing for
// a null child.
QByteArray ECPLimite::WriteCode() const { return 'l' + CodeOf(First) + CodeOf(Second) + CodeOf(Third); }

ECPObject* ECPLimite::Clone() const { return new ECPLimite(CloneOf(First), CloneOf(Second), CloneOf(Third), *Font); }

// ---- ECPSumatorio ----

ECPSumatorio::ECPSumatorio(ECPObject* upper, ECPObject* lower, ECPObject* body) : ECPObject3(upper, lower, body)
{
    Adopt();
    First->Shrink();
    Second->Shrink();
    Layout();
}

// The sigma's column is as wide as the wider bound, and at least 0.8 of the band: a band of 20
// gives at least 16.
double ECPSumatorio::SigmaWidth(double band) const { return std::max({First->Width, Second->Width, 0.8 * band}); }

// The axis lies in the middle of the band between the bounds.
double ECPSumatorio::Baseline() const { return First->Height + (Height - First->Height - Second->Height) / 2; }

void ECPSumatorio::Layout()
{
    // The body may reach into the bands of the bounds by the height of the smaller bound.
    const double band = std::max(Third->Height - 2 * std::min(First->Height, Second->Height), 20.0);
    SetSize(SigmaWidth(band) + Third->Width, First->Height + Second->Height + band);
    Replace();
}

void ECPSumatorio::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    // The band is recovered from Height, since Layout set Height to both bounds plus the band.
    const double band = Height - First->Height - Second->Height;
    const double m = SigmaWidth(band);
    // Both bounds are centred over the sigma's column; the body is centred on the middle of the
    // band and may reach into the bounds' bands.
    First->SetPosition(x + m / 2 - First->Width / 2, y);
    Second->SetPosition(x + m / 2 - Second->Width / 2, y + Height - Second->Height);
    Third->SetPosition(x + m, y + First->Height + band / 2 - Third->Height / 2);
    Store(x, y);
}

void ECPSumatorio::Emit(TEquaVisor& visor)
{
    // The sigma fills the band between the bounds, as wide as they are.
    const double n = std::trunc(Height - First->Height - Second->Height);
    const double m = SigmaWidth(Height - First->Height - Second->Height);
    EmitFaceSign(visor, "Symbol", QStringLiteral("S"), n, QRectF(X, Y + First->Height + 1, m, n - 2), TSignFit::Fill);
    EmitChildren(visor);
}

QByteArray ECPSumatorio::WriteCode() const { return 's' + CodeOf(First) + CodeOf(Second) + CodeOf(Third); }

ECPObject* ECPSumatorio::Clone() const { return new ECPSumatorio(CloneOf(First), CloneOf(Second), CloneOf(Third)); }

// ---- ECPIntegral ----

namespace {

constexpr char16_t kIntegralSign = 0xF2;  // in the Symbol face

}  // namespace

ECPIntegral::ECPIntegral(ECPObject* upper, ECPObject* lower, ECPObject* integrand) : ECPObject3(upper, lower, integrand)
{
    Adopt();
    First->Shrink();
    Second->Shrink();
    Layout();
}

// Read from the current Height, so before the first SetSize it can be negative; Emit clamps it for
// the box width. With Height 60 and bound baselines 6 and 5 it is 0.75 * 49 = 36.75.
double ECPIntegral::SignHeight() const { return 0.75 * (Height - First->Baseline() - Second->Baseline()); }

// The axis is the integrand's, which sits directly below the upper bound.
double ECPIntegral::Baseline() const { return First->Height + Third->Baseline(); }

void ECPIntegral::Layout()
{
    const double s = SignHeight();
    // Each child is offset right by its own share of the sign height; with s 36.75 the upper bound
    // starts at 18.4, the integrand at 14.7 and the lower bound at 12.1. The three are stacked, so
    // the height is their sum.
    SetSize(std::max({First->Width + 0.5 * s, Second->Width + 0.33 * s, Third->Width + 0.4 * s}),
            First->Height + Second->Height + Third->Height);
    Replace();
}

void ECPIntegral::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double s = SignHeight();
    First->SetPosition(x + 0.5 * s, y);
    Second->SetPosition(x + 0.33 * s, y + Height - Second->Height);
    Third->SetPosition(x + 0.4 * s, y + First->Height);
    Store(x, y);
}

void ECPIntegral::Emit(TEquaVisor& visor)
{
    // The sign before the integrand, from the upper bound's axis down to the lower bound, which
    // stands further left than the upper one.
    const double n = SignHeight(), s = std::max(n, 0.0);
    const double top = Y + First->Baseline(), bottom = Y + Height - Second->Height;
    // The box is 0.4 * s - 1 wide, so the sign ends a pixel before the integrand begins.
    EmitFaceSign(visor, "Symbol", QString(QChar(kIntegralSign)), n, QRectF(X, top, 0.4 * s - 1, bottom - top),
                 TSignFit::Fill);
    EmitChildren(visor);
}

QByteArray ECPIntegral::WriteCode() const { return 'i' + CodeOf(First) + CodeOf(Second) + CodeOf(Third); }

ECPObject* ECPIntegral::Clone() const { return new ECPIntegral(CloneOf(First), CloneOf(Second), CloneOf(Third)); }

// ---- ECPMatriz ----

ECPMatriz::ECPMatriz(qint32 columns, qint32 rows, std::vector<ECPObject*> cells)
    : ECPObjectN(std::move(cells)), Columns(columns), Rows(rows)
{
    Adopt();
    Layout();
}

bool ECPMatriz::HasGrid() const
{
    // Both counts must be positive and their product must equal the number of cells; the product
    // is taken in 64 bits so large counts cannot overflow. Three columns and two rows need six
    // cells; with five, every grid vector is empty and the node has size 0 by 0.
    return Columns > 0 && Rows > 0 && qint64(Columns) * qint64(Rows) == qint64(Children.size());
}

std::vector<double> ECPMatriz::ColumnWidths() const
{
    // Cells are stored row by row, so cell i lies in column i % Columns: with three columns, cell
    // 4 is in column 1 of row 1.
    std::vector<double> widths(HasGrid() ? size_t(Columns) : 0, 0.0);
    for (size_t i = 0; i < widths.size() * size_t(Rows); ++i)
        widths[i % widths.size()] = std::max(widths[i % widths.size()], Children[i]->Width);
    return widths;
}

std::vector<double> ECPMatriz::RowHeights() const
{
    std::vector<double> heights(HasGrid() ? size_t(Rows) : 0, 0.0);
    for (size_t i = 0; i < heights.size() * size_t(Columns); ++i)
        heights[i / size_t(Columns)] = std::max(heights[i / size_t(Columns)], Children[i]->Height);
    return heights;
}

double ECPMatriz::Baseline() const { return Height / 2; }

double ECPMatriz::ColumnGap(const std::vector<double>& heights)
{
    // Zero when there are no rows.
    return heights.empty() ? 0 : *std::min_element(heights.begin(), heights.end()) / 2;
}

void ECPMatriz::Layout()
{
    const std::vector<double> widths = ColumnWidths(), heights = RowHeights();
    // Only the spaces between columns take a gap: three columns with a lowest row of 10 add 2 * 5
    // = 10. The gaps are the starting value of the width sum.
    const double gaps = widths.empty() ? 0 : ColumnGap(heights) * double(widths.size() - 1);
    SetSize(std::accumulate(widths.begin(), widths.end(), gaps), std::accumulate(heights.begin(), heights.end(), 0.0));
    Replace();
}

void ECPMatriz::SetPosition(double x, double y)
{
    // Storing first clears Unplaced; there is no Placed check, so the cells are placed on every
    // call.
    Store(x, y);
    const std::vector<double> widths = ColumnWidths(), heights = RowHeights();
    const double gap = ColumnGap(heights);
    double cy = y;
    for (size_t r = 0; r < heights.size(); ++r) {
        double cx = x;
        for (size_t c = 0; c < widths.size(); ++c) {
            // The same row-by-row index as ColumnWidths; with no grid both loops are empty.
            ECPObject* cell = Children[c + widths.size() * r];
            // Each cell is centred in the box of its column width and row height.
            cell->SetPosition(cx + widths[c] / 2 - cell->Width / 2, cy + heights[r] / 2 - cell->Height / 2);
            cx += widths[c] + gap;
        }
        cy += heights[r];
    }
}

void ECPMatriz::Emit(TEquaVisor& visor) { EmitChildren(visor); }

QByteArray ECPMatriz::WriteCode() const
{
    // Two columns and one row write "m#2#1", followed by the cells' code in stored order.
    QByteArray code = "m#" + QByteArray::number(Columns) + '#' + QByteArray::number(Rows);
    for (const ECPObject* cell : Children)
        code += CodeOf(cell);
    return code;
}

ECPObject* ECPMatriz::Clone() const
{
    std::vector<ECPObject*> cells;
    cells.reserve(Children.size());
    for (const ECPObject* cell : Children)
        cells.push_back(CloneOf(cell));
    return new ECPMatriz(Columns, Rows, std::move(cells));
}
