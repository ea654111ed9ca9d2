#pragma once
// The embedded engine as one process among others on a shared machine. It keeps its lock files
// in one folder that every process of the engine must be able to write (FIREBIRD_LOCK, by
// default the machine-wide "/tmp/firebird", which the server package makes firebird:firebird
// 0770); this process takes a folder of the user's own when that one is closed to it. Attaching,
// creating and detaching take the engine's machine-wide init lock and the database file's lock,
// so a process that hangs elsewhere would hold this one too: those calls wait a bounded time and
// then name what holds them. A database file stays one process's at a time whatever folders the
// processes use: the engine locks the file itself for as long as one process has it open.
#include "platform/vcl/SysUtils.h"

#include <QList>
#include <QString>
#include <chrono>
#include <sys/types.h>

// A process that keeps a file locked, and its name (empty when it cannot be seen).
struct TLockHolder {
    pid_t Pid = 0;
    QString Name;
};

enum class TEngineFault {
    LockFolder,  // the engine cannot write its lock folder
    InUse,       // another process has the database file open
    Busy,        // another process held the engine longer than the wait allows
};

// A database the engine could not open for one of the reasons above; Message() keeps the
// engine's own text, Subject names the lock folder or the database file.
class EEngineError : public EDatabaseError {
public:
    EEngineError(TEngineFault fault, const QString& message, const QString& subject, const TLockHolder& holder = {});
    TEngineFault Fault;
    QString Subject;
    TLockHolder Holder;
};

namespace ibx {

// The engine's built-in lock folder, used when nothing else is set.
inline const QString MachineLockFolder = QStringLiteral("/tmp/firebird");

// The lock folder of this process's engine, chosen once before the engine first runs: the one
// the user set in FIREBIRD_LOCK; else the machine-wide folder when this user can use it; else
// "firebird" in the user's private runtime folder. Kept in FIREBIRD_LOCK for the engine.
QString EngineLockFolder();
// Whether this user can keep the engine's lock files in the folder: a folder it may make, or one
// it can write whose engine files ("fb*") it can all read and write.
bool EngineFolderUsable(const QString& folder);

// The other processes that hold a lock on the file, from the kernel's table of file locks.
QList<TLockHolder> LockHolders(const QString& file);

// How long an attach, create or detach waits for the engine (30 s unless set).
std::chrono::milliseconds EngineWait();
void SetEngineWait(std::chrono::milliseconds wait);
// Engine calls that outlived their wait and are still blocked: while there are any, the process
// must end without the engine's own exit handlers, which would block on the same lock.
int AbandonedEngineCalls();

}  // namespace ibx
