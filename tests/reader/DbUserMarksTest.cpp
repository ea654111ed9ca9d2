// Placing a note through its dialog on a users database made from the schema: what the
// generator and the dialog's answer decide about the row and the marker.
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlButton.h"
#include "objects/UserRows.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndPoint.h"
#include "reader/page/WndPostit.h"
#include "tests/fixtures/NativeModal.h"
#include "tests/fixtures/DatabaseTest.h"
#include "tests/reader/ReaderFixture.h"

#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

using kovtest::AnswerModal;

namespace {

void Press(TWndBase& window, int code)
{
    TWndBase::ExecuteCommand(&window, std::make_unique<TWndCommand>(&window, code));
}

class UserMarksTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kovtest::RunScript(bookPath, QStringLiteral("INSERT INTO bloque (codigo, nombre) VALUES (40, 'Las hojas');\n"
                                                    "INSERT INTO pagina (codigo, bloque) VALUES (4, 40);\n"));
        CreateSharedResources();
    }
    void TearDown() override
    {
        FreeSharedResources();
        DatabaseTest::TearDown();
    }

    void Connect()
    {
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        page.LoadFromDatabase(4);
        ASSERT_EQ(page.GetCode(), 4);
    }

    std::unique_ptr<TCtrlToolPostit> PlacePostit()
    {
        std::unique_ptr<TCtrlToolPostit> marker;
        AnswerModal<TWndEditPostit>([&] { marker.reset(InsertPostit(nullptr, 1, &page, 100, 200)); },
                                    [](TWndEditPostit& dialog) {
                                        dialog.SetText(QStringLiteral("Nota"));
                                        Press(dialog, kDialogAccept);
                                    });
        return marker;
    }

    std::unique_ptr<TModuloDatos> module;
    TPagina page;
};

TEST_F(UserMarksTest, AnAcceptedNoteIsStoredCentredWithThePagesName)
{
    Connect();
    const std::unique_ptr<TCtrlToolPostit> marker = PlacePostit();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->Code, 1);
    EXPECT_EQ(marker->GetHint(), QStringLiteral("Las hojas"));  // the title offered was kept
    EXPECT_EQ(marker->Left, 100 - marker->Width / 2);
    const std::vector<TMarkRow> rows = ReadPostitMarks(4, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Y, marker->Top);
    EXPECT_EQ(ReadPostitText(1)->Text, QStringLiteral("Nota"));
}

// Accept (or Enter) does nothing while the title or the text is empty; the title takes at most
// 128 characters.
TEST_F(UserMarksTest, ANoteNeedsATitleAndAText)
{
    Connect();
    std::unique_ptr<TCtrlToolPostit> marker;
    AnswerModal<TWndEditPostit>([&] { marker.reset(InsertPostit(nullptr, 1, &page, 100, 200)); },
                                [](TWndEditPostit& dialog) {
                                    EXPECT_FALSE(dialog.AcceptButton->Enabled);
                                    Press(dialog, kDialogAccept);
                                    EXPECT_EQ(dialog.ModalResult, 0);
                                    dialog.SetTitle(QString());
                                    dialog.SetText(QStringLiteral("Texto"));
                                    Press(dialog, kDialogAccept);
                                    EXPECT_EQ(dialog.ModalResult, 0);
                                    dialog.SetTitle(QString(200, u'a'));
                                    EXPECT_EQ(dialog.GetTitle().size(), 128);
                                    EXPECT_TRUE(dialog.AcceptButton->Enabled);
                                    Press(dialog, kDialogAccept);
                                });
    ASSERT_TRUE(marker);
    EXPECT_EQ(ReadPostitText(marker->Code)->Title, QString(128, u'a'));
}

