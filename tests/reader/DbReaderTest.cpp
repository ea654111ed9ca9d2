// The running reader on the demo book, in this process and offscreen.
#include "controls/dialogs/WndDialogBox.h"
#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolImage.h"
#include "controls/fields/CtrlDBField.h"
#include "controls/records/Pagina.h"
#include "controls/script/ScriptManager.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "db/demo/DemoStyle.h"
#include "objects/ElementType.h"
#include "objects/ListIndex.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/shell/SingleInstance.h"
#include "reader/app/Libro.h"
#include "reader/book/CtrlContent.h"
#include "reader/book/History.h"
#include "reader/indexes/WndIndexer.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/DesktopRecorder.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/NativeModal.h"
#include "tests/reader/HeldInstance.h"
#include "tests/reader/ReaderTestSupport.h"
#include "windows/MainStyleList.h"

#include <QtEndian>
#include "tests/reader/ReaderFixture.h"
#include "windows/WndPanel.h"

#include <QTimer>

using readertest::ReaderFixture;

namespace {

// The demo's pages in reading order, as the subjects index numbers them.
const std::vector<int> kPagesInOrder = {101, 102, 103, 300, 104, 105, 106, 107, 108,
                                        310, 320, 360, 201, 202, 203, 204, 205};

TEST_F(ReaderFixture, StartShowsTheStartPageAndTheIndexMarksItsSection)
{
    EXPECT_EQ(HistoryBlocks(), std::vector<int>{101});
    ReportShown();
    ASSERT_NE(Index().CurrentRow, nullptr);
    EXPECT_EQ(Index().CurrentRow->Code, 101);
    ASSERT_NE(Index().CurrentTopic, nullptr);
    EXPECT_EQ(Index().CurrentTopic->Caption, QStringLiteral("Las plantas"));
    EXPECT_TRUE(Index().CurrentTopic->Selected);
    ASSERT_NE(Book().TopicBar(), nullptr);
    EXPECT_EQ(Book().TopicBar()->PageNumber, 1);
    EXPECT_TRUE(Book().TopicBar()->PreviousButton->Enabled == false);  // no topic before the first
    EXPECT_TRUE(Book().TopicBar()->NextButton->Enabled);
}

TEST_F(ReaderFixture, KeysMoveThroughTheBookAndTheHistoryStepsBack)
{
    ReportShown();
    Key(VK_NEXT);
    Key(VK_NEXT);
    Key(VK_NEXT);
    Key(VK_PRIOR);
    Key(VK_NEXT, true);  // next topic: from "Los animales" to "Mezclas"
    Key(VK_HOME);
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 103, 300, 103, 104, 101}));
    Command(cmHistoryBack);
    EXPECT_EQ(CurrentBlock(), 104);
    Command(cmHistoryBack);
    EXPECT_EQ(CurrentBlock(), 103);
    Command(cmHistoryForward);
    EXPECT_EQ(CurrentBlock(), 104);
    EXPECT_TRUE(Book().HistoryBackButton()->Enabled);
    EXPECT_TRUE(Book().HistoryForwardButton()->Enabled);
    EXPECT_EQ(Book().History()->Count(), 7);  // steps add nothing
}

TEST_F(ReaderFixture, NextPageWalksEveryPageOfBothBooksAndStopsAtTheEnd)
{
    ReportShown();
    for (size_t i = 1; i < kPagesInOrder.size() + 2; ++i)
        Command(cmNextPage);
    std::vector<int> expected = kPagesInOrder;
    EXPECT_EQ(HistoryBlocks(), expected);
    for (size_t i = 0; i < kPagesInOrder.size(); ++i)
        EXPECT_EQ(Index().FindCodeByNumber(int(i) + 1), kPagesInOrder[i]);
    EXPECT_EQ(Index().FindCodeByNumber(0), 0);
    EXPECT_EQ(Index().FindCodeByNumber(int(kPagesInOrder.size()) + 1), 0);
}

TEST_F(ReaderFixture, GoToPageNumberAndAliasAddHistoryItems)
{
    ReportShown();
    EXPECT_TRUE(Book().GoToPageNumber(15));
    EXPECT_FALSE(Book().GoToPageNumber(99));
    EXPECT_EQ(CurrentBlock(), 203);
}

TEST_F(ReaderFixture, TopicCommandsStepThroughSectionsThatHoldPages)
{
    ReportShown();
    std::vector<QString> topics;
    for (int i = 0; i < 9; ++i) {
        Command(cmNextTopic);
        topics.push_back(Index().CurrentTopic->Caption);
    }
    EXPECT_EQ(topics, (std::vector<QString>{"Los animales", "Mezclas", "Disoluciones", "Anexos", "Prehistoria",
                                            "Egipto", "Grecia", "Edad Media", "Edad Media"}));
    Command(cmPreviousTopic);
    EXPECT_EQ(Index().CurrentTopic->Caption, QStringLiteral("Grecia"));
    EXPECT_EQ(CurrentBlock(), 204);
}

// A page in a closed branch of the second book: its section, the section above and the book
// open, the index scrolls to it and the book window is asked for the sections' style.
TEST_F(ReaderFixture, ShowingAPageOpensTheBranchesAboveIt)
{
    ReportShown();
    const int before = Index().VisibleCount();
    Command(cmGoToBlock, 204);
    EXPECT_EQ(Index().CurrentTopic->Caption, QStringLiteral("Grecia"));
    EXPECT_GT(Index().VisibleCount(), before);
    EXPECT_LT(Index().VisibleIndexOf(Index().CurrentTopic), Index().VisibleCount());
    EXPECT_EQ(Index().ShownNumber, 16);
}

