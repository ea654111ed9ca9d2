// Text fonts: settings, change flags, the built font, persistence, run-font metrics; and the
// drawing layer's faces, Symbol characters and measure.
#include "tests/windows/TextTestSupport.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/TextFont.h"

#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// Both ways of setting a face cut a 40-character name to 32. Setting the size to its current value
// leaves the font flag clear and keeps the same built font. Setting the face to the same "Arial"
// raises the flag again.
TEST(TextFont, FaceIsCutTo32CharactersAndAlwaysDropsTheFont)
{
    TTextFont font;
    font.SetFace(QString(40, u'F'));
    EXPECT_EQ(font.GetFace(), QString(32, u'F'));
    TTextFont made(QString(40, u'G'), 12);
    EXPECT_EQ(made.GetFace().size(), 32);
    EXPECT_FLOAT_EQ(made.GetSize(), 12);

    font.SetFace("Arial");
    Gdiplus::Font* built = font.GetFont();
    // Clears the change flags so the steps that follow show which setters raise them.
    font.SetChanged(false);
    font.SetSize(font.GetSize());
    EXPECT_FALSE(font.GetFontChanged());
    EXPECT_EQ(font.GetFont(), built);
    font.SetFace("Arial");
    EXPECT_TRUE(font.GetFontChanged());
}

// The colour is written as 0x00BBGGRR, so 0x0000FF is red, and alpha 128 (0x80) goes into the top
// byte. Together they give the brush the ARGB value 0x80FF0000, while the built font stays
// unflagged.
TEST(TextFont, ColourChangesKeepTheFontAndRecolourTheBrush)
{
    TTextFont font;
    font.GetFont();
    font.SetChanged(false);
    font.SetColor(0x0000FF);
    font.SetAlpha(128);
    EXPECT_TRUE(font.GetColorChanged());
    EXPECT_FALSE(font.GetFontChanged());
    Gdiplus::Color color;
    font.GetBrush()->GetColor(&color);
    EXPECT_EQ(color.GetValue(), 0x80FF0000u);
}

TEST(TextFont, EmSizeFollowsModeAndScreen)
{
    struct {
        int pixelsPerInch;
        int mode;
        float size;
        float em;
    } rows[] = {{96, imNormal, 10, 10},    {96, imLowered, 10, 7.0f}, {96, imRaised, 10, 7.0f},
                {120, imRaised, 10, 5.6f}, {96, imNormal, 0, 10},     {96, imNormal, -3, 10}};
    for (const auto& row : rows) {
        TestSetScreenPixelsPerInch(row.pixelsPerInch);
        TTextFont font;
        font.SetSize(row.size);
        font.SetIdxMode(row.mode);
        ASSERT_NE(font.GetFont(), nullptr);
        EXPECT_NEAR(font.GetFont()->GetSize(), row.em, 1e-5) << row.pixelsPerInch << " " << row.mode;
    }
    // Undoes the resolution pinned in the loop, so later tests do not inherit the last row's
    // value.
    TestSetScreenPixelsPerInch(0);
}

TEST(TextFont, AssignCopiesEverythingAndDropsTheFontOnAFaceChange)
{
    TTextFont source("Courier New", 14);
    source.SetStyle(fsBold | fsUnderline);
    source.SetColor(0x123456);
    source.SetAlpha(200);
    source.SetIdxMode(imRaised);
    // The copy carries the face, size, style, colour, alpha and index mode unchanged.
    TTextFont copy(source);
    EXPECT_EQ(copy.GetFace(), "Courier New");
    EXPECT_FLOAT_EQ(copy.GetSize(), 14);
    EXPECT_EQ(copy.GetStyle(), fsBold | fsUnderline);
    EXPECT_EQ(copy.GetColor(), 0x123456);
    EXPECT_EQ(copy.GetAlpha(), 200);
    EXPECT_EQ(copy.GetIdxMode(), imRaised);

    TTextFont target(source);
    target.GetFont();
    target.SetChanged(false);
    TTextFont other(source);
    other.SetFace("Times New Roman");
    // The only difference between the two fonts is the face, so assigning raises the font flag and
    // leaves the colour flag clear.
    target.AssignFont(other);
    EXPECT_TRUE(target.GetFontChanged());
    EXPECT_FALSE(target.GetColorChanged());
}

