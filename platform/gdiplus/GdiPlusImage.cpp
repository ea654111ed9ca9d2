#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusCodecs.h"
#include "platform/gdiplus/GdiPlusImageFrames.h"
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QtEndian>
#include <cstring>
#include <list>
#include <map>
#include <tuple>

namespace Gdiplus {

const GUID FrameDimensionTime("{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}");

namespace {

bool WithinSideLimit(const QSize& size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= MaxImageSide && size.height() <= MaxImageSide;
}

// Pages show the same pictures again on every visit (buttons, frames, backgrounds), and one
// picture in many places, each time from a freshly read blob: recently decoded pictures are
// kept by their encoded bytes, so a changed picture never matches. Frames are shared
// copy-on-write, so every placement of a picture holds one copy of its pixels, and drawing on a
// decoded image leaves the kept one as it was.
struct TDecoded {
    std::vector<QImage> frames;
    std::vector<std::uint32_t> delays;
    PixelFormat format;
    qint64 pixels;
    QImage indexed;
};

class TDecodedCache {
public:
    // On a hit `encoded` becomes the kept copy of the same bytes, so whoever holds on to it
    // shares the cache's instead of keeping a second one.
    bool Find(QByteArray& encoded, TDecoded* out)
    {
        QMutexLocker lock(&mutex_);
        const auto found = index_.find(encoded);
        if (found == index_.end())
            return false;
        entries_.splice(entries_.begin(), entries_, found.value());
        encoded = found.value()->first;
        *out = found.value()->second;
        return true;
    }

    // An entry costs its pixels and its key, the encoded bytes counted four to a pixel: a small
    // picture with a large file behind it must not pin the file. The newest entry stays even
    // when it alone is over the budget, so a picture of any size is decoded once for all the
    // places that show it in a row.
    void Add(const QByteArray& encoded, const TDecoded& decoded)
    {
        QMutexLocker lock(&mutex_);
        ++decodes_;
        if (index_.contains(encoded))
            return;
        entries_.emplace_front(encoded, decoded);
        entries_.front().second.pixels = decoded.pixels + encoded.size() / 4;
        index_.insert(encoded, entries_.begin());
        total_ += entries_.front().second.pixels;
        while (total_ > DecodedCachePixels && entries_.size() > 1) {
            total_ -= entries_.back().second.pixels;
            index_.remove(entries_.back().first);
            entries_.pop_back();
        }
    }

    void NoteUncached()
    {
        QMutexLocker lock(&mutex_);
        ++decodes_;
    }

