// The running book window turns pages where its navigator says, whatever the subjects index
// holds.
#include "reader/book/CtrlContent.h"
#include "reader/page/BookNavigator.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/CommandCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using readertest::ReaderFixture;

// The subjects index only displays the order: emptied, the page and topic commands and the page
// numbers still go where the navigator says, and the topic bar follows it.
TEST_F(ReaderFixture, TheBookWindowTurnsPagesWhereTheNavigatorSays)
{
    ReportShown();
    ASSERT_NE(Book().Navigator, nullptr);
    ASSERT_NE(Book().Navigator->ShownRow(), nullptr);
    EXPECT_EQ(Book().Navigator->ShownRow()->Code, 101);
    Index().ClearRows();
    Index().UpdateRows();
    Command(cmNextPage);
    Command(cmNextTopic);
    Command(cmPreviousPage);
    EXPECT_TRUE(Book().GoToPageNumber(15));
    ReportShown();
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 103, 102, 203}));
    EXPECT_EQ(Book().Navigator->ShownRow()->Code, 203);
    EXPECT_EQ(Book().TopicBar->PageNumber, 15);
    ASSERT_NE(Book().BookRow(), nullptr);
    EXPECT_EQ(Book().BookRow()->Caption, QStringLiteral("Historia"));
    Command(cmHome);
    EXPECT_EQ(CurrentBlock(), 101);
}

}  // namespace
