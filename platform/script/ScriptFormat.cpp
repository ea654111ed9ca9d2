/*
 * Turns doubles into text by a picture format and date-time values into text by runs of letters,
 * and converts between QDate/QTime and the double date-time value. ScriptFormatFloat splits the
 * format with Sections and picks a section by the value's sign. It hands the magnitude to
 * FormatSection, which lays out the digits between the first and last placeholder and copies the
 * text around them. Date-time values count days from kEpoch, with the time of day as the fraction;
 * ScriptDateOf and ScriptTimeOf undo ScriptDateTimeValue. Group and decimal separators and day and
 * month names come from the default QLocale.
 */
#include "platform/script/ScriptFormat.h"
#include "platform/script/ScriptError.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Day 0 of date-time values, so 1.5 is 31 December 1899 at noon.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

// FormatSection counts '0' as a digit always shown and '#' as one shown only when needed, which
// gives its minimum and maximum widths.
bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// Splits "a;b;c" at the semicolons that are not inside quotes.
QStringList Sections(const QString& format)
{
    // Starting with one empty part means even an empty format yields one section. Quote characters
    // stay in the parts so FormatSection still sees them: "0;'a;b'" gives "0" and "'a;b'".
    QStringList parts{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << QString();
            continue;
        }
        parts.last() += c;
    }
    return parts;
}

// The digits of one section: everything from the first to the last placeholder; text around
// it (quoted or not) is copied.
QString FormatSection(const QString& section, double value)
{
    // Placeholders inside quotes are text, so in "'#'0" the digits start at the 0.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (IsPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [](const QString& text) {
        QString out;
        for (QChar c : text)
            if (c != QLatin1Char('"') && c != QLatin1Char('\''))
                out += c;
        return out;
    };
    // A section with no placeholder is plain text and the value is not shown: a zero section
    // "'none'" gives "none".
    if (first < 0)
        return literal(section);
    QString digits = section.mid(first, last - first + 1);
    QString suffix = section.mid(last + 1);
    // A scientific part: "E+00", "E-0", "e+00".
    int expDigits = -1;
    bool expPlus = false;
    // The exponent part is cut off the digits and its width kept: "0.0E+00" leaves digits "0.0",
    // with expDigits 2 and expPlus set.
    const qsizetype e = digits.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e >= 0 && e + 1 < digits.size() && (digits[e + 1] == QLatin1Char('+') || digits[e + 1] == QLatin1Char('-'))) {
        expPlus = digits[e + 1] == QLatin1Char('+');
        expDigits = int(digits.size() - e - 2);
        digits = digits.left(e);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    // For "#,##0.##" the comma turns grouping on; minInt is 1, minDec 0 and maxDec 2.
    const bool grouped = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(fracPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(fracPart.count(QLatin1Char('#')));
    int exponent = 0;
    // Every caller passes a magnitude, so value is never negative and log10 applies; the mantissa
    // is brought into [1, 10).
    if (expDigits >= 0 && value != 0) {
        exponent = int(std::floor(std::log10(value)));
        value /= std::pow(10.0, exponent);
        // Rounding may reach 10: 9996 with "0.00E+00" gives 9.996, which rounds to 10.00, so it
        // becomes 0.9996 with exponent 4 and prints "1.00E+04".
        if (std::round(value * std::pow(10.0, maxDec)) >= 10 * std::pow(10.0, maxDec)) {
            value /= 10;
            ++exponent;
        }
    }
    const QLocale locale;
    // QString::number always writes '.', so this split does not depend on the locale; the locale's
    // separators go in when the text is assembled.
    QString fixed = QString::number(value, 'f', maxDec);
    QString whole = fixed, fraction;
    if (const qsizetype dot = fixed.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = fixed.left(dot);
        fraction = fixed.mid(dot + 1);
    }
    // Trailing zeros beyond the '0' count are dropped: "0.0#" prints 1.50 as "1.5" and 1.25 as
    // "1.25".
    while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no '0' in the whole part a lone zero goes, so "#.##" prints 0.5 as ".5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    // Pads to the '0' count: "000" prints 7 as "007".
    whole = whole.rightJustified(minInt, QLatin1Char('0'));
    // Groups of three from the right, wherever the comma sat in the format: 1234567 becomes
    // 1,234,567 with the locale's separator.
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    QString out = literal(section.left(first)) + whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    if (expDigits >= 0) {
        out += QLatin1Char('E');
        // A negative exponent always shows its sign, a positive one only after "E+": "0.0E-0"
        // prints 1234 as "1.2E3".
        if (exponent < 0 || expPlus)
            out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
        out += QString::number(std::abs(exponent)).rightJustified(expDigits, QLatin1Char('0'));
    }
    return out + literal(suffix);
}

}  // namespace

