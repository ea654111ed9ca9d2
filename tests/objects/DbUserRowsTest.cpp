// The users database's rows as the reader keeps them: post-its, reading points, page names and
// visits, on a users database made from the schema. Every write is committed for real (the
// transaction ends, so the database's oldest snapshot moves on), and read-only mode touches
// nothing.
#include "objects/BaseDatos.h"
#include "objects/SqlHandle.h"
#include "objects/UserRows.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DatabaseTest.h"

#include <QCryptographicHash>
#include <QFile>
#include <functional>

namespace {

class UserRowsTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Page 5 shows block 50: a page code is no block code.
        kovtest::RunScript(bookPath, QStringLiteral("INSERT INTO bloque (codigo, nombre) VALUES (50, 'Capítulo dos');\n"
                                                    "INSERT INTO bloque (codigo, nombre) VALUES (5, 'Otro bloque');\n"
                                                    "INSERT INTO pagina (codigo, bloque) VALUES (5, 50);\n"));
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }

    // One value of the users database, as text; empty without a row.
    QString UsersValue(const QString& text, const QString& column)
    {
        SqlHandle sql;
        BindSqlHandle(sql, module.SqlQuery2);
        sql.SetSQL(text);
        sql.Open();
        const QString value = sql.Eof() ? QString() : sql.FieldString(column);
        sql.Close();
        return value;
    }

    void ExpectCommitted(const char* what)
    {
        EXPECT_FALSE(module.TransDefault2.InTransaction()) << what;
        EXPECT_FALSE(module.SqlQuery2.CursorOpen()) << what;
    }

    TModuloDatos module;
};

TEST_F(UserRowsTest, PostitsAreStoredFoundMovedEditedAndDeleted)
{
    InsertPostitRow(7, 1, 5, TPostitText{QStringLiteral("Repasar"), QStringLiteral("Línea uno\nLínea dos")}, 10, 20);
    ExpectCommitted("insert");
    InsertPostitRow(8, 2, 5, TPostitText{QStringLiteral("De otro lector"), QStringLiteral("x")}, 1, 1);

    const std::vector<TMarkRow> marks = ReadPostitMarks(5, 1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Code, 7);
    EXPECT_EQ(marks[0].Name, QStringLiteral("Repasar"));
    EXPECT_EQ(marks[0].X, 10);
    EXPECT_EQ(marks[0].Y, 20);
    EXPECT_TRUE(ReadPostitMarks(6, 1).empty());

    UpdatePostitText(7, TPostitText{QStringLiteral("Repaso"), QStringLiteral("Otra nota")});
    UpdatePostitPlace(7, 30, 40);
    ExpectCommitted("updates");
    const std::optional<TPostitText> note = ReadPostitText(7);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Title, QStringLiteral("Repaso"));
    EXPECT_EQ(note->Text, QStringLiteral("Otra nota"));
    const TMarkPlace place = ReadPostitPlace(7);
    EXPECT_EQ(place.Block, 5);
    EXPECT_EQ(place.X, 30);
    EXPECT_EQ(place.Y, 40);

    DeletePostitRow(7);
    ExpectCommitted("delete");
    EXPECT_FALSE(ReadPostitText(7));
    const TMarkPlace gone = ReadPostitPlace(7);
    EXPECT_EQ(gone.Block + gone.X + gone.Y, 0);
    EXPECT_EQ(ReadPostitCodes(2), std::vector<int>{8});
}

TEST_F(UserRowsTest, PostitsOfATitleAreListedByPage)
{
    InsertPostitRow(1, 1, 30, TPostitText{QStringLiteral("Beta"), QStringLiteral("t")}, 0, 0);
    InsertPostitRow(2, 1, 20, TPostitText{QStringLiteral("Alfa"), QStringLiteral("t")}, 0, 0);
    InsertPostitRow(3, 1, 10, TPostitText{QStringLiteral("Alfa"), QStringLiteral("t")}, 0, 0);
    EXPECT_EQ(ReadPostitCodes(1), (std::vector<int>{3, 2, 1}));
    const std::vector<TMarkRow> titles = ReadPostitTitles(1);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0].Code, 3);
    EXPECT_EQ(titles[2].Name, QStringLiteral("Beta"));
}

