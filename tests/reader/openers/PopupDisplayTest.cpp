// The book window's tips, drop-down strips and own windows on a real X display, with and without
// a window manager, as the user's pointer meets them: a click on a button whose hint shows, a
// post-it's title shown once and its marker opened by the first click, tips and strips that no
// window manager frames, windows named by their captions, the clock and a note's dialog pulled
// by their strips, a note's dialog kept or dropped by keys, and dialogs opened while the clock
// shows. The program runs on a virtual display of its own, made before its application.
#include "controls/base/CtrlList.h"
#include "controls/dialogs/WndDialogBox.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"
#include "objects/BaseDatos.h"
#include "objects/UserRows.h"
#include "platform/win32/WinEmbed.h"
#include "reader/book/ToolsFeature.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndPostit.h"
#include "reader/page/PageMagnifier.h"
#include "reader/page/WndPoint.h"
#include "reader/tools/WndClock.h"
#include "windows/WndCtrlZoom.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/fixtures/NativeModal.h"
#include "tests/reader/HeldInstance.h"
#include "tests/reader/openers/DisplayReaderFixture.h"
#include "windows/CommandCodes.h"

#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kMarksPage = 102;             // "La fotosíntesis"
constexpr int kEntry = 34110;               // the dictionary's "fotosíntesis"
constexpr int kMovie = 34201;               // "Crecimiento de una planta", played in the movie form
constexpr QPoint kRestingPoint{640, 1000};  // the book's bottom bar, where nothing has a hint

using readertest::StripPoint;
using readertest::TheDisplay;
using readertest::WaitFor;
using readertest::XWindow;

QPoint CentreOnScreen(HWND window, const TCtrlObject& control)
{
    POINT at{control.Left + control.Width / 2, control.Top + control.Height / 2};
    ClientToScreen(window, &at);
    return {at.x, at.y};
}

class PopupDisplayTest : public readertest::DisplayReaderFixture {
protected:
    // The reader's windows that Qt shows now, but its main form: tips, strips, notes.
    std::vector<QWidget*> ShownWindows() const
    {
        const QWidget* main = WindowWidget(form->Handle)->window();
        std::vector<QWidget*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != main)
                shown.push_back(widget);
        return shown;
    }
    // The one window the pointer's rest brought up, once the server shows it where the reader
    // put it.
    QWidget* OneShownWindow() const
    {
        QWidget* shown = nullptr;
        WaitFor([&] {
            const std::vector<QWidget*> windows = ShownWindows();
            shown = windows.size() == 1 ? windows[0] : nullptr;
            return shown && TheDisplay->Viewable(shown->winId()) &&
                   TheDisplay->Bounds(shown->winId()) == shown->geometry();
        });
        return shown;
    }
    // A post-it of the reader's on the photosynthesis page, shown; its marker.
    TCtrlToolPostit* PostitOnItsPage()
    {
        const int code = NextGeneratorValue(kPostitGenerator);
        InsertPostitRow(code, Book().PageView()->ReaderUser(), kMarksPage,
                        {QStringLiteral("Repasar"), QStringLiteral("La clorofila capta la luz.")}, 300, 300);
        Command(cmGoToBlock, kMarksPage);
        TCtrlList* marks = Book().PageView()->ToolList.get();
        for (int i = 0; marks && i < marks->Count(); ++i)
            if (auto* marker = dynamic_cast<TCtrlToolPostit*>(marks->GetControl(i)); marker && marker->Code == code)
                return marker;
        return nullptr;
    }
    QPoint MarkerOnScreen(const TCtrlToolPostit& marker) const
    {
        const POINT at =
            Book().PageView()->PageToScreen(POINT{marker.Left + marker.Width / 2, marker.Top + marker.Height / 2});
        return {at.x, at.y};
    }
    static bool NoteShown(const TCtrlToolPostit& marker)
    {
        return marker.NoteWindow && marker.NoteWindow->Handle &&
               TheDisplay->Shows(XWindow(marker.NoteWindow->Handle),
                                 CentreOnScreen(marker.NoteWindow->Handle, *marker.NoteWindow->TitleLabel));
    }
    // The pointer brought there from where nothing has a hint, as a hand brings it, once the
    // server shows the book there; each move has reached the reader before the next.
    void RestOn(QPoint at) const
    {
        ASSERT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(form->Handle), at); }));
        for (const QPoint to : {kRestingPoint, at}) {
            TheDisplay->MoveTo(to);
            ASSERT_TRUE(WaitFor([&] {
                POINT cursor{};
                GetCursorPos(&cursor);
                return QPoint(cursor.x, cursor.y) == to;
            })) << "the pointer never reached the reader";
        }
    }
    // The pointer brought onto the point, once the server shows the window there, and seen there
    // by the reader.
    static bool PointerOn(HWND window, QPoint at)
    {
        if (!WaitFor([&] { return TheDisplay->Shows(XWindow(window), at); }))
            return false;
        for (const QPoint to : {kRestingPoint, at}) {
            TheDisplay->MoveTo(to);
            if (!WaitFor([&] {
                    POINT cursor{};
                    GetCursorPos(&cursor);
                    return QPoint(cursor.x, cursor.y) == to;
                }))
                return false;
        }
        return true;
    }
    // A note's dialog, opened by the insert tool and a click on the photosynthesis page, answered
    // from inside its loop.
    bool WithNoteDialog(const std::function<void(TWndEditPostit&)>& answer)
    {
        Command(cmGoToBlock, kMarksPage);
        Command(cmPlacePostit);
        return kovtest::AnswerModal<TWndEditPostit>([this] { ClickOnThePage(); }, answer);
    }
    // A click on the page, where the insert tool chosen places its mark.
    void ClickOnThePage()
    {
        const POINT page = Book().PageView()->PageToScreen(POINT{100, 100});
        TestMouse(WM_LBUTTONDOWN, page);
        TestMouse(WM_LBUTTONUP, page);
    }
    // Typed on the display, the keys replace the title the dialog proposes, which is selected.
    static void ExpectTypingReplacesTheTitle(TWndEditPostit& dialog)
    {
        for (const char* key : {"h", "o", "l", "a"})
            TheDisplay->Key(key);
        EXPECT_TRUE(WaitFor([&] { return dialog.GetTitle() == QStringLiteral("hola"); }))
            << "the title reads " << dialog.GetTitle().toStdString();
    }
    // Pulled up quickly by its strip, the dialog follows and its title keeps the keys; then it is
    // cancelled.
    static void PullAndType(TWndEditPostit& dialog)
    {
        const POINT strip = StripPoint(dialog);
        ASSERT_GE(strip.y, 0) << "no free strip";
        EXPECT_TRUE(PullUp(dialog.Handle, strip, 40));
        ExpectTypingReplacesTheTitle(dialog);
        TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
    }
    // A click where the server shows the window, once the pointer has come there as a hand brings
    // it.
    static bool ClickOn(HWND window, QPoint at)
    {
        if (!PointerOn(window, at))
            return false;
        TheDisplay->Click(at);
        return true;
    }
    // A point of the window's strip (or, with over, of the window that lies over it there) where
    // the server is to show the window on top: opaque in its picture and on none of its controls.
    static QPoint FreePointOver(TWndBase& window, TWndBase& over)
    {
        const QImage picture = TestWindowPicture(window.Handle);
        for (int y = 2; y < window.Height; ++y)
            for (int x = 2; x < window.Width - 2; ++x) {
                POINT at{x, y};
                ClientToScreen(window.Handle, &at);
                RECT beneath{};
                GetWindowRect(over.Handle, &beneath);
                const bool overlaps =
                    at.x >= beneath.left && at.x < beneath.right && at.y >= beneath.top && at.y < beneath.top + 12;
                if (overlaps && qAlpha(picture.pixel(x, y)) == 255 && !window.ControlAt(x, y))
                    return {at.x, at.y};
            }
        return {-1, -1};
    }
    // A quick pull upwards by a point of the window's strip: pressed there, the first move already
    // that far above, let go once the window, as the server shows it, has come along.
    static ::testing::AssertionResult PullUp(HWND window, POINT strip, int by)
    {
        const QPoint from(strip.x, strip.y), to = from - QPoint(0, by);
        if (!PointerOn(window, from))
            return ::testing::AssertionFailure() << "the pointer never reached the strip";
        RECT before{};
        GetWindowRect(window, &before);
        TheDisplay->Button(true);
        TheDisplay->MoveTo(to);
        const bool came = WaitFor([&] {
            RECT now{};
            GetWindowRect(window, &now);
            return now.top == before.top - by && TheDisplay->Shows(XWindow(window), to);
        });
        TheDisplay->Button(false);
        if (!WaitFor([] { return GetKeyState(VK_LBUTTON) >= 0; }))
            return ::testing::AssertionFailure() << "the release never reached the reader";
        if (!came)
            return ::testing::AssertionFailure() << "the window stayed where it was";
        return ::testing::AssertionSuccess();
    }
};

