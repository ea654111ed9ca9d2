#pragma once
// Programs the reader starts on a book's content that keep names of their own in /tmp (the office
// suite puts its single-instance pipe and its temporary folders there, under names another user
// can work out and make first) run with a private folder of the reader's as their /tmp: in a mount
// namespace of their own with that folder bound over /tmp, and in a network of their own. The
// program started is util-linux's unshare; the command is a session and process group of its
// own, which stops as one. Its processes are also a process-id namespace of their own, whose first
// process ends when unshare does and takes every other one with it, whatever it started: a caller
// that has unshare end with the reader (SignalWhenParentEnds) leaves none of them behind.
#include <QString>
#include <QStringList>

struct TOwnTmpCommand {
    QString Program;
    QStringList Arguments;
};

// The command that runs the program with the arguments, with the folder as its /tmp, in the
// folder `work` (a path inside that /tmp). The program must lie outside /tmp.
TOwnTmpCommand OwnTmpCommand(const QString& folder, const QString& work, const QString& program,
                             const QStringList& arguments);

// Whether the system gives this user such namespaces (a user namespace of its own, which a
// process in a chroot or a system that forbids them does not get); tried once with the folder, again while the machine refuses to start the try.
bool OwnTmpAvailable(const QString& folder);
