#pragma once
// Texts of numbers and dates as the scripts' FormatFloat and FormatDateTime write them, and the
// date-time values scripts compute with: days since 30 December 1899, the time of day as the
// fraction.
#include <QDateTime>
#include <QString>

// "0.00", "#,##0.##", "0.0E+00", "'Total: '0.0", sections "positive;negative;zero".
QString ScriptFormatFloat(const QString& format, double value);
// d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm, "/" and ":", quoted text.
QString ScriptFormatDateTime(const QString& format, double dateTime);

double ScriptDateTimeValue(const QDate& date, const QTime& time = QTime(0, 0));
QDate ScriptDateOf(double dateTime);
QTime ScriptTimeOf(double dateTime);
