// The reader's session on a book and a users database made from the schemas: the reader's
// marks of a page, a visit recorded and found again as the page read last in a later run,
// nothing read or written in read-only mode, and the views that show pages to no reader (the
// exam's questions, printing) working without a session.
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "objects/UserRows.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/LstPagina.h"
#include "reader/page/ReaderSession.h"
#include "reader/tools/WndExamen.h"
#include "tests/fixtures/DatabaseTest.h"

#include <memory>

namespace {

constexpr int kReader = 1;
constexpr int kPage = 4;
const QDateTime kFirstRun(QDate(2026, 5, 4), QTime(9, 0));

class ReaderSessionTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kovtest::RunScript(bookPath, QStringLiteral("INSERT INTO bloque (codigo, nombre) VALUES (40, 'Las hojas');\n"
                                                    "INSERT INTO pagina (codigo, bloque) VALUES (4, 40);\n"
                                                    "INSERT INTO bloque (codigo, nombre) VALUES (50, 'Los tallos');\n"
                                                    "INSERT INTO pagina (codigo, bloque) VALUES (5, 50);\n"));
        // Two reading points and a post-it of the reader on page 4, and another reader's note.
        kovtest::RunScript(
            usersPath,
            QStringLiteral(
                "INSERT INTO postit (codigo, usuario, bloque, titulo, coorx, coory) VALUES (7, 1, 4, 'Repasar', 300, 40);\n"
                "INSERT INTO punto_lectura (codigo, usuario, bloque, nombre, coorx, coory) VALUES (2, 1, 4, 'Aquí', 10, 20);\n"
                "INSERT INTO punto_lectura (codigo, usuario, bloque, nombre, coorx, coory) VALUES (3, 1, 4, 'Luego', 50, 60);\n"
                "INSERT INTO postit (codigo, usuario, bloque, titulo, coorx, coory) VALUES (8, 2, 4, 'Ajena', 0, 0);\n"));
        CreateSharedResources();
        TestSetNow(kFirstRun);
    }
    void TearDown() override
    {
        module.reset();
        TestSetNow(QDateTime());
        FreeSharedResources();
        DatabaseTest::TearDown();
    }

    void Connect()
    {
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }

    static std::unique_ptr<TPagina> Page(int code)
    {
        auto page = std::make_unique<TPagina>();
        page->LoadFromDatabase(code);
        return page;
    }

    std::unique_ptr<TModuloDatos> module;
};

struct TMarkSeen {
    QString Type;
    int Code;
    QString Hint;
    int Left, Top;
    bool operator==(const TMarkSeen&) const = default;
};

std::vector<TMarkSeen> Seen(const std::vector<std::unique_ptr<TCtrlToolBase>>& marks)
{
    std::vector<TMarkSeen> seen;
    for (const auto& mark : marks) {
        EXPECT_EQ(mark->User, kReader);
        seen.push_back({mark->GetTypeName(), mark->Code, mark->GetHint(), mark->Left, mark->Top});
    }
    return seen;
}

// Reading points come first, so that post-its lie over them; another reader's notes stay out.
TEST_F(ReaderSessionTest, TheReadersMarksOfAPageComeAsMarkers)
{
    Connect();
    const TReaderSession session(kReader, NowDateTime());
    const std::vector<TMarkSeen> expected = {
        {QStringLiteral("TCtrlToolPoint"), 2, QStringLiteral("Aquí"), 10, 20},
        {QStringLiteral("TCtrlToolPoint"), 3, QStringLiteral("Luego"), 50, 60},
        {QStringLiteral("TCtrlToolPostit"), 7, QStringLiteral("Repasar"), 300, 40},
    };
    EXPECT_EQ(Seen(session.LoadMarks(kPage)), expected);
    EXPECT_TRUE(session.LoadMarks(5).empty());
}

