#include "platform/shell/FolderRoom.h"

#include <QFile>
#include <cerrno>
#include <sys/statvfs.h>

bool OutOfRoom(const QString& folder, qint64 bytes)
{
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(folder).constData(), &room) != 0)
        return false;
    const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
    // A file system that counts no files (f_files 0) sets no limit on them.
    return free < bytes || (room.f_files > 0 && room.f_favail == 0);
}

bool IsNoRoomError(int error) { return error == ENOSPC || error == EDQUOT; }

QString NoRoomText(const QString& folder) { return QStringLiteral("no queda espacio en %1").arg(folder); }
