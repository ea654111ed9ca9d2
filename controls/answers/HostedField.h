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
struct RectF;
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

// Where the field lays out its text, in the units of the box the field shows: the field's own
// rectangle scaled from the field's size to the box.
Gdiplus::RectF FieldTextArea(HWND field, const Gdiplus::RectF& box);

// A one-line field drawn as a picture, as the field shows itself: the box filled with its colour
// and outlined in black, the text where the field lays it out (the line centred in its height)
// and clipped there, and a combo box's arrow where the combo box draws it.
void PaintFieldPicture(Gdiplus::Graphics* graphics, HWND field, int x, int y, int width, int height, TColor colour,
                       TTextFont& font, const QString& text);
