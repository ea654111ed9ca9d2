// The database components against a real embedded database made at test time.
#include "platform/ibx/IBBlob.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBStoredProc.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DbFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <cmath>

namespace {

// Schema shared by every IBXDatabase test: one table with a column of each type under test, plus a
// procedure. SET TERM switches the statement terminator to ^ so the semicolons inside the
// procedure body do not end the CREATE PROCEDURE early, then switches it back.
const QString kScript = QStringLiteral(R"(
CREATE TABLE t (
  id INTEGER NOT NULL PRIMARY KEY,
  name VARCHAR(50),
  fixed CHAR(5),
  flags INTEGER,
  big BIGINT,
  price NUMERIC(9,2),
  stamp TIMESTAMP,
  data BLOB SUB_TYPE 0,
  note BLOB SUB_TYPE TEXT
);
SET TERM ^ ;
CREATE PROCEDURE add_mul (a INTEGER, b INTEGER) RETURNS (s INTEGER, p INTEGER)
AS BEGIN s = a + b; p = a * b; END^
SET TERM ; ^
)");

// Fixture giving each test a fresh database file in its own temporary folder. The connection is
// open and its default transaction is already started, so a test body can run statements at once.
class IBXDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = kovtest::CreateScriptDatabase(dir, QStringLiteral("t.fdb"), kScript);
        Configure(db);
        db.Open();
        // The default transaction must be set before it is started; each TIBSQL built on &db runs
        // in it.
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
    }

    // Shared so that a second connection can open the same file with the same login as the
    // fixture's own.
    void Configure(TIBDatabase& database)
    {
        database.SetDatabaseName(path);
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    }

    // Inserts only id and name; every other column of the row stays null.
    void Insert(int id, const QString& name)
    {
        TIBSQL sql(&db);
        sql.SetSQL(QStringLiteral("INSERT INTO t (id, name) VALUES (:id, :name)"));
        sql.ParamByName(QStringLiteral("id")).SetInteger(id);
        sql.ParamByName(QStringLiteral("name")).SetString(name);
        sql.ExecQuery();
    }

    // Takes the connection as an argument so the count can run under another connection's
    // transaction and show what that connection sees.
    int Count(TIBDatabase& database)
    {
        TIBSQL sql(&database);
        sql.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM t"));
        sql.ExecQuery();
        return sql.FieldByName(QStringLiteral("n")).AsInteger();
    }

    kovtest::TempDir dir;
    QString path;
    TIBDatabase db;
    TIBTransaction tr;
};

TEST_F(IBXDatabase, ValuesRoundTripThroughNamedParameters)
{
    // Accented, currency and CJK characters check that text round-trips through the connection's
    // character set without loss.
    const QString text = QStringLiteral("Canción ñandú € 漢字");
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral(
        "INSERT INTO t (id, name, fixed, flags, big, price) VALUES (:id, :name, :fixed, :flags, :big, :price)"));
    sql.ParamByName(QStringLiteral("id")).SetInteger(1);
    sql.ParamByName(QStringLiteral("name")).SetString(text);
    sql.ParamByName(QStringLiteral("fixed")).SetString(QStringLiteral("ab"));
    // The bit pattern has the sign bit set, so it is a negative int32; reading it back and
    // recasting to uint32 proves no bits are lost.
    sql.ParamByName(QStringLiteral("flags")).SetInteger(std::int32_t(0x80000001u));
    sql.ParamByName(QStringLiteral("big")).SetInt64(1LL << 40);
    sql.ParamByName(QStringLiteral("price")).SetDouble(12.5);
    sql.ExecQuery();

    // Reusing the same TIBSQL with new text; stamp was never set, so it reads as null.
    sql.SetSQL(QStringLiteral("SELECT name, fixed, flags, big, price, stamp FROM t WHERE id= :id"));
    sql.ParamByName(QStringLiteral("id")).SetInteger(1);
    sql.ExecQuery();
    ASSERT_FALSE(sql.Eof());
    // Looked up in upper case although it was bound in lower case, so field lookup ignores case.
    EXPECT_EQ(sql.FieldByName(QStringLiteral("NAME")).AsString(), text);
    // CHAR(5) stores "ab" padded to five characters, yet the read returns "ab", so the padding is
    // not handed back.
    EXPECT_EQ(sql.FieldByName(QStringLiteral("fixed")).AsString(), QStringLiteral("ab"));
    EXPECT_EQ(std::uint32_t(sql.FieldByName(QStringLiteral("flags")).AsInteger()), 0x80000001u);
    EXPECT_EQ(sql.FieldByName(QStringLiteral("big")).AsInt64(), 1LL << 40);
    EXPECT_DOUBLE_EQ(sql.FieldByName(QStringLiteral("price")).AsDouble(), 12.5);
    // NUMERIC(9,2) keeps its scale when read as text: 12.5 is read back as "12.50".
    EXPECT_EQ(sql.FieldByName(QStringLiteral("price")).AsString(), QStringLiteral("12.50"));
    EXPECT_TRUE(sql.FieldByName(QStringLiteral("stamp")).IsNull());
    // A null timestamp read as a date-time yields 0.0 rather than raising.
    EXPECT_EQ(sql.FieldByName(QStringLiteral("stamp")).AsDateTime(), 0.0);
    EXPECT_FALSE(sql.Next());
    EXPECT_TRUE(sql.Eof());
}