struct BarCase {
    const char* name;
    int code;
    bool bottom, right;
};

TEST_F(ReaderFixture, BarsAndIndexesToggle)
{
    const std::vector<BarCase> bars = {
        {"401 hides both", cmBarsToggle, false, false}, {"401 shows both", cmBarsToggle, true, true},
        {"401 again", cmBarsToggle, false, false},      {"405 shows both", cmBarsOn, true, true},
        {"405 keeps them", cmBarsOn, true, true},
    };
    for (const BarCase& c : bars) {
        SCOPED_TRACE(c.name);
        Command(c.code);
        EXPECT_EQ(Book().BottomBar()->Visible, c.bottom);
        EXPECT_EQ(Book().RightBar()->Visible, c.right);
    }
    EXPECT_TRUE(Index().Visible);
    Command(cmIndexesToggle);
    EXPECT_FALSE(Index().Visible);
    EXPECT_EQ(Index().Width, 380);
    Command(cmIndexesToggle);
    EXPECT_TRUE(Index().Visible);
    Command(cmSubjectsIndex);
    EXPECT_FALSE(Index().Visible);
    Command(cmSubjectsIndex);
    EXPECT_TRUE(Index().Visible);
    // The dictionary and animations panes each take the place of the others and go again.
    for (int code : {cmDictionaryIndex, cmAnimationsIndex}) {
        SCOPED_TRACE(code);
        Command(code);
        ASSERT_NE(Book().Pane(code), nullptr);
        EXPECT_TRUE(Book().Pane(code)->Visible);
        EXPECT_FALSE(Index().Visible);
        Command(code);
        EXPECT_FALSE(Book().Pane(code)->Visible);
    }
    Command(cmSubjectsIndex);
    // The book window has no exams pane: its command does nothing.
    Command(cmExamsIndex);
    EXPECT_TRUE(Index().Visible);
}

// The pointer goes from a row of the pane on show straight onto another pane's button below it
// and clicks: that pane takes the place of the first, and its button is lit only while the
// pointer stays on it.
TEST_F(ReaderFixture, APanesButtonIsLitOnlyWhileThePointerIsOnIt)
{
    const auto button = [this](int code) -> TCtrlButton* {
        for (int i = 0; i < Book().BottomBar()->Controls->Count(); ++i)
            if (auto* b = dynamic_cast<TCtrlButton*>(Book().BottomBar()->GetControl(i)); b && b->Action == code)
                return b;
        return nullptr;
    };
    const auto onScreen = [](TWndBase& window, int x, int y) {
        POINT p{x, y};
        ClientToScreen(window.GetHandle(), &p);
        return p;
    };
    const struct {
        const char* what;
        int shown, pressed;
    } cases[] = {
        {"from the dictionary to the index", cmDictionaryIndex, cmSubjectsIndex},
        {"from the index to the dictionary", cmSubjectsIndex, cmDictionaryIndex},
        {"from the animations to the index", cmAnimationsIndex, cmSubjectsIndex},
    };
    ReportShown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TWndIndexer& from = *Book().Pane(c.shown);
        if (!from.Visible)
            Command(c.shown);
        ASSERT_TRUE(from.Visible);
        ASSERT_GT(from.RowCount(), 0);
        TestMouse(WM_MOUSEMOVE, onScreen(from, from.Margins.left + from.Row(0)->Indent + 3, from.Margins.top + 9));
        ASSERT_EQ(GetCapture(), from.GetHandle()) << "the pane holds the pointer over its row";

        TCtrlButton* pressed = button(c.pressed);
        ASSERT_NE(pressed, nullptr);
        const POINT at =
            onScreen(*Book().BottomBar(), pressed->Left + pressed->Width / 2, pressed->Top + pressed->Height / 2);
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_MOUSEMOVE, at);
        TestMouse(WM_LBUTTONDOWN, at);
        TestMouse(WM_LBUTTONUP, at);
        ReportShown();
        EXPECT_TRUE(Book().Pane(c.pressed)->Visible);
        EXPECT_FALSE(from.Visible);
        EXPECT_EQ(pressed->State, kStateHover) << "under the pointer";

        TestMouse(WM_MOUSEMOVE, POINT{at.x, at.y - 300});
        ReportShown();
        for (int i = 0; i < Book().BottomBar()->Controls->Count(); ++i)
            if (auto* b = dynamic_cast<TCtrlButton*>(Book().BottomBar()->GetControl(i)))
                EXPECT_EQ(b->State, kStateNormal) << "button of command " << b->Action;
    }
}

struct KeyCase {
    const char* name;
    UINT key;
    bool ctrl;
    std::function<bool(ReaderFixture&)> effect;
};

