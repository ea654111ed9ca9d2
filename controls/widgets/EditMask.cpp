/*
 * Parses a mask string into typed positions and fills or pads texts to the mask's length. Parse
 * splits off the optional save-literals and blank fields and classifies each remaining character.
 * MaskDoFormatText and PadInputLiterals then walk the positions from the left, or from the right
 * for a reversed mask, taking input characters in the same direction.
 */
#include "controls/widgets/EditMask.h"

#include <QStringList>

namespace {

TMaskCharType CharType(QChar c)
{
    // Any character not listed here is a literal.
    switch (c.unicode()) {
    case u'L':
    case u'A':
    case u'C':
    case u'0': return TMaskCharType::Mask;
    case u'l':
    case u'a':
    case u'c':
    case u'9':
    case u'#': return TMaskCharType::MaskOpt;
    case u':':
    case u'/': return TMaskCharType::IntlLiteral;
    default: return TMaskCharType::Literal;
    }
}

}  // namespace

TEditMask TEditMask::Parse(QStringView text)
{
    TEditMask mask;
    // The fields are the last two ";"-separated parts when present; a literal ";" of the mask
    // field itself is escaped.
    const QList<QStringView> parts = text.split(u';');
    QStringView field = text;
    if (parts.size() >= 3) {
        // The mask field is cut by length, so a ";" inside it survives. For example, "99\;99;0;*"
        // splits into four parts: the field keeps its first 6 characters "99\;99", SaveLiterals
        // becomes false and Blank becomes "*".
        field = text.left(text.size() - parts[parts.size() - 1].size() - parts[parts.size() - 2].size() - 2);
        mask.SaveLiterals = parts[parts.size() - 2] != u"0";
        // An empty last part keeps the default blank.
        if (!parts.back().isEmpty())
            mask.Blank = parts.back().front();
    } else if (parts.size() == 2) {
        field = parts[0];
        mask.SaveLiterals = parts[1] != u"0";
    }
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'!') {
            // A "!" counts only before the first position; later ones have no effect.
            mask.Reverse = mask.Reverse || mask.Positions.empty();
        } else if (c == u'>' || c == u'<') {
            continue;  // case directives take no position
        } else if (c == u'\\' && i + 1 < field.size()) {
            mask.Positions.push_back({field[++i], TMaskCharType::Literal});
        } else {
            mask.Positions.push_back({c, CharType(c)});
        }
    }
    return mask;
}

bool IsLiteralType(TMaskCharType type) { return type == TMaskCharType::Literal || type == TMaskCharType::IntlLiteral; }

bool TEditMask::IsLiteral(int position) const
{
    return position >= 0 && position < int(Positions.size()) && IsLiteralType(Positions[position].Type);
}

QString MaskDoFormatText(const TEditMask& mask, QStringView value, QChar blank)
{
    const int count = int(mask.Positions.size());
    QString result(count, blank);
    const int step = mask.Reverse ? -1 : 1;
    int source = mask.Reverse ? int(value.size()) - 1 : 0;
    // Mask "00/00" with value "123" gives "12/3_", and the reversed mask gives "_1/23". Input
    // beyond the mask's input positions is dropped.
    for (int i = mask.Reverse ? count - 1 : 0; i >= 0 && i < count; i += step) {
        if (mask.IsLiteral(i)) {
            result[i] = mask.Positions[i].Char;
        } else if (source >= 0 && source < value.size()) {
            result[i] = value[source];
            source += step;
        }
    }
    return result;
}

QString PadInputLiterals(const TEditMask& mask, QStringView value, QChar blank)
{
    const int count = int(mask.Positions.size());
    QString result(count, blank);
    const int step = mask.Reverse ? -1 : 1;
    int source = mask.Reverse ? int(value.size()) - 1 : 0;
    for (int i = mask.Reverse ? count - 1 : 0; i >= 0 && i < count; i += step) {
        const bool haveInput = source >= 0 && source < value.size();
        if (mask.IsLiteral(i)) {
            result[i] = mask.Positions[i].Char;
            // A typed literal is consumed only when it matches, so for mask "00/00" both "12/3"
            // and "123" give "12/3_".
            if (haveInput && value[source] == mask.Positions[i].Char)
                source += step;
        } else if (haveInput) {
            result[i] = value[source];
            source += step;
        }
    }
    return result;
}
