// The demo book's button elements loaded from a real book database: their pictures come from
// the property text, they take the mouse over the largest picture and their clicks follow the
// link or run the named script.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DemoBookTest.h"

#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlDBButton.h"
#include "db/demo/DemoBook.h"
#include "platform/win32/WinTest.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

using namespace kovtest;

namespace {

class TCommandSink : public TWndBase {
public:
    std::vector<std::pair<int, QString>> Seen;  // code and script name
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    void HandleCommand(TWndCommand& command) override
    {
        Seen.emplace_back(command.Code, command.Code == cmRunScript && command.Text ? *command.Text : QString());
    }
};

class DbButtonTest : public ConnectedBookTest {};

TEST_F(DbButtonTest, TheDemoButtonsShowTheirPicturesAndAct)
{
    ConnectDemoBook();
    TCommandSink sink;
    {
        TPagina page;
        page.LoadFromDatabase(102);
        std::vector<TCtrlDBButton*> buttons;
        for (int i = 0; i < page.Count(); ++i)
            if (auto* button = dynamic_cast<TCtrlDBButton*>(page.GetControl(i)))
                buttons.push_back(button);
        ASSERT_EQ(buttons.size(), 2u);
        page.SetOwnerWindow(&sink);
        for (TCtrlDBButton* button : buttons) {
            for (int state = 0; state < 3; ++state)
                EXPECT_NE(button->GetImage(state), nullptr) << state;
            button->RecalcNow();
            EXPECT_EQ(button->Width, 160);
            EXPECT_EQ(button->Height, 32);
            EXPECT_EQ(button->Client.right, 160);
            const int x = button->Left + 80, y = button->Top + 16;
            EXPECT_EQ(page.ControlAt(x, y), button);
            button->MouseDown(x, y);
            button->MouseUp(x, y);
        }
        TestProcessPosted();
        page.SetOwnerWindow(nullptr);
    }
    const std::vector<std::pair<int, QString>> expected = {{cmOpenElement, QString()},
                                                           {cmRunScript, QStringLiteral("Marcar clorofila")}};
    EXPECT_EQ(sink.Seen, expected);
}

}  // namespace
