// The subjects index on the demo's two books, with a window of its own whose owner records the
// commands the index sends, and the book window's reading order beside it.
#include "controls/base/SharedResources.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/SelectContent.h"
#include "reader/indexes/WndIdxMateria.h"
#include "reader/page/BookNavigator.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/DbFixture.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndScrollBar.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

class CommandSpy : public TWndBase {
public:
    std::vector<std::pair<int, std::intptr_t>> Commands;
    // WS_CHILD is swapped for WS_POPUP so the spy can be created with no parent window.
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    void HandleCommand(TWndCommand& command) override { Commands.emplace_back(command.Code, command.Value); }
    // Filters the recorded commands to one code, keeping their order, so other commands such as
    // cmSelectStyle don't disturb the checks.
    std::vector<std::intptr_t> Values(int code) const
    {
        std::vector<std::intptr_t> values;
        for (const auto& [c, v] : Commands)
            if (c == code)
                values.push_back(v);
        return values;
    }
};

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kovtest::LayDemoDatabases(dir.Path());
        // A style on "Grecia", a section two levels down in the second book.
        kovtest::RunScript(dir.File(QStringLiteral("libro.fdb")),
                           QStringLiteral("UPDATE seccion SET estilo = 7 WHERE codigo = 11;"));
        SetConfigDefaults();
        DataSettings.Book.FileName = dir.File(QStringLiteral("libro.fdb"));
        DataSettings.Users.FileName = dir.File(QStringLiteral("usuarios.fdb"));
        CreateSharedResources();
        AcquireSharedStyles();
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        spy = std::make_unique<CommandSpy>();
        // The height comes from the virtual Height, so ShortIndexTest can shrink the window until
        // the rows overflow and the scrollbar appears.
        spy->SetBounds(0, 0, 1000, Height());
        index = new TWndIdxMateria;
        index->SetAlign(alLeft);
        index->SetWidth(380);
        index->SetOwner(spy.get());
        index->ApplyStyle(CurrentStyle->MainIndex);
        spy->Show(true);
        spy->AlignChildren();
        // Reload(-1) builds every row. Only the first book's sections start out shown (see
        // OnlyTheFirstBooksSectionsShowAfterLoading).
        index->Reload(-1);
    }
    void TearDown() override
    {
        spy.reset();
        module.reset();
        ReleaseSharedStyles();
        FreeSharedResources();
    }
    virtual int Height() const { return 900; }

    // Captions of the displayed rows, top to bottom.
    std::vector<QString> Displayed() const
    {
        std::vector<QString> captions;
        // Samples one point per row height, starting 9 pixels below the top margin. At each point
        // every row is hit-tested just past its indent, so rows inside collapsed branches are
        // never found.
        for (int y = index->Margins.top + 9; y < index->Height - index->Margins.bottom; y += kIndexRowHeight) {
            for (int i = 0; i < index->RowCount(); ++i)
                if (index->RowAt(index->Margins.left + index->Row(i)->Indent + 2, y) == index->Row(i))
                    captions.push_back(index->Row(i)->Caption);
        }
        return captions;
    }
    int RowY(const QString& caption) const
    {
        const std::vector<QString> shown = Displayed();
        const auto at = std::find(shown.begin(), shown.end(), caption);
        // The row's y is computed from its place among the displayed rows: the third one shown
        // sits at top + 9 + 2 × kIndexRowHeight. The caption must be displayed.
        return index->Margins.top + 9 + kIndexRowHeight * int(at - shown.begin());
    }
    TIndexRow* Find(const QString& caption) const
    {
        for (int i = 0; i < index->RowCount(); ++i)
            if (index->Row(i)->Caption == caption)
                return index->Row(i);
        return nullptr;
    }
    void ClickRow(const QString& caption)
    {
        // The x falls 3 pixels past the row's indent. Find must find the caption, since its result
        // is used without a null check.
        const int x = index->Margins.left + Find(caption)->Indent + 3, y = RowY(caption);
        // The move comes before the press so the index has a hot row under the pointer when the
        // button goes down.
        TestMouseAt(index->GetHandle(), WM_MOUSEMOVE, x, y);
        TestMouseAt(index->GetHandle(), WM_LBUTTONDOWN, x, y);
        TestMouseAt(index->GetHandle(), WM_LBUTTONUP, x, y);
    }
    // Sends cmBlockShown with the page code straight to the index, as the book window reports the
    // page on screen. The temporary command lives until the call returns.
    void Shown(int code) { index->HandleCommand(*std::make_unique<TWndCommand>(spy.get(), cmBlockShown, code)); }

    kovtest::TempDir dir;
    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<CommandSpy> spy;
    // Created with new and handed to the spy as owner.
    TWndIdxMateria* index = nullptr;  // the spy's child
};

