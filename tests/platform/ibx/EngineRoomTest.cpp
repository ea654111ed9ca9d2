// The embedded engine on a disk that fills up: the tables it maps from its lock folder have their
// room on the disk before it writes them, a lock folder without that room refuses a database
// instead of the process dying under the engine, and a write that finds no room names the folder.
#include "platform/ibx/EngineRoom.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/SmallDisk.h"

#include <QDir>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// This program's engine keeps its tables in a small file system of its own, mounted before the
// engine first runs (a plain folder of the test's own where none can be mounted).
struct TSmallLockFolder {
    TSmallLockFolder() : Disk(Dir.path(), QStringLiteral("8m"))
    {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(Dir.path()));
    }
    QTemporaryDir Dir;
    kovtest::TSmallDisk Disk;
};
TSmallLockFolder lockFolder;

QString Folder() { return lockFolder.Dir.path(); }

const QString kScript = QStringLiteral("CREATE TABLE t (n INTEGER, b BLOB SUB_TYPE TEXT);\n"
                                       "CREATE TABLE u (n INTEGER);\n"
                                       "CREATE GENERATOR g;\n");

QString NewDatabase(const kovtest::TempDir& dir)
{
    return kovtest::CreateScriptDatabase(dir, QStringLiteral("libro.fdb"), kScript);
}

void Connect(TIBDatabase& database, TIBTransaction& transaction, const QString& path)
{
    database.SetDatabaseName(path);
    database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    database.Open();
    database.SetDefaultTransaction(&transaction);
    transaction.StartTransaction();
}

void Execute(TIBDatabase& database, TIBTransaction& transaction, const QString& text)
{
    TIBSQL sql(&database);
    sql.SetSQL(text);
    sql.ExecQuery();
    sql.Close();
    transaction.CommitRetaining();
}

int Count(TIBDatabase& database, const QString& table)
{
    TIBSQL sql(&database);
    sql.SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    sql.ExecQuery();
    const int count = sql.Fields(0).AsInteger();
    sql.Close();
    return count;
}

// Writes that take new locks: rows in two tables, a generator, each committed.
void WriteRows(TIBDatabase& database, TIBTransaction& transaction, int rows)
{
    for (int i = 0; i < rows; ++i) {
        Execute(database, transaction, QStringLiteral("INSERT INTO t (n, b) VALUES (GEN_ID(g, 1), 'nota')"));
        Execute(database, transaction, QStringLiteral("INSERT INTO u (n) VALUES (%1)").arg(i));
    }
}

// The files this process maps from the lock folder.
QStringList MappedTables()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList tables;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf(QFile::encodeName(Folder() + QLatin1Char('/')));
        const QString table = path < 0 ? QString() : QFile::decodeName(line.mid(path));
        if (!table.isEmpty() && !tables.contains(table))
            tables << table;
    }
    return tables;
}

// The bytes of the file that have no room of their own on the disk.
qint64 BytesWithoutRoom(const QString& file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return -1;
    return std::max<qint64>(0, qint64(info.st_size) - qint64(info.st_blocks) * 512);
}

// The database's own tables in the lock folder.
QStringList DatabaseTables()
{
    return QDir(Folder()).entryList({QStringLiteral("fb_lock_*"), QStringLiteral("fb12_monitor_*")}, QDir::Files);
}

class EngineRoomTest : public ::testing::Test {
protected:
    void TearDown() override { lockFolder.Disk.Free(); }
};

// The lock folder on its small disk, which the tests fill.
class FullDiskEngineTest : public EngineRoomTest {
protected:
    void SetUp() override
    {
        if (!lockFolder.Disk.Mounted())
            GTEST_SKIP() << kovtest::kNoSmallDisk;
    }
};

}  // namespace

