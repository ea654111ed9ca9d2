// The demo builder's command line: what it does not know it refuses with its usage alone, and
// writes nothing.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DemoCommandLine, UnknownOptionsAndWrongCountsAreRefusedWithTheUsageAndWriteNothing)
{
    const std::vector<QStringList> cases = {
        {QStringLiteral("--help")},
        {QStringLiteral("-h")},
        {QStringLiteral("--style")},
        {QStringLiteral("--marks")},
        {QStringLiteral("--reader-config"), QStringLiteral("Libro.cfg")},
        {QStringLiteral("uno"), QStringLiteral("dos")},
        {},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        QProcess demo;
        // Without a runtime folder the platform would warn as it starts: the usage comes alone.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        demo.setProcessEnvironment(environment);
        demo.setWorkingDirectory(work.path());
        demo.start(QStringLiteral(KOV_DEMO_EXE), arguments);
        ASSERT_TRUE(demo.waitForFinished(-1));
        EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(demo.exitCode(), 2);
        EXPECT_TRUE(demo.readAllStandardError().startsWith("usage: kov_demo <folder>"));
        EXPECT_TRUE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

}  // namespace
