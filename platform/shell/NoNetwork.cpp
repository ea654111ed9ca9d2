#include "platform/shell/NoNetwork.h"

#include <QByteArray>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The whole text into the file, with system calls only.
bool WriteFile(const char* path, const char* text, size_t size)
{
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = write(file, text, size) == ssize_t(size);
    close(file);
    return written;
}

// "<id> <id> 1\n": the id stands for itself inside the user namespace, nothing else is mapped.
size_t SelfMap(unsigned id, char (&line)[40])
{
    char digits[12];
    size_t count = 0;
    do {
        digits[count++] = char('0' + id % 10);
        id /= 10;
    } while (id != 0);
    size_t size = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (size_t i = count; i > 0; --i)
            line[size++] = digits[i - 1];
        line[size++] = ' ';
    }
    line[size++] = '1';
    line[size++] = '\n';
    return size;
}

// The network's name, "net:[<inode>]"; empty when the process is gone.
QByteArray NetworkOf(const QByteArray& process)
{
    char name[64];
    const ssize_t size = readlink(("/proc/" + process + "/ns/net").constData(), name, sizeof name);
    return size > 0 ? QByteArray(name, size) : QByteArray();
}

}  // namespace

bool LeaveNetwork() noexcept
{
    if (unshare(CLONE_NEWNET) == 0)
        return true;
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // Unmapped, the process would see its own files as nobody's; the group list cannot change
    // inside, which an unprivileged map requires.
    char line[40];
    WriteFile("/proc/self/setgroups", "deny", 4);
    WriteFile("/proc/self/uid_map", line, SelfMap(unsigned(user), line));
    WriteFile("/proc/self/gid_map", line, SelfMap(unsigned(group), line));
    return true;
}

bool SharesNetwork(qint64 pid)
{
    const QByteArray network = NetworkOf(QByteArray::number(pid));
    return !network.isEmpty() && network == NetworkOf("self");
}
