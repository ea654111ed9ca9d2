// bench_startup [starts]: how long the reader takes from process start to its first page painted,
// on the demo book. The demo book and the reader's configuration are written into a temporary
// folder beside a copy of the reader; the reader is then started that many times (one more start
// first, not counted, warms the caches) and each start is followed through the stage marks the
// reader writes when LIBRO_STARTUP_TRACE names a file. Printed: per stage the median, the least and
// the most (in ms); then the idle reader's cost: once what it does after its first page (the Flash
// emulator readied in the web helper) has settled, over 10 s, the processor time and the wake-ups
// of the reader and of every process it started, in all and by kind; then how long and how much
// processor time closing takes. The reader shows its window on the display of the environment
// (e.g. under xvfb-run), or off screen with QT_QPA_PLATFORM=offscreen.
#include "tests/reader/bench/ReaderBenchFolder.h"
#include "tests/fixtures/TreeUse.h"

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
#include <utility>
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
    // The idle tree: processor ms in 10 s and wake-ups in a second, in all and by kind.
    double idleCpu = 0, idleWakeups = 0;
    std::map<QString, std::pair<double, double>> idleByKind;
    double closeMs = 0, closeCpuMs = 0;
};

// The page is shown and nothing is touched.
void MeasureIdle(pid_t reader, TStart& result)
{
    for (const auto& [pid, process] : kovtest::IdleUse(reader, [](int ms) { QThread::msleep(unsigned(ms)); })) {
        result.idleCpu += process.CpuPer10s * 1000.0;
        result.idleWakeups += process.WakeupsPerS;
        auto& kind = result.idleByKind[process.Kind];
        kind.first += process.CpuPer10s * 1000.0;
        kind.second += process.WakeupsPerS;
    }
}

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

    MeasureIdle(pid, result);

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
    print("idle, cpu ms / 10 s", column([](const TStart& s) { return s.idleCpu; }));
    print("idle, wake-ups / s", column([](const TStart& s) { return s.idleWakeups; }));
    std::map<QString, std::vector<double>> cpuByKind, wakeupsByKind;
    for (const TStart& s : results)
        for (const auto& [kind, use] : s.idleByKind) {
            cpuByKind[kind].push_back(use.first);
            wakeupsByKind[kind].push_back(use.second);
        }
    for (const auto& [kind, values] : cpuByKind) {
        print(qPrintable(QStringLiteral("  %1, cpu ms").arg(kind.left(11))), values);
        print(qPrintable(QStringLiteral("  %1, wake-ups").arg(kind.left(11))), wakeupsByKind[kind]);
    }
    print("closing", column([](const TStart& s) { return s.closeMs; }));
    print("closing, processor", column([](const TStart& s) { return s.closeCpuMs; }));
    return 0;
}
