#pragma once
// Blobs as streams: a blob opened for reading by its id, or a new blob written and then stored.
#include "platform/ibx/IBTypes.h"
#include <QByteArray>
#include <QIODevice>

class TIBDatabase;
class TIBTransaction;

// The whole content of a blob; its length is checked against what the library delivers. The
// content goes into `memory` when its allocation is large enough and no one else shares it.
QByteArray ReadBlobData(TIBDatabase& database, TIBTransaction& transaction, TIBBlobId id, QByteArray memory = {});
// A new blob with the given bytes inside the transaction.
TIBBlobId CreateBlobData(TIBDatabase& database, TIBTransaction& transaction, const QByteArray& bytes);

enum TBlobStreamMode { bmRead = 0, bmWrite = 1 };

// A seekable stream over one blob. Reading loads the blob when it is opened, so the stream
// stays readable after its statement is closed. Writing collects the bytes; Finalize stores
// them as a new blob and gives its id, for a parameter of the statement that keeps it.
class TIBBlobStream : public QIODevice {
public:
    TIBBlobStream(TIBDatabase* database, TIBTransaction* transaction, TBlobStreamMode mode);

    TBlobStreamMode Mode() const { return mode_; }
    // Reads into `memory` when it can (see ReadBlobData).
    void OpenBlob(TIBBlobId id, QByteArray memory = {});
    TIBBlobId Finalize();

    // The whole blob read when it was opened; shared, not copied.
    const QByteArray& Data() const { return data_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return data_.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    TIBDatabase* database_;
    TIBTransaction* transaction_;
    TBlobStreamMode mode_;
    QByteArray data_;
};
