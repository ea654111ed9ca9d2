#pragma once
// Images of the drawing layer. Every frame is decoded when the image is made, so drawing never
// waits on the source stream; an image made from a stream keeps that stream for its whole life,
// as callers hold on to the encoded data beside the image. A call that fails records its status,
// which stays until GetLastStatus reads it.
#include "platform/gdiplus/GdiPlusColor.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include <QByteArray>
#include <QIODevice>
#include <QSet>
#include <memory>
#include <vector>

namespace Gdiplus {

// The frames of an animation; every image offers this one dimension.
extern const GUID FrameDimensionTime;

constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr std::uint16_t PropertyTagTypeLong = 4;

struct PropertyItem {
    PROPID id = 0;
    unsigned length = 0;  // bytes in value
    std::uint16_t type = 0;
    QByteArray value;
};

// Decoders refuse pictures larger than this on either side before decoding them, and stop
// reading further frames once the decoded frames would take more than the budget.
constexpr int MaxImageSide = 16384;
constexpr qint64 MaxDecodedBytes = qint64(512) * 1024 * 1024;

// Decoded pictures are kept by their encoded bytes within this many pixels, the oldest going
// first: one 5000 x 5000 picture fits, and a larger one is kept until the next arrives.
constexpr qint64 DecodedCachePixels = qint64(32) * 1024 * 1024;

// How many times a stream had to be decoded, and what the decoded-picture cache holds (its
// entries' cost in pixels); for the tests and the benchmarks.
struct DecodedCacheStats {
    qint64 Decodes = 0;
    qint64 Pixels = 0;
    int Entries = 0;
};
DecodedCacheStats GetDecodedCacheStats();

// The pictures one page may hold decoded, in pixels (a picture's encoded bytes count four to a
// pixel): 256 MB of pixels.
constexpr qint64 PagePicturePixels = qint64(64) * 1024 * 1024;

// What a page holds decoded. A picture counts once however often it is placed (it is known by
// its encoded bytes); one that would take the page past its budget is refused as a picture too
// large is, so the page shows it as missing instead of running out of memory. Decodes are
// charged to the budget in force on their thread, which a page sets while it loads and paints.
class PictureBudget {
public:
    explicit PictureBudget(qint64 pixels = PagePicturePixels) : limit_(pixels) {}

    // True when the picture is held already or still fits, and is then held.
    bool Admit(const QByteArray& encoded, qint64 pixels);
    bool Fits(const QByteArray& encoded, qint64 pixels) const;
    void NoteRefused() { ++refused_; }
    void Clear();
    qint64 Used() const { return used_; }
    int Refused() const { return refused_; }

    static PictureBudget* Current();
    // Makes a budget the one in force on this thread until the scope ends.
    class Scope {
    public:
        explicit Scope(PictureBudget* budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PictureBudget* previous_;
    };

private:
    qint64 limit_;
    qint64 used_ = 0;
    int refused_ = 0;
    // The held pictures' encoded bytes themselves, already charged (four to a pixel) and
    // mostly shared with the decoded-picture cache: comparing them is exact and costs far
    // less than a digest of every picture on every page turn.
    QSet<QByteArray> held_;
};

// The pixels behind an image: the layer's own (GdiPlusImageFrames.h).
struct ImageFrames;

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The status of the last failed call (Ok when none failed); reading it resets it to Ok.
    Status GetLastStatus() const;

    unsigned GetWidth() const;
    unsigned GetHeight() const;
    PixelFormat GetPixelFormat() const { return format_; }

    unsigned GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensionIDs, unsigned count);
    unsigned GetFrameCount(const GUID* dimensionID) const;
    Status SelectActiveFrame(const GUID* dimensionID, unsigned frameIndex);

    // Size in bytes of the property's value; 0 when the image has no such property.
    unsigned GetPropertyItemSize(PROPID propId);
    Status GetPropertyItem(PROPID propId, PropertyItem* item);

    // Encodes the active frame with the encoder of that class identity (GetImageEncoders).
    Status Save(QIODevice* stream, const CLSID* clsidEncoder);

    // A bitmap of its own holding a copy of the active frame, in the same pixel format; null
    // for an image without frames.
    std::unique_ptr<Image> Clone() const;
    // Stays the same while the active frame's pixels do and changes whenever they change: what
    // a caller that keeps something made from the picture compares.
    qint64 GetPixelsKey() const;

protected:
    Image();
    Status SetStatus(Status status);
    // Decodes every frame from the stream's current position and keeps the stream.
    void Decode(std::unique_ptr<QIODevice> stream);
    // One frame of that size cleared to zero, or one over pixels the caller keeps (scan0 given).
    void MakeFrame(int width, int height, PixelFormat format, int stride = 0, void* scan0 = nullptr);

private:
    friend ImageFrames& FramesOf(const Image& image);

    // False when the budget refused the picture before any pixel was read.
    bool DecodeFrames(PictureBudget* budget, const QByteArray& encoded);
    void Refuse();

    std::unique_ptr<ImageFrames> frames_;
    PixelFormat format_ = PixelFormat32bppARGB;
    mutable Status lastStatus_ = Ok;
    std::unique_ptr<QIODevice> source_;
};

class Bitmap : public Image {
public:
    // A new picture of that size, cleared to zero (transparent black or plain black).
    Bitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    // A picture over pixels the caller keeps for the bitmap's life, rows of stride bytes from
    // scan0 laid out as the pixel format says (24bppRGB, 32bppRGB, 32bppARGB or 32bppPARGB):
    // drawing on it writes them, drawing it reads them as they are then.
    Bitmap(int width, int height, int stride, PixelFormat format, BYTE* scan0);
    // Decodes the picture that starts at the stream's current position and keeps the stream.
    explicit Bitmap(std::unique_ptr<QIODevice> stream);

    Status GetPixel(int x, int y, Color* color);
    // Dots per inch of the active frame, which text drawn on it is sized by.
    Status SetResolution(REAL xdpi, REAL ydpi);

    // Hands out the pixels of a rectangle of the active frame (the whole frame when rect is
    // null) in the pixel format asked for: 24bppRGB, 32bppRGB, 32bppARGB or 32bppPARGB, or
    // 8bppIndexed for a still stored with a palette (its palette indexes). ImageLockModeRead
    // fills them with the frame's pixels; with ImageLockModeWrite, UnlockBits stores them back.
    // One lock at a time: WrongState while another is held.
    Status LockBits(const Rect* rect, unsigned flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);
};

}  // namespace Gdiplus
