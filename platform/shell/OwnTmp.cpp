#include "platform/shell/OwnTmp.h"

#include <QProcess>
#include <mutex>
#include <optional>

namespace {

// Binds the folder over /tmp inside the new mount namespace, whose mounts are private to it, so
// the machine's /tmp is never touched, then runs the program in the work folder.
const char kBindTmp[] = "mount --bind \"$0\" /tmp && cd \"$1\" && shift && exec \"$@\"";

}  // namespace

TOwnTmpCommand OwnTmpCommand(const QString& folder, const QString& work, const QString& program,
                             const QStringList& arguments)
{
    // Root inside a user namespace of its own, mapped to this user outside: what the program
    // writes is this user's. setsid makes the command a process group of its own. unshare forks
    // the first process of the new process-id namespace and has it killed when unshare ends.
    QStringList command{QStringLiteral("/usr/bin/unshare"),
                        QStringLiteral("--user"),
                        QStringLiteral("--map-root-user"),
                        QStringLiteral("--mount"),
                        QStringLiteral("--propagation"),
                        QStringLiteral("private"),
                        QStringLiteral("--net"),
                        QStringLiteral("--pid"),
                        QStringLiteral("--fork"),
                        QStringLiteral("--kill-child"),
                        QStringLiteral("--"),
                        QStringLiteral("/bin/sh"),
                        QStringLiteral("-c"),
                        QString::fromLatin1(kBindTmp),
                        folder,
                        work,
                        program};
    return {QStringLiteral("/usr/bin/setsid"), command + arguments};
}

bool OwnTmpAvailable(const QString& folder)
{
    static std::mutex lock;
    static std::optional<bool> available;
    const std::lock_guard guard(lock);
    if (!available) {
        const TOwnTmpCommand command = OwnTmpCommand(folder, QStringLiteral("/tmp"), QStringLiteral("/bin/true"), {});
        QProcess probe;
        probe.setStandardInputFile(QProcess::nullDevice());
        probe.setStandardOutputFile(QProcess::nullDevice());
        probe.setStandardErrorFile(QProcess::nullDevice());
        probe.start(command.Program, command.Arguments);
        // A try the machine refuses to start (no files or processes left now) is tried again later.
        if (!probe.waitForStarted())
            return false;
        available = probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished();
        }
    }
    return *available;
}
