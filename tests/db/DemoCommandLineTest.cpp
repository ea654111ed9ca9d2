// The demo builder's command line: what it does not know it refuses with its usage alone, and
// writes nothing. It builds the demo for any user, and says in Spanish why the engine cannot.
#include "platform/ibx/DatabaseFile.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/InitLockHolder.h"
#include "tests/fixtures/TestAccounts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

TEST(DemoCommandLine, UnknownOptionsAndWrongCountsAreRefusedWithTheUsageAndWriteNothing)
{
    const std::vector<QStringList> cases = {
        {QStringLiteral("--help")},
        {QStringLiteral("-h")},
        {QStringLiteral("--style")},
        {QStringLiteral("--marks")},
        {QStringLiteral("--read-only")},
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

// A user who is not root builds the demo beside the server, whose machine-wide lock folder is
// closed to others; a lock folder the user set and cannot write is named. Run as root, the builder
// runs as the first test user, from a copy of its own in a folder given to that user.
TEST(DemoCommandLine, AUserWhoIsNotRootBuildsTheDemoOrLearnsWhyNot)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    const kovtest::TAccount user = accounts.front();
    QTemporaryDir closed;  // the user's own, made unwritable
    ASSERT_TRUE(kovtest::GiveTo(closed.path(), user));
    ASSERT_EQ(::chmod(QFile::encodeName(closed.path()).constData(), 0500), 0);
    const struct {
        QString LockFolder;  // empty: none set
        int Code;
        QString Says;
    } cases[] = {
        {QString(), 0, QStringLiteral("Demo databases written to")},
        {closed.path(), 1,
         QStringLiteral("El motor de bases de datos no puede escribir en su carpeta de bloqueos %1.")
             .arg(closed.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.LockFolder.toStdString());
        QTemporaryDir work;
        const QString demo = work.filePath(QStringLiteral("kov_demo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_DEMO_EXE), demo));
        ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("demo")));
        ASSERT_TRUE(kovtest::GiveTo(work.path(), user));
        QProcess builder;
        QProcessEnvironment environment = kovtest::AccountEnvironment(user);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
        if (!c.LockFolder.isEmpty())
            environment.insert(QStringLiteral("FIREBIRD_LOCK"), c.LockFolder);
        builder.setProcessEnvironment(environment);
        builder.setChildProcessModifier([user] { kovtest::BecomeInChild(user); });
        builder.start(demo, {work.filePath(QStringLiteral("demo"))});
        ASSERT_TRUE(builder.waitForFinished(-1));
        const QString output = QString::fromLocal8Bit(builder.readAllStandardOutput() + builder.readAllStandardError());
        EXPECT_EQ(builder.exitCode(), c.Code) << output.toStdString();
        EXPECT_TRUE(output.contains(c.Says)) << output.toStdString();
    }
    ::chmod(QFile::encodeName(closed.path()).constData(), 0700);
}

// Another program holds the engine's init lock for longer than the engine waits: the builder says
// so, ends at once with a failure, and leaves no half-written database behind, without waiting
// for that program to let go.
TEST(DemoCommandLine, AnEngineHeldByAnotherProgramEndsTheBuilderAtOnceWithNothingHalfWritten)
{
    QTemporaryDir locks, work;
    kovtest::TInitLockHolder holder(locks.path());
    ASSERT_TRUE(holder.Holds());
    QProcess builder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
    builder.setProcessEnvironment(environment);
    builder.start(QStringLiteral(KOV_DEMO_EXE), {work.path()});
    // The engine waits 30 s; the builder must end while the holder still holds the lock.
    const bool ended = builder.waitForFinished(120000);
    holder.Release();
    ASSERT_TRUE(ended) << "the builder waited for the holder";
    const QString output = QString::fromLocal8Bit(builder.readAllStandardOutput() + builder.readAllStandardError());
    EXPECT_EQ(builder.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(builder.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("El motor de bases de datos ha esperado más de 30 segundos a otro "
                                               "programa (flock, proceso %1)")
                                    .arg(holder.Pid())))
        << output.toStdString();
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.new")}, QDir::Files), QStringList());
}

// The demo as a book installed once for a class: the book in the engine's read-only mode, which
// the engine opens from a file no pupil can write; the users database as ever.
TEST(DemoCommandLine, TheDemoBuiltReadOnlyIsInTheEnginesReadOnlyMode)
{
    kovtest::TempDir work;
    QProcess builder;
    builder.start(QStringLiteral(KOV_DEMO_EXE), {QStringLiteral("--read-only"), work.Path()});
    ASSERT_TRUE(builder.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(builder.readAllStandardOutput() + builder.readAllStandardError());
    EXPECT_EQ(builder.exitCode(), 0) << output.toStdString();
    const TDatabaseFile book = ReadDatabaseFile(work.File(QStringLiteral("libro.fdb")));
    const TDatabaseFile users = ReadDatabaseFile(work.File(QStringLiteral("usuarios.fdb")));
    EXPECT_TRUE(book.Read && !book.Damaged && book.ReadOnlyMode);
    EXPECT_TRUE(users.Read && !users.Damaged && !users.ReadOnlyMode);
}

// The users database the builder adds marks to, cut short as a copy that stopped half-way leaves
// it: the builder names it, says it is damaged or incomplete and fails.
TEST(DemoCommandLine, MarksForAUsersDatabaseCutShortNameItAsDamaged)
{
    for (const double kept : {0.5, 0.0}) {
        SCOPED_TRACE(kept);
        kovtest::TempDir work;
        const QString users = kovtest::CreateUsersDatabase(work);
        ASSERT_TRUE(QFile::resize(users, qint64(QFileInfo(users).size() * kept)));
        QProcess builder;
        builder.start(QStringLiteral(KOV_DEMO_EXE), {QStringLiteral("--marks"), work.Path()});
        ASSERT_TRUE(builder.waitForFinished(-1));
        const QString output = QString::fromLocal8Bit(builder.readAllStandardOutput() + builder.readAllStandardError());
        EXPECT_EQ(builder.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(
            QStringLiteral("El archivo de la base de datos %1 está dañado o incompleto y no se puede leer.")
                .arg(users)))
            << output.toStdString();
    }
}

}  // namespace
