/*
 * Adapts a borrowed QIODevice to CAsyncStream. CFileReader owns that adapter and gives its raw
 * pointer to the base reader.
 */
#include "media/protocol/FileReader.h"

CFileStream::CFileStream(QIODevice* stream) : stream_(stream), size_(stream ? stream->size() : 0) {}

HRESULT CFileStream::SetPointer(std::int64_t position)
{
    if (!stream_)
        return E_FAIL;
    // A seek counts only if the device really lands on the requested position.
    return stream_->seek(position) && stream_->pos() == position ? S_OK : E_FAIL;
}

// A stream answers -1 when the data is not there yet and -2 when it failed.
HRESULT CFileStream::Read(std::uint8_t* buffer, long count, bool, long* read)
{
    if (read)
        *read = 0;
    if (!stream_)
        return E_FAIL;
    const qint64 got = stream_->read(reinterpret_cast<char*>(buffer), count);
    if (got == -1)
        return E_PENDING;
    if (got < 0)
        return E_FAIL;
    if (read)
        *read = long(got);
    return S_OK;
}

std::int64_t CFileStream::Size(std::int64_t* available)
{
    // The whole size is reported as available.
    if (available)
        *available = size_;
    return size_;
}

// The base gets the pointer before stream_ takes ownership, and the pointer stays valid after the
// move.
CFileReader::CFileReader(std::unique_ptr<CFileStream> stream, const TMediaType& type)
    : CAsyncReader(stream.get(), type), stream_(std::move(stream))
{
}
