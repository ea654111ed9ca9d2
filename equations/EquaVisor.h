#pragma once
// The laid-out glyphs of one equation, in the order the node tree made them, and the font whose
// colour the tree gives to lines, hats and brackets.
#include "equations/EquaSymbol.h"
#include "objects/ListObject.h"
#include "windows/TextFont.h"

class TEquaVisor : public TObject {
public:
    TEquaVisor();
    ~TEquaVisor() override;
    TEquaVisor(const TEquaVisor&) = delete;
    TEquaVisor& operator=(const TEquaVisor&) = delete;

    TTextFont Font;
    TListObject Symbols{32};

    // Frees every glyph.
    void Clear();
    // The visor owns the glyph from then on.
    void AddSymbol(TEquaSymbol* symbol);
    // Paints every glyph at its position minus (dx, dy).
    void Paint(Gdiplus::Graphics* graphics, double dx, double dy);
    TColor GetColour() const { return Font.GetColor(); }
};