TEST_F(IndexTest, OnlyTheFirstBooksSectionsShowAfterLoading)
{
    EXPECT_EQ(Displayed(), (std::vector<QString>{"Ciencias de la naturaleza", "Los seres vivos", "La materia", "Anexos",
                                                 "Historia"}));
    EXPECT_EQ(index->VisibleCount(), 5);
    // Before any page is shown, both the start and the return page are the first book's first
    // page.
    EXPECT_EQ(index->GetStartCode(), 101);
    EXPECT_EQ(index->GetReturnCode(), 101);
    EXPECT_EQ(Find(QStringLiteral("El feudalismo"))->Position, 17);
    // Running numbers do not restart per book: number 13 is the second book's first page, 201.
    EXPECT_EQ(index->FindCodeByNumber(13), 201);  // numbers run on across books
}

TEST_F(IndexTest, ClickingASectionOpensItAndShowsItsFirstPage)
{
    // A section that holds only sections opens (five displayed rows become seven) without sending
    // cmGoToBlock.
    ClickRow(QStringLiteral("Los seres vivos"));  // holds only sections
    EXPECT_TRUE(spy->Values(cmGoToBlock).empty());
    EXPECT_EQ(Displayed().size(), 7u);
    // A section with pages sends its first page, 101.
    ClickRow(QStringLiteral("Las plantas"));
    EXPECT_EQ(spy->Values(cmGoToBlock), std::vector<std::intptr_t>{101});
    // A book row only expands, so the list of cmGoToBlock values stays {101}.
    ClickRow(QStringLiteral("Historia"));  // a book row only opens
    EXPECT_EQ(spy->Values(cmGoToBlock), std::vector<std::intptr_t>{101});
    EXPECT_TRUE(Find(QStringLiteral("Historia"))->Expanded);
}

TEST_F(IndexTest, AShownPageOpensItsBranchesAndAsksForTheNearestSectionStyle)
{
    // Page 204 lies three levels deep in the unopened second book. Showing it must expand each
    // ancestor, select "Grecia" as the current topic and send style 7, which SetUp gave to section
    // 11.
    Shown(204);  // "La polis" in "Grecia" under "Edad Antigua" in the closed second book
    for (const char* caption : {"Historia", "Edad Antigua", "Grecia"})
        EXPECT_TRUE(Find(QString::fromUtf8(caption))->Expanded) << caption;
    EXPECT_EQ(index->CurrentTopic, Find(QStringLiteral("Grecia")));
    EXPECT_TRUE(index->CurrentTopic->Selected);
    EXPECT_FALSE(index->CurrentRow->Selected);  // the page row itself is never marked
    EXPECT_EQ(index->ShownNumber, 16);
    EXPECT_EQ(spy->Values(cmSelectStyle), std::vector<std::intptr_t>{7});
    // Neither "Egipto" nor its parent "Edad Antigua" carries a style, so 0 is sent.
    Shown(203);  // "Egipto" and "Edad Antigua" carry no style
    EXPECT_EQ(spy->Values(cmSelectStyle), (std::vector<std::intptr_t>{7, 0}));
    QString previous, next, current;
    std::int32_t number = 0;
    // For page 203 the texts name the neighbouring topics "Prehistoria" and "Grecia" around
    // "Egipto", and its running number is 15.
    index->GetTopicTexts(previous, next, current, number);
    EXPECT_EQ(previous, QStringLiteral("Prehistoria"));
    EXPECT_EQ(next, QStringLiteral("Grecia"));
    EXPECT_EQ(current, QStringLiteral("Egipto"));
    EXPECT_EQ(number, 15);
    EXPECT_EQ(index->GetBookRow(), Find(QStringLiteral("Historia")));
}

TEST_F(IndexTest, APageInNoRowScrollsToTheEndAndKeepsTheCurrentRow)
{
    Shown(103);
    TIndexRow* current = index->CurrentRow;
    // Code 999 matches no row. The current row keeps pointing at 103's row, and a style request of
    // 0 is still sent, giving {0, 0}.
    Shown(999);
    EXPECT_EQ(index->CurrentRow, current);
    EXPECT_EQ(spy->Values(cmSelectStyle), (std::vector<std::intptr_t>{0, 0}));
}