TEST_F(ReaderFixture, KeyTable)
{
    ReportShown();
    const auto bars = [](ReaderFixture& f) { return f.Book().BottomBar()->Visible; };
    const std::vector<KeyCase> keys = {
        {"F5 hides the bars", VK_F5, false, [&](ReaderFixture& f) { return !bars(f); }},
        {"Esc shows them", VK_ESCAPE, false, bars},
        {"F4 hides the index", VK_F4, false, [](ReaderFixture& f) { return !f.Index().Visible; }},
        {"F4 shows it", VK_F4, false, [](ReaderFixture& f) { return f.Index().Visible; }},
        {"browser forward: next page", VK_BROWSER_FORWARD, false,
         [](ReaderFixture& f) { return f.CurrentBlock() == 102; }},
        {"browser back: previous page", VK_BROWSER_BACK, false,
         [](ReaderFixture& f) { return f.CurrentBlock() == 101; }},
        {"Ctrl+Page Up: previous topic from the first does nothing", VK_PRIOR, true,
         [](ReaderFixture& f) { return f.CurrentBlock() == 101; }},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.name);
        Key(c.key, c.ctrl);
        EXPECT_TRUE(c.effect(*this));
    }
}

// Keys reach the book window through the form when no window used them; Alt+F4 is left to
// the form.
TEST_F(ReaderFixture, HandleKeyConsumesWhatItUses)
{
    struct Case {
        UINT key;
        bool consumed;
    };
    for (const Case& c : {Case{VK_F5, true}, Case{VK_F5, true}, Case{VK_F11, false}, Case{'A', false}}) {
        UINT key = c.key;
        Book().HandleKey(key);
        EXPECT_EQ(key == 0, c.consumed) << c.key;
    }
    TestKey(VK_MENU, true);
    UINT key = VK_F4;
    Book().HandleKey(key);
    TestKey(VK_MENU, false);
    EXPECT_EQ(key, VK_F4);
    EXPECT_TRUE(Index().Visible);
}

// A test that ends with Ctrl held (a Ctrl+Page Down whose Ctrl it never lets go) hands nothing
// to the next test in the same process: the keys that one types carry no Ctrl.
TEST_F(ReaderFixture, EachReaderStartsWithNoKeyHeld)
{
    TestKey(VK_CONTROL, true);
    TearDown();
    SetUp();
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(ReaderFixture, TheKeyHookWaitsWhileAModalDialogRuns)
{
    ReportShown();
    TWndBase dialog;
    dialog.SetParentHandle(form->Handle);
    dialog.SetBounds(100, 100, 200, 100);
    int countInside = -1;
    QTimer::singleShot(0, [&] {
        SetFocus(dialog.GetHandle());  // a dialog's edit field, say
        Key(VK_NEXT);
        countInside = Book().History()->Count();
        dialog.SetModalResult(1);
    });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_EQ(countInside, 1);
    Key(VK_NEXT);
    EXPECT_EQ(Book().History()->Count(), 2);
}

TEST_F(ReaderFixture, CommandsWhoseWindowsComeLaterDoNothing)
{
    ReportShown();
    const std::vector<int> later = {cmSoundTool, cmHelp,         cmDictionaryEntry, cmDictionaryWord, cmToolTip,
                                    cmToolImage, cmInlineButton, cmOpenAddress,     cmReserved,       cmFindText,
                                    999};
    for (int code : later) {
        SCOPED_TRACE(code);
        Command(code);
        EXPECT_EQ(HistoryBlocks(), std::vector<int>{101});
        EXPECT_TRUE(Book().BottomBar()->Visible);
        EXPECT_TRUE(Index().Visible);
    }
}

TEST_F(ReaderFixture, GoingToABlockAlwaysAddsAHistoryItem)
{
    ReportShown();
    Command(cmGoToBlock, 101);  // the page already shown
    Command(cmGoToBlock, 0);    // no page at all
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 101, 0}));
}

TEST_F(ReaderFixture, TheLayoutFollowsTheStyle)
{
    const TWndLibro& book = Book();
    EXPECT_EQ(book.Width, 1280);
    EXPECT_EQ(book.Height, 1024);
    EXPECT_EQ(book.BottomBar()->Top + book.BottomBar()->Height, 1024);
    EXPECT_EQ(book.BottomBar()->Width, 1280);
    EXPECT_EQ(book.RightBar()->Left + book.RightBar()->Width, 1280);
    EXPECT_EQ(book.RightBar()->Height, 1024 - book.BottomBar()->Height);
    EXPECT_EQ(Index().Left, 0);
    EXPECT_EQ(Index().Width, 380);
    ASSERT_NE(book.TopicBar(), nullptr);
    EXPECT_EQ(book.TopicBar()->Width, 512);
    EXPECT_EQ(book.TopicBar()->Height, 58);
    // Right of the topic bar: the page buttons, 10 pixels from the edge.
    int rightmost = 0;
    for (int i = 0; i < book.BottomBar()->Controls->Count(); ++i) {
        auto* control = dynamic_cast<TCtrlObject*>(book.BottomBar()->GetControl(i));
        rightmost = std::max(rightmost, control->Left + control->Width);
    }
    EXPECT_EQ(rightmost, 1280 - 10);
}

TEST_F(ReaderFixture, ScriptsFindTheBookWindowsCommands)
{
    ReportShown();
    const QString alias = QStringLiteral("polis");
    TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmGoToAlias, 0, &alias));
    // The alias goes through the page view, which comes with the content window.
    EXPECT_GE(Book().History()->Count(), 1);
}

// ---- the page on screen ----

int ShownPage(const TWndLibro& book)
{
    const TPagina* page = book.PageView()->GetPagina();
    return page ? page->PageCode : 0;
}

TCtrlObject* ControlNamed(const TWndLibro& book, const QString& name)
{
    return dynamic_cast<TCtrlObject*>(book.PageView()->GetPagina()->FindByName(name));
}

