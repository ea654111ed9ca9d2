#include "platform/shell/PrivateFolder.h"

#include "platform/shell/HeldFolder.h"
#include "platform/shell/PathWalk.h"
#include "platform/shell/SessionDisplay.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders a box that says why a program cannot start is given as its runtime folder.
const QString kNoticePrefix = QStringLiteral("libro-aviso-");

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

// The user's folder of a kind that the variable names, else its place in the home.
QString UserFolder(const char* variable, const QString& inHome)
{
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString home = HomeFolder();
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home + QLatin1Char('/') + inHome) : QString();
}

QString CacheFolder() { return UserFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString DataFolder() { return UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

// A group of this user's alone, whose write permission on a file lets no one else write it: no
// other user is a member of it, or has it as primary group. A school's accounts need not name a
// pupil's own group after the pupil.
bool UsersOwnGroup(gid_t group)
{
    const passwd* user = ::getpwuid(::getuid());
    if (!user)
        return false;
    const std::string name = user->pw_name;
    const ::group* entry = ::getgrgid(group);
    if (!entry)
        return false;
    for (char** member = entry->gr_mem; *member; ++member)
        if (name != *member)
            return false;
    bool alone = true;
    ::setpwent();
    while (const passwd* other = ::getpwent())
        if (other->pw_gid == group && name != other->pw_name)
            alone = false;
    ::endpwent();
    return alone;
}

// Where the cache folder comes from, for a user who must mend it: a variable, or the home.
QString CacheOrigin(const QString& cache)
{
    if (QDir::isAbsolutePath(qEnvironmentVariable("XDG_CACHE_HOME")))
        return QStringLiteral("; la carpeta de caché %1 es la que indica la variable de entorno XDG_CACHE_HOME")
            .arg(cache);
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return QStringLiteral("; la carpeta de caché %1 está en la carpeta personal que indica la variable de entorno "
                              "HOME")
            .arg(cache);
    return QStringLiteral("; la carpeta de caché %1 está en la carpeta personal de este usuario").arg(cache);
}

// A folder of the way, named as it is and, when it is not the folder asked for, with that one; as
// the subject of a sentence or at its end.
QString StepName(const QString& step, const QString& folder, bool subject)
{
    return step == folder ? QStringLiteral("la carpeta %1").arg(step)
                          : QStringLiteral("la carpeta %1, en el camino de %2%3")
                                .arg(step, folder, subject ? QStringLiteral(",") : QString());
}

// Why another user could change a folder of the way, or what is looked up in it: it must be a
// folder, root's or this user's, and closed to other users' writing unless it is sticky and that
// is enough, since no other user can take away or replace what lies in a sticky folder.
QString StepFault(const QString& step, const QString& folder, bool stickyEnough)
{
    struct stat info;
    if (::lstat(Encoded(step).constData(), &info) != 0)
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(step, SystemError(errno));
    if (!S_ISDIR(info.st_mode))
        return step == folder ? QStringLiteral("%1 no es una carpeta").arg(step)
                              : QStringLiteral("%1, en el camino de %2, no es una carpeta").arg(step, folder);
    if (info.st_uid != 0 && info.st_uid != ::getuid())
        return QStringLiteral("%1 es de otro usuario").arg(StepName(step, folder, true));
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && !(stickyEnough && (info.st_mode & S_ISVTX) != 0))
        return QStringLiteral("otros usuarios pueden escribir en %1").arg(StepName(step, folder, false));
    return {};
}

// The way to a folder or file as the system follows it, from the current folder when it is
// relative. Every folder in which a name of the way is looked up passes StepFault, the folders
// that hold links included, and every link is root's or this user's: whoever could change one of
// them would decide where the path leads.
class TPrivateWay : public TPathWalk {
public:
    explicit TPrivateWay(const QString& folder) : folder_(folder) {}

protected:
    QString FolderFault(const QString& step) override { return StepFault(step, folder_, true); }

    QString LinkFault(const QString&, const QString& link, const struct stat& entry) override
    {
        // Its owner could put another link in its place, in a sticky folder too.
        if (entry.st_uid != 0 && entry.st_uid != ::getuid())
            return QStringLiteral("el enlace %1, en el camino de %2, es de otro usuario").arg(link, folder_);
        return {};
    }

    QString Unusable(const QString&, int error) override
    {
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(folder_, SystemError(error));
    }

private:
    QString folder_;
};

// How the last folder of a way is judged. Unchecked: not here, by the caller. Closed: this user
// makes names in it, so no other user may write in it at all. StickyOrClosed: this user makes in
// it only a folder of its own under a name nobody can foresee, which no other user can take away
// or replace in a sticky folder either.
enum class TLastStep { Unchecked, Closed, StickyOrClosed };

// Why another user could change what the path of the folder leads to, empty when none can: each
// folder from the root down, and down every link on the way, must be root's or this user's and
// closed to other users' writing. A sticky folder open to others (/tmp) may lie on the way, as no
// other user can take away the folder inside it, which is checked in its turn.
QString WayFault(const QString& folder, TLastStep lastStep)
{
    QString real = QDir::currentPath();
    if (const QString fault = TPrivateWay(folder).Follow(folder, real); !fault.isEmpty())
        return fault;
    if (lastStep == TLastStep::Unchecked)
        return {};
    return StepFault(real, folder, lastStep == TLastStep::StickyOrClosed);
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
        existing = ParentFolder(existing);
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 no es una carpeta").arg(existing);
    if (const QString fault = WayFault(existing, TLastStep::Closed); !fault.isEmpty())
        return fault;
    if (missing.isEmpty())
        return {};
    for (const QString& name : missing) {
        existing = JoinedName(existing, name);
        if (::mkdir(Encoded(existing).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("no se puede crear la carpeta %1 (%2)").arg(existing, SystemError(errno));
    }
    // A name there already (a link, or one this user made meanwhile) is judged as the rest.
    return WayFault(path, TLastStep::Closed);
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

// TMPDIR when a fresh folder of this user's can be made there, else /tmp when one can; Fault
// says why TMPDIR, or both, were passed over.
TPrivateFolder FreshFolderPlace()
{
    const QString set = qEnvironmentVariable("TMPDIR");
    QString passedOver;
    if (!set.isEmpty()) {
        if (!QDir::isAbsolutePath(set))
            passedOver = QStringLiteral("la carpeta %1 no es una ruta completa").arg(set);
        else if (passedOver = FreshFolderPlaceFault(set); passedOver.isEmpty())
            return {QDir::cleanPath(set), QString()};
    }
    const QString tmp = QStringLiteral("/tmp");
    if (const QString fault = FreshFolderPlaceFault(tmp); !fault.isEmpty())
        return {QString(), passedOver.isEmpty() ? fault : passedOver + QStringLiteral("; ") + fault};
    return {tmp, passedOver};
}

// A display the session names and Qt's platform draws on. A Wayland socket named relative to the
// runtime folder is out of reach: that folder is the one at fault.
bool SessionDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(u"xcb") && !platform.startsWith(u"wayland"))
        return false;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !QDir::isAbsolutePath(qEnvironmentVariable("WAYLAND_DISPLAY")))
        return false;
    return DisplayFault().isEmpty();
}

// The folder of the box on the screen now. Qt ends the process with exit() when the display goes
// while the box shows, which unwinds nothing: the folder goes in an exit handler then.
THeldFolder* shownNoticeFolder = nullptr;

void RemoveShownNoticeFolder()
{
    if (shownNoticeFolder != nullptr)
        shownNoticeFolder->Remove();
}

}  // namespace

