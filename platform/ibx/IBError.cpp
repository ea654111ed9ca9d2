/*
 * Reads the client library's status vector and turns it into one exception of the layer.
 * StatusItems walks the vector into error codes, each with its string arguments and system error
 * numbers. FileDamage, NoRoomFolder and IsConflict each scan those items for one kind of failure.
 * Check tries the kinds in a fixed order and throws the first that matches, falling back to a
 * plain EDatabaseError with the library's own text.
 */
#include "platform/ibx/IBError.h"

#include "platform/ibx/EngineRoom.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/FolderRoom.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace ibx {

namespace {

// One error code of a status, the texts given with it and the system's error numbers.
struct TStatusItem {
    ISC_STATUS Code = 0;
    QStringList Texts;
    std::vector<int> SystemErrors;
};

// Each argument takes two slots, a tag and a value, so the loop steps by two. Strings and system
// error numbers attach to the latest error code; any that come before the first code are dropped,
// because items is still empty. Tags not listed here are skipped as two-slot arguments.
std::vector<TStatusItem> StatusItems(const ISC_STATUS* status)
{
    std::vector<TStatusItem> items;
    for (const ISC_STATUS* item = status; *item != isc_arg_end; item += 2) {
        switch (item[0]) {
        case isc_arg_gds:
        case isc_arg_warning: items.push_back({item[1], {}, {}}); break;
        case isc_arg_string:
        case isc_arg_interpreted:
            if (!items.empty())
                items.back().Texts << QString::fromUtf8(reinterpret_cast<const char*>(item[1]));
            break;
        case isc_arg_cstring:  // length, pointer
            if (!items.empty())
                items.back().Texts << QString::fromUtf8(reinterpret_cast<const char*>(item[2]), qsizetype(item[1]));
            // A counted string takes three slots (tag, length, pointer), so this extra step skips
            // the pointer slot.
            ++item;
            break;
        case isc_arg_unix:
            if (!items.empty())
                items.back().SystemErrors.push_back(int(item[1]));
            break;
        default: break;
        }
    }
    return items;
}

// Another transaction writes, or has just written, the same row or key.
bool IsConflict(const ISC_STATUS* status)
{
    // True as soon as any code in the vector is one of the five below, wherever it sits among the
    // other codes.
    const std::vector<TStatusItem> items = StatusItems(status);
    return std::any_of(items.begin(), items.end(), [](const TStatusItem& item) {
        switch (item.Code) {
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_unique_key_violation:
        case isc_no_dup: return true;
        default: return false;
        }
    });
}

}  // namespace

// Each fb_interpret call writes one message into buffer and moves cursor on to the next. A status
// that yields no message at all gives the fixed text instead.
QString StatusText(const ISC_STATUS* status)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.isEmpty() ? QStringLiteral("Database error") : lines.join(QLatin1Char('\n'));
}

// The first file named wins, because found fills File only while it is empty. Page and checksum
// codes mark damage without naming a file, so a later code can still supply one. For example,
// db_corrupt followed by bad_db_format naming x.fdb gives Damaged with File x.fdb.
TFileDamage FileDamage(const ISC_STATUS* status)
{
    TFileDamage damage;
    const auto found = [&damage](const QString& file) {
        damage.Damaged = true;
        if (damage.File.isEmpty())
            damage.File = file;
    };
    for (const TStatusItem& item : StatusItems(status)) {
        switch (item.Code) {
        case isc_io_error:  // the operation, then the file; a file that is not there fails to open
            if (item.Texts.value(0) == QLatin1String("read"))
                found(item.Texts.value(1));
            break;
        case isc_bad_db_format: found(item.Texts.value(0)); break;  // "file ... is not a valid database"
        case isc_db_corrupt:
        case isc_badpage:
        case isc_bad_checksum:
        case isc_page_type_err: found(QString()); break;
        default: break;
        }
    }
    return damage;
}

// The folder comes from the file named by the first isc_io_error. "No room" is decided by any
// system error number that IsNoRoomError accepts, in any item, whatever the code of that item.
std::optional<QString> NoRoomFolder(const ISC_STATUS* status)
{
    bool noRoom = false;
    QString file;
    for (const TStatusItem& item : StatusItems(status)) {
        if (item.Code == isc_io_error && file.isEmpty())  // the operation, then the file
            file = item.Texts.value(1);
        noRoom = noRoom || std::any_of(item.SystemErrors.begin(), item.SystemErrors.end(), IsNoRoomError);
    }
    if (!noRoom)
        return std::nullopt;
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    // For example, /data/db.fdb gives /data, /db.fdb gives /, and db.fdb, or no file named at all,
    // gives an empty folder.
    return slash > 0 ? file.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
}

// A vector whose first slot is not 1, or whose first code is 0, holds no error, and the call
// returns. Each branch below throws, so their order decides which kind wins when one vector
// carries several codes.
void Check(const ISC_STATUS* status, TIBDatabase* database)
{
    if (status[0] != 1 || status[1] == 0)
        return;
    if (std::optional<EEngineError> fault = ServerFault(status, ConnectionOf(database))) {
        // A server that stops answering a connection made before has lost it.
        if (database && database->Connected() && fault->Fault == TEngineFault::NoServer)
            fault = LostConnection(ConnectionOf(database));
        // Only a Lost fault marks the database, and that includes a NoServer fault turned into
        // Lost just above.
        if (database && fault->Fault == TEngineFault::Lost)
            database->SetLost();
        throw *fault;
    }
    if (const std::optional<QString> folder = NoRoomFolder(status))
        throw ENoRoomError(*folder);
    if (const TFileDamage damage = FileDamage(status); damage.Damaged)
        throw EEngineError(TEngineFault::Damaged, StatusText(status), damage.File);
    if (IsConflict(status))
        throw EEngineError(TEngineFault::Conflict, StatusText(status), QString());
    throw EDatabaseError(StatusText(status));
}

// Always throws, which is why the header declares it noreturn.
void Fail(const QString& message) { throw EDatabaseError(message); }

}  // namespace ibx
