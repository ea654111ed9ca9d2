// A viewer form of the book (a Flash movie) on a real X display, with and without a window
// manager, as the user's pointer meets it: a double click on its close button, its borders and
// the pointer over them, its name for the window manager. The program runs on a virtual display
// of its own, made before its application.
#include "controls/widgets/CtrlButton.h"
#include "db/demo/DemoMedia.h"
#include "media/viewers/VisorForms.h"
#include "platform/win32/WinEmbed.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/reader/openers/DisplayReaderFixture.h"
#include "windows/CommandCodes.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

namespace {

constexpr int kFlash = 34211;  // "piramide.swf", the film of the dictionary's "pirámide"
constexpr int kMovie = 34201;  // "Crecimiento de una planta", played in the movie form
// A point of the book's bottom bar, where no viewer lies.
constexpr QPoint kRestingPoint{640, 1000};

using readertest::ShownAt;
using readertest::TheDisplay;
using readertest::WaitFor;
using readertest::XWindow;

QPoint LayerCursor()
{
    POINT at{};
    GetCursorPos(&at);
    return {at.x, at.y};
}

// The pointers of the borders: left and right, top and bottom, the two diagonals.
struct TBorderPointers {
    QImage across, upDown, diagonal, otherDiagonal;
};

class ViewerDisplayTest : public readertest::DisplayReaderFixture {
protected:
    void SetUp() override
    {
        DisplayReaderFixture::SetUp();
        // The book's movies play the clip of the data folder, as the demo's set-up lays it.
        QFile clip(dir.File(QStringLiteral("paisaje.avi")));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write(DemoLandscapeVideo());
        clip.close();
        DataSettings.DataFolder = dir.Path();
    }
    void TearDown() override
    {
        TestFreezeClock(false);
        DisplayReaderFixture::TearDown();
    }

    // The element's viewer form, opened maximised as the book opens it, once the server shows it.
    template <typename Form = TFormVisorFiles>
    Form* OpenViewer(int code = kFlash)
    {
        Command(cmOpenElement, code);
        auto* viewer = kovtest::WindowObject<Form>(GetActiveWindow());
        return viewer && ShownAt(viewer->GetHandle(), {viewer->Width / 2, viewer->Height / 2}) ? viewer : nullptr;
    }
    // The same form restored to its normal size.
    template <typename Form = TFormVisorFiles>
    Form* RestoredViewer(int code = kFlash)
    {
        Form* viewer = OpenViewer<Form>(code);
        if (!viewer)
            return nullptr;
        viewer->SetWindowState(TWindowState::Normal);
        return ShownAt(viewer->GetHandle(), {viewer->Width - 1, viewer->Height - 1}) ? viewer : nullptr;
    }
    // Where a point of the form is on the screen.
    static QPoint OnScreen(TFormVisorBase& viewer, QPoint at)
    {
        return WindowWidget(viewer.GetHandle())->mapToGlobal(at);
    }
    // Every input the server has sent so far has reached the reader: a move sent after it has.
    static void Settle()
    {
        static int turn = 0;
        QPoint at = kRestingPoint + QPoint(++turn % 8, 0);
        if (LayerCursor() == at)
            at.rx() += 8;
        TheDisplay->MoveTo(at);
        ASSERT_TRUE(WaitFor([&] { return LayerCursor() == at; })) << "the pointer never reached the reader";
        TestProcessPosted();
    }
    // The server's picture of one of Qt's own pointers, shown over a window of the test's: first
    // none, then that one, so the picture read is the one asked for.
    static QImage QtCursor(Qt::CursorShape shape)
    {
        const auto none = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 0)
                        return false;
            return true;
        };
        QWidget probe(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        probe.setCursor(Qt::BlankCursor);
        probe.setGeometry(0, 0, 40, 40);
        probe.show();
        if (!WaitFor([&] { return TheDisplay->Shows(probe.winId(), probe.mapToGlobal(QPoint(20, 20))); }))
            return {};
        TheDisplay->MoveTo(probe.mapToGlobal(QPoint(20, 20)));
        if (!WaitFor([&] { return none(TheDisplay->Cursor()); }))
            return {};
        probe.setCursor(shape);
        QImage shown;
        WaitFor([&] {
            shown = TheDisplay->Cursor();
            return !none(shown);
        });
        return shown;
    }

