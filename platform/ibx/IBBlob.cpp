/*
 * Reads and writes whole blobs through the client library's segment calls, and wraps them in a
 * QIODevice that holds the blob in memory. ReadBlobData opens a blob by id, asks for its total
 * length, and pulls segments of at most kSegment bytes until that length has arrived or the
 * library reports the end. CreateBlobData puts the bytes in segments of the same size and returns
 * the id the library filled in. BlobHandle ties each handle to its scope. TIBBlobStream loads the
 * whole blob on OpenBlob in read mode, and in write mode collects writes in data_ until Finalize
 * stores them.
 */
#include "platform/ibx/IBBlob.h"

#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBError.h"

#include <algorithm>
#include <cstring>

namespace {

// Used for both directions; it fits the unsigned short length that the segment calls take.
constexpr int kSegment = 32768;

// Both blob calls check this before any handle is opened, and fail on a disconnected database or
// an inactive transaction.
void CheckContext(TIBDatabase& database, TIBTransaction& transaction)
{
    database.CheckConnected();
    transaction.CheckInTransaction();
}

// Closes the blob on every path; an error raised while closing after a failure is dropped.
class BlobHandle {
public:
    // A handle that is still set means Close was not reached because an error was raised on the
    // way. The blob is cancelled, and that status goes unchecked so the first error keeps
    // propagating.
    ~BlobHandle()
    {
        if (handle) {
            ISC_STATUS_ARRAY status;
            isc_cancel_blob(status, &handle);
        }
    }
    // The handle is cleared only after the check passes, so if closing raises, the destructor
    // still cancels it.
    void Close()
    {
        ISC_STATUS_ARRAY status;
        isc_close_blob(status, &handle);
        ibx::Check(status);
        handle = 0;
    }
    isc_blob_handle handle = 0;
};

}  // namespace

QByteArray ReadBlobData(TIBDatabase& database, TIBTransaction& transaction, TIBBlobId id, QByteArray memory)
{
    CheckContext(database, transaction);
    // A null id gives an empty array without opening anything.
    if (id.IsNull())
        return {};
    ISC_QUAD quad{id.High, id.Low};
    BlobHandle blob;
    ISC_STATUS_ARRAY status;
    isc_open_blob2(status, database.Handle(), transaction.Handle(), &blob.handle, &quad, 0, nullptr);
    ibx::Check(status, &database);

    // The reply is laid out as the item code, a two-byte little-endian length, and then the value
    // of that length.
    const char items[] = {isc_info_blob_total_length};
    char info[32] = {};
    isc_blob_info(status, &blob.handle, sizeof items, items, sizeof info, info);
    ibx::Check(status, &database);
    // -1 marks an unknown length, used when the reply lacks the item; the loop then runs until the
    // end-of-blob status.
    qint64 total = -1;
    if (info[0] == isc_info_blob_total_length) {
        const short length = short(isc_vax_integer(info + 1, 2));
        total = isc_vax_integer(info + 3, length);
    }

    // Emptied, the given memory keeps its allocation unless it is shared, when it is left to
    // its other holders.
    QByteArray data = std::move(memory);
    if (!data.isNull())
        data.resize(0);
    // The reported length only sizes the first allocation; what arrives decides the content.
    data.reserve(int(std::clamp<qint64>(total, 0, 64 * 1024 * 1024)));
    // Example: a reported 100 MB reserves 64 MiB and growth covers the rest; a length of -1
    // reserves nothing.
    char buffer[kSegment];
    // Asking past the end costs the client library an exception thrown and caught: with the
    // length known the reading stops once it has arrived (a page reads a blob per element).
    while (total < 0 || data.size() < total) {
        unsigned short got = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob.handle, &got, sizeof buffer, buffer);
        // isc_segstr_eof ends the read. isc_segment means the buffer held only part of a segment
        // and more follows, which is normal.
        if (result == isc_segstr_eof)
            break;
        if (result != 0 && result != isc_segment)
            ibx::Check(status, &database);
        data.append(buffer, got);
    }
    // Example: a blob reported as 5000 bytes that delivers 4000 bytes before the end fails here.
    if (total >= 0 && data.size() != total)
        ibx::Fail(QStringLiteral("Blob length does not match its content"));
    // The blob is closed before returning, so an error from closing still raises.
    blob.Close();
    return data;
}

