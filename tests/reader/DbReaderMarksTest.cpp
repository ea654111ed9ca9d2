// The reader's marks on the running reader and the demo book, driven as a reader drives them:
// post-its and reading points placed with a click in insert mode, dragged, opened, edited,
// found and deleted; the marks found again after a restart; one note dialog at a time, and a
// note being written kept when the reader ends under it; the visit of a page recorded after its
// 25 seconds and found as the last page read in the next run; and a read-only session that
// leaves the users database as it was.
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/base/CtrlList.h"
#include "controls/dialogs/WndDialogBox.h"
#include "controls/dialogs/WndFindMovie.h"
#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/fields/CtrlDBField.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlText.h"
#include "objects/SettingsKeepers.h"
#include "objects/UserRows.h"
#include "platform/vcl/SysUtils.h"
#include "reader/book/MarksFeature.h"
#include "reader/book/ToolsFeature.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "reader/page/WndPoint.h"
#include "reader/page/WndPostit.h"
#include "reader/tools/WndClock.h"
#include "tests/fixtures/NativeModal.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/Paragraph.h"
#include "windows/WndScrollBar.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QInputMethodEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

using readertest::ReaderFixture;
using readertest::StripPoint;

using kovtest::AnswerModal;

namespace {

constexpr int kMarksPage = 102;
const QDateTime kFirstRun(QDate(2026, 5, 4), QTime(9, 0));

class ReaderMarksTest : public ReaderFixture {
public:
    TWndFindPostit* Finder() const { return Book().Feature<TMarksFeature>()->Finder(); }
protected:
    void Configure() override { TestSetNow(kFirstRun); }
    void TearDown() override
    {
        ReaderFixture::TearDown();
        TestSetNow(QDateTime());
    }

    TLstPagina& View() const { return *Book().PageView(); }
    TWndContent& Content() const { return *Book().ContentWindow(); }
    POINT OnScreen(int pageX, int pageY) const { return View().PageToScreen(POINT{pageX, pageY}); }
    POINT Centre(const TCtrlObject& c) const { return OnScreen(c.Left + c.Width / 2, c.Top + c.Height / 2); }

    void Click(POINT screen) const
    {
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_MOUSEMOVE, screen);
        TestMouse(WM_LBUTTONDOWN, screen);
        TestMouse(WM_LBUTTONUP, screen);
        ReportShown();
    }

    // Over a marker the reader sees its title at once. The tip holds the mouse, as every tip of
    // the book window does, but takes no press: the reader's press reaches the marker. A pointer
    // that has not left the marker since gets no second tip.
    void HoverMarker(const TCtrlToolBase& marker, bool newTip = true) const
    {
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_MOUSEMOVE, Centre(marker));
        ReportShown();
        EXPECT_EQ(Book().CurrentPopup() != nullptr, newTip) << "the title tip";
    }

    template <class T>
    std::vector<T*> Markers() const
    {
        std::vector<T*> found;
        TCtrlList* list = View().ToolList.get();
        for (int i = 0; list && i < list->Count(); ++i)
            if (auto* marker = dynamic_cast<T*>(list->GetControl(i)))
                found.push_back(marker);
        return found;
    }

    // Insert mode, a click at the page point and the dialog answered; the new marker.
    TCtrlToolPostit* PlacePostit(int x, int y, const QString& title, const QString& text)
    {
        Command(cmPlacePostit);
        const bool answered = AnswerModal<TWndEditPostit>(
            [&] { Click(OnScreen(x, y)); },
            [&](TWndEditPostit& dialog) {
                EXPECT_EQ(dialog.GetTitle(), View().GetPagina()->BlockName);  // offered: the page's name
                dialog.SetTitle(title);
                dialog.SetText(text);
                TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
            });
        EXPECT_TRUE(answered);
        const auto markers = Markers<TCtrlToolPostit>();
        return markers.empty() ? nullptr : markers.back();
    }

    TCtrlToolPoint* PlacePoint(int x, int y, const QString& name)
    {
        Command(cmPlaceReadingPoint);
        const bool answered = AnswerModal<TWndEditPoint>(
            [&] { Click(OnScreen(x, y)); },
            [&](TWndEditPoint& dialog) {
                dialog.SetText(name);
                TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
            });
        EXPECT_TRUE(answered);
        const auto markers = Markers<TCtrlToolPoint>();
        return markers.empty() ? nullptr : markers.back();
    }

    void PressInDropDown(int opener, int action) const;

    // The reader closed and started again on the same databases, at another time.
    void Restart(const QDateTime& now)
    {
        form.reset();
        module.reset();
        TestSetNow(now);
        module = std::make_unique<TModuloDatos>();
        form = std::make_unique<TFormLibroPrincipal>();
        ASSERT_TRUE(module->IsConnected());
        form->Show();
        TestProcessPosted();
        ASSERT_NE(BookWindow, nullptr);
    }
};