// Near the screen's corner the close button's hint is moved to fit, and not under the pointer:
// one click on the button after the hint showed ends the reader.
TEST_P(PopupDisplayTest, OneClickOnTheCloseButtonAfterItsHintShowedEndsTheReader)
{
    const TCtrlButton* close = RightBarButton(cmClose);
    ASSERT_NE(close, nullptr);
    const QPoint at = CentreOnScreen(Book().RightBar()->Handle, *close);
    RestOn(at);
    const QWidget* hint = OneShownWindow();
    ASSERT_NE(hint, nullptr) << "the hint did not show";
    EXPECT_FALSE(hint->geometry().contains(at)) << "the hint lies under the pointer";
    TheDisplay->Click(at);
    EXPECT_TRUE(WaitFor([] { return BookWindow == nullptr; })) << "the click did not reach the close button";
}

// Opened and closed again by its close button, a post-it's marker shows its title in one tip when
// the pointer rests on it, however long; the first click on the marker, where the tip lay a moment
// before, opens the post-it.
TEST_P(PopupDisplayTest, APostitsMarkerShowsOneTipAndOpensAtTheFirstClick)
{
    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    const QPoint icon = MarkerOnScreen(*marker);
    RestOn(icon);
    ASSERT_NE(OneShownWindow(), nullptr) << "the title did not show";
    TheDisplay->Click(icon);
    ASSERT_TRUE(WaitFor([&] { return NoteShown(*marker); })) << "the post-it did not open";
    TWndToolPostit& note = *marker->NoteWindow;
    TheDisplay->Click(CentreOnScreen(note.Handle, *note.CloseButton));
    ASSERT_TRUE(WaitFor([&] { return marker->NoteWindow == nullptr; })) << "the post-it did not close";

    RestOn(icon);
    // Past the page's own delay for hints, had it set one for the marker.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<TTimerInfo> timers = TestTimers(Book().PageView()->Handle);
        return !ShownWindows().empty() &&
               std::none_of(timers.begin(), timers.end(), [](const TTimerInfo& t) { return t.id == kHoverHintTimer; });
    }));
    const std::vector<QWidget*> tips = ShownWindows();
    EXPECT_EQ(tips.size(), 1u) << "tips of the post-it's title";
    for (const QWidget* tip : tips)
        EXPECT_FALSE(tip->geometry().contains(icon)) << "a tip lies under the pointer";
    // Up the marker, onto where its tip lay.
    const QPoint higher = icon - QPoint(0, 3);
    TheDisplay->MoveTo(higher);
    TheDisplay->Click(higher);
    EXPECT_TRUE(WaitFor([&] { return NoteShown(*marker); })) << "the first click did not open the post-it";
}

