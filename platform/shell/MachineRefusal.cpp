#include "platform/shell/MachineRefusal.h"

#include "platform/shell/AddressSpace.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// What a program started with its channels takes: pipes, the start's own pipe, the files given.
constexpr int kStartDescriptors = 8;
// A thread's stack and a program's first memory.
constexpr std::size_t kStartMemory = std::size_t(64) << 20;

// The error of opening the descriptors a start takes, 0 when they open.
int DescriptorsError()
{
    std::array<int, kStartDescriptors> opened{};
    opened.fill(-1);
    int error = 0;
    for (int& descriptor : opened) {
        descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            error = errno;
            break;
        }
    }
    for (const int descriptor : opened)
        if (descriptor >= 0)
            ::close(descriptor);
    return error;
}

int ThreadError()
{
    pthread_t thread;
    const int error = ::pthread_create(
        &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    if (error == 0)
        ::pthread_join(thread, nullptr);
    return error;
}

// The value of a "Name:" line of a /proc status text, its first field.
QByteArray StatusField(const QByteArray& status, const QByteArray& name)
{
    const qsizetype at = status.startsWith(name) ? 0 : status.indexOf('\n' + name);
    if (at < 0)
        return {};
    const qsizetype start = at + (at == 0 ? 0 : 1) + name.size();
    const qsizetype end = status.indexOf('\n', start);
    return status.mid(start, end < 0 ? -1 : end - start).simplified().split(' ').value(0);
}

// The threads of every process this user runs: what the process limit counts.
rlim_t UserTasks()
{
    rlim_t tasks = 0;
    const QByteArray uid = QByteArray::number(::getuid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        QFile file(QStringLiteral("/proc/%1/status").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray status = file.readAll();
        if (StatusField(status, "Uid:") == uid)
            tasks += StatusField(status, "Threads:").toULongLong();
    }
    return tasks;
}

}  // namespace

QString RefusalCause(int error)
{
    switch (error) {
    case EMFILE:
        return QStringLiteral("el lector no puede abrir más archivos: ha llegado al límite de archivos abiertos de "
                              "este usuario (ulimit -n)");
    case ENFILE: return QStringLiteral("el sistema no puede abrir más archivos: ha llegado a su límite");
    case EAGAIN:
        return QStringLiteral("no se pueden crear más procesos: este usuario ha llegado a su límite de procesos "
                              "(ulimit -u)");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    default: return QString();
    }
}

QString RefusalNow()
{
    // A new thread needs memory for its stack: without it, it is refused for want of memory too.
    if (!AddressSpaceRoom(kStartMemory))
        return RefusalCause(ENOMEM);
    if (const int error = DescriptorsError(); error != 0)
        return RefusalCause(error);
    if (const int error = ThreadError(); error != 0)
        return RefusalCause(error);
    return QString();
}

QString StartRefusal(int tasks)
{
    if (QString refusal = RefusalNow(); !refusal.isEmpty())
        return refusal;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return QString();
    return UserTasks() + rlim_t(tasks) > limit.rlim_cur ? RefusalCause(EAGAIN) : QString();
}

QString SharedMemoryFault()
{
    struct statvfs room {};
    if (::statvfs("/dev/shm", &room) != 0)
        return QStringLiteral("no hay memoria compartida: la carpeta /dev/shm no existe");
    if (room.f_flag & ST_RDONLY)
        return QStringLiteral("no hay memoria compartida: la carpeta /dev/shm es de solo lectura");
    if (::access("/dev/shm", W_OK | X_OK) != 0)
        return QStringLiteral("no hay memoria compartida: este usuario no puede escribir en la carpeta /dev/shm");
    if (room.f_bavail == 0)
        return QStringLiteral("no queda memoria compartida libre en la carpeta /dev/shm");
    return QString();
}