TEST_F(ReaderMarksTest, APostitIsPlacedDraggedEditedFoundAndDeleted)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPostit* marker =
        PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Repasar la fotosíntesis"));
    ASSERT_NE(marker, nullptr);
    // Centred on the clicked page point, stored where it stands, insert mode over.
    EXPECT_EQ(marker->Left, 200 - marker->Width / 2);
    EXPECT_EQ(marker->Top, 300 - marker->Height / 2);
    EXPECT_EQ(View().InsertMode, 0);
    std::vector<TMarkRow> rows = ReadPostitMarks(kMarksPage, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Mi nota"));
    EXPECT_EQ(rows[0].X, marker->Left);
    EXPECT_EQ(rows[0].Y, marker->Top);

    // Dragged 60 units right and 40 down: the new place is stored.
    const POINT from = Centre(*marker);
    HoverMarker(*marker);
    TestMouse(WM_MOUSEMOVE, from);
    TestMouse(WM_LBUTTONDOWN, from);
    TestMouse(WM_MOUSEMOVE, OnScreen(200 + 30, 300 + 20));
    TestMouse(WM_MOUSEMOVE, OnScreen(200 + 60, 300 + 40));
    TestMouse(WM_LBUTTONUP, OnScreen(200 + 60, 300 + 40));
    ReportShown();
    EXPECT_EQ(marker->Left, 200 + 60 - marker->Width / 2);
    const TMarkPlace moved = ReadPostitPlace(marker->Code);
    EXPECT_EQ(moved.Block, kMarksPage);
    EXPECT_EQ(moved.X, marker->Left);
    EXPECT_EQ(moved.Y, marker->Top);
    EXPECT_EQ(marker->NoteWindow, nullptr);  // a drag opens nothing

    // A click with a 2-unit jitter opens its note.
    HoverMarker(*marker, false);
    TestMouse(WM_MOUSEMOVE, Centre(*marker));
    TestMouse(WM_LBUTTONDOWN, Centre(*marker));
    const POINT jitter = OnScreen(marker->Left + marker->Width / 2 + 2, marker->Top + marker->Height / 2 - 2);
    TestMouse(WM_MOUSEMOVE, jitter);
    TestMouse(WM_LBUTTONUP, jitter);
    ReportShown();
    TWndToolPostit* viewer = marker->NoteWindow;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->TitleLabel->Text, QStringLiteral("Mi nota"));
    EXPECT_EQ(moved.X, ReadPostitPlace(marker->Code).X);  // the click moved nothing

    // Edited from its note: the row and the note show the new texts.
    EXPECT_TRUE(AnswerModal<TWndEditPostit>(
        [&] { TWndBase::ExecuteCommand(viewer, std::make_unique<TWndCommand>(viewer, 103)); },
        [](TWndEditPostit& dialog) {
            EXPECT_EQ(dialog.GetText(), QStringLiteral("Repasar la fotosíntesis"));
            dialog.SetTitle(QStringLiteral("Nota corregida"));
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
        }));
    EXPECT_EQ(ReadPostitText(marker->Code)->Title, QStringLiteral("Nota corregida"));
    EXPECT_EQ(viewer->TitleLabel->Text, QStringLiteral("Nota corregida"));

    // Found: the finder lists it; choosing it opens the finder's own viewer on it.
    Command(cmFindPostit);
    ASSERT_NE(Finder(), nullptr);
    EXPECT_EQ(Finder()->ListBox->GetItems(), QStringList{QStringLiteral("Nota corregida")});
    Finder()->ListBox->SetItemIndex(0);
    Finder()->ShowPostit(0);
    ASSERT_NE(Finder()->Viewer, nullptr);
    EXPECT_EQ(Finder()->Viewer->Code, marker->Code);

    // Going to it from another page shows its page, scrolled to it.
    Command(cmGoToBlock, 101);
    TWndToolPostit* found = Finder()->Viewer;
    TWndBase::ExecuteCommand(found, std::make_unique<TWndCommand>(found, 104));
    ReportShown();
    EXPECT_EQ(View().GetPagina()->GetCode(), kMarksPage);
    marker = Markers<TCtrlToolPostit>().at(0);

    // Deleted from the viewer after the question: row, marker and list entries go.
    const int code = marker->Code;
    EXPECT_TRUE(
        AnswerModal<TWndDialogBox>([&] { TWndBase::ExecuteCommand(found, std::make_unique<TWndCommand>(found, 105)); },
                                   [](TWndDialogBox& box) { box.SetModalResult(IDYES); }));
    ReportShown();
    EXPECT_FALSE(ReadPostitText(code));
    EXPECT_TRUE(Markers<TCtrlToolPostit>().empty());
    EXPECT_TRUE(Finder()->ListBox->GetItems().isEmpty());
    EXPECT_TRUE(found->Codes.empty());

    // Escape closes the finder's viewer, then the finder as its close button does.
    for (const bool viewerOpen : {true, false}) {
        ASSERT_NE(Finder(), nullptr);
        EXPECT_EQ(Finder()->Viewer != nullptr, viewerOpen);
        UINT escape = VK_ESCAPE;
        Finder()->KeyDown(escape);
        EXPECT_EQ(escape, 0u);
        ProcessMessages();
    }
    EXPECT_EQ(Finder(), nullptr);
}

// Every kind of field the pupil types into takes the text the input method composes (a dead key
// and its letter, an input method's commit), handed to the widget that has the keys as Qt hands
// it: each drawn field in each window that holds one, and a native field beside them.
TEST_F(ReaderMarksTest, EveryKindOfFieldTakesTheTextTheKeyboardComposes)
{
    Command(cmGoToBlock, kMarksPage);
    const auto compose = [](const QString& text) {
        QWidget* keys = TestWindowWidget(GetFocus());
        ASSERT_NE(keys, nullptr) << "no window has the keys";
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(keys, &commit);
        TestProcessPosted();
    };
    const auto clickOnThePage = [this] { Click(OnScreen(100, 100)); };
    const struct {
        const char* what;
        std::function<void()> open;
        const char* composed;
        std::function<QString(TWndBase&)> text;
        const char* kept;
    } dialogs[] = {
        {"a reading point's name",
         [&] {
             Command(cmPlaceReadingPoint);
             clickOnThePage();
         },
         "página útil", [](TWndBase& d) { return dynamic_cast<TWndEditPoint&>(d).NameEdit->GetText(); }, "página útil"},
        {"the go-to-page number", [&] { Command(cmGoToPageNumber); }, "á",
         [](TWndBase& d) { return dynamic_cast<TWndSelectPage&>(d).PageEdit->GetText(); }, "á"},
        {"the clock's end time, digits only",
         [&] {
             Command(cmClock);
             TWndClock* clock = Book().Feature<TToolsFeature>()->ClockWindow();
             ASSERT_NE(clock, nullptr);
             TWndBase::ExecuteCommand(clock, std::make_unique<TWndCommand>(clock, kClockSetCountdown));
         },
         "12", [](TWndBase& d) { return dynamic_cast<TWndEditClock&>(d).TimeEdit->GetText(); }, "12:  "},
        {"a note's title, a native field",
         [&] {
             Command(cmPlacePostit);
             clickOnThePage();
         },
         "página útil", [](TWndBase& d) { return dynamic_cast<TWndEditPostit&>(d).GetTitle(); }, "página útil"},
    };
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.what);
        QString kept;
        EXPECT_TRUE(AnswerModal<TWndBase>(c.open, [&](TWndBase& dialog) {
            compose(QString::fromUtf8(c.composed));
            kept = c.text(dialog);
            dialog.SetModalResult(IDCANCEL);
        })) << "no dialog opened";
        EXPECT_EQ(kept, QString::fromUtf8(c.kept));
    }
    {
        SCOPED_TRACE("a film's finder");
        TWndFindMovie finder;
        finder.ApplyStyle(CurrentStyle->InputDialog);
        finder.Show(true);
        SetFocus(finder.Handle);
        compose(QStringLiteral("árbol"));
        EXPECT_EQ(finder.FindEdit->GetText(), QStringLiteral("árbol"));
    }
    {
        SCOPED_TRACE("the dictionary's find box");
        Command(cmDictionaryIndex);
        auto* pane = dynamic_cast<TWndIdxDiccion*>(Book().Pane(cmDictionaryIndex));
        ASSERT_NE(pane, nullptr);
        SetFocus(pane->Handle);
        compose(QStringLiteral("fotosín"));
        EXPECT_EQ(pane->FindEdit->GetText(), QStringLiteral("fotosín"));
    }
}