// A post-it opened by a click on its marker has the keys, as a window opened over the book does:
// Escape closes it like its close button. It opens with its corner at the pointer; a window
// manager that gives the keys to the window under the pointer gives them to whichever window the
// corner's pixel shows, as it sees the post-it map, so the pupil brings the pointer onto the
// post-it to type there. Without a window manager the reader gave them as it opened the post-it.
TEST_P(PopupDisplayTest, APostitsViewerClosesWithEscape)
{
    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    const QPoint icon = MarkerOnScreen(*marker);
    RestOn(icon);
    TheDisplay->Click(icon);
    ASSERT_TRUE(WaitFor([&] { return NoteShown(*marker); })) << "the post-it did not open";
    const HWND note = marker->NoteWindow->Handle;
    ASSERT_TRUE(PointerOn(note, CentreOnScreen(note, *marker->NoteWindow->TitleLabel)));
    ASSERT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(XWindow(note)); })) << "the post-it never had the keys";
    TheDisplay->Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return marker->NoteWindow == nullptr; })) << "Escape did not close the post-it";
}

// Tips and drop-down strips are the reader's to place, as pop-ups are on a desktop: no window
// manager frames them or puts them elsewhere. A strip's button shows its hint over the strip.
TEST_P(PopupDisplayTest, TipsAndStripsAreLeftToTheReader)
{
    const TCtrlButton* find = RightBarButton(cmFindTool);
    ASSERT_NE(find, nullptr);
    TheDisplay->Click(CentreOnScreen(Book().RightBar()->Handle, *find));
    TWndToolButton* strip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        strip = kovtest::WindowObject<TWndToolButton>(GetActiveWindow());
        return strip && IsWindowVisible(strip->Handle);
    })) << "the strip did not open";
    const HWND stripHandle = strip->Handle;
    TheDisplay->MoveTo(CentreOnScreen(stripHandle, *static_cast<TCtrlObject*>(strip->GetControl(0))));
    QWidget* tip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* shown : ShownWindows())
            if (shown != WindowWidget(stripHandle)->window())
                tip = shown;
        return tip != nullptr;
    })) << "the strip's button showed no hint";
    for (const QWidget* window : {WindowWidget(stripHandle)->window(), tip}) {
        EXPECT_TRUE(TheDisplay->LeftToItsProgram(window->winId()));
        EXPECT_TRUE(WaitFor([&] {
            return TheDisplay->Viewable(window->winId()) && TheDisplay->Bounds(window->winId()) == window->geometry();
        })) << "not where the reader put it";
    }
}

// A window with a caption of its own carries it as its name, for newer and older window managers
// alike: a post-it's note its title, the dictionary's entry its word, a film's form the film's
// title. Qt adds the application's name after it where the application has one to show.
TEST_P(PopupDisplayTest, WindowsCarryTheirCaptionAsTheirName)
{
    DataSettings.DataFolder = dir.Path();  // the film's clip lies beside the demo's databases

    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    marker->Open();
    ASSERT_NE(marker->NoteWindow, nullptr);
    const HWND note = marker->NoteWindow->Handle;
    Command(cmDictionaryEntry, kEntry);
    const HWND entry = GetActiveWindow();
    Command(cmOpenElement, kMovie);
    const HWND movie = GetActiveWindow();
    const struct {
        HWND window;
        QString name;
    } cases[] = {{note, QStringLiteral("Repasar")},
                 {entry, QStringLiteral("fotosíntesis")},
                 {movie, QStringLiteral("Crecimiento de una planta")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(IsWindow(c.window));
        const unsigned long id = XWindow(c.window);
        EXPECT_TRUE(WaitFor([&] {
            return TheDisplay->Name(id).startsWith(c.name) && TheDisplay->OlderName(id).startsWith(c.name);
        })) << "named "
            << TheDisplay->Name(id).toStdString() << ", " << TheDisplay->OlderName(id).toStdString();
        EXPECT_FALSE(TheDisplay->LeftToItsProgram(id));
    }
}

// The clock is a window of the desktop's, which a window manager raises and focuses, asking for
// no frame; pulled up quickly by its strip, the first move already above it, it follows the
// pointer.
TEST_P(PopupDisplayTest, TheClockIsTheDesktopsAndFollowsAQuickPullByItsStrip)
{
    Command(cmClock);
    TWndClock* clock = Book().Feature<TToolsFeature>()->ClockWindow();
    ASSERT_NE(clock, nullptr);
    const unsigned long id = XWindow(clock->Handle);
    ASSERT_TRUE(WaitFor([&] { return TheDisplay->Viewable(id); })) << "the clock did not show";
    EXPECT_FALSE(TheDisplay->LeftToItsProgram(id));
    EXPECT_TRUE(TheDisplay->AsksForNoFrame(id));
    const POINT strip = StripPoint(*clock);
    ASSERT_GE(strip.y, 0) << "no free strip";
    EXPECT_TRUE(PullUp(clock->Handle, strip, 40));
}

// Pulled up quickly by its strip, a note's dialog follows the pointer, and the keys typed then
// still go to the title it proposes, whose selection they replace.
TEST_P(PopupDisplayTest, ANoteDialogPulledByItsStripKeepsTheKeysOnItsTitle)
{
    EXPECT_TRUE(WithNoteDialog(PullAndType));
}

// The always-on-top clock lies over a note's dialog opened after it, on the screen as for the
// mouse: a pull where the clock covers the dialog's strip takes the clock, which the server shows
// there, and one on the dialog's own strip the dialog, whose title keeps the keys.
TEST_P(PopupDisplayTest, APressGoesToTheWindowTheScreenShowsThere)
{
    Command(cmClock);
    TWndClock* clock = Book().Feature<TToolsFeature>()->ClockWindow();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(WithNoteDialog([&](TWndEditPostit& dialog) {
        // The clock pulled down over the left of the dialog's strip, as a pupil leaves it.
        clock->SetPosition(dialog.Left - clock->Width / 2, dialog.Top - clock->Height / 2);
        const QPoint onClock = FreePointOver(*clock, dialog);
        ASSERT_GE(onClock.y(), 0) << "the clock lies over no free part of the strip";
        EXPECT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(clock->Handle), onClock); }))
            << "the screen shows the dialog over the clock";
        RECT before{};
        GetWindowRect(dialog.Handle, &before);
        EXPECT_TRUE(PullUp(clock->Handle, {onClock.x(), onClock.y()}, 30));
        RECT after{};
        GetWindowRect(dialog.Handle, &after);
        EXPECT_EQ(after.top, before.top) << "the dialog beneath the clock moved";
        PullAndType(dialog);
    }));
}

