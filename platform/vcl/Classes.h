#pragma once
// The class library's root object and the small value types the object model persists.
#include "platform/win32/WinTypes.h"
#include <QString>

// Root of every class-library object; lets containers own objects of any class.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// Font style bits as stored: bold 1, italic 2, underline 4, strike-out 8.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

enum TFontPitch : int { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000E);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011);
constexpr TColor clInfoBk = static_cast<TColor>(0x80000018);
constexpr int DEFAULT_CHARSET = 1;

// The class library's font description: what a persisted font block carries.
struct TFont {
    QString Name = QStringLiteral("Tahoma");
    int Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int Size = 8;
    int Pitch = fpDefault;
    TFontStyles Style = 0;

    bool operator==(const TFont&) const = default;
};