TEST_F(IBXDatabase, APreparedStatementRunsAgainWithNewValuesWithoutPreparing)
{
    Insert(1, QStringLiteral("uno"));
    Insert(2, QStringLiteral("dos"));
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT id FROM t WHERE id= :id or name= :name"));
    struct TCase {
        std::optional<int> id;
        QString name;
        int expected;  // 0: no row
    };
    // The third case matches no row, and the fourth matches by id although the name misses. The
    // second clears id, so "id = NULL" matches nothing and only the name decides.
    const TCase cases[] = {{1, QString(), 1},
                           {std::nullopt, QStringLiteral("dos"), 2},
                           {3, QStringLiteral("tres"), 0},
                           {2, QStringLiteral("nada"), 2}};
    // Counters are read before the loop so that the checks below measure only this statement's
    // prepares and runs.
    const std::uint64_t prepares = IBSQLCounters().Prepares;
    const std::uint64_t runs = IBSQLCounters().Runs;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.id)
            sql.ParamByName(QStringLiteral("id")).SetInteger(*c.id);
        else
            sql.ParamByName(QStringLiteral("id")).Clear();
        sql.ParamByName(QStringLiteral("name")).SetString(c.name);
        sql.ExecQuery();
        // Eof right after ExecQuery means no row matched, which is recorded as 0.
        EXPECT_EQ(sql.Eof() ? 0 : sql.FieldByName(QStringLiteral("id")).AsInteger(), c.expected);
        // Closing the cursor between runs lets the same prepared statement be executed again with
        // the new parameter values.
        sql.Close();
    }
    EXPECT_EQ(IBSQLCounters().Prepares - prepares, 1u);  // the first run prepares it
    EXPECT_EQ(IBSQLCounters().Runs - runs, 4u);
    // Setting the same text again still discards the prepared form, so the next run prepares once
    // more and the prepare count reaches 2.
    sql.SetSQL(sql.SQL());  // setting the text drops the prepared form
    sql.ParamByName(QStringLiteral("id")).SetInteger(2);
    sql.ParamByName(QStringLiteral("name")).Clear();
    sql.ExecQuery();
    EXPECT_EQ(sql.FieldByName(QStringLiteral("id")).AsInteger(), 2);
    EXPECT_EQ(IBSQLCounters().Prepares - prepares, 2u);
}

TEST_F(IBXDatabase, TimestampsRoundTripToTheTenthOfAMillisecond)
{
    // One second expressed as a fraction of a day; date-time values here are counted in days. So
    // 0.0001 * day is a tenth of a millisecond, and the tolerance of 0.00005 * day is half of
    // that.
    const double day = 1.0 / 86400.0;
    // The cases include a negative value, a time of day with a quarter second, and a value that is
    // exactly a tenth of a millisecond past midnight.
    const double values[] = {0.0,       1.0,   45123.0 + (13 * 3600 + 5 * 60 + 7.25) * day,
                             36526.999, -1.25, 2.0 + 0.0001 * day};
    TIBSQL sql(&db);
    int id = 0;
    for (double value : values) {
        sql.SetSQL(QStringLiteral("INSERT INTO t (id, stamp) VALUES (:id, :stamp)"));
        sql.ParamByName(QStringLiteral("id")).SetInteger(++id);
        sql.ParamByName(QStringLiteral("stamp")).SetDateTime(value);
        sql.ExecQuery();
    }
    sql.SetSQL(QStringLiteral("SELECT stamp FROM t ORDER BY id"));
    sql.ExecQuery();
    for (double value : values) {
        ASSERT_FALSE(sql.Eof());
        EXPECT_NEAR(sql.FieldByName(QStringLiteral("stamp")).AsDateTime(), value, 0.00005 * day) << value;
        sql.Next();
    }
    // The date and time of the client library agree with the same instant written as text.
    sql.SetSQL(QStringLiteral("SELECT CAST(stamp AS VARCHAR(30)) AS s FROM t WHERE id= 3"));
    sql.ExecQuery();
    // Row 3 holds the third value, 13:05:07.25 on its day; the server's text form must show the
    // same instant the client library wrote.
    EXPECT_TRUE(sql.FieldByName(QStringLiteral("s")).AsString().startsWith(QStringLiteral("2023-07-16 13:05:07.25")));
}

