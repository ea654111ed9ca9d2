/*
 * Presents the bytes of a wrapped QIODevice from its position at construction onward. Each read or
 * write first moves the wrapped stream to the origin plus the adapter's position, and exceptions
 * thrown by the wrapped stream become ordinary failures.
 */
#include "objects/AdapterStream.h"
#include <exception>

// A wrapped stream that is not open gives origin 0 and leaves the adapter closed.
TAdapterStream::TAdapterStream(QIODevice* stream, bool ownsStream)
    : stream_(stream), ownsStream_(ownsStream), origin_(stream && stream->isOpen() ? stream->pos() : 0)
{
    if (stream_ && stream_->isOpen())
        open((stream_->openMode() & ReadWrite) | Unbuffered);
}

TAdapterStream::~TAdapterStream()
{
    if (ownsStream_)
        delete stream_;
}

bool TAdapterStream::isSequential() const { return stream_ && stream_->isSequential(); }

qint64 TAdapterStream::size() const
{
    if (!stream_)
        return 0;
    // A 1000-byte stream wrapped at 200 reports 800; a stream cut shorter than the origin reports
    // 0.
    return qMax<qint64>(0, stream_->size() - origin_);
}

bool TAdapterStream::seek(qint64 pos)
{
    if (!stream_ || pos < 0)
        return false;
    try {
        if (!stream_->seek(origin_ + pos))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // The adapter's own position moves only after the wrapped stream's seek has succeeded.
    return QIODevice::seek(pos);
}

// The wrapped stream may have been moved by somebody else since the last call.
bool TAdapterStream::PlaceStream()
{
    // A sequential stream cannot be placed, so it is used where it stands.
    if (stream_->isSequential())
        return true;
    const qint64 wanted = origin_ + pos();
    // Seeks only when the wrapped stream has been moved.
    return stream_->pos() == wanted || stream_->seek(wanted);
}

// A failure of the wrapped stream, reported or thrown, is a failure of the adapter.
qint64 TAdapterStream::readData(char* data, qint64 maxSize)
{
    if (!stream_)
        return -1;
    try {
        if (!PlaceStream())
            return -1;
        return stream_->read(data, maxSize);
    } catch (const std::exception&) {
        return -1;
    }
}

qint64 TAdapterStream::writeData(const char* data, qint64 maxSize)
{
    if (!stream_)
        return -1;
    try {
        if (!PlaceStream())
            return -1;
        return stream_->write(data, maxSize);
    } catch (const std::exception&) {
        return -1;
    }
}
