// The reader's programs on a machine that refuses them what they need, run as a user who is not
// root: each says the cause in Spanish, never another cause, and never ends with an abort.
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/fixtures/XDisplay.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <optional>
#include <thread>
#include <utility>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kovtest::TAccount;

struct TProgramRun {
    int Code = -1;  // -1: ended by a signal
    QString Errors;
    QString Output;
};

// The program copied into a folder of the user's own and run there with the environment given
// over the account's own; a private runtime folder unless the environment names one. A limit
// (the resource and its value), when given, is set for the program alone. In a user namespace of
// its own, the process limit counts only the program's own threads and processes, not the other
// programs the user runs meanwhile.
struct TLimit {
    int Resource = RLIMIT_NOFILE;
    rlim_t Value = RLIM_INFINITY;
    bool OwnUserNamespace = false;
};

// A user namespace of a child's own that keeps root's and the user's ids: the child makes it while
// still root and waits for the test, which alone may map root, to write its maps.
class TOwnUserNamespace {
public:
    explicit TOwnUserNamespace(const TAccount& account)
    {
        if (::pipe2(ready_, O_CLOEXEC) != 0 || ::pipe2(mapped_, O_CLOEXEC) != 0)
            return;
        helper_ = std::thread([this, account] {
            pid_t child = 0;
            if (::read(ready_[0], &child, sizeof child) != ssize_t(sizeof child))
                return;
            const QString proc = QStringLiteral("/proc/%1/").arg(child);
            const auto map = [&](const char* name, unsigned id) {
                QFile file(proc + QLatin1String(name));
                return file.open(QIODevice::WriteOnly) && file.write(QByteArray("0 0 1\n") + QByteArray::number(id) +
                                                                     ' ' + QByteArray::number(id) + " 1\n") > 0;
            };
            const char answer = map("uid_map", account.Uid) && map("gid_map", account.Gid) ? 1 : 0;
            [[maybe_unused]] const ssize_t written = ::write(mapped_[1], &answer, 1);
        });
    }
    // The helper ends at once when no child wrote to it.
    ~TOwnUserNamespace()
    {
        Close(ready_[1]);
        Close(mapped_[1]);
        if (helper_.joinable())
            helper_.join();
        Close(ready_[0]);
        Close(mapped_[0]);
    }
    TOwnUserNamespace(const TOwnUserNamespace&) = delete;
    TOwnUserNamespace& operator=(const TOwnUserNamespace&) = delete;

    // In the child, as root; false when it is not in the namespace with its maps.
    bool EnterInChild() const
    {
        if (::unshare(CLONE_NEWUSER) != 0)
            return false;
        const pid_t self = ::getpid();
        char answer = 0;
        return ::write(ready_[1], &self, sizeof self) == ssize_t(sizeof self) && ::read(mapped_[0], &answer, 1) == 1 &&
               answer == 1;
    }

private:
    static void Close(int& end)
    {
        if (end >= 0)
            ::close(std::exchange(end, -1));
    }

    int ready_[2] = {-1, -1};
    int mapped_[2] = {-1, -1};
    std::thread helper_;
};

