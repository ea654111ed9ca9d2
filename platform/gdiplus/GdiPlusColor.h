/*
 * Packs a colour into one 32-bit ARGB value, unpacks each channel by shifting, and converts to a
 * QColor for drawing.
 */
#pragma once
// Colours of the drawing layer: 32-bit ARGB, alpha in the top byte, blue in the low one.
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/win32/WinTypes.h"
#include <QColor>

namespace Gdiplus {

class Color {
public:
    Color() = default;  // opaque black
    Color(ARGB argb) : argb_(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}

    // Each byte goes to its own lane: MakeARGB(128, 255, 0, 16) gives 0x80FF0010.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

    // The cast to BYTE keeps only the low eight bits after the shift, which drops the channels
    // above the one wanted.
    BYTE GetA() const { return BYTE(argb_ >> 24); }
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }

    QColor ToQColor() const { return QColor(GetR(), GetG(), GetB(), GetA()); }

private:
    ARGB argb_ = 0xFF000000;
};

}  // namespace Gdiplus
