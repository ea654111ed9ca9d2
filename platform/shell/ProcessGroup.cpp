#include "platform/shell/ProcessGroup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace {

// The process's group from /proc/<pid>/stat, or 0 for a process that only waits to be reaped (or
// has gone). The name in parentheses may hold anything, so the fields are read after its end.
qint64 RunningGroupOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // state, parent, group
    if (fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
        return 0;
    return fields[2].toLongLong();
}

}  // namespace

bool ProcessGroupRuns(qint64 group)
{
    if (group <= 0)
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids)
        if (pid.front().isDigit() && RunningGroupOf(pid) == group)
            return true;
    return false;
}

void StopProcessGroup(qint64 group, int waitMs)
{
    if (group <= 0)
        return;
    ::kill(pid_t(-group), SIGKILL);
    QElapsedTimer waited;
    waited.start();
    while (ProcessGroupRuns(group) && waited.elapsed() < waitMs) {
        // One that forked meanwhile joined the group after the first kill.
        ::kill(pid_t(-group), SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SignalWhenParentEnds(int signal, qint64 parent) noexcept
{
    // Set last, after any change of the child's credentials, which would clear it; a parent that
    // ended before it was set has the child adopted by another.
    if (::prctl(PR_SET_PDEATHSIG, signal) != 0 || ::getppid() != pid_t(parent))
        ::_exit(127);
}
