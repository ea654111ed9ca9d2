#pragma once
// A program the reader started as a process group of its own (one that starts processes of its
// own under it) is stopped as a whole.
#include <QtGlobal>

// Kills every process of the group and returns once none of them runs any more (one that only
// waits to be reaped has ended), or after the wait given.
void StopProcessGroup(qint64 group, int waitMs = 10000);

// Whether a process of the group still runs.
bool ProcessGroupRuns(qint64 group);
