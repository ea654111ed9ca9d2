// The SQL helpers on the data module's statements of real databases.
#include "objects/GdiHelpers.h"
#include "objects/ListObject.h"
#include "objects/SqlHandle.h"
#include "tests/fixtures/DatabaseTest.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QtEndian>

namespace {

class SqlHandleTest : public kovtest::DatabaseTest {
protected:
    // The connection is made after the base SetUp, because it opens the databases and settings
    // that SetUp prepares. A failed connection ends the test there.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }

    // An element whose content is the given bytes.
    void PutElement(int code, const QByteArray& content, int options = 0)
    {
        // Commits and closes before returning, so the row is durable and the statement is free for
        // the test's next handle. The name is always "Elemento N", which the lookup and name tests
        // expect.
        SqlHandle sql;
        BindSqlHandle(sql, module.SqlQuery1);
        sql.SetSQL(QStringLiteral(
            "INSERT INTO elemento (codigo, nombre, opciones, contenido) VALUES (:codigo, :nombre, :opciones, :contenido)"));
        sql.SetParamInt(QStringLiteral("codigo"), code);
        sql.SetParamString(QStringLiteral("nombre"), QStringLiteral("Elemento %1").arg(code));
        sql.SetParamInt(QStringLiteral("opciones"), options);
        // The blob parameter is set on the underlying query, because the handle's helpers here
        // take only ints and strings.
        sql.Query()->ParamByName(QStringLiteral("contenido")).SetBlobData(content);
        sql.Execute();
        sql.Commit();
        sql.Close();
    }

    // Each test's own data module; every handle in a test is bound to one of its statements.
    TModuloDatos module;
};

// Writes each QChar as two little-endian bytes, then appends extraBytes 'x' bytes. For example,
// ("ab", 1) gives 61 00 62 00 78: five bytes, an odd count.
QByteArray Utf16(const QString& text, int extraBytes = 0)
{
    QByteArray bytes;
    for (QChar c : text) {
        char pair[2];
        qToLittleEndian<quint16>(c.unicode(), pair);
        bytes.append(pair, 2);
    }
    return bytes + QByteArray(extraBytes, 'x');
}

// The LookupField result is the column of the matching row. With no row (code 8) it is an empty
// QString. Either way the statement is left at Eof with its SQL text cleared.
TEST_F(SqlHandleTest, LookupFieldFindsTheRowOrGivesEmptyAndClosesTheStatement)
{
    PutElement(7, QByteArray());
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQueryA);
    EXPECT_EQ(sql.LookupField(QStringLiteral("elemento"), QStringLiteral("nombre"), QStringLiteral("codigo"), 7),
              QStringLiteral("Elemento 7"));
    EXPECT_EQ(sql.LookupField(QStringLiteral("elemento"), QStringLiteral("nombre"), QStringLiteral("codigo"), 8),
              QString());
    EXPECT_TRUE(module.SqlQueryA.Eof());
    EXPECT_TRUE(module.SqlQueryA.SQL().isEmpty());
    // Names are identifiers of the program; anything else never reaches the database.
    EXPECT_THROW(sql.LookupField(QStringLiteral("elemento"), QStringLiteral("nombre FROM elemento; --"),
                                 QStringLiteral("codigo"), 7),
                 EDatabaseError);
}

TEST_F(SqlHandleTest, BlobTextIsUtf16AndDropsAnOddByte)
{
    // Cases: an empty blob gives empty text, a trailing odd byte is dropped, and non-ASCII
    // characters such as ó and € survive as UTF-16 units.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(), QString()},
        {Utf16(QStringLiteral("ab"), 1), QStringLiteral("ab")},
        {Utf16(QStringLiteral("Canción €")), QStringLiteral("Canción €")},
    };
    // Each case gets its own row code, so the inserts never collide on the key.
    int code = 1;
    for (const auto& [bytes, text] : cases) {
        PutElement(code, bytes);
        SqlHandle sql;
        BindSqlHandle(sql, module.SqlQuery1);
        sql.OpenWithParam(QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo"),
                          QStringLiteral("codigo"), code);
        ASSERT_FALSE(sql.Eof());
        EXPECT_EQ(sql.FieldBlobText(QStringLiteral("contenido")), text) << code;
        sql.Close();
        ++code;
    }
}

TEST_F(SqlHandleTest, NameTextNeedsTheOptionsColumn)
{
    PutElement(3, QByteArray(), 9);
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT nombre, opciones FROM elemento WHERE codigo= :codigo"),
                      QStringLiteral("codigo"), 3);
    EXPECT_EQ(sql.FieldNameText(QStringLiteral("nombre")), QStringLiteral("Elemento 3"));
    // Reopens the same handle without Close. The result now lacks opciones, which FieldNameText
    // needs.
    sql.OpenWithParam(QStringLiteral("SELECT nombre FROM elemento WHERE codigo= :codigo"), QStringLiteral("codigo"), 3);
    EXPECT_THROW(sql.FieldNameText(QStringLiteral("nombre")), EDatabaseError);
}

