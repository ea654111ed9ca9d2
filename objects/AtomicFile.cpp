/*
 * Writes a replacement file through a temporary sibling. Open makes the sibling in the target's
 * folder with the old file's mode, and Device hands it to the writer. Commit flushes and syncs the
 * data, then has the folder swap the sibling in by name. Until Commit succeeds, the destructor
 * removes the sibling.
 */
#include "objects/AtomicFile.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr QStringView kMarker = u".~sav-";
constexpr int kRandomChars = 6;
constexpr mode_t kDocumentMode = 0644;

// Maps Qt permission flags onto POSIX mode bits: ReadOwner, WriteOwner and ReadGroup give 0640.
mode_t ModeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits)
        if (permissions & permission)
            mode |= bit;
    return mode;
}

}  // namespace

// name_ is the bare file name; the folder object works by names inside the target's folder.
TAtomicFile::TAtomicFile(const QString& path) : path_(path), name_(QFileInfo(path).fileName()) {}

TAtomicFile::~TAtomicFile()
{
    // Only a sibling that was made and never renamed over the target is removed.
    if (!committed_ && !tempName_.isEmpty())
        folder_->Remove(tempName_);
}

bool TAtomicFile::Open()
{
    folder_ =
        std::make_unique<TSaveFolder>(QFileInfo(path_).absolutePath(), QStringList(), TSaveFolder::TMissing::Refused);
    if (!folder_->IsOpen()) {
        error_ = folder_->Fault();
        return false;
    }
    // A replaced file keeps its permissions; a new one, or one in place of a link, gets the usual
    // ones of a document.
    const int existing = folder_->ExistingMode(name_);
    const TNewFile temp =
        folder_->CreateTemporary(name_ + kMarker.toString(), existing >= 0 ? mode_t(existing) : kDocumentMode);
    if (temp.Handle < 0) {
        error_ = temp.Fault;
        return false;
    }
    tempName_ = temp.Name;
    // With AutoCloseHandle the QFile closes the descriptor later. When open fails it has not taken
    // the descriptor, so it is closed here.
    if (!temp_.open(temp.Handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(temp.Handle);
        error_ = temp_.errorString();
        return false;
    }
    return true;
}

bool TAtomicFile::SetPermissions(QFileDevice::Permissions permissions)
{
    return temp_.isOpen() && ::fchmod(temp_.handle(), ModeOf(permissions)) == 0;
}

bool TAtomicFile::Commit()
{
    // Data reaches the disk before the rename, so the target's name never points at a partly
    // written file.
    if (!temp_.isOpen() || !temp_.flush() || ::fsync(temp_.handle()) != 0) {
        // When there is no open file, the earlier error, such as the one Open left, is kept.
        error_ = temp_.isOpen() ? temp_.errorString() : error_;
        return false;
    }
    if (!folder_->Replace(tempName_, name_, temp_.handle(), error_))
        return false;
    // Set before closing, so the destructor does not try to remove the sibling's name.
    committed_ = true;
    temp_.close();
    return true;
}

QString TAtomicFile::ErrorString() const { return error_; }

bool TAtomicFile::IsTemporaryName(const QString& name, const QString& targetName)
{
    // For the target "a.txt" a sibling name is 5 + 6 + 6 = 17 characters long, as in
    // "a.txt.~sav-x3Fq9Z"; any other length is rejected at once.
    if (name.size() != targetName.size() + kMarker.size() + kRandomChars || !name.startsWith(targetName) ||
        QStringView(name).mid(targetName.size(), kMarker.size()) != kMarker)
        return false;
    for (QChar c : QStringView(name).right(kRandomChars)) {
        // The random tail may hold only ASCII letters and digits.
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    return true;
}
