// The reading order on the demo's two books: where each page and topic command goes, at the ends
// of the book and with a content selection, beside the subjects index that displays the same
// rows; and the running book window, which turns pages where the navigator says.
#include "controls/base/SharedResources.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "reader/book/CtrlContent.h"
#include "reader/forms/SelectContent.h"
#include "reader/indexes/WndIdxMateria.h"
#include "reader/page/BookNavigator.h"
#include "reader/settings/ReaderConfig.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records the pages the subjects index asks its owner for.
class BlockSpy : public TWndBase {
public:
    std::vector<std::intptr_t> Asked;
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    void HandleCommand(TWndCommand& command) override
    {
        if (command.Code == cmGoToBlock)
            Asked.push_back(command.Value);
    }
};

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildDemoDatabases(dir.Path());
        SetConfigDefaults();
        DataSettings.Book.FileName = dir.File(QStringLiteral("libro.fdb"));
        DataSettings.Users.FileName = dir.File(QStringLiteral("usuarios.fdb"));
        CreateSharedResources();
        AcquireSharedStyles();
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        spy = std::make_unique<BlockSpy>();
        spy->SetBounds(0, 0, 1000, 900);
        index = new TWndIdxMateria;
        index->SetAlign(alLeft);
        index->SetWidth(380);
        index->SetOwner(spy.get());
        index->ApplyStyle(CurrentStyle->MainIndex);
        spy->Show(true);
        spy->AlignChildren();
        navigator.Load();
    }
    void TearDown() override
    {
        spy.reset();
        module.reset();
        ReleaseSharedStyles();
        FreeSharedResources();
    }

    // The index shows the navigator's rows, as the book window fills it.
    void FillIndexFromNavigator()
    {
        index->ClearRows();
        navigator.CopyRows(*index->Rows);
        index->UpdateRows();
    }
    void Shown(int code)
    {
        navigator.BlockShown(code);
        index->HandleCommand(*std::make_unique<TWndCommand>(spy.get(), cmBlockShown, code));
    }
    // The page the index asks for after that step of its own; 0 for none.
    int IndexAnswer(void (TWndIndexer::*go)())
    {
        spy->Asked.clear();
        (index->*go)();
        return spy->Asked.empty() ? 0 : int(spy->Asked.back());
    }
    std::vector<int> PageCodes() const
    {
        std::vector<int> codes;
        for (int i = 0; i < index->RowCount(); ++i)
            if (index->Row(i)->Code > 0)
                codes.push_back(index->Row(i)->Code);
        return codes;
    }
    // After every page of the order, each command goes where the subjects index would send it,
    // the topic texts and the book are the index's, and every running number names the same page.
    void ExpectTheIndexAgrees()
    {
        const std::vector<int> pages = PageCodes();
        ASSERT_FALSE(pages.empty());
        for (const int page : pages) {
            SCOPED_TRACE(page);
            Shown(page);
            ASSERT_NE(navigator.ShownRow(), nullptr);
            EXPECT_EQ(navigator.ShownRow()->Code, page);
            EXPECT_EQ(navigator.NextPage(), IndexAnswer(&TWndIndexer::GoNextPage));
            EXPECT_EQ(navigator.PreviousPage(), IndexAnswer(&TWndIndexer::GoPreviousPage));
            EXPECT_EQ(navigator.NextTopic(), IndexAnswer(&TWndIndexer::GoNextTopic));
            EXPECT_EQ(navigator.PreviousTopic(), IndexAnswer(&TWndIndexer::GoPreviousTopic));
            QString previous, next, current;
            std::int32_t number = 0;
            index->GetTopicTexts(previous, next, current, number);
            const TBookNavigator::TTopicTexts texts = navigator.TopicTexts();
            EXPECT_EQ(texts.Previous, previous);
            EXPECT_EQ(texts.Next, next);
            EXPECT_EQ(texts.Current, current);
            EXPECT_EQ(texts.Number, number);
            ASSERT_NE(navigator.BookRow(), nullptr);
            EXPECT_EQ(navigator.BookRow()->Caption, index->GetBookRow()->Caption);
        }
        for (int number = 0; number <= int(pages.size()) + 1; ++number)
            EXPECT_EQ(navigator.PageOfNumber(number), index->FindCodeByNumber(number)) << number;
    }

    kovtest::TempDir dir;
    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<BlockSpy> spy;
    TWndIdxMateria* index = nullptr;  // the spy's child
    TBookNavigator navigator;
};

