#pragma once
// The laid-out glyphs of one equation, in the order the node tree made them, and the font whose
// colour the tree gives to lines, hats and brackets.
#include "equations/EquaSymbol.h"
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "windows/TextFont.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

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
    // The visor owns the glyph from then on; the glyph is a new one, in no list yet.
    void AddSymbol(TEquaSymbol* symbol);
    // Paints every glyph at its position minus (dx, dy).
    void Paint(Gdiplus::Graphics* graphics, double dx, double dy);
    TColor GetColour() const { return Font.GetColor(); }
    // The box the text inks when drawn in the font at a point, relative to that point, measured
    // on the screen as the parser measures: signs are placed by what shows of them.
    Gdiplus::RectF InkOf(TTextFont& font, const QString& text);

private:
    std::unique_ptr<Gdiplus::Bitmap> Surface;  // made for the first measure
    std::unique_ptr<Gdiplus::Graphics> Measuring;
};