// A post-it chosen in the list shows in the list's viewer while the list keeps the keys: one
// Escape closes one window, the viewer on top first and then the list.
TEST_F(ReaderMarksTest, EscapeClosesTheListsViewerBeforeTheList)
{
    Command(cmGoToBlock, kMarksPage);
    ASSERT_NE(PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Texto")), nullptr);
    Command(cmFindPostit);
    ASSERT_NE(Finder(), nullptr);
    Finder()->ListBox->SetItemIndex(0);
    Finder()->ShowPostit(0);
    ReportShown();
    ASSERT_NE(Finder()->Viewer, nullptr);
    ASSERT_EQ(GetActiveWindow(), Finder()->Handle) << "the list keeps the keys";
    Key(VK_ESCAPE);
    ASSERT_NE(Finder(), nullptr) << "one Escape closed the list with its viewer";
    EXPECT_EQ(Finder()->Viewer, nullptr);
    EXPECT_TRUE(IsWindowVisible(Finder()->Handle));
    Key(VK_ESCAPE);
    EXPECT_EQ(Finder(), nullptr);
    EXPECT_NE(BookWindow, nullptr);
}

// The title tip lies over part of its marker: a click there opens the post-it, as a click on
// the marker does, and the tip goes.
TEST_F(ReaderMarksTest, AClickWhereTheTitleTipLiesOverItsMarkerOpensThePostit)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPostit* marker = PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Texto"));
    ASSERT_NE(marker, nullptr);
    HoverMarker(*marker);
    const TWndPopup* tip = Book().CurrentPopup();
    ASSERT_NE(tip, nullptr);
    // The first point down the marker's middle that the tip covers.
    RECT bounds;
    GetWindowRect(tip->Handle, &bounds);
    std::optional<POINT> covered;
    for (int y = marker->Top; y < marker->Top + marker->Height && !covered; ++y)
        if (const POINT at = OnScreen(marker->Left + marker->Width / 2, y);
            at.x >= bounds.left && at.x < bounds.right && at.y >= bounds.top && at.y < bounds.bottom)
            covered = at;
    ASSERT_TRUE(covered) << "the tip covers none of its marker";
    TestMouse(WM_LBUTTONDOWN, *covered);
    TestMouse(WM_LBUTTONUP, *covered);
    ReportShown();
    EXPECT_EQ(Book().CurrentPopup(), nullptr);
    ASSERT_NE(marker->NoteWindow, nullptr);
    EXPECT_EQ(marker->NoteWindow->TitleLabel->Text, QStringLiteral("Mi nota"));
}

// Resting on a marker shows its title in one tip, however long the pointer rests, also once its
// note has been opened and closed; the note carries the title as its name.
TEST_F(ReaderMarksTest, AMarkersTitleShowsInOneTip)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPostit* marker = PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Texto"));
    ASSERT_NE(marker, nullptr);
    const POINT away = OnScreen(20, 20);
    for (const bool noteClosed : {false, true}) {
        SCOPED_TRACE(noteClosed ? "after its note was closed" : "at first");
        if (noteClosed) {
            Click(Centre(*marker));
            TWndToolPostit* note = marker->NoteWindow;
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(GetControlText(note->Handle), QStringLiteral("Mi nota"));
            TWndBase::ExecuteCommand(note, std::make_unique<TWndCommand>(note, 100));  // its close button
            ReportShown();
            ASSERT_EQ(marker->NoteWindow, nullptr);
        }
        TestMouse(WM_MOUSEMOVE, away);
        const int windows = TestWindowCount();
        HoverMarker(*marker);
        // The page's own delay for hints passes.
        TestFireTimer(View().Handle, kHoverHintTimer);
        ReportShown();
        EXPECT_EQ(TestWindowCount(), windows + 1) << "tips shown";
        TestMouse(WM_MOUSEMOVE, away);
    }
}

