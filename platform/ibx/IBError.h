#pragma once
// Turns the client library's status vector into the exception family (internal to the layer).
#include "platform/vcl/SysUtils.h"
#include <ibase.h>
#include <iberror.h>
#include <optional>
#include <string>

class TIBDatabase;

namespace ibx {

// Raises EDatabaseError with the library's message when the status holds an error, or
// EEngineError (Damaged) when the error shows the database file damaged, or ENoRoomError
// (EngineRoom.h) when a write found no room, or EEngineError (NoServer, Login, Lost) when the
// server of the database failed; a connection lost marks the database Lost.
void Check(const ISC_STATUS* status, TIBDatabase* database = nullptr);
// What a failure says of the database file: damaged when the engine could not read it whole (a
// read that failed or came short), found no database in it, or met a page that is not what it
// should be. File is the file the engine named, empty when it named none.
struct TFileDamage {
    bool Damaged = false;
    QString File;
};
TFileDamage FileDamage(const ISC_STATUS* status);
// Where a failure found no room: the folder of the file it could not write (empty when it named
// none); nothing when the failure is another.
std::optional<QString> NoRoomFolder(const ISC_STATUS* status);
[[noreturn]] void Fail(const QString& message);
// The database's name as the client library is given it, for naming its server in a failure;
// empty without a database.
std::string ConnectionOf(const TIBDatabase* database);
QString StatusText(const ISC_STATUS* status);

}  // namespace ibx

namespace ibx::detail {

enum class TEngineCall { Attach, Create, Detach };
// Attaches or creates the database named by path (handle set on success) or detaches handle
// (always cleared), on a thread of the call's own, waiting EngineWait() at most. Raises
// EEngineError for a database in use, a damaged database file, an unusable lock folder or a
// wait that ran out, ENoRoomError when the lock folder lacks the room of the engine's tables or
// a write found no room, and EDatabaseError for any other failure.
void CallEngine(TEngineCall kind, const std::string& path, const std::string& dpb, isc_db_handle& handle);

}  // namespace ibx::detail