TEST_F(IBXDatabase, BlobsRoundTripAsStreamsAndParameters)
{
    // 200000 random bytes, large enough to span many blob pieces; different on every run.
    QByteArray bytes(200000, '\0');
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));

    TIBBlobStream writer(&db, &tr, bmWrite);
    // Two writes into one stream check that successive writes append to the same blob. Finalize
    // then returns its id, which is bound as a parameter below.
    writer.write(bytes.left(1000));
    writer.write(bytes.mid(1000));
    const TIBBlobId id = writer.Finalize();

    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("INSERT INTO t (id, data, note) VALUES (:id, :data, :note)"));
    sql.ParamByName(QStringLiteral("id")).SetInteger(1);
    sql.ParamByName(QStringLiteral("data")).SetBlobId(id);
    sql.ParamByName(QStringLiteral("note")).SetString(QStringLiteral("Texto ñ"));
    sql.ExecQuery();
    sql.ParamByName(QStringLiteral("id")).SetInteger(2);
    // An empty byte array makes a blob that is present but empty; Clear on note makes it null. The
    // last checks tell these two apart.
    sql.ParamByName(QStringLiteral("data")).SetBlobData(QByteArray());
    sql.ParamByName(QStringLiteral("note")).Clear();
    sql.ExecQuery();

    sql.SetSQL(QStringLiteral("SELECT id, data, note FROM t ORDER BY id"));
    sql.ExecQuery();
    // The cursor stands on row 1 straight after ExecQuery, with no Next needed.
    EXPECT_EQ(sql.FieldByName(QStringLiteral("data")).AsBytes(), bytes);
    EXPECT_EQ(sql.FieldByName(QStringLiteral("note")).AsString(), QStringLiteral("Texto ñ"));

    TIBBlobStream reader(&db, &tr, bmRead);
    reader.OpenBlob(sql.FieldByName(QStringLiteral("data")).AsBlobId());
    // The reader already holds the blob id, so it keeps reading after the statement's cursor is
    // gone.
    sql.Close();  // the stream outlives its statement
    EXPECT_EQ(reader.size(), bytes.size());
    ASSERT_TRUE(reader.seek(150000));
    EXPECT_EQ(reader.read(10), bytes.mid(150000, 10));
    // A seek past the end fails; a later seek to 0 still works and rereads the whole blob.
    EXPECT_FALSE(reader.seek(bytes.size() + 1));
    ASSERT_TRUE(reader.seek(0));
    EXPECT_EQ(reader.readAll(), bytes);

    // Reruns the same SELECT, then steps to row 2, the one written with an empty blob and a null
    // note.
    sql.ExecQuery();
    sql.Next();
    EXPECT_FALSE(sql.FieldByName(QStringLiteral("data")).IsNull());
    EXPECT_TRUE(sql.FieldByName(QStringLiteral("data")).AsBytes().isEmpty());
    EXPECT_TRUE(sql.FieldByName(QStringLiteral("note")).IsNull());
}

// A blob reads whole, however its length falls against the pieces it is read in.
TEST_F(IBXDatabase, BlobsReadWholeAtEveryLength)
{
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("INSERT INTO t (id, data) VALUES (:id, :data)"));
    // The lengths lie at and just around 32768 and 65536, plus very small and odd sizes, so a read
    // in pieces ends on, just before and just after a piece boundary.
    const int lengths[] = {1, 2, 32767, 32768, 32769, 65536, 65537, 100003};
    std::vector<QByteArray> written;
    for (int length : lengths) {
        QByteArray bytes(length, '\0');
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        // Ids 0, 1, 2, ... follow the order of written, so ORDER BY id returns the blobs in that
        // order.
        sql.ParamByName(QStringLiteral("id")).SetInteger(int(written.size()));
        sql.ParamByName(QStringLiteral("data")).SetBlobData(bytes);
        sql.ExecQuery();
        written.push_back(bytes);
    }
    sql.SetSQL(QStringLiteral("SELECT id, data FROM t ORDER BY id"));
    sql.ExecQuery();
    for (const QByteArray& bytes : written) {
        ASSERT_FALSE(sql.Eof());
        const QByteArray read = sql.FieldByName(QStringLiteral("data")).AsBytes();
        EXPECT_EQ(read.size(), bytes.size());
        EXPECT_TRUE(read == bytes) << bytes.size();
        sql.Next();
    }
    EXPECT_TRUE(sql.Eof());
}

