/*
 * Follows a path one name at a time: "." is skipped, ".." steps up from the real folder reached so
 * far, each folder goes to FolderFault before a name is looked up in it, and each link goes to
 * LinkFault before its target is walked from the link's folder.
 */
#include "platform/shell/PathWalk.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <unistd.h>

QString ParentFolder(const QString& folder)
{
    // For "/a/b" this gives "/a"; "/a" and "/" leave an empty section, so the root comes back.
    const QString parent = folder.section(QLatin1Char('/'), 0, -2);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

QString JoinedName(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString TPathWalk::Follow(const QString& path, QString& current)
{
    constexpr int kMostLinks = 40;
    if (path.startsWith(QLatin1Char('/')))
        current = QStringLiteral("/");
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        // A textual step up is enough here, since current always holds a place with its links
        // already resolved.
        if (part == u"..") {
            current = ParentFolder(current);
            continue;
        }
        if (const QString fault = FolderFault(current); !fault.isEmpty())
            return fault;
        const QString next = JoinedName(current, part);
        struct stat entry {};
        if (::lstat(QFile::encodeName(next).constData(), &entry) != 0)
            return Unusable(next, errno);
        if (!S_ISLNK(entry.st_mode)) {
            current = next;
            continue;
        }
        if (const QString fault = LinkFault(current, next, entry); !fault.isEmpty())
            return fault;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(QFile::encodeName(next).constData(), target.data(), size_t(target.size()));
        // links_ lives in the object, so the limit of 40 counts links over every call on it. A
        // target that fills the whole buffer may have been cut short, so it is refused too.
        if (++links_ > kMostLinks || size < 0 || size >= target.size())
            return Unusable(next, ELOOP);
        target.truncate(size);
        // A relative target goes on from the link's folder, still in current; an absolute one
        // starts again at the root.
        if (const QString fault = Follow(QFile::decodeName(target), current); !fault.isEmpty())
            return fault;
    }
    return {};
}