// Every table the engine maps while a database is open and written has all its room on the disk,
// the lock table the room of one growth besides; closed, the database leaves none of its tables.
TEST_F(EngineRoomTest, EveryTableTheEngineMapsHasItsRoomOnTheDisk)
{
    kovtest::TempDir dir;
    const QString path = NewDatabase(dir);
    {
        TIBDatabase database;
        TIBTransaction transaction;
        Connect(database, transaction, path);
        WriteRows(database, transaction, 20);
        const QStringList tables = MappedTables();
        EXPECT_GE(tables.filter(QStringLiteral("/fb_lock_")).size(), 1) << tables.join(' ').toStdString();
        EXPECT_GE(tables.filter(QStringLiteral("/fb12_monitor_")).size(), 1) << tables.join(' ').toStdString();
        for (const QString& table : tables)
            EXPECT_EQ(BytesWithoutRoom(table), 0) << table.toStdString();
        for (const QString& table : tables.filter(QStringLiteral("/fb_lock_")))
            EXPECT_GE(QFileInfo(table).size(), 2 << 20) << table.toStdString();
        transaction.Commit();
        database.Close();
    }
    EXPECT_EQ(DatabaseTables(), QStringList());
}

// A lock folder whose disk is full refuses to open a database, and to make one, with the folder
// named, and keeps nothing it laid for it; once there is room again the database opens.
TEST_F(FullDiskEngineTest, AFullLockFolderRefusesADatabaseAndNamesTheFolder)
{
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "make a database" : "open a database");
        kovtest::TempDir dir;
        const QString path = create ? dir.File(QStringLiteral("nuevo.fdb")) : NewDatabase(dir);
        ASSERT_TRUE(lockFolder.Disk.Fill());
        TIBDatabase database;
        database.SetDatabaseName(path);
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        try {
            create ? database.CreateDatabase() : database.Open();
            ADD_FAILURE() << "the database was opened without room for the engine's tables";
        } catch (const ENoRoomError& e) {
            EXPECT_EQ(e.Folder, Folder());
            EXPECT_EQ(e.Message(), QStringLiteral("No queda espacio en %1.").arg(Folder()));
        }
        EXPECT_FALSE(database.Connected());
        EXPECT_EQ(DatabaseTables(), QStringList());

        lockFolder.Disk.Free();
        EXPECT_NO_THROW(create ? database.CreateDatabase() : database.Open());
        EXPECT_NO_THROW(database.Close());
    }
}

// A database opened while there was room goes on being read and written once the lock folder's
// disk is full, and closes.
TEST_F(FullDiskEngineTest, AnOpenDatabaseGoesOnWhenItsLockFolderFills)
{
    kovtest::TempDir dir;
    const QString path = NewDatabase(dir);
    TIBDatabase database;
    TIBTransaction transaction;
    Connect(database, transaction, path);
    ASSERT_TRUE(lockFolder.Disk.Fill());
    WriteRows(database, transaction, 200);
    EXPECT_EQ(Count(database, QStringLiteral("u")), 200);
    transaction.Commit();
    EXPECT_NO_THROW(database.Close());
}

// A write into a database whose own disk is full fails with the database's folder named, and what
// was written before stays whole and readable.
TEST_F(FullDiskEngineTest, AWriteThatFindsNoRoomNamesTheFolderAndKeepsWhatWasWritten)
{
    kovtest::TempDir dir;
    kovtest::TSmallDisk disk(dir.Path(), QStringLiteral("4m"));
    ASSERT_TRUE(disk.Mounted());
    const QString path = NewDatabase(dir);
    TIBDatabase database;
    TIBTransaction transaction;
    Connect(database, transaction, path);
    WriteRows(database, transaction, 10);
    ASSERT_TRUE(disk.Fill());
    try {
        for (int i = 0; i < 1000; ++i)
            Execute(database, transaction, QStringLiteral("INSERT INTO t (n, b) VALUES (-1, LPAD('', 8000, 'x'))"));
        ADD_FAILURE() << "the disk took every row";
    } catch (const ENoRoomError& e) {
        EXPECT_EQ(e.Folder, dir.Path());
        EXPECT_EQ(e.Message(), QStringLiteral("No queda espacio en %1.").arg(dir.Path()));
    }
    transaction.Rollback();
    transaction.StartTransaction();
    EXPECT_EQ(Count(database, QStringLiteral("u")), 10);
    disk.Free();
    WriteRows(database, transaction, 1);
    EXPECT_EQ(Count(database, QStringLiteral("u")), 11);
    transaction.Commit();
    EXPECT_NO_THROW(database.Close());
}
