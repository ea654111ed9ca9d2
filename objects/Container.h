#pragma once
// Container files: a 16-byte header ("KOV ", four version digits, the text length and the
// compressed size, little-endian) followed by a zlib stream of the text.
#include "objects/AtomicFile.h"
#include "objects/ProjectStream.h"

#include <QByteArray>
#include <memory>

struct ContainerHeader {
    char Magic[4] = {'K', 'O', 'V', ' '};
    char Version[4] = {'2', '0', '1', '0'};
    qint32 Length = 0;
    qint32 PackedSize = 0;

    static constexpr int kSize = 16;
    bool HasMagic() const;
    QByteArray VersionText() const { return QByteArray(Version, 4); }
    void SetVersion(QByteArrayView version);
    QByteArray Encode() const;
    // False when fewer than 16 bytes come.
    bool Read(QIODevice& source);
};

// The most text, in bytes of UTF-16, that each use of a container accepts. A header announcing
// more is refused before anything is inflated, as a bad header is; every version's text can
// take up to twice its Length in bytes.
constexpr qint64 kConfigTextLimit = qint64(1) << 20;       // settings: a few kilobytes in practice
constexpr qint64 kPropertiesTextLimit = qint64(64) << 20;  // an element's properties
constexpr qint64 kObjectTextLimit = qint64(256) << 20;     // stored objects, pictures as hex text included

// What became of a bounded decompression.
enum class InflateResult {
    Complete,    // the limit was reached
    StreamEnd,   // the zlib stream ended before the limit
    Truncated,   // the input ran out inside the zlib stream
    Implausible  // the limit cannot come from the compressed bytes there are
};

// Decompresses from the source's position until `limit` bytes are out or the stream ends.
// Room for the limit is made only when the compressed bytes there could inflate to it (a
// sequential source's output grows with the data delivered); callers bound the limit by use.
// Damaged data raises EZDecompressionError.
InflateResult InflateUpTo(QIODevice& source, qint64 limit, QByteArray& out);
// Whether the compressed bytes from the source's position on could inflate to that many bytes (a
// sequential source always could).
bool InflatePlausible(const QIODevice& source, qint64 bytes);
// Compresses the bytes at level 9 onto the target at its position; returns the bytes written.
qint64 DeflateTo(QIODevice& target, QByteArrayView data);

// Before a save, the temporary sibling of the target that a killed save left behind is removed.
void RemoveInterruptedSaves(const QString& path);

// Writes one or more blocks into a container. Nothing reaches the target before Save(); a file
// is replaced atomically, so a failed save leaves the previous file whole.
class TProjectSave : public TProjectStream {
public:
    static std::unique_ptr<TProjectSave> CreateForFile(const QString& path);
    static std::unique_ptr<TProjectSave> CreateForStream(QIODevice* stream, bool owns);
    ~TProjectSave() override;

    // Writes the container; raises EFCreateError when the file cannot be written.
    void Save();

private:
    TProjectSave() = default;
    QIODevice* target_ = nullptr;
    bool ownsTarget_ = false;
    std::unique_ptr<TAtomicFile> file_;
};

// The decoded UTF-16 text of one container, positioned at 0 for ReadBlock. A bad magic, an
// unknown version, a length the data cannot hold or one beyond the use's limit leaves the text
// empty.
class TProjectLoad : public TProjectStream {
public:
    static std::unique_ptr<TProjectLoad> CreateForFile(const QString& path, int codePage = 0,
                                                       qint64 limit = kObjectTextLimit);
    static std::unique_ptr<TProjectLoad> CreateForStream(QIODevice* stream, bool owns, int codePage = 0,
                                                         qint64 limit = kObjectTextLimit);

private:
    TProjectLoad() = default;
    void Load(QIODevice& source, int codePage, qint64 limit);
};
