#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlButton.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "reader/book/CtrlContent.h"
#include "tests/fixtures/FakeTextMeasurer.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <tuple>
#include <vector>

namespace {

// A top-level window that keeps the codes of the commands it receives.
class CommandSpy : public TWndBase {
public:
    std::vector<int> Codes;
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    void HandleCommand(TWndCommand& command) override { Codes.push_back(command.Code); }
};

class TopicBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateSharedResources();
        spy = std::make_unique<CommandSpy>();
        spy->SetBounds(0, 0, 800, 100);
        bar = new TCtrlContent;
        // The size of the style's button pictures, which this test does not load.
        for (TCtrlButton* button :
             {bar->PreviousButton.get(), bar->NextButton.get(), bar->ViewButton.get(), bar->CloseButton.get()})
            button->SetSize(20, 20);
        bar->BarBackground->SetBackInfo(TopicBarBackInfo());
        bar->SetSize(512, 58);
        bar->SetOwnerWindow(spy.get());
    }
    void TearDown() override
    {
        spy.reset();
        FreeSharedResources();
    }
    int TicksUntilStill()
    {
        int ticks = 0;
        while (bar->SlideTimer.isActive() && ticks < 100) {
            bar->SlideStep();
            ++ticks;
        }
        return ticks;
    }
    void Click(int x, int y)
    {
        bar->MouseMove(x, y);
        bar->MouseDown(x, y);
        bar->MouseUp(x, y);
    }

    std::unique_ptr<CommandSpy> spy;
    TCtrlContent* bar = nullptr;  // the spy's control list owns it
};

TEST_F(TopicBarTest, GeometryOfTheBookWindowsBar)
{
    EXPECT_EQ(bar->MinWidth, 92);
    EXPECT_EQ(bar->SlideOffset, 420);  // closed
    EXPECT_FALSE(bar->Expanded);
    EXPECT_TRUE(bar->ViewButton->Visible);
    EXPECT_FALSE(bar->CloseButton->Visible);
    bar->Expand();
    EXPECT_EQ(TicksUntilStill(), 14);
    EXPECT_EQ(bar->SlideOffset, 0);
    EXPECT_EQ(bar->BandTop, 20);
    EXPECT_EQ(bar->BandBottom, 46);
    EXPECT_EQ(bar->PrevCentre, 146);
    EXPECT_EQ(bar->NextCentre, 365);
    EXPECT_EQ(bar->ClientLeft, 10);
    EXPECT_EQ(bar->ClientRight, 502);
}

TEST_F(TopicBarTest, ClosingTakesFourteenTicksAndLeavesTheStrip)
{
    bar->SetExpanded(true);
    bar->SetSize(512, 58);
    ASSERT_EQ(bar->SlideOffset, 0);
    bar->Collapse();
    EXPECT_TRUE(bar->Expanded);  // until the slide ends
    EXPECT_EQ(TicksUntilStill(), 14);
    EXPECT_EQ(bar->SlideOffset, 420);
    EXPECT_FALSE(bar->Expanded);
    EXPECT_FALSE(bar->PreviousButton->Visible);
    EXPECT_FALSE(bar->NextButton->Visible);
}

// The text cells work as large previous and next buttons, but only while that topic exists.
TEST_F(TopicBarTest, TextCellsActAsTheirButtons)
{
    bar->Expand();
    TicksUntilStill();
    bar->SetTopics(QString(), QStringLiteral("Mezclas"), QStringLiteral("Los animales"), 3);
    EXPECT_FALSE(bar->PreviousButton->Enabled);
    EXPECT_TRUE(bar->NextButton->Enabled);
    EXPECT_EQ(bar->NumberText, QStringLiteral("3"));
    Click(bar->ClientLeft + 5, bar->BandTop + 10);  // previous cell, no previous topic
    EXPECT_TRUE(spy->Codes.empty());
    Click(bar->ClientRight - 5, bar->BandTop + 10);  // next cell
    EXPECT_EQ(spy->Codes, std::vector<int>{cmNextTopic});
    Click(bar->CloseButton->Left + 2, bar->CloseButton->Top + 2);
    EXPECT_EQ(spy->Codes, (std::vector<int>{cmNextTopic, cmCloseTopicBar}));
}

// Where the open bar draws each caption: the previous one against the left bracket, the next
// one against the right bracket, the current one centred between the two buttons. Short and
// long captions alike, so that a caption narrower than its cell is not pushed out of it.
TEST_F(TopicBarTest, CaptionsStandInTheirCells)
{
    kovtest::TFakeTextMeasurer measurer;
    QImage surface(512, 58, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    bar->Expand();
    TicksUntilStill();
    for (const auto& [previous, next, current] :
         {std::tuple{"Las plantas", "Los animales", "Vertebrados"}, std::tuple{"Mezclas", "Anexos", "Egipto"},
          std::tuple{"a", "b", "c"}}) {
        SCOPED_TRACE(next);
        bar->SetTopics(QString::fromUtf8(previous), QString::fromUtf8(next), QString::fromUtf8(current), 5);
        measurer.Draws.clear();
        bar->Paint(&graphics, 0, 0, kLayerMiddle);
        const auto span = [&](const char* text) {
            for (const auto& draw : measurer.Draws)
                if (draw.Text == QString::fromUtf8(text))
                    return std::pair{draw.X, draw.X + float(draw.Text.size()) * draw.Size / 2};
            ADD_FAILURE() << text << " not drawn";
            return std::pair{0.0f, 0.0f};
        };
        const auto [prevLeft, prevRight] = span(previous);
        EXPECT_NEAR(prevLeft, bar->ClientLeft + 1, 1.0f);
        const auto [nextLeft, nextRight] = span(next);
        EXPECT_NEAR(nextRight, bar->ClientRight, 1.5f) << "the next caption ends at its bracket, inside its cell";
        EXPECT_GE(nextLeft, float(bar->NextButton->Left + bar->NextButton->Width));
        const auto [curLeft, curRight] = span(current);
        EXPECT_NEAR((curLeft + curRight) / 2, (bar->PrevCentre + bar->NextCentre) / 2.0f, 1.0f);
    }
}

TEST_F(TopicBarTest, NumberZeroShowsNone)
{
    bar->SetTopics(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 0);
    EXPECT_EQ(bar->PageNumber, 0);
    EXPECT_TRUE(bar->PreviousButton->Enabled);
}

}  // namespace