// The clock closed from the bar while a note is being written leaves the note's dialog answering
// its buttons.
TEST_P(PopupDisplayTest, ClosingTheClockLeavesANoteDialogAnswering)
{
    Command(cmClock);
    ASSERT_NE(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    const TCtrlButton* clockButton = RightBarButton(cmClock);
    ASSERT_NE(clockButton, nullptr);
    EXPECT_TRUE(WithNoteDialog([&](TWndEditPostit& dialog) {
        ASSERT_TRUE(ClickOn(Book().RightBar()->Handle, CentreOnScreen(Book().RightBar()->Handle, *clockButton)));
        ASSERT_TRUE(WaitFor([&] { return Book().Feature<TToolsFeature>()->ClockWindow() == nullptr; }))
            << "the clock did not close";
        EXPECT_TRUE(ClickOn(dialog.Handle, CentreOnScreen(dialog.Handle, *dialog.CancelButton)));
        EXPECT_TRUE(WaitFor([&] { return dialog.ModalResult != 0; })) << "the cancel button did not answer";
    }));
}

// A press on one of the reader's windows brings it to the front, with a window manager that raises
// on a click or without one: the post-it opened first comes back over the dictionary's entry.
TEST_P(PopupDisplayTest, APressBringsAWindowToTheFront)
{
    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    marker->Open();
    ASSERT_NE(marker->NoteWindow, nullptr);
    TWndToolPostit& note = *marker->NoteWindow;
    note.SetPosition(300, 300);
    Command(cmDictionaryEntry, kEntry);
    auto* entry = kovtest::WindowObject<TWndBase>(GetActiveWindow());
    ASSERT_NE(entry, nullptr);
    // The entry over the note's right half, below its strip and the title bar twm gives the entry.
    entry->SetPosition(note.Left + note.Width / 2, note.Top + 60);
    const QPoint covered(note.Left + note.Width * 3 / 4, entry->Top + std::min(entry->Height, note.Height - 60) / 2);
    ASSERT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(entry->Handle), covered); }));
    const POINT strip = StripPoint(note);
    ASSERT_GE(strip.y, 0) << "no free strip";
    ASSERT_TRUE(ClickOn(note.Handle, {strip.x, strip.y}));
    EXPECT_TRUE(WaitFor([&] {
        return TheDisplay->Shows(XWindow(note.Handle), covered) &&
               WindowFromPoint({covered.x(), covered.y()}) != entry->Handle;
    })) << "the note stayed behind the entry";
}

// The magnifier is a lens over the page, not a window of the desktop's: no window manager frames
// or names it.
TEST_P(PopupDisplayTest, NoWindowManagerFramesTheMagnifier)
{
    Command(cmMagnifier);
    TWndCtrlZoom* zoom = Book().PageView()->Magnifier->Window();
    ASSERT_TRUE(zoom->Handle && IsWindowVisible(zoom->Handle));
    const unsigned long id = XWindow(zoom->Handle);
    EXPECT_TRUE(WaitFor([&] {
        return TheDisplay->Viewable(id) &&
               TheDisplay->Bounds(id) == QRect(zoom->Left, zoom->Top, zoom->Width, zoom->Height);
    })) << "not where the reader put it";
    EXPECT_TRUE(TheDisplay->LeftToItsProgram(id));
}

INSTANTIATE_TEST_SUITE_P(, PopupDisplayTest, ::testing::Bool(), readertest::DisplayCaseName);

// A note's dialog and the keys: the field they go to is the one seen selected.
class NoteDialogKeysTest : public PopupDisplayTest {
protected:
    // Whether the field draws a selection, in the colour the selection takes with the keys.
    static bool DrawnSelected(HWND field)
    {
        QWidget* widget = WindowWidget(field);
        const QRgb highlight = QApplication::palette(widget).color(QPalette::Active, QPalette::Highlight).rgb();
        const QImage picture = widget->grab().toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == highlight)
                    return true;
        return false;
    }
};

