/*
 * Bridges Qt devices and the GDI+-style image layer. A device is wrapped in TAdapterStream so
 * bitmaps can decode from files, memory or program resources, and encoders are looked up by MIME
 * type to save images or embed them in project streams. TImageAnimation reads each frame's delay
 * once into cumulative end times, then maps elapsed time to a frame with a binary search.
 */
#include "objects/GdiHelpers.h"
#include "objects/AdapterStream.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusCodecs.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

Gdiplus::ARGB ColorToGdiColor(TColor color, int alpha)
{
    const auto rgb = std::uint32_t(ColorToRGB(color));
    const auto a = std::uint32_t(std::clamp(alpha, 0, 255));
    // Red sits in the low byte of the Windows RGB value but in bits 16 to 23 of ARGB, so red and
    // blue swap: 0x000000FF with alpha 128 gives 0x80FF0000.
    return (a << 24) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::unique_ptr<Gdiplus::Bitmap> ImageFromStream(std::unique_ptr<QIODevice> stream)
{
    if (!stream)
        return nullptr;
    // true hands ownership of the device to the adapter, and the bitmap takes the adapter, so a
    // failed decode frees the device with the image.
    auto adapter = std::make_unique<TAdapterStream>(stream.release(), true);
    auto image = std::make_unique<Gdiplus::Bitmap>(std::move(adapter));
    if (image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return image;
}

std::unique_ptr<Gdiplus::Bitmap> ImageFromFile(const QString& path, QBuffer** stream)
{
    if (stream)
        *stream = nullptr;
    QString name = path;
    name.replace(u'\\', u'/');
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    auto memory = std::make_unique<QBuffer>();
    // The whole file is copied into memory and closed, so the decoded image never keeps the file
    // open.
    memory->setData(file.readAll());
    file.close();
    memory->open(QIODevice::ReadOnly);
    QBuffer* data = memory.get();
    auto image = ImageFromStream(std::move(memory));
    // The raw pointer is handed out only on success, since on failure the buffer was freed with
    // the image.
    if (image && stream)
        *stream = data;
    return image;
}

std::unique_ptr<Gdiplus::Bitmap> ImageFromResource(const QString& name, const QString& type, QIODevice** stream)
{
    if (stream)
        *stream = nullptr;
    // For example, name "logo.png" with type "img" gives ":/img/logo.png".
    const QString path = type.isEmpty() ? QStringLiteral(":/") + name : QStringLiteral(":/%1/%2").arg(type, name);
    auto resource = std::make_unique<QFile>(path);
    if (!resource->open(QIODevice::ReadOnly))
        return nullptr;
    QIODevice* data = resource.get();
    auto image = ImageFromStream(std::move(resource));
    if (image && stream)
        *stream = data;
    return image;
}

int GetEncoderClsid(const QString& mimeType, Gdiplus::CLSID* clsid)
{
    const QString wanted = mimeType.isEmpty() ? QStringLiteral("image/jpeg") : mimeType;
    const std::vector<Gdiplus::ImageCodecInfo>& encoders = Gdiplus::GetImageEncoders();
    for (size_t i = 0; i < encoders.size(); ++i) {
        if (encoders[i].MimeType == wanted) {
            if (clsid)
                *clsid = encoders[i].Clsid;
            return int(i);
        }
    }
    if (clsid)
        *clsid = Gdiplus::CLSID();
    return -1;
}

void SaveImageToStream(Gdiplus::Image* image, QIODevice* stream, const QString& mimeType)
{
    if (!image)
        return;
    Gdiplus::CLSID encoder;
    // The index is not needed; with no match, the null identity is passed on to Save.
    GetEncoderClsid(mimeType, &encoder);
    if (!stream) {
        image->Save(nullptr, &encoder);
        return;
    }
    // false: the adapter only borrows the caller's device.
    TAdapterStream adapter(stream, false);
    image->Save(&adapter, &encoder);
}

void WriteImageObject(TProjectStream& writer, Gdiplus::Image* image, const QString& name)
{
    if (!image)
        return;
    QBuffer encoded;
    encoded.open(QIODevice::ReadWrite);
    SaveImageToStream(image, &encoded, QStringLiteral("image/bmp"));
    // Encoding left the position at the end, so it is rewound before the buffer is written out.
    encoded.seek(0);
    WriteBufferObject(writer, &encoded, name);
}

TImageAnimation::TImageAnimation(Gdiplus::Image* image) : Image(image)
{
    if (!Image || Image->GetFrameDimensionsCount() < 1)
        return;
    Gdiplus::GUID dimension;
    if (Image->GetFrameDimensionsList(&dimension, 1) != Gdiplus::Ok)
        return;
    FrameCount = int(Image->GetFrameCount(&dimension));
    // Still and single-frame images leave TotalDuration at 0, so SelectFrameAtTime never switches
    // them.
    if (FrameCount <= 1)
        return;
    const unsigned size = Image->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
    Gdiplus::PropertyItem delays;
    // The delay record needs four bytes per frame; a shorter one also leaves the image still.
    if (size < unsigned(FrameCount) * 4 ||
        Image->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, &delays) != Gdiplus::Ok)
        return;
    // Delays are hundredths of a second; a sum beyond 32 bits of milliseconds stays at the top.
    std::uint64_t end = 0;
    EndTimes.reserve(size_t(FrameCount));
    for (int i = 0; i < FrameCount; ++i) {
        std::uint32_t delay = 0;
        std::memcpy(&delay, delays.value.constData() + i * 4, 4);
        // Delays of 10 and 5 hundredths give EndTimes {100, 150} and a TotalDuration of 150.
        end = std::min<std::uint64_t>(end + std::uint64_t(qFromLittleEndian(delay)) * 10,
                                      std::numeric_limits<std::uint32_t>::max());
        EndTimes.push_back(std::uint32_t(end));
    }
    TotalDuration = EndTimes.back();
}

void TImageAnimation::SelectFrame(int index)
{
    if (index == CurrentFrame || index < 0 || index >= FrameCount)
        return;
    CurrentFrame = index;
    Image->SelectActiveFrame(&Gdiplus::FrameDimensionTime, unsigned(index));
}

bool TImageAnimation::SelectFrameAtTime(std::uint64_t milliseconds)
{
    if (TotalDuration == 0)
        return false;
    // Time wraps around the loop. With EndTimes {100, 150}, 170 ms gives 20 and frame 0, 120 gives
    // frame 1, and 100 gives frame 0, because a frame includes its own end. r is below the last
    // end time, so lower_bound always finds a frame.
    const auto r = std::uint32_t(milliseconds % TotalDuration);
    const auto shown = std::lower_bound(EndTimes.begin(), EndTimes.end(), r);
    const int frame = int(shown - EndTimes.begin());
    if (frame == CurrentFrame)
        return false;
    SelectFrame(frame);
    return true;
}
