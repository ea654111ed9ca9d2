/*
 * Converts the value texts of object texts and configuration files to numbers, geometry, colours
 * and bytes and back. The lenient readers build on ParseInteger and HexTextToInt and give a number
 * for any input. ParseFloat tries a fast plain-decimal reader before the locale's. ParseIntText
 * and TextToFloat trim the text and raise EConvertError on what they cannot read. The writers
 * produce forms the readers take back: FormatHex's "$" text goes through ParseInteger,
 * FormatBool's "1" or "0" through ParseBool, and FormatFloat's locale separator through
 * ParseFloat.
 */
#include "objects/ValueText.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinGdi.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <QStringList>

QChar DecimalSeparator()
{
    // In Qt 6 decimalPoint() is a string; if it is empty, '.' is used.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.front();
}

// Any other character counts as 0, so the lenient hex readers never fail on it.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

QChar HexDigitChar(int value)
{
    if (value < 0 || value > 15)
        return QChar('0');
    return QChar(value < 10 ? '0' + value : 'A' + value - 10);
}

// Stored numbers accumulate in 32-bit arithmetic and wrap on overflow; unsigned arithmetic
// gives that wrap without undefined behaviour.
int HexTextToInt(QStringView text, int position)
{
    quint32 value = 0;
    // The position is 1-based; 0 or below starts at the first character. Example: "$1F" from 2
    // reads '1' (1), then 'F' (1*16+15 = 31).
    for (qsizetype i = qMax(position, 1) - 1; i < text.size(); ++i)
        value = value * 16u + quint32(HexDigitValue(text[i]));
    return int(value);
}

int ParseHex(QStringView text) { return HexTextToInt(text, text.startsWith(u'$') ? 2 : 1); }

int ParseInteger(QStringView text)
{
    if (text.startsWith(u'$'))
        return ParseHex(text);
    const bool negative = text.startsWith(u'-');
    quint32 value = 0;
    // Each character after an optional minus is weighed as its code minus '0', modulo 2^32; "-12"
    // gives 0u - 12, which is -12 as int.
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i)
        value = value * 10u + quint32(int(text[i].unicode()) - int('0'));
    return int(negative ? 0u - value : value);
}

int ParseCoordinate(QStringView text) { return ClampCoordinate(ParseInteger(text)); }

bool ParseBool(QStringView text) { return ParseInteger(text) != 0; }
TColor ParseColor(QStringView text) { return ParseInteger(text); }

