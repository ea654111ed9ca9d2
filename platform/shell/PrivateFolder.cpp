#include "platform/shell/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

QString CacheFolder()
{
    const QString set = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString home = HomeFolder();
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home + QStringLiteral("/.cache")) : QString();
}

// A folder of the way, named as it is and, when it is not the folder asked for, with that one.
QString StepName(const QString& step, const QString& folder)
{
    return step == folder ? QStringLiteral("la carpeta %1").arg(step)
                          : QStringLiteral("la carpeta %1, en el camino de %2,").arg(step, folder);
}

// Why another user could change what the path of the folder leads to, empty when none can: each
// folder from the root down, links resolved, must be root's or this user's and closed to other
// users' writing. A sticky folder open to others (/tmp) may lie on the way, as no other user can
// take away the folder inside it, which is checked in its turn; it cannot be the last one when
// this user is to make names in that one.
QString WayFault(const QString& folder, bool makesNamesInIt)
{
    char resolved[PATH_MAX];
    if (!::realpath(Encoded(folder).constData(), resolved))
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(folder, SystemError(errno));
    const QStringList parts = QFile::decodeName(resolved).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype steps = makesNamesInIt ? parts.size() : parts.size() - 1;
    QString step = QStringLiteral("/");
    for (qsizetype i = 0;; ++i) {
        struct stat info;
        if (::lstat(Encoded(step).constData(), &info) != 0)
            return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(step, SystemError(errno));
        if (info.st_uid != 0 && info.st_uid != ::getuid())
            return QStringLiteral("%1 es de otro usuario").arg(StepName(step, folder));
        const bool last = i >= steps;
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (othersWrite && ((last && makesNamesInIt) || (info.st_mode & S_ISVTX) == 0))
            return QStringLiteral("otros usuarios pueden escribir en %1").arg(StepName(step, folder));
        if (last)
            return {};
        step = (step == u"/" ? step : step + QLatin1Char('/')) + parts[i];
    }
}

// Makes the folders of the path that are missing below the deepest one there, which no other user
// may change or write into: nobody else can then make or replace what is made in it.
QString MadeWay(const QString& path)
{
    QString existing = path;
    QStringList missing;
    struct stat info;
    while (::stat(Encoded(existing).constData(), &info) != 0) {
        if (errno != ENOENT || existing == u"/")
            return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(existing, SystemError(errno));
        missing.prepend(existing.section(QLatin1Char('/'), -1));
        existing = existing.section(QLatin1Char('/'), 0, -2);
        if (existing.isEmpty())
            existing = QStringLiteral("/");
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 no es una carpeta").arg(existing);
    if (const QString fault = WayFault(existing, true); !fault.isEmpty())
        return fault;
    if (missing.isEmpty())
        return {};
    for (const QString& name : missing) {
        existing = (existing == u"/" ? existing : existing + QLatin1Char('/')) + name;
        if (::mkdir(Encoded(existing).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("no se puede crear la carpeta %1 (%2)").arg(existing, SystemError(errno));
    }
    // A name there already (a link, or one this user made meanwhile) is judged as the rest.
    return WayFault(path, true);
}

// Makes the folder private to this user when it is missing or is this user's own already: a
// folder nobody else could have made, since its parent is this user's too.
TPrivateFolder MadePrivate(const QString& folder)
{
    if (::mkdir(Encoded(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {QString(), QStringLiteral("no se puede crear la carpeta %1 (%2)").arg(folder, SystemError(errno))};
    struct stat info;
    if (::lstat(Encoded(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
        ::chmod(Encoded(folder).constData(), 0700);
    const QString fault = PrivateFolderFault(folder);
    return {fault.isEmpty() ? folder : QString(), fault};
}

}  // namespace

QString PrivateFolderFault(const QString& folder)
{
    struct stat info;
    if (::lstat(Encoded(folder).constData(), &info) != 0)
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(folder, SystemError(errno));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 es un enlace, no una carpeta").arg(folder);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 no es una carpeta").arg(folder);
    if (info.st_uid != ::getuid())
        return QStringLiteral("la carpeta %1 es de otro usuario").arg(folder);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("otros usuarios pueden entrar en la carpeta %1").arg(folder);
    return WayFault(folder, false);
}

TPrivateFolder UserRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && PrivateFolderFault(runtime).isEmpty())
        return {QDir::cleanPath(runtime), QString()};
    const QString cache = CacheFolder();
    if (cache.isEmpty())
        return {QString(), QStringLiteral("este usuario no tiene carpeta personal")};
    if (const QString fault = MadeWay(cache); !fault.isEmpty())
        return {QString(), fault};
    return MadePrivate(cache + QStringLiteral("/libro-runtime"));
}

TPrivateFolder PrivateSubfolder(const TPrivateFolder& parent, const QString& name)
{
    if (parent.Path.isEmpty())
        return parent;
    return MadePrivate(parent.Path + QLatin1Char('/') + name);
}

TPrivateFolder ProvideRuntimeFolder()
{
    const TPrivateFolder folder = UserRuntimeFolder();
    if (folder.Path.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.Path));
    return folder;
}

QString NoRuntimeFolderText(const QString& fault)
{
    return QStringLiteral("Este programa no tiene una carpeta propia de este usuario: %1. Corrija esa carpeta o "
                          "indique una carpeta propia de este usuario en la variable de entorno XDG_RUNTIME_DIR.")
        .arg(fault);
}
