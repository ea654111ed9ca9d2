/*
 * Keeps a text font's settings and builds the GDI+ font for them on demand. Changes to face,
 * style, size, unit or index mode go through setters that mark the font changed and drop the
 * cached font, so the next GetFont builds a fresh one; colour and alpha only rebuild the brush.
 * GetFont tries the program's private font collection first, then the system face, then Arial,
 * then Arial in points. TFontFormat adds line metrics, which are measured each time a font is
 * built and zeroed when it is released.
 */
#include "windows/TextFont.h"

#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/Bounds.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "windows/ProgramFonts.h"

#include <algorithm>
#include <cmath>

// Shared settings; GetEmSize reads DefFontsize from here.
TTextSettings TextSettings;

// Puts every setting back to its default-constructed value.
void ResetTextSettings() { TextSettings = TTextSettings(); }

int ScreenPixelsPerInch() { return GetDeviceCaps(nullptr, LOGPIXELSY); }

// ---- TTextFont ----

TTextFont::TTextFont() : Brush(Gdiplus::Color(0xFF000000)) {}

// The face is cut to kMaxFaceLength, and the size is stored directly without the clamp SetSize
// applies.
TTextFont::TTextFont(const QString& face, int size) : TTextFont()
{
    Face = face.left(kMaxFaceLength);
    Size = float(size);
}

// Copies the settings, not the cached font: the copy builds its own on its first GetFont.
TTextFont::TTextFont(const TTextFont& other) : TTextFont() { AssignFont(other); }

TTextFont::~TTextFont() { TTextFont::ReleaseFont(); }

QString TTextFont::GetTypeName() const { return QStringLiteral("TTextFont"); }

// Writes under the same keys ReadProperty accepts, so a written font reads back.
void TTextFont::WriteProperties(TProjectStream& stream) const
{
    TBaseObject::WriteProperties(stream);
    stream.WriteString(u"Face", Face);
    stream.WriteFloat(u"Size", Size);
    stream.WriteInteger(u"Style", Style);
    stream.WriteInteger(u"Unit", Unit);
    stream.WriteColor(u"Color", Color);
    stream.WriteInteger(u"Alpha", Alpha);
    stream.WriteInteger(u"IdxMode", IdxMode);
}

void TTextFont::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"Face")
        SetFace(UnescapeText(value));
    else if (key == u"Size")
        SetSize(ClampToFloat(ParseFloat(value), kMaxFontSize));
    else if (key == u"Style")
        SetStyle(ParseInteger(value));
    else if (key == u"Unit")
        SetUnit(ParseInteger(value));
    else if (key == u"Color")
        SetColor(ParseColor(value));
    else if (key == u"Alpha")
        SetAlpha(ParseInteger(value));
    else if (key == u"IdxMode")
        SetIdxMode(ParseInteger(value));
    else
        TBaseObject::ReadProperty(key, value);
}

void TTextFont::ReleaseFont() { Font.reset(); }

float TTextFont::GetEmSize() const
{
    // A size of 0 or below (or no number at all) would give no font: the default size stands in.
    const float size =
        (std::isfinite(Size) && Size > 0) ? Size : float(TextSettings.DefFontsize > 0 ? TextSettings.DefFontsize : 10);
    // Example: a Size of 12 in normal mode at 120 pixels per inch gives 12 * 96 / 120 = 9.6. Any
    // other index mode first scales by 0.7, which gives 6.72.
    return size * (IdxMode != imNormal ? 0.7f : 1.0f) * 96.0f / float(ScreenPixelsPerInch());
}

// Returns the cached font when there is one; once built, it stays until a setter or ReleaseFont
// drops it.
Gdiplus::Font* TTextFont::GetFont()
{
    if (Font)
        return Font.get();
    const float emSize = GetEmSize();
    const auto unit = Gdiplus::Unit(Unit);
    if (Gdiplus::PrivateFontCollection* collection = ProgramFonts.ProgramFontCollection.get()) {
        const Gdiplus::FontFamily family(Face, collection);
        if (family.IsAvailable()) {
            Font = std::make_unique<Gdiplus::Font>(&family, emSize, Style, unit);
            // InPrivateCollection is set only when the private font is usable;
            // TFontFormat::Measure relies on it to find the family again.
            if (Font->IsAvailable())
                InPrivateCollection = true;
            else
                Font.reset();
        }
    }
    // Reached when there is no private collection, the face is not in it, or the font built from
    // it was unusable.
    if (!Font) {
        InPrivateCollection = false;
        Font = std::make_unique<Gdiplus::Font>(Face, emSize, Style, unit);
        if (!Font->IsAvailable())
            Font = std::make_unique<Gdiplus::Font>(QStringLiteral("Arial"), emSize, Style, unit);
        // A unit the layer refuses would leave no font at all; points keep text drawable.
        if (!Font->IsAvailable())
            Font = std::make_unique<Gdiplus::Font>(QStringLiteral("Arial"), emSize, Style, Gdiplus::UnitPoint);
    }
    return Font.get();
}

// Face is compared here because it is assigned directly; the other setters skip unchanged values,
// so assigning an equal font keeps the cached font.
void TTextFont::AssignFont(const TTextFont& other)
{
    if (Face != other.Face) {
        Face = other.Face;
        SetFontChanged(true);
    }
    SetStyle(other.Style);
    SetSize(other.Size);
    SetUnit(other.Unit);
    SetColor(other.Color);
    SetAlpha(other.Alpha);
    SetIdxMode(other.IdxMode);
}

