#pragma once
// The reader's end when a library calls exit() while the reader runs: Qt when its X connection
// breaks, Xlib on an I/O error, or any library on any of its threads. The exit handlers that
// would follow are not safe from there: the database engine's shutdown blocks every other reader
// of the machine while it waits on this one, and whatever closes its connection to the dead
// display ends the process a second time from inside exit. So the reader ends its own way, on
// the main thread, which alone uses the settings and the databases: the open windows store their
// state, the settings are saved (only once there is something of this run to save), the databases
// are closed and the private temporary folder removed; then the process ends at once with the
// status exit() was given.
#include <QString>

class TExitGuard {
public:
    // Armed while it lives, on the main thread; the settings go to the configuration file.
    explicit TExitGuard(const QString& configPath);
    ~TExitGuard();
    TExitGuard(const TExitGuard&) = delete;
    TExitGuard& operator=(const TExitGuard&) = delete;

    // From now on an end saves the settings: the book is open, or the settings form shows. A
    // reader that never got that far leaves the file to whoever wrote it last.
    void SaveSettings();
    bool SavesSettings() const;

    // exit() comes here first with its status, and returns only while no guard is armed. The
    // first call ends the process: on the main thread at once; from another thread, which then
    // waits, by handing the end to the main thread. A later call from another thread waits for
    // that end. A call from inside the end, on the main thread, carries the end on from the step
    // it interrupted, which is tried again once (the databases' close is not: the engine may be
    // half-way through it).
    // Once the guard has gone, the reader goes on with its normal end: an exit() from another
    // thread then leaves that end to the main thread, and the process ends with the first
    // nonzero status asked for, not the reader's own 0.
    static void EndNow(int status);

    // Called first thing in main, so that what it sets up runs after every exit handler set up
    // later: an exit() asked for while the reader ended its normal way ends the process with the
    // status that exit() was given.
    static void KeepAskedStatus();
};
