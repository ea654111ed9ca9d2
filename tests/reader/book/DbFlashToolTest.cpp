// Inline buttons that play a Flash element: the small Flash form at the cursor, one at a time,
// closed when the page changes.
#include "media/viewers/FlashPlayer.h"
#include "media/viewers/VisorFlash.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/ParaCommand.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kFlashElement = 37005;  // the demo book's FLV movie
constexpr int kToolPicture = 1490;    // the demo book's picture of a tool-image run

class FlashToolTest : public readertest::ReaderFixture {
protected:
    void Press(int element, int width, int height)
    {
        TWndBase::ExecuteCommand(
            &Book(), std::make_unique<TWndButtonCommand>(nullptr, element, width, height, false, RECT{0, 0, 10, 10}));
        TestProcessPosted();
    }
};

TEST_F(FlashToolTest, SizesFollowFourToThreeAndTheFormEndsAtTheCursor)
{
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{0, 0, 320, 240}, {0, 300, 400, 300}, {200, 0, 200, 150}, {250, 90, 250, 90}};
    for (const auto& c : cases) {
        SetCursorPos(700, 200);
        Press(kFlashElement, c.width, c.height);
        TFormToolFlash* form = Book().FlashToolForm();
        ASSERT_TRUE(form) << c.width << "x" << c.height;
        EXPECT_EQ(form->Width, c.expectedWidth);
        EXPECT_EQ(form->Height, c.expectedHeight + form->TitleHeight());
        EXPECT_EQ(form->Left + form->Width, 700);
        EXPECT_EQ(form->Top, 200);
        EXPECT_EQ(form->ScaleMode, 2);
        ASSERT_TRUE(form->Player());
        EXPECT_TRUE(form->Player()->Movie().contains(u"__VideoPlayer__.swf"));
        // One at a time: a second press leaves the open form alone.
        Press(kFlashElement, 10, 10);
        EXPECT_EQ(Book().FlashToolForm(), form);
        form->Close();
        TestProcessPosted();
        EXPECT_FALSE(Book().FlashToolForm());
    }
}

TEST_F(FlashToolTest, PopUpsWaitWhileTheFormIsOpen)
{
    Press(kFlashElement, 0, 0);
    TFormToolFlash* form = Book().FlashToolForm();
    ASSERT_TRUE(form);
    const struct {
        const char* name;
        std::function<std::unique_ptr<TWndCommand>()> record;
    } cases[] = {
        {"tool image", [this] { return std::make_unique<TWndToolImgCommand>(&Book(), kToolPicture, 120, 0); }},
        {"inline button",
         [] {
             return std::make_unique<TWndButtonCommand>(nullptr, kToolPicture, 120, 90, false, RECT{0, 0, 10, 10});
         }},
    };
    for (const auto& c : cases) {
        TWndBase::ExecuteCommand(&Book(), c.record());
        TestProcessPosted();
        EXPECT_EQ(Book().CurrentPopup(), nullptr) << c.name;
        EXPECT_EQ(Book().FlashToolForm(), form) << c.name;
    }
    // Once the form is gone the same tool image shows its picture.
    form->Close();
    TestProcessPosted();
    TWndBase::ExecuteCommand(&Book(), cases[0].record());
    EXPECT_NE(Book().CurrentPopup(), nullptr);
}

TEST_F(FlashToolTest, ThePageChangeClosesTheForm)
{
    Press(kFlashElement, 0, 0);
    ASSERT_TRUE(Book().FlashToolForm());
    Book().GoToBlock(330, 0);
    TestProcessPosted();
    EXPECT_FALSE(Book().FlashToolForm());
}

// The main form frees the book window before its own window and the windows it owns go: the
// form closes with the book window, and its end no longer reaches it.
TEST_F(FlashToolTest, TheFormClosesWithTheBookWindow)
{
    Press(kFlashElement, 0, 0);
    ASSERT_TRUE(Book().FlashToolForm());
    const std::weak_ptr<const bool> alive = Book().FlashToolForm()->Liveness();
    delete std::exchange(BookWindow, nullptr);
    TestProcessPosted();
    EXPECT_FALSE(IsAlive(alive));
}

}  // namespace
