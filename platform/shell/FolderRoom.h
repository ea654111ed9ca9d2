#pragma once
// The room a folder has left for this user. A write that failed there for want of room is told
// apart from one that failed for another reason, since the user can mend it by freeing some, and
// is said in the user's words, naming the folder.
#include <QString>
#include <QtGlobal>

// Whether the folder's file system has less room left for this user than the bytes given (what it
// keeps for root does not count), or can take no new file: a write there fails for want of room.
// False when the room cannot be told.
bool OutOfRoom(const QString& folder, qint64 bytes = 1);

// Whether an error number says that a write found no room: the disk full or the user's quota used.
bool IsNoRoomError(int error);

// "no queda espacio en <folder>", to stand inside a longer message.
QString NoRoomText(const QString& folder);
