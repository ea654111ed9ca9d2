// The painting threads made once at the start: a paint after the machine has refused every new
// thread returns, and a start refused its threads is told why. Run in a probe as a user who is not
// root (root passes any process limit).
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct TProbeRun {
    int Code = -1;
    QStringList Lines;
};

// The probe copied into a folder of the account's and run there as that account; a paint that
// waits for ever is ended only by the test program's own time limit.
TProbeRun RunTheProbe(const kovtest::TAccount& account, const QString& mode)
{
    kovtest::TempDir folder;
    const QString copy = folder.File(QFileInfo(QStringLiteral(PAINT_THREADS_PROBE)).fileName());
    EXPECT_TRUE(QFile::copy(QStringLiteral(PAINT_THREADS_PROBE), copy));
    EXPECT_TRUE(kovtest::GiveTo(folder.Path(), account));
    QProcess probe;
    // The leak checker needs a thread of its own at the end.
    QProcessEnvironment environment = kovtest::AccountEnvironment(account);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    probe.setProcessEnvironment(environment);
    probe.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
    probe.start(copy, {mode});
    EXPECT_TRUE(probe.waitForFinished(-1));
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'))};
}

class PaintThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
        ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
        user = accounts[0];
    }
    std::optional<kovtest::TAccount> user;
};

}  // namespace

TEST_F(PaintThreadsTest, APaintAfterTheMachineRefusesThreadsReturns)
{
    ASSERT_TRUE(user);
    const TProbeRun run = RunTheProbe(*user, QStringLiteral("ready"));
    EXPECT_EQ(run.Code, 0) << run.Lines.join(QLatin1Char('|')).toStdString();
    ASSERT_GE(run.Lines.size(), 3);
    EXPECT_GE(run.Lines[0].toInt(), 1);
    EXPECT_EQ(run.Lines[1], QString());
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("painted")));
}

TEST_F(PaintThreadsTest, AStartRefusedItsThreadsIsToldTheProcessLimit)
{
    ASSERT_TRUE(user);
    const TProbeRun run = RunTheProbe(*user, QStringLiteral("refused"));
    EXPECT_EQ(run.Code, 0);
    ASSERT_GE(run.Lines.size(), 2);
    EXPECT_EQ(run.Lines[0], QStringLiteral("0"));
    EXPECT_TRUE(run.Lines[1].contains(QStringLiteral("ulimit -u"))) << run.Lines[1].toStdString();
}
