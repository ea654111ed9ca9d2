/*
 * Holds the drawing primitives a laid-out formula is painted with. Each symbol stores a float
 * position and a size, set through SetPosition and SetSize, and Paint draws it shifted back by
 * (dx, dy) on a GDI+ graphics. A text also resizes its font to its size. A line runs Size long at
 * Y. A hat or an arc fills a box Size wide and Height tall below Y. The last kind draws a vertical
 * bar Size tall, with short horizontal serifs for kinds 0 and 1. Every colour is stored fully
 * opaque.
 */
#include "equations/EquaSymbol.h"

#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <algorithm>

namespace {

// Alpha is always 255, whatever the colour holds.
Gdiplus::ARGB Opaque(TColor colour) { return ColorToGdiColor(colour, 255); }

}  // namespace

void TEquaSymbol::SetPosition(double x, double y)
{
    X = float(x);
    Y = float(y);
}

void TEquaSymbol::SetSize(double size) { Size = size; }

TEquaSymbolTexto::TEquaSymbolTexto(const QString& text, const TTextFont& font)
    : Text(text), Length(int(text.size())), Font(font)
{
}

void TEquaSymbolTexto::SetSize(double size)
{
    TEquaSymbol::SetSize(size);
    Font.SetSize(float(size));
}

void TEquaSymbolTexto::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    // Only the first Length characters are drawn; the constructor sets Length to the whole text.
    Gdiplus::DrawString(graphics, QStringView(Text).left(Length), Font.GetFont(),
                        Gdiplus::PointF(float(X - dx), float(Y - dy)), nullptr, Font.GetBrush());
}

TEquaSymbolLinea::TEquaSymbolLinea(TColor colour, double lineWidth) : LineWidth(lineWidth), Colour(Opaque(colour)) {}

void TEquaSymbolLinea::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    const Gdiplus::Pen pen{Gdiplus::Color(Colour), float(LineWidth)};
    const double x = X - dx, y = Y - dy;
    // The line is horizontal, from x to x plus Size at y, with the pen width set at construction.
    graphics->DrawLine(&pen, float(x), float(y), float(x + Size), float(y));
}

TEquaSymbolCapote::TEquaSymbolCapote(double kind, TColor colour, double height)
    : Height(height), Kind(kind), Colour(Opaque(colour))
{
}

void TEquaSymbolCapote::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    const Gdiplus::Pen pen{Gdiplus::Color(Colour), 1.0f};
    const double x = X - dx, y = Y - dy, s = Size;
    // Kind 0 is a hat whose two strokes meet at the top middle; every other kind draws the arc.
    if (Kind == 0) {
        graphics->DrawLine(&pen, float(x), float(y + Height), float(x + s / 2), float(y));
        graphics->DrawLine(&pen, float(x + s / 2), float(y), float(x + s), float(y + Height));
        return;
    }
    // The arc runs from 190 to 350 degrees of an ellipse whose ends meet the glyph's lower
    // corners and whose top its upper edge, half a pen inside: it keeps to the glyph's box.
    constexpr double kEndCos = 0.98481, kEndSin = 0.17365;  // of 10 degrees
    // For Size 20 and Height 6, rx = 9.5 / 0.98481 ≈ 9.65 and ry = 5.5 / 0.82635 ≈ 6.66, so the
    // ends land 9.5 either side of the centre at y + 6.
    const double rx = std::max(s / 2 - 0.5, 0.0) / kEndCos, ry = std::max(Height - 0.5, 0.0) / (1 - kEndSin);
    graphics->DrawArc(&pen, float(x + s / 2 - rx), float(y + 0.5), float(2 * rx), float(2 * ry), 190.0f, 160.0f);
}

TEquaSymbolMatriz::TEquaSymbolMatriz(int kind, TColor colour) : Kind(kind), Colour(Opaque(colour)) {}

void TEquaSymbolMatriz::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    // The pen is 2 wide from a size of 30 upward, and 1 below it.
    const double w = Size >= 30 ? 2 : 1;
    const Gdiplus::Pen pen{Gdiplus::Color(Colour), float(w)};
    const double x = X - dx, y = Y - dy, s = Size;
    // The bar stands w inside the point, on the side of what the bracket encloses.
    const double side = Kind % 2 == 0 ? 1 : -1;
    const double bar = x + side * w;
    graphics->DrawLine(&pen, float(bar), float(y + s - w), float(bar), float(y + w));
    if (Kind < 2) {
        const double serif = x + side * 5 * w;
        graphics->DrawLine(&pen, float(serif), float(y + w), float(bar), float(y + w));
        graphics->DrawLine(&pen, float(serif), float(y + s - w), float(bar), float(y + s - w));
    }
}
