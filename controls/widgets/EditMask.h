#pragma once
// Input masks of the drawn edit, in the edit-mask syntax the program's dialogs use: a mask
// field, then optionally ";" and the save-literals flag ("0" keeps only the typed characters)
// and ";" and the blank character. In the mask field "!" makes the input run from the right,
// ">" "<" "<>" change case, "\" takes the next character as a literal, "L l A a C c 0 9 #" are
// input positions (upper case required, lower case optional), ":" and "/" are the locale's
// separators and every other character is a literal.
#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

enum class TMaskCharType { Literal, IntlLiteral, Mask, MaskOpt };

constexpr QChar kDefaultBlank = u'_';

// One position of the edited text: the mask character that stands for it and its kind.
struct TMaskPosition {
    QChar Char;
    TMaskCharType Type;
};

struct TEditMask {
    std::vector<TMaskPosition> Positions;
    bool Reverse = false;      // the "!" directive at the start
    bool SaveLiterals = true;  // the second field is not "0"
    QChar Blank = kDefaultBlank;

    static TEditMask Parse(QStringView mask);
    bool IsEmpty() const { return Positions.empty(); }
    // A position outside the mask is no literal.
    bool IsLiteral(int position) const;
};

bool IsLiteralType(TMaskCharType type);
// The mask's positions filled with the characters of a text that holds no literals, from the
// left or (reverse) from the right; positions without a character get the blank.
QString MaskDoFormatText(const TEditMask& mask, QStringView value, QChar blank);
// A text that holds its literals, made as long as the mask: missing input positions get the
// blank at the end, or (reverse) at the start.
QString PadInputLiterals(const TEditMask& mask, QStringView value, QChar blank);
