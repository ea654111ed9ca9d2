// Viewer forms of web content (a Flash movie, one playing a video, a web page) opened by the book window on a real X
// display, with and without a window manager: the web helper shows no window of its own there,
// a click in the page leaves the keyboard with the reader, and the form closes by Esc and by its
// close button, as the user gives them. The program runs on a virtual display of its own, made
// before its application.
#include "controls/widgets/CtrlButton.h"
#include "media/viewers/FlashPlayer.h"
#include "media/viewers/VisorFlash.h"
#include "media/viewers/VisorForms.h"
#include "platform/webengine/WebView.h"
#include "platform/win32/WinEmbed.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/OfficeMachine.h"
#include "tests/reader/openers/DisplayReaderFixture.h"
#include "windows/CommandCodes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kFlash = 34211;       // "piramide.swf", the film of the dictionary's "pirámide"
constexpr int kFlashVideo = 37005;  // "avion.flv", played by the video player inside the Flash form
constexpr int kWebPage = 37001;     // "ladera\ladera.htm"
constexpr int kViewersPage = 370;

using readertest::ShownAt;
using readertest::TheDisplay;
using readertest::WaitFor;

class WebDisplayTest : public readertest::DisplayReaderFixture {
protected:
    // The element's viewer form in front, once the helper has taken in all its page was given and
    // the server shows the form where the reader put it.
    TFormVisorFiles* Open(int code)
    {
        Command(cmOpenElement, code);
        auto* form = kovtest::WindowObject<TFormVisorFiles>(GetActiveWindow());
        TWebView* view = form ? View(*form) : nullptr;
        return view && Answered(*view) && ShownAt(form->GetHandle(), {form->Width / 2, form->Height / 2}) ? form
                                                                                                          : nullptr;
    }
    // The helper answers in order: once it answers the view, it has done all it was told before.
    // The wait ends with the answer, however long a busy machine takes; a helper that ends first
    // answers with nothing.
    static bool Answered(TWebView& view)
    {
        auto answer = std::make_shared<std::optional<QString>>();
        view.RunScript(QStringLiteral("0"), [answer](const QString& result) { *answer = result; });
        kovtest::WaitForEvent([&] { return answer->has_value(); });
        return **answer == u"0";
    }
    static TWebView* View(TFormVisorFiles& form) { return WindowWidget(form.GetHandle())->findChild<TWebView*>(); }
    // A form the user could not close goes, so the next case starts alone.
    static bool Closes(HWND form)
    {
        if (WaitFor([form] { return !IsWindow(form); }))
            return true;
        DestroyWindow(form);
        return false;
    }
};

TEST_P(WebDisplayTest, TheHelperShowsNoWindowAndTheFormTakesEscAndItsCloseButton)
{
    for (const int code : {kFlash, kFlashVideo, kWebPage}) {
        SCOPED_TRACE(code);
        TFormVisorFiles* form = Open(code);
        ASSERT_TRUE(form);
        if (code == kFlashVideo) {
            TFlashPlayer* player = static_cast<TFormVisorFlash*>(form)->Player();
            ASSERT_TRUE(WaitFor([&] { return player->VideoWindow() != nullptr; })) << "the video never came";
        }
        TWebView* view = View(*form);
        EXPECT_EQ(TheDisplay->ShownWindows("LibroWeb"), 0);
        // A click in the movie or the page: what the reader shows there takes it, and the keys
        // that follow.
        const QPoint middle = view->mapToGlobal(view->rect().center());
        TheDisplay->Click(middle);
        EXPECT_TRUE(WaitFor([&] {
            return QApplication::focusWidget() && QApplication::focusWidget() == QApplication::widgetAt(middle);
        })) << "the click did not reach the reader";
        EXPECT_EQ(TheDisplay->ShownWindows("LibroWeb"), 0);
        TheDisplay->Key("Escape");
        EXPECT_TRUE(Closes(form->GetHandle())) << "Esc did not close the form";

        form = Open(code);
        ASSERT_TRUE(form);
        const TCtrlButton& close = *form->BtnClose;
        const QPoint button(close.Left + close.Width / 2, close.Top + close.Height / 2);
        ASSERT_TRUE(ShownAt(form->GetHandle(), button));
        TheDisplay->Click(WindowWidget(form->GetHandle())->mapToGlobal(button));
        EXPECT_TRUE(Closes(form->GetHandle())) << "the close button did not close the form";
        EXPECT_EQ(TheDisplay->ShownWindows("LibroWeb"), 0);
    }
}

