// The standard library every script sees: conversions, strings and mathematics.
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptFormat.h"
#include "platform/script/ScriptNodes.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/script/ScriptStringList.h"
#include "platform/vcl/SysUtils.h"
#include <QLocale>
#include <QRandomGenerator>
#include <climits>
#include <cmath>

namespace {

using TArgs = std::vector<TScriptValue>;

// Has no position of its own; when a library function raises it, the AtPos in CallHost gives it
// the position of the call.
[[noreturn]] void InvalidOp() { throw EScriptError(QStringLiteral("Invalid floating point operation")); }

// Results that are not finite numbers are errors, as the floating point unit raises them.
TScriptValue Checked(double r)
{
    // NaN and both infinities fail this test, so Sqrt(-1), Ln(0) and Exp(1000) raise instead of
    // returning a value.
    if (!std::isfinite(r))
        InvalidOp();
    return r;
}

// Converts a real that has already been rounded or truncated to Int64, raising when it cannot fit.
qint64 ToInt64(double r)
{
    // The bounds sit a little inside the Int64 range of about ±9.22e18, so the cast below is
    // always defined. NaN fails both comparisons and is rejected as well. Trunc(1e19) raises, and
    // Trunc(-3.7) gives -3.
    if (!(r >= -9.2e18 && r <= 9.2e18))
        InvalidOp();
    return qint64(r);
}

double ParseFloat(const QString& text, bool* ok)
{
    // Surrounding blanks are ignored, and a comma is accepted as the decimal point, so " 3,5 "
    // reads as 3.5.
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble(ok);
}

qint64 ParseInt(const QString& text, bool* ok)
{
    // Blanks are trimmed first. On failure `ok` is left false, and every caller checks it.
    const QString s = text.trimmed();
    // A leading '$' reads the rest as hexadecimal, so "$1F" gives 31. Any other text is read as
    // decimal.
    if (s.startsWith(QLatin1Char('$')))
        return s.mid(1).toLongLong(ok, 16);
    return s.toLongLong(ok, 10);
}

// Trimming removes every character up to the blank, control characters included.
QString TrimBlanks(const QString& s, bool left, bool right)
{
    // Each requested end is scanned inward while the character's code is 32 or less, so "\t ab \n"
    // trimmed on both sides gives "ab". An all-blank string gives an empty one, because e never
    // passes b.
    qsizetype b = 0, e = s.size();
    while (left && b < e && s[b] <= QLatin1Char(' '))
        ++b;
    while (right && e > b && s[e - 1] <= QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Reduces any comparison result to -1, 0 or 1. For example, Sign(-7) gives -1, which lets
// CompareText and CompareStr return exactly these three values.
int Sign(int v) { return (v > 0) - (v < 0); }

// Scripts see these bits as rfReplaceAll and rfIgnoreCase. A set and a sum therefore give the same
// bits: [rfReplaceAll, rfIgnoreCase] and 3 both ask for both.
constexpr qint64 kReplaceAll = 1;
constexpr qint64 kIgnoreCase = 2;

// StringReplace's flags come as a set ([rfReplaceAll]) or as the constants added up.
QString ReplaceText(QString s, const QString& from, const QString& to, const TScriptValue& flags)
{
    qint64 bits = 0;
    // The elements of a set are ORed together. Any other value is taken as the bits themselves.
    if (flags.GetKind() == TScriptValue::Kind::Array) {
        for (const TScriptValue& f : flags.ToArray())
            bits |= f.ToInteger();
    } else {
        bits = flags.ToInteger();
    }
    // An empty pattern returns the text unchanged. The flags have already been converted by this
    // point, so flags that are not integers still raise.
    if (from.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = bits & kIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (bits & kReplaceAll)
        return s.replace(from, to, cs);
    // Without rfReplaceAll only the first match is replaced. With rfIgnoreCase alone, replacing
    // 'x' by '-' in 'aXbX' gives 'a-bX'.
    const qsizetype at = s.indexOf(from, 0, cs);
    return at < 0 ? s : s.replace(at, from.size(), to);
}

// Date and time parts are handed back to scripts as Integer values.
TScriptValue WordValue(int v) { return TScriptValue(qint64(v)); }

QString FixedText(double v, int decimals, bool grouped)
{
    // A default QLocale follows the host's locale, so the decimal point and the group separator
    // can differ from one machine to another.
    QLocale locale;
    if (!grouped)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', decimals);
}

// Format with the directives d, u, x, f, n, g, s and %%: "%[-][width][.precision]type".
QString FormatText(const QString& fmt, const TArgs& args)
{
    // Every failure uses this single message naming the whole format, including conversion errors
    // in an argument.
    const auto bad = [&]() -> EScriptError {
        return EScriptError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
    };
    QString out;
    // `next` is the index of the argument to use next. Each directive other than %% takes one
    // argument. Running out of arguments raises, while extra arguments are ignored.
    size_t next = 0;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != QLatin1Char('%')) {
            out += fmt[i];
            continue;
        }
        // A lone '%' at the very end of the format is an error.
        if (++i >= fmt.size())
            throw bad();
        if (fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        const bool left = fmt[i] == QLatin1Char('-');
        if (left)
            ++i;
        int width = 0, precision = -1;
        // The loop stops once the width reaches 1000, so the width is at most 9999. Any further
        // digit is then read as the type letter, and that letter is rejected.
        while (i < fmt.size() && fmt[i].isDigit() && width < 1000)
            width = width * 10 + (fmt[i++].unicode() - '0');
        if (i < fmt.size() && fmt[i] == QLatin1Char('.')) {
            precision = 0;
            // In the same way the precision tops out at 999. A '.' with no digits after it sets
            // the precision to 0.
            for (++i; i < fmt.size() && fmt[i].isDigit() && precision < 100; ++i)
                precision = precision * 10 + (fmt[i].unicode() - '0');
        }
        // A directive that ends after its width or precision raises, and so does one with no
        // argument left for it.
        if (i >= fmt.size() || next >= args.size())
            throw bad();
        const TScriptValue& a = args[next++];
        // The type letter ignores case, so %D works the same as %d.
        const QChar type = fmt[i].toLower();
        QString piece;
        try {
            switch (type.unicode()) {
            case 'd':
            case 'u': {
                const qint64 v = a.ToInteger();
                // The precision pads the digits with zeros but not the sign, so '%.3d' with -5
                // gives '-005'. Here 'u' behaves exactly like 'd', and a negative value keeps its
                // minus sign.
                piece = QString::number(v < 0 ? -v : v).rightJustified(std::max(precision, 0), QLatin1Char('0'));
                if (v < 0)
                    piece.prepend(QLatin1Char('-'));
                break;
            }
            case 'x':
                // Shows the 64-bit pattern of the value, so -1 becomes 'FFFFFFFFFFFFFFFF'. The
                // precision pads with leading zeros.
                piece = QString::number(quint64(a.ToInteger()), 16)
                            .toUpper()
                            .rightJustified(std::max(precision, 0), QLatin1Char('0'));
                break;
            // Without a precision, two decimals are used: '%f' with 1234.5 gives '1234.50' where
            // the locale's decimal point is '.'. Only 'n' adds group separators.
            case 'f': piece = FixedText(a.ToReal(), precision < 0 ? 2 : precision, false); break;
            case 'n': piece = FixedText(a.ToReal(), precision < 0 ? 2 : precision, true); break;
            case 'g': piece = ScriptFloatToStr(a.ToReal()); break;
            // A precision cuts the text, so '%.2s' with 'hello' gives 'he'.
            case 's': piece = precision < 0 ? a.ToString() : a.ToString().left(precision); break;
            default: throw bad();
            }
        } catch (const EScriptError&) {
            throw bad();
        }
        // The width only pads and never cuts. A leading '-' pads on the right, so '%-4d|' with 7
        // gives '7   |'.
        out += left ? piece.leftJustified(width) : piece.rightJustified(width);
    }
    return out;
}

TScriptValue MinMax(const TArgs& p, bool max)
{
    // Two Integer arguments give an Integer result. If either argument is not an Integer, both are
    // compared and returned as reals, so Min(2, 3.5) gives 2.0.
    const TScriptValue& a = p[0];
    const TScriptValue& b = p[1];
    if (a.GetKind() == TScriptValue::Kind::Integer && b.GetKind() == TScriptValue::Kind::Integer)
        return (a.ToInteger() < b.ToInteger()) == max ? b : a;
    return (a.ToReal() < b.ToReal()) == max ? TScriptValue(b.ToReal()) : TScriptValue(a.ToReal());
}

// SetLength: strings are cut or padded with blanks; arrays keep their elements and add copies
// of the element's default; a second length sizes every element of a two-dimensional array.
void SetArrayLength(TScriptValue& v, qint64 length, qint64 length2)
{
    // A negative or too large length raises before anything is changed.
    if (length < 0 || length > kScriptMaxArrayItems)
        throw EScriptError(QStringLiteral("Invalid length (%1)").arg(length));
    if (v.GetKind() == TScriptValue::Kind::String) {
        // The third argument cuts the text as well as padding it. SetLength to 2 on 'abc' gives
        // 'ab', and SetLength to 5 gives 'abc  '.
        v = v.ToString().leftJustified(qsizetype(length), QLatin1Char(' '), true);
        return;
    }
    TScriptArray& a = v.MutableArray();
    // Shrinking drops the tail. Growing appends copies of the array's fill value.
    a.items.resize(size_t(length), a.fill);
    if (length2 >= 0) {
        // The check keeps length × length2 within kScriptMaxArrayItems. It divides instead of
        // multiplying, so the product cannot overflow. With zero rows there is nothing to size, so
        // the check is skipped.
        if (length > 0 && length2 > kScriptMaxArrayItems / length)
            throw EScriptError(QStringLiteral("Invalid length (%1)").arg(length2));
        // Each row is resized with no further dimension (-1), so at most two levels are ever
        // sized.
        for (TScriptValue& item : a.items)
            SetArrayLength(item, length2, -1);
    }
}

// The next (delta 1) or previous (-1) ordinal: an integer or a character.
TScriptValue Step(const TScriptValue& v, int delta)
{
    // Integers wrap through unsigned arithmetic, so the successor of the largest Int64 is the
    // smallest.
    if (v.GetKind() == TScriptValue::Kind::Integer)
        return TScriptValue(qint64(quint64(v.ToInteger()) + quint64(qint64(delta))));
    // A one-character string steps its code, so Succ('a') gives 'b'. Pred of #0, or Succ of code
    // $FFFF, raises the range check error.
    if (v.GetKind() == TScriptValue::Kind::String && v.ToString().size() == 1) {
        const int code = v.ToString()[0].unicode() + delta;
        if (code < 0 || code > 0xFFFF)
            throw EScriptError(QStringLiteral("Range check error"));
        return TScriptValue(QString(QChar(char16_t(code))));
    }
    throw EScriptError(QStringLiteral("Ordinal type required"));
}

// A variant as text: nil is empty, booleans are "True" and "False".
QString VariantText(const TScriptValue& v)
{
    // Objects and arrays fall out of the switch and reach the conversion error below.
    switch (v.GetKind()) {
    case TScriptValue::Kind::Nil: return QString();
    case TScriptValue::Kind::Integer: return QString::number(v.ToInteger());
    case TScriptValue::Kind::Real: return ScriptFloatToStr(v.ToReal());
    case TScriptValue::Kind::Boolean: return v.ToBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TScriptValue::Kind::String: return v.ToString();
    case TScriptValue::Kind::Object:
    case TScriptValue::Kind::Array: break;
    }
    throw EScriptError(QStringLiteral("Could not convert variant of type (%1) into type (String)").arg(v.TypeName()));
}

// Uses the rules of the '=' operator. Include and Exclude therefore treat 1 and 1.0 as the same
// item, and they raise when an item cannot be compared, such as a string against an integer.
bool SameItem(const TScriptValue& a, const TScriptValue& b) { return ApplyScriptOp(TScriptOp::Eq, a, b).ToBoolean(); }

void AddMathsFunctions(TScriptRegistry& r)
{
    // Adapts a handler that needs only the parameter list to the registry's TScriptCall form.
    auto add = [&](const char* decl, std::function<TScriptValue(TArgs&)> f) {
        r.AddFunction(QString::fromLatin1(decl), [f = std::move(f)](TScriptCall& c) { return f(c.Params); });
    };
    // Besides a handler that passes the result through Checked, the registry is also given the
    // bare function pointer.
    auto math = [&](const char* decl, double (*f)(double)) {
        r.AddFunction(
            QString::fromLatin1(decl), [f](TScriptCall& c) { return Checked(f(c.Params[0].ToReal())); }, f);
    };

    math("function Sin(X: Double): Double", std::sin);
    math("function Cos(X: Double): Double", std::cos);
    math("function Tan(X: Double): Double", std::tan);
    math("function ArcTan(X: Double): Double", std::atan);
    math("function Sqrt(X: Double): Double", std::sqrt);
    math("function Exp(X: Double): Double", std::exp);
    math("function Ln(X: Double): Double", std::log);
    // Truncates toward zero and stays real, so Int(-2.7) gives -2.0.
    math("function Int(X: Double): Double", std::trunc);
    math("function ArcSin(X: Double): Double", std::asin);
    math("function ArcCos(X: Double): Double", std::acos);
    math("function Log10(X: Double): Double", std::log10);
    math("function Log2(X: Double): Double", std::log2);
    math("function Sinh(X: Double): Double", std::sinh);
    math("function Cosh(X: Double): Double", std::cosh);
    math("function Tanh(X: Double): Double", std::tanh);
    math("function ArcSinh(X: Double): Double", std::asinh);
    math("function ArcCosh(X: Double): Double", std::acosh);
    math("function ArcTanh(X: Double): Double", std::atanh);
    add("function ArcTan2(Y, X: Double): Double",
        [](TArgs& p) { return Checked(std::atan2(p[0].ToReal(), p[1].ToReal())); });
    // Floor and Ceil return Integer values through ToInt64. Floor(-2.5) gives -3, and NaN or
    // out-of-range input raises.
    add("function Floor(X: Double): Integer",
        [](TArgs& p) { return TScriptValue(ToInt64(std::floor(p[0].ToReal()))); });
    add("function Ceil(X: Double): Integer", [](TArgs& p) { return TScriptValue(ToInt64(std::ceil(p[0].ToReal()))); });
    // The sign is kept, so Frac(-2.75) gives -0.75.
    add("function Frac(X: Double): Double",
        [](TArgs& p) { return Checked(p[0].ToReal() - std::trunc(p[0].ToReal())); });
    add("function Power(Base, Exponent: Double): Double",
        [](TArgs& p) { return Checked(std::pow(p[0].ToReal(), p[1].ToReal())); });
    // Under the default rounding mode nearbyint sends halves to the even neighbour, so Round(2.5)
    // gives 2 and Round(3.5) gives 4.
    add("function Round(X: Double): Int64",
        [](TArgs& p) { return TScriptValue(ToInt64(std::nearbyint(p[0].ToReal()))); });
    add("function Trunc(X: Double): Int64", [](TArgs& p) { return TScriptValue(ToInt64(std::trunc(p[0].ToReal()))); });
    add("function Abs(X: Variant): Variant", [](TArgs& p) {
        // Integers are negated through unsigned arithmetic, so the smallest Int64 comes back
        // unchanged instead of overflowing.
        if (p[0].GetKind() == TScriptValue::Kind::Integer)
            return TScriptValue(
                qint64(p[0].ToInteger() < 0 ? 0 - quint64(p[0].ToInteger()) : quint64(p[0].ToInteger())));
        return TScriptValue(std::fabs(p[0].ToReal()));
    });
    add("function Sqr(X: Variant): Variant", [](TArgs& p) {
        // An integer square wraps modulo 2^64 instead of overflowing.
        if (p[0].GetKind() == TScriptValue::Kind::Integer)
            return TScriptValue(qint64(quint64(p[0].ToInteger()) * quint64(p[0].ToInteger())));
        return Checked(p[0].ToReal() * p[0].ToReal());
    });
    add("function Pi: Double", [](TArgs&) { return TScriptValue(M_PI); });
    add("function Min(A, B: Variant): Variant", [](TArgs& p) { return MinMax(p, false); });
    add("function Max(A, B: Variant): Variant", [](TArgs& p) { return MinMax(p, true); });
    // A range of zero or less, which is also the default, gives a real in [0, 1). Random(6) gives
    // an Integer from 0 to 5.
    add("function Random(Range: Integer = 0): Variant", [](TArgs& p) {
        const qint64 range = p[0].ToInteger();
        if (range <= 0)
            return TScriptValue(QRandomGenerator::global()->generateDouble());
        return TScriptValue(qint64(QRandomGenerator::global()->bounded(quint64(range))));
    });
    add("procedure Randomize", [](TArgs&) { return TScriptValue(); });
}

void AddFunctions(TScriptRegistry& r)
{
    auto add = [&](const char* decl, std::function<TScriptValue(TArgs&)> f) {
        r.AddFunction(QString::fromLatin1(decl), [f = std::move(f)](TScriptCall& c) { return f(c.Params); });
    };

    // Conversions.
    add("function IntToStr(Value: Int64): string", [](TArgs& p) { return QString::number(p[0].ToInteger()); });
    add("function StrToInt(const S: string): Integer", [](TArgs& p) {
        bool ok = false;
        // A value that fails to parse raises, and the message quotes the text that was given.
        const qint64 v = ParseInt(p[0].ToString(), &ok);
        if (!ok)
            throw EScriptError(QStringLiteral("'%1' is not a valid integer value").arg(p[0].ToString()));
        return TScriptValue(v);
    });
    add("function StrToIntDef(const S: string; Default: Integer): Integer", [](TArgs& p) {
        bool ok = false;
        const qint64 v = ParseInt(p[0].ToString(), &ok);
        // On failure the Default argument is returned as CallHost converted it.
        return ok ? TScriptValue(v) : p[1];
    });
    add("function FloatToStr(Value: Double): string", [](TArgs& p) { return ScriptFloatToStr(p[0].ToReal()); });
    add("function StrToFloat(const S: string): Double", [](TArgs& p) {
        bool ok = false;
        // Accepts a comma as well as a point, for example '2,5'.
        const double v = ParseFloat(p[0].ToString(), &ok);
        if (!ok)
            throw EScriptError(QStringLiteral("'%1' is not a valid floating point value").arg(p[0].ToString()));
        return TScriptValue(v);
    });
    add("function IntToHex(Value: Int64; Digits: Integer): string", [](TArgs& p) {
        // Digits is clamped to 0..32 and only sets a minimum width, so IntToHex(255, 1) still
        // gives 'FF'.
        const int digits = int(std::clamp<qint64>(p[1].ToInteger(), 0, 32));
        // A negative Integer shows its 32 bits, as it is stored.
        const qint64 v = p[0].ToInteger();
        // For example, IntToHex(-1, 4) gives 'FFFFFFFF'. Values below INT_MIN show all 64 bits.
        const quint64 bits = v < 0 && v >= INT_MIN ? quint64(quint32(v)) : quint64(v);
        return QString::number(bits, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    });
    add("function FormatFloat(const Format: string; Value: Double): string",
        [](TArgs& p) { return ScriptFormatFloat(p[0].ToString(), p[1].ToReal()); });
    add("function Chr(Code: Integer): string", [](TArgs& p) {
        const qint64 code = p[0].ToInteger();
        // Codes above $FFFF become two UTF-16 units, so Length(Chr($1F600)) is 2.
        if (code < 0 || code > 0x10FFFF)
            throw EScriptError(QStringLiteral("Invalid character code"));
        const char32_t c = char32_t(code);
        return QString::fromUcs4(&c, 1);
    });
    add("function Ord(const C: Variant): Integer", [](TArgs& p) {
        // Booleans give 0 or 1 and integers come back unchanged. Anything else is read as text,
        // and only its first UTF-16 unit counts, so Ord('AB') gives 65.
        if (p[0].GetKind() == TScriptValue::Kind::Boolean)
            return TScriptValue(qint64(p[0].ToBoolean()));
        if (p[0].GetKind() == TScriptValue::Kind::Integer)
            return p[0];
        const QString s = p[0].ToString();
        if (s.isEmpty())
            throw EScriptError(QStringLiteral("Ord of an empty string"));
        return TScriptValue(qint64(s[0].unicode()));
    });

    add("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string", [](TArgs& p) {
        const bool b = p[0].ToBoolean();
        // Without UseBoolStrs, True is written as '-1' and False as '0'.
        if (p[1].ToBoolean())
            return TScriptValue(b ? QStringLiteral("True") : QStringLiteral("False"));
        return TScriptValue(b ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    add("function VarToStr(const V: Variant): string", [](TArgs& p) { return TScriptValue(VariantText(p[0])); });

    // Strings; positions count from 1.
    add("function Length(const S: Variant): Integer", [](TArgs& p) {
        // For an array this counts its elements. Anything else is converted to text and measured.
        if (p[0].GetKind() == TScriptValue::Kind::Array)
            return TScriptValue(qint64(p[0].ToArray().size()));
        return TScriptValue(qint64(p[0].ToString().size()));
    });
    add("function Copy(const S: string; Index: Integer; Count: Integer = 2147483647): string", [](TArgs& p) {
        const QString s = p[0].ToString();
        // An Index below 1 counts as 1. An Index past the end, or a Count of zero or less, gives
        // ''. Copy('hello', 2, 3) gives 'ell', and Copy('hello', 0, 2) gives 'he'.
        const qint64 index = std::max<qint64>(p[1].ToInteger(), 1);
        const qint64 count = p[2].ToInteger();
        if (index > s.size() || count <= 0)
            return TScriptValue(QString());
        return TScriptValue(s.mid(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size()))));
    });
    add("function Pos(const SubStr, S: string): Integer", [](TArgs& p) {
        const QString sub = p[0].ToString();
        // Positions count from 1, and 0 means not found or an empty SubStr. Pos('lo', 'hello')
        // gives 4.
        return TScriptValue(qint64(sub.isEmpty() ? 0 : p[1].ToString().indexOf(sub) + 1));
    });
    add("procedure Delete(var S: string; Index, Count: Integer)", [](TArgs& p) {
        QString s = p[0].ToString();
        const qint64 index = p[1].ToInteger(), count = p[2].ToInteger();
        // An index out of range, or a count of zero or less, leaves S unchanged. Deleting 99
        // characters from index 2 of 'hello' leaves 'h'.
        if (index >= 1 && index <= s.size() && count > 0)
            s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size())));
        // The result is stored in the parameter list, and CallHost writes var parameters back to
        // the caller's variable afterwards.
        p[0] = s;
        return TScriptValue();
    });
    add("procedure Insert(const SubStr: string; var S: string; Index: Integer)", [](TArgs& p) {
        QString s = p[1].ToString();
        // The index is clamped, so 0 inserts at the front and any index past the end appends.
        const qint64 index = std::clamp<qint64>(p[2].ToInteger(), 1, s.size() + 1);
        s.insert(qsizetype(index - 1), p[0].ToString());
        p[1] = s;
        return TScriptValue();
    });
    add("function StringOfChar(const C: string; Count: Integer): string", [](TArgs& p) {
        const QString c = p[0].ToString();
        // C must be exactly one character. A longer or empty string raises.
        if (c.size() != 1)
            throw EScriptError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
        const qint64 count = std::max<qint64>(p[1].ToInteger(), 0);
        // The memory budget is checked before the string is built, at two bytes per character. A
        // negative Count has already become 0.
        CheckScriptAllocation(count * qint64(sizeof(QChar)));
        return TScriptValue(QString(qsizetype(count), c[0]));
    });
    add("function UpperCase(const S: string): string", [](TArgs& p) { return p[0].ToString().toUpper(); });
    add("function LowerCase(const S: string): string", [](TArgs& p) { return p[0].ToString().toLower(); });
    add("function Trim(const S: string): string", [](TArgs& p) { return TrimBlanks(p[0].ToString(), true, true); });
    add("function TrimLeft(const S: string): string",
        [](TArgs& p) { return TrimBlanks(p[0].ToString(), true, false); });
    add("function TrimRight(const S: string): string",
        [](TArgs& p) { return TrimBlanks(p[0].ToString(), false, true); });
    add("function CompareText(const S1, S2: string): Integer", [](TArgs& p) {
        // The comparison ignores case. CompareStr below compares UTF-16 code units as they are.
        return TScriptValue(qint64(Sign(p[0].ToString().compare(p[1].ToString(), Qt::CaseInsensitive))));
    });
    add("function CompareStr(const S1, S2: string): Integer",
        [](TArgs& p) { return TScriptValue(qint64(Sign(p[0].ToString().compare(p[1].ToString())))); });
    add("function SameText(const S1, S2: string): Boolean",
        [](TArgs& p) { return TScriptValue(p[0].ToString().compare(p[1].ToString(), Qt::CaseInsensitive) == 0); });
    add("function QuotedStr(const S: string): string", [](TArgs& p) {
        QString s = p[0].ToString();
        // Each quote inside the text is doubled and the whole is enclosed in quotes, so it's
        // becomes 'it''s'.
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    });
    add("function StringReplace(const S, OldPattern, NewPattern: string; Flags: Variant): string",
        [](TArgs& p) { return ReplaceText(p[0].ToString(), p[1].ToString(), p[2].ToString(), p[3]); });
    add("function Format(const Fmt: string; Args: Variant): string",
        [](TArgs& p) { return FormatText(p[0].ToString(), p[1].ToArray()); });

    // Arrays (strings count from 1).
    add("function Low(const A: Variant): Integer", [](TArgs& p) {
        // Strings index from 1 to their length, so High('') gives 0. Arrays start at their stored
        // lower bound, so an empty array has High = Low - 1.
        if (p[0].GetKind() == TScriptValue::Kind::String)
            return TScriptValue(qint64(1));
        return TScriptValue(p[0].ToArrayData().low);
    });
    add("function High(const A: Variant): Integer", [](TArgs& p) {
        if (p[0].GetKind() == TScriptValue::Kind::String)
            return TScriptValue(qint64(p[0].ToString().size()));
        const TScriptArray& a = p[0].ToArrayData();
        return TScriptValue(a.low + qint64(a.items.size()) - 1);
    });
    add("procedure SetLength(var A: Variant; Length: Int64; Length2: Int64 = -1)", [](TArgs& p) {
        // A Length2 of -1, the default, sizes a single dimension only.
        SetArrayLength(p[0], p[1].ToInteger(), p[2].ToInteger());
        return TScriptValue();
    });
    add("procedure Include(var S: Variant; Item: Variant)", [](TArgs& p) {
        // A set is stored as an array. The item is added only when no equal item is present, so
        // including it twice keeps one copy.
        TScriptValue::TArray& items = p[0].MutableArray().items;
        if (!std::any_of(items.begin(), items.end(), [&](const TScriptValue& v) { return SameItem(v, p[1]); }))
            items.push_back(p[1]);
        return TScriptValue();
    });
    add("procedure Exclude(var S: Variant; Item: Variant)", [](TArgs& p) {
        TScriptValue::TArray& items = p[0].MutableArray().items;
        // Removes every element equal to Item, not just the first.
        items.erase(
            std::remove_if(items.begin(), items.end(), [&](const TScriptValue& v) { return SameItem(v, p[1]); }),
            items.end());
        return TScriptValue();
    });

    // Ordinals.
    add("procedure Inc(var X: Integer; N: Integer = 1)", [](TArgs& p) {
        // Adds through unsigned arithmetic, so the value wraps instead of overflowing. N defaults
        // to 1.
        p[0] = qint64(quint64(p[0].ToInteger()) + quint64(p[1].ToInteger()));
        return TScriptValue();
    });
    add("procedure Dec(var X: Integer; N: Integer = 1)", [](TArgs& p) {
        p[0] = qint64(quint64(p[0].ToInteger()) - quint64(p[1].ToInteger()));
        return TScriptValue();
    });

    // Reads the low bit of the two's complement value, so Odd(-3) is true.
    add("function Odd(X: Int64): Boolean", [](TArgs& p) { return TScriptValue((p[0].ToInteger() & 1) != 0); });
    add("function Succ(X: Variant): Variant", [](TArgs& p) { return Step(p[0], 1); });
    add("function Pred(X: Variant): Variant", [](TArgs& p) { return Step(p[0], -1); });

    AddMathsFunctions(r);

    // Messages to the reader, in the host's message box.
    r.AddFunction(QStringLiteral("procedure ShowMessage(const Msg: string)"), [](TScriptCall& c) {
        // This is registered with the full TScriptCall, because it needs the engine and not just
        // the parameters.
        c.Engine->ShowMessage(c.Params[0].ToString());
        return TScriptValue();
    });

    // Dates and times: days since 30 December 1899 with the time of day as the fraction.
    add("function Now: TDateTime", [](TArgs&) {
        // Combines the date and the time of day into a single value.
        const QDateTime now = Now();
        return TScriptValue(ScriptDateTimeValue(now.date(), now.time()));
    });
    add("function Date: TDateTime", [](TArgs&) { return TScriptValue(ScriptDateTimeValue(Now().date())); });
    // The time is the fraction of the day, so 18:00 gives 64800000 / 86400000 = 0.75.
    add("function Time: TDateTime",
        [](TArgs&) { return TScriptValue(double(Now().time().msecsSinceStartOfDay()) / (24.0 * 60 * 60 * 1000)); });
    add("function EncodeDate(Year, Month, Day: Word): TDateTime", [](TArgs& p) {
        const QDate d(int(p[0].ToInteger()), int(p[1].ToInteger()), int(p[2].ToInteger()));
        // An impossible date, such as February 30, raises.
        if (!d.isValid())
            throw EScriptError(QStringLiteral("Invalid argument to date encode"));
        return TScriptValue(ScriptDateTimeValue(d));
    });
    add("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", [](TArgs& p) {
        const QTime t(int(p[0].ToInteger()), int(p[1].ToInteger()), int(p[2].ToInteger()), int(p[3].ToInteger()));
        // QTime accepts hours 0..23 only, so EncodeTime(24, 0, 0, 0) raises.
        if (!t.isValid())
            throw EScriptError(QStringLiteral("Invalid argument to time encode"));
        return TScriptValue(double(t.msecsSinceStartOfDay()) / (24.0 * 60 * 60 * 1000));
    });
    add("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)", [](TArgs& p) {
        const QDate d = ScriptDateOf(p[0].ToReal());
        // Parts are written into the var parameters, which CallHost copies back to the caller's
        // variables.
        p[1] = WordValue(d.year());
        p[2] = WordValue(d.month());
        p[3] = WordValue(d.day());
        return TScriptValue();
    });
    add("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", [](TArgs& p) {
        const QTime t = ScriptTimeOf(p[0].ToReal());
        p[1] = WordValue(t.hour());
        p[2] = WordValue(t.minute());
        p[3] = WordValue(t.second());
        p[4] = WordValue(t.msec());
        return TScriptValue();
    });
    add("function DayOfWeek(const DateTime: TDateTime): Integer",  // 1 is Sunday
        [](TArgs& p) { return WordValue(ScriptDateOf(p[0].ToReal()).dayOfWeek() % 7 + 1); });
    add("function IsLeapYear(Year: Word): Boolean",
        [](TArgs& p) { return TScriptValue(QDate::isLeapYear(int(p[0].ToInteger()))); });
    add("function FormatDateTime(const Format: string; DateTime: TDateTime): string",
        [](TArgs& p) { return ScriptFormatDateTime(p[0].ToString(), p[1].ToReal()); });
    add("function DateToStr(const DateTime: TDateTime): string",
        [](TArgs& p) { return ScriptFormatDateTime(QStringLiteral("dd/mm/yyyy"), p[0].ToReal()); });
    add("function TimeToStr(const DateTime: TDateTime): string",
        [](TArgs& p) { return ScriptFormatDateTime(QStringLiteral("hh:nn:ss"), p[0].ToReal()); });
    add("function DateTimeToStr(const DateTime: TDateTime): string",
        [](TArgs& p) { return ScriptFormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), p[0].ToReal()); });
}