TEST_F(IndexTest, NavigationTable)
{
    struct Step {
        const char* name;
        void (TWndIndexer::*go)();
        int shown;     // page on screen before the step, 0 for none yet
        int expected;  // page asked for, 0 for none
    };
    // Before any page, next goes to the first page (101) and previous to the last (205). At either
    // end the expected value 0 means no cmGoToBlock is sent at all.
    const std::vector<Step> steps = {
        {"next page before any page", &TWndIndexer::GoNextPage, 0, 101},
        {"previous page before any page", &TWndIndexer::GoPreviousPage, 0, 205},
        {"next page", &TWndIndexer::GoNextPage, 102, 103},
        {"next page in the section", &TWndIndexer::GoNextPage, 103, 300},
        {"next page across sections", &TWndIndexer::GoNextPage, 300, 104},
        {"next page across books", &TWndIndexer::GoNextPage, 360, 201},
        {"next page at the end", &TWndIndexer::GoNextPage, 205, 0},
        {"previous page at the start", &TWndIndexer::GoPreviousPage, 101, 0},
        {"previous page across books", &TWndIndexer::GoPreviousPage, 201, 360},
        {"next topic", &TWndIndexer::GoNextTopic, 104, 106},
        {"previous topic", &TWndIndexer::GoPreviousTopic, 106, 104},
        {"previous topic from the first", &TWndIndexer::GoPreviousTopic, 101, 0},
        {"next topic from the last", &TWndIndexer::GoNextTopic, 205, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step reloads so it starts with no shown page and no current row from the step
        // before.
        index->Reload(-1);
        if (step.shown)
            Shown(step.shown);
        // Clearing after Shown keeps only the commands the step itself sends.
        spy->Commands.clear();
        (index->*step.go)();
        const std::vector<std::intptr_t> asked = spy->Values(cmGoToBlock);
        EXPECT_EQ(asked, step.expected ? std::vector<std::intptr_t>{step.expected} : std::vector<std::intptr_t>{});
    }
}

// Rebuilding the rows forgets the rows that pointed into the old list.
TEST_F(IndexTest, ReloadForgetsTheHotCurrentAndTopicRows)
{
    Shown(103);
    // Moving over "Los animales", which page 103 left displayed, makes it the hot row before the
    // reload.
    const int y = RowY(QStringLiteral("Los animales"));
    TestMouseAt(index->GetHandle(), WM_MOUSEMOVE,
                index->Margins.left + Find(QStringLiteral("Los animales"))->Indent + 3, y);
    ASSERT_NE(index->HotRow, nullptr);
    index->Reload(-1);
    EXPECT_EQ(index->HotRow, nullptr);
    EXPECT_EQ(index->CurrentRow, nullptr);
    EXPECT_EQ(index->CurrentTopic, nullptr);
    // The pointer is moved away so the old position cannot set a hot row again. GoNextPage then
    // starts from no page and asks for 101, which shows the current row was really forgotten.
    TestMouseAt(index->GetHandle(), WM_MOUSEMOVE, 5, 5);
    index->GoNextPage();
    EXPECT_EQ(spy->Values(cmGoToBlock).back(), 101);
}

TEST_F(IndexTest, TheRightEdgeDragsBetweenTheLimits)
{
    const HWND hwnd = index->GetHandle();
    const int y = index->Height / 2;
    // Each drag grabs the right edge at Width minus the right margin, moves by delta and releases.
    // Resizing must end with the release.
    const auto drag = [&](int delta) {
        const int grip = index->Width - index->Margins.right;
        TestMouseAt(hwnd, WM_MOUSEMOVE, grip, y);
        TestMouseAt(hwnd, WM_LBUTTONDOWN, grip, y);
        TestMouseAt(hwnd, WM_MOUSEMOVE, grip + delta, y);
        TestMouseAt(hwnd, WM_LBUTTONUP, grip + delta, y);
        EXPECT_FALSE(index->Resizing);
    };
    // A drag of 600 pixels past the maximum is clamped to kIndexMaxWidth, and a drag of −600 is
    // clamped to MinWidth.
    drag(600);
    EXPECT_EQ(index->Width, kIndexMaxWidth);
    drag(-600);
    EXPECT_EQ(index->Width, index->MinWidth);
    EXPECT_GE(index->MinWidth, kIndexMinWidth);
    // The delta is computed from the current width so that the drag lands exactly on 300.
    drag(300 - index->Width);
    EXPECT_EQ(index->Width, 300);
}

class ShortIndexTest : public IndexTest {
protected:
    // At 300 pixels tall, all rows expanded overflow the window, which gives the wheel a scrollbar
    // to move.
    int Height() const override { return 300; }
};

TEST_F(ShortIndexTest, TheWheelScrollsOneRowPerNotch)
{
    for (int i = 0; i < index->RowCount(); ++i)
        index->Row(i)->Expanded = true;
    index->Relayout();
    ASSERT_TRUE(index->VertBar->Visible);
    const int before = index->FirstShown;
    // A delta of 60 is half of the standard 120 per notch, so nothing scrolls. A delta of −120
    // then scrolls down one row.
    index->MouseWheel(0, 60, 0, 0);
    EXPECT_EQ(index->VertBar->Position, 0);
    index->MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(index->VertBar->Position, 1);
    EXPECT_GT(index->FirstShown, before);
    EXPECT_EQ(Displayed().front(), QStringLiteral("Los seres vivos"));
    // A page far below: it becomes the last row shown.
    Shown(205);
    const int last = index->VertBar->Position + index->VertBar->PageSize - 1;
    EXPECT_EQ(index->VisibleIndexOf(index->CurrentTopic), last);
}

// The reading order the book window's commands ask, beside the subjects index that displays the
// same rows: the navigator must send the reader exactly where the index would.
class NavigatorTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        // Load runs after the base SetUp has connected the databases and filled the index.
        navigator.Load();
    }
    // The index shows the navigator's rows, as the book window fills it.
    void FillIndexFromNavigator()
    {
        // The index is cleared and refilled with the navigator's rows, so both walk exactly the
        // same list.
        index->ClearRows();
        navigator.CopyRows(*index->Rows);
        index->UpdateRows();
    }
    // Both sides are told about the same page, so their answers can be compared step by step.
    void ShownToBoth(int code)
    {
        navigator.BlockShown(code);
        Shown(code);
    }
    // The page the index asks for after that step of its own; 0 for none.
    int IndexAnswer(void (TWndIndexer::*go)())
    {
        spy->Commands.clear();
        (index->*go)();
        const std::vector<std::intptr_t> asked = spy->Values(cmGoToBlock);
        // The last cmGoToBlock value is taken, and 0 stands for no request, matching the
        // navigator's 0 for nowhere to go.
        return asked.empty() ? 0 : int(asked.back());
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
            ShownToBoth(page);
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
        // The numbers run from 0 to two past the page count, so both out-of-range ends must agree
        // as well.
        for (int number = 0; number <= int(pages.size()) + 1; ++number)
            EXPECT_EQ(navigator.PageOfNumber(number), index->FindCodeByNumber(number)) << number;
    }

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
    // The navigator's ends match the index's, except that a topic command before any page goes to
    // 101 and an unknown page (999) leaves next to act as if no page were shown.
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
        // Load resets the navigator before each step, as Reload does for the index.
        navigator.Load();
        if (step.shown)
            navigator.BlockShown(step.shown);
        EXPECT_EQ(step.go(navigator), step.expected);
    }
    EXPECT_EQ(navigator.StartPage(), 101);
    EXPECT_EQ(navigator.ReturnPage(), 101);
    EXPECT_EQ(navigator.PageOfNumber(13), 201);  // numbers run on across books
    EXPECT_EQ(navigator.PageOfNumber(0), 0);
    // Number 0 and any number past the last page give 0, not a page.
    EXPECT_EQ(navigator.PageOfNumber(18), 0);
}