// The pupil writing a new note turns to a post-it's viewer and brings the note's dialog back with
// the viewer's edit button: the dialog has the desktop's keys again, its title, where they go, is
// drawn selected and its text is not, and typing replaces the title.
TEST_P(NoteDialogKeysTest, ADialogBroughtBackShowsTheFieldWithTheKeysSelected)
{
    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    TheDisplay->Click(MarkerOnScreen(*marker));
    ASSERT_TRUE(WaitFor([&] { return NoteShown(*marker); })) << "the post-it did not open";
    TWndToolPostit& note = *marker->NoteWindow;
    EXPECT_TRUE(WithNoteDialog([&](TWndEditPostit& dialog) {
        ASSERT_TRUE(readertest::ShownAt(dialog.Handle, {dialog.Width / 2, dialog.Height / 2}));
        // The viewer opened at the pointer: as for a window opened there, the pupil brings the
        // pointer onto the dialog.
        POINT centre{dialog.Width / 2, dialog.Height / 2};
        ClientToScreen(dialog.Handle, &centre);
        TheDisplay->MoveTo({centre.x, centre.y});
        const unsigned long id = XWindow(dialog.Handle);
        ASSERT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(id); })) << "the dialog never had the keys";
        // The viewer beside the dialog, clear of it.
        note.SetPosition(dialog.Left + dialog.Width + 8, dialog.Top);
        const POINT strip = StripPoint(note);
        ASSERT_GE(strip.y, 0) << "no free strip";
        ASSERT_TRUE(ClickOn(note.Handle, {strip.x, strip.y}));
        ASSERT_TRUE(WaitFor([&] { return !TheDisplay->KeysGoTo(id); })) << "the viewer never took the keys";
        ASSERT_TRUE(ClickOn(note.Handle, CentreOnScreen(note.Handle, *note.EditButton)));
        EXPECT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(id); })) << "the dialog came back without the keys";
        EXPECT_EQ(GetFocus(), dialog.TitleEdit);
        EXPECT_TRUE(WaitFor([&] { return DrawnSelected(dialog.TitleEdit) && !DrawnSelected(dialog.TextEdit); }))
            << "the title " << (DrawnSelected(dialog.TitleEdit) ? "is" : "is not") << " drawn selected, the text "
            << (DrawnSelected(dialog.TextEdit) ? "is" : "is not");
        ExpectTypingReplacesTheTitle(dialog);
        TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
    }));
}

// Keys typed on the display keep or drop a note as in every dialog of the reader: Enter accepts,
// Escape cancels, Enter in the text makes a new line, and Tab takes the keys from the text to
// Accept and on to Cancel, which Enter and Space press.
TEST_P(NoteDialogKeysTest, TheDisplaysKeysKeepOrDropANote)
{
    const struct {
        const char* what;
        bool inText;  // the keys start in the text, else in the title
        std::vector<const char*> keys;
        int result;         // 1 accepted, 2 cancelled, 0 still open
        QString text = {};  // while still open
    } cases[] = {
        {"Enter in the title", false, {"Return"}, 1},
        {"Escape in the title", false, {"Escape"}, 2},
        {"Escape in the text", true, {"Escape"}, 2},
        {"Enter in the text", true, {"Return"}, 0, "x\r\n"},
        {"Tab from the text, then Enter", true, {"Tab", "Return"}, 1},
        {"Tab twice from the text, then Space", true, {"Tab", "Tab", "space"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(WithNoteDialog([&](TWndEditPostit& dialog) {
            ASSERT_TRUE(readertest::ShownAt(dialog.Handle, {dialog.Width / 2, dialog.Height / 2}));
            ASSERT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(XWindow(dialog.Handle)); }));
            SetFocus(dialog.TextEdit);
            TheDisplay->Key("x");
            ASSERT_TRUE(WaitFor([&] { return dialog.AcceptButton->Enabled; })) << "the text was not typed";
            SetFocus(c.inText ? dialog.TextEdit : dialog.TitleEdit);
            for (const char* key : c.keys)
                TheDisplay->Key(key);
            if (c.result != 0) {
                EXPECT_TRUE(WaitFor([&] { return dialog.ModalResult != 0; })) << "the dialog stayed open";
                EXPECT_EQ(dialog.ModalResult, c.result);
                return;
            }
            EXPECT_TRUE(WaitFor([&] { return dialog.GetText() == c.text; })) << dialog.GetText().toStdString();
            EXPECT_EQ(dialog.ModalResult, 0);
            TWndBase::ExecuteCommand(&dialog, std::make_unique<TWndCommand>(&dialog, kDialogCancel));
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(, NoteDialogKeysTest, ::testing::Bool(), readertest::DisplayCaseName);

// A Spanish keyboard, where the accented vowels exist only through the dead key: each field the
// pupil types into takes what the keyboard composes, the reader's own drawn fields as the native
// ones. Qt's compose input context turns the dead key and its letter into text.
class DeadKeysDisplayTest : public PopupDisplayTest {
protected:
    void SetUp() override
    {
        PopupDisplayTest::SetUp();
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("es")}), 0);
        // A connection made after the change reads the keyboard as it is now.
        typist = std::make_unique<kovtest::TXClient>(QString::fromLocal8Bit(qgetenv("DISPLAY")));
        ASSERT_TRUE(typist->Connected());
    }
    void TearDown() override
    {
        typist.reset();
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
        PopupDisplayTest::TearDown();
    }
    // "página útil" typed on the display into the window, once the server gives it the keys
    // with the pointer on it, as a pupil does: each key once the one before has shown in the text.
    void TypeWithDeadKeys(HWND window, const std::function<QString()>& text) const
    {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        const QPoint centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        ASSERT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(window), centre); }));
        typist->MoveTo(centre);
        ASSERT_TRUE(WaitFor([&] { return typist->KeysGoTo(XWindow(window)); })) << "the window never had the keys";
        const std::pair<const char*, const char*> keys[] = {
            {"p", "p"},          {"dead_acute", "p"},  {"a", "pá"},
            {"g", "pág"},        {"i", "pági"},        {"n", "págin"},
            {"a", "página"},     {"space", "página "}, {"dead_acute", "página "},
            {"u", "página ú"},   {"t", "página út"},   {"i", "página úti"},
            {"l", "página útil"}};
        for (const auto& [key, shown] : keys) {
            typist->Key(key);
            const QString expected = QString::fromUtf8(shown);
            ASSERT_TRUE(WaitFor([&] { return text() == expected; })) << "after " << key << ": " << text().toStdString();
        }
    }
    std::unique_ptr<kovtest::TXClient> typist;
};

