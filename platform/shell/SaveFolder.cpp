#include "platform/shell/SaveFolder.h"

#include "platform/shell/PathWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMostCopies = 1000;
constexpr int kMostDraws = 100;

QByteArray EncodedName(const QString& name) { return QFile::encodeName(name); }

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString RandomPart(int length)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < length; ++i)
        part += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return part;
}

// Whether a folder or a link other than this user's own, which neither root nor the owner of the
// folder holding it made, lies where others can write: the owner of a folder could take away,
// read or replace what is saved in it, the owner of a link send the save where it likes.
bool AnotherUsersEntry(const struct stat& parent, const struct stat& entry)
{
    const uid_t self = ::geteuid();
    return entry.st_uid != self && entry.st_uid != 0 && entry.st_uid != parent.st_uid &&
           (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The way to a save folder as the system follows it; a link another user may have put there is
// not followed.
class TSaveWay : public TPathWalk {
protected:
    QString FolderFault(const QString&) override { return {}; }

    QString LinkFault(const QString& folder, const QString& link, const struct stat& entry) override
    {
        struct stat holder {};
        if (::stat(EncodedName(folder).constData(), &holder) != 0)
            return Unusable(link, errno);
        if (AnotherUsersEntry(holder, entry))
            return QStringLiteral("el enlace %1 es de otro usuario y otros usuarios pueden escribir en la carpeta que "
                                  "lo contiene")
                .arg(link);
        return {};
    }

    QString Unusable(const QString& name, int error) override
    {
        return QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(name, ErrnoText(error));
    }
};

bool OthersCanWrite(const struct stat& folder)
{
    return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

QString LoginName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

}  // namespace

TSaveFolder::TSaveFolder(const QString& path, const QStringList& subfolders, TMissing missing)
    : path_(QDir::cleanPath(path))
{
    if (!QDir::isAbsolutePath(path_)) {
        fault_ = QStringLiteral("la carpeta %1 no es una ruta completa").arg(path);
        return;
    }
    // The folders there already are taken as the system finds them, links that the user, root or
    // the owner of their folder put on the way included; each is then opened from the one above it
    // without following a link, so that nothing changed meanwhile sends the save elsewhere.
    QString existing = path_;
    QStringList absent;
    while (!QFileInfo::exists(existing) && existing != u"/") {
        absent.prepend(existing.section(QLatin1Char('/'), -1));
        existing = ParentFolder(existing);
    }
    if (!absent.isEmpty() && missing == TMissing::Refused) {
        fault_ = QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(path_, ErrnoText(ENOENT));
        return;
    }
    QString real;
    if (const QString fault = TSaveWay().Follow(existing, real); !fault.isEmpty()) {
        fault_ = fault;
        return;
    }
    fd_ = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        fault_ = QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(existing, ErrnoText(errno));
        return;
    }
    QString shown = QStringLiteral("/");
    for (const QString& part : real.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!Enter(Step(part, shown = JoinedName(shown, part), false)))
            return;
    for (const QString& part : absent)
        if (!Enter(Step(part, shown = JoinedName(shown, part), true)))
            return;
    for (const QString& part : subfolders) {
        // A folder the program names itself that is another user's, or a link, is left to its
        // owner: the program makes one of this user's own beside it.
        QString name = part;
        int next = Step(name, JoinedName(shown, name), true);
        if (next < 0) {
            const QString refused = fault_;
            name = part + QStringLiteral(" (%1)").arg(LoginName());
            next = Step(name, JoinedName(shown, name), true);
            if (next < 0)
                fault_ = refused;
        }
        if (!Enter(next))
            return;
        shown = JoinedName(shown, name);
        path_ = JoinedName(path_, name);
    }
}

TSaveFolder::~TSaveFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int TSaveFolder::Step(const QString& name, const QString& shown, bool make)
{
    const QByteArray encoded = EncodedName(name);
    if (make && ::mkdirat(fd_, encoded.constData(), 0777) != 0 && errno != EEXIST) {
        fault_ = QStringLiteral("no se puede crear la carpeta %1 (%2)").arg(shown, ErrnoText(errno));
        return -1;
    }
    struct stat parent {
    }, folder{};
    ::fstat(fd_, &parent);
    if (::fstatat(fd_, encoded.constData(), &folder, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(folder.st_mode)) {
        fault_ = QStringLiteral("%1 es un enlace, no una carpeta").arg(shown);
        return -1;
    }
    const int next = ::openat(fd_, encoded.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
        fault_ = QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(shown, ErrnoText(errno));
        return -1;
    }
    ::fstat(next, &folder);
    if (AnotherUsersEntry(parent, folder)) {
        ::close(next);
        fault_ = QStringLiteral("la carpeta %1 es de otro usuario y otros usuarios pueden escribir en la carpeta que "
                                "la contiene")
                     .arg(shown);
        return -1;
    }
    othersWrite_ = OthersCanWrite(folder);
    fault_.clear();
    return next;
}

bool TSaveFolder::Enter(int next)
{
    ::close(fd_);
    fd_ = next;
    return next >= 0;
}

TNewFile TSaveFolder::CreateNew(const QString& base, const QString& extension, mode_t mode) const
{
    const auto name = [&](int copy) -> QString {
        if (othersWrite_)
            return base + QLatin1Char(' ') + RandomPart(8) + extension;
        return copy == 1 ? base + extension : base + QStringLiteral(" (%1)").arg(copy) + extension;
    };
    int error = 0;
    TNewFile file = FirstFree(othersWrite_ ? kMostDraws : kMostCopies, name, mode, error);
    if (file.Handle < 0)
        file.Fault = QStringLiteral("no se puede crear el archivo %1 (%2)")
                         .arg(JoinedName(path_, base + extension), ErrnoText(error));
    return file;
}

TNewFile TSaveFolder::CreateTemporary(const QString& prefix, mode_t mode) const
{
    const auto name = [&](int) -> QString { return prefix + RandomPart(6); };
    int error = 0;
    TNewFile file = FirstFree(kMostDraws, name, mode, error);
    if (file.Handle < 0)
        file.Fault = QStringLiteral("no se puede crear un archivo en la carpeta %1 (%2)").arg(path_, ErrnoText(error));
    return file;
}

TNewFile TSaveFolder::FirstFree(int tries, const std::function<QString(int)>& name, mode_t mode, int& error) const
{
    TNewFile file;
    error = EBADF;
    for (int attempt = 1; fd_ >= 0 && attempt <= tries; ++attempt) {
        file.Name = name(attempt);
        file.Handle = ::openat(fd_, EncodedName(file.Name).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.Handle >= 0) {
            // The permissions asked for, whatever the user's mask: a teacher reads the results.
            ::fchmod(file.Handle, mode);
            file.Path = JoinedName(path_, file.Name);
            return file;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    return file;
}

bool TSaveFolder::Replace(const QString& from, const QString& to, int handle, QString& error) const
{
    if (::renameat(fd_, EncodedName(from).constData(), fd_, EncodedName(to).constData()) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    struct stat written {
    }, placed{};
    if (::fstat(handle, &written) != 0 ||
        ::fstatat(fd_, EncodedName(to).constData(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
        written.st_dev != placed.st_dev || written.st_ino != placed.st_ino) {
        error =
            QStringLiteral("otro usuario ha cambiado el archivo %1 mientras se guardaba").arg(JoinedName(path_, to));
        return false;
    }
    const int sync = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sync >= 0) {
        ::fsync(sync);
        ::close(sync);
    }
    return true;
}

void TSaveFolder::Remove(const QString& name) const
{
    if (fd_ >= 0)
        ::unlinkat(fd_, EncodedName(name).constData(), 0);
}

int TSaveFolder::ExistingMode(const QString& name) const
{
    struct stat info {};
    if (fd_ < 0 || ::fstatat(fd_, EncodedName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return -1;
    return int(info.st_mode & 07777);
}