QString PrivateFolderFault(const QString& folder)
{
    struct stat info;
    if (::lstat(Encoded(folder).constData(), &info) != 0)
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(folder, SystemError(errno));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 es un enlace, no una carpeta").arg(folder);
    // The cause that applies, as for a folder of the way: another user's folder is theirs,
    // whoever else may write in it; root's that others can write is shared with them; root's
    // that no other user can write is still not this user's.
    if (const QString fault = StepFault(folder, folder, false); !fault.isEmpty())
        return fault;
    if (info.st_uid != ::getuid())
        return QStringLiteral("la carpeta %1 es de root, no de este usuario").arg(folder);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("otros usuarios pueden entrar en la carpeta %1").arg(folder);
    return WayFault(folder, TLastStep::Unchecked);
}

QString FreshFolderPlaceFault(const QString& place) { return WayFault(place, TLastStep::StickyOrClosed); }

TPrivateFolder NamedPrivateFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return {QString(), QStringLiteral("la carpeta %1 no es una ruta completa").arg(folder)};
    const QString path = QDir::cleanPath(folder);
    struct stat info;
    if (::lstat(Encoded(path).constData(), &info) != 0 && errno == ENOENT) {
        if (const QString fault = MadeWay(path); !fault.isEmpty())
            return {QString(), fault};
    }
    const QString fault = PrivateFolderFault(path);
    return {fault.isEmpty() ? path : QString(), fault};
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
        return {QString(), fault + CacheOrigin(cache)};
    TPrivateFolder folder = MadePrivate(cache + QStringLiteral("/libro-runtime"));
    if (folder.Path.isEmpty())
        folder.Fault += CacheOrigin(cache);
    return folder;
}