    DecodedCacheStats Stats()
    {
        QMutexLocker lock(&mutex_);
        return {decodes_, total_, int(entries_.size())};
    }

private:
    using TEntries = std::list<std::pair<QByteArray, TDecoded>>;
    QMutex mutex_;
    TEntries entries_;  // most recently used first
    QHash<QByteArray, TEntries::iterator> index_;
    qint64 total_ = 0;
    qint64 decodes_ = 0;
};

TDecodedCache& DecodedCache()
{
    static TDecodedCache cache;
    return cache;
}

// The rest of a seekable stream, which is left where it stood; empty for a sequential one.
QByteArray PeekRest(QIODevice& stream)
{
    if (stream.isSequential())
        return {};
    const qint64 start = stream.pos();
    QByteArray rest = stream.readAll();
    stream.seek(start);
    return rest;
}

}  // namespace

DecodedCacheStats GetDecodedCacheStats() { return DecodedCache().Stats(); }

namespace {
thread_local PictureBudget* currentBudget = nullptr;
}

bool PictureBudget::Fits(const QByteArray& encoded, qint64 pixels) const
{
    return (!encoded.isEmpty() && held_.contains(encoded)) || used_ + pixels <= limit_;
}

bool PictureBudget::Admit(const QByteArray& encoded, qint64 pixels)
{
    if (!encoded.isEmpty() && held_.contains(encoded))
        return true;
    if (used_ + pixels > limit_) {
        ++refused_;
        return false;
    }
    used_ += pixels;
    if (!encoded.isEmpty())
        held_.insert(encoded);
    return true;
}

void PictureBudget::Clear()
{
    used_ = 0;
    refused_ = 0;
    held_.clear();
}

PictureBudget* PictureBudget::Current() { return currentBudget; }

PictureBudget::Scope::Scope(PictureBudget* budget) : previous_(currentBudget) { currentBudget = budget; }

PictureBudget::Scope::~Scope() { currentBudget = previous_; }

Image::Image() : frames_(std::make_unique<ImageFrames>()) {}

Image::~Image() = default;

ImageFrames& FramesOf(const Image& image) { return *image.frames_; }

QImage& ActiveFrame(Image& image)
{
    ImageFrames& frames = FramesOf(image);
    return frames.List.empty() ? frames.None : frames.List[frames.Active];
}

const QImage& ActiveFrame(const Image& image) { return ActiveFrame(const_cast<Image&>(image)); }

namespace {

// Display copies of large pictures, by the pixels they come from, the size and the mode. Every
// image decoded from the same bytes shares its frames' pixels, and with them their key, so a
// picture placed many times on a page, or shown again on a later visit, is scaled once per
// size; pixels changed in place get a new key and so a new copy. Kept within a budget of
// pixels, the least recently shown going first; the newest stays even when it alone is over.
class TShownCache {
public:
    QImage Get(const QImage& frame, const QSize& size, Qt::TransformationMode mode)
    {
        const TKey key{frame.cacheKey(), size.width(), size.height(), mode};
        {
            QMutexLocker lock(&mutex_);
            if (const auto found = index_.find(key); found != index_.end()) {
                entries_.splice(entries_.begin(), entries_, found->second);
                return found->second->second;
            }
        }
        QImage copy = frame.scaled(size, Qt::IgnoreAspectRatio, mode);
        QMutexLocker lock(&mutex_);
        ++scalings_;
        if (index_.count(key))
            return copy;  // another thread made it meanwhile
        entries_.emplace_front(key, copy);
        index_[key] = entries_.begin();
        total_ += Pixels(copy);
        while (total_ > kShownCachePixels && entries_.size() > 1) {
            total_ -= Pixels(entries_.back().second);
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return copy;
    }

    ShownCacheStats Stats()
    {
        QMutexLocker lock(&mutex_);
        return {scalings_, total_, int(entries_.size())};
    }

private:
    using TKey = std::tuple<qint64, int, int, Qt::TransformationMode>;
    using TEntries = std::list<std::pair<TKey, QImage>>;
    static qint64 Pixels(const QImage& image) { return qint64(image.width()) * image.height(); }

    QMutex mutex_;
    TEntries entries_;  // most recently shown first
    std::map<TKey, TEntries::iterator> index_;
    qint64 total_ = 0;
    qint64 scalings_ = 0;
};

TShownCache& ShownCache()
{
    static TShownCache cache;
    return cache;
}

}  // namespace

ShownCacheStats GetShownCacheStats() { return ShownCache().Stats(); }

const QImage& ShownFrame(const Image& image, const QSize& size, Qt::TransformationMode mode)
{
    ImageFrames& frames = FramesOf(image);
    const QImage& frame = ActiveFrame(image);
    if (frames.ShownFrom != frame.cacheKey() || frames.Shown.size() != size || frames.ShownMode != mode) {
        frames.Shown = ShownCache().Get(frame, size, mode);
        frames.ShownFrom = frame.cacheKey();
        frames.ShownMode = mode;
    }
    return frames.Shown;
}

Status Image::GetLastStatus() const
{
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

Status Image::SetStatus(Status status)
{
    if (status != Ok)
        lastStatus_ = status;
    return status;
}

unsigned Image::GetWidth() const { return unsigned(ActiveFrame(*this).width()); }
unsigned Image::GetHeight() const { return unsigned(ActiveFrame(*this).height()); }

unsigned Image::GetFrameDimensionsCount() const { return frames_->List.empty() ? 0 : 1; }

Status Image::GetFrameDimensionsList(GUID* dimensionIDs, unsigned count)
{
    if (!dimensionIDs || count != GetFrameDimensionsCount())
        return SetStatus(InvalidParameter);
    dimensionIDs[0] = FrameDimensionTime;
    return Ok;
}

unsigned Image::GetFrameCount(const GUID* dimensionID) const
{
    if (!dimensionID || *dimensionID != FrameDimensionTime) {
        lastStatus_ = InvalidParameter;
        return 0;
    }
    return unsigned(frames_->List.size());
}

Status Image::SelectActiveFrame(const GUID* dimensionID, unsigned frameIndex)
{
    if (!dimensionID || *dimensionID != FrameDimensionTime || frameIndex >= frames_->List.size())
        return SetStatus(InvalidParameter);
    frames_->Active = frameIndex;
    return Ok;
}

unsigned Image::GetPropertyItemSize(PROPID propId)
{
    if (propId != PropertyTagFrameDelay || frames_->Delays.empty()) {
        SetStatus(PropertyNotFound);
        return 0;
    }
    return unsigned(frames_->Delays.size() * sizeof(std::uint32_t));
}

Status Image::GetPropertyItem(PROPID propId, PropertyItem* item)
{
    if (!item)
        return SetStatus(InvalidParameter);
    const unsigned size = GetPropertyItemSize(propId);
    if (size == 0)
        return PropertyNotFound;
    item->id = propId;
    item->type = PropertyTagTypeLong;
    item->length = size;
    item->value.resize(size);
    const std::vector<std::uint32_t>& delays = frames_->Delays;
    for (size_t i = 0; i < delays.size(); ++i)
        qToLittleEndian<std::uint32_t>(delays[i], item->value.data() + i * sizeof(std::uint32_t));
    return Ok;
}

Status Image::Save(QIODevice* stream, const CLSID* clsidEncoder)
{
    if (!stream || !clsidEncoder || frames_->List.empty())
        return SetStatus(InvalidParameter);
    const QByteArray format = EncoderFormat(*clsidEncoder);
    if (format.isEmpty())
        return SetStatus(FileNotFound);
    if (!stream->isWritable())
        return SetStatus(Win32Error);
    QImageWriter writer(stream, format);
    if (writer.write(ActiveFrame(*this)))
        return Ok;
    return SetStatus(writer.error() == QImageWriter::DeviceError ? Win32Error : GenericError);
}

std::unique_ptr<Image> Image::Clone() const
{
    const QImage& frame = ActiveFrame(*this);
    if (frame.isNull())
        return nullptr;
    auto copy = std::make_unique<Bitmap>(frame.width(), frame.height());
    FramesOf(*copy).List = {frame.copy()};
    static_cast<Image&>(*copy).format_ = format_;
    return copy;
}

qint64 Image::GetPixelsKey() const { return ActiveFrame(*this).cacheKey(); }

namespace {

// How the layer stores a picture of each pixel format it makes; Format_Invalid for others.
QImage::Format StorageFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_Invalid;
    }
}

// How pixels of each pixel format are laid out in memory; Format_Invalid for others.
QImage::Format LayoutFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat8bppIndexed: return QImage::Format_Indexed8;
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    default: return StorageFormat(format);
    }
}

}  // namespace

