#pragma once
// Files the program replaces are written under a temporary sibling and renamed over the
// target, so a crash or a full disk leaves the previous file whole. The sibling is made new in
// the target's folder without following a link, and the rename replaces a link at the target's
// name rather than writing through it: a folder others can write may hold one left for this save.
#include "platform/shell/SaveFolder.h"

#include <QFile>
#include <QString>
#include <memory>

class TAtomicFile {
public:
    explicit TAtomicFile(const QString& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // False when the target's folder cannot take the temporary sibling; ErrorString says why.
    bool Open();
    QFileDevice& Device() { return temp_; }
    // The new file's permissions, in place of those of the file it replaces.
    bool SetPermissions(QFileDevice::Permissions permissions);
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
    QString name_;
    std::unique_ptr<TSaveFolder> folder_;
    QString tempName_;
    QFile temp_;
    bool committed_ = false;
    QString error_;
};
