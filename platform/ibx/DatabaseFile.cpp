#include "platform/ibx/DatabaseFile.h"

#include <QFile>
#include <QtEndian>

namespace {

// The engine's on-disk structure, version 12: every page starts with its type; the header page
// (page 0) holds the page size, the version and the flags; the first page inventory (page 1)
// counts the pages taken from its range.
constexpr quint8 kHeaderPage = 1;
constexpr quint8 kInventoryPage = 2;
constexpr int kPageSizeAt = 16;
constexpr int kVersionAt = 18;
constexpr int kFlagsAt = 42;
constexpr int kCreationAt = 44;
constexpr int kCreationSize = 8;
constexpr int kInventoryUsedAt = 24;
constexpr quint16 kVersion = 0x8000 | 12;
constexpr quint16 kReadOnlyFlag = 0x20;
constexpr qint64 kSmallestPage = 1024;
constexpr qint64 kLargestPage = 32768;

template <class T>
T ValueAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

bool ValidPageSize(qint64 size) { return size >= kSmallestPage && size <= kLargestPage && (size & (size - 1)) == 0; }

}  // namespace

TDatabaseFile ReadDatabaseFile(const QString& path)
{
    TDatabaseFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const qint64 size = file.size();
    const QByteArray header = file.read(kSmallestPage);
    if (header.size() < kSmallestPage || quint8(header[0]) != kHeaderPage) {
        result.Damaged = true;
        return result;
    }
    const qint64 pageSize = ValueAt<quint16>(header, kPageSizeAt);
    if (!ValidPageSize(pageSize)) {
        result.Damaged = true;
        return result;
    }
    // Another on-disk version is the engine's to judge; it opens none for writing.
    if (ValueAt<quint16>(header, kVersionAt) != kVersion)
        return result;
    result.Read = true;
    result.ReadOnlyMode = (ValueAt<quint16>(header, kFlagsAt) & kReadOnlyFlag) != 0;
    result.Creation = header.mid(kCreationAt, kCreationSize);
    QByteArray inventory;
    if (size % pageSize == 0 && file.seek(pageSize))
        inventory = file.read(pageSize);
    if (inventory.size() < pageSize || quint8(inventory[0]) != kInventoryPage) {
        result.Damaged = true;
        return result;
    }
    // A database larger than the first inventory's range is counted only that far here.
    result.Damaged = ValueAt<quint32>(inventory, kInventoryUsedAt) > size / pageSize;
    return result;
}