TFontStyles ParseFontStyle(QStringView text)
{
    // Only the four style bits survive; any other bits of the stored number are dropped.
    return ParseInteger(text) & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

namespace {

// Strict conversion of a real whose separators were already made the locale's.
bool StrictToDouble(const QString& text, double& value)
{
    QLocale locale;
    // Group separators are refused, so a text holding two separators fails instead of reading as
    // thousands.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toDouble(text, &ok);
    return ok;
}

QString WithLocaleSeparator(QStringView text, bool apostrophe)
{
    QString copy = text.toString();
    const QChar sep = DecimalSeparator();
    // Every '.' and ',' (and an apostrophe when asked) becomes the locale's separator before the
    // locale reads it.
    for (QChar& c : copy)
        if (c == u'.' || c == u',' || (apostrophe && c == u'\''))
            c = sep;
    return copy;
}

// A plain decimal ("12", "-0.5", "3,25"): optional minus, digits without a leading zero, and
// at most one separator with digits on both sides. Nearly every real a stored text holds is
// one, and asking the locale for each took a good part of building a control; for these the
// locale's reading gives the same value.
std::optional<double> PlainDecimal(QStringView text)
{
    char chars[24];
    // Texts longer than the buffer go to the locale's reading.
    if (text.isEmpty() || text.size() > qsizetype(sizeof chars))
        return std::nullopt;
    qsizetype separator = -1;
    // first is the index of the first digit, past an optional minus.
    const qsizetype first = text.front() == u'-' ? 1 : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            chars[i] = char(c);
        else if (i == 0 && c == u'-')
            chars[i] = '-';
        else if ((c == u'.' || c == u',') && separator < 0)
            chars[separator = i] = '.';
        else
            return std::nullopt;
    }
    const qsizetype whole = separator < 0 ? text.size() : separator;
    // Refused: no digit before the separator ("-", ".5"), a leading zero with more digits ("05"),
    // and a trailing separator ("3."). "-0.5" passes: first 1, whole 2.
    if (whole == first || (whole - first > 1 && chars[first] == '0') || separator == text.size() - 1)
        return std::nullopt;
    double value = 0;
    // from_chars reads the '.'-normalised copy the same way whatever the locale.
    const auto [end, error] = std::from_chars(chars, chars + text.size(), value);
    if (error != std::errc() || end != chars + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

double ParseFloat(QStringView text)
{
    if (const std::optional<double> plain = PlainDecimal(text))
        return *plain;
    double value = 0;
    // A text neither reader accepts gives 0.0.
    return StrictToDouble(WithLocaleSeparator(text, false), value) ? value : 0.0;
}

QStringView NextCommaField(QStringView& rest)
{
    const qsizetype comma = rest.indexOf(u',');
    QStringView field = comma < 0 ? rest : rest.left(comma);
    // After the last field rest is a null view, so later calls give empty fields; "1,2" read as a
    // rectangle gives right and bottom 0.
    rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    return field.left(kMaxCommaField);
}

// Points, sizes and rectangles are geometry (positions, margins, client rectangles): every
// field is held within the coordinate bound as it is read.
namespace {

int NextCoordinate(QStringView& rest) { return ClampCoordinate(ParseInteger(NextCommaField(rest))); }

}  // namespace

POINT ParsePoint(QStringView text)
{
    POINT p;
    p.x = NextCoordinate(text);
    p.y = NextCoordinate(text);
    return p;
}

SIZE ParseSize(QStringView text)
{
    SIZE s;
    s.cx = NextCoordinate(text);
    s.cy = NextCoordinate(text);
    return s;
}

RECT ParseRect(QStringView text)
{
    RECT r;
    r.left = NextCoordinate(text);
    r.top = NextCoordinate(text);
    r.right = NextCoordinate(text);
    r.bottom = NextCoordinate(text);
    return r;
}

int ParseHexData(QStringView text, QByteArray& bytes)
{
    // Pictures and files are stored as hex text, read again on every page that shows them:
    // a table of the digits' values keeps decoding to a few steps a byte.
    static const std::array<quint8, 128> digits = [] {
        // Only the 128 ASCII codes have entries; the lambda below takes any higher code as 0.
        std::array<quint8, 128> values{};
        for (char16_t u = 0; u < values.size(); ++u)
            values[u] = quint8(HexDigitValue(QChar(u)));
        return values;
    }();
    const auto digit = [](QChar c) { return c.unicode() < digits.size() ? int(digits[c.unicode()]) : 0; };
    const qsizetype count = text.size() / 2;
    // Bytes are appended after what bytes already holds, so several calls concatenate.
    const qsizetype start = bytes.size();
    bytes.resize(start + count);
    char* out = bytes.data() + start;
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    return int(count);
}

int ParseCHex(QStringView text)
{
    // Position 3 skips the "0x"; text without that prefix gives 0.
    if (text.size() >= 3 && (text.startsWith(u"0x") || text.startsWith(u"0X")))
        return HexTextToInt(text, 3);
    return 0;
}

QString EscapeText(QStringView text)
{
    QString copy = text.toString();
    for (QChar& c : copy) {
        // A stored text stays on one line: CR becomes 0x01 and LF 0x02. UnescapeText reverses
        // this, so a 0x01 already in the text comes back as CR.
        if (c == u'\r')
            c = QChar(0x0001);
        else if (c == u'\n')
            c = QChar(0x0002);
    }
    return copy;
}

QString UnescapeText(QStringView text)
{
    QString copy = text.toString();
    for (QChar& c : copy) {
        if (c == QChar(0x0001))
            c = u'\r';
        else if (c == QChar(0x0002))
            c = u'\n';
    }
    return copy;
}

QString FormatInteger(int value) { return QString::number(value); }
QString FormatBool(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString FormatFloat(double value)
{
    // Always four decimals: 2.5 becomes "2.5000", then the '.' becomes the locale's separator.
    QString text = QString::number(value, 'f', 4);
    return text.replace(u'.', DecimalSeparator());
}

// Eight digits padded with zeros, in upper case: 255 gives "$000000FF".
QString FormatHex(quint32 value) { return QStringLiteral("$%1").arg(value, 8, 16, QChar('0')).toUpper(); }

QString FormatPoint(POINT p) { return QStringLiteral("%1,%2").arg(p.x).arg(p.y); }
QString FormatSize(SIZE s) { return QStringLiteral("%1,%2").arg(s.cx).arg(s.cy); }

QString FormatRect(const RECT& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

QString FormatHexData(QByteArrayView bytes)
{
    // Every position is written by the loop, so leaving the string uninitialised is enough.
    QString text(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = HexDigitChar(b >> 4);
        text[2 * i + 1] = HexDigitChar(b & 15);
    }
    return text;
}

quint32 ColorToRGB(TColor color)
{
    const quint32 value = quint32(color);
    // System colours are stored with the top byte 0x80 or, by other writers, 0xFF.
    const quint32 top = value >> 24;
    // Any other top byte is dropped, leaving the low 24 bits; for a system colour the low byte is
    // the GetSysColor index.
    if (top != 0x80u && top != 0xFFu)
        return value & 0x00FFFFFFu;
    return GetSysColor(int(value & 0xFFu));
}

QString FormatColorHex(TColor color)
{
    const quint32 rgb = ColorToRGB(color);
    // The low byte is written first, so a TColor 0x0000FF gives "0xFF0000". toUpper also turns
    // "0x" into "0X", and the replace puts it back.
    return QStringLiteral("0x%1%2%3")
        .arg(rgb & 0xFF, 2, 16, QChar('0'))
        .arg((rgb >> 8) & 0xFF, 2, 16, QChar('0'))
        .arg((rgb >> 16) & 0xFF, 2, 16, QChar('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// Swaps bytes 0 and 2 and drops the top byte: 0x12345678 gives 0x785634.
quint32 SwapRedBlue(quint32 value) { return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu); }

int ParseIntText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    if (trimmed.startsWith(u'$'))
        return HexTextToInt(trimmed, 2);
    bool ok = false;
    // toInt fails on out-of-range values too, so "3000000000" raises.
    const int value = trimmed.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(trimmed));
    return value;
}

double TextToFloat(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // A lone sign reads as 0 rather than raising.
    if (trimmed.isEmpty() || trimmed == u"-" || trimmed == u"+")
        return 0.0;
    double value = 0;
    // Here an apostrophe also counts as a decimal separator.
    if (!StrictToDouble(WithLocaleSeparator(trimmed, true), value))
        throw EConvertError(QStringLiteral("'%1' no es un valor real válido").arg(trimmed));
    return value;
}

int RoundToCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping before lround keeps infinities and huge values in int range: 1e9 gives 1048576.
    return int(std::lround(std::clamp(value, double(-kMaxCoordinate), double(kMaxCoordinate))));
}