// Whether the machine lets a process make a user namespace.
bool UserNamespacesGiven()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TProgramRun RunAs(const TAccount& account, const QString& program, const QStringList& arguments,
                  const std::vector<std::pair<QString, QString>>& settings, TLimit given = {})
{
    kovtest::TempDir folder;
    const QString copy = folder.File(QFileInfo(program).fileName());
    EXPECT_TRUE(QFile::copy(program, copy));
    QDir(folder.Path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(folder.File(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(kovtest::GiveTo(folder.Path(), account));
    QProcessEnvironment environment = kovtest::AccountEnvironment(account);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.File(QStringLiteral("runtime")));
    for (const auto& [name, value] : settings) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.Path());
    std::optional<TOwnUserNamespace> space;
    if (given.OwnUserNamespace)
        space.emplace(account);
    process.setChildProcessModifier([account, given, &space] {
        if (space && !space->EnterInChild())
            ::_exit(125);
        kovtest::BecomeInChild(account);
        const rlimit limit{given.Value, given.Value};
        if (given.Value != RLIM_INFINITY && ::setrlimit(given.Resource, &limit) != 0)
            ::_exit(126);
    });
    QStringList withFolder;
    for (const QString& argument : arguments)
        withFolder << QString(argument).replace(QStringLiteral("{folder}"), folder.Path());
    process.start(copy, withFolder);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

struct TDisplayCase {
    const char* Name;
    std::vector<std::pair<QString, QString>> Settings;
    QString Said;                // what a program that needs the display says
    bool FolderRefused = false;  // the start is refused before the display is asked for
};

// Displays that do not open: no X server behind the name, a name that is none, no Wayland
// compositor at the socket named, and a start refused for want of a folder of the user's own
// (whose box needs the display too) while the display named does not open.
std::vector<TDisplayCase> DisplaysThatDoNotOpen()
{
    const QString xcb = QStringLiteral("xcb");
    return {
        {"NoServer",
         {{"QT_QPA_PLATFORM", xcb}, {"DISPLAY", ":9999"}},
         "No se puede abrir la pantalla :9999 (variable DISPLAY)"},
        {"NotAName", {{"QT_QPA_PLATFORM", {}}, {"DISPLAY", "basura"}}, "ese nombre no es el de una pantalla"},
        {"NoCompositor",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "ninguno"}},
         "No se puede abrir la pantalla ninguno (variable WAYLAND_DISPLAY)"},
        {"RefusedStart",
         {{"QT_QPA_PLATFORM", xcb}, {"DISPLAY", ":9999"}, {"XDG_RUNTIME_DIR", {}}, {"HOME", "/"}},
         "carpeta",
         true},
    };
}

class MachineRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<TAccount> accounts = kovtest::TestAccounts();
        ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
        user = accounts[0];
    }

    // The office converter without the rest of the reader, run as the user under the limit on a
    // small spreadsheet in the user's home, which is its temporary folder too; its arguments
    // before the document's name.
    void ConvertAsUser(QStringList arguments, TLimit limit, TProgramRun& run)
    {
        kovtest::TempDir documents;
        QFile document(documents.File(QStringLiteral("alturas.csv")));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly) && document.write("cumbre,altura\nAneto,3404\n") > 0);
        document.close();
        ASSERT_TRUE(kovtest::GiveTo(documents.Path(), user));
        run = RunAs(user, QStringLiteral(OFFICE_PROBE), arguments << document.fileName(),
                    {{QStringLiteral("HOME"), documents.Path()}, {QStringLiteral("TMPDIR"), documents.Path()}}, limit);
    }

    TAccount user;
};

class DisplayRefusalTest : public MachineRefusalTest, public ::testing::WithParamInterface<TDisplayCase> {};

}  // namespace

// The reader and the launcher say why and end with 1; the demo builder, which draws without a
// display, never asks for one and builds what it is asked.
TEST_P(DisplayRefusalTest, ADisplayThatDoesNotOpenIsSaidAndNothingAborts)
{
    const TDisplayCase& row = GetParam();
    for (const QString& program : {QStringLiteral(LIBRO_EXE), QStringLiteral(KELVADRIN_EXE)}) {
        SCOPED_TRACE(program.toStdString());
        const TProgramRun run = RunAs(user, program, {}, row.Settings);
        EXPECT_EQ(run.Code, 1) << run.Errors.toStdString();
        EXPECT_TRUE(run.Errors.contains(row.Said)) << run.Errors.toStdString();
    }
    const TProgramRun demo =
        RunAs(user, QStringLiteral(KOV_DEMO_EXE), {"--style", "{folder}/estilo.dat"}, row.Settings);
    EXPECT_EQ(demo.Code, row.FolderRefused ? 1 : 0) << demo.Errors.toStdString();
    EXPECT_FALSE(demo.Errors.contains(QStringLiteral("pantalla"))) << demo.Errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayRefusalTest, ::testing::ValuesIn(DisplaysThatDoNotOpen()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A reader at its limit of open files whose office converter cannot start says that limit, not
// that the converter is missing (it is there).
TEST_F(MachineRefusalTest, AConverterThatCannotStartForWantOfFilesIsNotCalledMissing)
{
    TProgramRun run;
    ASSERT_NO_FATAL_FAILURE(ConvertAsUser({QStringLiteral("--free"), QStringLiteral("6")}, {RLIMIT_NOFILE, 64}, run));
    EXPECT_EQ(run.Code, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("ulimit -n"))) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.contains(QStringLiteral("No se encuentra"))) << run.Output.toStdString();
}