    // Over each border of the form the server shows that border's pointer, and the one of the
    // corner while it is dragged.
    static void CheckBorderPointers(TFormVisorBase& viewer, const TBorderPointers& p)
    {
        const int w = viewer.Width, h = viewer.Height, middle = h / 2;
        const struct {
            const char* where;
            QPoint at;
            const QImage& pointer;
        } cases[] = {
            {"left", {1, middle}, p.across},
            {"right", {w - 2, middle}, p.across},
            {"top", {w / 3, 1}, p.upDown},
            {"bottom", {w / 2, h - 2}, p.upDown},
            {"bottom right", {w - 2, h - 2}, p.diagonal},
            {"bottom left", {1, h - 2}, p.otherDiagonal},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.where);
            TheDisplay->MoveTo(OnScreen(viewer, c.at));
            EXPECT_TRUE(WaitFor([&] { return TheDisplay->Cursor() == c.pointer; }));
        }
        const QPoint corner = OnScreen(viewer, {w - 2, h - 2});
        TheDisplay->MoveTo(corner);
        TheDisplay->Button(true);
        for (const QPoint by : {QPoint(30, 20), QPoint(-40, -30)}) {
            TheDisplay->MoveTo(corner + by);
            EXPECT_TRUE(WaitFor([&] { return viewer.Width == w + by.x(); })) << "the corner did not follow";
            EXPECT_EQ(TheDisplay->Cursor(), p.diagonal) << "while dragging by " << by.x() << ", " << by.y();
        }
        TheDisplay->Button(false);
        Settle();
    }
};

// The first click closes the maximised viewer; the second lands where the book's own close
// button lies, and must not end the reader. A click of its own there does.
TEST_P(ViewerDisplayTest, ADoubleClickOnAMaximisedViewersCloseButtonLeavesTheReaderOpen)
{
    TFormVisorFiles* viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->WindowState, TWindowState::Maximized);
    const TCtrlButton& close = *viewer->BtnClose;
    const QPoint button{close.Left + close.Width / 2, close.Top + close.Height / 2};
    ASSERT_TRUE(ShownAt(viewer->GetHandle(), button));
    const QPoint at = OnScreen(*viewer, button);
    const HWND handle = viewer->GetHandle();
    // However slowly this machine answers, the second click comes within a double click's time.
    TestFreezeClock(true);
    TheDisplay->Click(at);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(handle); })) << "the close button did not close the viewer";
    ASSERT_TRUE(WaitFor([&] { return TheDisplay->Shows(XWindow(form->Handle), at); }));
    TheDisplay->Click(at);
    Settle();
    EXPECT_NE(BookWindow, nullptr);
    EXPECT_FALSE(ApplicationTerminated());

    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    TheDisplay->Click(at);
    EXPECT_TRUE(WaitFor([] { return BookWindow == nullptr; })) << "the book's close button is not under the viewer's";
}

// Shrunk by its corner as far as the pointer goes, the form keeps its title strip and every
// title button whole on the screen, and a border below them.
TEST_P(ViewerDisplayTest, AViewerShrunkByItsCornerKeepsItsTitleStripAndButtons)
{
    TFormVisorFiles* viewer = RestoredViewer();
    ASSERT_TRUE(viewer);
    const QPoint corner = OnScreen(*viewer, {viewer->Width - 2, viewer->Height - 2});
    const QPoint origin = OnScreen(*viewer, {0, 0});
    TheDisplay->MoveTo(corner);
    TheDisplay->Button(true);
    for (int step = 1; step <= 4; ++step)
        TheDisplay->MoveTo(corner + (origin - QPoint(60, 60) - corner) * step / 4);
    TheDisplay->Button(false);
    Settle();
    EXPECT_LT(viewer->Width, 640) << "the corner did not resize the form";
    EXPECT_GE(viewer->Height, viewer->TitleHeight() + kVisorBorder);
    for (const TCtrlButton* button : {viewer->BtnClose, viewer->BtnMaxim}) {
        if (!button)
            continue;
        EXPECT_GE(button->Left, 0);
        EXPECT_LE(button->Left + button->Width, viewer->Width);
        EXPECT_LE(button->Top + button->Height, viewer->TitleHeight());
        EXPECT_TRUE(ShownAt(viewer->GetHandle(), {button->Left + button->Width / 2, button->Top + button->Height / 2}));
    }
    if (viewer->BtnMaxim)
        EXPECT_LE(viewer->BtnMaxim->Left + viewer->BtnMaxim->Width, viewer->BtnClose->Left);
}