// The library writes the new id into quad, which is read only after the close succeeds.
TIBBlobId CreateBlobData(TIBDatabase& database, TIBTransaction& transaction, const QByteArray& bytes)
{
    CheckContext(database, transaction);
    ISC_QUAD quad{0, 0};
    BlobHandle blob;
    ISC_STATUS_ARRAY status;
    isc_create_blob2(status, database.Handle(), transaction.Handle(), &blob.handle, &quad, 0, nullptr);
    ibx::Check(status, &database);
    // Example: 70000 bytes go out as segments of 32768, 32768 and 4464 bytes. Empty bytes send no
    // segment and give an empty blob.
    for (qsizetype offset = 0; offset < bytes.size(); offset += kSegment) {
        const auto chunk = static_cast<unsigned short>(std::min<qsizetype>(kSegment, bytes.size() - offset));
        isc_put_segment(status, &blob.handle, chunk, bytes.constData() + offset);
        ibx::Check(status, &database);
    }
    blob.Close();
    TIBBlobId id;
    id.High = quad.gds_quad_high;
    id.Low = quad.gds_quad_low;
    return id;
}

TIBBlobStream::TIBBlobStream(TIBDatabase* database, TIBTransaction* transaction, TBlobStreamMode mode)
    : database_(database), transaction_(transaction), mode_(mode)
{
    if (!database_ || !transaction_)
        ibx::Fail(QStringLiteral("Blob stream without database or transaction"));
    // Unbuffered mode makes every read and write reach readData and writeData directly, so pos()
    // indexes data_. Write mode is ReadWrite so that written bytes can be read back.
    QIODevice::open((mode == bmRead ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered);
}

// Replaces any earlier content and rewinds to the start.
void TIBBlobStream::OpenBlob(TIBBlobId id, QByteArray memory)
{
    if (mode_ != bmRead)
        ibx::Fail(QStringLiteral("Blob stream is not open for reading"));
    data_ = ReadBlobData(*database_, *transaction_, id, std::move(memory));
    QIODevice::seek(0);
}

// data_ is kept after storing, so each call stores it as another new blob.
TIBBlobId TIBBlobStream::Finalize()
{
    if (mode_ != bmWrite)
        ibx::Fail(QStringLiteral("Blob stream is not open for writing"));
    return CreateBlobData(*database_, *transaction_, data_);
}

// In read mode a seek cannot pass the end. In write mode it can, and the next write fills the gap
// with zeros.
bool TIBBlobStream::seek(qint64 pos)
{
    if (pos < 0 || (mode_ == bmRead && pos > data_.size()))
        return false;
    return QIODevice::seek(pos);
}

qint64 TIBBlobStream::readData(char* data, qint64 maxSize)
{
    // At or past the end this gives 0.
    const qint64 available = std::max<qint64>(0, data_.size() - pos());
    const qint64 n = std::min(maxSize, available);
    if (n > 0)
        std::memcpy(data, data_.constData() + pos(), size_t(n));
    return n;
}

// Example: with 4 bytes held and pos 2, writing 6 bytes overwrites bytes 2 and 3 and appends 4,
// leaving 8. A write at pos 6 first zero-fills bytes 4 and 5.
qint64 TIBBlobStream::writeData(const char* data, qint64 size)
{
    const qint64 at = pos();
    if (at > data_.size())
        data_.resize(at, '\0');
    const qint64 overlap = std::min<qint64>(size, data_.size() - at);
    std::memcpy(data_.data() + at, data, size_t(overlap));
    data_.append(data + overlap, size - overlap);
    return size;
}
