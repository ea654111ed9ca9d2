/*
 * Checks that bytes form a chain of metafile records ending in an end record, turns those records
 * into an SVG document with emf2svg, and keeps a Qt SVG renderer only when every step succeeds.
 * IsEnhancedMetafile runs first and is also offered alone. Render then draws through the kept
 * renderer, and fails with InvalidParameter when the constructor kept none.
 */
#include "platform/gdiplus/GdiPlusMetafile.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdlib>
#include <emf2svg.h>

namespace Gdiplus {

namespace {

constexpr quint32 kRecordHeader = 1;
constexpr quint32 kRecordEof = 14;
constexpr qsizetype kHeaderSize = 88;  // the smallest header record
constexpr qsizetype kSignatureOffset = 40;
constexpr quint32 kSignature = 0x464D4520;  // " EMF"

quint32 ReadUInt32(QByteArrayView bits, qsizetype offset) { return qFromLittleEndian<quint32>(bits.data() + offset); }

}  // namespace

bool IsEnhancedMetafile(QByteArrayView bits)
{
    // The first record must be a header whose signature sits at its fixed offset, within data at
    // least one header long.
    if (bits.size() < kHeaderSize || ReadUInt32(bits, 0) != kRecordHeader ||
        ReadUInt32(bits, kSignatureOffset) != kSignature)
        return false;
    // Each record starts with its type and then its byte size. For example, a 100-byte input with
    // an 88-byte header at 0 and a 12-byte end record at 88 returns true on the second pass.
    qsizetype offset = 0;
    while (offset + 8 <= bits.size()) {
        const quint32 type = ReadUInt32(bits, offset);
        const quint32 size = ReadUInt32(bits, offset + 4);
        // A size of at least 8 means the offset always moves forward, so the loop ends. A size
        // past the remaining bytes means the record would leave the data.
        if (size < 8 || size % 4 != 0 || size > quint64(bits.size() - offset))
            return false;
        // The first record's own size must cover a whole header.
        if (offset == 0 && size < kHeaderSize)
            return false;
        if (type == kRecordEof)
            return true;
        offset += qsizetype(size);
    }
    // The bytes ran out before any end record.
    return false;
}

Metafile::Metafile(QByteArrayView bits)
{
    if (!IsEnhancedMetafile(bits))
        return;
    // emf2svg is passed a writable buffer, which the view cannot give, so the records are copied.
    QByteArray records = bits.toByteArray();
    generatorOptions options{};
    char nameSpace[] = "svg";
    options.nameSpace = nameSpace;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t length = 0;
    const int converted = emf2svg(records.data(), size_t(records.size()), &svg, &length, &options);
    // svg may stay null when conversion fails; its length is read only when it is not null.
    const QByteArray document(svg, svg ? qsizetype(length) : 0);
    std::free(svg);
    if (!converted || document.isEmpty())
        return;
    auto renderer = std::make_unique<QSvgRenderer>(document);
    if (!renderer->isValid())
        return;
    // The picture stretches to fill the destination rectangle, whatever its proportions.
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer_ = std::move(renderer);
}

Metafile::~Metafile() = default;

Status Metafile::Render(QPainter& painter, const QRectF& dest)
{
    if (!renderer_)
        return SetStatus(InvalidParameter);
    renderer_->render(&painter, dest);
    return Ok;
}

}  // namespace Gdiplus
