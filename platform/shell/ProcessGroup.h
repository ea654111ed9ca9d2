#pragma once
// A program the reader started as a process group of its own (one that starts processes of its
// own under it) is stopped as a whole, and goes when the reader does, however the reader ends.
#include <QtGlobal>

// Kills every process of the group and returns once none of them runs any more (one that only
// waits to be reaped has ended), or after the wait given.
void StopProcessGroup(qint64 group, int waitMs = 10000);

// Whether a process of the group still runs.
bool ProcessGroupRuns(qint64 group);

// For the child between fork and exec (QProcess::setChildProcessModifier): system calls only. The
// child gets the signal when the thread that started it ends, which a killed parent's threads all
// do, and ends at once when that parent (its id given) has gone already. The setting lasts through
// exec of a program that is not set-user-ID, but the child's own children do not get it: a program
// that starts others needs a first process that takes them along (a process-id namespace's first
// process, OwnTmpCommand).
void SignalWhenParentEnds(int signal, qint64 parent) noexcept;
