#pragma once
// Paths, files and folders. Every path given may use "\" or "/" (stored paths come from
// Windows); every path returned uses "/". Nothing here changes the process's current folder.
#include "platform/shell/PrivateFolder.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

// The path made absolute against the base folder ("." and ".." resolved); a base folder that
// does not exist gives way to the current folder. An absolute path keeps its root, a trailing
// separator is kept, and an empty path comes back empty.
QString ExpandRelativePath(const QString& baseFolder, const QString& path);
// The program folder: the one folder that the program's own relative paths (configuration,
// databases, fonts) resolve against. It is the executable's folder until a program names
// another one at start (the reader, from its command line; tests, a temporary folder).
QString ProgramFolder();
void UseProgramFolder(const QString& folder);
// ExpandRelativePath against the program folder.
QString ExpandProgramPath(const QString& path);
// True for "/x", "\\x" and paths with a drive letter.
bool IsAbsolutePath(const QString& path);
// The file name after the last "\", "/" or drive colon.
QString ExtractFileName(const QString& path);
// The folder and the name joined by exactly one separator; an empty side gives the other side.
QString JoinPath(const QString& folder, const QString& name);
// Creates every missing level after the root, in order; false at the first level that cannot
// be created (the levels made before it stay).
bool CreateFolderTree(const QString& path);
// The text as a file name: * ? | : > < / \ become "_", a double quote an apostrophe, every full
// stop but the last "_"; accented letters are folded when asked. "." and ".." become "_" and "_.".
QString SafeFileName(const QString& text, bool foldAccents);
// Gives the owner write permission back to a file or folder that lacks it (not through a link).
void ClearReadOnly(const QString& path);
// Deletes the files and, when asked, the subfolders of a folder, then the folder when it is
// empty. A symbolic link is removed as a file and never followed; failures are silent.
void DeleteFolderTree(const QString& folder, bool withSubfolders, bool withFiles);
// The file's version (major, minor in the high word; release, build in the low one): 0 on
// success, a negative code otherwise. Linux files carry no version record, so it always fails.
int GetFileVersion(const QString& path, std::uint64_t* version);
// The file opened for reading, owned by the caller; none when it is missing or not a file.
std::unique_ptr<QFile> OpenContentFile(const QString& path);

// Where the process's private temporary folder goes (TemporaryPlace, chosen once): TMPDIR or
// /tmp where no other user can take away or replace a folder of this user's, else a folder in the
// user's runtime folder. Empty, with the fault, when there is none.
TPrivateFolder PrivateTempPlace();
// The process's one private temporary folder ("libro-" and six random characters in that place,
// owner-only, held open from the moment it is made and removed at exit): every file written for
// viewers, styles and fonts goes below it. Empty when it cannot be made, and once removed.
QString PrivateTempFolder();
// Removes that folder now, at every end of the program, through the descriptor held since it was
// made: a folder swapped for a link meanwhile takes nothing else with it. What works in it is
// stopped first (see below), and it is never made again.
void RemovePrivateTempFolder();
// Removes the private temporary folders that this user's processes left in that place when they
// were killed, and the folders of boxes killed while they said why a program could not start,
// each through a descriptor held from the check on; never the folder of a process that runs.
void RemoveLeftPrivateTempFolders();
// Stops what works in the private folder, a program started on its files, and returns once it has
// ended; called before the folder is removed, on the thread that removes it, once for each time
// it was given.
void BeforePrivateTempRemoval(void (*stop)());
// The folder of that name below the private temporary folder, made owner-only when it is
// missing; empty when it cannot be made.
QString PrivateTempSubfolder(const QString& name);
