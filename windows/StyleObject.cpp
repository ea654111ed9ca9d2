/*
 * Reads element styles from the style text. Each ReadProperty handles its own keys and passes the
 * rest to its base. That way TStyleButton and TStyleTrackBar also take TStyleControl's size and
 * image and TStyleObject's position and alignment. TStyleButtonBar skips those layers and passes
 * straight to TStyleBase. CalcPosition turns the alignment and the offsets into a point inside a
 * parent area.
 */
#include "windows/StyleObject.h"

#include "objects/ValueText.h"
#include "windows/Language.h"

TStyleObject::TStyleObject(const QString& name)
{
    // Name is set only for a non-empty argument.
    if (!name.isEmpty())
        Name = name;
}

QString TStyleObject::GetTypeName() const { return QStringLiteral("TStyleObject"); }

void TStyleObject::ReadProperty(QStringView key, QStringView value)
{
    // Left and Top pass through ClampCoordinate, while both alignments are kept as parsed.
    if (key == u"VertAlign")
        VertAlign = ParseInteger(value);
    else if (key == u"HorzAlign")
        HorzAlign = ParseInteger(value);
    else if (key == u"Left")
        Left = ClampCoordinate(ParseInteger(value));
    else if (key == u"Top")
        Top = ClampCoordinate(ParseInteger(value));
    else
        TStyleBase::ReadProperty(key, value);
}

void TStyleObject::CalcPosition(int& x, int& y, int width, int height) const
{
    // Right and bottom alignments measure the offset inward from the far edge: HorzAlign 4 with
    // Left 10 in an area 300 wide gives x 290. Centred with Left -20 in an area 200 wide gives 80.
    // Any other value, such as the default 16, counts from the left.
    switch (HorzAlign) {
    case kStyleHorzCentre: x = width / 2 + Left; break;
    case kStyleHorzRight: x = width - Left; break;
    default: x = Left;
    }
    switch (VertAlign) {
    case kStyleVertCentre: y = height / 2 + Top; break;
    case kStyleVertBottom: y = height - Top; break;
    default: y = Top;
    }
}

QString TStyleControl::GetTypeName() const { return QStringLiteral("TStyleControl"); }

void TStyleControl::ReadProperty(QStringView key, QStringView value)
{
    // Width and Height are clamped like the position; ImageFile is unescaped text.
    if (key == u"Width")
        Width = ClampCoordinate(ParseInteger(value));
    else if (key == u"Height")
        Height = ClampCoordinate(ParseInteger(value));
    else if (key == u"ImageFile")
        ImageFile = UnescapeText(value);
    else
        TStyleObject::ReadProperty(key, value);
}

QString TStyleButton::GetTypeName() const { return QStringLiteral("TStyleButton"); }

void TStyleButton::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"Action")
        Action = ParseInteger(value);
    else if (key == u"DrawBack")
        DrawBack = ParseBool(value);
    else if (key == u"Background")
        Background = ParseColor(value);
    else
        TStyleControl::ReadProperty(key, value);
}

// The hint is looked up by the style's name in the interface language.
QString TStyleButton::GetHint() const { return LanguageText(Name); }

QString TStyleTrackBar::GetTypeName() const { return QStringLiteral("TStyleTrackBar"); }

void TStyleTrackBar::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"ThumbFile")
        ThumbFile = UnescapeText(value);
    else if (key == u"MinSize")
        MinSize = ClampCoordinate(ParseInteger(value));
    else if (key == u"MaxSize")
        MaxSize = ClampCoordinate(ParseInteger(value));
    else if (key == u"HorzBar")
        HorzBar = ParseBool(value);
    else if (key == u"NumGlyphs")
        NumGlyphs = ParseInteger(value);
    else
        TStyleControl::ReadProperty(key, value);
}

QString TStyleButtonBar::GetTypeName() const { return QStringLiteral("TStyleButtonBar"); }

// This class has no TStyleControl base, so it reads its own ImageFile as well as the button keys,
// and sends any other key to TStyleBase.
void TStyleButtonBar::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"ImageFile")
        ImageFile = UnescapeText(value);
    else if (key == u"Action")
        Action = ParseInteger(value);
    else if (key == u"DrawBack")
        DrawBack = ParseBool(value);
    else if (key == u"Background")
        Background = ParseColor(value);
    else
        TStyleBase::ReadProperty(key, value);
}
