#pragma once
// What the reader and every process it started (the web helper, the web engine's processes) use:
// processor time, wake-ups and memory, read from /proc, each process by its kind.
#include "tests/fixtures/ProcessTree.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <map>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace benchreader {

// A "Key:   1234 kB" line of a /proc file, in MB; 0 without it.
inline double LineMb(const QByteArray& text, const char* key)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(key))
            return double(line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return 0;
}

// The web engine's processes by the kind on their command line ("--type=renderer"), the others by
// their name ("Libro", "LibroWeb").
inline QString Kind(pid_t pid)
{
    // The engine rewrites its processes' titles: the arguments may be one text with spaces.
    const QByteArray line = kovtest::ProcFile(pid, "cmdline").replace('\0', ' ');
    const int at = line.indexOf("--type=");
    if (at >= 0)
        return QString::fromLatin1(line.mid(at + 7).split(' ').value(0));
    return QString::fromLatin1(kovtest::ProcFile(pid, "comm").trimmed());
}

// The reader and every process it started, at any depth.
inline std::vector<pid_t> Tree(pid_t reader)
{
    std::vector<pid_t> all{reader};
    const std::vector<pid_t> started = kovtest::Descendants(reader);
    all.insert(all.end(), started.begin(), started.end());
    return all;
}

// Processor time of a process so far (its threads that ended included), in clock ticks.
inline long long Ticks(pid_t pid)
{
    const QList<QByteArray> fields = kovtest::ProcStatFields(pid);
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
}

inline long long TreeTicks(pid_t reader)
{
    long long ticks = 0;
    for (pid_t pid : Tree(reader))
        ticks += Ticks(pid);
    return ticks;
}

// How often each thread of a process has gone to sleep so far, by thread: each such switch is
// a wake-up later. A process's own status counts its first thread's alone.
inline std::map<pid_t, long long> ThreadSleeps(pid_t pid)
{
    std::map<pid_t, long long> sleeps;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& entry : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = kovtest::ProcFile(pid, qPrintable(QStringLiteral("task/%1/status").arg(entry)));
        for (const QByteArray& line : status.split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                sleeps[pid_t(entry.toInt())] = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return sleeps;
}

// What one process of the tree uses over a span: processor seconds in 10 s, wake-ups in a second.
struct TUse {
    QString Kind;
    double CpuPer10s = 0;
    double WakeupsPerS = 0;
};

// The tree's use, read at the start and at the end of a span. A process or thread that started
// within it counts from its start; one that ended within it is not counted.
class TTreeUse {
public:
    explicit TTreeUse(pid_t reader) : reader_(reader) { start_ = Read(); }

    // Per process that still runs, over the span since this was made, of `seconds`.
    std::map<pid_t, TUse> Since(double seconds) const
    {
        std::map<pid_t, TUse> uses;
        const long tick = sysconf(_SC_CLK_TCK);
        for (const auto& [pid, now] : Read()) {
            const auto before = start_.find(pid);
            long long ticks = now.Ticks, sleeps = 0;
            for (const auto& [thread, count] : now.Sleeps) {
                long long from = 0;
                if (before != start_.end()) {
                    const auto was = before->second.Sleeps.find(thread);
                    from = was == before->second.Sleeps.end() ? 0 : was->second;
                }
                sleeps += count - from;
            }
            if (before != start_.end())
                ticks -= before->second.Ticks;
            uses[pid] = {now.Kind, double(ticks) / double(tick) * 10.0 / seconds, double(sleeps) / seconds};
        }
        return uses;
    }

private:
    struct TSample {
        QString Kind;
        long long Ticks = 0;
        std::map<pid_t, long long> Sleeps;
    };
    std::map<pid_t, TSample> Read() const
    {
        std::map<pid_t, TSample> samples;
        for (pid_t pid : Tree(reader_))
            samples[pid] = {Kind(pid), Ticks(pid), ThreadSleeps(pid)};
        return samples;
    }
    pid_t reader_;
    std::map<pid_t, TSample> start_;
};

}  // namespace benchreader
