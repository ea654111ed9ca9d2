// The exams pane on a real book database: its rows in the database's order under one heading,
// none at all for a book without exams, and the exam command a chosen row sends.
#include "controls/base/SharedResources.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "objects/ListIndex.h"
#include "platform/win32/WinTest.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/indexes/WndIdxExamen.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/DbFixture.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Stands in as the index's owner: a top-level window that records every command it receives.
class ExamCommandSpy : public TWndBase {
public:
    std::vector<std::pair<int, std::intptr_t>> Commands;
    // WS_CHILD is swapped for WS_POPUP so the spy can be created with no parent window.
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    // Commands are kept in arrival order with their values, so a test can check both which
    // commands came and in what sequence.
    void HandleCommand(TWndCommand& command) override { Commands.emplace_back(command.Code, command.Value); }
};

class ExamsIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kovtest::LayDemoDatabases(dir.Path());
        SetConfigDefaults();
        DataSettings.Book.FileName = dir.File(QStringLiteral("libro.fdb"));
        DataSettings.Users.FileName = dir.File(QStringLiteral("usuarios.fdb"));
    }
    // The demo's own exam stays first unless the script removes it; rows added to a table that
    // lost none come back in the order they were added.
    void Open(const QString& script)
    {
        // The script runs on the database file before ConnectDatabases, so the index loads the
        // changed table.
        kovtest::RunScript(dir.File(QStringLiteral("libro.fdb")), script);
        CreateSharedResources();
        AcquireSharedStyles();
        // The data module must exist before ConnectDatabases, and it is released after the spy in
        // TearDown.
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        spy = std::make_unique<ExamCommandSpy>();
        spy->SetBounds(0, 0, 1000, 700);
        index = new TWndIdxExamen;
        index->SetAlign(alLeft);
        index->SetWidth(380);
        index->SetOwner(spy.get());
        index->ApplyStyle(CurrentStyle->AutoEvaIndex);
        spy->Show(true);
        spy->AlignChildren();
        // Reload(-1) builds the rows from the database. Each test calls Open, so nothing is loaded
        // before the script has run.
        index->Reload(-1);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of Open: windows first, then the data module, then
        // the shared styles and resources.
        spy.reset();
        module.reset();
        ReleaseSharedStyles();
        FreeSharedResources();
    }
    std::vector<std::tuple<int, int, QString, QString>> Rows() const
    {
        std::vector<std::tuple<int, int, QString, QString>> rows;
        // Each row is captured as its level, code, running number text and caption, so whole lists
        // compare in one expectation.
        for (int i = 0; i < index->RowCount(); ++i)
            rows.emplace_back(index->Row(i)->Level, index->Row(i)->Code, index->Row(i)->Number, index->Row(i)->Caption);
        return rows;
    }

    kovtest::TempDir dir;
    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<ExamCommandSpy> spy;
    TWndIdxExamen* index = nullptr;
};

TEST_F(ExamsIndexTest, ExamsAreNumberedUnderTheirHeadingAndAChosenOneSendsTheExamCommand)
{
    Open(QStringLiteral("INSERT INTO examen (codigo, nombre) VALUES (7, 'Historia');\n"
                        "INSERT INTO examen (codigo, nombre) VALUES (3, 'Matemáticas');\n"
                        "INSERT INTO examen (codigo, nombre) VALUES (12, 'Lengua');\n"));
    using Row = std::tuple<int, int, QString, QString>;
    // The heading is level 0 with code 0. The exams follow at level 1 in insertion order (7, 3,
    // 12), not code order, and are numbered 1 to 4 by position.
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, 0, "", "EXÁMENES"},
                                        {1, 1, "1", "Examen de repaso"},
                                        {1, 7, "2", "Historia"},
                                        {1, 3, "3", "Matemáticas"},
                                        {1, 12, "4", "Lengua"}}));
    // Row 3 is "Matemáticas", whose code 3 becomes the command value.
    index->ActivateRow(index->Row(3));
    index->ActivateRow(index->Row(0));  // the heading sends nothing
    EXPECT_EQ(spy->Commands, (std::vector<std::pair<int, std::intptr_t>>{{cmExam, 3}}));
}

TEST_F(ExamsIndexTest, ABookWithoutExamsShowsNotEvenTheHeading)
{
    // With the table emptied, no rows are built at all, not even the heading row at level 0.
    Open(QStringLiteral("DELETE FROM examen;\n"));
    EXPECT_EQ(index->RowCount(), 0);
}

}  // namespace