// The dictionary's film says on the screen that it is loading, white on black, from the moment
// its form shows until the film's first frame takes its place: the screen never shows the blank
// page of an emulator that is still starting.
TEST_P(WebDisplayTest, TheFlashViewerSaysItIsLoadingUntilTheFilmShows)
{
    Command(cmOpenElement, kFlash);
    auto* form = kovtest::WindowObject<TFormVisorFiles>(GetActiveWindow());
    ASSERT_TRUE(form);
    TWebView* view = View(*form);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Notice(), QStringLiteral("Flash\npiramide.swf\n\nCargando la película…"));
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QRgb sky = qRgb(135, 190, 235);
    int text = 0, blank = 0, looks = 0;
    bool shown = false;
    // A look at the screen costs the reader's thread time it needs to show the film: one look in
    // a tenth of a second.
    QElapsedTimer sinceLook;
    const auto look = [&] {
        if (shown || (sinceLook.isValid() && sinceLook.elapsed() < 100))
            return shown;
        sinceLook.start();
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        int white = 0, skyBlue = 0, all = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4, ++all) {
                white += qGray(shot.pixel(x, y)) > 200;
                skyBlue += shot.pixel(x, y) == sky;
            }
        ++looks;
        text += shot.pixel(5, 5) == qRgb(0, 0, 0) && white > 10;
        blank += white > all * 9 / 10;
        shown = skyBlue > all / 10;
        return shown;
    };
    // The emulator's first start in a program is the slowest thing the reader does, and takes
    // longer the busier the machine: the wait ends with the film's own word that its first frame
    // shows, and the screen is looked at all along. Then the server shows that frame.
    kovtest::WaitForEvent([&] {
        look();
        return view->Notice().isEmpty();
    });
    sinceLook.invalidate();
    EXPECT_TRUE(WaitFor(look)) << "the film never showed";
    EXPECT_GT(text, 0) << "the loading text never showed";
    EXPECT_EQ(blank, 0) << "of " << looks << " looks at the screen, these showed a blank page";
    EXPECT_EQ(view->Notice(), QString());
    TheDisplay->Key("Escape");
    EXPECT_TRUE(Closes(form->GetHandle()));
}

// The views of the viewers page (a web file, a Flash movie, a world) draw in the helper too.
// Where the system gives the office suite no /tmp of its own, the page's spreadsheet is not
// converted and the reader says so: that message, and no other, is shown.
TEST_P(WebDisplayTest, TheViewersPageShowsNoWindowOfTheHelper)
{
    Command(cmGoToBlock, kViewersPage);
    const QList<TWebView*> views = WindowWidget(Book().GetHandle())->findChildren<TWebView*>();
    ASSERT_GE(views.size(), 3);
    for (TWebView* view : views)
        EXPECT_TRUE(Answered(*view));
    EXPECT_EQ(TheDisplay->ShownWindows("LibroWeb"), 0);
    if (!kovtest::OfficeSuiteConverts()) {
        const QString refusal = kovtest::NoOwnTmpRefusal(QStringLiteral("alturas.xlsx"));
        std::vector<kovtest::ShownBox>& shown = kovtest::ShownBoxes();
        const auto said = [&] {
            return std::find_if(shown.begin(), shown.end(), [&](const auto& box) { return box.text == refusal; });
        };
        kovtest::WaitForEvent([&] { return said() != shown.end(); });
        shown.erase(said());
    }
}

INSTANTIATE_TEST_SUITE_P(, WebDisplayTest, ::testing::Bool(), readertest::DisplayCaseName);

}  // namespace

int main(int argc, char** argv) { return readertest::RunOnOwnDisplay(argc, argv); }
