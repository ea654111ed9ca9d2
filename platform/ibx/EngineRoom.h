#pragma once
// Room on the disk for the embedded engine's tables. The engine keeps a database's lock table and
// monitoring table, and the trace table of all its databases, in files of its lock folder that
// its processes map into memory and share. It makes each file at the size it maps without taking
// the room for it from the disk, so the first write to a page that a full disk cannot take kills
// the process (SIGBUS) in the middle of whatever it was doing, with nothing said. Here every file
// the engine maps is given its whole room before the engine is asked to use it, and a lock folder
// without that room refuses the database the way any failing engine call does.
// The lock table grows while a database is open when its locks no longer fit: it is given room
// for one growth beyond the size it starts with; a second growth in one session is not covered.
#include "platform/ibx/IBError.h"
#include "platform/vcl/SysUtils.h"

#include <QString>
#include <QStringList>
#include <string>

// What the engine could not write, or be given room for, for want of room in Folder. Message()
// says so in the user's words, naming the folder.
class ENoRoomError : public EDatabaseError {
public:
    explicit ENoRoomError(const QString& folder);
    QString Folder;
};

namespace ibx::detail {

// The room given to the engine's tables in the lock folder for one call on a local database (an
// empty folder: a database on a server, nothing to give). Before an attach the database's tables
// are made with their whole room, and those already there get theirs; before a create, whose
// database has no name for its tables yet, the folder must have their room free; before a detach
// the tables there get their room while the disk has it. Raises ENoRoomError when an attach or a
// create lacks it.
class TEngineRoom {
public:
    TEngineRoom(TEngineCall kind, const QString& folder, const std::string& database);
    // The engine has answered. After an attach or a create that worked, the database's lock table
    // gets room for one growth; after one that failed, the tables made here that no process of
    // the engine took go again.
    void Answered(bool succeeded);

private:
    TEngineCall kind_;
    QString folder_;
    std::string database_;
    qint64 lockRoom_ = 0;
    QStringList made_;
};

}  // namespace ibx::detail