// The note window shows the post-it's text under its title.
TEST_F(ReaderMarksTest, TheNoteWindowShowsTheTextOfThePostit)
{
    Command(cmGoToBlock, kMarksPage);
    ASSERT_NE(PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Repasar la fotosíntesis")), nullptr);
    Command(cmFindPostit);
    ASSERT_NE(Finder(), nullptr);
    Finder()->ShowPostit(0);
    TWndToolPostit* viewer = Finder()->Viewer;
    ASSERT_NE(viewer, nullptr);
    ReportShown();
    ASSERT_EQ(viewer->Paragraph->GetText(), QStringLiteral("Repasar la fotosíntesis"));
    const int top = viewer->Background->BackInfo.ClRect.top + 12;
    const QRect textArea(viewer->TextLeft, top, viewer->Paragraph->GetWidth(),
                         std::max(8, viewer->Paragraph->GetHeight()));
    const QImage withText = TestWindowPicture(viewer->GetHandle()).copy(textArea);
    viewer->Paragraph->SetText(QString());
    viewer->Paragraph->LayoutOnScreen();
    viewer->Invalidate(false);
    const QImage without = TestWindowPicture(viewer->GetHandle()).copy(textArea);
    ASSERT_EQ(withText.size(), without.size());
    int inked = 0;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            inked += withText.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(inked, 50) << "the text was painted over";
}

// The lines typed into a note (Enter in its text box) are lines in the note window too.
TEST_F(ReaderMarksTest, TheNoteWindowKeepsTheLinesOfTheText)
{
    Command(cmGoToBlock, kMarksPage);
    Command(cmPlacePostit);
    ASSERT_TRUE(AnswerModal<TWndEditPostit>(
        [&] { Click(OnScreen(200, 300)); },
        [](TWndEditPostit& dialog) {
            dialog.SetText(QString());
            SetFocus(dialog.TextEdit);
            for (const auto& [key, text] : {std::pair<UINT, QString>{'A', "a"}, {VK_RETURN, "\r"}, {'B', "b"}}) {
                TestKey(key, true, text);
                TestKey(key, false);
            }
            EXPECT_EQ(dialog.GetText(), QStringLiteral("a\r\nb"));
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
        }));
    Command(cmFindPostit);
    ASSERT_NE(Finder(), nullptr);
    Finder()->ShowPostit(0);
    TWndToolPostit* viewer = Finder()->Viewer;
    ASSERT_NE(viewer, nullptr);
    ReportShown();
    ASSERT_EQ(viewer->Paragraph->GetText(), QStringLiteral("a\r\nb"));
    std::vector<int> starts;
    for (const TParaLine* line = viewer->Paragraph->GetLines(); line; line = line->Next)
        starts.push_back(line->StartIndex);
    EXPECT_EQ(starts, (std::vector<int>{0, 3})) << "the second line starts at the b";
}

// Every dialog of the reader with a text to type takes its keys alike, in its fields as on its
// window: Enter accepts (a note's text makes a new line with it), Escape cancels, and in a note's
// dialog Tab and Shift+Tab take the keys around its title, its text, Accept and Cancel, where Enter
// and Space press the button; Ctrl+Tab types a tab into the text. Each dialog is opened as the
// reader opens it, with something typed so that it can be accepted.
TEST_F(ReaderMarksTest, TheReadersDialogsTakeEnterEscapeAndTabAlike)
{
    enum TDialog { kNote, kPoint, kPage };
    enum TPlace { kTitle, kText, kElsewhere };
    struct TKey {
        UINT key;
        UINT held = 0;
    };
    const TKey enter{VK_RETURN}, escape{VK_ESCAPE}, tab{VK_TAB}, space{VK_SPACE};
    const TKey backTab{VK_TAB, VK_SHIFT}, ctrlTab{VK_TAB, VK_CONTROL};
    const struct {
        const char* what;
        TDialog dialog;
        TPlace from;
        std::vector<TKey> keys;
        int result;                  // 1 accepted, 2 cancelled, 0 still open
        TPlace keysOn = kElsewhere;  // while still open
        QString text = {};           // a note's text afterwards, "x" as typed
    } cases[] = {
        {"Enter in a note's title", kNote, kTitle, {enter}, 1},
        {"Escape in a note's title", kNote, kTitle, {escape}, 2},
        {"Escape in a note's text", kNote, kText, {escape}, 2},
        {"Enter in a note's text", kNote, kText, {enter}, 0, kText, "x\r\n"},
        {"Tab from a note's title", kNote, kTitle, {tab}, 0, kText, "x"},
        {"Tab from a note's text, then Space on Accept", kNote, kText, {tab, space}, 1},
        {"Tab from a note's text, then Enter on Accept", kNote, kText, {tab, enter}, 1},
        {"Tab from a note's text, then Escape on Accept", kNote, kText, {tab, escape}, 2},
        {"Tab twice from a note's text, then Space on Cancel", kNote, kText, {tab, tab, space}, 2},
        {"Tab twice from a note's text, then Enter on Cancel", kNote, kText, {tab, tab, enter}, 2},
        {"Tab past a note's Cancel", kNote, kText, {tab, tab, tab}, 0, kTitle, "x"},
        {"Shift+Tab from a note's title, then Space on Cancel", kNote, kTitle, {backTab, space}, 2},
        {"Shift+Tab from a note's text", kNote, kText, {backTab}, 0, kTitle, "x"},
        {"Shift+Tab from a note's Accept", kNote, kText, {tab, backTab}, 0, kText, "x"},
        {"Ctrl+Tab in a note's text", kNote, kText, {ctrlTab}, 0, kText, "x\t"},
        {"Enter in a reading point's name", kPoint, kElsewhere, {enter}, 1},
        {"Escape in a reading point's name", kPoint, kElsewhere, {escape}, 2},
        {"Enter in the page number", kPage, kElsewhere, {enter}, 1},
        {"Escape in the page number", kPage, kElsewhere, {escape}, 2},
    };
    const auto press = [](const TKey& k) {
        if (k.held)
            TestKey(k.held, true);
        const QString typed = k.key == VK_RETURN  ? QStringLiteral("\r")
                              : k.key == VK_TAB   ? QStringLiteral("\t")
                              : k.key == VK_SPACE ? QStringLiteral(" ")
                                                  : QString();
        TestKey(k.key, true, typed);
        TestKey(k.key, false);
        if (k.held)
            TestKey(k.held, false);
        TestProcessPosted();
    };
    const auto type = [](const QString& text) {
        for (const QChar ch : text) {
            TestKey(ch.toUpper().unicode(), true, QString(ch));
            TestKey(ch.toUpper().unicode(), false);
            TestProcessPosted();
        }
    };
    // The keys, then the dialog's result, or where the keys are and the note's text.
    const auto answer = [&](const auto& c, TWndBase& dialog, HWND title, HWND text) {
        for (const TKey& key : c.keys)
            press(key);
        EXPECT_EQ(dialog.ModalResult, c.result);
        if (dialog.ModalResult != 0)
            return;
        const HWND focus = GetFocus();
        EXPECT_EQ(focus == title ? kTitle : focus == text ? kText : kElsewhere, c.keysOn);
        EXPECT_EQ(text ? GetControlText(text) : QString(), c.text);
        TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
    };
    Command(cmGoToBlock, kMarksPage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = false;
        switch (c.dialog) {
        case kNote:
            Command(cmPlacePostit);
            answered = AnswerModal<TWndEditPostit>([&] { Click(OnScreen(100, 100)); },
                                                   [&](TWndEditPostit& dialog) {
                                                       SetFocus(dialog.TextEdit);
                                                       type(QStringLiteral("x"));
                                                       ASSERT_TRUE(dialog.AcceptButton->Enabled);
                                                       SetFocus(c.from == kText ? dialog.TextEdit : dialog.TitleEdit);
                                                       answer(c, dialog, dialog.TitleEdit, dialog.TextEdit);
                                                   });
            break;
        case kPoint:
            Command(cmPlaceReadingPoint);
            answered = AnswerModal<TWndEditPoint>([&] { Click(OnScreen(300, 700)); },
                                                  [&](TWndEditPoint& dialog) { answer(c, dialog, nullptr, nullptr); });
            break;
        case kPage:
            answered = AnswerModal<TWndSelectPage>([&] { Command(cmGoToPageNumber); },
                                                   [&](TWndSelectPage& dialog) {
                                                       type(QStringLiteral("1"));
                                                       answer(c, dialog, nullptr, nullptr);
                                                   });
            break;
        }
        EXPECT_TRUE(answered);
        Command(cmGoToBlock, kMarksPage);
    }
}

// Pulled up quickly by its strip, the first move already above it, a note's dialog follows the
// pointer; the keys still go to the title it proposes, and typing replaces it.
TEST_F(ReaderMarksTest, ANoteDialogPulledUpByItsStripKeepsTheKeysOnItsTitle)
{
    Command(cmGoToBlock, kMarksPage);
    Command(cmPlacePostit);
    const auto pullAndType = [](TWndEditPostit& dialog) {
        EXPECT_FALSE(dialog.GetTitle().isEmpty()) << "a title is proposed";
        const POINT strip = StripPoint(dialog);
        const int top = dialog.Top;
        EXPECT_GE(strip.y, 0) << "no free strip";
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);
        TestMouse(WM_LBUTTONDOWN, strip);
        for (const int up : {40, 60})
            TestMouse(WM_MOUSEMOVE, {strip.x, strip.y - up});
        TestMouse(WM_LBUTTONUP, {strip.x, strip.y - 60});
        EXPECT_EQ(dialog.Top, top - 60);
        EXPECT_EQ(GetFocus(), dialog.TitleEdit);
        for (const QChar ch : QStringLiteral("Hola")) {
            TestKey(ch.toUpper().unicode(), true, QString(ch));
            TestKey(ch.toUpper().unicode(), false);
        }
        EXPECT_EQ(dialog.GetTitle(), QStringLiteral("Hola"));
        TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
    };
    EXPECT_TRUE(AnswerModal<TWndEditPostit>([&] { Click(OnScreen(100, 100)); }, pullAndType));
}

