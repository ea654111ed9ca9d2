/*
 * Builds the image encoder list once per process from a fixed table of three formats, and keeps
 * only those Qt's image writer reports it can write. It also maps an encoder's class identity back
 * to Qt's format name. The identity comes from the MIME type, so EncoderFormat first finds the
 * encoder in the list by identity, then finds the table row by MIME type to return that row's Qt
 * format.
 */
#include "platform/gdiplus/GdiPlusCodecs.h"
#include <QImageWriter>

namespace Gdiplus {

namespace {

struct EncoderEntry {
    const char* qtFormat;
    const char* codecName;
    const char* description;
    const char* extensions;
    const char* mimeType;
};

constexpr EncoderEntry EncoderTable[] = {
    {"bmp", "Built-in BMP Codec", "BMP", "*.BMP;*.DIB;*.RLE", "image/bmp"},
    {"jpeg", "Built-in JPEG Codec", "JPEG", "*.JPG;*.JPEG;*.JPE;*.JFIF", "image/jpeg"},
    {"png", "Built-in PNG Codec", "PNG", "*.PNG", "image/png"},
};

// Identities are derived from the MIME type, so they stay the same from run to run.
CLSID EncoderClsid(const char* mimeType) { return QUuid::createUuidV5(QUuid(), QByteArray("encoder:") + mimeType); }

}  // namespace

const std::vector<ImageCodecInfo>& GetImageEncoders()
{
    // Built on the first call only. A format Qt cannot write is skipped, so the list may hold
    // fewer than three entries and later calls still see that shorter list.
    static const std::vector<ImageCodecInfo> encoders = [] {
        std::vector<ImageCodecInfo> list;
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        for (const EncoderEntry& entry : EncoderTable) {
            if (!writable.contains(entry.qtFormat))
                continue;
            list.push_back({EncoderClsid(entry.mimeType), QString::fromLatin1(entry.codecName),
                            QString::fromLatin1(entry.description), QString::fromLatin1(entry.extensions),
                            QString::fromLatin1(entry.mimeType)});
        }
        return list;
    }();
    return encoders;
}

QByteArray EncoderFormat(const CLSID& clsid)
{
    for (const ImageCodecInfo& encoder : GetImageEncoders()) {
        // An identity that matches no listed encoder, such as one for a format Qt could not write,
        // falls through to the empty result.
        if (encoder.Clsid != clsid)
            continue;
        for (const EncoderEntry& entry : EncoderTable) {
            if (encoder.MimeType == QLatin1String(entry.mimeType))
                return entry.qtFormat;
        }
    }
    return {};
}

}  // namespace Gdiplus