TCtrlObject* ControlOfType(const TWndLibro& book, int type)
{
    const TPagina& page = *book.PageView()->GetPagina();
    for (int i = 0; i < page.Count(); ++i)
        if (auto* field = dynamic_cast<TCtrlDBField*>(page.GetItem(i)); field && field->ElementType == type)
            return field;
    return nullptr;
}

// A click at a point of the page, in page units.
void ClickPage(const TWndLibro& book, int x, int y)
{
    const POINT screen = book.PageView()->PageToScreen(POINT{x, y});
    for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
        TestMouse(message, screen);
    TestProcessPosted();
}

TEST_F(ReaderFixture, TheStartPageIsOnScreenAndEveryStepShowsItsPage)
{
    EXPECT_EQ(ShownPage(Book()), 101);
    Key(VK_NEXT);
    EXPECT_EQ(ShownPage(Book()), 102);
    Key(VK_NEXT, true);
    EXPECT_EQ(ShownPage(Book()), 103);
    Command(cmHistoryBack);
    EXPECT_EQ(ShownPage(Book()), 102);
    Command(cmGoToAlias, 0);  // no text: nothing
    const QString alias = QStringLiteral("polis");
    TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmGoToAlias, 0, &alias));
    EXPECT_EQ(ShownPage(Book()), 204);
    EXPECT_EQ(CurrentBlock(), 204);
    EXPECT_EQ(Index().CurrentTopic->Caption, QStringLiteral("Grecia"));
    const QString unknown = QStringLiteral("no-existe");
    const int items = Book().History()->Count();
    TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmGoToAlias, 0, &unknown));
    EXPECT_EQ(Book().History()->Count(), items);  // an alias that names no page adds nothing
    EXPECT_EQ(ShownPage(Book()), 204);
}

// The book window lives in the main form's window: a command posted to it runs as one executed
// at once does, in the order posted.
TEST_F(ReaderFixture, CommandsPostedToTheBookWindowRun)
{
    ReportShown();
    EXPECT_TRUE(TWndBase::PostCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmGoToBlock, 102)));
    EXPECT_TRUE(TWndBase::PostCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmGoToBlock, 103)));
    EXPECT_EQ(CurrentBlock(), 101);  // nothing runs before the queue does
    ReportShown();
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(ShownPage(Book()), 103);
}

TEST_F(ReaderFixture, ALinkOnThePageGoesToItsPage)
{
    ClickPage(Book(), 480, 150);  // the photo of the stem links to the next page
    EXPECT_EQ(ShownPage(Book()), 102);
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102}));
    EXPECT_TRUE(Book().HistoryBackButton()->Enabled);
    EXPECT_FALSE(Book().HistoryForwardButton()->Enabled);
}

TEST_F(ReaderFixture, ScriptButtonsChangeThePagesControls)
{
    Command(cmGoToBlock, 102);
    ASSERT_EQ(ShownPage(Book()), 102);
    TCtrlObject* light = ControlNamed(Book(), QStringLiteral("La luz del sol"));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->Visible);
    ClickPage(Book(), 120, 336);  // "Luz": its link opens a script element
    EXPECT_FALSE(light->Visible);
    Command(cmOpenElement, -1101);  // the sign of the element code does not matter
    EXPECT_TRUE(light->Visible);
    TCtrlObject* box = ControlOfType(Book(), etCheckBox);
    ASSERT_NE(box, nullptr);
    const int top = box->Top;
    ClickPage(Book(), 300, 336);  // "Clorofila": a named script
    EXPECT_EQ(box->Top, top + 40);
    EXPECT_NE(Book().Scripts(), nullptr);  // kept for the next named script
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102}));
}

// Elements open by their type: a script runs (above), a picture shows in its window, and a type
// without an opener or a missing element does nothing.
TEST_F(ReaderFixture, ElementsOpenByTheirType)
{
    kovtest::ScriptedMessageBox boxes;
    bool shown = false;
    kovtest::OnModal<TWndToolImage>([&](TWndToolImage& window) {
        shown = window.GetImage() != nullptr;
        window.SetModalResult(1);
    });
    Command(cmOpenElement, -1399);  // the puzzle's picture; the sign does not matter
    EXPECT_TRUE(shown);
    Command(cmOpenElement, 1102);  // a button
    Command(cmOpenElement, 999999);
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
}

TEST_F(ReaderFixture, ZoomCommands)
{
    TWndContent& content = *Book().ContentWindow();
    for (int i = 0; i < 60; ++i)
        Command(cmZoomIn);
    EXPECT_NEAR(content.GetZoom(), 1.6, 0.001);
    for (int i = 0; i < 200; ++i)
        Command(cmZoomOut);
    EXPECT_EQ(content.GetZoom(), 0.5f);
    content.SetZoom(1.01f);
    Command(cmZoomStep);
    EXPECT_EQ(content.GetZoom(), 1.0f);
    Command(cmZoomStep);
    EXPECT_EQ(content.GetZoom(), 1.3f);
    // While the magnifier shows, the zoom stays where the magnifier put it.
    Command(cmMagnifier);
    EXPECT_TRUE(content.IsZoomActive());
    EXPECT_EQ(content.GetZoom(), 1.0f);
    Command(cmZoomIn);
    EXPECT_EQ(content.GetZoom(), 1.0f);
    Command(cmMagnifier);
    EXPECT_FALSE(content.IsZoomActive());
}

