#pragma once
// The embedded engine as one process among others on a shared machine. It keeps its lock files
// in one folder shared by the processes that use it: FIREBIRD_LOCK when the user sets it to a
// folder of the user's own; else the machine-wide "/tmp/firebird" that the server package makes
// firebird:firebird 0770, but only as that package left it, since a name in /tmp can be made by
// any user; else a folder of the user's own. Attaching, creating and detaching take the engine's
// machine-wide init lock and the database file's lock, so a process that hangs elsewhere would
// hold this one too: those calls wait a bounded time and then name what holds them. A database
// file stays one process's at a time whatever folders the processes use: the engine locks the
// file itself for as long as one process has it open.
#include "platform/vcl/SysUtils.h"

#include <QList>
#include <QString>
#include <chrono>
#include <ibase.h>
#include <optional>
#include <string>
#include <sys/types.h>

// A process that keeps a file locked, its name (empty when it cannot be seen), and whether it is
// seen to be another user's, which this user can neither see on the screen nor close.
struct TLockHolder {
    pid_t Pid = 0;
    QString Name;
    bool OtherUser = false;
};

enum class TEngineFault {
    LockFolder,  // the engine cannot write its lock folder
    OwnFolder,   // no lock folder of the user's own could be had (Message says why)
    InUse,       // another process has the database file open
    Busy,        // another process held the engine longer than the wait allows
    Damaged,     // the database file cannot be read whole: cut short, not a database, a bad page
    Unwritable,  // this user cannot write the file of a database that is not in read-only mode
    Refused,     // the machine refused the engine a thread or memory (Message says which)
    NoServer,    // the database server does not answer (not running, or not reachable)
    Login,       // the database server refused the login
    Lost,        // the connection to the database server was lost (the server stopped or restarted)
    Conflict,    // another connection wrote the same row at the same time (Message is the engine's)
};

// A database the engine could not open, or read, for one of the reasons above; Message() keeps
// the engine's own text, Subject names the lock folder or the database file (for a damaged file
// read by a statement, the file the engine named, empty when it named none). A server's faults
// say in Message() what happened in the reader's words, naming the server; Subject is the server.
class EEngineError : public EDatabaseError {
public:
    EEngineError(TEngineFault fault, const QString& message, const QString& subject, const TLockHolder& holder = {});
    TEngineFault Fault;
    QString Subject;
    TLockHolder Holder;
};

namespace ibx {

// Whether the engine of this process opens the database itself: a name without a host part
// ("host:path" or "host/port:path"; a drive letter is no host).
bool IsLocalName(const std::string& name);
// The server part of a name that is not local ("host" or "host/port"); empty for a local name.
QString ServerOfName(const std::string& name);
// The fault of a server that a status shows, with its text naming the server: a server that does
// not answer, a refused login, a connection lost; none for any other failure or a local name.
std::optional<EEngineError> ServerFault(const ISC_STATUS* status, const std::string& name);
EEngineError LostConnection(const std::string& name);

// The engine's built-in lock folder, used when nothing else is set.
inline const QString MachineLockFolder = QStringLiteral("/tmp/firebird");

// The lock folder of this process's engine, chosen once before the engine first runs: the one
// the user set in FIREBIRD_LOCK, when it is private to the user (the whole way to it) or is the
// machine-wide folder that MachineFolderUsable allows; else the machine-wide folder when
// MachineFolderUsable says so; else "firebird" in the user's private runtime folder. Kept in
// FIREBIRD_LOCK for the engine and the programs the process starts.
QString EngineLockFolder();
// Why the engine may not use the folder chosen (no private folder could be had), empty when it
// may; a local database is then refused without asking the engine.
QString EngineLockFolderFault();
// What the user is told when FIREBIRD_LOCK was passed over for another folder: the folder, why,
// and the folder used. Empty when FIREBIRD_LOCK was not set, was used, or nothing could be used.
QString EngineLockFolderNotice();
// Whether this user may share the machine-wide lock folder: it is there already as a real folder
// (not a link) of root or the engine's account, no other user may make names in it unless its
// owner gave them its group, this user may use it as that owner meant, and the engine files in it
// are open to this user. The folder is never made here: whoever makes it owns it.
bool MachineFolderUsable(const QString& folder);
// Whether this user can write the engine's lock files in a folder given to the engine: one it
// may make, or one it can write whose engine files ("fb*") it can all read and write.
bool EngineFolderWritable(const QString& folder);

// The other processes that hold a lock on the file, from the kernel's table of file locks.
QList<TLockHolder> LockHolders(const QString& file);

// How long an attach, create or detach waits for the engine (30 s unless set).
std::chrono::milliseconds EngineWait();
void SetEngineWait(std::chrono::milliseconds wait);
// While one lives, the engine calls this thread makes share one wait, counted from the first
// guard: closing both of the reader's databases while another program holds the engine gives up
// after one wait, not after one per database.
class TEngineDeadline {
public:
    TEngineDeadline();
    ~TEngineDeadline();
    TEngineDeadline(const TEngineDeadline&) = delete;
    TEngineDeadline& operator=(const TEngineDeadline&) = delete;

private:
    bool outer_;
};

// The engine's own end, for a process that ends without its exit handlers: the engine's files of
// this process go from the lock folder. Nothing is done while an engine call is still blocked.
void EndEngine();

// Engine calls that outlived their wait and are still blocked: while there are any, the process
// must end without the engine's own exit handlers, which would block on the same lock.
int AbandonedEngineCalls();

}  // namespace ibx
