#pragma once
// Readers and writers of the value texts stored in object texts and configuration files.
// The lenient readers never raise and give a defined number for malformed input;
// ParseIntText and TextToFloat are strict and raise EConvertError.
#include "platform/vcl/Classes.h"
#include <QByteArray>
#include <QString>

// Longest comma-separated field of a point, size or rectangle.
constexpr int kMaxCommaField = 25;

// Positions, sizes and borders come from the book and from page scripts. Held within this bound, far
// beyond any page, sums of a few of them cannot overflow; a value outside is taken as the bound.
constexpr int kMaxCoordinate = 1 << 20;
constexpr int ClampCoordinate(int value)
{
    return value < -kMaxCoordinate ? -kMaxCoordinate : value > kMaxCoordinate ? kMaxCoordinate : value;
}

// A measured length (of a text, a zoomed box) as a coordinate: rounded, within the bound, and
// 0 for a result that is not a number.
int RoundToCoordinate(double value);

QChar DecimalSeparator();

int HexDigitValue(QChar c);
QChar HexDigitChar(int value);
int HexTextToInt(QStringView text, int position);  // position is 1-based

int ParseInteger(QStringView text);
// An integer that is a position or size: within the coordinate bound.
int ParseCoordinate(QStringView text);
int ParseHex(QStringView text);
bool ParseBool(QStringView text);
TColor ParseColor(QStringView text);
TFontStyles ParseFontStyle(QStringView text);
double ParseFloat(QStringView text);
// Takes the next field up to a comma (at most kMaxCommaField characters) and moves past that comma.
QStringView NextCommaField(QStringView& rest);
POINT ParsePoint(QStringView text);
SIZE ParseSize(QStringView text);
RECT ParseRect(QStringView text);
// Appends one byte per pair of hexadecimal characters; returns the number of bytes (a last odd character is ignored).
int ParseHexData(QStringView text, QByteArray& bytes);
int ParseCHex(QStringView text);

QString EscapeText(QStringView text);
QString UnescapeText(QStringView text);

QString FormatInteger(int value);
QString FormatBool(bool value);
QString FormatFloat(double value);
QString FormatHex(quint32 value);  // "$%08X"
QString FormatPoint(POINT p);
QString FormatSize(SIZE s);
QString FormatRect(const RECT& r);
QString FormatHexData(QByteArrayView bytes);
QString FormatColorHex(TColor color);
quint32 SwapRedBlue(quint32 value);
// The red, green, blue value of a colour; system colours (top byte 0x80) are looked up.
quint32 ColorToRGB(TColor color);

int ParseIntText(QStringView text);
double TextToFloat(QStringView text);