TEST_F(SqlHandleTest, BlobFieldsGoToStreamsFilesAndObjects)
{
    // Two child objects are saved, so loading the blob back must give a count of 2.
    TListObject stored;
    stored.Add(new TListObject);
    stored.Add(new TListObject);
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    stored.SaveToStream(saved);
    PutElement(5, saved.data());

    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo"), QStringLiteral("codigo"),
                      5);
    QBuffer copy;
    copy.open(QIODevice::ReadWrite);
    // The prefix shows that FieldToStream writes at the stream's current position and keeps what
    // was there before.
    copy.write("head");
    EXPECT_TRUE(sql.FieldToStream(copy, QStringLiteral("contenido")));
    EXPECT_EQ(copy.data(), QByteArray("head") + saved.data());

    const QString file = dir.File(QStringLiteral("out.bin"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A longer existing file shows that FieldToFile replaces the whole file rather than
    // overwriting its start.
    old.write(QByteArray(100000, 'z'));
    old.close();
    sql.FieldToFile(file, QStringLiteral("contenido"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), saved.data());
    EXPECT_THROW(sql.FieldToFile(dir.File(QStringLiteral("no/such/folder/x")), QStringLiteral("contenido")),
                 EFCreateError);

    TListObject loaded;
    EXPECT_TRUE(sql.LoadObjectFromField(loaded, QStringLiteral("contenido")));
    EXPECT_EQ(loaded.Count(), 2);

    // The blob stream is read after Close and still yields the whole blob, so it does not depend
    // on the open statement.
    auto stream = sql.CreateBlobStream(&sql.Field(QStringLiteral("contenido")), bmRead);
    sql.Close();
    EXPECT_EQ(stream->readAll(), saved.data());
}

TEST_F(SqlHandleTest, PicturesComeFromBlobsAndEmptyOrBadOnesGiveNone)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    PutElement(1, png.data());
    PutElement(2, QByteArray());
    PutElement(3, QByteArray("not a picture"));

    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery1);
    const QString select = QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo");
    sql.OpenWithParam(select, QStringLiteral("codigo"), 1);
    // Receives the stream the picture was read from; its size must equal the PNG byte count.
    QIODevice* stream = nullptr;
    auto image = sql.LoadImageFromBlobStream(QStringLiteral("contenido"), &stream);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 3u);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size(), png.data().size());
    EXPECT_TRUE(sql.LoadImageFromBlob(QStringLiteral("contenido")));

    for (int code : {2, 3}) {
        sql.OpenWithParam(select, QStringLiteral("codigo"), code);
        // A non-null placeholder, so that the check below proves a failed load sets the
        // out-pointer to nullptr.
        stream = reinterpret_cast<QIODevice*>(&sql);
        EXPECT_FALSE(sql.LoadImageFromBlobStream(QStringLiteral("contenido"), &stream)) << code;
        EXPECT_EQ(stream, nullptr);
        EXPECT_FALSE(sql.LoadImageFromBlob(QStringLiteral("contenido"))) << code;
    }
}

