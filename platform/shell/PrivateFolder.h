#pragma once
// Folders that only this user can reach, for what another user of the machine must neither see
// nor make in its place: the single-instance lock and its socket, the database engine's locks, the
// temporary files.
// A folder is private only when the whole way to it is: a folder another user can write anywhere
// above it lets that user put a folder of its own in its place.
#include <QString>
#include <functional>

// A folder of this user's own, or why there is none (Path is empty then). Fault speaks to the
// user and names the folder at fault. Where a folder named by the environment was passed over for
// another one, Fault says why while Path names the one used.
struct TPrivateFolder {
    QString Path;
    QString Fault;
};

// Why the folder is not private to this user, empty when it is: it must be a real folder (not a
// link) owned by this user and closed to everyone else, and every folder above it, links
// resolved, must belong to root or to this user and be writable by no other user; a sticky
// folder (such as /tmp) is one step of the way only because the folder inside it is checked too.
QString PrivateFolderFault(const QString& folder);

// Why a folder made in the place under a name nobody can foresee (THeldFolder::Make) would not be
// this user's alone, empty when it would: the place and every folder above it, links resolved,
// belong to root or to this user, and none can be written by another user unless it is sticky,
// where no other user can take away or replace what this user makes.
QString FreshFolderPlaceFault(const QString& place);

// The folder the user named for this program's use (say in a variable of the environment) when it
// is private to this user (PrivateFolderFault); a missing one is made, private, only where no other
// user can change the way to it.
TPrivateFolder NamedPrivateFolder(const QString& folder);

// The user's runtime folder: XDG_RUNTIME_DIR when that is private to this user; else
// "libro-runtime" in the user's cache folder (XDG_CACHE_HOME, or ~/.cache), made for it, with the
// cache folder itself, only where no other user can change the way to them. Never a name in a
// folder other users share. A fault in the cache folder's way says where that folder comes from:
// XDG_CACHE_HOME, or the home that HOME names.
TPrivateFolder UserRuntimeFolder();

// This program's folder in the user's data folder (XDG_DATA_HOME, or ~/.local/share), made
// private for it, with the data folder itself, only where no other user can change the way to
// them: what the user keeps from one run to the next.
TPrivateFolder UserDataFolder();

// Why the file is not this user's alone to change, empty when it is: the whole way to it as for
// a private folder, and the file a regular file of this user's that this user, and no other, can
// write (a group no other user is in, or has as primary group, may).
QString OwnFileFault(const QString& file);

// Copies a file that only this user can have written into `to`, a new file of the user's alone
// (made without following a link): the file must be a regular file of this user's, not named by a
// link, that no other user can write, and that no program keeps locked, as one that writes it
// does. False, with nothing made, for any other file or when the copy fails.
bool CopyUsersOwnFile(const QString& from, const QString& to);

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

// Where the process makes its temporary folders: TMPDIR, else /tmp, where FreshFolderPlaceFault
// allows it; else "tmp" in the user's runtime folder, made private. A TMPDIR passed over is said
// in Fault beside the place used.
TPrivateFolder TemporaryPlace();

// For a program that cannot start for want of a folder of the user's own and must say so on the
// screen too (a user who starts it from a menu reads no error output): when the session names a
// display that Qt's platform draws on and that opens, runs show with XDG_RUNTIME_DIR naming the
// user's runtime folder when the process has one, else a folder made for it alone, fresh in TMPDIR
// or /tmp (where FreshFolderPlaceFault allows), so that Qt makes no folder of its own under a name
// in /tmp; that folder is then removed from its descriptor and XDG_RUNTIME_DIR taken away again.
// False, without running show, without such a display or folder.
bool ShowOnTheDisplay(const std::function<void()>& show);
// Removes the folders that ShowOnTheDisplay made for boxes that were killed.
void RemoveLeftNoticeFolders();