// The text is 120000 characters (6 × 20000): far beyond name's VARCHAR(50), yet a text blob takes
// it whole.
TEST_F(IBXDatabase, TextOfAnyLengthGoesIntoATextBlob)
{
    // Longer than a VARCHAR parameter can carry: a text blob takes it whole.
    const QString text = QString::fromUtf8("ñandú ").repeated(20000);
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("INSERT INTO t (id, note) VALUES (:id, :note)"));
    sql.ParamByName(QStringLiteral("id")).SetInteger(1);
    sql.ParamByName(QStringLiteral("note")).SetString(text);
    sql.ExecQuery();
    sql.SetSQL(QStringLiteral("SELECT note FROM t WHERE id = 1"));
    sql.ExecQuery();
    EXPECT_EQ(sql.FieldByName(QStringLiteral("note")).AsString(), text);
    sql.Close();
    // A VARCHAR marker still refuses what it cannot carry.
    sql.SetSQL(QStringLiteral("INSERT INTO t (id, name) VALUES (:id, :name)"));
    sql.ParamByName(QStringLiteral("id")).SetInteger(2);
    sql.ParamByName(QStringLiteral("name")).SetString(text);
    // The same text bound to a VARCHAR(50) marker raises at execution, not when it is bound.
    EXPECT_THROW(sql.ExecQuery(), EDatabaseError);
}

TEST_F(IBXDatabase, UnknownNamesAndBadStatementsRaise)
{
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT id FROM t WHERE id= :id"));
    // An unknown parameter name raises at lookup, before anything is executed.
    EXPECT_THROW(sql.ParamByName(QStringLiteral("other")), EDatabaseError);
    sql.ParamByName(QStringLiteral("id")).SetInteger(1);
    sql.ExecQuery();
    EXPECT_THROW(sql.FieldByName(QStringLiteral("opciones")), EDatabaseError);
    sql.SetSQL(QStringLiteral("SELECT nothing FROM nowhere"));
    try {
        sql.ExecQuery();
        FAIL() << "a bad statement ran";
    } catch (const EDatabaseError& e) {
        // The server reports the unknown table with its name in upper case, and that text reaches
        // the exception's message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NOWHERE"))) << e.Message().toStdString();
    }
}

TEST_F(IBXDatabase, AStatementThatFailedToPrepareIsPreparedAfreshEachRun)
{
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT nothing FROM nowhere WHERE id= :id"));
    // Two runs: if a failed prepare left a half-built statement behind, the second run would
    // report that instead of the server's complaint.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        try {
            sql.ExecQuery();
            ADD_FAILURE() << "a bad statement ran";
        } catch (const EDatabaseError& e) {
            // The server's own complaint about the text, not one about a half-prepared statement.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("NOWHERE"))) << e.Message().toStdString();
        }
    }
    // New text on the same object then prepares and runs normally; the fresh table holds 0 rows.
    sql.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM t"));
    sql.ExecQuery();
    EXPECT_EQ(sql.FieldByName(QStringLiteral("n")).AsInteger(), 0);
}

TEST_F(IBXDatabase, CommitRetainingKeepsOtherCursorsOpen)
{
    for (int i = 1; i <= 3; ++i)
        Insert(i, QString::number(i));
    // Commits the three rows but keeps the transaction, and the cursors in it, open.
    tr.CommitRetaining();

    TIBSQL reader(&db);
    reader.SetSQL(QStringLiteral("SELECT id FROM t ORDER BY id"));
    reader.ExecQuery();
    EXPECT_EQ(reader.FieldByName(QStringLiteral("id")).AsInteger(), 1);
    Insert(10, QStringLiteral("x"));
    tr.CommitRetaining();
    // The reader opened before the second CommitRetaining still advances past it, to id 2.
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.FieldByName(QStringLiteral("id")).AsInteger(), 2);

    // Committed work is seen by another connection of the same process.
    TIBDatabase other;
    Configure(other);
    other.Open();
    TIBTransaction otherTr;
    other.SetDefaultTransaction(&otherTr);
    otherTr.StartTransaction();
    // 4 = the three first rows plus id 10, all committed before this connection started its
    // transaction.
    EXPECT_EQ(Count(other), 4);

    // Work rolled back is gone, and the rollback ends the cursors of its transaction.
    Insert(11, QStringLiteral("y"));
    // A full rollback discards id 11 and ends the reader's cursor, which then reports Eof. A new
    // transaction is needed before counting again.
    tr.Rollback();
    EXPECT_TRUE(reader.Eof());
    tr.StartTransaction();
    EXPECT_EQ(Count(db), 4);
}

