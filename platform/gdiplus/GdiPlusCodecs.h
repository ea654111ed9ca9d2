#pragma once
// The list of image encoders, looked up by MIME type or class identity.
#include "platform/gdiplus/GdiPlusTypes.h"
#include <QString>
#include <vector>

namespace Gdiplus {

struct ImageCodecInfo {
    CLSID Clsid;
    QString CodecName;
    QString FormatDescription;
    QString FilenameExtension;
    QString MimeType;
};

// The encoders this system can write with ("image/bmp", "image/jpeg", "image/png").
const std::vector<ImageCodecInfo>& GetImageEncoders();

// Qt's format name of the encoder with that class identity; empty when there is none.
QByteArray EncoderFormat(const CLSID& clsid);

}  // namespace Gdiplus
