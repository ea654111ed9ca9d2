/*
 * Writes and parses the two format records field by field in little-endian order. TWriter appends
 * each value's bytes low byte first, and TReader rebuilds values from a position it advances. Each
 * record's writer and reader keep the same field order, so a block written by one reads back
 * through the other. Rectangles and reserved fields are written as zeros and skipped when read.
 */
#include "platform/dshow/DShowFormats.h"

namespace {

constexpr std::size_t kWaveFormatSize = 18;
constexpr std::size_t kVideoInfoSize = 48;  // two rectangles, bit rate, error rate, frame time
constexpr std::size_t kBitmapInfoSize = 40;

class TWriter {
public:
    template <class T>
    void Put(T value)
    {
        // Takes the low sizeof(T) bytes of the value, least significant first; a uint16_t 0x1234
        // appends 0x34 then 0x12.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(std::uint8_t(std::uint64_t(value) >> (8 * i)));
    }
    void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::vector<std::uint8_t> bytes;
};

// Holds a reference to the block, so it must not outlive it. Get, Skip and Rest do no bounds
// checks of their own, so the callers check the length first.
class TReader {
public:
    explicit TReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    template <class T>
    T Get()
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= std::uint64_t(bytes_[at_ + i]) << (8 * i);
        at_ += sizeof(T);
        return T(value);
    }
    void Skip(std::size_t n) { at_ += n; }
    std::size_t Left() const { return bytes_.size() - at_; }
    std::vector<std::uint8_t> Rest(std::size_t n) const
    {
        return {bytes_.begin() + std::ptrdiff_t(at_), bytes_.begin() + std::ptrdiff_t(at_ + n)};
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteWaveFormat(const TWaveFormat& f)
{
    TWriter w;
    w.Put(f.FormatTag);
    w.Put(f.Channels);
    w.Put(f.SamplesPerSec);
    w.Put(f.AvgBytesPerSec);
    w.Put(f.BlockAlign);
    w.Put(f.BitsPerSample);
    w.Put(std::uint16_t(f.Extra.size()));
    w.bytes.insert(w.bytes.end(), f.Extra.begin(), f.Extra.end());
    return w.bytes;
}

std::vector<std::uint8_t> WriteVideoInfo(const TVideoInfo& v)
{
    TWriter w;
    w.Zeros(32);  // source and target rectangles: the whole picture
    w.Put(v.BitRate);
    w.Put(std::uint32_t(0));
    w.Put(v.AvgTimePerFrame);
    // biSize counts the 40-byte bitmap record plus the setup bytes; with 2 setup bytes it is 42,
    // and the whole block is 48 + 42 = 90 bytes.
    w.Put(std::uint32_t(kBitmapInfoSize + v.Extra.size()));
    w.Put(v.Width);
    w.Put(v.Height);
    w.Put(std::uint16_t(1));
    w.Put(v.BitCount);
    w.Put(v.Compression);
    w.Zeros(20);  // image size, resolution, palette
    w.bytes.insert(w.bytes.end(), v.Extra.begin(), v.Extra.end());
    return w.bytes;
}

bool ReadWaveFormat(const std::vector<std::uint8_t>& block, TWaveFormat* f)
{
    if (block.size() < kWaveFormatSize)
        return false;
    TReader r(block);
    f->FormatTag = r.Get<std::uint16_t>();
    f->Channels = r.Get<std::uint16_t>();
    f->SamplesPerSec = r.Get<std::uint32_t>();
    f->AvgBytesPerSec = r.Get<std::uint32_t>();
    f->BlockAlign = r.Get<std::uint16_t>();
    f->BitsPerSample = r.Get<std::uint16_t>();
    // The 18-byte record ends with the count of setup bytes that follow; a count larger than what
    // remains rejects the block.
    const std::size_t extra = r.Get<std::uint16_t>();
    if (extra > r.Left())
        return false;
    f->Extra = r.Rest(extra);
    return true;
}

bool ReadVideoInfo(const std::vector<std::uint8_t>& block, TVideoInfo* v)
{
    if (block.size() < kVideoInfoSize + kBitmapInfoSize)
        return false;
    TReader r(block);
    r.Skip(32);
    v->BitRate = r.Get<std::uint32_t>();
    r.Skip(4);
    v->AvgTimePerFrame = r.Get<std::int64_t>();
    // biSize includes its own 4 bytes, which have just been read, hence size - 4. In the 90-byte
    // example, 38 bytes are left and 42 - 4 = 38 passes.
    const std::uint32_t size = r.Get<std::uint32_t>();
    if (size < kBitmapInfoSize || size - 4 > r.Left())
        return false;
    v->Width = r.Get<std::int32_t>();
    v->Height = r.Get<std::int32_t>();
    r.Skip(2);
    v->BitCount = r.Get<std::uint16_t>();
    v->Compression = r.Get<std::uint32_t>();
    r.Skip(20);
    // The setup bytes are what biSize counts beyond the 40-byte record: 42 - 40 = 2 bytes, at
    // offsets 88 and 89.
    v->Extra = r.Rest(size - kBitmapInfoSize);
    return true;
}