TEST_F(IBXDatabase, StoredProcedureTakesInputsFromItsMetadata)
{
    TIBStoredProc proc;
    proc.SetDatabase(&db);
    proc.SetStoredProcName(QStringLiteral("ADD_MUL"));
    // Parameter names are matched regardless of case ("b", "A"); after ExecProc the outputs S and
    // P are read back through the same ParamByName: 7 + 6 = 13 and 7 × 6 = 42.
    proc.ParamByName(QStringLiteral("b")).SetInteger(6);
    proc.ParamByName(QStringLiteral("A")).SetInteger(7);
    proc.ExecProc();
    EXPECT_EQ(proc.ParamByName(QStringLiteral("S")).AsInteger(), 13);
    EXPECT_EQ(proc.ParamByName(QStringLiteral("p")).AsInteger(), 42);

    TIBStoredProc bad;
    bad.SetDatabase(&db);
    // A name that does not match a procedure exactly raises instead of being run.
    bad.SetStoredProcName(QStringLiteral("ADD_MUL; DROP TABLE t"));
    EXPECT_THROW(bad.ExecProc(), EDatabaseError);
}

TEST_F(IBXDatabase, ClosingTheDatabaseDropsStatementsThatWorkAgainAfterReconnecting)
{
    Insert(1, QStringLiteral("a"));
    tr.Commit();
    tr.StartTransaction();
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT name FROM t"));
    sql.ExecQuery();
    // Closing the connection also ends its transaction, and the statement cannot run until the
    // connection is reopened.
    db.Close();
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_THROW(sql.ExecQuery(), EDatabaseError);
    db.Open();
    tr.StartTransaction();
    // The same TIBSQL, with its text unchanged, works again once the connection is reopened and a
    // transaction is started.
    sql.ExecQuery();
    EXPECT_EQ(sql.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("a"));
}

TEST(IBXConnection, AMissingFileRaisesTheLibraryMessageAndStaysClosed)
{
    kovtest::TempDir dir;
    TIBDatabase database;
    database.SetDatabaseName(dir.File(QStringLiteral("missing.fdb")));
    database.SetParam(QStringLiteral("user_name"), kovtest::kDbUser);
    // A distinctive password lets the check below confirm that the error message does not repeat
    // it.
    database.SetParam(QStringLiteral("password"), QStringLiteral("secret-word"));
    try {
        database.Open();
        FAIL() << "a missing database opened";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secret-word")));
    }
    EXPECT_FALSE(database.Connected());
}

// Rows on pages past those the database had when it was made, read whole by DamagedFile.
const QString kRowsPastTheFirstPages =
    QStringLiteral("SET TERM ^ ;\n"
                   "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1500) DO BEGIN "
                   "INSERT INTO t (id, note) VALUES (:i, LPAD('', 2000, 'x')); i = i + 1; END END^\n"
                   "SET TERM ; ^\n");

// Returns an empty array when the file cannot be opened.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file in which opening the database, checking it whole and reading every row found damage;
// empty when they found none, or another failure.
QString DamagedFile(const QString& path)
{
    // Opens the file, checks its pages, then reads every note, so damage can surface at any of
    // those three steps.
    TIBDatabase database;
    TIBTransaction transaction;
    try {
        database.SetDatabaseName(path);
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.Open();
        database.CheckFileWhole();
        database.SetDefaultTransaction(&transaction);
        transaction.StartTransaction();
        TIBSQL sql(&database);
        sql.SetSQL(QStringLiteral("SELECT SUM(CHAR_LENGTH(note)) FROM t"));
        sql.ExecQuery();
    } catch (const EEngineError& e) {
        // Only a Damaged engine fault names a file. Other engine faults, such as a missing file,
        // and plain database errors give an empty string.
        return e.Fault == TEngineFault::Damaged ? e.Subject : QString();
    } catch (const EDatabaseError&) {
    }
    return {};
}