TEST_F(NavigatorTest, TopicTextsAndBookFollowTheShownPage)
{
    // Before any page is shown there is no current topic text and no book row.
    EXPECT_EQ(navigator.TopicTexts().Current, QString());
    EXPECT_EQ(navigator.BookRow(), nullptr);
    // For page 204 the current topic is "Grecia", between "Egipto" and "Edad Media", with running
    // number 16 in the second book "Historia".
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
        // Pages 102, 104, 105 and 205 are unticked. 104 and 105 make up a whole section, so that
        // section drops out of the order.
        if (data->Kind == nkPage && (data->Code == 102 || data->Code == 104 || data->Code == 105 || data->Code == 205))
            node->setCheckState(0, Qt::Unchecked);
    }
    form.SetSubjectsIndex(index);
    form.BtnOpenBookClick();
    // The navigator takes its order, start and return pages from the rows the form built in the
    // index.
    navigator.SetOrder(*index->Rows, index->StartCode, index->ReturnCode);
    ExpectTheIndexAgrees();

    // With start and return at 0, the navigator still starts at the first kept page, 101.
    navigator.SetOrder(*index->Rows, 0, 0);
    EXPECT_EQ(navigator.StartPage(), 101);
    // Since 205 was unticked, the previous page before any page is the last kept one, 204.
    EXPECT_EQ(navigator.PreviousPage(), 204);  // before any page: the last one kept
    navigator.BlockShown(101);
    // 102 was removed, so the next page after 101 is 103.
    EXPECT_EQ(navigator.NextPage(), 103);
    navigator.BlockShown(103);
    EXPECT_EQ(navigator.NextTopic(), 106);  // the section of 104 and 105 is gone
    navigator.BlockShown(204);
    // 204 is now the last kept page, so both next page and next topic give 0.
    EXPECT_EQ(navigator.NextPage(), 0);
    EXPECT_EQ(navigator.NextTopic(), 0);
    // Numbering counts only kept pages, so number 2 is 103, not the dropped 102.
    EXPECT_EQ(navigator.PageOfNumber(2), 103);
}

}  // namespace
