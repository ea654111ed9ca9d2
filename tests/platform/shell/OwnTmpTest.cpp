// A program run with a private folder as its /tmp writes its names there and sees none of the
// machine's /tmp, has no network, and stops as a whole with everything it started.
#include "platform/shell/OwnTmp.h"
#include "platform/shell/ProcessGroup.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the command to its end; what it printed, or "not run" when it did not end well.
QString RunToItsEnd(const TOwnTmpCommand& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.Program, command.Arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("not run: ") + QString::fromLocal8Bit(process.readAll());
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(OwnTmpTest, TheProgramsTmpIsThePrivateFolderAndItHasNoNetwork)
{
    kovtest::TempDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("work")));
    if (!OwnTmpAvailable(folder.Path()))
        GTEST_SKIP() << "this system gives no user namespaces (a chroot, or forbidden)";
    // A name in the machine's /tmp, as another user could make one the program looks for.
    QTemporaryDir machine(QStringLiteral("/tmp/kov-planted-XXXXXX"));
    ASSERT_TRUE(machine.isValid());
    const QString planted = QFileInfo(machine.path()).fileName();

    const QString seen = RunToItsEnd(OwnTmpCommand(
        folder.Path(), QStringLiteral("/tmp/work"), QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo hecho > /tmp/nombre && pwd && ls -A /tmp | tr '\\n' ' ' && echo && "
                                              "test ! -e /tmp/%1 && tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' '")
                                   .arg(planted)}));
    const QStringList lines = seen.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << seen.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("/tmp/work"));
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("nombre work"));
    EXPECT_EQ(lines[2], QStringLiteral("lo"));  // a network of its own: no interface but its loopback
    EXPECT_EQ(ReadText(folder.File("nombre")).trimmed(), QStringLiteral("hecho"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/nombre")));
}

// The program and what it started in the background, in a session of their own, stop together;
// StopProcessGroup returns only once none of them runs.
TEST(OwnTmpTest, AProgramStopsWithEverythingItStarted)
{
    kovtest::TempDir folder;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/setsid"),
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   QStringLiteral("sleep 60 & echo $! > '%1/hijo'; wait").arg(folder.Path())});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 group = process.processId();
    ASSERT_TRUE(kovtest::WaitFor([&] { return QFileInfo(folder.File("hijo")).size() > 0; }, 30000));
    EXPECT_TRUE(ProcessGroupRuns(group));
    StopProcessGroup(group);
    EXPECT_FALSE(ProcessGroupRuns(group));
    const qint64 child = ReadText(folder.File("hijo")).trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // The child was reaped by whoever adopted it, or waits for that: it runs no more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
    EXPECT_TRUE(!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "));
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_FALSE(ProcessGroupRuns(0));
}
