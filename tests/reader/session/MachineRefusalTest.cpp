// The reader's programs on a machine that refuses them what they need, run as a user who is not
// root: each says the cause in Spanish, never another cause, and never ends with an abort.
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using kovtest::TAccount;

struct TProgramRun {
    int Code = -1;  // -1: ended by a signal
    QString Errors;
    QString Output;
};

// The program copied into a folder of the user's own and run there with the environment given
// over the account's own; a private runtime folder unless the environment names one. A limit
// (the resource and its value), when given, is set for the program alone.
struct TLimit {
    int Resource = RLIMIT_NOFILE;
    rlim_t Value = RLIM_INFINITY;
};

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
    process.setChildProcessModifier([account, given] {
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
