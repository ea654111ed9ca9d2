#pragma once
// Shared entry points of the drawing layer: colours, images from streams, files and program
// resources, encoding, images inside object texts and animation stepping.
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/vcl/Classes.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTypes.h"
#include <QBuffer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TProjectStream;

// The colour (system colours resolved) with that alpha (0-255) as a drawing-layer colour.
Gdiplus::ARGB ColorToGdiColor(TColor color, int alpha);

// Decodes the picture that starts at the stream's current position; none when there is no
// stream or it holds no picture. The image keeps the stream for its life (it is freed with the
// image, or at once when decoding fails).
std::unique_ptr<Gdiplus::Bitmap> ImageFromStream(std::unique_ptr<QIODevice> stream);
// Decodes a whole file read into memory; none when the file is missing. When asked, hands out
// the memory stream, which belongs to the image.
std::unique_ptr<Gdiplus::Bitmap> ImageFromFile(const QString& path, QBuffer** stream = nullptr);
// Decodes the program resource ":/<type>/<name>" (":/<name>" without a type); the stream handed
// out belongs to the image.
std::unique_ptr<Gdiplus::Bitmap> ImageFromResource(const QString& name, const QString& type = QString(),
                                                   QIODevice** stream = nullptr);

// The index of the encoder with exactly that MIME type ("image/jpeg" when none is given) and its
// identity; -1, with the identity left null, when there is none.
int GetEncoderClsid(const QString& mimeType, Gdiplus::CLSID* clsid);
// Encodes the image's active frame at the stream's position (JPEG when no type is given); a
// failure is recorded as the image's last status.
void SaveImageToStream(Gdiplus::Image* image, QIODevice* stream, const QString& mimeType = QString());
// Writes the image, encoded as BMP, as a "TBufferObject" block of that name; nothing without image.
void WriteImageObject(TProjectStream& writer, Gdiplus::Image* image, const QString& name);

// Steps the frames of an animated image (not owned) by elapsed time. Every frame's end time is
// known from the start: frame i is shown after the end of frame i - 1 up to and including its own.
struct TImageAnimation {
    explicit TImageAnimation(Gdiplus::Image* image);

    void SelectFrame(int index);
    // True when another frame became the active one, so the caller repaints.
    bool SelectFrameAtTime(std::uint64_t milliseconds);

    Gdiplus::Image* Image;
    int FrameCount = 0;
    int CurrentFrame = 0;
    std::uint32_t TotalDuration = 0;      // milliseconds; 0 for a still image
    std::vector<std::uint32_t> EndTimes;  // cumulative milliseconds, one per frame, or none
};