TEST_F(ReaderMarksTest, CancellingANewPostitWritesNothingAndDrawsNoCode)
{
    Command(cmGoToBlock, kMarksPage);
    Command(cmPlacePostit);
    EXPECT_TRUE(AnswerModal<TWndEditPostit>([&] { Click(OnScreen(100, 100)); },
                                            [](TWndEditPostit& dialog) {
                                                TWndBase::ExecuteCommand(
                                                    &dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
                                            }));
    EXPECT_TRUE(Markers<TCtrlToolPostit>().empty());
    EXPECT_TRUE(ReadPostitCodes(1).empty());
    EXPECT_EQ(View().InsertMode, 0);
    EXPECT_EQ(NextGeneratorValue(kPostitGenerator), 1);  // the first code is still to come
}

// The dialog of a new note runs its own loop; a page turned meanwhile does not take the note.
TEST_F(ReaderMarksTest, ANoteIsStoredOnThePageItWasPlacedOn)
{
    Command(cmGoToBlock, kMarksPage);
    Command(cmPlacePostit);
    EXPECT_TRUE(AnswerModal<TWndEditPostit>([&] { Click(OnScreen(100, 100)); },
                                            [this](TWndEditPostit& dialog) {
                                                Command(cmGoToBlock, 103);
                                                dialog.SetTitle(QStringLiteral("t"));
                                                dialog.SetText(QStringLiteral("x"));
                                                TWndBase::ExecuteCommand(
                                                    &dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
                                            }));
    EXPECT_EQ(View().GetPagina()->GetCode(), 103);
    EXPECT_TRUE(Markers<TCtrlToolPostit>().empty());
    EXPECT_EQ(ReadPostitMarks(kMarksPage, 1).size(), 1u);
    Command(cmGoToBlock, kMarksPage);
    EXPECT_EQ(Markers<TCtrlToolPostit>().size(), 1u);
}

TEST_F(ReaderMarksTest, AReadingPointIsPlacedRenamedFoundAndDeleted)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPoint* point = PlacePoint(300, 700, QStringLiteral("Aquí me quedé"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetHint(), QStringLiteral("Aquí me quedé"));
    ASSERT_EQ(ReadReadingPointMarks(kMarksPage, 1).size(), 1u);

    // Opened with a click: renamed in its dialog.
    EXPECT_TRUE(AnswerModal<TWndEditPoint>(
        [&] {
            HoverMarker(*point);
            Click(Centre(*point));
        },
        [](TWndEditPoint& dialog) {
            EXPECT_EQ(dialog.GetText(), QStringLiteral("Aquí me quedé"));
            dialog.SetText(QStringLiteral("Seguir aquí"));
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
        }));
    EXPECT_EQ(point->GetHint(), QStringLiteral("Seguir aquí"));
    EXPECT_EQ(ReadReadingPointMarks(kMarksPage, 1).at(0).Name, QStringLiteral("Seguir aquí"));
    const int y = point->Top;

    // Found from another page: the reader goes to its page.
    Command(cmGoToBlock, 101);
    EXPECT_TRUE(AnswerModal<TWndFindPoint>(
        [&] { Command(cmFindReadingPoint); },
        [](TWndFindPoint& dialog) {
            EXPECT_EQ(dialog.ListBox->GetItems(), QStringList{QStringLiteral("Seguir aquí")});
            EXPECT_FALSE(dialog.FindButton->Enabled);
            dialog.ListBox->SetItemIndex(0);
            dialog.SelectPoint(0);
            EXPECT_TRUE(dialog.FindButton->Enabled);
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, 102));
        }));
    EXPECT_EQ(View().GetPagina()->GetCode(), kMarksPage);
    EXPECT_EQ(CurrentBlock(), kMarksPage);
    EXPECT_EQ(Content().VertBar->Position, std::max(0, std::min(y, Content().VertBar->Max - Content().Height)));

    // Deleted from the finder after the question: the row and the marker go.
    const int code = Markers<TCtrlToolPoint>().at(0)->Code;
    EXPECT_TRUE(AnswerModal<TWndFindPoint>(
        [&] { Command(cmFindReadingPoint); },
        [](TWndFindPoint& dialog) {
            dialog.ListBox->SetItemIndex(0);
            dialog.SelectPoint(0);
            const bool asked = AnswerModal<TWndDialogBox>(
                [&] { TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, 101)); },
                [](TWndDialogBox& box) { box.SetModalResult(IDYES); });
            EXPECT_TRUE(asked);
            EXPECT_TRUE(dialog.ListBox->GetItems().isEmpty());
            EXPECT_FALSE(dialog.FindButton->Enabled);
            EXPECT_FALSE(dialog.DeleteButton->Enabled);
            dialog.SetModalResult(2);
        }));
    EXPECT_EQ(ReadReadingPointPlace(code).Block, 0);
    EXPECT_TRUE(Markers<TCtrlToolPoint>().empty());
}

