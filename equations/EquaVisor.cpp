/*
 * Keeps an equation's glyphs in a list that owns and frees them, paints them in the order they
 * were added, and measures text ink on a hidden surface.
 */
#include "equations/EquaVisor.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusText.h"

TEquaVisor::TEquaVisor() = default;

TEquaVisor::~TEquaVisor() { Clear(); }

void TEquaVisor::Clear() { Symbols.Clear(true); }

void TEquaVisor::AddSymbol(TEquaSymbol* symbol) { Symbols.AddNew(symbol); }

void TEquaVisor::Paint(Gdiplus::Graphics* graphics, double dx, double dy)
{
    for (int i = 0; i < Symbols.Count(); ++i)
        static_cast<TEquaSymbol*>(Symbols.GetItem(i))->Paint(graphics, dx, dy);
}

Gdiplus::RectF TEquaVisor::InkOf(TTextFont& font, const QString& text)
{
    // The one-pixel bitmap and its graphics are made at the first measure and reused; the bitmap
    // takes the screen's pixels per inch so the measures match painting on the screen.
    if (!Measuring) {
        Surface = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppPARGB);
        Surface->SetResolution(Gdiplus::REAL(ScreenPixelsPerInch()), Gdiplus::REAL(ScreenPixelsPerInch()));
        Measuring = std::make_unique<Gdiplus::Graphics>(Surface.get());
    }
    Gdiplus::RectF ink;
    if (Gdiplus::MeasureInk(Measuring.get(), text, font.GetFont(), &ink) != Gdiplus::Ok)
        ink = Gdiplus::RectF();
    return ink;
}