TEST_F(ReaderFixture, StretchModesTurnRoundWithATipNamingEach)
{
    TWndContent& content = *Book().ContentWindow();
    const int first = content.GetStretchMode();
    std::vector<QString> tips;
    for (int i = 0; i < 4; ++i) {
        Command(cmStretchMode);
        ASSERT_NE(Book().CurrentPopup(), nullptr);
        tips.push_back(static_cast<TWndToolTip*>(Book().CurrentPopup())->Text);
    }
    EXPECT_EQ(content.GetStretchMode(), first);
    EXPECT_EQ(tips, (std::vector<QString>{
                        QStringLiteral("Ajustar toda la página"), QStringLiteral("Ajustar el ancho de la página"),
                        QStringLiteral("Ajustar el alto de la página"), QStringLiteral("No ajustar la página")}));
}

// The find drop-down's go-to-page button opens the dialog; the typed number is a running page
// number of the whole book.
TEST_F(ReaderFixture, GoToPageNumberDialog)
{
    QTimer::singleShot(0, [] {
        for (QChar ch : QStringLiteral("15")) {
            TestKey(ch.unicode(), true, QString(ch));
            TestKey(ch.unicode(), false);
            TestProcessPosted();
        }
        TestKey(VK_RETURN, true);
    });
    Command(cmGoToPageNumber);
    EXPECT_EQ(ShownPage(Book()), 203);
    EXPECT_EQ(CurrentBlock(), 203);
    QTimer::singleShot(0, [] { TestKey(VK_ESCAPE, true); });
    Command(cmGoToPageNumber);
    EXPECT_EQ(CurrentBlock(), 203);
}

// A number that names no page of the book is said in a box over the dialog; once the box is
// answered the dialog is active again with the number selected, so that what the pupil types
// next replaces it, and the reader stays on its page until a number of the book is accepted. 370
// is the code of the viewers page, not a number of the book's pages. Closing the dialog says
// nothing and moves nothing.
TEST_F(ReaderFixture, GoToPageNumberThatNamesNoPageSaysSoAndKeepsTheDialogToCorrectIt)
{
    struct Step {
        const char* typed;
        UINT key;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        QStringList boxes;
        int block;
    } cases[] = {
        {"a number the book has not, then one it has",
         {{"370", VK_RETURN}, {"2", VK_RETURN}},
         {QStringLiteral("Aviso|La página 370 no existe.")},
         102},
        {"zero, then closed",
         {{"0", VK_RETURN}, {"", VK_ESCAPE}},
         {QStringLiteral("Aviso|La página 0 no existe.")},
         203},
        {"closed with a number the book has not", {{"370", VK_ESCAPE}}, {}, 203},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(cmGoToBlock, 203);
        QStringList boxes;
        QStringList kept;  // what the active dialog held, selected whole, after each step that left it open
        QTimer::singleShot(0, [&] {
            for (const Step& step : c.steps) {
                auto* dialog = kovtest::ActiveWindowObject<TWndSelectPage>();
                if (!dialog)
                    return;
                for (QChar ch : QString::fromUtf8(step.typed)) {
                    TestKey(ch.unicode(), true, QString(ch));
                    TestKey(ch.unicode(), false);
                    TestProcessPosted();
                }
                // A box the key brings is answered with Enter from inside its loop.
                QTimer::singleShot(0, [&boxes] {
                    if (auto* box = kovtest::ActiveWindowObject<TWndDialogBox>()) {
                        boxes << box->Caption + u'|' + box->Text.section(u'>', -1);
                        TestKey(VK_RETURN, true);
                    }
                });
                const std::weak_ptr<const bool> alive = dialog->Liveness();
                TestKey(step.key, true);
                if (IsAlive(alive) && dialog->ModalResult == 0 &&
                    kovtest::ActiveWindowObject<TWndSelectPage>() == dialog &&
                    dialog->PageEdit->SelLength == dialog->PageEdit->Length)
                    kept << dialog->PageEdit->GetText();
            }
        });
        Command(cmGoToPageNumber);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(kept.size(), c.boxes.size()) << "the dialog is active, its number selected, after each box";
        EXPECT_EQ(ShownPage(Book()), c.block);
        EXPECT_EQ(CurrentBlock(), c.block);
    }
}

TEST_F(ReaderFixture, DropDownsOpenUnderTheirButtons)
{
    TCtrlButton* zoom = RightBarButton(cmZoomTool);
    ASSERT_NE(zoom, nullptr);
    const int children = Book().Children->Count();
    TWndBase::ExecuteCommand(BookWindow,
                             std::make_unique<TWndCommand>(Book().RightBar(), cmZoomTool, std::intptr_t(zoom)));
    ASSERT_EQ(Book().Children->Count(), children + 1);
    auto* tool = static_cast<TWndBase*>(Book().Children->GetItem(children));
    POINT corner{zoom->Left + zoom->Width, zoom->Top};
    ClientToScreen(Book().RightBar()->GetHandle(), &corner);
    RECT rect;
    GetWindowRect(tool->GetHandle(), &rect);
    EXPECT_EQ(rect.right, corner.x);
    EXPECT_EQ(rect.top, corner.y - 2);
}