TEST_F(ReaderMarksTest, TheEditDialogsDeleteChoiceRemovesTheReadingPoint)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPoint* point = PlacePoint(300, 400, QStringLiteral("Borrar"));
    ASSERT_NE(point, nullptr);
    const int code = point->Code;
    EXPECT_TRUE(AnswerModal<TWndEditPoint>(
        [&] {
            HoverMarker(*point);
            Click(Centre(*point));
        },
        [](TWndEditPoint& dialog) { TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, 200)); }));
    ReportShown();
    EXPECT_EQ(ReadReadingPointPlace(code).Block, 0);
    EXPECT_TRUE(Markers<TCtrlToolPoint>().empty());
}

// The rename dialog runs its own loop: a page turned meanwhile frees the marker, and the new
// name is still stored.
TEST_F(ReaderMarksTest, APointRenamedWhileItsPageWentIsStillRenamed)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPoint* point = PlacePoint(300, 400, QStringLiteral("Antes"));
    ASSERT_NE(point, nullptr);
    const int code = point->Code;
    EXPECT_TRUE(AnswerModal<TWndEditPoint>(
        [&] {
            HoverMarker(*point);
            Click(Centre(*point));
        },
        [this](TWndEditPoint& dialog) {
            Command(cmGoToBlock, 101);
            dialog.SetText(QStringLiteral("Después"));
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogAccept));
        }));
    EXPECT_EQ(View().GetPagina()->GetCode(), 101);
    EXPECT_EQ(ReadReadingPointNames(1).at(0).Name, QStringLiteral("Después"));
    EXPECT_EQ(ReadReadingPointPlace(code).Block, kMarksPage);
}

TEST_F(ReaderMarksTest, MarksAreFoundAtTheirPlacesAfterARestart)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPostit* postit = PlacePostit(150, 250, QStringLiteral("Para mañana"), QStringLiteral("texto"));
    TCtrlToolPoint* point = PlacePoint(400, 600, QStringLiteral("Punto"));
    ASSERT_TRUE(postit && point);
    const POINT postitAt{postit->Left, postit->Top}, pointAt{point->Left, point->Top};

    Restart(kFirstRun.addSecs(3600));
    Command(cmGoToBlock, kMarksPage);
    ASSERT_EQ(Markers<TCtrlToolPostit>().size(), 1u);
    ASSERT_EQ(Markers<TCtrlToolPoint>().size(), 1u);
    EXPECT_EQ(Markers<TCtrlToolPostit>()[0]->Left, postitAt.x);
    EXPECT_EQ(Markers<TCtrlToolPostit>()[0]->Top, postitAt.y);
    EXPECT_EQ(Markers<TCtrlToolPostit>()[0]->GetHint(), QStringLiteral("Para mañana"));
    EXPECT_EQ(Markers<TCtrlToolPoint>()[0]->Left, pointAt.x);
    EXPECT_EQ(Markers<TCtrlToolPoint>()[0]->Top, pointAt.y);
    // Reading points lie under post-its.
    EXPECT_TRUE(dynamic_cast<TCtrlToolPoint*>(View().ToolList->GetControl(0)));
    // Both are the first of their kind (code 1): FindMarker tells them apart by type.
    EXPECT_EQ(View().FindMarker(QStringLiteral("TCtrlToolPoint"), 1), Markers<TCtrlToolPoint>()[0]);
    EXPECT_EQ(View().FindMarker(QStringLiteral("TCtrlToolPostit"), 1), Markers<TCtrlToolPostit>()[0]);
    EXPECT_EQ(View().FindMarker(QStringLiteral("TCtrlToolPoint"), 2), nullptr);
}

TEST_F(ReaderMarksTest, AVisitIsRecordedAfter25SecondsAndFoundAsTheLastPageRead)
{
    // No earlier run: command 300 goes nowhere and adds no history.
    const std::vector<int> start = HistoryBlocks();
    Command(cmLastPageRead);
    EXPECT_EQ(HistoryBlocks(), start);

    Command(cmGoToBlock, 103);  // left before its 25 seconds: not recorded
    Command(cmGoToBlock, kMarksPage);
    bool visitTimer = false;
    for (const TTimerInfo& timer : TestTimers(View().Handle))
        visitTimer = visitTimer || (timer.id == kVisitTimer && timer.interval == kVisitInterval);
    EXPECT_TRUE(visitTimer);
    TestSetNow(kFirstRun.addSecs(25));
    EXPECT_TRUE(TestFireTimer(View().Handle, kVisitTimer));
    EXPECT_FALSE(TestFireTimer(View().Handle, kVisitTimer));  // once per showing
    Command(cmGoToBlock, 101);

    Restart(kFirstRun.addSecs(3600));
    Command(cmLastPageRead);
    EXPECT_EQ(View().GetPagina()->GetCode(), kMarksPage);
    EXPECT_EQ(CurrentBlock(), kMarksPage);
    // Visits of this run are not the last page read of an earlier one.
    TestSetNow(kFirstRun.addSecs(3700));
    Command(cmGoToBlock, 103);
    TestFireTimer(View().Handle, kVisitTimer);
    EXPECT_EQ(View().FindPreviousVisited(), kMarksPage);
}

