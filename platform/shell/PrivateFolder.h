#pragma once
// Folders that only this user can reach, for what another user of the machine must neither see
// nor make in its place: the single-instance lock and its socket, the database engine's locks.
#include <QString>

// A folder of this user's own, or why there is none (Path is empty then). Fault speaks to the
// user and names the folder at fault.
struct TPrivateFolder {
    QString Path;
    QString Fault;
};

// Why the folder is not private to this user, empty when it is: it must be a real folder (not a
// link) owned by this user and closed to everyone else.
QString PrivateFolderFault(const QString& folder);

// The user's runtime folder: XDG_RUNTIME_DIR when that is private to this user; else
// "libro-runtime" in the user's cache folder (XDG_CACHE_HOME, or ~/.cache), made for it. Never a
// name in a folder other users share.
TPrivateFolder UserRuntimeFolder();

// The folder name inside a private folder, made private when it is missing.
TPrivateFolder PrivateSubfolder(const TPrivateFolder& parent, const QString& name);

// Where XDG_RUNTIME_DIR is not set, sets it to the user's runtime folder, so that the libraries of
// the process (Qt's own among them) and the programs it starts use that folder rather than make
// one under a name in /tmp that another user could have made first. Called before the
// application object.
void ProvideRuntimeFolder();
