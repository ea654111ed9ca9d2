// bench_startup [starts]: how long the reader takes from process start to its first page painted,
// on the demo book. The demo book and the reader's configuration are written into a temporary
// folder beside a copy of the reader; the reader is then started that many times (one more start
// first, not counted, warms the caches) and each start is followed through the stage marks the
// reader writes when LIBRO_STARTUP_TRACE names a file. Printed: per stage the median, the least and
// the most (in ms), then how often the idle reader's main thread wakes in a second, and how long and
// how much processor time closing takes. The reader shows its window on the display of the
// environment (e.g. under xvfb-run), or off screen with QT_QPA_PLATFORM=offscreen.
#include "tests/reader/bench/ReaderBenchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>
#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Stages as the reader marks them, each measured from the previous one.
const char* const kStages[] = {"main", "qt", "settings", "resources", "databases", "window", "page"};
const char* const kStageTitles[] = {"exec and libraries", "Qt application",    "settings",  "shared resources",
                                    "databases attached", "book window built", "first page"};
constexpr int kTimeoutMs = 60000;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The stage marks written so far, in ms of the monotonic clock.
std::map<std::string, double> ReadMarks(const QString& path)
{
    std::map<std::string, double> marks;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return marks;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            marks[parts[0].toStdString()] = double(parts[1].toLongLong()) / 1e6;
    }
    return marks;
}

// Voluntary and involuntary context switches of the process's main thread so far.
long ContextSwitches(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    long total = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.contains("ctxt_switches:"))
            total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    return total;
}

// Processor time of the whole process so far, in ms.
double ProcessorMs(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct TStart {
    std::vector<double> stages;  // ms, one per stage
    double total = 0;
    double idleWakeups = 0;  // per second
    double closeMs = 0, closeCpuMs = 0;
};

bool StartOnce(const QString& reader, const QString& trace, TStart& result)
{
    QFile::remove(trace);
    const QByteArray variable = "LIBRO_STARTUP_TRACE=" + QFile::encodeName(trace);
    std::vector<std::string> environment{variable.toStdString()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LIBRO_STARTUP_TRACE=", 0) != 0)
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray path = QFile::encodeName(reader);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    const double spawned = NowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", path.constData());
        return false;
    }
    std::map<std::string, double> marks;
    while (!marks.count(kStages[std::size(kStages) - 1])) {
        if (NowMs() - spawned > kTimeoutMs || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "the reader showed no page\n");
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        QThread::msleep(2);
        marks = ReadMarks(trace);
    }
    double previous = spawned;
    result.stages.clear();
    for (const char* stage : kStages) {
        const double at = marks.count(stage) ? marks[stage] : previous;
        result.stages.push_back(at - previous);
        previous = at;
    }
    result.total = previous - spawned;

    // Idle: the page is shown and nothing is touched for a second.
    QThread::msleep(300);
    const long switches = ContextSwitches(pid);
    const double idleFrom = NowMs();
    QThread::msleep(1000);
    result.idleWakeups = double(ContextSwitches(pid) - switches) * 1000.0 / (NowMs() - idleFrom);

    // Closing: the reader ends on SIGTERM as on its close button.
    const double cpuBefore = ProcessorMs(pid);
    const double closing = NowMs();
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.closeMs = NowMs() - closing;
    const double cpuTotal = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                            (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    result.closeCpuMs = std::max(0.0, cpuTotal - cpuBefore);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    benchreader::TReaderFolder prepared;
    if (!prepared.Prepare())
        return 1;
    const QString reader = prepared.Reader;
    const QDir dir(prepared.Folder.path());
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    std::vector<TStart> results;
    for (int i = 0; i <= starts; ++i) {
        TStart start;
        if (!StartOnce(reader, trace, start))
            return 1;
        if (i > 0)  // the first start only warms the caches
            results.push_back(start);
    }
    auto column = [&results](auto field) {
        std::vector<double> values;
        for (const TStart& s : results)
            values.push_back(field(s));
        return values;
    };
    auto print = [](const char* title, const std::vector<double>& values) {
        std::printf("%-22s %8.1f %8.1f %8.1f\n", title, Median(values), *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    };
    std::printf("%d starts on %s; ms: median, least, most\n", starts,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("the default platform")).toUtf8().constData());
    for (size_t k = 0; k < std::size(kStages); ++k)
        print(kStageTitles[k], column([k](const TStart& s) { return s.stages[k]; }));
    print("total to first page", column([](const TStart& s) { return s.total; }));
    print("idle wakeups / s", column([](const TStart& s) { return s.idleWakeups; }));
    print("closing", column([](const TStart& s) { return s.closeMs; }));
    print("closing, processor", column([](const TStart& s) { return s.closeCpuMs; }));
    return 0;
}
