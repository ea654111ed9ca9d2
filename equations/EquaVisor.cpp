#include "equations/EquaVisor.h"

TEquaVisor::TEquaVisor() = default;

TEquaVisor::~TEquaVisor() { Clear(); }

void TEquaVisor::Clear() { Symbols.Clear(true); }

void TEquaVisor::AddSymbol(TEquaSymbol* symbol) { Symbols.Add(symbol); }

void TEquaVisor::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    for (int i = 0; i < Symbols.Count(); ++i)
        static_cast<TEquaSymbol*>(Symbols.GetItem(i))->Paint(graphics, dx, dy);
}
