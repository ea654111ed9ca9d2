#pragma once
// The font description of the whole program (TTextFont) and the run font of the paragraph model
// (TFontFormat), with the program-wide text settings that the reader's configuration reads and
// writes: the colours of links, tool tips, tool images and dictionary words and the default
// face and size of paragraphs.
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/vcl/Classes.h"

#include <QString>
#include <memory>

// The text settings of the program, one set: the reader's configuration reads and writes them,
// the paragraph model draws with them.
struct TTextSettings {
    TColor ColorLink = 0xFAAA60;
    TColor ColorToolTip = 0xFAAA60;
    TColor ColorToolImg = 0xFAAA60;
    TColor ColorDiction = 0xFAAA60;
    QString DefFontFace = QStringLiteral("Verdana");
    int DefFontsize = 10;
};
extern TTextSettings TextSettings;
// Puts the text settings back to their start values.
void ResetTextSettings();

// Longest face name a font keeps.
constexpr int kMaxFaceLength = 32;

// Logical pixels per inch of the screen, which font sizes are corrected by.
int ScreenPixelsPerInch();

enum TIdxMode : int { imNormal = 0, imLowered = 1, imRaised = 2 };

// Font sizes held by a text font: a glyph larger than this cannot be shown on any page.
constexpr float kMaxFontSize = 4096.0f;

class TTextFont : public TBaseObject {
public:
    TTextFont();
    TTextFont(const QString& face, int size);
    // A font with every setting of the other (TTextFont::CreateCopy).
    explicit TTextFont(const TTextFont& other);
    ~TTextFont() override;
    TTextFont& operator=(const TTextFont&) = delete;

    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;

    virtual void ReleaseFont();
    // The drawing-layer font, built on first use; borrowed until a setting that shapes it changes.
    virtual Gdiplus::Font* GetFont();
    virtual void AssignFont(const TTextFont& other);

    void AssignFromFont(const TFont* font);
    void AssignToFont(TFont* font) const;

    // Keeps at most 32 characters; always drops the built font, also for the same face.
    void SetFace(const QString& face);
    void SetStyle(int style);
    void SetSize(float size);
    void SetUnit(int unit);
    void SetIdxMode(int mode);
    void SetBold(bool value);
    void SetItalic(bool value);
    void SetUnderline(bool value);
    void SetStrikeout(bool value);
    void SetColor(TColor color);
    void SetAlpha(int alpha);
    void SetFontChanged(bool flag);
    void SetChanged(bool flag);
    // Clears only the colour flag, once a colour change has been taken into account.
    void ClearColorChanged() { ColorChanged = false; }

    QString GetFace() const { return Face; }
    TColor GetColor() const { return Color; }
    int GetStyle() const { return Style; }
    float GetSize() const { return Size; }
    int GetUnit() const { return Unit; }
    int GetAlpha() const { return Alpha; }
    int GetIdxMode() const { return IdxMode; }
    bool GetBold() const { return Style & fsBold; }
    bool GetItalic() const { return Style & fsItalic; }
    bool GetUnderline() const { return Style & fsUnderline; }
    bool GetStrikeout() const { return Style & fsStrikeOut; }
    bool GetFontChanged() const { return FontChanged; }
    bool GetColorChanged() const { return ColorChanged; }
    bool GetInPrivateCollection() const { return InPrivateCollection; }
    Gdiplus::SolidBrush* GetBrush() { return &Brush; }
    // The em size the drawing-layer font is built with (see GetFont).
    float GetEmSize() const;

protected:
    std::unique_ptr<Gdiplus::Font> Font;
    Gdiplus::SolidBrush Brush;
    int Style = 0;
    int Unit = Gdiplus::UnitPoint;
    TColor Color = 0;
    float Size = 10.0f;
    int Alpha = 255;
    int IdxMode = imNormal;
    bool FontChanged = false;
    bool ColorChanged = false;
    bool InPrivateCollection = false;
    QString Face = QStringLiteral("Arial");

private:
    void UpdateBrush();
};

// A run font: measures its face's ascent, descent and line spacing when its font is built. The
// metrics are in the font's unit (points by default), not in pixels; layout uses them so.
class TFontFormat : public TTextFont {
public:
    TFontFormat() = default;  // TFontFormat::CreateDefault
    explicit TFontFormat(const TTextFont& other) : TTextFont(other) {}

    void ReleaseFont() override;
    Gdiplus::Font* GetFont() override;

    float GetAscent();
    float GetDescent();
    float GetLineSpacing();
    // The width of one space measured with this font on the graphics, kept until the font changes.
    float GetSpaceWidth(Gdiplus::Graphics* graphics);

private:
    void Measure();
    float Ascent = 0;
    float Descent = 0;
    float LineSpacing = 0;
    float SpaceWidth = 0;
};