TEST_F(SqlHandleTest, WritesCommitRetainingAndTimestampsRoundTrip)
{
    // 45123 days plus 10:30 as a fraction of a day: 37800 / 86400 = 0.4375, so when is 45123.4375.
    const double when = 45123.0 + (10 * 3600 + 30 * 60) / 86400.0;
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery2);
    sql.SetSQL(QStringLiteral(
        "INSERT INTO postit (codigo, usuario, bloque, titulo, texto, fecha, coorx, coory) VALUES ( :codigo,:usuario,:bloque,:titulo,:texto,:fecha,:coorx,:coory)"));
    // The read below looks this row up as code 1, so the generator's first value here is expected
    // to be 1.
    sql.SetParamInt(QStringLiteral("codigo"), NextGeneratorValue(203));
    sql.SetParamInt(QStringLiteral("usuario"), 1);
    sql.SetParamInt(QStringLiteral("bloque"), 101);
    sql.SetParamText(QStringLiteral("titulo"), QStringLiteral("Título"));
    sql.SetParamString(QStringLiteral("texto"), QStringLiteral("Línea 1\nLínea 2"));
    sql.SetParamDateTime(QStringLiteral("fecha"), when);
    sql.SetParamInt(QStringLiteral("coorx"), 10);
    sql.SetParamInt(QStringLiteral("coory"), -20);
    sql.Execute();
    sql.Commit();
    // Commit keeps the transaction running, so the reader below works inside it.
    EXPECT_TRUE(module.TransDefault2.InTransaction());

    // Repeat with the same text: a new run with a new value.
    SqlHandle reader;
    BindSqlHandle(reader, module.SqlQuery2);
    reader.OpenWithParam(QStringLiteral("SELECT titulo, texto, fecha, coory FROM postit WHERE codigo= :codigo"),
                         QStringLiteral("codigo"), 1);
    EXPECT_EQ(reader.FieldString(QStringLiteral("titulo")), QStringLiteral("Título"));
    EXPECT_EQ(reader.FieldString(QStringLiteral("texto")), QStringLiteral("Línea 1\nLínea 2"));
    EXPECT_NEAR(reader.Field(QStringLiteral("fecha")).AsDateTime(), when, 1e-9);
    EXPECT_EQ(reader.FieldInt(QStringLiteral("coory")), -20);
    // Reset keeps the SQL text, so only the parameter changes. No row has code 2, so the result is
    // at Eof.
    reader.Reset();
    reader.SetParamInt(QStringLiteral("codigo"), 2);
    reader.Open();
    EXPECT_TRUE(reader.Eof());
    reader.Close();

    // The row is durable: a separate connection sees it.
    TIBDatabase other;
    other.SetDatabaseName(usersPath);
    other.SetParam(QStringLiteral("user_name"), kovtest::kDbUser);
    other.SetParam(QStringLiteral("password"), kovtest::kDbPassword);
    other.Open();
    TIBTransaction otherTr;
    other.SetDefaultTransaction(&otherTr);
    SqlHandle seen;
    // The statement is created on the other connection and handed to the handle. Owner takes it
    // back so it is deleted at scope end, before otherTr and other.
    InitSqlHandle(seen, *std::make_unique<TIBSQL>(&other).release());
    std::unique_ptr<TIBSQL> owner(seen.Query());
    seen.OpenWithParam(QStringLiteral("SELECT COUNT(*) AS n FROM postit WHERE codigo= :codigo"),
                       QStringLiteral("codigo"), 1);
    EXPECT_EQ(seen.FieldInt(QStringLiteral("n")), 1);
}

TEST_F(SqlHandleTest, AFailedCommitRollsBackAndRaises)
{
    // The trigger raises commit_refused on commit only when this transaction's context variable
    // REFUSE is '1'.
    kovtest::RunScript(
        usersPath,
        QStringLiteral("CREATE EXCEPTION commit_refused 'commit refused';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER refuse_commit ON TRANSACTION COMMIT AS BEGIN "
                       "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REFUSE') = '1') THEN EXCEPTION commit_refused; END^\n"
                       "SET TERM ; ^\n"));
    // The databases are reconnected after the script, so the test runs on a new connection made
    // after the trigger exists.
    module.CloseDatabases();
    ASSERT_TRUE(ConnectDatabases(nullptr));
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery2);
    sql.ExecSQL(QStringLiteral("INSERT INTO bloque_dos (codigo, nombre) VALUES (5, 'cinco')"));
    // Sets the variable in the same transaction as the insert above, so that transaction's commit
    // is refused.
    sql.ExecSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'REFUSE', '1') FROM RDB$DATABASE"));
    EXPECT_THROW(sql.Commit(), EDatabaseError);
    // After the failed commit the transaction has ended and the insert was rolled back, so the
    // lookup finds no row.
    EXPECT_FALSE(module.TransDefault2.InTransaction());
    EXPECT_EQ(sql.LookupField(QStringLiteral("bloque_dos"), QStringLiteral("nombre"), QStringLiteral("codigo"), 5),
              QString());
}

TEST_F(SqlHandleTest, SetSqlClosesAnOpenResultFirst)
{
    PutElement(1, QByteArray());
    PutElement(2, QByteArray());
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery1);
    sql.SetSQL(QStringLiteral("SELECT codigo FROM elemento ORDER BY codigo"));
    sql.Open();
    EXPECT_EQ(sql.FieldKey(QStringLiteral("codigo")), 1);
    // SetSQL on a handle with an open result closes it first, so Open with the new text succeeds.
    // With descending order the rows come 2 then 1, and Next then reports the end.
    sql.SetSQL(QStringLiteral("SELECT codigo FROM elemento ORDER BY codigo DESC"));
    sql.Open();
    EXPECT_EQ(sql.FieldKey(QStringLiteral("codigo")), 2);
    ASSERT_TRUE(sql.Next());
    EXPECT_EQ(sql.FieldKey(QStringLiteral("codigo")), 1);
    EXPECT_FALSE(sql.Next());
}

}  // namespace