TEST(TextFont, ClassLibraryFonts)
{
    TTextFont font;
    font.SetSize(10.9f);
    font.SetStyle(fsItalic);
    font.SetColor(0x00FF00);
    TFont out;
    // The size 10.9 is truncated to 10 in the library font, the default face comes out as "Arial",
    // and the colour passes through as the same number.
    font.AssignToFont(&out);
    EXPECT_EQ(out.Size, 10);
    EXPECT_EQ(out.Style, fsItalic);
    EXPECT_EQ(out.Name, "Arial");
    EXPECT_EQ(out.Color, 0x00FF00);

    TFont in;
    in.Name = "Tahoma";
    in.Size = 9;
    in.Style = fsBold | fsStrikeOut;
    TTextFont back;
    // Reading a library font sets the unit to points. A null font leaves the earlier face in
    // place.
    back.AssignFromFont(&in);
    EXPECT_EQ(back.GetFace(), "Tahoma");
    EXPECT_FLOAT_EQ(back.GetSize(), 9);
    EXPECT_EQ(back.GetStyle(), fsBold | fsStrikeOut);
    EXPECT_EQ(back.GetUnit(), int(Gdiplus::UnitPoint));
    back.AssignFromFont(nullptr);
    EXPECT_EQ(back.GetFace(), "Tahoma");
}

// The stream text is split into Key=Value lines and each pair is fed back through ReadProperty.
// This round-trips face, size, style, unit, colour, alpha and mode, with the colour written as $
// followed by eight hex digits.
TEST(TextFont, PersistsItsSevenKeys)
{
    TTextFont font("Times New Roman", 12);
    font.SetSize(12.5f);
    font.SetStyle(fsBold);
    font.SetUnit(Gdiplus::UnitPixel);
    font.SetColor(0x00ABCDEF);
    font.SetAlpha(77);
    font.SetIdxMode(imLowered);
    TProjectStream stream;
    stream.WriteObjectBlock(font);
    const QString text = stream.Text();
    EXPECT_TRUE(text.contains("Face=Times New Roman"));
    EXPECT_TRUE(text.contains("Color=$00ABCDEF"));

    TTextFont back;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals > 0)
            back.ReadProperty(QStringView(trimmed).left(equals), QStringView(trimmed).mid(equals + 1));
    }
    EXPECT_EQ(back.GetFace(), "Times New Roman");
    EXPECT_FLOAT_EQ(back.GetSize(), 12.5f);
    EXPECT_EQ(back.GetStyle(), fsBold);
    EXPECT_EQ(back.GetUnit(), int(Gdiplus::UnitPixel));
    EXPECT_EQ(back.GetColor(), 0x00ABCDEF);
    EXPECT_EQ(back.GetAlpha(), 77);
    EXPECT_EQ(back.GetIdxMode(), imLowered);

    back.ReadProperty(u"size", u"30");
    // A comma decimal separator is accepted: "8,5" reads as 8.5.
    back.ReadProperty(u"Size", u"8,5");
    EXPECT_FLOAT_EQ(back.GetSize(), 8.5f);
}

// Under the fake measurer, size 20 gives ascent 16, descent 4, line spacing 24 and a space 10
// wide, that is 0.8, 0.2, 1.2 and 0.5 of the size. Size 10 halves them all.
TEST(TextFont, RunFontMetricsAreInTheFontsUnit)
{
    kovtest::TTextFixture fixture;
    TFontFormat font;
    font.SetSize(20);
    EXPECT_FLOAT_EQ(font.GetAscent(), 16);
    EXPECT_FLOAT_EQ(font.GetDescent(), 4);
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 24);
    EXPECT_FLOAT_EQ(font.GetSpaceWidth(fixture.Graphics()), 10);
    font.SetSize(10);
    EXPECT_FLOAT_EQ(font.GetSpaceWidth(fixture.Graphics()), 5);
    EXPECT_FLOAT_EQ(font.GetAscent(), 8);
}

