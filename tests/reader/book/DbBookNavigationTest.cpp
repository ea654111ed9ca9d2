// The running book window turns pages where its navigator says, whatever the subjects index
// holds.
#include "reader/book/CtrlContent.h"
#include "reader/forms/SelectContent.h"
#include "reader/page/BookNavigator.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/CommandCodes.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <vector>

namespace {

using readertest::ReaderFixture;

// The subjects index only displays the order: emptied, the page and topic commands and the page
// numbers still go where the navigator says, and the topic bar follows it.
TEST_F(ReaderFixture, TheBookWindowTurnsPagesWhereTheNavigatorSays)
{
    ReportShown();
    ASSERT_NE(Book().Navigator(), nullptr);
    ASSERT_NE(Book().Navigator()->ShownRow(), nullptr);
    EXPECT_EQ(Book().Navigator()->ShownRow()->Code, 101);
    Index().ClearRows();
    Index().UpdateRows();
    Command(cmNextPage);
    Command(cmNextTopic);
    Command(cmPreviousPage);
    EXPECT_TRUE(Book().GoToPageNumber(15));
    ReportShown();
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 103, 102, 203}));
    EXPECT_EQ(Book().Navigator()->ShownRow()->Code, 203);
    EXPECT_EQ(Book().TopicBar()->PageNumber, 15);
    ASSERT_NE(Book().BookRow(), nullptr);
    EXPECT_EQ(Book().BookRow()->Caption, QStringLiteral("Historia"));
    Command(cmHome);
    EXPECT_EQ(CurrentBlock(), 101);
}

// The reader starts with the content selection on: the form leaves out a page of the first
// topic and both pages of "Mezclas", and the commands skip them as the subjects index does.
class SelectedContentReader : public ReaderFixture {
public:
    void Configure() override
    {
        ReaderSettings.SelectContent = true;
        kovtest::AnswerModal({.Is = [](QWidget& modal) { return qobject_cast<TFormSelectContent*>(&modal) != nullptr; },
                              .Answer =
                                  [](QWidget& modal) {
                                      auto& form = static_cast<TFormSelectContent&>(modal);
                                      TFrameBookTreeView& tree = *form.VirtualTree;
                                      for (QTreeWidgetItem* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
                                          const TBasicNodeData* data = tree.GetNodeData(node);
                                          if (data->Kind == nkPage &&
                                              (data->Code == 102 || data->Code == 104 || data->Code == 105))
                                              node->setCheckState(0, Qt::Unchecked);
                                      }
                                      form.BtnOpenBookClick();
                                  }});
    }
};

TEST_F(SelectedContentReader, TheCommandsFollowTheChosenPages)
{
    ReportShown();
    EXPECT_EQ(Book().Navigator()->RowCount(), Index().RowCount());
    Command(cmNextPage);
    Command(cmNextTopic);
    EXPECT_TRUE(Book().GoToPageNumber(2));
    ReportShown();
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 103, 106, 103}));
    EXPECT_EQ(Book().TopicBar()->PageNumber, 2);
    EXPECT_EQ(Index().CurrentTopic->Caption, QStringLiteral("Los animales"));
}

}  // namespace