void Image::MakeFrame(int width, int height, PixelFormat format, int stride, void* scan0)
{
    const QImage::Format storage = scan0 ? LayoutFormat(format) : StorageFormat(format);
    const bool usable =
        storage != QImage::Format_Invalid && format != PixelFormat8bppIndexed && WithinSideLimit(QSize(width, height));
    // The caller's rows must hold a whole line of pixels each.
    if (!usable ||
        (scan0 && qint64(stride) < (qint64(width) * QImage::toPixelFormat(storage).bitsPerPixel() + 7) / 8)) {
        SetStatus(InvalidParameter);
        return;
    }
    QImage frame =
        scan0 ? QImage(static_cast<uchar*>(scan0), width, height, stride, storage) : QImage(width, height, storage);
    if (!scan0 && !frame.isNull())
        frame.fill(0);
    *frames_ = ImageFrames();
    format_ = format;
    if (frame.isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    frames_->List.push_back(std::move(frame));
}

void Image::Decode(std::unique_ptr<QIODevice> stream)
{
    source_ = std::move(stream);
    if (!source_ || !source_->isReadable()) {
        SetStatus(InvalidParameter);
        return;
    }
    QByteArray encoded = PeekRest(*source_);
    PictureBudget* budget = PictureBudget::Current();
    TDecoded decoded;
    if (!encoded.isEmpty() && DecodedCache().Find(encoded, &decoded)) {
        if (budget && !budget->Admit(encoded, decoded.pixels)) {
            Refuse();
            return;
        }
        frames_->List = std::move(decoded.frames);
        frames_->Delays = std::move(decoded.delays);
        format_ = decoded.format;
        frames_->Indexed = std::move(decoded.indexed);
        source_->seek(source_->pos() + encoded.size());
        return;
    }
    if (!DecodeFrames(budget, encoded))
        return;
    qint64 pixels = 0;
    for (const QImage& frame : frames_->List)
        pixels += qint64(frame.width()) * frame.height();
    if (!frames_->List.empty() && budget && !budget->Admit(encoded, pixels + encoded.size() / 4)) {
        Refuse();
        return;
    }
    if (encoded.isEmpty() || frames_->List.empty()) {
        DecodedCache().NoteUncached();
        return;
    }
    DecodedCache().Add(encoded, {frames_->List, frames_->Delays, format_, pixels, frames_->Indexed});
}

// A picture the page has no room for is left out as one too large to decode is.
void Image::Refuse()
{
    frames_->List.clear();
    frames_->Delays.clear();
    frames_->Active = 0;
    SetStatus(OutOfMemory);
}

bool Image::DecodeFrames(PictureBudget* budget, const QByteArray& encoded)
{
    QImageReader reader(source_.get());
    reader.setAutoTransform(false);
    // The size comes from the header: a picture too large, or one the page has no room for, is
    // refused before any pixel is read.
    const QSize size = reader.size();
    if (!WithinSideLimit(size)) {
        SetStatus(reader.canRead() ? OutOfMemory : UnknownImageFormat);
        return true;
    }
    if (budget && !budget->Fits(encoded, qint64(size.width()) * size.height() + encoded.size() / 4)) {
        budget->NoteRefused();
        SetStatus(OutOfMemory);
        return false;
    }
    const bool animated = reader.supportsAnimation();
    bool hasAlpha = false;
    qint64 decodedBytes = 0;
    for (;;) {
        QImage frame = reader.read();
        if (frame.isNull() || !WithinSideLimit(frame.size()))
            break;
        if (!animated && frame.format() == QImage::Format_Indexed8)
            frames_->Indexed = frame;
        decodedBytes += frame.sizeInBytes();
        if (decodedBytes > MaxDecodedBytes)
            break;
        hasAlpha = hasAlpha || frame.hasAlphaChannel();
        frames_->List.push_back(std::move(frame));
        frames_->Delays.push_back(std::uint32_t(qMax(0, reader.nextImageDelay()) / 10));
        if (!animated)
            break;
    }
    if (frames_->List.empty()) {
        SetStatus(UnknownImageFormat);
        return true;
    }
    if (!animated)
        frames_->Delays.clear();
    // One pixel layout for all frames: with alpha when any frame has transparency.
    format_ = hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    const QImage::Format target = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    for (QImage& frame : frames_->List) {
        if (frame.format() != target)
            frame.convertTo(target);
    }
    return true;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) { MakeFrame(width, height, format); }

Bitmap::Bitmap(int width, int height, int stride, PixelFormat format, BYTE* scan0)
{
    if (!scan0)
        SetStatus(InvalidParameter);
    else
        MakeFrame(width, height, format, stride, scan0);
}

Bitmap::Bitmap(std::unique_ptr<QIODevice> stream) { Decode(std::move(stream)); }

Status Bitmap::GetPixel(int x, int y, Color* color)
{
    const QImage& frame = ActiveFrame(*this);
    if (!color || !frame.valid(x, y))
        return SetStatus(InvalidParameter);
    color->SetValue(frame.pixel(x, y));
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi)
{
    QImage& frame = ActiveFrame(*this);
    if (frame.isNull() || !(xdpi > 0) || !(ydpi > 0))
        return SetStatus(InvalidParameter);
    frame.setDotsPerMeterX(qRound(xdpi / 0.0254));
    frame.setDotsPerMeterY(qRound(ydpi / 0.0254));
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, unsigned flags, PixelFormat format, BitmapData* lockedBitmapData)
{
    ImageFrames& frames = FramesOf(*this);
    const QImage& frame = ActiveFrame(*this);
    if (frames.IsLocked)
        return SetStatus(WrongState);
    const QRect whole = frame.rect();
    const QRect area = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : whole;
    const QImage::Format layout = LayoutFormat(format);
    if (!lockedBitmapData || frame.isNull() || area.isEmpty() || !whole.contains(area) ||
        layout == QImage::Format_Invalid || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
        return SetStatus(InvalidParameter);
    // Palette indexes exist only for a still stored with a palette, and cannot be written back.
    if (format == PixelFormat8bppIndexed && (frames.Indexed.isNull() || (flags & ImageLockModeWrite)))
        return SetStatus(WrongState);
    QImage locked =
        format == PixelFormat8bppIndexed ? frames.Indexed.copy(area) : frame.copy(area).convertToFormat(layout);
    if (locked.isNull())
        return SetStatus(OutOfMemory);
    frames.Locked = std::move(locked);
    frames.LockedRect = Rect(area.x(), area.y(), area.width(), area.height());
    frames.LockedFlags = flags;
    frames.IsLocked = true;
    lockedBitmapData->Width = unsigned(area.width());
    lockedBitmapData->Height = unsigned(area.height());
    lockedBitmapData->Stride = int(frames.Locked.bytesPerLine());
    lockedBitmapData->PixelFormat = format;
    lockedBitmapData->Scan0 = frames.Locked.bits();
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* lockedBitmapData)
{
    ImageFrames& frames = FramesOf(*this);
    if (!lockedBitmapData)
        return SetStatus(InvalidParameter);
    if (!frames.IsLocked || lockedBitmapData->Scan0 != frames.Locked.constBits())
        return SetStatus(WrongState);
    if (frames.LockedFlags & ImageLockModeWrite) {
        // Stored row by row in the frame's own layout: painting would blend or round the alpha.
        QImage& frame = ActiveFrame(*this);
        const QImage back = frames.Locked.convertToFormat(frame.format());
        const Rect& area = frames.LockedRect;
        const size_t pixelBytes = size_t(frame.depth() / 8);
        for (int row = 0; row < area.Height; ++row)
            std::memcpy(frame.scanLine(area.Y + row) + area.X * pixelBytes, back.constScanLine(row),
                        area.Width * pixelBytes);
    }
    frames.Locked = QImage();
    frames.IsLocked = false;
    return Ok;
}

}  // namespace Gdiplus