// A number that is no button of the sending bar is never read as one: the drop-down still opens.
TEST_F(ReaderFixture, ADropDownCommandWhoseValueIsNoButtonOfTheBarStillOpens)
{
    const int children = Book().Children->Count();
    TWndBase::ExecuteCommand(BookWindow,
                             std::make_unique<TWndCommand>(Book().RightBar(), cmZoomTool, std::intptr_t(12345)));
    EXPECT_EQ(Book().Children->Count(), children + 1);
}

// ---- the main form ----

TEST_F(ReaderFixture, RestoreRequestRestoresOnlyWhenItIsExact)
{
    ShowWindow(form->Handle, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(form->Handle));
    struct Case {
        std::uintptr_t code;
        DWORD size;
        bool restores;
    };
    char data = 0;
    for (const Case& c :
         {Case{0xF121, 0, false}, Case{kRestoreRequestCode, 1, false}, Case{kRestoreRequestCode, 0, true}}) {
        COPYDATASTRUCT request;
        request.dwData = c.code;
        request.cbData = c.size;
        request.lpData = c.size ? &data : nullptr;
        SendMessageW(form->Handle, WM_COPYDATA, 0, LPARAM(&request));
        EXPECT_EQ(!IsIconic(form->Handle), c.restores);
    }
}

TEST_F(ReaderFixture, CloseCommandEndsTheReaderAndASecondStartClosesTheForm)
{
    Command(cmClose);
    TestProcessPosted();
    EXPECT_EQ(BookWindow, nullptr);
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_FALSE(IsWindowVisible(form->Handle));
    TestResetTerminated();
    PostMessageW(form->Handle, WM_START_BOOK, 0, 0);
    TestProcessPosted();
    EXPECT_TRUE(ApplicationTerminated());
}

// Page keys are the book's even while a text field of the reader has the focus.
TEST_F(ReaderFixture, PageKeysReachTheBookFromATextField)
{
    const HWND edit = CreateEditControl(form->Handle, 10, 10, 100, 20, 0);
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    Key(VK_NEXT);
    Key(VK_HOME);
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 101}));
    EXPECT_EQ(GetControlText(edit), QString());
    DestroyWindow(edit);
}

// The modifier keys held while typing into a field count: Ctrl+Page Down is the next topic.
TEST_F(ReaderFixture, CtrlPageKeysReachTheBookFromATextField)
{
    Command(cmNextTopic);
    const int nextTopic = CurrentBlock();
    Command(cmPreviousTopic);
    const int start = CurrentBlock();
    ASSERT_NE(nextTopic, start);
    const HWND edit = CreateEditControl(form->Handle, 10, 10, 100, 20, 0);
    SetFocus(edit);
    Key(VK_NEXT, true);
    EXPECT_EQ(CurrentBlock(), nextTopic);
    DestroyWindow(edit);
}

// A web link or the mail button on a desktop without a browser or a mail program: the reader
// says what it could not open; with one, nothing is said.
TEST_F(ReaderFixture, AnAddressTheDesktopCannotOpenIsTold)
{
    ReaderSettings.MailTo = QStringLiteral("lector@example.org");
    const struct {
        const char* Name;
        std::function<void()> Open;
        const char* Shown;
    } cases[] = {
        {"a web link on the page",
         [&] {
             auto record = std::make_unique<TWndTipCommand>(nullptr, cmOpenAddress);
             record->TipText = QStringLiteral("https://example.org/mapa");
             TWndBase::ExecuteCommand(Book().ContentWindow(), std::move(record));
         },
         "https://example.org/mapa"},
        {"the mail button", [&] { Command(cmMail); }, "mailto:lector@example.org"},
    };
    for (const bool desktopOpens : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (desktopOpens ? ", opened" : ", nothing to open it"));
            kovtest::DesktopRecorder desktop(desktopOpens);
            kovtest::ScriptedMessageBox boxes;
            c.Open();
            ReportShown();
            ASSERT_EQ(desktop.Opened.size(), 1);
            EXPECT_EQ(desktop.Opened[0].toString(), QString::fromUtf8(c.Shown));
            if (desktopOpens) {
                EXPECT_TRUE(boxes.Boxes().empty());
                continue;
            }
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text,
                      QStringLiteral("No hay instalado en el sistema un visor o un editor para el "
                                     "archivo \"%1\".")
                          .arg(QString::fromUtf8(c.Shown)));
            EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error"));
        }
    }
}

class NarrowScreenTest : public ReaderFixture {
protected:
    TDisplayMode Screen() const override { return {800, 600, 24, 60}; }
    std::vector<TDisplayMode> Modes() const override { return {{800, 600, 24, 60}, {1024, 768, 24, 60}}; }
};

TEST_F(NarrowScreenTest, IsSwitchedTo1024By768AndBackAtClose)
{
    ASSERT_EQ(Display().Applied.size(), 1u);
    EXPECT_EQ(Display().Applied.back(), (TDisplayMode{1024, 768, 24, 60}));
    RECT rect;
    GetWindowRect(form->Handle, &rect);
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_EQ(rect.bottom - rect.top, 768);
    EXPECT_EQ(form->SavedMode, (TDisplayMode{800, 600, 24, 60}));
    form.reset();
    ASSERT_EQ(Display().Applied.size(), 2u);
    EXPECT_EQ(Display().Applied.back(), (TDisplayMode{800, 600, 24, 60}));
}

class WideShallowScreenTest : public ReaderFixture {
protected:
    TDisplayMode Screen() const override { return {1280, 720, 32, 60}; }
};