TEST_F(UserRowsTest, ReadingPointsAreStoredRenamedMovedAndDeleted)
{
    InsertReadingPointRow(4, 1, 5, QStringLiteral("Aquí me quedé"), 3, 900);
    InsertReadingPointRow(5, 1, 6, QStringLiteral("Otra"), 0, 0);
    const std::vector<TMarkRow> marks = ReadReadingPointMarks(5, 1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Name, QStringLiteral("Aquí me quedé"));
    EXPECT_EQ(marks[0].Y, 900);

    UpdateReadingPointName(4, QStringLiteral("Seguir"));
    UpdateReadingPointPlace(4, 8, 9);
    ExpectCommitted("updates");
    EXPECT_EQ(ReadReadingPointNames(1).size(), 2u);
    const TMarkPlace place = ReadReadingPointPlace(4);
    EXPECT_EQ(place.Block, 5);
    EXPECT_EQ(place.X, 8);
    EXPECT_EQ(place.Y, 9);
    EXPECT_EQ(ReadReadingPointMarks(5, 1).at(0).Name, QStringLiteral("Seguir"));

    DeleteReadingPointRow(4);
    EXPECT_EQ(ReadReadingPointPlace(4).Block, 0);
    EXPECT_EQ(ReadReadingPointNames(1).size(), 1u);
}

// A mark stored again under its code, as the reader does when the server's answer to the first
// store was lost after its commit, stays one mark, as it was stored last.
TEST_F(UserRowsTest, AMarkStoredAgainUnderItsCodeIsOneMark)
{
    InsertPostitRow(7, 1, 5, TPostitText{QStringLiteral("Repasar"), QStringLiteral("Primera vez")}, 10, 20);
    InsertPostitRow(7, 1, 5, TPostitText{QStringLiteral("Repasar"), QStringLiteral("Otra vez")}, 10, 20);
    EXPECT_EQ(ReadPostitCodes(1), std::vector<int>{7});
    EXPECT_EQ(ReadPostitText(7)->Text, QStringLiteral("Otra vez"));

    InsertReadingPointRow(4, 1, 5, QStringLiteral("Aquí"), 3, 9);
    InsertReadingPointRow(4, 1, 5, QStringLiteral("Aquí me quedé"), 3, 9);
    const std::vector<TMarkRow> points = ReadReadingPointNames(1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Name, QStringLiteral("Aquí me quedé"));
}

// The name is looked up by the page's block: page 5 shows block 50, not block 5.
TEST_F(UserRowsTest, APagesNameIsKeptFromTheBookOrAsGiven)
{
    const QString nameOf5 = QStringLiteral("SELECT nombre FROM bloque_dos WHERE codigo= 5");
    RecordBlockName(5, QString());
    EXPECT_EQ(UsersValue(nameOf5, QStringLiteral("nombre")), QStringLiteral("Capítulo dos"));
    RecordBlockName(5, QString());  // an empty name never replaces one
    EXPECT_EQ(UsersValue(nameOf5, QStringLiteral("nombre")), QStringLiteral("Capítulo dos"));
    RecordBlockName(5, QStringLiteral("Capítulo 2"));
    ExpectCommitted("name");
    EXPECT_EQ(UsersValue(nameOf5, QStringLiteral("nombre")), QStringLiteral("Capítulo 2"));

    RecordBlockName(99, QString());  // a page the book lacks
    EXPECT_EQ(UsersValue(QStringLiteral("SELECT COUNT(*) AS n FROM bloque_dos WHERE codigo= 99 AND nombre= ''"),
                         QStringLiteral("n")),
              QStringLiteral("1"));
}

