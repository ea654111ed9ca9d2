/*
 * Tests how the launcher starts programs: RunProgramFile, which reports whether a file was found,
 * started and ended and with what code; RunProgram's yes or no; StartProgram with TProgramWait,
 * which waits for a process and starts its wait again on user input; and RunInstaller, which runs
 * only files inside the Instalacion folder and reports failures. Programs are shell scripts, and
 * reporters leave ran.txt so a test can see where and with how many arguments they ran. Processes
 * left running are killed and reaped before each test ends.
 */
#include "launcher/LauncherConfig.h"
#include "launcher/RunProgram.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using launchertest::FileBytes;
using launchertest::ScriptedMessageBox;
using launchertest::WaitFor;
using launchertest::WriteScript;

namespace {

// A program that says where it ran and with how many arguments, then ends with that code.
QString WriteReporter(const QString& path, int exitCode = 0)
{
    // ran.txt goes beside the script with pwd and then $#: a script in dir/mi libro started
    // without arguments leaves "dir/mi libro", a newline, "0" and a newline.
    return WriteScript(
        path, QStringLiteral("pwd > \"$(dirname \"$0\")/ran.txt\"\necho \"$#\" >> \"$(dirname \"$0\")/ran.txt\"\n"
                             "exit %1")
                  .arg(exitCode));
}

// A program that stays until it is killed.
QString WriteSleeper(const QString& path) { return WriteScript(path, "exec sleep 600"); }

// WNOHANG gives 0 only for a child of this process that has not ended; an ended or unknown pid
// gives a non-zero result, so this is false.
bool ChildRunning(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Killing and then reaping leaves no ended child behind.
void Stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

class InstallerTest : public ::testing::Test {
protected:
    // Installer paths such as Instalacion\bien.sh resolve under dir/Instalacion.
    void SetUp() override { SetLauncherFolder(dir.File("Kelvadrin")); }
    kovtest::TempDir dir;
};

}  // namespace

TEST(RunProgramTest, PathWithSpacesStartsThatFileInItsFolderWithoutArguments)
{
    kovtest::TempDir dir;
    // A program named by the first word of the path must not be the one that runs.
    WriteReporter(dir.File("mi"));
    const QString program = WriteReporter(dir.File("mi libro/el lector"));
    ScriptedMessageBox boxes;
    // A wait of -1 lasts until the program ends, as ended and exitCode show.
    const TProgramRun run = RunProgramFile(program, -1);
    EXPECT_TRUE(run.found);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
    // The working folder is the program's own and no argument is passed.
    EXPECT_EQ(FileBytes(dir.File("mi libro/ran.txt")), (dir.File("mi libro") + "\n0\n").toUtf8());
    EXPECT_FALSE(QFile::exists(dir.File("ran.txt")));
    EXPECT_TRUE(ScriptedMessageBox::Boxes().empty());
}

TEST(RunProgramTest, MissingFileIsReportedWithItsNameAndFolder)
{
    kovtest::TempDir dir;
    ScriptedMessageBox boxes;
    EXPECT_FALSE(RunProgram(dir.File("Libro"), 0));
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    const auto& box = ScriptedMessageBox::Boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("El archivo \"Libro\" no aparece en la carpeta \"%1/\"").arg(dir.Path()));
    EXPECT_EQ(box.caption, "");  // the dialog keeps its own caption
    EXPECT_EQ(box.flags, MB_OK);
}

TEST(RunProgramTest, FileThatCannotBeStartedIsFoundButNotStarted)
{
    kovtest::TempDir dir;
    QFile file(dir.File("datos.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedMessageBox boxes;
    const TProgramRun run = RunProgramFile(dir.File("datos.exe"), -1);
    EXPECT_TRUE(run.found);
    EXPECT_FALSE(run.started);
    // A file that exists but cannot run still gives true, as a missing one gives false, so the
    // result follows found, not started.
    EXPECT_TRUE(RunProgram(dir.File("datos.exe"), -1));
}

TEST(RunProgramTest, ZeroWaitLeavesTheProgramRunning)
{
    kovtest::TempDir dir;
    const QString program = WriteScript(dir.File("Libro"), "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 600");
    // A zero wait returns at once with ended false and the program left running.
    const TProgramRun run = RunProgramFile(program, 0);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.ended);
    ASSERT_TRUE(WaitFor([&] { return FileBytes(dir.File("pid")).endsWith('\n'); }));
    const pid_t pid = FileBytes(dir.File("pid")).trimmed().toInt();
    EXPECT_TRUE(ChildRunning(pid));
    Stop(pid);
}

TEST(RunProgramTest, WaitEndsWithTheProgramAndReportsItsCode)
{
    kovtest::TempDir dir;
    const TProgramRun run = RunProgramFile(WriteReporter(dir.File("Libro"), 3), 600000);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 3);
}

