#pragma once
// Folders that only this user can reach, for what another user of the machine must neither see
// nor make in its place: the single-instance lock and its socket, the database engine's locks.
// A folder is private only when the whole way to it is: a folder another user can write anywhere
// above it lets that user put a folder of its own in its place.
#include <QString>

// A folder of this user's own, or why there is none (Path is empty then). Fault speaks to the
// user and names the folder at fault.
struct TPrivateFolder {
    QString Path;
    QString Fault;
};

// Why the folder is not private to this user, empty when it is: it must be a real folder (not a
// link) owned by this user and closed to everyone else, and every folder above it, links
// resolved, must belong to root or to this user and be writable by no other user; a sticky
// folder (such as /tmp) is one step of the way only because the folder inside it is checked too.
QString PrivateFolderFault(const QString& folder);

// The user's runtime folder: XDG_RUNTIME_DIR when that is private to this user; else
// "libro-runtime" in the user's cache folder (XDG_CACHE_HOME, or ~/.cache), made for it, with the
// cache folder itself, only where no other user can change the way to them. Never a name in a
// folder other users share.
TPrivateFolder UserRuntimeFolder();

// The folder name inside a private folder, made private when it is missing.
TPrivateFolder PrivateSubfolder(const TPrivateFolder& parent, const QString& name);

// Puts the user's runtime folder in XDG_RUNTIME_DIR, in place of one that is missing or not
// private to this user, so that the libraries of the process (Qt's own among them) and the
// programs it starts use that folder rather than make one under a name in /tmp, or write into a
// folder of another user. Without a runtime folder the variable goes, and the result says why:
// the program must then end before it makes its application object, which would make one in /tmp.
TPrivateFolder ProvideRuntimeFolder();

// What a program without a runtime folder says before it ends: the fault and what to do.
QString NoRuntimeFolderText(const QString& fault);