// ASSERT_* inside a void helper stops only this helper; the caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A database file that cannot be read whole is damaged, and named: cut short (found as it opens,
// by the check of its pages, or by the first read of a page it no longer holds) or holding no
// database at all. A file that is not there, or whole, is no damaged one.
TEST(IBXConnection, ADamagedFileIsNamedAndToldApartFromAMissingOne)
{
    kovtest::TempDir dir;
    const QString whole = kovtest::CreateScriptDatabase(dir, QStringLiteral("whole.fdb"), kScript);
    // The size just after creation, before the 1500 rows of 2000 characters add pages; the cases
    // below cut the file back to it.
    const qint64 made = QFileInfo(whole).size();
    kovtest::RunScript(whole, kRowsPastTheFirstPages);
    const QByteArray bytes = FileBytes(whole);
    // The file must be over twice its first size, so cutting it in half still drops pages and
    // differs from the "made" case.
    ASSERT_GT(bytes.size(), 2 * made);
    QByteArray noise(bytes.size(), Qt::Uninitialized);
    // A fixed seed makes the noise the same on every run.
    QRandomGenerator random(83);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const struct {
        const char* Case;
        QByteArray Bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"cut inside its first page", bytes.left(1000)},
        {"cut to the pages it was made with", bytes.left(made)},
        {"cut to half", bytes.left(bytes.size() / 2)},
        {"random bytes", noise},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.Case);
        // One path is reused, and each case overwrites the file left by the case before.
        const QString path = dir.File(QStringLiteral("damaged.fdb"));
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(DamagedFile(path), path);
    }
    // The whole file and a missing one must both give the empty string: only damage names a file.
    EXPECT_EQ(DamagedFile(whole), QString());
    EXPECT_EQ(DamagedFile(dir.File(QStringLiteral("missing.fdb"))), QString());
}

// A file cut short under an open connection fails at the first page it no longer holds; the
// engine's status names the file.
TEST(IBXConnection, APageReadPastTheEndOfACutFileIsDamageNamingTheFile)
{
    kovtest::TempDir dir;
    const QString path = kovtest::CreateScriptDatabase(dir, QStringLiteral("cut.fdb"), kScript);
    // Cutting back to this size removes exactly the pages that the rows were added on.
    const qint64 made = QFileInfo(path).size();
    kovtest::RunScript(path, kRowsPastTheFirstPages);
    TIBDatabase database;
    TIBTransaction transaction;
    database.SetDatabaseName(path);
    database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    database.Open();
    database.SetDefaultTransaction(&transaction);
    transaction.StartTransaction();
    // The file is shrunk while the connection stays open, so the loss is found by a page read
    // rather than when the file is opened.
    ASSERT_TRUE(QFile::resize(path, made));
    TIBSQL sql(&database);
    sql.SetSQL(QStringLiteral("SELECT SUM(CHAR_LENGTH(note)) FROM t"));
    try {
        sql.ExecQuery();
        FAIL() << "the rows were read from a file that no longer holds them";
    } catch (const EEngineError& e) {
        EXPECT_EQ(e.Fault, TEngineFault::Damaged);
        EXPECT_EQ(e.Subject, path);
    }
}

}  // namespace

// The program's own databases sync their pages; the tests' scratch databases do not.
TEST(IBXScript, CreatedDatabasesKeepTheWriteModeAsked)
{
    kovtest::TempDir dir;
    const struct {
        TWriteMode mode;
        int forced;
    } cases[] = {{TWriteMode::Forced, 1}, {TWriteMode::Async, 0}};
    for (const auto& c : cases) {
        // The file name carries the expected flag, so the two cases write separate files.
        const QString path = dir.File(QStringLiteral("w%1.fdb").arg(c.forced));
        CreateDatabaseFromScript(path, kScript, kovtest::kDbUser, kovtest::kDbPassword, c.mode);
        TIBDatabase database;
        database.SetDatabaseName(path);
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.Open();
        TIBTransaction transaction;
        database.SetDefaultTransaction(&transaction);
        transaction.StartTransaction();
        TIBSQL sql(&database);
        sql.SetSQL(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
        sql.ExecQuery();
        // The column is read by position because it is selected without an alias.
        EXPECT_EQ(sql.Fields(0).AsInteger(), c.forced);
        sql.Close();
        // Commits and closes before the next case, so no connection stays open on a file from an
        // earlier case.
        transaction.Commit();
        database.Close();
    }
}