TEST_F(WideShallowScreenTest, AWideDeepScreenIsNotSwitched)
{
    EXPECT_TRUE(Display().Applied.empty());
    RECT rect;
    GetWindowRect(form->Handle, &rect);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 720);
    form.reset();
    EXPECT_TRUE(Display().Applied.empty());
}

class ShallowScreenTest : public ReaderFixture {
protected:
    TDisplayMode Screen() const override { return {1024, 768, 16, 60}; }
    std::vector<TDisplayMode> Modes() const override { return {{1024, 768, 16, 60}, {1024, 768, 32, 60}}; }
};

TEST_F(ShallowScreenTest, GetsTheDeepestModeOfItsSizeAndNarrowIndexes)
{
    EXPECT_EQ(Display().Applied.back(), (TDisplayMode{1024, 768, 32, 60}));
    EXPECT_EQ(Index().Width, 254);
}

// ---- a second reader and the book's own scripts ----

class SecondReaderTest : public ReaderFixture {
protected:
    void Configure() override { ASSERT_TRUE(instance.Hold()); }
    void TearDown() override
    {
        ReaderFixture::TearDown();
        instance.Release();
    }
    readertest::THeldInstance instance;
};

TEST_F(SecondReaderTest, ASecondReadersRequestBringsTheReaderBack)
{
    ShowWindow(form->Handle, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(form->Handle));
    EXPECT_TRUE(instance.StartAgain());
    EXPECT_TRUE(readertest::WaitFor([&] { return !IsIconic(form->Handle); }));
    form.reset();
    EXPECT_FALSE(instance.Instance().OnRestore);  // a closed form answers no more
}

// Named scripts of the book that move through it with the scripts' own functions.
class BookScriptTest : public ReaderFixture {
protected:
    void Configure() override
    {
        TIBDatabase database;
        database.SetDatabaseName(dir.File(QStringLiteral("libro.fdb")));
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.Open();
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        TIBSQL sql(&database);
        sql.SetTransaction(&transaction);
        sql.SetSQL(QStringLiteral(
            "INSERT INTO script (codigo, nombre, syntax, contenido) VALUES (:c, :n, 'PascalScript', :t)"));
        const std::pair<const char*, const char*> scripts[] = {
            {"Adelante", "begin NextPage; end."},
            {"Atras", "begin PrevPage; end."},
            {"A la polis", "begin GotoPage('POLIS'); end."},
            {"Vaiven", "begin\n  while True do begin NextPage; PrevPage; end;\nend."},
            {"Memoria", "var s: string;\nbegin\n  s := 'x';\n  while True do s := s + s;\nend."},
        };
        int code = 10;
        for (const auto& [name, source] : scripts) {
            const QString text = QString::fromUtf8(source);
            QByteArray utf16(text.size() * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                qToLittleEndian<quint16>(text[i].unicode(), utf16.data() + 2 * i);
            sql.ParamByName(QStringLiteral("c")).SetInteger(code++);
            sql.ParamByName(QStringLiteral("n")).SetString(QString::fromUtf8(name));
            sql.ParamByName(QStringLiteral("t")).SetBlobData(utf16);
            sql.ExecQuery();
        }
        transaction.Commit();
        database.Close();
    }
    void Run(const char* name)
    {
        const QString text = QString::fromUtf8(name);
        TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmRunScript, 0, &text));
        ReportShown();
    }
};

TEST_F(BookScriptTest, ScriptsTurnPagesAndGoToAliases)
{
    Run("Adelante");
    EXPECT_EQ(ShownPage(Book()), 102);
    Run("Atras");
    EXPECT_EQ(ShownPage(Book()), 101);
    Run("A la polis");  // aliases are looked up in small letters
    EXPECT_EQ(ShownPage(Book()), 204);
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102, 101, 204}));
}

// A book's script that runs without end, or grows without end, is stopped with the script
// error box, the history stays bounded, and the reader goes on turning pages.
TEST_F(BookScriptTest, AScriptStoppedByTimeOrMemoryShowsItsErrorAndTheNextPageStillTurns)
{
    Run("Adelante");
    ASSERT_NE(Book().Scripts()->Engine, nullptr);
    Book().Scripts()->Engine->SetMaxRunTime(1500);
    Book().Scripts()->Engine->SetMaxMemory(32 * 1024 * 1024);
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"Vaiven", "El script ha superado su límite de tiempo en la línea 2:"},
        {"Memoria", "El script ha superado su límite de memoria en la línea 4:24"},
    };
    for (const auto& c : cases) {
        readertest::RecordingMessageBox boxes;
        Run(c.script);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.script;
        EXPECT_EQ(boxes.Boxes()[0].caption, kScriptErrorCaption);
        EXPECT_TRUE(boxes.Boxes()[0].text.startsWith(QString::fromUtf8(c.error)))
            << boxes.Boxes()[0].text.toStdString();
        EXPECT_LE(Book().History()->Count(), kMaxHistoryItems);
        const int shown = ShownPage(Book());
        Command(shown < 110 ? cmNextPage : cmPreviousPage);
        EXPECT_NE(ShownPage(Book()), shown) << c.script;
    }
}

// ---- settings that leave parts out ----

class PlainBookTest : public ReaderFixture {
protected:
    void Configure() override
    {
        ReaderSettings.HideContent = true;
        ReaderSettings.ShowBrowser = false;
        ReaderSettings.ShowHistory = false;
        ReaderSettings.ShowClock = false;
    }
};