TEST_F(NavigatorTest, CommandsAtTheEndsOfTheBook)
{
    struct Step {
        const char* name;
        std::function<std::int32_t(TBookNavigator&)> go;
        int shown;     // page on screen before the step, 0 for none yet
        int expected;  // page to go to, 0 for none
    };
    const auto next = [](TBookNavigator& n) { return n.NextPage(); };
    const auto previous = [](TBookNavigator& n) { return n.PreviousPage(); };
    const auto nextTopic = [](TBookNavigator& n) { return n.NextTopic(); };
    const auto previousTopic = [](TBookNavigator& n) { return n.PreviousTopic(); };
    const std::vector<Step> steps = {
        {"next page before any page", next, 0, 101},
        {"previous page before any page", previous, 0, 205},
        {"next page", next, 102, 103},
        {"next page across sections", next, 300, 104},
        {"next page across books", next, 360, 201},
        {"next page at the end", next, 205, 0},
        {"previous page at the start", previous, 101, 0},
        {"previous page across books", previous, 201, 360},
        {"next topic before any topic", nextTopic, 0, 101},
        {"previous topic before any topic", previousTopic, 0, 101},
        {"next topic", nextTopic, 104, 106},
        {"previous topic", previousTopic, 106, 104},
        {"previous topic from the first", previousTopic, 101, 0},
        {"next topic from the last", nextTopic, 205, 0},
        {"a page no row stands for keeps the place", next, 999, 101},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        navigator.Load();
        if (step.shown)
            navigator.BlockShown(step.shown);
        EXPECT_EQ(step.go(navigator), step.expected);
    }
    EXPECT_EQ(navigator.StartPage(), 101);
    EXPECT_EQ(navigator.ReturnPage(), 101);
    EXPECT_EQ(navigator.PageOfNumber(13), 201);  // numbers run on across books
    EXPECT_EQ(navigator.PageOfNumber(0), 0);
    EXPECT_EQ(navigator.PageOfNumber(18), 0);
}

TEST_F(NavigatorTest, TopicTextsAndBookFollowTheShownPage)
{
    EXPECT_EQ(navigator.TopicTexts().Current, QString());
    EXPECT_EQ(navigator.BookRow(), nullptr);
    navigator.BlockShown(204);
    const TBookNavigator::TTopicTexts texts = navigator.TopicTexts();
    EXPECT_EQ(texts.Previous, QStringLiteral("Egipto"));
    EXPECT_EQ(texts.Current, QStringLiteral("Grecia"));
    EXPECT_EQ(texts.Next, QStringLiteral("Edad Media"));
    EXPECT_EQ(texts.Number, 16);
    ASSERT_NE(navigator.BookRow(), nullptr);
    EXPECT_EQ(navigator.BookRow()->Caption, QStringLiteral("Historia"));
}

TEST_F(NavigatorTest, TheWholeBookGoesWhereTheSubjectsIndexWould)
{
    FillIndexFromNavigator();
    ExpectTheIndexAgrees();
}

// The selection form fills the index with the ticked pages only; the navigator takes that order.
TEST_F(NavigatorTest, AContentSelectionGoesWhereTheSubjectsIndexWould)
{
    TFormSelectContent form;
    form.FormShow();
    for (QTreeWidgetItem* node = form.VirtualTree->GetFirst(); node; node = form.VirtualTree->GetNext(node)) {
        const TBasicNodeData* data = form.VirtualTree->GetNodeData(node);
        if (data->Kind == nkPage && (data->Code == 102 || data->Code == 104 || data->Code == 105 || data->Code == 205))
            node->setCheckState(0, Qt::Unchecked);
    }
    form.SetSubjectsIndex(index);
    form.BtnOpenBookClick();
    navigator.SetOrder(*index->Rows, index->StartCode, index->ReturnCode);
    ExpectTheIndexAgrees();

    navigator.SetOrder(*index->Rows, 0, 0);
    EXPECT_EQ(navigator.StartPage(), 101);
    EXPECT_EQ(navigator.PreviousPage(), 204);  // before any page: the last one kept
    navigator.BlockShown(101);
    EXPECT_EQ(navigator.NextPage(), 103);
    navigator.BlockShown(103);
    EXPECT_EQ(navigator.NextTopic(), 106);  // the section of 104 and 105 is gone
    navigator.BlockShown(204);
    EXPECT_EQ(navigator.NextPage(), 0);
    EXPECT_EQ(navigator.NextTopic(), 0);
    EXPECT_EQ(navigator.PageOfNumber(2), 103);
}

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
