// Notes placed through their dialog on a book and users database on the Firebird server of this
// machine, reached through a relay that a test cuts and brings back as a server that stops and
// starts again. A developer without a server sets KOV_NO_SERVER_TESTS=1 to skip these tests.
#include "controls/base/SharedResources.h"
#include "controls/dialogs/WndInputDialog.h"
#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/UserRows.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBScript.h"
#include "platform/win32/WinUser.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndPoint.h"
#include "reader/page/WndPostit.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/FirebirdServer.h"
#include "tests/fixtures/ServerBook.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/NativeModal.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/WndCommand.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using kovtest::ScriptedMessageBox;

using kovtest::kAdmin;

void Press(TWndBase& window, int code)
{
    TWndBase::ExecuteCommand(&window, std::make_unique<TWndCommand>(&window, code));
}

// Answers every dialog of type T that the action opens, in turn, with the next answer; the
// answers given, counted.
template <class T>
int AnswerEach(const std::function<void()>& action, const std::vector<std::function<void(T&)>>& answers)
{
    std::size_t next = 0;
    T* answered = nullptr;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        T* window = kovtest::ActiveWindowObject<T>();
        if (!window || window == answered || ModalLoopDepth() == 0)
            return;
        answered = window;
        if (next < answers.size())
            answers[next++](*window);
        else
            PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
    });
    poll.start();
    action();
    return int(next);
}

class ServerUserMarksTest : public kovtest::ServerBookTest {
protected:
    ServerUserMarksTest()
        : ServerBookTest(QStringLiteral("\nINSERT INTO bloque (codigo, nombre) VALUES (40, 'Las hojas');\n"
                                        "INSERT INTO pagina (codigo, bloque) VALUES (4, 40);\n"))
    {
    }

    void SetUp() override
    {
        ServerBookTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DataSettings = Settings(kAdmin, password);
        CreateSharedResources();
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        page.LoadFromDatabase(4);
        ASSERT_EQ(page.GetCode(), 4);
    }
    void TearDown() override
    {
        module.reset();
        FreeSharedResources();
    }

    QString LostText() const
    {
        return QStringLiteral("Se perdió la conexión con el servidor de bases de datos %1. El lector volverá a "
                              "conectarse cuando el servidor responda.")
            .arg(relay.Server());
    }

    ScriptedMessageBox boxes;
    std::unique_ptr<TModuloDatos> module;
    TPagina page;
};

// The server goes while the pupil writes a post-it: accepting it says that the note was not
// stored and why, and brings the dialog back with what was typed; accepted again once the server
// answers, the note is stored, once.
TEST_F(ServerUserMarksTest, ANoteWrittenWhileTheServerIsGoneIsKeptUntilItAnswers)
{
    std::unique_ptr<TCtrlToolPostit> marker;
    const int answered =
        AnswerEach<TWndEditPostit>([&] { marker.reset(InsertPostit(nullptr, module->ReaderUser, &page, 100, 200)); },
                                   {[this](TWndEditPostit& dialog) {
                                        relay.Cut();
                                        dialog.SetTitle(QStringLiteral("Mi nota"));
                                        dialog.SetText(QStringLiteral("Escrita sin servidor"));
                                        Press(dialog, kDialogAccept);
                                    },
                                    [this](TWndEditPostit& dialog) {
                                        EXPECT_EQ(dialog.GetTitle(), QStringLiteral("Mi nota"));
                                        EXPECT_EQ(dialog.GetText(), QStringLiteral("Escrita sin servidor"));
                                        relay.BringBack();
                                        Press(dialog, kDialogAccept);
                                    }});
    EXPECT_EQ(answered, 2);
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    const QString said = ScriptedMessageBox::Boxes().front().text;
    EXPECT_TRUE(said.startsWith(MarkNotStoredText(false) + QStringLiteral("\r\n\r\n") + LostText()))
        << said.toStdString();
    ASSERT_TRUE(marker);
    const std::vector<TMarkRow> rows = ReadPostitMarks(4, module->ReaderUser);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Mi nota"));
    EXPECT_EQ(ReadPostitText(rows[0].Code)->Text, QStringLiteral("Escrita sin servidor"));
}

// The same for a reading point's name: said, the dialog back with the name typed, stored once
// the server answers.
TEST_F(ServerUserMarksTest, AReadingPointNamedWhileTheServerIsGoneIsKeptUntilItAnswers)
{
    TCtrlToolPoint* point = nullptr;
    const int answered =
        AnswerEach<TWndEditPoint>([&] { point = InsertReadingPoint(nullptr, module->ReaderUser, &page, 10, 10); },
                                  {[this](TWndEditPoint& dialog) {
                                       relay.Cut();
                                       dialog.SetText(QStringLiteral("Aquí"));
                                       Press(dialog, kDialogAccept);
                                   },
                                   [this](TWndEditPoint& dialog) {
                                       EXPECT_EQ(dialog.GetText(), QStringLiteral("Aquí"));
                                       relay.BringBack();
                                       Press(dialog, kDialogAccept);
                                   }});
    const std::unique_ptr<TCtrlToolPoint> owned(point);
    EXPECT_EQ(answered, 2);
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_TRUE(ScriptedMessageBox::Boxes().front().text.startsWith(MarkNotStoredText(true)));
    ASSERT_TRUE(point);
    const std::vector<TMarkRow> names = ReadReadingPointNames(module->ReaderUser);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Name, QStringLiteral("Aquí"));
}

}  // namespace
