#pragma once
// Style packages: one file of named entries (the style text and its images) read from disk.
// The file stays open for the package's life; entries are looked up by name without regard to
// case and handed out as memory streams or decoded pictures. Packages are outside input: a
// directory or entry that does not fit the file is refused, never read past its end.
#include "platform/gdiplus/GdiPlusImage.h"

#include <QBuffer>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

constexpr quint32 kPackageNarrowVersion = 0x00010000;  // 72-byte entries, 8-bit names
constexpr quint32 kPackageWideVersion = 0x00010005;    // 528-byte entries, UTF-16 names
constexpr int kPackageHeaderSize = 12;
constexpr int kPackageNarrowEntrySize = 72;
constexpr int kPackageWideEntrySize = 528;
constexpr int kPackageMaxNameLength = 259;

struct TFileListEntry {
    quint32 Offset = 0;
    quint32 Size = 0;
    QString Name;
    // Off when the entry's name has no terminator or its data reaches beyond the file.
    bool Valid = false;
};

class TFileList : public QFile {
public:
    // Raises EFOpenError when the file cannot be opened; any other problem leaves no entries.
    explicit TFileList(const QString& fileName);

    int Count() const { return int(entries_.size()); }
    const std::vector<TFileListEntry>& Entries() const { return entries_; }
    quint32 Version() const { return version_; }

    bool SelectEntry(int index);
    bool FindEntry(const QString& name);
    // The entry's bytes at position 0; an empty stream when the entry is missing.
    std::unique_ptr<QBuffer> ExtractStream(const QString& name);
    // The entry decoded as a picture; none when it is missing or holds no picture.
    std::unique_ptr<Gdiplus::Bitmap> LoadImage(const QString& name);
    std::unique_ptr<Gdiplus::Bitmap> GetImage(const QString& name) { return LoadImage(name); }

    // Size of the entry selected last.
    quint32 EntrySize = 0;

private:
    void ReadDirectory();
    QByteArray ReadSelected();

    std::vector<TFileListEntry> entries_;
    quint32 version_ = 0;
};
