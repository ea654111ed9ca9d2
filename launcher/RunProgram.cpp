/*
 * Starts a file with posix_spawn, opens a pidfd on the child and waits for it in a local event
 * loop that a QSocketNotifier on that descriptor ends. A single-shot timer ends the wait early,
 * and an application-wide event filter restarts it on each input. RunProgramFile ties these
 * together and reaps the child only when its end was seen. RunInstaller adds the folder check and
 * the error messages on top.
 */
#include "launcher/RunProgram.h"

#include "launcher/LauncherConfig.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The folder the installers ship in, beside the launcher.
const QString InstallFolderName = QStringLiteral("Instalacion");

// Only these types restart the wait; paint, timer and window events do not.
bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

// The exit code of a program that has ended; its process entry is released.
int CollectExitCode(pid_t pid)
{
    int status = 0;
    // Called only after the pidfd reported the end, so this does not block; a failed wait gives
    // -1.
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool InsideFolder(const QString& path, const QString& folder)
{
    // Both paths resolve links and ".." first, so a link leading out of the folder is caught.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // The trailing "/" keeps "/a/Instalacion2/x" from matching the root "/a/Instalacion".
    return !root.isEmpty() && file.startsWith(root + u'/');
}

void ShowInstallerError(const QString& text)
{
    MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR);
}

}  // namespace

std::optional<TStartedProgram> StartProgram(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // Descriptors from 3 up are closed in the child, so it inherits only the standard three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The child starts with no blocked signals, whatever the launcher's thread had blocked.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(file.constData()), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return std::nullopt;
    // The pidfd may be -1; the program still counts as started, but its end then cannot be seen.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    return TStartedProgram{pid, pidfd};
}

// ---- TProgramWait ----

TProgramWait::TProgramWait(const TStartedProgram& program, int waitMs) : exited_(QSocketNotifier::Read), waitMs_(waitMs)
{
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, &loop_, &QEventLoop::quit);
    QObject::connect(&exited_, &QSocketNotifier::activated, this, [this] {
        ended_ = true;
        // A pidfd stays readable once the child ends, so the notifier is disabled to fire only
        // once.
        exited_.setEnabled(false);
        loop_.quit();
    });
    if (program.pidfd >= 0) {
        exited_.setSocket(program.pidfd);
        exited_.setEnabled(true);
    }
    // The filter is installed only for a limited wait.
    if (waitMs >= 0)
        QCoreApplication::instance()->installEventFilter(this);
}

TProgramWait::~TProgramWait() { QCoreApplication::instance()->removeEventFilter(this); }

bool TProgramWait::Run()
{
    // Without a descriptor the end cannot be seen: the wait has failed.
    if (!exited_.isEnabled())
        return false;
    // With -1 the timer never starts, so only the program's end quits the loop.
    if (waitMs_ >= 0)
        quiet_.start(waitMs_);
    loop_.exec();
    return ended_;
}

bool TProgramWait::eventFilter(QObject* watched, QEvent* event)
{
    // Input restarts the timer only while it runs, so input in an unlimited wait is not counted.
    if (IsInputEvent(event->type()) && quiet_.isActive()) {
        quiet_.start();
        ++restarts_;
    }
    return QObject::eventFilter(watched, event);
}

// ---- running ----

TProgramRun RunProgramFile(const QString& path, int waitMs)
{
    TProgramRun run;
    const QFileInfo info(path);
    // A missing file shows a box with an empty caption and returns with every flag false.
    if (!info.exists()) {
        MessageBoxHook(nullptr,
                       QStringLiteral("El archivo \"%1\" no aparece en la carpeta \"%2/\"")
                           .arg(info.fileName(), info.absolutePath()),
                       QString(), 0, MB_OK);
        return run;
    }
    run.found = true;
    const std::optional<TStartedProgram> program = StartProgram(path);
    if (!program)
        return run;
    run.started = true;
    // With 0 the launcher returns right after the start, so nothing is reaped and no exit code is
    // read.
    if (waitMs != 0) {
        TProgramWait wait(*program, waitMs);
        run.ended = wait.Run();
    }
    // The exit code is read only when the end was seen, since waitpid would otherwise block.
    if (run.ended)
        run.exitCode = CollectExitCode(program->pid);
    if (program->pidfd >= 0)
        ::close(program->pidfd);
    return run;
}

// The result is true even when the file existed but could not be started.
bool RunProgram(const QString& path, int waitMs) { return RunProgramFile(path, waitMs).found; }

void RunInstaller(const QString& relativePath)
{
    const QString path = ExpandProgramPath(relativePath);
    const QString name = QFileInfo(path).fileName();
    const QString folder = JoinPath(ProgramFolder(), InstallFolderName);
    // Only an existing file is checked here; a missing one goes on to RunProgramFile, which
    // reports it.
    if (QFileInfo::exists(path) && !InsideFolder(path, folder)) {
        ShowInstallerError(QStringLiteral("El instalador \"%1\" no está en la carpeta \"%2/\".").arg(name, folder));
        return;
    }
    const TProgramRun run = RunProgramFile(path, -1);
    // An installer that ends with code 0, or whose end was never seen, is not reported.
    if (run.found && !run.started)
        ShowInstallerError(QStringLiteral("No se pudo ejecutar el instalador \"%1\".").arg(name));
    else if (run.ended && run.exitCode != 0)
        ShowInstallerError(
            QStringLiteral("El instalador \"%1\" terminó con el código %2.").arg(name).arg(run.exitCode));
}
