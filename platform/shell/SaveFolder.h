#pragma once
// The folder a file is saved into when the user or a configuration names it (results collected
// for a class, a print to a file, a saved selection): it may be shared, and whoever else can write
// there can leave a link under the name a save is about to use. Every name in it is therefore
// looked up from the folder's descriptor and a file is only ever made there new
// (O_CREAT|O_EXCL|O_NOFOLLOW): a link at a name is never followed, a save never lands beside a
// link's target. The folders on the way are opened one by one without following a link, and a
// folder of another user's, put where others can write, is not used: its owner could take away or
// read what is saved in it.
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

// A file just made in a save folder: its descriptor (the caller's to close) and its name, or why
// it could not be made.
struct TNewFile {
    int Handle = -1;
    QString Name;
    QString Path;
    QString Fault;
};

class TSaveFolder {
public:
    // Whether the folders of the path that are missing are made (as a results folder is), or the
    // folder must be there (as one chosen in a dialog is).
    enum class TMissing { Refused, Made };

    // Opens the folder `path` and below it the subfolders the program names itself, making them
    // where missing; those are never taken from a link.
    TSaveFolder(const QString& path, const QStringList& subfolders, TMissing missing);
    ~TSaveFolder();
    TSaveFolder(const TSaveFolder&) = delete;
    TSaveFolder& operator=(const TSaveFolder&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Why the folder cannot be used, in Spanish and naming the folder at fault; empty when open.
    const QString& Fault() const { return fault_; }
    // The folder as named, with the subfolders.
    const QString& Path() const { return path_; }
    // Whether anyone but this user can make names in the folder.
    bool OthersWrite() const { return othersWrite_; }

    // A new file "base extension". Where others can write the folder, the base is followed by a
    // part nobody can foresee; elsewhere a name taken already (a file, a link) gets " (2)",
    // " (3)"... so that nothing there is replaced or followed.
    TNewFile CreateNew(const QString& base, const QString& extension, mode_t mode) const;
    // A new file named the prefix and six random letters or digits, for a save that replaces a
    // file: written there, then put in place with Replace.
    TNewFile CreateTemporary(const QString& prefix, mode_t mode) const;
    // Renames `from` over `to` (a link at `to` is replaced, not followed) and makes sure the name
    // then holds the file open as `handle`, which another user of a folder open to others could
    // have put something else in place of; syncs the folder. The error says why it failed.
    bool Replace(const QString& from, const QString& to, int handle, QString& error) const;
    // Removes a name of the folder (what a failed save made), never following a link.
    void Remove(const QString& name) const;
    // The permissions of the regular file at the name (not through a link); -1 when there is none.
    int ExistingMode(const QString& name) const;

private:
    // The folder's descriptor of the name in the current folder, made first when asked; -1 with
    // the fault when it cannot be used.
    int Step(const QString& name, const QString& shown, bool make);
    // Goes into the folder `next` opened; false, closed, when there is none.
    bool Enter(int next);
    // The first of `tries` names (`name` is given the try, from 1) that is free here, made new;
    // the Handle stays -1, with the system's error in `error`, when none could be made.
    TNewFile FirstFree(int tries, const std::function<QString(int)>& name, mode_t mode, int& error) const;

    int fd_ = -1;
    QString path_;
    QString fault_;
    bool othersWrite_ = false;
};