// The answers a result document stored go back into the exercise page: fields by name, option
// buttons by group and exact caption; what the text does not name is cleared.
TEST_F(ReaderMarksTest, StoredAnswersArePutBackIntoTheExercisePage)
{
    Command(cmGoToBlock, 300);
    TPagina& page = *View().GetPagina();
    auto* capital = dynamic_cast<TCtrlDBField*>(page.FindByName(u"Capital de Francia"));
    auto* four = dynamic_cast<TCtrlDBCheckBox*>(page.FindByName(u"Cuatro patas"));
    auto* six = dynamic_cast<TCtrlDBCheckBox*>(page.FindByName(u"Seis patas"));
    auto* eight = dynamic_cast<TCtrlDBCheckBox*>(page.FindByName(u"Ocho patas"));
    ASSERT_TRUE(capital && capital->HostedChild && four && six && eight);
    four->SetChecked(true);
    View().LoadAnswers(QStringLiteral("[Capital de Francia]:[Lyon]\r\n"
                                      "[#RadGrp#1]:[1]-[ocho]\n"    // captions compare exactly
                                      "[#RadGrp#uno]:[1]-[Ocho]\n"  // no group number
                                      "[#RadGrp#1]:[1]-[Seis]\n"
                                      "[Nadie]:[5]\n"));
    EXPECT_EQ(GetControlText(capital->HostedChild), QStringLiteral("Lyon"));
    EXPECT_FALSE(four->Checked);
    EXPECT_TRUE(six->Checked);
    EXPECT_FALSE(eight->Checked);
}

// ---- one note dialog at a time, and a note being written at the reader's end ----

// The top-level window or one of its fields is what the screen shows at the window's centre.
bool InFront(const TWndBase& window)
{
    const HWND at = WindowFromPoint(POINT{window.Left + window.Width / 2, window.Top + window.Height / 2});
    return at == window.Handle || IsChild(window.Handle, at);
}

// Runs the action from inside the loop of the open dialog; the dialogs it opened over it, each
// cancelled as it came.
int DialogsOpenedOver(const TWndBase& open, const std::function<void()>& action)
{
    const int depth = ModalLoopDepth();
    int opened = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* active = kovtest::ActiveWindowObject<TWndBase>();
        if (ModalLoopDepth() > depth && active && active != &open) {
            ++opened;
            active->SetModalResult(2);
        }
    });
    poll.start();
    action();
    return opened;
}

// Clicks the right-hand bar's button that opens a drop-down, then the drop-down's button.
void ReaderMarksTest::PressInDropDown(int opener, int action) const
{
    const TCtrlButton* bar = RightBarButton(opener);
    ASSERT_NE(bar, nullptr);
    POINT at{bar->Left + bar->Width / 2, bar->Top + bar->Height / 2};
    ClientToScreen(Book().RightBar()->GetHandle(), &at);
    Click(at);
    TWndToolButton* tool = Book().CurrentTool();
    ASSERT_NE(tool, nullptr);
    for (int i = 0; i < tool->Controls->Count(); ++i)
        if (auto* button = dynamic_cast<TCtrlButton*>(tool->GetControl(i)); button && button->Action == action) {
            POINT on{button->Left + button->Width / 2, button->Top + button->Height / 2};
            ClientToScreen(tool->GetHandle(), &on);
            Click(on);
            return;
        }
    FAIL() << "no button " << action << " in the drop-down";
}