// A reader that may start no more processes or threads (ulimit -u) shows an office document: the
// conversion, which needs a thread, says that limit at once instead of waiting for ever.
TEST_F(MachineRefusalTest, AConversionWithoutAThreadSaysTheProcessLimit)
{
    TProgramRun run;
    ASSERT_NO_FATAL_FAILURE(ConvertAsUser({}, {RLIMIT_NPROC, 0}, run));
    EXPECT_EQ(run.Code, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("alturas.csv")) && run.Output.contains(QStringLiteral("ulimit -u")))
        << run.Output.toStdString();
}

// A user at the process limit (ulimit -u) gets some of the threads the reader and the launcher
// paint with, not all: the thread on which a box reads the display's events is refused as well, so
// each says the cause on the error output and ends with 1 on a real display, instead of a box that
// never shows and never ends.
TEST_F(MachineRefusalTest, AStartWithSomeOfItsThreadsSaysTheProcessLimitAndEnds)
{
    const int wanted = std::clamp(QThread::idealThreadCount(), 1, 4);
    if (wanted < 2)
        GTEST_SKIP() << "needs two processors: with one, the painting threads are all or none";
    if (!kovtest::RunningAsRoot())
        GTEST_SKIP() << "needs root, which alone may keep root's id in the program's user namespace";
    if (!UserNamespacesGiven())
        GTEST_SKIP() << "needs user namespaces, in which the process limit counts only the program's threads";
    const kovtest::TXServer server(1024, 768);
    ASSERT_FALSE(server.Name().isEmpty());
    for (int made = 1; made < wanted; ++made) {
        for (const QString& program : {QStringLiteral(LIBRO_EXE), QStringLiteral(KELVADRIN_EXE)}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 painting threads").arg(program).arg(made).toStdString());
            // The main thread and the painting threads given.
            const TProgramRun run = RunAs(user, program, {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server.Name()}},
                                          {RLIMIT_NPROC, rlim_t(1 + made), true});
            EXPECT_EQ(run.Code, 1) << run.Errors.toStdString();
            EXPECT_TRUE(run.Errors.contains(QStringLiteral("no tiene los hilos que necesita")) &&
                        run.Errors.contains(QStringLiteral("ulimit -u")))
                << run.Errors.toStdString();
        }
    }
}

// A user who may start no more processes or threads (ulimit -u): the reader and the launcher
// cannot make the threads they paint with, and say so with that limit, on the error output, and
// end with 1 instead of a window that waits for ever.
TEST_F(MachineRefusalTest, AStartWithoutThreadsSaysTheProcessLimitAndEnds)
{
    for (const QString& program : {QStringLiteral(LIBRO_EXE), QStringLiteral(KELVADRIN_EXE)}) {
        SCOPED_TRACE(program.toStdString());
        const TProgramRun run = RunAs(user, program, {}, {}, {RLIMIT_NPROC, 0});
        EXPECT_EQ(run.Code, 1) << run.Errors.toStdString();
        EXPECT_TRUE(run.Errors.contains(QStringLiteral("no puede empezar: no tiene los hilos que necesita")) &&
                    run.Errors.contains(QStringLiteral("ulimit -u")))
            << run.Errors.toStdString();
    }
}