TEST_P(DeadKeysDisplayTest, EveryFieldTakesTheAccentsOfTheDeadKey)
{
    Command(cmGoToBlock, kMarksPage);
    const struct {
        const char* what;
        int command;  // places the mark that opens the dialog at a click on the page
        std::function<QString(TWndBase&)> text;
    } dialogs[] = {
        {"a reading point's name, the reader's own field", cmPlaceReadingPoint,
         [](TWndBase& d) { return dynamic_cast<TWndEditPoint&>(d).NameEdit->GetText(); }},
        {"a note's title, a native field", cmPlacePostit,
         [](TWndBase& d) { return dynamic_cast<TWndEditPostit&>(d).GetTitle(); }},
    };
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(kovtest::AnswerModal<TWndBase>(
            [&] {
                Command(c.command);
                ClickOnThePage();
            },
            [&](TWndBase& dialog) {
                TypeWithDeadKeys(dialog.Handle, [&] { return c.text(dialog); });
                dialog.SetModalResult(IDCANCEL);
            }))
            << "no dialog opened";
    }
    // The dictionary's find box, in its pane beside the page, takes the keys at a click.
    SCOPED_TRACE("the dictionary's find box");
    Command(cmDictionaryIndex);
    auto* pane = dynamic_cast<TWndIdxDiccion*>(Book().Pane(cmDictionaryIndex));
    ASSERT_NE(pane, nullptr);
    const QPoint box = CentreOnScreen(pane->Handle, *pane->FindEdit);
    ASSERT_TRUE(ClickOn(pane->Handle, box));
    TypeWithDeadKeys(pane->Handle, [pane] { return pane->FindEdit->GetText(); });
}

INSTANTIATE_TEST_SUITE_P(, DeadKeysDisplayTest, ::testing::Bool(), readertest::DisplayCaseName);

// The always-on-top clock and the dialogs the reader centres on the screen, on a screen of
// 1024 x 768, where the clock opens over the screen's centre.
class ClockAndDialogsTest : public PopupDisplayTest {
protected:
    TDisplayMode Screen() const override { return {1024, 768, 24, 60}; }

    TWndClock* OpenClock()
    {
        Command(cmClock);
        TWndClock* clock = Book().Feature<TToolsFeature>()->ClockWindow();
        if (clock && !WaitFor([&] { return TheDisplay->Viewable(XWindow(clock->Handle)); }))
            return nullptr;
        return clock;
    }
    // Runs open and checks, from inside its loop, the dialog it opens; then the dialog is
    // cancelled.
    static bool WithDialog(const std::function<void()>& open, const std::function<void(TWndBase&)>& check)
    {
        return kovtest::AnswerModal<TWndBase>(open, [&](TWndBase& dialog) {
            check(dialog);
            dialog.SetModalResult(IDCANCEL);
        });
    }
    static QRect Bounds(HWND window)
    {
        RECT at{};
        GetWindowRect(window, &at);
        return QRect(at.left, at.top, at.right - at.left, at.bottom - at.top);
    }
    // The server shows the dialog at its centre, at the middle of its strip, where its title is,
    // and in the middle of the part the clock lies over.
    static bool ShownOverTheClock(const TWndBase& dialog, const TWndClock& clock)
    {
        const unsigned long id = XWindow(dialog.Handle);
        return WaitFor([&] {
            const QRect at = Bounds(dialog.Handle);
            const QRect shared = at.intersected(Bounds(clock.Handle));
            return TheDisplay->Shows(id, at.center()) && TheDisplay->Shows(id, {at.center().x(), at.top() + 8}) &&
                   (shared.isEmpty() || TheDisplay->Shows(id, shared.center()));
        });
    }
};

