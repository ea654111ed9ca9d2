// bench_memory: how much memory the reader holds on the demo book, at its first page and after
// each page it turns to. The demo book and the reader's configuration are written into a
// temporary folder beside a copy of the reader (as for bench_startup); the pages the book reaches
// only through their alias are put into a section of their own at the end, so that turning pages
// passes every page of the demo. The reader is started once on the display of the environment
// (under xvfb-run) and turns its pages on Page Down, pressed with xdotool. Once each page has
// settled (the reader's processor time stands still), printed: the page, the reader's peak
// resident memory (VmHWM), its resident memory now (VmRSS) and its proportional share (PSS: each
// page shared with other processes counted in part), the same two of the reader with its child
// processes (the web helper, the web engine's), in MB, and the children by kind, with the PSS of
// each kind. The tree's PSS is what the reader costs the machine; its RSS counts the libraries
// the processes share once per process.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "tests/fixtures/ProcessTree.h"
#include "tests/reader/bench/ReaderBenchFolder.h"
#include "tests/fixtures/TreeUse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAliasSection = 9900;
constexpr double kQuietMs = 700;      // no processor time spent for this long: the page has settled
constexpr double kLongestMs = 20000;  // a page that never settles is measured after this long
constexpr double kFirstWaitMs = 60000;
constexpr int kBackTurns = 2;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

using kovtest::LineMb;
using kovtest::TreeTicks;

// A process's proportional share of memory, in MB.
double PssMb(pid_t pid) { return LineMb(kovtest::ProcFile(pid, "smaps_rollup"), "Pss:"); }

void WaitSettled(pid_t reader, double leastMs)
{
    const double from = NowMs();
    long long ticks = TreeTicks(reader);
    double still = NowMs();
    while (NowMs() - from < kLongestMs) {
        QThread::msleep(100);
        const long long now = TreeTicks(reader);
        if (now != ticks) {
            ticks = now;
            still = NowMs();
        } else if (NowMs() - still >= kQuietMs && NowMs() - from >= leastMs) {
            return;
        }
    }
}

// The children by kind ("--type=zygote" on the engine's command line), each kind with its PSS.
QString Kinds(const std::vector<pid_t>& children)
{
    std::map<QString, std::pair<int, double>> kinds;
    for (pid_t child : children) {
        auto& kind = kinds[kovtest::Kind(child)];
        ++kind.first;
        kind.second += PssMb(child);
    }
    QStringList parts;
    for (const auto& [kind, use] : kinds)
        parts << QStringLiteral("%1 %2 %3").arg(use.first).arg(kind).arg(use.second, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

void PrintMemory(const char* title, int step, pid_t reader)
{
    const QByteArray status = kovtest::ProcFile(reader, "status");
    double rss = LineMb(status, "VmRSS:"), pss = PssMb(reader);
    const std::vector<pid_t> children = kovtest::Descendants(reader);
    for (pid_t child : children) {
        rss += LineMb(kovtest::ProcFile(child, "status"), "VmRSS:");
        pss += PssMb(child);
    }
    std::printf("%-12s %5d %8.1f %8.1f %8.1f %10.1f %10.1f  %s\n", title, step, LineMb(status, "VmHWM:"),
                LineMb(status, "VmRSS:"), PssMb(reader), rss, pss, qPrintable(Kinds(children)));
    std::fflush(stdout);
}

// The pages reached only through their alias go, in code order, into a last section of the last
// book.
void PutAliasPagesInASection(const QString& book)
{
    TIBDatabase database;
    database.SetDatabaseName(book);
    database.SetLogin(QStringLiteral("SYSDBA"), QStringLiteral("quillbent"));
    database.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);
    sql.SetSQL(QStringLiteral("INSERT INTO seccion (codigo, libro, seccion, nombre, orden) "
                              "SELECT :s, MAX(libro), 0, 'Por alias', 9999 FROM seccion"));
    sql.ParamByName(QStringLiteral("s")).SetInteger(kAliasSection);
    sql.ExecQuery();
    sql.SetSQL(QStringLiteral("SELECT codigo FROM pagina WHERE seccion = 0 ORDER BY codigo"));
    QStringList codes;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        codes << QString::number(sql.FieldByName(QStringLiteral("codigo")).AsInteger());
    std::printf("pages reached through their alias, shown last: %s\n", qPrintable(codes.join(u' ')));
    sql.SetSQL(QStringLiteral("UPDATE pagina SET seccion = :s, orden = codigo WHERE seccion = 0"));
    sql.ParamByName(QStringLiteral("s")).SetInteger(kAliasSection);
    sql.ExecQuery();
    transaction.Commit();
    database.Close();
}

bool PressKey(pid_t reader, const char* key)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(reader)});
    if (!search.waitForFinished(-1))
        return false;
    const QList<QByteArray> windows = search.readAllStandardOutput().trimmed().split('\n');
    if (windows.isEmpty() || windows.first().isEmpty())
        return false;
    return benchreader::Run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::fromLatin1(windows.first()), QStringLiteral("key"), QString::fromLatin1(key)});
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int turns = argc > 1 ? std::max(0, std::atoi(argv[1])) : 20;
    benchreader::TReaderFolder prepared;
    if (!prepared.Prepare())
        return 1;
    PutAliasPagesInASection(prepared.Book);
    const QString trace = QDir(prepared.Folder.path()).filePath(QStringLiteral("trace.txt"));
    qputenv("LIBRO_STARTUP_TRACE", QFile::encodeName(trace));
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedChannels);
    reader.start(prepared.Reader, {});
    if (!reader.waitForStarted(-1))
        return 1;
    const pid_t pid = pid_t(reader.processId());
    const double started = NowMs();
    for (;;) {
        QFile file(trace);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("\npage "))
            break;
        if (NowMs() - started > kFirstWaitMs || reader.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the reader showed no page\n");
            return 1;
        }
        QThread::msleep(10);
    }
    std::printf("MB: %-8s %5s %8s %8s %8s %10s %10s  %s\n", "", "step", "VmHWM", "VmRSS", "PSS", "RSS tree", "PSS tree",
                "children: count kind PSS");
    WaitSettled(pid, 1000);
    PrintMemory("first page", 0, pid);
    for (int turn = 1; turn <= turns; ++turn) {
        if (!PressKey(pid, "Next")) {
            std::fprintf(stderr, "cannot press Page Down (xdotool)\n");
            break;
        }
        WaitSettled(pid, 1500);
        PrintMemory("page", turn, pid);
    }
    // Back over the last pages: what the pages left behind.
    for (int turn = 1; turn <= kBackTurns; ++turn) {
        if (!PressKey(pid, "Prior")) {
            std::fprintf(stderr, "cannot press Page Up (xdotool)\n");
            break;
        }
        WaitSettled(pid, 1500);
        PrintMemory("back", turn, pid);
    }
    reader.terminate();
    reader.waitForFinished(30000);
    return 0;
}
