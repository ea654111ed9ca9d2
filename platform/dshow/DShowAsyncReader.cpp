/*
 * A source filter over a file: Open opens it, looks at its first 16 bytes to pick a subtype, and
 * builds a CAsyncReader whose one output pin offers a stream type with that subtype. The pin
 * answers reads through CAsyncIo, which locks the stream and seeks and reads as one step, so
 * readers on different threads never disturb each other's position. The filter owns the file
 * stream, while the reader and its pin keep bare pointers to it and to the filter's io_ member.
 */
#include "platform/dshow/DShowAsyncReader.h"

namespace {

// Offers exactly one media type, fixed when the pin is made, and answers reads and length queries
// from the shared stream.
class TAsyncOutputPin : public TBasePin, public IAsyncReader {
public:
    TAsyncOutputPin(TBaseFilter* filter, CAsyncIo* io, CAsyncStream* stream, TMediaType type)
        : TBasePin(filter, PINDIR_OUTPUT, QStringLiteral("Output")), io_(io), stream_(stream), offered_(type)
    {
    }
    bool GetMediaType(int n, TMediaType* type) override
    {
        // Only index 0 exists, so any other index ends the caller's enumeration.
        if (n != 0 || !type)
            return false;
        *type = offered_;
        return true;
    }
    HRESULT SyncRead(std::int64_t position, long length, std::uint8_t* buffer, long* read) override
    {
        return io_->SyncRead(position, length, buffer, read);
    }
    // For a file the total and the available size are the same number.
    HRESULT Length(std::int64_t* total, std::int64_t* available) override
    {
        const std::int64_t size = stream_->Size(available);
        if (total)
            *total = size;
        return S_OK;
    }

private:
    CAsyncIo* io_;
    CAsyncStream* stream_;
    TMediaType offered_;
};

}  // namespace

HRESULT CAsyncIo::SyncRead(std::int64_t position, long length, std::uint8_t* buffer, long* read)
{
    // Zeroed first so a caller sees no bytes read on an invalid-argument return as well.
    if (read)
        *read = 0;
    if (!buffer || length < 0 || position < 0)
        return E_INVALIDARG;
    // The lock spans the seek and the read together: another thread cannot move the position
    // between them.
    stream_->Lock();
    HRESULT hr = stream_->SetPointer(position);
    long got = 0;
    if (SUCCEEDED(hr))
        hr = stream_->Read(buffer, length, false, &got);
    stream_->Unlock();
    if (read)
        *read = got;
    return hr;
}

CAsyncReader::CAsyncReader(CAsyncStream* stream, const TMediaType& type) : io_(stream), type_(type)
{
    // The pin is handed this filter's io_ member, so it is valid only as long as the filter lives.
    AddPin<TAsyncOutputPin>(&io_, stream, type);
}

HRESULT TFileAsyncStream::SetPointer(std::int64_t position)
{
    // Succeeds only when the seek itself succeeded and the file now stands at the requested
    // position.
    return file_.seek(position) && file_.pos() == position ? S_OK : E_FAIL;
}

HRESULT TFileAsyncStream::Read(std::uint8_t* buffer, long count, bool, long* read)
{
    // A short read at the end of the file is a success with fewer bytes; only QFile's -1 is a
    // failure, and then nothing is counted as read.
    const qint64 got = file_.read(reinterpret_cast<char*>(buffer), count);
    if (read)
        *read = got < 0 ? 0 : long(got);
    return got < 0 ? E_FAIL : S_OK;
}

std::int64_t TFileAsyncStream::Size(std::int64_t* available)
{
    const std::int64_t size = file_.size();
    if (available)
        *available = size;
    return size;
}

namespace {

// The header object that every ASF file begins with.
constexpr std::uint8_t kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// The subtype of the file by its first bytes: ASF is told apart, so that only the filter that
// parses ASF takes it; every other file is left to the splitter.
GUID SniffSubtype(TFileAsyncStream& stream)
{
    // Zeroed so that a file shorter than the header cannot match by leftover bytes; such a file is
    // never ASF.
    std::uint8_t head[sizeof kAsfHeader] = {};
    long read = 0;
    stream.SetPointer(0);
    stream.Read(head, long(sizeof head), false, &read);
    // Rewinds again so the stream stands at its start once sniffing is done.
    stream.SetPointer(0);
    return read == long(sizeof head) && std::memcmp(head, kAsfHeader, sizeof head) == 0 ? MEDIASUBTYPE_Asf : GUID_NULL;
}

}  // namespace

// The base reader is built from stream.get() before stream_ takes ownership: bases are initialised
// before members, so the raw pointer is taken while the unique_ptr still holds it.
TFileSourceFilter::TFileSourceFilter(std::unique_ptr<TFileAsyncStream> stream, const GUID& subtype)
    : CAsyncReader(stream.get(), TMediaType{MEDIATYPE_Stream, subtype}), stream_(std::move(stream))
{
}

TComPtr<IBaseFilter> TFileSourceFilter::Open(const QString& path)
{
    auto stream = std::make_unique<TFileAsyncStream>(path);
    // A file that cannot be opened for reading gives a null filter.
    if (!stream->Open())
        return nullptr;
    const GUID subtype = SniffSubtype(*stream);
    return TComPtr<IBaseFilter>::Attach(new TFileSourceFilter(std::move(stream), subtype));
}