// Faces missing on Linux are drawn by Liberation or DejaVu faces, matched without regard to case
// ("arial"). Symbol is drawn by DejaVu Sans but still reports symbol encoding, and an empty face
// is not available.
TEST(TextFontLayer, FacesLinuxLacksAreSubstituted)
{
    struct {
        const char* face;
        const char* drawnBy;
    } rows[] = {
        {"Arial", "Liberation Sans"},       {"arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"Verdana", "DejaVu Sans"},   {"Symbol", "DejaVu Sans"},
        {"DejaVu Serif", "DejaVu Serif"}};
    for (const auto& row : rows)
        EXPECT_EQ(Gdiplus::FontFamily(row.face).Face(), row.drawnBy) << row.face;
    EXPECT_TRUE(Gdiplus::FontFamily("Symbol").IsSymbolEncoded());
    EXPECT_FALSE(Gdiplus::FontFamily("Arial").IsSymbolEncoded());
    EXPECT_FALSE(Gdiplus::FontFamily("").IsAvailable());
}

// Each Symbol code maps to one Unicode character that the face drawing Symbol can show. The code
// 0xF061 maps like 0x61, while 0x31 and 0x20AC pass through unchanged.
TEST(TextFontLayer, SymbolCharactersBecomeUnicode)
{
    struct {
        char16_t code;
        char16_t unicode;
    } rows[] = {{0x61, 0x03B1}, {0x41, 0x0391},   {0x70, 0x03C0}, {0x57, 0x03A9},  {0xD6, 0x221A},
                {0xE5, 0x2211}, {0x22, 0x2200},   {0xCE, 0x2208}, {0xB9, 0x2260},  {0xAE, 0x2192},
                {0xF2, 0x222B}, {0xF061, 0x03B1}, {0x31, 0x31},   {0x20AC, 0x20AC}};
    const QRawFont drawn = QRawFont::fromFont(QFont(Gdiplus::FontFamily("Symbol").Face()));
    for (const auto& row : rows) {
        const QString mapped = Gdiplus::MapSymbolText(QString(QChar(row.code)));
        EXPECT_EQ(mapped, QString(QChar(row.unicode))) << int(row.code);
        EXPECT_TRUE(drawn.supportsCharacter(mapped.at(0))) << int(row.code);
    }
}

// Measured widths add up character by character, with no kerning for "AV" and no ligature for
// "fi". They scale linearly with the size: 20 points gives twice the width of 10.
TEST(TextFontLayer, QtMeasureHasNoKerningAndGrowsWithTheSize)
{
    QImage surface(10, 10, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    Gdiplus::Font font("Arial", 10);
    Gdiplus::Font twice("Arial", 20);
    auto width = [&](const Gdiplus::Font& f, const char* text, const Gdiplus::StringFormat* format = nullptr) {
        Gdiplus::RectF box;
        EXPECT_EQ(Gdiplus::MeasureString(&graphics, QString(text), &f, Gdiplus::RectF(), format, &box), Gdiplus::Ok);
        return box.Width;
    };
    EXPECT_NEAR(width(font, "AV"), width(font, "A") + width(font, "V"), 0.01);
    EXPECT_NEAR(width(font, "fi"), width(font, "f") + width(font, "i"), 0.01);
    EXPECT_NEAR(width(twice, "Hola"), 2 * width(font, "Hola"), 0.05);
    // 10 points at 96 pixels per inch: an em of 13.33 pixels; Liberation Sans is Arial's width.
    EXPECT_NEAR(width(font, "M"), 13.333 * 1706 / 2048, 0.05);
    // Trailing spaces count only when asked, and a lone space always.
    Gdiplus::StringFormat trailing(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    // Without the flag, the trailing space adds nothing to the width of "a".
    EXPECT_NEAR(width(font, "a "), width(font, "a"), 0.01);
    EXPECT_GT(width(font, "a ", &trailing), width(font, "a") + 1);
    EXPECT_GT(width(font, " "), 1);
}

}  // namespace
