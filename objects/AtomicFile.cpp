#include "objects/AtomicFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QStringView kMarker = u".~sav-";
constexpr int kRandomChars = 6;

// A save through a symbolic link replaces the file it points to, not the link.
QString ResolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

}  // namespace

TAtomicFile::TAtomicFile(const QString& path)
    : path_(path), temp_(ResolvedTarget(path) + kMarker.toString() + QStringLiteral("XXXXXX"))
{
}

TAtomicFile::~TAtomicFile() = default;

bool TAtomicFile::Open()
{
    if (!temp_.open()) {
        error_ = temp_.errorString();
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones of a document.
    const QFileInfo target(ResolvedTarget(path_));
    temp_.setPermissions(target.exists() ? target.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther);
    return true;
}

bool TAtomicFile::Commit()
{
    if (!temp_.isOpen() || !temp_.flush() || ::fsync(temp_.handle()) != 0) {
        error_ = temp_.errorString();
        return false;
    }
    const QString target = ResolvedTarget(path_);
    if (std::rename(QFile::encodeName(temp_.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temp_.setAutoRemove(false);
    temp_.close();
    SyncParentFolder(target);
    return true;
}

QString TAtomicFile::ErrorString() const { return error_; }

bool TAtomicFile::IsTemporaryName(const QString& name, const QString& targetName)
{
    if (name.size() != targetName.size() + kMarker.size() + kRandomChars || !name.startsWith(targetName) ||
        QStringView(name).mid(targetName.size(), kMarker.size()) != kMarker)
        return false;
    for (QChar c : QStringView(name).right(kRandomChars)) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

void SyncParentFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