// Each kind of dialog the reader centres on the screen, opened while the clock shows, is
// readable: whole on the screen and shown whole by the server, beside the clock where the screen
// has room for it there, else over the clock while it is open.
TEST_P(ClockAndDialogsTest, ADialogOpenedWhileTheClockShowsIsReadable)
{
    Command(cmGoToBlock, kMarksPage);
    TWndClock* clock = OpenClock();
    ASSERT_NE(clock, nullptr) << "the clock did not show";
    const QRect clockAt = Bounds(clock->Handle);
    ASSERT_TRUE(clockAt.contains(QPoint(512, 384))) << "the clock opened off the screen's centre";
    const struct {
        const char* what;
        std::function<void()> open;
        bool room;  // the screen has room for the dialog beside the clock
    } cases[] = {
        {"a note's dialog",
         [&] {
             Command(cmPlacePostit);
             ClickOnThePage();
         },
         false},
        {"a reading point's dialog",
         [&] {
             Command(cmPlaceReadingPoint);
             ClickOnThePage();
         },
         true},
        {"the go-to-page dialog", [&] { Command(cmGoToPageNumber); }, true},
        {"the reading points' finder", [&] { Command(cmFindReadingPoint); }, false},
        {"a message box",
         [&] { ShowMessageBox(form->Handle, QStringLiteral("Una pregunta."), QStringLiteral("Prueba"), 0, MB_OK); },
         true},
        {"the clock's end time",
         [&] { TWndBase::ExecuteCommand(clock, std::make_unique<TWndCommand>(clock, kClockSetCountdown)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(WithDialog(c.open, [&](TWndBase& dialog) {
            const QRect at = Bounds(dialog.Handle);
            EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(at)) << "the dialog leaves the screen";
            EXPECT_NE(at.intersects(clockAt), c.room) << "the dialog and the clock";
            EXPECT_TRUE(ShownOverTheClock(dialog, *clock)) << "the clock covers the dialog";
            // A press where both lie goes to the dialog the screen shows there.
            const QRect shared = at.intersected(clockAt);
            if (!shared.isEmpty())
                EXPECT_EQ(GetAncestor(MouseTargetFromPoint({shared.center().x(), shared.center().y()}), GA_ROOT),
                          dialog.Handle);
        })) << "no dialog opened";
    }
    // The clock pulled over a dialog lies over it, where a press takes the clock.
    EXPECT_TRUE(WithDialog([&] { Command(cmGoToPageNumber); },
                           [&](TWndBase& dialog) {
                               clock->SetPosition(dialog.Left, dialog.Top);
                               const QPoint onBoth(dialog.Left + 4, dialog.Top + 4);
                               EXPECT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(clock->Handle), onBoth); }))
                                   << "the screen shows the dialog over the clock";
                           }));
}

INSTANTIATE_TEST_SUITE_P(, ClockAndDialogsTest, ::testing::Bool(), readertest::DisplayCaseName);

// The reader started a second time hands over to the running one, which comes to the front with
// the windows over the book still answering: a note's dialog (modal) keeps its keys and its close
// button, a post-it's viewer its buttons.
class SecondStartDisplayTest : public PopupDisplayTest {
protected:
    void Configure() override { ASSERT_TRUE(instance.Hold()); }
    void TearDown() override
    {
        PopupDisplayTest::TearDown();
        instance.Release();
    }
    // The request a second start sends, once the reader has answered it.
    void StartAgain()
    {
        int restored = 0;
        std::function<void()>& onRestore = instance.Instance().OnRestore;
        const std::function<void()> restore = onRestore;
        ASSERT_TRUE(restore);
        onRestore = [&] {
            restore();
            ++restored;
        };
        EXPECT_TRUE(instance.StartAgain());
        EXPECT_TRUE(WaitFor([&] { return restored == 1; })) << "the reader never heard the request";
        onRestore = restore;
    }
    readertest::THeldInstance instance;
};

TEST_P(SecondStartDisplayTest, ANotesDialogKeepsItsKeysAndButtons)
{
    EXPECT_TRUE(WithNoteDialog([&](TWndEditPostit& dialog) {
        ASSERT_TRUE(readertest::ShownAt(dialog.Handle, {dialog.Width / 2, dialog.Height / 2}));
        StartAgain();
        ExpectTypingReplacesTheTitle(dialog);
        EXPECT_TRUE(ClickOn(dialog.Handle, CentreOnScreen(dialog.Handle, *dialog.CancelButton)));
        EXPECT_TRUE(WaitFor([&] { return dialog.ModalResult != 0; })) << "the cancel button did not answer";
    }));
}

TEST_P(SecondStartDisplayTest, APostitsViewerKeepsItsButtons)
{
    TCtrlToolPostit* marker = PostitOnItsPage();
    ASSERT_NE(marker, nullptr);
    TheDisplay->Click(MarkerOnScreen(*marker));
    ASSERT_TRUE(WaitFor([&] { return NoteShown(*marker); })) << "the post-it did not open";
    StartAgain();
    TWndToolPostit& note = *marker->NoteWindow;
    EXPECT_TRUE(ClickOn(note.Handle, CentreOnScreen(note.Handle, *note.CloseButton)));
    EXPECT_TRUE(WaitFor([&] { return marker->NoteWindow == nullptr; })) << "the close button did not answer";
}

INSTANTIATE_TEST_SUITE_P(, SecondStartDisplayTest, ::testing::Bool(), readertest::DisplayCaseName);
// The kinds of window the reader opens over its book, with a window manager and without one.
class SecondStartWindowTest : public SecondStartDisplayTest {};

namespace {

constexpr int kExam = 1;            // "Examen de repaso"
constexpr int kExercisePage = 300;  // "Ejercicios de repaso", marked with the pupil's name
constexpr int kWebViewer = 34220;   // "Mapa de Grecia", a web file in its viewer form

// The window over the book: a Qt dialog running its loop, or the window the layer has active.
QWidget* WindowOverTheBook(HWND book)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    const HWND active = GetActiveWindow();
    return active && active != book && IsWindowVisible(active) ? WindowWidget(active)->window() : nullptr;
}

}  // namespace

