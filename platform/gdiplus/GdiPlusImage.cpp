#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusCodecs.h"
#include <QHash>
#include <QImageReader>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QMutex>
#include <QtEndian>
#include <list>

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
    bool Find(const QByteArray& encoded, TDecoded* out)
    {
        QMutexLocker lock(&mutex_);
        const auto found = index_.find(encoded);
        if (found == index_.end())
            return false;
        entries_.splice(entries_.begin(), entries_, found.value());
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

QByteArray PictureBudget::Key(const QByteArray& encoded)
{
    return QCryptographicHash::hash(encoded, QCryptographicHash::Sha256);
}

bool PictureBudget::Fits(const QByteArray& encoded, qint64 pixels) const
{
    return (!encoded.isEmpty() && held_.contains(Key(encoded))) || used_ + pixels <= limit_;
}

bool PictureBudget::Admit(const QByteArray& encoded, qint64 pixels)
{
    const QByteArray key = encoded.isEmpty() ? QByteArray() : Key(encoded);
    if (!key.isEmpty() && held_.contains(key))
        return true;
    if (used_ + pixels > limit_) {
        ++refused_;
        return false;
    }
    used_ += pixels;
    if (!key.isEmpty())
        held_.insert(key);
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

Image::~Image() = default;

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

unsigned Image::GetWidth() const { return unsigned(ActiveFrame().width()); }
unsigned Image::GetHeight() const { return unsigned(ActiveFrame().height()); }

unsigned Image::GetFrameDimensionsCount() const { return frames_.empty() ? 0 : 1; }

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
    return unsigned(frames_.size());
}

Status Image::SelectActiveFrame(const GUID* dimensionID, unsigned frameIndex)
{
    if (!dimensionID || *dimensionID != FrameDimensionTime || frameIndex >= frames_.size())
        return SetStatus(InvalidParameter);
    activeFrame_ = frameIndex;
    return Ok;
}

unsigned Image::GetPropertyItemSize(PROPID propId)
{
    if (propId != PropertyTagFrameDelay || delays_.empty()) {
        SetStatus(PropertyNotFound);
        return 0;
    }
    return unsigned(delays_.size() * sizeof(std::uint32_t));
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
    for (size_t i = 0; i < delays_.size(); ++i)
        qToLittleEndian<std::uint32_t>(delays_[i], item->value.data() + i * sizeof(std::uint32_t));
    return Ok;
}

Status Image::Save(QIODevice* stream, const CLSID* clsidEncoder)
{
    if (!stream || !clsidEncoder || frames_.empty())
        return SetStatus(InvalidParameter);
    const QByteArray format = EncoderFormat(*clsidEncoder);
    if (format.isEmpty())
        return SetStatus(FileNotFound);
    if (!stream->isWritable())
        return SetStatus(Win32Error);
    QImageWriter writer(stream, format);
    if (writer.write(ActiveFrame()))
        return Ok;
    return SetStatus(writer.error() == QImageWriter::DeviceError ? Win32Error : GenericError);
}

QImage& Image::ActiveFrame()
{
    return frames_.empty() ? noFrame_ : frames_[activeFrame_];
}

Status Image::LockIndexedBits(QImage* out) const
{
    if (!out || indexed_.isNull()) {
        lastStatus_ = WrongState;
        return WrongState;
    }
    *out = indexed_;
    return Ok;
}

const QImage& Image::ActiveFrame() const
{
    return frames_.empty() ? noFrame_ : frames_[activeFrame_];
}

const QImage& Image::ShownFrame(const QSize& size, Qt::TransformationMode mode) const
{
    const QImage& frame = ActiveFrame();
    if (shownFrom_ != frame.cacheKey() || shown_.size() != size || shownMode_ != mode) {
        shown_ = frame.scaled(size, Qt::IgnoreAspectRatio, mode);
        shownFrom_ = frame.cacheKey();
        shownMode_ = mode;
    }
    return shown_;
}

void Image::SetFrame(QImage frame, PixelFormat format)
{
    frames_.clear();
    delays_.clear();
    indexed_ = QImage();
    activeFrame_ = 0;
    format_ = format;
    if (frame.isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    frames_.push_back(std::move(frame));
}

void Image::Decode(std::unique_ptr<QIODevice> stream)
{
    source_ = std::move(stream);
    if (!source_ || !source_->isReadable()) {
        SetStatus(InvalidParameter);
        return;
    }
    const QByteArray encoded = PeekRest(*source_);
    PictureBudget* budget = PictureBudget::Current();
    TDecoded decoded;
    if (!encoded.isEmpty() && DecodedCache().Find(encoded, &decoded)) {
        if (budget && !budget->Admit(encoded, decoded.pixels)) {
            Refuse();
            return;
        }
        frames_ = std::move(decoded.frames);
        delays_ = std::move(decoded.delays);
        format_ = decoded.format;
        indexed_ = std::move(decoded.indexed);
        source_->seek(source_->pos() + encoded.size());
        return;
    }
    if (!DecodeFrames(budget, encoded))
        return;
    qint64 pixels = 0;
    for (const QImage& frame : frames_)
        pixels += qint64(frame.width()) * frame.height();
    if (!frames_.empty() && budget && !budget->Admit(encoded, pixels + encoded.size() / 4)) {
        Refuse();
        return;
    }
    if (encoded.isEmpty() || frames_.empty()) {
        DecodedCache().NoteUncached();
        return;
    }
    DecodedCache().Add(encoded, {frames_, delays_, format_, pixels, indexed_});
}

// A picture the page has no room for is left out as one too large to decode is.
void Image::Refuse()
{
    frames_.clear();
    delays_.clear();
    activeFrame_ = 0;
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
            indexed_ = frame;
        decodedBytes += frame.sizeInBytes();
        if (decodedBytes > MaxDecodedBytes)
            break;
        hasAlpha = hasAlpha || frame.hasAlphaChannel();
        frames_.push_back(std::move(frame));
        delays_.push_back(std::uint32_t(qMax(0, reader.nextImageDelay()) / 10));
        if (!animated)
            break;
    }
    if (frames_.empty()) {
        SetStatus(UnknownImageFormat);
        return true;
    }
    if (!animated)
        delays_.clear();
    // One pixel layout for all frames: with alpha when any frame has transparency.
    format_ = hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    const QImage::Format target = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    for (QImage& frame : frames_) {
        if (frame.format() != target)
            frame.convertTo(target);
    }
    return true;
}

namespace {

QImage::Format StorageFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return QImage::Format_Invalid;
    }
}

}  // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format)
{
    const QImage::Format storage = StorageFormat(format);
    if (storage == QImage::Format_Invalid || !WithinSideLimit(QSize(width, height))) {
        SetStatus(InvalidParameter);
        return;
    }
    QImage frame(width, height, storage);
    if (!frame.isNull())
        frame.fill(0);
    SetFrame(std::move(frame), format);
}

Bitmap::Bitmap(std::unique_ptr<QIODevice> stream)
{
    Decode(std::move(stream));
}

Status Bitmap::GetPixel(int x, int y, Color* color)
{
    const QImage& frame = ActiveFrame();
    if (!color || !frame.valid(x, y))
        return SetStatus(InvalidParameter);
    color->SetValue(frame.pixel(x, y));
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi)
{
    QImage& frame = ActiveFrame();
    if (frame.isNull() || !(xdpi > 0) || !(ydpi > 0))
        return SetStatus(InvalidParameter);
    frame.setDotsPerMeterX(qRound(xdpi / 0.0254));
    frame.setDotsPerMeterY(qRound(ydpi / 0.0254));
    return Ok;
}

}  // namespace Gdiplus