TEST_F(UserRowsTest, VisitsAreRecordedOnceAndTheLastOneBeforeARunIsFound)
{
    const QDateTime monday(QDate(2026, 3, 2), QTime(10, 0));
    EXPECT_EQ(ReadVisitMark(), 0);
    EXPECT_EQ(ReadPreviousVisited(1, 0, ToDateTime(monday)), -1);

    RecordVisit(5, 1, QStringLiteral("Página cinco"), ToDateTime(monday));
    ExpectCommitted("first visit");
    EXPECT_EQ(
        UsersValue(QStringLiteral("SELECT visitado FROM bloque_visitado WHERE bloque= 5"), QStringLiteral("visitado")),
        QStringLiteral("1"));
    EXPECT_EQ(UsersValue(QStringLiteral("SELECT nombre FROM bloque_dos WHERE codigo= 5"), QStringLiteral("nombre")),
              QStringLiteral("Página cinco"));
    RecordVisit(6, 1, QStringLiteral("Seis"), ToDateTime(monday.addSecs(60)));
    RecordVisit(5, 1, QStringLiteral("Página cinco"), ToDateTime(monday.addSecs(120)));
    RecordVisit(7, 2, QStringLiteral("De otro lector"), ToDateTime(monday.addSecs(180)));
    EXPECT_EQ(UsersValue(QStringLiteral("SELECT COUNT(*) AS n FROM bloque_visitado"), QStringLiteral("n")),
              QStringLiteral("3"));
    EXPECT_EQ(ReadVisitMark(), 4);

    // A run that began at the mark given (the visits made so far).
    const struct {
        const char* what;
        int mark;
        int user;
        int found;
    } cases[] = {
        {"before the first visit", 0, 1, -1},
        // A page keeps only its latest visit: page 5's first one was moved to the third place.
        {"between the first visit and the next", 1, 1, -1},
        {"after page 6 and before page 5's latest", 2, 1, 6},
        {"after everything", 4, 1, 5},
        {"another reader", 4, 2, 7},
        {"a reader without visits", 4, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPreviousVisited(c.user, c.mark, ToDateTime(monday.addDays(1))), c.found) << c.what;
}

// Visits are found in the order they were made, whatever the clock said: the hour that comes twice
// as summer time ends (Europe/Madrid, 25 October 2026), and a clock set back by a day.
TEST_F(UserRowsTest, TheLastVisitIsTheLastMadeWhateverTheClockSaid)
{
    const QDate autumn(2026, 10, 25);
    const struct {
        const char* what;
        QDateTime first, second;
    } cases[] = {
        {"the hour that comes twice", QDateTime(autumn, QTime(2, 40)), QDateTime(autumn, QTime(2, 10))},
        {"a clock set back a day", QDateTime(autumn, QTime(12, 0)), QDateTime(autumn.addDays(-1), QTime(12, 0))},
    };
    int page = 10;
    for (const auto& c : cases) {
        RecordVisit(page, 1, QStringLiteral("Antes"), ToDateTime(c.first));
        RecordVisit(page + 1, 1, QStringLiteral("Después"), ToDateTime(c.second));
        EXPECT_EQ(ReadPreviousVisited(1, ReadVisitMark(), ToDateTime(QDateTime(autumn, QTime(3, 0)))), page + 1)
            << c.what;
        page += 2;
    }
}

class UserRowsKeptTest : public kovtest::DatabaseTest {};

// A users database kept before visits were numbered: its visits are found by their dates until
// the reader records one, which numbers it, and every later visit is later than those.
TEST_F(UserRowsKeptTest, AUsersDatabaseWithoutVisitNumbersGetsThemAndKeepsItsVisits)
{
    kovtest::RunScript(usersPath, QStringLiteral("ALTER TABLE bloque_visitado DROP orden;\n"
                                                 "DROP SEQUENCE gen_bloque_visitado;\n"
                                                 "INSERT INTO bloque_visitado (bloque, usuario, fecha, visitado) "
                                                 "VALUES (8, 1, '2026-03-01 10:00:00', 1);\n"
                                                 "INSERT INTO bloque_visitado (bloque, usuario, fecha, visitado) "
                                                 "VALUES (9, 1, '2026-03-01 11:00:00', 1);\n"));
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    const TDateTime now = ToDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

    const int mark = ReadVisitMark();
    EXPECT_EQ(ReadPreviousVisited(1, mark, now), 9);
    RecordVisit(8, 1, QStringLiteral("Ocho"), ToDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    EXPECT_EQ(ReadPreviousVisited(1, mark, now), 9) << "a visit of this run";
    EXPECT_EQ(ReadPreviousVisited(1, ReadVisitMark(), now), 8) << "the next run";
}

TEST_F(UserRowsTest, NowIsTheWallClockTestsHold)
{
    const QDateTime moment(QDate(2026, 1, 1), QTime(12, 0));
    TestSetNow(moment);
    EXPECT_DOUBLE_EQ(NowDateTime(), ToDateTime(moment));
    TestSetNow(QDateTime());
    EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1899, 12, 31), QTime(6, 0))), 1.25);
}

class ReadOnlyUserRowsTest : public kovtest::DatabaseTest {};

// In read-only mode the users database is never opened: reads find nothing, writes do nothing,
// and the file stays as it was, byte for byte.
TEST_F(ReadOnlyUserRowsTest, NothingRunsAndTheFileIsUntouched)
{
    auto digest = [this] {
        QFile file(usersPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    {
        DataSettings.DBReadOnly = true;
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        EXPECT_FALSE(UsersWritable());
        InsertPostitRow(1, 1, 5, TPostitText{QStringLiteral("t"), QStringLiteral("x")}, 0, 0);
        InsertReadingPointRow(1, 1, 5, QStringLiteral("p"), 0, 0);
        UpdatePostitPlace(1, 1, 1);
        RecordVisit(5, 1, QStringLiteral("n"), NowDateTime());
        RecordBlockName(5, QStringLiteral("n"));
        DeletePostitRow(1);
        EXPECT_TRUE(ReadPostitMarks(5, 1).empty());
        EXPECT_TRUE(ReadReadingPointNames(1).empty());
        EXPECT_EQ(ReadPreviousVisited(1, ReadVisitMark(), NowDateTime()), -1);
    }
    EXPECT_EQ(digest(), before);
}

}  // namespace