// Pages are turned often: after the first page the session's reads of marks stay prepared, a
// note written in between (with its hard commit) is seen at once, and a users database
// attached anew is read through statements made on it.
TEST_F(ReaderSessionTest, TurningPagesRunsTheMarkReadsWithoutPreparingThem)
{
    Connect();
    const TReaderSession session(kReader, NowDateTime());
    ASSERT_EQ(session.LoadMarks(kPage).size(), 3u);
    const TIBSQLCounters before = IBSQLCounters();
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_TRUE(session.LoadMarks(5).empty());
        EXPECT_EQ(session.LoadMarks(kPage).size(), 3u);
    }
    InsertPostitRow(9, kReader, 5, TPostitText{QStringLiteral("Nuevo"), QString()}, 1, 2);
    const TIBSQLCounters written = IBSQLCounters();
    const std::vector<TMarkSeen> onPage5 = {{QStringLiteral("TCtrlToolPostit"), 9, QStringLiteral("Nuevo"), 1, 2}};
    EXPECT_EQ(Seen(session.LoadMarks(5)), onPage5);
    const TIBSQLCounters after = IBSQLCounters();
    EXPECT_EQ(written.Runs - before.Runs, 6u * 2u + 1u);
    EXPECT_EQ(after.Runs - written.Runs, 2u);
    EXPECT_EQ(written.Prepares - before.Prepares, 1u);  // the insert's own
    EXPECT_EQ(after.Prepares, written.Prepares);

    module.reset();
    Connect();
    EXPECT_EQ(Seen(session.LoadMarks(5)), onPage5);
}

// A visit of this run is not the page read last; the next run finds it.
TEST_F(ReaderSessionTest, AVisitIsFoundAsThePreviousPageInTheNextRun)
{
    Connect();
    TReaderSession first(kReader, NowDateTime());
    TestSetNow(kFirstRun.addSecs(25));
    first.RecordVisit(*Page(kPage));
    EXPECT_EQ(first.FindPreviousVisited(), -1);

    TestSetNow(kFirstRun.addSecs(3600));
    TReaderSession next(kReader, NowDateTime());
    TestSetNow(kFirstRun.addSecs(3700));
    next.RecordVisit(*Page(5));
    EXPECT_EQ(next.FindPreviousVisited(), kPage);
    TestSetNow(kFirstRun.addSecs(7200));
    EXPECT_EQ(TReaderSession(kReader, NowDateTime()).FindPreviousVisited(), 5);
    // Another reader has read nothing.
    EXPECT_EQ(TReaderSession(2, NowDateTime()).FindPreviousVisited(), -1);
}

TEST_F(ReaderSessionTest, ReadOnlyTheSessionReadsAndWritesNothing)
{
    DataSettings.DBReadOnly = true;
    Connect();
    TReaderSession session(kReader, NowDateTime());
    EXPECT_TRUE(session.LoadMarks(kPage).empty());
    TestSetNow(kFirstRun.addSecs(25));
    session.RecordVisit(*Page(kPage));
    EXPECT_EQ(session.FindPreviousVisited(), 0);
    EXPECT_EQ(ReadPreviousVisited(kReader, ReadVisitMark(), ToDateTime(kFirstRun.addSecs(60))), -1);
}

// The book's view shows the reader's marks through its session and records its visit when the
// visit timer ticks; the exam's and the printing views have no reader: no marks, no visit,
// no page read last.
TEST_F(ReaderSessionTest, OnlyTheBooksViewHasAReader)
{
    Connect();
    TLstPagina book;
    ASSERT_TRUE(book.Session);
    EXPECT_EQ(book.ReaderUser(), kReader);
    book.LoadPage(kPage);
    book.LoadReaderMarks(kPage);
    ASSERT_TRUE(book.ToolList);
    EXPECT_EQ(book.ToolList->Count(), 3);
    TestSetNow(kFirstRun.addSecs(25));
    book.TimerTick(kVisitTimer);
    EXPECT_EQ(ReadPreviousVisited(kReader, ReadVisitMark(), ToDateTime(kFirstRun.addSecs(60))), kPage);

    TLstContentPregunta exam;
    TLstContent print;
    for (TLstContent* view : {static_cast<TLstContent*>(&exam), &print}) {
        EXPECT_FALSE(view->Session);
        EXPECT_EQ(view->ReaderUser(), 0);
        view->LoadPage(5);
        view->LoadReaderMarks(5);
        EXPECT_TRUE(!view->ToolList || view->ToolList->Count() == 0);
        view->LoadAnswers(QStringLiteral("[Nadie]:[5]\n"));
        TestSetNow(kFirstRun.addSecs(90));
        view->TimerTick(kVisitTimer);
        EXPECT_EQ(view->FindPreviousVisited(), -1);
    }
    EXPECT_EQ(ReadPreviousVisited(kReader, ReadVisitMark(), ToDateTime(kFirstRun.addSecs(120))), kPage);
}

}  // namespace