TEST_F(PlainBookTest, TheIndexStartsHiddenAndTheBarsLeaveOutTheirParts)
{
    EXPECT_FALSE(Index().Visible);
    EXPECT_EQ(Book().ContentWindow()->Left, 0);
    EXPECT_EQ(Book().ContentWindow()->Width, Book().Width - Book().RightBar()->Width);
    EXPECT_EQ(Book().TopicBar(), nullptr);
    EXPECT_EQ(Book().HistoryBackButton(), nullptr);
    for (int i = 0; i < Book().RightBar()->Controls->Count(); ++i)
        if (auto* button = dynamic_cast<TCtrlButton*>(Book().RightBar()->GetControl(i)))
            EXPECT_NE(button->Action, cmClock);
    // The commands that need the missing parts do nothing; the rest still work.
    Command(cmOpenTopicBar);
    Command(cmNextPage);
    Command(cmHistoryBack);
    EXPECT_EQ(ShownPage(Book()), 101);
    EXPECT_EQ(HistoryBlocks(), (std::vector<int>{101, 102}));
    Key(VK_F4);
    EXPECT_TRUE(Index().Visible);
    EXPECT_EQ(Book().ContentWindow()->Left, Index().Width);
}

// ---- a section with a book style of its own ----

// "Grecia" carries style 7, a copy of the demo's look stored in the book.
class StyledSectionTest : public ReaderFixture {
protected:
    void Configure() override
    {
        const QString package = dir.File(QStringLiteral("estilo7.dat"));
        BuildDemoStylePackage(package);
        TIBDatabase database;
        database.SetDatabaseName(dir.File(QStringLiteral("libro.fdb")));
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.Open();
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        TIBSQL sql(&database);
        sql.SetTransaction(&transaction);
        sql.SetSQL(
            QStringLiteral("INSERT INTO estilo (codigo, nombre, guid, contenido) VALUES (7, 'Grecia', 'grecia', :c)"));
        sql.ParamByName(QStringLiteral("c")).SetBlobData(readertest::FileBytes(package));
        sql.ExecQuery();
        sql.SetSQL(QStringLiteral("UPDATE seccion SET estilo = 7 WHERE codigo = 11"));
        sql.ExecQuery();
        transaction.Commit();
        database.Close();
    }
};

TEST_F(StyledSectionTest, ThePagesSectionSwitchesTheBookStyleAndTheBarsAreRebuilt)
{
    ASSERT_EQ(MainStyles->CurrentCode, 0);
    // Every control of the bars built for the first style carries a mark the program never
    // sets; bars built again from the new style carry none of them. (Addresses prove nothing:
    // a new control may be given the memory of a freed one.)
    const QString mark = QStringLiteral("built for style 0");
    for (TWndPanel* bar : {Book().BottomBar(), Book().RightBar()})
        for (int i = 0; i < bar->Controls->Count(); ++i) {
            auto* control = dynamic_cast<TCtrlObject*>(bar->GetControl(i));
            ASSERT_NE(control, nullptr);
            control->Hint = mark;
        }
    ASSERT_NE(Book().TopicBar(), nullptr);
    ASSERT_EQ(Book().TopicBar()->Hint, mark);
    Command(cmGoToBlock, 204);
    EXPECT_EQ(MainStyles->CurrentCode, 7);
    for (TWndPanel* bar : {Book().BottomBar(), Book().RightBar()}) {
        EXPECT_GT(bar->Controls->Count(), 0);
        for (int i = 0; i < bar->Controls->Count(); ++i)
            EXPECT_NE(dynamic_cast<TCtrlObject&>(*bar->GetControl(i)).Hint, mark) << "control " << i << " kept";
    }
    ASSERT_NE(Book().TopicBar(), nullptr);
    EXPECT_NE(Book().TopicBar()->Hint, mark);
    EXPECT_EQ(Book().TopicBar()->PageNumber, 16);
    // The rebuilt history buttons show the history as it is.
    EXPECT_TRUE(Book().HistoryBackButton()->Enabled);
    EXPECT_FALSE(Book().HistoryForwardButton()->Enabled);
    Command(cmHistoryBack);
    EXPECT_EQ(MainStyles->CurrentCode, 0);
    EXPECT_FALSE(Book().HistoryBackButton()->Enabled);
    EXPECT_TRUE(Book().HistoryForwardButton()->Enabled);
}

// A drop-down open under a bar button goes with the bars it points into.
TEST_F(StyledSectionTest, ADropDownOpenWhenTheBarsAreRebuiltClosesWithThem)
{
    TCtrlButton* zoom = RightBarButton(cmZoomTool);
    ASSERT_NE(zoom, nullptr);
    const int children = Book().Children->Count();
    TWndBase::ExecuteCommand(BookWindow,
                             std::make_unique<TWndCommand>(Book().RightBar(), cmZoomTool, std::intptr_t(zoom)));
    ASSERT_EQ(Book().Children->Count(), children + 1);
    const HWND tool = static_cast<TWndBase*>(Book().Children->GetItem(children))->GetHandle();
    Command(cmGoToBlock, 204);  // a section with its own style: the bars are rebuilt
    TestProcessPosted();
    EXPECT_EQ(MainStyles->CurrentCode, 7);
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_EQ(Book().Children->Count(), children);
}

}  // namespace
