#pragma once
// 8-bit text of stored files: "ANSI" is Windows-1252 (it differs from Latin-1 at 0x80-0x9F);
// code page 65001 is UTF-8.
#include <QByteArray>
#include <QString>

constexpr int CP_ANSI = 0;
constexpr int CP_UTF8 = 65001;

QString AnsiToText(QByteArrayView bytes, int codePage = CP_ANSI);
// The same text as UTF-16LE bytes, converted straight into the one buffer returned.
QByteArray AnsiToUtf16Bytes(QByteArrayView bytes, int codePage = CP_ANSI);
// Characters that Windows-1252 lacks become "?".
QByteArray TextToAnsi(QStringView text);