// The pointer the server shows over each border is the resize arrow of that border, also where
// the Flash movie or the movie's own window lies, and it stays while the border is dragged.
TEST_P(ViewerDisplayTest, TheBordersOfRestoredViewersShowTheirResizePointer)
{
    const QImage arrow = QtCursor(Qt::ArrowCursor);
    const QImage across = QtCursor(Qt::SizeHorCursor);
    const QImage upDown = QtCursor(Qt::SizeVerCursor);
    const QImage diagonal = QtCursor(Qt::SizeFDiagCursor);
    const QImage otherDiagonal = QtCursor(Qt::SizeBDiagCursor);
    ASSERT_FALSE(arrow.isNull() || across.isNull() || upDown.isNull() || diagonal.isNull() || otherDiagonal.isNull());
    ASSERT_NE(across, arrow);
    for (const int code : {kFlash, kMovie}) {
        SCOPED_TRACE(code);
        TFormVisorBase* viewer = RestoredViewer<TFormVisorBase>(code);
        ASSERT_TRUE(viewer);
        CheckBorderPointers(*viewer, {across, upDown, diagonal, otherDiagonal});
        viewer->Close();
        TestProcessPosted();
    }
}

// A move from a border into the film in one step, as a mouse at ordinary speed makes it, crosses
// no point of the form's own: the film shows its own pointer at once, not the border's.
TEST_P(ViewerDisplayTest, AFastMoveFromABorderIntoTheFilmShowsTheFilmsPointer)
{
    const QImage arrow = QtCursor(Qt::ArrowCursor);
    ASSERT_FALSE(arrow.isNull());
    for (const int code : {kFlash, kMovie}) {
        SCOPED_TRACE(code);
        TFormVisorBase* viewer = RestoredViewer<TFormVisorBase>(code);
        ASSERT_TRUE(viewer);
        const int w = viewer->Width, h = viewer->Height, middle = h / 2;
        const struct {
            const char* border;
            QPoint on, into;
        } cases[] = {
            {"left", {1, middle}, {12, middle}},
            {"right", {w - 2, middle}, {w - 13, middle}},
            {"bottom", {w / 2, h - 2}, {w / 2, h - 13}},
            {"bottom right", {w - 2, h - 2}, {w - 13, h - 13}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.border);
            TheDisplay->MoveTo(OnScreen(*viewer, c.on));
            ASSERT_TRUE(WaitFor([&] { return TheDisplay->Cursor() != arrow; })) << "no resize pointer on the border";
            TheDisplay->MoveTo(OnScreen(*viewer, c.into));
            EXPECT_TRUE(WaitFor([&] { return TheDisplay->Cursor() == arrow; }));
        }
        viewer->Close();
        TestProcessPosted();
    }
}

// Older window managers (twm) title a window by WM_NAME only: ours carry the name newer ones show.
TEST_P(ViewerDisplayTest, OurWindowsCarryTheirNameForEveryWindowManager)
{
    TFormVisorFiles* viewer = RestoredViewer();
    ASSERT_TRUE(viewer);
    for (const HWND window : {viewer->GetHandle(), form->Handle}) {
        const unsigned long id = XWindow(window);
        EXPECT_FALSE(TheDisplay->Name(id).isEmpty());
        EXPECT_EQ(TheDisplay->OlderName(id), TheDisplay->Name(id));
    }
}

INSTANTIATE_TEST_SUITE_P(, ViewerDisplayTest, ::testing::Bool(), readertest::DisplayCaseName);

}  // namespace

int main(int argc, char** argv) { return readertest::RunOnOwnDisplay(argc, argv); }
