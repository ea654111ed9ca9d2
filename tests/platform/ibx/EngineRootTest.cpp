// The engine shares a database file between processes, whatever the machine's configuration says
// and whoever started the program: a book in read-only mode is locked only for sharing, so other
// users' readers open it too, and a database the program may write is kept by the program's own
// lock from every other process. A process sets its engine up once, so each case runs in a child
// of its own; this program never starts the engine itself.
#include "platform/ibx/EngineRoot.h"
#include "platform/ibx/IBDatabase.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The kinds of lock every process holds on the file ("FLOCK READ", "OFDLCK WRITE"), sorted.
QString LocksOn(const QString& file)
{
    struct stat info;
    if (::stat(Encoded(file).constData(), &info) != 0)
        return QStringLiteral("(no file)");
    const QString device = QStringLiteral("%1:%2:%3")
                               .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    QStringList kinds;
    if (locks.open(QIODevice::ReadOnly))
        for (const QByteArray& line : locks.readAll().split('\n')) {
            const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
            if (fields.size() >= 6 && fields[1] != u"->" && fields[5] == device)
                kinds << fields[1] + u' ' + fields[3];
        }
    kinds.sort();
    return kinds.join(QStringLiteral(", "));
}

// In a child with FIREBIRD as given (unset when empty): the locks held while the child has a
// database in read-only mode open, and then one it may write.
QString LocksInAChild(const QString& folder, const QString& firebird)
{
    const auto answer = kovtest::InChild([&] {
        const QString runtime = folder + QStringLiteral("/run");
        QDir().mkpath(runtime);
        ::chmod(Encoded(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", Encoded(runtime));
        qunsetenv("FIREBIRD_LOCK");
        if (firebird.isEmpty())
            qunsetenv("FIREBIRD");
        else
            qputenv("FIREBIRD", Encoded(firebird));
        QStringList said;
        for (const bool readOnly : {true, false}) {
            const QString path = folder + (readOnly ? QStringLiteral("/libro.fdb") : QStringLiteral("/usuarios.fdb"));
            {
                TIBDatabase made;
                made.SetDatabaseName(path);
                made.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
                made.CreateDatabase();
                made.Close();
                made.SetReadOnlyMode(readOnly);
                made.Open();
                made.Close();
            }
            TIBDatabase database;
            database.SetDatabaseName(path);
            database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
            database.Open();
            said << LocksOn(path);
            database.Close();
        }
        return said.join(u'\n').toUtf8();
    });
    return answer ? QString::fromUtf8(*answer) : QStringLiteral("(no answer)");
}

// A root folder of the engine like the machine's, whose configuration names the mode given.
bool MachineRootNaming(const QString& folder, const QString& mode)
{
    const QDir machine(ibx::MachineEngineRoot());
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : machine.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (name != u"firebird.conf" && !QFile::link(machine.filePath(name), folder + u'/' + name))
            return false;
    QFile conf(folder + QStringLiteral("/firebird.conf"));
    return conf.open(QIODevice::WriteOnly) && conf.write(QStringLiteral("ServerMode = %1\ninclude %2\n")
                                                             .arg(mode, machine.filePath(u"firebird.conf"_qs))
                                                             .toUtf8()) > 0;
}

}  // namespace

TEST(EngineRootTest, ABookInReadOnlyModeIsSharedAndADatabaseToWriteIsKeptFromOtherProcesses)
{
    kovtest::TempDir base;
    const QString readersRoot = base.File(QStringLiteral("lector"));
    ASSERT_TRUE(QDir().mkpath(readersRoot));
    ASSERT_EQ(ibx::UseOwnEngineRoot(readersRoot, ibx::MachineEngineRoot()), QString());
    qunsetenv("FIREBIRD");
    const QString exclusive = base.File(QStringLiteral("maquina"));
    ASSERT_TRUE(MachineRootNaming(exclusive, QStringLiteral("Super")));
    const struct {
        const char* Case;
        QString Firebird;
    } cases[] = {
        {"the machine's configuration as installed", QString()},
        {"a machine's configuration that names the exclusive mode", exclusive},
        {"the engine's root of a reader that started the program", readersRoot},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString folder = base.File(QStringLiteral("caso%1").arg(++made));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(LocksInAChild(folder, c.Firebird).toStdString(), "FLOCK READ\nFLOCK READ, OFDLCK WRITE");
    }
}
