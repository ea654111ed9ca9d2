#pragma once
// The glyphs of a laid-out equation: pieces of text, straight lines, hats and brackets, each at
// a point of the equation (pixels) with one main extent. The node tree makes them and the visor
// keeps and paints them.
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusColor.h"
#include "platform/vcl/Classes.h"
#include "windows/TextFont.h"

#include <QString>

namespace Gdiplus {
class Graphics;
}

class TEquaSymbol : public TBaseObject {
public:
    float X = 0, Y = 0;
    // The font size of a text, the length of a line, the width of a hat, the height of a bracket.
    double Size = 0;

    virtual void SetPosition(double x, double y);
    virtual void SetSize(double size);
    // Draws the glyph at (X - dx, Y - dy).
    virtual void Paint(Gdiplus::Graphics* graphics, double dx, double dy) = 0;
};

class TEquaSymbolTexto : public TEquaSymbol {
public:
    TEquaSymbolTexto(const QString& text, const TTextFont& font);

    QString Text;
    int Length = 0;
    TTextFont Font;  // the glyph's own copy

    // The size is the font's size too.
    void SetSize(double size) override;
    void Paint(Gdiplus::Graphics* graphics, double dx, double dy) override;
};

class TEquaSymbolLinea : public TEquaSymbol {
public:
    TEquaSymbolLinea(TColor colour, double lineWidth);

    double LineWidth;
    Gdiplus::ARGB Colour;

    void Paint(Gdiplus::Graphics* graphics, double dx, double dy) override;
};

// Kind 0 is a hat (two strokes meeting at the middle); any other kind an arc over the width.
// Both keep within the width and the height.
class TEquaSymbolCapote : public TEquaSymbol {
public:
    TEquaSymbolCapote(double kind, TColor colour, double height);

    double Height;
    double Kind;
    Gdiplus::ARGB Colour;

    void Paint(Gdiplus::Graphics* graphics, double dx, double dy) override;
};

// Kind 0 a left square bracket, 1 a right one, 2 a left bar, 3 a right bar; a closing glyph
// stands at the right edge of what it closes and draws to the left of its point.
class TEquaSymbolMatriz : public TEquaSymbol {
public:
    TEquaSymbolMatriz(int kind, TColor colour);

    int Kind;
    Gdiplus::ARGB Colour;

    void Paint(Gdiplus::Graphics* graphics, double dx, double dy) override;
};
