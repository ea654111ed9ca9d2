#include "platform/ibx/EngineRoom.h"

#include "platform/shell/FolderRoom.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <firebird/Interface.h>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NoRoomSentence(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("No queda espacio en el disco.");
    QString text = NoRoomText(folder);
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

}  // namespace

ENoRoomError::ENoRoomError(const QString& folder) : EDatabaseError(NoRoomSentence(folder)), Folder(folder) {}

namespace ibx::detail {

namespace {

// What the engine maps besides a database's lock table: the monitoring table of each database, and
// the trace table of all of them (4192 bytes; it grows only while a trace session runs).
constexpr qint64 kMonitorTableRoom = 1 << 20;
constexpr qint64 kTraceTableRoom = 8192;

// The lock table's size for the database, as the engine's settings give it (LockMemSize).
qint64 LockTableRoom(const std::string& database)
{
    constexpr qint64 engineDefault = 1 << 20;
    Firebird::IFirebirdConf* settings =
        Firebird::fb_get_master_interface()->getConfigManager()->getDatabaseConf(database.c_str());
    if (!settings)
        return engineDefault;
    const qint64 size = settings->asInteger(settings->getKey("LockMemSize"));
    settings->release();
    return size > 0 ? size : engineDefault;
}

// The engine names a database's tables after the file's device and inode numbers, their bytes as
// they lie in memory written in hexadecimal.
std::optional<QString> DatabaseTag(const std::string& database)
{
    struct stat info {};
    if (::stat(database.c_str(), &info) != 0)
        return std::nullopt;
    QByteArray id(reinterpret_cast<const char*>(&info.st_dev), sizeof info.st_dev);
    id.append(reinterpret_cast<const char*>(&info.st_ino), sizeof info.st_ino);
    return QString::fromLatin1(id.toHex());
}

// One file the engine maps: the room it needs at least, and whether it is made here when missing
// (the tables the engine makes on every attach; the others get their room once it has made them).
// A table the engine's processes share across databases keeps the size it has: only an empty one
// gets the room given here.
struct TTable {
    QString Name;
    qint64 Room;
    bool Make;
    bool Shared;
};

QList<TTable> Tables(const std::optional<QString>& tag, qint64 lockRoom)
{
    QList<TTable> tables = {{QStringLiteral("fb12_trace"), kTraceTableRoom, true, true},
                            {QStringLiteral("fb_user_mapping"), 0, false, true}};
    if (tag)
        tables << TTable{QStringLiteral("fb_lock_") + *tag, lockRoom, true, false}
               << TTable{QStringLiteral("fb12_monitor_") + *tag, kMonitorTableRoom, true, false}
               << TTable{QStringLiteral("fb_event_") + *tag, 0, false, false};
    return tables;
}

// The engine gives each file it makes in its lock folder to its server account's group, open to
// that group (and, when root makes it, to that account): a file made here in its place is the same.
void GiveAsTheEngineDoes(int fd)
{
    const group* engineGroup = ::getgrnam("firebird");
    const passwd* engineAccount = ::geteuid() == 0 ? ::getpwnam("firebird") : nullptr;
    // A user outside the group keeps the file in a group of its own.
    [[maybe_unused]] const int given =
        ::fchown(fd, engineAccount ? engineAccount->pw_uid : uid_t(-1), engineGroup ? engineGroup->gr_gid : gid_t(-1));
    ::fchmod(fd, 0660);
}

enum class TLaid { Done, NoRoom };

// Takes the room for the file's first bytes from the disk; a file system that cannot be asked for
// it must have that room free.
TLaid TakeRoom(int fd, const struct stat& info, qint64 bytes, const QString& folder)
{
    if (bytes <= 0 || ::fallocate(fd, 0, 0, bytes) == 0)
        return TLaid::Done;
    if (IsNoRoomError(errno))
        return TLaid::NoRoom;
    const qint64 missing = bytes - qint64(info.st_blocks) * 512;
    return errno == EOPNOTSUPP && missing > 0 && OutOfRoom(folder, missing) ? TLaid::NoRoom : TLaid::Done;
}

// Gives the table in the folder its room, making it when asked; a table that cannot be opened is
// left to the engine, which says what stops it.
TLaid Lay(const QString& folder, const TTable& table, bool make, QStringList& made)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + table.Name);
    int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && make && table.Make) {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            GiveAsTheEngineDoes(fd);
            made << table.Name;
        }
    }
    if (fd < 0)
        return TLaid::Done;
    struct stat info {};
    TLaid laid = TLaid::Done;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const qint64 size = info.st_size;
        laid = TakeRoom(fd, info, table.Shared && size > 0 ? size : std::max(size, table.Room), folder);
    }
    ::close(fd);
    return laid;
}

// Removes a table made here that no process of the engine holds (the engine holds a shared lock on
// each table it maps) and that is still the file made.
void RemoveUnheld(const QString& folder, const QString& name)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev)
        ::unlink(path.constData());
    ::close(fd);
}

}  // namespace

TEngineRoom::TEngineRoom(TEngineCall kind, const QString& folder, const std::string& database)
    : kind_(kind), folder_(folder), database_(database)
{
    if (folder_.isEmpty())
        return;
    lockRoom_ = LockTableRoom(database);
    const std::optional<QString> tag = kind == TEngineCall::Create ? std::nullopt : DatabaseTag(database);
    bool noRoom = false;
    for (const TTable& table : Tables(tag, lockRoom_))
        noRoom = Lay(folder_, table, kind != TEngineCall::Detach, made_) == TLaid::NoRoom || noRoom;
    // Without a name for the database's tables, the folder must have their room free.
    if (!tag && kind != TEngineCall::Detach)
        noRoom = noRoom || OutOfRoom(folder_, lockRoom_ + kMonitorTableRoom);
    if (noRoom && kind != TEngineCall::Detach) {
        Answered(false);
        throw ENoRoomError(folder_);
    }
}

void TEngineRoom::Answered(bool succeeded)
{
    if (folder_.isEmpty() || kind_ == TEngineCall::Detach)
        return;
    if (!succeeded) {
        for (const QString& name : made_)
            RemoveUnheld(folder_, name);
        return;
    }
    // Tables the engine made during the call get their room now, and the lock table the room of
    // one growth, which the engine takes by extending its file to that size. Room the disk no
    // longer has leaves the database open all the same.
    QStringList none;
    for (const TTable& table : Tables(DatabaseTag(database_), 2 * lockRoom_))
        Lay(folder_, table, false, none);
}

}  // namespace ibx::detail