std::unique_ptr<TScriptRegistry> BuildGlobalUnit()
{
    auto r = std::make_unique<TScriptRegistry>();
    // TObject is added first, with no parent. Exception below names it as its parent.
    r->AddClass(QStringLiteral("TObject"), QString());
    TScriptStringList::Register(*r);
    TScriptClass* exception = r->AddClass(QStringLiteral("Exception"), QStringLiteral("TObject"));
    exception->AddConstructor(QStringLiteral("constructor Create(const Msg: string)"), [](TScriptCall& c) {
        // Returns the new object as a shared_ptr. TConstructExpr hands it to the engine to own.
        return std::make_shared<TScriptException>(TScriptException{c.Params[0].ToString()});
    });
    exception->AddProperty(
        QStringLiteral("Message"), QStringLiteral("string"),
        [](TScriptCall& c) { return TScriptValue(static_cast<TScriptException*>(c.Instance)->message); },
        [](TScriptCall& c, const TScriptValue& v) {
            static_cast<TScriptException*>(c.Instance)->message = v.ToString();
        });
    r->AddConstant(QStringLiteral("True"), QStringLiteral("Boolean"), true);
    r->AddConstant(QStringLiteral("False"), QStringLiteral("Boolean"), false);
    // The values equal kReplaceAll and kIgnoreCase, so the sets that scripts build match the bits
    // that ReplaceText tests.
    r->AddConstant(QStringLiteral("rfReplaceAll"), QStringLiteral("Integer"), kReplaceAll);
    r->AddConstant(QStringLiteral("rfIgnoreCase"), QStringLiteral("Integer"), kIgnoreCase);
    AddFunctions(*r);
    return r;
}

std::unique_ptr<TScriptRegistry> BuildMathsUnit()
{
    // This unit carries only True, False and the mathematical functions.
    auto r = std::make_unique<TScriptRegistry>();
    r->AddConstant(QStringLiteral("True"), QStringLiteral("Boolean"), true);
    r->AddConstant(QStringLiteral("False"), QStringLiteral("Boolean"), false);
    AddMathsFunctions(*r);
    return r;
}

}  // namespace

const TScriptRegistry& ScriptMathsUnit()
{
    // Built on the first call and kept for the rest of the program. C++ runs this initialisation
    // once, even when threads race to reach it.
    static const std::unique_ptr<TScriptRegistry> unit = BuildMathsUnit();
    return *unit;
}

const TScriptRegistry& ScriptGlobalUnit()
{
    // Built on the first call in the same way as the maths unit, and shared by every later caller.
    static const std::unique_ptr<TScriptRegistry> unit = BuildGlobalUnit();
    return *unit;
}
