#include "platform/shell/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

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
        return set;
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
}

// Makes the folder private to this user when it is missing or is this user's own already: a
// folder nobody else could have made, since its parent is this user's too.
TPrivateFolder MadePrivate(const QString& folder)
{
    if (::mkdir(Encoded(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {QString(), QStringLiteral("no se puede crear la carpeta %1 (%2)")
                               .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))};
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
        return QStringLiteral("no se puede usar la carpeta %1 (%2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 es un enlace, no una carpeta").arg(folder);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 no es una carpeta").arg(folder);
    if (info.st_uid != ::getuid())
        return QStringLiteral("la carpeta %1 es de otro usuario").arg(folder);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("otros usuarios pueden entrar en la carpeta %1").arg(folder);
    return {};
}

TPrivateFolder UserRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && PrivateFolderFault(runtime).isEmpty())
        return {QDir::cleanPath(runtime), QString()};
    const QString cache = CacheFolder();
    if (cache.isEmpty())
        return {QString(), QStringLiteral("este usuario no tiene carpeta personal")};
    if (!QDir().mkpath(cache))
        return {QString(), QStringLiteral("no se puede crear la carpeta %1").arg(cache)};
    return MadePrivate(QDir::cleanPath(cache) + QStringLiteral("/libro-runtime"));
}

TPrivateFolder PrivateSubfolder(const TPrivateFolder& parent, const QString& name)
{
    if (parent.Path.isEmpty())
        return parent;
    return MadePrivate(parent.Path + QLatin1Char('/') + name);
}

void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = UserRuntimeFolder().Path;
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}
