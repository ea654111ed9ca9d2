/*
 * Reads a package's directory once, when the file is opened, and serves entries from the
 * still-open file. The header gives a version, which selects the entry layout, and an entry count.
 * Each entry records an offset, a size and a name, and is marked Valid only when its name is
 * terminated and its data ends inside the file. SelectEntry seeks the file to an entry and sets
 * EntrySize; ReadSelected then reads that many bytes from the current position, so a lookup must
 * come right before the read.
 */
#include "windows/FileListItem.h"

#include "objects/AnsiText.h"
#include "objects/GdiHelpers.h"
#include "platform/vcl/SysUtils.h"

#include <QtEndian>

namespace {

quint32 ReadLE32(const char* bytes) { return qFromLittleEndian<quint32>(bytes); }

// A name field holds its terminator inside the field, or the entry is refused.
bool ReadNarrowName(const char* field, QString& name)
{
    // The narrow name field is the 64 bytes after the offset and the size. A name that fills all
    // 64 bytes without a zero is refused.
    const char* end = static_cast<const char*>(memchr(field, 0, kPackageNarrowEntrySize - 8));
    if (!end)
        return false;
    name = AnsiToText(QByteArrayView(field, end - field));
    return true;
}

bool ReadWideName(const char* field, QString& name)
{
    // i runs from 0 to 259, so at most 260 units (520 bytes) are read; with the 8 leading bytes
    // this fills the 528-byte entry exactly.
    for (int i = 0; i <= kPackageMaxNameLength; ++i) {
        if (qFromLittleEndian<quint16>(field + 2 * i) == 0) {
            name.resize(i);
            for (int k = 0; k < i; ++k)
                name[k] = QChar(qFromLittleEndian<quint16>(field + 2 * k));
            return true;
        }
    }
    return false;
}

}  // namespace

TFileList::TFileList(const QString& fileName) : QFile(fileName)
{
    if (!open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("No se puede abrir el archivo %1").arg(fileName));
    ReadDirectory();
}

void TFileList::ReadDirectory()
{
    const QByteArray header = read(kPackageHeaderSize);
    if (header.size() < kPackageHeaderSize || !header.startsWith("KOV@"))
        return;
    version_ = ReadLE32(header.constData() + 4);
    const quint32 count = ReadLE32(header.constData() + 8);
    int entrySize = 0;
    if (version_ == kPackageNarrowVersion)
        entrySize = kPackageNarrowEntrySize;
    else if (version_ == kPackageWideVersion)
        entrySize = kPackageWideEntrySize;
    else
        return;
    // The whole directory must lie in the file before anything is allocated for it.
    const qint64 fileSize = size();
    // For example, 1000 narrow entries need 12 + 72000 bytes; a shorter file keeps no entries. The
    // product is taken in 64 bits, so a large count cannot overflow it.
    if (kPackageHeaderSize + qint64(count) * entrySize > fileSize)
        return;
    const QByteArray directory = read(qint64(count) * entrySize);
    if (directory.size() != qint64(count) * entrySize)
        return;
    entries_.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        const char* raw = directory.constData() + qint64(i) * entrySize;
        TFileListEntry& entry = entries_[i];
        entry.Offset = ReadLE32(raw);
        entry.Size = ReadLE32(raw + 4);
        const bool named = entrySize == kPackageNarrowEntrySize ? ReadNarrowName(raw + 8, entry.Name)
                                                                : ReadWideName(raw + 8, entry.Name);
        // The sum is taken in 64 bits, so an offset near 2^32 cannot wrap around past the check.
        entry.Valid = named && qint64(entry.Offset) + qint64(entry.Size) <= fileSize;
    }
}

bool TFileList::SelectEntry(int index)
{
    if (index < 0 || index >= Count() || !entries_[size_t(index)].Valid)
        return false;
    const TFileListEntry& entry = entries_[size_t(index)];
    if (!seek(entry.Offset))
        return false;
    EntrySize = entry.Size;
    return true;
}

bool TFileList::FindEntry(const QString& name)
{
    // The first valid entry whose name matches wins.
    for (int i = 0; i < Count(); ++i)
        if (entries_[size_t(i)].Valid && entries_[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return SelectEntry(i);
    return false;
}

QByteArray TFileList::ReadSelected()
{
    const QByteArray bytes = read(EntrySize);
    // A file cut short since it was opened gives nothing rather than part of an entry.
    return bytes.size() == qint64(EntrySize) ? bytes : QByteArray();
}

std::unique_ptr<QBuffer> TFileList::ExtractStream(const QString& name)
{
    auto stream = std::make_unique<QBuffer>();
    if (FindEntry(name))
        stream->setData(ReadSelected());
    // The buffer is opened even when nothing was found, so callers always get a readable stream.
    stream->open(QIODevice::ReadWrite);
    return stream;
}

std::unique_ptr<Gdiplus::Bitmap> TFileList::LoadImage(const QString& name)
{
    if (!FindEntry(name))
        return nullptr;
    auto stream = std::make_unique<QBuffer>();
    stream->setData(ReadSelected());
    stream->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(stream));
}