void TTextFont::AssignFromFont(const TFont* font)
{
    // Drops the cached font first, because Face and Style are assigned below without the setters'
    // change marking. A null font leaves just this release.
    ReleaseFont();
    if (!font)
        return;
    Face = font->Name.left(kMaxFaceLength);
    SetColor(font->Color);
    SetSize(float(font->Size));
    SetUnit(Gdiplus::UnitPoint);
    // Only the bold, italic, underline and strike-out bits are kept.
    Style = font->Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

void TTextFont::AssignToFont(TFont* font) const
{
    if (!font)
        return;
    font->Style = Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    font->Name = Face;
    // The size is truncated to an int, and a non-finite size or one of 1e9 or more in magnitude
    // becomes 0. Example: 10.7 gives 10 and -12.5 gives -12.
    font->Size = std::isfinite(Size) && std::fabs(Size) < 1e9f ? int(Size) : 0;
    font->Color = Color;
}

void TTextFont::SetFace(const QString& face)
{
    Face = face.left(kMaxFaceLength);
    SetFontChanged(true);
}

void TTextFont::SetStyle(int style)
{
    if (Style == style)
        return;
    Style = style;
    SetFontChanged(true);
}

void TTextFont::SetSize(float size)
{
    // A size from the book beyond any page (or not a number) is taken as the largest a page shows.
    size = std::isnan(size) ? kMaxFontSize : std::clamp(size, -kMaxFontSize, kMaxFontSize);
    if (Size == size)
        return;
    Size = size;
    SetFontChanged(true);
}

void TTextFont::SetUnit(int unit)
{
    if (Unit == unit)
        return;
    Unit = unit;
    SetFontChanged(true);
}

void TTextFont::SetIdxMode(int mode)
{
    if (IdxMode == mode)
        return;
    IdxMode = mode;
    SetFontChanged(true);
}

void TTextFont::SetBold(bool value) { SetStyle(value ? (Style | fsBold) : (Style & ~fsBold)); }

void TTextFont::SetItalic(bool value) { SetStyle(value ? (Style | fsItalic) : (Style & ~fsItalic)); }

void TTextFont::SetUnderline(bool value) { SetStyle(value ? (Style | fsUnderline) : (Style & ~fsUnderline)); }

void TTextFont::SetStrikeout(bool value) { SetStyle(value ? (Style | fsStrikeOut) : (Style & ~fsStrikeOut)); }

// Colour and alpha affect only the brush, so the cached font survives these changes.
void TTextFont::SetColor(TColor color)
{
    if (Color == color)
        return;
    Color = color;
    UpdateBrush();
}

void TTextFont::SetAlpha(int alpha)
{
    if (Alpha == alpha)
        return;
    Alpha = alpha;
    UpdateBrush();
}

void TTextFont::UpdateBrush()
{
    Brush.SetColor(Gdiplus::Color(ColorToGdiColor(Color, Alpha)));
    ColorChanged = true;
}

// Clearing the flag keeps the font; setting it drops the font so the next GetFont rebuilds it.
void TTextFont::SetFontChanged(bool flag)
{
    FontChanged = flag;
    if (flag)
        ReleaseFont();
}

// SetChanged(false) clears both flags without touching the font, while SetChanged(true) also drops
// the cached font.
void TTextFont::SetChanged(bool flag)
{
    ColorChanged = flag;
    SetFontChanged(flag);
}

// ---- TFontFormat ----

void TFontFormat::ReleaseFont()
{
    TTextFont::ReleaseFont();
    // Zeroed metrics wait for the next GetFont to measure them again; a SpaceWidth of 0 makes
    // GetSpaceWidth measure anew.
    Ascent = 0;
    Descent = 0;
    LineSpacing = 0;
    SpaceWidth = 0;
}

Gdiplus::Font* TFontFormat::GetFont()
{
    if (Font)
        return Font.get();
    // The base call always leaves a font, possibly the Arial fallback, so Measure can dereference
    // it.
    TTextFont::GetFont();
    Measure();
    return Font.get();
}

// Converts the family's design-unit metrics to the font's size. Example: an em height of 2048, a
// cell ascent of 1854 and a size of 12 give an ascent of 1854 * 12 / 2048, about 10.86. An
// unavailable family or a zero em height leaves the metrics unchanged.
void TFontFormat::Measure()
{
    Gdiplus::FontFamily family;
    // A private font is looked up again in the same collection it came from.
    if (InPrivateCollection)
        family = Gdiplus::FontFamily(Face, ProgramFonts.ProgramFontCollection.get());
    else
        Font->GetFamily(&family);
    if (!family.IsAvailable())
        return;
    const float emHeight = float(family.GetEmHeight(Style));
    const float emSize = Font->GetSize();
    if (emHeight == 0)
        return;
    Ascent = float(family.GetCellAscent(Style)) * emSize / emHeight;
    Descent = float(family.GetCellDescent(Style)) * emSize / emHeight;
    LineSpacing = float(family.GetLineSpacing(Style)) * emSize / emHeight;
}

float TFontFormat::GetAscent()
{
    // Building the font also measures it, so Ascent is current once this call returns.
    GetFont();
    return Ascent;
}

float TFontFormat::GetDescent()
{
    GetFont();
    return Descent;
}

float TFontFormat::GetLineSpacing()
{
    GetFont();
    return LineSpacing;
}

float TFontFormat::GetSpaceWidth(Gdiplus::Graphics* graphics)
{
    // A value of 0 marks an unmeasured width; a failed measurement leaves 0, so the next call
    // tries again.
    if (SpaceWidth == 0) {
        Gdiplus::RectF box;
        if (Gdiplus::MeasureString(graphics, u" ", GetFont(), Gdiplus::RectF(), nullptr, &box) == Gdiplus::Ok)
            SpaceWidth = box.Width;
    }
    return SpaceWidth;
}
