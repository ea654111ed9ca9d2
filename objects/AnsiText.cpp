/*
 * Converts 8-bit text one byte at a time. Bytes outside 0x80–0x9F keep their code point, and those
 * 32 go through one shared table in both directions. UTF-8 is handed to Qt's decoders.
 */
#include "objects/AnsiText.h"

#include <QStringDecoder>
#include <QtEndian>
#include <array>

namespace {

// Windows-1252 at 0x80-0x9F; the five unassigned places keep their C1 code.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up keep their value as the code point.
char16_t AnsiChar(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kHighControls[c - 0x80] : char16_t(c); }

}  // namespace

QString AnsiToText(QByteArrayView bytes, int codePage)
{
    // Any code page other than UTF-8 is read as Windows-1252.
    if (codePage == CP_UTF8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(AnsiChar(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray AnsiToUtf16Bytes(QByteArrayView bytes, int codePage)
{
    if (codePage == CP_UTF8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // requiredSpace bounds the number of UTF-16 units needed. The buffer is doubled to count
        // bytes and then cut to what the decoder actually wrote.
        QByteArray text(decoder.requiredSpace(bytes.size()) * 2, Qt::Uninitialized);
        auto* begin = reinterpret_cast<QChar*>(text.data());
        const QChar* end = decoder.appendToBuffer(begin, bytes);
        text.resize((end - begin) * 2);
        return text;
    }
    QByteArray text(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        qToLittleEndian<char16_t>(AnsiChar(static_cast<unsigned char>(bytes[i])), text.data() + 2 * i);
    return text;
}

QByteArray TextToAnsi(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char out = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out = char(u);
        } else {
            // The table is searched, so a C1 code kept in it maps back to its own byte and the
            // conversion round-trips.
            for (int k = 0; k < 32; ++k)
                if (kHighControls[k] == u) {
                    out = char(0x80 + k);
                    break;
                }
        }
        bytes[i] = out;
    }
    return bytes;
}