// The reader brought forward by a second start brings every kind of window open over the book
// with it: the server shows the window above the book, and gives it the keys. Each is opened as
// the reader opens it, and checked from inside the loop that shows it.
TEST_P(SecondStartWindowTest, TheWindowOverTheBookStaysAboveItAndKeepsTheKeys)
{
    DataSettings.DataFolder = dir.Path();  // the film's clip lies beside the demo's databases
    ReaderSettings.PrintPages = true;
    ReaderSettings.ExamSavePDF = true;
    const HWND book = form->Handle;
    // Once the window titled so (any window when null) shows over the book, from inside the loop
    // that shows it, as a poll: a check runs only once no loop of the window it waits for is
    // below it.
    const auto whenOver = [book](const char* title, std::function<void(QWidget&)> then) {
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, book, title, then] {
            QWidget* window = WindowOverTheBook(book);
            if (!window || (title && window->windowTitle() != QString::fromUtf8(title)))
                return;
            poll->stop();
            poll->deleteLater();
            then(*window);
        });
        poll->start();
    };
    // The window where the reader put it, the pointer resting on it; then another program's
    // window over everything, as when the pupil starts the reader again to find it, and the
    // second start; then the window closes as its cancel closes it.
    const auto check = [&](const char* what, QWidget& window) {
        const QPoint centre = window.geometry().center();
        ASSERT_TRUE(WaitFor([&] { return TheDisplay->Shows(window.winId(), centre); })) << what << " never showed";
        TheDisplay->MoveTo(centre);
        const unsigned long cover = TheDisplay->Cover();
        const auto uncover = qScopeGuard([&] { TheDisplay->Uncover(cover); });
        ASSERT_FALSE(TheDisplay->Shows(window.winId(), centre));
        StartAgain();
        EXPECT_TRUE(WaitFor([&] { return TheDisplay->Shows(window.winId(), centre); }))
            << what << ": the book or the other window covers it";
        EXPECT_TRUE(WaitFor([&] { return !TheDisplay->Shows(cover, QPoint(2, 2)); }))
            << what << ": the book stayed under the other window";
        EXPECT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(window.winId()); })) << what << ": its keys went";
    };
    const auto closeLayer = [](QWidget&) { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); };
    const auto each = [&](const char* what, const char* title, const std::function<void()>& open,
                          const std::function<void(QWidget&)>& close) {
        SCOPED_TRACE(what);
        bool checked = false;
        whenOver(title, [&, what, close](QWidget& window) {
            check(what, window);
            checked = true;
            close(window);
        });
        open();
        EXPECT_TRUE(WaitFor([&] { return checked; })) << what << " never showed";
        EXPECT_TRUE(WaitFor([&] { return WindowOverTheBook(book) == nullptr; })) << what << " stayed open";
    };
    // The exam, then the box it asks with before it closes, answered No.
    bool boxChecked = false;
    each(
        "the exam", "Exámen", [&] { Command(cmExam, kExam); },
        [&](QWidget&) {
            whenOver("Terminar examen", [&](QWidget& box) {
                check("the exam's box", box);
                boxChecked = true;
                if (auto* answer = kovtest::ActiveWindowObject<TWndDialogBox>())
                    answer->ModalResult = IDNO;
            });
            PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
        });
    EXPECT_TRUE(boxChecked);
    each(
        "the settings form", nullptr, [&] { Command(cmSettingsForm); }, kovtest::CloseModal);
    each(
        "the pupil's name form", nullptr,
        [&] {
            Command(cmGoToBlock, kExercisePage);
            Command(cmEvaluatePage);
        },
        kovtest::CloseModal);
    each(
        "the print form", nullptr, [&] { Command(cmPrint); }, kovtest::CloseModal);
    each(
        "a web file's viewer form", nullptr, [&] { Command(cmOpenElement, kWebViewer); }, closeLayer);
    each(
        "the movie form", nullptr, [&] { Command(cmOpenElement, kMovie); }, closeLayer);
    each(
        "the go-to-page dialog", nullptr, [&] { Command(cmGoToPageNumber); }, closeLayer);
    each(
        "a message box", nullptr,
        [&] { ShowMessageBox(book, QStringLiteral("Una pregunta."), QStringLiteral("Prueba"), 0, MB_OK); }, closeLayer);
    each(
        "the dictionary's entry", nullptr, [&] { Command(cmDictionaryEntry, kEntry); }, closeLayer);
}

INSTANTIATE_TEST_SUITE_P(, SecondStartWindowTest, ::testing::Bool(), readertest::DisplayCaseName);

// A Qt form of the reader's closed from the keyboard gives the keys back to the book, also with
// the pointer resting on the book beside the form, where a window manager that gives the keys to
// the window under the pointer leaves them to no window: the next Page Down turns the page.
TEST_P(PopupDisplayTest, AQtFormClosedByItsKeysGivesTheKeysBackToTheBook)
{
    ReaderSettings.PrintPages = true;
    const HWND book = form->Handle;
    const struct {
        const char* what;
        TBookCommand command;
        const char* key;
    } cases[] = {
        {"the settings form, Escape", cmSettingsForm, "Escape"},
        {"the settings form, Enter", cmSettingsForm, "Return"},
        {"the print form, Escape", cmPrint, "Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(cmGoToBlock, kMarksPage);
        ASSERT_TRUE(PointerOn(book, kRestingPoint));
        ASSERT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(XWindow(book)); })) << "the book never had the keys";
        // Once the form shows with the keys, from inside its loop, its key is typed on the display.
        bool typed = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || !TheDisplay->Viewable(shown->winId()) || !TheDisplay->KeysGoTo(shown->winId()))
                return;
            poll.stop();
            TheDisplay->Key(c.key);
            typed = true;
        });
        poll.start();
        Command(c.command);
        poll.stop();
        ASSERT_TRUE(typed) << "the form never had the keys";
        EXPECT_TRUE(WaitFor([&] { return TheDisplay->KeysGoTo(XWindow(book)); })) << "the book never had the keys back";
        TheDisplay->Key("Next");
        EXPECT_TRUE(WaitFor([&] { return CurrentBlock() != kMarksPage; })) << "Page Down did not turn the page";
    }
}

}  // namespace

int main(int argc, char** argv) { return readertest::RunOnOwnDisplay(argc, argv); }
