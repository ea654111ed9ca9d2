// Command records: executed at once up the owner chain, posted after the current handler, and
// freed exactly once whatever happens to the handler or the target.
#include "tests/windows/WindowsTestSupport.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"

#include <gtest/gtest.h>

namespace {

int freedRecords = 0;

struct TCountedCommand : TWndCommand {
    using TWndCommand::TWndCommand;
    ~TCountedCommand() override { ++freedRecords; }
};

std::unique_ptr<TWndCommand> Record(TBaseObject* sender, int code, std::intptr_t value = 0,
                                    const QString* text = nullptr)
{
    return std::make_unique<TCountedCommand>(sender, code, value, text);
}

std::vector<QString> events;

// Handles the codes it knows and passes the rest on to its owner.
class TChainWindow : public TWndBase {
public:
    explicit TChainWindow(QString name, std::vector<int> handled = {}) : handled_(std::move(handled))
    {
        Name = std::move(name);
    }
    void CreateParams(DWORD& style, DWORD&) override
    {
        if (!Owner)
            style = WS_POPUP;
    }
    void HandleCommand(TWndCommand& command) override
    {
        seen.push_back(&command);
        if (command.Code == 666)
            throw Exception(QStringLiteral("falla"));
        if (command.Code == 1) {
            PostCommand(Owner, Record(this, 2));
            PostCommand(Owner, Record(this, 3));
            events.push_back(Name + QStringLiteral(" end of 1"));
            return;
        }
        if (std::find(handled_.begin(), handled_.end(), command.Code) != handled_.end()) {
            events.push_back(Name + QStringLiteral(" handled ") + QString::number(command.Code));
            return;
        }
        TWndBase::HandleCommand(command);
    }
    std::vector<const TWndCommand*> seen;

private:
    std::vector<int> handled_;
};

class WndCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freedRecords = 0;
        events.clear();
        top = new TChainWindow(QStringLiteral("top"), {2, 3, 500});
        middle = new TChainWindow(QStringLiteral("middle"));
        leaf = new TChainWindow(QStringLiteral("leaf"));
        top->AddChild(middle);
        middle->AddChild(leaf);
    }
    void TearDown() override
    {
        delete top;
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    TChainWindow* top;
    TChainWindow* middle;
    TChainWindow* leaf;
};

TEST_F(WndCommandTest, ACommandClimbsTheOwnerChainAsTheSameRecord)
{
    const QString text = QStringLiteral("texto");
    TWndBase::ExecuteCommand(leaf, Record(leaf, 500, 42, &text));
    ASSERT_EQ(top->seen.size(), 1u);
    const TWndCommand* record = top->seen[0];
    EXPECT_EQ(leaf->seen[0], record);
    EXPECT_EQ(middle->seen[0], record);
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("top handled 500")});
    EXPECT_EQ(freedRecords, 1);
    EXPECT_EQ(WM_WNDCOMMAND, 1074u);
}

TEST_F(WndCommandTest, EveryRecordIsFreedOnceWhateverHappensToIt)
{
    // Unhandled up to the top window.
    TWndBase::ExecuteCommand(leaf, Record(leaf, 999));
    EXPECT_EQ(freedRecords, 1);
    // A handler that raises: the exception reaches the issuer, the record is freed.
    EXPECT_THROW(TWndBase::ExecuteCommand(leaf, Record(leaf, 666)), Exception);
    EXPECT_EQ(freedRecords, 2);
    // Posted to a window that goes before it arrives.
    auto* doomed = new TChainWindow(QStringLiteral("doomed"), {7});
    EXPECT_TRUE(TWndBase::PostCommand(doomed, Record(nullptr, 7)));
    delete doomed;
    TestProcessPosted();
    EXPECT_EQ(freedRecords, 3);
    // A target whose window cannot be made: a child window without a parent.
    TWndBase orphan;
    EXPECT_FALSE(TWndBase::PostCommand(&orphan, Record(nullptr, 7)));
    EXPECT_EQ(freedRecords, 4);
    EXPECT_FALSE(TWndBase::PostCommand(nullptr, Record(nullptr, 7)));
    EXPECT_EQ(freedRecords, 5);
    EXPECT_TRUE(events.empty());
}

TEST_F(WndCommandTest, PostedCommandsRunAfterTheCurrentHandlerInPostingOrder)
{
    TWndBase::ExecuteCommand(leaf, Record(leaf, 1));  // leaf posts 2 and 3 to middle, which passes them up
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("leaf end of 1")});
    EXPECT_EQ(TestPostedCount(), 2);
    TestProcessPosted();
    const std::vector<QString> expected{QStringLiteral("leaf end of 1"), QStringLiteral("top handled 2"),
                                        QStringLiteral("top handled 3")};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(freedRecords, 3);
}

TEST_F(WndCommandTest, SendCommandExecutesOnTheWindowItselfWithItAsSender)
{
    leaf->SendCommand(500, 8);
    ASSERT_EQ(top->seen.size(), 1u);
    EXPECT_EQ(events.back(), QStringLiteral("top handled 500"));
    TWndTipCommand tip(leaf, cmToolTip);
    EXPECT_EQ(tip.Value, 0);
    EXPECT_TRUE(tip.TipText.isEmpty());
    EXPECT_EQ(tip.Rect.right, 0);
}

}  // namespace
