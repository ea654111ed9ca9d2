#include "platform/shell/HeldFolder.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Made in the folder once its process holds it.
const char* const kHeldMark = ".en-uso";

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int OpenPlace(const QString& place)
{
    return ::open(QFile::encodeName(place).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The entry, when it is a real folder of this user's; -1 otherwise.
int OpenOwnFolder(int place, const QByteArray& name)
{
    const int folder = ::openat(place, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (folder >= 0 && (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid())) {
        ::close(folder);
        return -1;
    }
    return folder;
}

QString RandomName(const QString& prefix)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

QByteArrayList EntryNames(int folder)
{
    QByteArrayList names;
    // A descriptor of its own, so that the listing's position and its closing leave the folder's.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(entries);
    return names;
}

}  // namespace

THeldFolder::~THeldFolder() { Close(); }

THeldFolder::THeldFolder(THeldFolder&& other) noexcept
    : place_(std::exchange(other.place_, -1)), folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)),
      path_(std::move(other.path_)), fault_(std::move(other.fault_))
{
}

THeldFolder& THeldFolder::operator=(THeldFolder&& other) noexcept
{
    if (this != &other) {
        Close();
        place_ = std::exchange(other.place_, -1);
        folder_ = std::exchange(other.folder_, -1);
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        fault_ = std::move(other.fault_);
    }
    return *this;
}

THeldFolder THeldFolder::Make(const QString& place, const QString& prefix)
{
    THeldFolder made;
    made.place_ = OpenPlace(place);
    if (made.place_ < 0) {
        made.fault_ = QStringLiteral("no se puede usar la carpeta %1 (%2)").arg(place, SystemErrorText(errno));
        return made;
    }
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = RandomName(prefix);
        if (::mkdirat(made.place_, QFile::encodeName(name).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            made.fault_ = QStringLiteral("no se puede crear una carpeta en %1 (%2)").arg(place, SystemErrorText(errno));
            return made;
        }
        made.folder_ = OpenOwnFolder(made.place_, QFile::encodeName(name));
        if (made.folder_ < 0) {
            made.fault_ = QStringLiteral("no se puede usar la carpeta %1/%2").arg(place, name);
            return made;
        }
        // Whatever the process's umask left of the mode, the owner alone enters.
        ::fchmod(made.folder_, 0700);
        made.name_ = name;
        made.path_ = place + QLatin1Char('/') + name;
        return made;
    }
    made.fault_ = QStringLiteral("no se puede crear una carpeta en %1 (%2)").arg(place, SystemErrorText(EEXIST));
    return made;
}

THeldFolder THeldFolder::Open(const QString& place, const QString& name)
{
    THeldFolder opened;
    opened.place_ = OpenPlace(place);
    if (opened.place_ >= 0)
        opened.folder_ = OpenOwnFolder(opened.place_, QFile::encodeName(name));
    if (opened.folder_ >= 0) {
        opened.name_ = name;
        opened.path_ = place + QLatin1Char('/') + name;
    }
    return opened;
}

void THeldFolder::Remove()
{
    if (!IsValid())
        return;
    EmptyFolderAt(folder_);
    const QByteArray name = QFile::encodeName(name_);
    struct stat held, there;
    if (::fstat(folder_, &held) == 0 && ::fstatat(place_, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino)
        ::unlinkat(place_, name.constData(), AT_REMOVEDIR);
    Close();
}

bool THeldFolder::Hold()
{
    if (::flock(folder_, LOCK_EX) != 0)
        return false;
    const int mark = ::openat(folder_, kHeldMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mark < 0)
        return false;
    ::close(mark);
    return true;
}

bool THeldFolder::LeftByAKilledProcess() const
{
    return ::flock(folder_, LOCK_EX | LOCK_NB) == 0 && ::faccessat(folder_, kHeldMark, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

void RemoveLeftFolders(const QString& place, const QString& prefix)
{
    const QStringList names = QDir(place).entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::NoSymLinks);
    for (const QString& name : names) {
        THeldFolder folder = THeldFolder::Open(place, name);
        if (folder.IsValid() && folder.LeftByAKilledProcess())
            folder.Remove();
    }
}

void THeldFolder::Close()
{
    for (int* fd : {&folder_, &place_})
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
}

void EmptyFolderAt(int folder)
{
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return;
    // Its owner may have taken away its own right to change the folder (a read-only copy).
    if (info.st_uid == ::geteuid() && (info.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder, (info.st_mode & 07777) | S_IRWXU);
    for (const QByteArray& name : EntryNames(folder)) {
        // A link or a file goes as it is; only a real folder is entered.
        if (::unlinkat(folder, name.constData(), 0) == 0 || errno != EISDIR)
            continue;
        const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        EmptyFolderAt(inner);
        ::close(inner);
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}