// While a note is being written, whatever would open another note's dialog (the key strip's
// tools, a reading point clicked, a post-it's edit button) opens none: the open dialog comes to
// the front and the reader types on where the keys were. A click on the page after the key strip
// places nothing.
TEST_F(ReaderMarksTest, WhileANoteIsWrittenNoOtherNoteDialogOpensAndItComesBackWithTheKeys)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPoint* point = PlacePoint(300, 700, QStringLiteral("Punto"));
    TCtrlToolPostit* postit = PlacePostit(500, 700, QStringLiteral("Nota"), QStringLiteral("Texto"));
    ASSERT_TRUE(point && postit);
    Click(Centre(*postit));
    TWndToolPostit* viewer = postit->NoteWindow;
    ASSERT_NE(viewer, nullptr);
    const auto clickOnThePage = [this] { Click(OnScreen(300, 300)); };
    const struct {
        const char* what;
        std::function<void(TWndEditPostit&)> act;
        std::function<void()> then;
    } cases[] = {
        {"the key strip's post-it", [&](TWndEditPostit&) { PressInDropDown(cmInsertTool, cmInsertPostit); },
         clickOnThePage},
        {"the key strip's reading point", [&](TWndEditPostit&) { PressInDropDown(cmInsertTool, cmInsertPoint); },
         clickOnThePage},
        {"the post-it tool's command, as a page script sends it, with the main window made active",
         [&](TWndEditPostit&) {
             SetActiveWindow(form->Handle);
             Command(cmPlacePostit);
         },
         clickOnThePage},
        {"a reading point clicked", [&](TWndEditPostit&) { Click(Centre(*point)); }, [] {}},
        {"the edit button of a post-it's note window over the dialog",
         [&](TWndEditPostit& dialog) {
             viewer->SetPosition(dialog.Left + 20, dialog.Top + 20);
             viewer->BringToFront();
             ReportShown();
             ASSERT_FALSE(InFront(dialog));
             const TCtrlButton* edit = viewer->EditButton;
             POINT at{edit->Left + edit->Width / 2, edit->Top + edit->Height / 2};
             ClientToScreen(viewer->GetHandle(), &at);
             Click(at);
         },
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(cmPlacePostit);
        EXPECT_TRUE(AnswerModal<TWndEditPostit>([&] { Click(OnScreen(200, 300)); },
                                                [&](TWndEditPostit& dialog) {
                                                    SetFocus(dialog.TextEdit);
                                                    TestKey('A', true, QStringLiteral("a"));
                                                    TestKey('A', false);
                                                    EXPECT_EQ(DialogsOpenedOver(dialog, [&] { c.act(dialog); }), 0);
                                                    EXPECT_TRUE(InFront(dialog));
                                                    EXPECT_EQ(GetActiveWindow(), dialog.Handle);
                                                    EXPECT_EQ(GetFocus(), dialog.TextEdit);
                                                    TestKey('B', true, QStringLiteral("b"));
                                                    TestKey('B', false);
                                                    ReportShown();
                                                    EXPECT_EQ(dialog.GetText(), QStringLiteral("ab"));
                                                    EXPECT_EQ(DialogsOpenedOver(dialog, c.then), 0);
                                                    TWndBase::ExecuteCommand(
                                                        &dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
                                                }));
        EXPECT_EQ(View().InsertMode, 0) << "a tool left armed";
        EXPECT_EQ(Markers<TCtrlToolPostit>().size(), 1u);
        EXPECT_EQ(Markers<TCtrlToolPoint>().size(), 1u);
    }
}

// The reader that ends while a new note's dialog holds what the pupil typed stores the note as
// accept would, at the place clicked, however it ends: its close button, a request to end the
// session (what SIGTERM does), its event loop told to quit, or an end that closes no window (the
// display lost: the windows that keep their state are asked before the databases close). A
// dialog holding only what it proposed stores nothing, and nothing is written read-only.
TEST_F(ReaderMarksTest, ANoteBeingWrittenIsKeptWhenTheReaderEnds)
{
    TCtrlToolPostit sized;
    sized.RecalcNow();
    const QString text = QStringLiteral("Repasar la fotosíntesis");
    const auto closeButton = [this] {
        const TCtrlButton* close = RightBarButton(cmClose);
        ASSERT_NE(close, nullptr);
        POINT at{close->Left + close->Width / 2, close->Top + close->Height / 2};
        ClientToScreen(Book().RightBar()->GetHandle(), &at);
        Click(at);
    };
    const auto sessionEnd = [this] {
        FormLibroPrincipal->Close();
        ReportShown();
    };
    const auto quit = [] { PostQuitMessage(0); };
    // The process ends next; here the dialog is cancelled after, and stores no second note.
    const auto displayLost = [](TWndEditPostit& dialog) {
        StoreKeptSettings();
        dialog.SetModalResult(2);
    };
    const auto closing = [](std::function<void()> end) { return [end](TWndEditPostit&) { end(); }; };
    const struct {
        const char* what;
        std::function<void(TWndEditPostit&)> end;
        bool typed, readOnly;
    } cases[] = {
        {"the close button", closing(closeButton), true, false},
        {"a request to end the session", closing(sessionEnd), true, false},
        {"the event loop told to quit", closing(quit), true, false},
        {"the display lost", displayLost, true, false},
        {"the close button, nothing typed", closing(closeButton), false, false},
        {"the display lost, nothing typed", displayLost, false, false},
        {"the close button, read-only", closing(closeButton), true, true},
        {"the display lost, read-only", displayLost, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestResetTerminated();
        Restart(kFirstRun);
        Command(cmGoToBlock, kMarksPage);
        const QString pageName = View().GetPagina()->BlockName;
        Command(cmPlacePostit);
        EXPECT_TRUE(AnswerModal<TWndEditPostit>([&] { Click(OnScreen(200, 300)); },
                                                [&](TWndEditPostit& dialog) {
                                                    SetFocus(dialog.TextEdit);
                                                    for (const QChar ch : c.typed ? text : QString()) {
                                                        TestKey('A', true, QString(ch));
                                                        TestKey('A', false);
                                                    }
                                                    ReportShown();
                                                    DataSettings.UsersReadOnly = c.readOnly;
                                                    c.end(dialog);
                                                }));
        DataSettings.UsersReadOnly = false;
        const std::vector<TMarkRow> rows = ReadPostitMarks(kMarksPage, 1);
        EXPECT_EQ(rows.size(), c.typed && !c.readOnly ? 1u : 0u);
        for (const TMarkRow& row : rows) {
            EXPECT_EQ(row.Name, pageName);
            EXPECT_EQ(ReadPostitText(row.Code)->Text, text);
            EXPECT_EQ(row.X, 200 - sized.Width / 2);
            EXPECT_EQ(row.Y, 300 - sized.Height / 2);
            DeletePostitRow(row.Code);
        }
    }
}

// A post-it being edited when the reader ends keeps its new text too.
TEST_F(ReaderMarksTest, APostitBeingEditedKeepsItsNewTextWhenTheReaderEnds)
{
    Command(cmGoToBlock, kMarksPage);
    TCtrlToolPostit* marker = PlacePostit(200, 300, QStringLiteral("Mi nota"), QStringLiteral("Antes"));
    ASSERT_NE(marker, nullptr);
    const int code = marker->Code;
    Click(Centre(*marker));
    TWndToolPostit* viewer = marker->NoteWindow;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(AnswerModal<TWndEditPostit>(
        [&] { TWndBase::ExecuteCommand(viewer, std::make_unique<TWndCommand>(viewer, 103)); },
        [this](TWndEditPostit& dialog) {
            SetFocus(dialog.TextEdit);
            for (const auto& [key, typed] : {std::pair<UINT, QString>{VK_END, QString()}, {'Z', QStringLiteral("z")}}) {
                TestKey(key, true, typed);
                TestKey(key, false);
            }
            ReportShown();
            FormLibroPrincipal->Close();
            ReportShown();
        }));
    const std::optional<TPostitText> kept = ReadPostitText(code);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Title, QStringLiteral("Mi nota"));
    EXPECT_EQ(kept->Text, QStringLiteral("Antesz"));
}

class ReadOnlyMarksTest : public ReaderMarksTest {
protected:
    void Configure() override
    {
        ReaderMarksTest::Configure();
        DataSettings.DBReadOnly = true;
    }
};

// A whole session in read-only mode: pages read past their 25 seconds, clicks in insert mode,
// the last page read asked for; the users database file is the same, byte for byte.
TEST_F(ReadOnlyMarksTest, TheUsersDatabaseIsLeftAsItWas)
{
    const QString usersFile = DataSettings.Users.FileName;
    auto digest = [&usersFile] {
        QFile file(usersFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    Command(cmGoToBlock, kMarksPage);
    TestFireTimer(View().Handle, kVisitTimer);
    View().SetInsertMode(cmInsertPostit);  // as a script or a stale button could
    Click(OnScreen(200, 300));
    EXPECT_EQ(ModalLoopDepth(), 0);
    EXPECT_TRUE(Markers<TCtrlToolBase>().empty());
    EXPECT_EQ(View().FindPreviousVisited(), 0);
    const std::vector<int> history = HistoryBlocks();
    Command(cmLastPageRead);
    EXPECT_EQ(HistoryBlocks(), history);
    form.reset();
    module.reset();
    EXPECT_EQ(digest(), before);
}

}  // namespace
