#pragma once
// What the answer controls that host a native field on the page window share: making the field,
// dressing it in the control's colour, font and read-only state, reading and setting its text,
// and the picture of the field that printing, result documents and the magnifier take in its
// place.
#include "platform/win32/WinTypes.h"

#include <QString>

class TTextFont;
namespace Gdiplus {
class Graphics;
}

// A native field of the class with a sunken edge as a hidden child of the host window, or none
// without one.
HWND CreateHostedField(HWND hostWindow, LPCWSTR className, DWORD style);

// The field's font, made from a text font; kept by the control until its field is gone.
class THostedFont {
public:
    THostedFont() = default;
    THostedFont(const THostedFont&) = delete;
    THostedFont& operator=(const THostedFont&) = delete;
    ~THostedFont();
    // Gives the field a font like the text font at the view's zoom, so that what the reader typed
    // grows and shrinks with the field's box (the previous font is freed once replaced).
    void Apply(HWND field, const TTextFont& font, float zoom);

private:
    HFONT handle_ = nullptr;
};

// The background colour of the field, a system colour resolved.
void SetFieldColour(HWND field, TColor colour);
void SetFieldReadOnly(HWND field, bool readOnly);
QString FieldText(HWND field);
void SetFieldText(HWND field, const QString& text);
// The text of one field into another, when both exist.
void CopyFieldText(HWND to, HWND from);

// The field drawn as a picture: the box filled with its colour and outlined in black, the text
// from its top-left corner, clipped to the box.
void PaintFieldPicture(Gdiplus::Graphics* graphics, int x, int y, int width, int height, TColor colour, TTextFont& font,
                       const QString& text);