// A generator that hands out no code (0 or less) makes no note: no row, no marker.
TEST_F(UserMarksTest, NoCodeFromTheGeneratorMakesNoNote)
{
    for (const int value : {0, -3}) {
        SCOPED_TRACE(value);
        module.reset();
        kovtest::RunScript(usersPath,
                           QStringLiteral("SET TERM ^ ;\n"
                                          "ALTER PROCEDURE GET_GENERATOR (GEN INTEGER) RETURNS (VAL INTEGER) AS "
                                          "BEGIN VAL = %1; IF (GEN = 0) THEN VAL = 65541; END^\n"
                                          "SET TERM ; ^\n")
                               .arg(value));
        Connect();
        EXPECT_FALSE(PlacePostit());
        TCtrlToolPoint* point = nullptr;
        AnswerModal<TWndEditPoint>([&] { point = InsertReadingPoint(nullptr, 1, &page, 10, 10); },
                                   [](TWndEditPoint& dialog) { Press(dialog, kDialogAccept); });
        EXPECT_EQ(point, nullptr);
        EXPECT_TRUE(ReadPostitCodes(1).empty());
        EXPECT_TRUE(ReadReadingPointNames(1).empty());
    }
}

// The new reading point's dialog offers its delete choice too: it stores nothing, as a cancel.
TEST_F(UserMarksTest, ANewReadingPointsDeleteChoiceStoresNothing)
{
    Connect();
    for (const int button : {200, kDialogCancel, kDialogClose}) {
        SCOPED_TRACE(button);
        TCtrlToolPoint* point = nullptr;
        AnswerModal<TWndEditPoint>([&] { point = InsertReadingPoint(nullptr, 1, &page, 10, 10); },
                                   [button](TWndEditPoint& dialog) {
                                       EXPECT_EQ(dialog.GetText(), QStringLiteral("Las hojas"));
                                       Press(dialog, button);
                                   });
        EXPECT_EQ(point, nullptr);
    }
    EXPECT_TRUE(ReadReadingPointNames(1).empty());
    EXPECT_EQ(NextGeneratorValue(kReadingPointGenerator), 1);
}

// Pulls the window 60 pixels up by its strip.
void MoveByStrip(TWndBase& window)
{
    const POINT strip = readertest::StripPoint(window);
    ASSERT_GE(strip.y, 0) << "no free strip";
    const int top = window.Top;
    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    TestMouse(WM_LBUTTONDOWN, strip);
    TestMouse(WM_MOUSEMOVE, {strip.x, strip.y - 60});
    TestMouse(WM_LBUTTONUP, {strip.x, strip.y - 60});
    EXPECT_EQ(window.Top, top - 60);
}

// The proposed name shows selected: what is typed replaces it, also once the dialog was moved; once the caret has moved, typing
// goes where the caret is.
TEST_F(UserMarksTest, TypingReplacesTheProposedReadingPointName)
{
    Connect();
    const auto type = [](TWndEditPoint& dialog, const QString& text) {
        for (const QChar ch : text)
            TestInjectMessage(dialog.GetHandle(), WM_CHAR, ch.unicode(), 0);
    };
    const struct {
        const char* Case;
        UINT KeyFirst;
        bool Moved;
        const char* Named;
    } cases[] = {
        {"typed at once", 0, false, "Mi punto"},
        {"typed after the dialog was moved by its strip", 0, true, "Mi punto"},
        {"typed after End", VK_END, false, "Las hojasMi punto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TCtrlToolPoint* point = nullptr;
        AnswerModal<TWndEditPoint>([&] { point = InsertReadingPoint(nullptr, 1, &page, 10, 10); },
                                   [&](TWndEditPoint& dialog) {
                                       if (c.KeyFirst)
                                           TestInjectMessage(dialog.GetHandle(), WM_KEYDOWN, c.KeyFirst, 0);
                                       if (c.Moved)
                                           MoveByStrip(dialog);
                                       type(dialog, QStringLiteral("Mi punto"));
                                       Press(dialog, kDialogAccept);
                                   });
        ASSERT_NE(point, nullptr);
        const std::vector<TMarkRow> points = ReadReadingPointNames(1);
        EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                [&](const TMarkRow& row) { return row.Name == QString::fromUtf8(c.Named); }));
    }
}

}  // namespace