QString ScriptFormatFloat(const QString& format, double value)
{
    if (!std::isfinite(value))
        throw EScriptError(QStringLiteral("Invalid floating point operation"));
    const QStringList sections = Sections(format);
    // Zero takes the third section and a negative value the second, each only when present and not
    // empty. The second gets the magnitude and writes its own sign, so "0;(0)" prints -5 as "(5)".
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return FormatSection(sections[2], 0);
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return FormatSection(sections[1], -value);
    const QString text = FormatSection(sections[0], std::fabs(value));
    // A value that rounds to zero shows no sign.
    const bool zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

double ScriptDateTimeValue(const QDate& date, const QTime& time)
{
    const double days = double(kEpoch.daysTo(date));
    const double fraction = double(time.msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the fraction is subtracted so the value keeps one sign: 29 December 1899 at
    // 06:00 is -1.25, which ScriptDateOf truncates to day -1 and ScriptTimeOf reads as 0.25 of a
    // day.
    return days < 0 ? days - fraction : days + fraction;
}

QDate ScriptDateOf(double dateTime)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(std::fabs(dateTime) < 3e6))
        throw EScriptError(QStringLiteral("Invalid date"));
    return kEpoch.addDays(qint64(std::trunc(dateTime)));
}

QTime ScriptTimeOf(double dateTime)
{
    if (!(std::fabs(dateTime) < 3e6))
        throw EScriptError(QStringLiteral("Invalid date"));
    const double fraction = std::fabs(dateTime - std::trunc(dateTime));
    // Rounding can reach a whole day (0.9999999999 gives 86400000 ms), so the result is capped at
    // the day's last millisecond.
    const qint64 ms = std::min<qint64>(qint64(std::llround(fraction * double(kMsPerDay))), kMsPerDay - 1);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QString ScriptFormatDateTime(const QString& format, double dateTime)
{
    const QDate date = ScriptDateOf(dateTime);
    const QTime time = ScriptTimeOf(dateTime);
    const QLocale locale;
    // Any "am/pm" in the format puts every hour in 12-hour form: 0 and 12 show as 12, 13 as 1.
    const bool twelve = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;  // "m" right after an hour means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        // run counts how often the letter repeats, ignoring case: 4 for "dddd".
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lower)
            ++run;
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString mark = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The mark follows the case of the first letter: "AM/PM" gives "AM" or "PM".
            out += c.isUpper() ? mark.toUpper() : mark;
            i += 5;
            continue;
        }
        switch (lower.unicode()) {
        case 'd':
            if (run >= 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(date.day()).rightJustified(int(run), QLatin1Char('0'));
            break;
        case 'm':
            // After an hour one or two m's are minutes, so "hh:mm" shows minutes and "mm/dd" the
            // month.
            if (afterHour && run <= 2)
                out += QString::number(time.minute()).rightJustified(int(run), QLatin1Char('0'));
            else if (run >= 4)
                out += locale.monthName(date.month(), QLocale::LongFormat);
            else if (run == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += QString::number(date.month()).rightJustified(int(run), QLatin1Char('0'));
            break;
        case 'y':
            out += run <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'))
                            : QString::number(date.year());
            break;
        case 'h': {
            int h = time.hour();
            if (twelve)
                h = h % 12 == 0 ? 12 : h % 12;
            // Hours, minutes and seconds pad to at most two digits, however many letters there
            // are.
            out += QString::number(h).rightJustified(int(std::min<qsizetype>(run, 2)), QLatin1Char('0'));
            break;
        }
        case 'n':
            out += QString::number(time.minute()).rightJustified(int(std::min<qsizetype>(run, 2)), QLatin1Char('0'));
            break;
        case 's':
            out += QString::number(time.second()).rightJustified(int(std::min<qsizetype>(run, 2)), QLatin1Char('0'));
            break;
        // Three or more z's pad to three digits (5 ms is "005"); fewer show the milliseconds
        // unpadded.
        case 'z': out += QString::number(time.msec()).rightJustified(run >= 3 ? 3 : 1, QLatin1Char('0')); break;
        default: out += format.mid(i, run); break;
        }
        // Spaces and colons leave afterHour unchanged, so "h:m" and "h m" both read minutes.
        // Quoted text and am/pm skip this step through their continue and keep it too.
        if (lower != QLatin1Char(' ') && lower != QLatin1Char(':'))
            afterHour = lower == QLatin1Char('h');
        i += run;
    }
    return out;
}