TPrivateFolder UserDataFolder()
{
    const QString data = DataFolder();
    if (data.isEmpty())
        return {QString(), QStringLiteral("este usuario no tiene carpeta personal")};
    if (const QString fault = MadeWay(data); !fault.isEmpty())
        return {QString(), fault};
    return MadePrivate(data + QStringLiteral("/libro"));
}

QString OwnFileFault(const QString& file)
{
    QString real = QDir::currentPath();
    if (const QString fault = TPrivateWay(file).Follow(file, real); !fault.isEmpty())
        return fault;
    struct stat info;
    if (::lstat(Encoded(real).constData(), &info) != 0)
        return QStringLiteral("no se puede usar el archivo %1 (%2)").arg(file, SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 no es un archivo").arg(file);
    if (info.st_uid != ::getuid()) {
        return info.st_uid == 0 ? QStringLiteral("el archivo %1 es de root, no de este usuario").arg(file)
                                : QStringLiteral("el archivo %1 es de otro usuario").arg(file);
    }
    if ((info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && !UsersOwnGroup(info.st_gid)))
        return QStringLiteral("otros usuarios pueden escribir en el archivo %1").arg(file);
    if ((info.st_mode & S_IWUSR) == 0)
        return QStringLiteral("este usuario no puede escribir en el archivo %1").arg(file);
    return {};
}

namespace {

// The file open for reading, when it is one only this user can have written and no program has
// locked it for writing; -1 otherwise. Its shared locks last as long as the descriptor.
int OpenUsersOwnFile(const QString& file)
{
    const int fd = ::open(Encoded(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd < 0)
        return -1;
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                     (info.st_mode & S_IWOTH) == 0 && ((info.st_mode & S_IWGRP) == 0 || UsersOwnGroup(info.st_gid));
    if (!own || ::flock(fd, LOCK_SH | LOCK_NB) != 0 || ::fcntl(fd, F_OFD_SETLK, &shared) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool CopyUsersOwnFile(const QString& from, const QString& to)
{
    const int source = OpenUsersOwnFile(from);
    if (source < 0)
        return false;
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    const QByteArray target = Encoded(to);
    const int copy = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copy < 0)
        return false;
    bool copied = true;
    char buffer[65536];
    for (ssize_t got; copied && (got = ::read(source, buffer, sizeof buffer)) != 0;) {
        copied = got > 0;
        for (ssize_t written = 0; copied && written < got;) {
            const ssize_t now = ::write(copy, buffer + written, size_t(got - written));
            copied = now > 0;
            written += copied ? now : 0;
        }
    }
    copied = ::fsync(copy) == 0 && copied;
    copied = ::close(copy) == 0 && copied;
    if (!copied)
        ::unlink(target.constData());
    return copied;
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

TPrivateFolder TemporaryPlace()
{
    const TPrivateFolder fresh = FreshFolderPlace();
    if (!fresh.Path.isEmpty())
        return fresh;
    const TPrivateFolder own = PrivateSubfolder(UserRuntimeFolder(), QStringLiteral("tmp"));
    if (own.Path.isEmpty())
        return {QString(), fresh.Fault + QStringLiteral("; ") + own.Fault};
    return {own.Path, fresh.Fault};
}

void RemoveLeftNoticeFolders()
{
    const TPrivateFolder place = FreshFolderPlace();
    if (!place.Path.isEmpty())
        RemoveLeftFolders(place.Path, kNoticePrefix);
}

bool ShowOnTheDisplay(const std::function<void()>& show)
{
    if (!SessionDisplay())
        return false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && PrivateFolderFault(runtime).isEmpty()) {
        show();
        return true;
    }
    const TPrivateFolder place = FreshFolderPlace();
    if (place.Path.isEmpty())
        return false;
    RemoveLeftFolders(place.Path, kNoticePrefix);
    // Held, so that the next start removes it when this box is killed.
    THeldFolder folder = THeldFolder::Make(place.Path, kNoticePrefix);
    if (!folder.IsValid())
        return false;
    if (!folder.Hold()) {
        folder.Remove();
        return false;
    }
    [[maybe_unused]] static const int atExit = std::atexit(RemoveShownNoticeFolder);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.Path()));
    shownNoticeFolder = &folder;
    const auto removeFolder = qScopeGuard([&folder] {
        shownNoticeFolder = nullptr;
        qunsetenv("XDG_RUNTIME_DIR");
        folder.Remove();
    });
    show();
    return true;
}
