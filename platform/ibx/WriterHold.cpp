#include "platform/ibx/WriterHold.h"

#include <QFile>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ibx::detail {

namespace {

// One open description per file holds the process's lock: locks of two descriptions of the same
// file exclude each other even inside one process, which may attach a database twice. The lock is
// of the description's own kind (not the process's record locks, which any close of the file
// would drop, nor the whole-file lock the engine itself takes and shares).
struct THeld {
    int Fd = -1;
    int Count = 0;
};

struct TRegistry {
    std::mutex Mutex;
    std::map<TFileKey, THeld> Files;
    std::map<isc_db_handle, TFileKey> Kept;
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

// A write lock needs a description open for writing; a file this user cannot write is locked for
// reading, which still keeps out a process that writes it.
bool Lock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

void Drop(TRegistry& registry, const TFileKey& key)
{
    const auto found = registry.Files.find(key);
    if (found == registry.Files.end() || --found->second.Count > 0)
        return;
    ::close(found->second.Fd);
    registry.Files.erase(found);
}

}  // namespace

TWriterHold::TWriterHold(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    short type = F_WRLCK;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        type = F_RDLCK;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    key_ = {info.st_dev, info.st_ino};
    TRegistry& registry = Registry();
    const std::lock_guard guard(registry.Mutex);
    THeld& held = registry.Files[key_];
    if (held.Count > 0) {
        ::close(fd);
    } else if (!Lock(fd, type)) {
        ::close(fd);
        registry.Files.erase(key_);
        refused_ = true;
        return;
    } else {
        held.Fd = fd;
    }
    ++held.Count;
    held_ = true;
}

TWriterHold::~TWriterHold()
{
    if (!held_)
        return;
    TRegistry& registry = Registry();
    const std::lock_guard guard(registry.Mutex);
    Drop(registry, key_);
}

void TWriterHold::Keep(isc_db_handle handle)
{
    if (!held_)
        return;
    TRegistry& registry = Registry();
    const std::lock_guard guard(registry.Mutex);
    registry.Kept[handle] = key_;
    held_ = false;
}

void ReleaseWriter(isc_db_handle handle)
{
    TRegistry& registry = Registry();
    const std::lock_guard guard(registry.Mutex);
    const auto kept = registry.Kept.find(handle);
    if (kept == registry.Kept.end())
        return;
    Drop(registry, kept->second);
    registry.Kept.erase(kept);
}

}  // namespace ibx::detail