TEST(RunProgramTest, QuietWaitEndsWhileTheProgramRuns)
{
    kovtest::TempDir dir;
    const auto program = StartProgram(WriteSleeper(dir.File("Libro")));
    ASSERT_TRUE(program);
    // A 1 ms wait runs out while the program sleeps, so Run returns false and the program is
    // untouched.
    TProgramWait wait(*program, 1);
    EXPECT_FALSE(wait.Run());
    EXPECT_TRUE(ChildRunning(program->pid));
    Stop(program->pid);
    ::close(program->pidfd);
}

TEST(RunProgramTest, InputStartsTheWaitAgain)
{
    kovtest::TempDir dir;
    const auto program = StartProgram(WriteSleeper(dir.File("Libro")));
    ASSERT_TRUE(program);
    QWidget window;
    window.show();
    TProgramWait wait(*program, 600000);
    // Runs once Run's event loop is going, so the events reach the wait while it is active.
    QTimer::singleShot(0, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QEvent paint(QEvent::UpdateRequest);  // not input
        QCoreApplication::sendEvent(&window, &paint);
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        // The key press and mouse move count as input and the update request does not, giving 2.
        EXPECT_EQ(wait.Restarts(), 2);
        ::kill(program->pid, SIGKILL);
    });
    // The kill ends the program, so Run returns true long before its 600000 ms.
    EXPECT_TRUE(wait.Run());
    ::waitpid(program->pid, nullptr, 0);
    ::close(program->pidfd);
}

TEST_F(InstallerTest, InstallerOfTheInstallFolderRunsAndItsFailureIsReported)
{
    WriteReporter(dir.File("Instalacion/bien.sh"));
    WriteReporter(dir.File("Instalacion/mal.sh"), 5);
    ScriptedMessageBox boxes;
    RunInstaller("Instalacion\\bien.sh");
    EXPECT_TRUE(QFile::exists(dir.File("Instalacion/ran.txt")));
    EXPECT_TRUE(ScriptedMessageBox::Boxes().empty());

    RunInstaller("Instalacion\\mal.sh");
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    // A non-zero exit is reported with its code under the caption Error; success shows nothing.
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].text, QStringLiteral("El instalador \"mal.sh\" terminó con el código 5."));
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].caption, "Error");
}

TEST_F(InstallerTest, InstallerThatCannotStartIsReported)
{
    QDir().mkpath(dir.File("Instalacion"));
    QFile file(dir.File("Instalacion/MP10XP.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedMessageBox boxes;
    RunInstaller("Instalacion\\MP10XP.exe");
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].text, QStringLiteral("No se pudo ejecutar el instalador \"MP10XP.exe\"."));
}

TEST_F(InstallerTest, InstallerOutsideTheInstallFolderIsRefused)
{
    WriteReporter(dir.File("fuera.sh"));
    WriteReporter(dir.File("Instalacion2/otro.sh"));
    QDir().mkpath(dir.File("Instalacion"));
    ASSERT_TRUE(QFile::link(dir.File("fuera.sh"), dir.File("Instalacion/enlace.sh")));
    // Escapes refused before anything runs: a file beside the folder, a .. step, a folder whose
    // name only begins like Instalacion, and a link inside it that points out.
    const char* paths[] = {"fuera.sh", "Instalacion\\..\\fuera.sh", "Instalacion2/otro.sh", "Instalacion/enlace.sh"};
    for (const char* path : paths) {
        ScriptedMessageBox boxes;
        RunInstaller(path);
        ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u) << path;
        EXPECT_TRUE(ScriptedMessageBox::Boxes()[0].text.startsWith(QStringLiteral("El instalador"))) << path;
        EXPECT_TRUE(ScriptedMessageBox::Boxes()[0].text.contains(QStringLiteral("no está en la carpeta"))) << path;
    }
    EXPECT_FALSE(QFile::exists(dir.File("ran.txt")));
    EXPECT_FALSE(QFile::exists(dir.File("Instalacion2/ran.txt")));
}

TEST_F(InstallerTest, MissingInstallerIsReportedAsAMissingFile)
{
    ScriptedMessageBox boxes;
    RunInstaller("Instalacion\\MPSetup.exe");
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(
        ScriptedMessageBox::Boxes()[0].text,
        QStringLiteral("El archivo \"MPSetup.exe\" no aparece en la carpeta \"%1/\"").arg(dir.File("Instalacion")));
}
