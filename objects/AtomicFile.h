#pragma once
// Files the program replaces are written under a temporary sibling and renamed over the
// target, so a crash or a full disk leaves the previous file whole.
#include <QString>
#include <QTemporaryFile>

class TAtomicFile {
public:
    explicit TAtomicFile(const QString& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // False when the target's folder cannot take the temporary sibling.
    bool Open();
    QFileDevice& Device() { return temp_; }
    // Flushes the data to the disk, renames it over the target and syncs the folder so the
    // rename survives a power loss. False when any step fails; the target is then untouched.
    bool Commit();
    const QString& FileName() const { return path_; }
    QString ErrorString() const;

    // The temporary sibling's name carries a marker no user file is likely to have, so that
    // what a killed save left behind can be told from a user's own "name.backup".
    static bool IsTemporaryName(const QString& name, const QString& targetName);

private:
    QString path_;
    QTemporaryFile temp_;
    QString error_;
};

void SyncParentFolder(const QString& path);
