// The styled message box: its buttons for each set of flags and what each returns, its layout on
// the screen, the picture it pushes, the keys that answer it, and boxes whose window goes while
// they wait or that a closing tool window asks.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndDialogBox.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlText.h"
#include "objects/MsgUtils.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/InChild.h"

#include <QColor>
#include <optional>

using namespace kovtest;

namespace {

using TBoxTest = DialogTest;

// Collects the box's controls in their order of creation, each cast to a button; a control that is
// not a button gives a null entry, and a box without a control list gives an empty vector.
std::vector<TCtrlButton*> Buttons(TWndDialogBox& box)
{
    std::vector<TCtrlButton*> buttons;
    for (int i = 0; box.Controls && i < box.Controls->Count(); ++i)
        buttons.push_back(dynamic_cast<TCtrlButton*>(box.GetControl(i)));
    return buttons;
}

// A click of its own: the boxes of one case follow each other at one place, and a click within a
// double click's time of the one that closed the box before would be its second half.
void ClickButton(TWndBase& window, TCtrlButton& button)
{
    TestAdvanceClock(int(GetDoubleClickTime()) + 1);
    // Presses at the button's centre: a button at Left 24 and 64 wide is pressed at x 56.
    Click(window.Handle, button.Left + button.Width / 2, button.Top + button.Height / 2);
}

// After a logout's request to end, the styled box waits for nobody: it answers at once with the
// answer that lets nothing go ahead (in a child: the session's end lasts as long as the process).
TEST_F(TBoxTest, AfterTheSessionHasEndedABoxAnswersAtOnceWithWhatChangesNothing)
{
    // The lambda's bytes come back as an optional; an empty one means the child gave no answer,
    // and the assertion below stops before it is read.
    const std::optional<QByteArray> answers = kovtest::InChild([] {
        EndSession();
        QByteArray given;
        // The expected string reads in this order: OK answers 1, OK/Cancel answers 2 (cancel),
        // Yes/No answers 7 (no), Yes/No/Cancel answers 2; each number is followed by a space, so
        // the last one is too.
        for (const UINT flags : {UINT(MB_OK), UINT(MB_OKCANCEL), UINT(MB_YESNO), UINT(MB_YESNOCANCEL)})
            given += QByteArray::number(ShowMessageBox(nullptr, QStringLiteral("Sin guardar"), QStringLiteral("Error"),
                                                       0, flags | MB_ICONERROR)) +
                     ' ';
        return given;
    });
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->toStdString(), "1 2 7 2 ");
}

TEST_F(TBoxTest, FlagsChooseTheButtonsAndEachReturnsItsAnswer)
{
    struct Case {
        UINT flags;
        std::vector<int> codes;  // bottom buttons left to right, then the close button
        std::vector<QString> images;
    };
    const QString ok = QStringLiteral("DlgAceptar.png"), yes = QStringLiteral("DlgSi.png"),
                  no = QStringLiteral("DlgNo.png"), cancel = QStringLiteral("DlgCancelar.png"),
                  close = QStringLiteral("DlgCerrar.png");
    // Any type value other than the four button sets gets only the close button, which answers 2.
    const Case cases[] = {
        {MB_OK, {1, 2}, {ok, close}},
        {MB_OKCANCEL, {1, 2, 2}, {ok, cancel, close}},
        {MB_YESNOCANCEL, {6, 7, 2, 2}, {yes, no, cancel, close}},
        {MB_YESNO, {6, 7, 2}, {yes, no, close}},
        {2, {2}, {close}},
        {5, {2}, {close}},
        {6, {2}, {close}},
        {7, {2}, {close}},
        {MB_YESNO | MB_ICONERROR | 0x100, {6, 7, 2}, {yes, no, close}},  // other bits change nothing
    };
    // One modal box for every button of every case: the codes and images are gathered afresh each
    // time, and the box is answered by pressing the button at index pressed.
    for (const Case& c : cases)
        for (size_t pressed = 0; pressed < c.codes.size(); ++pressed) {
            std::vector<int> codes;
            std::vector<QString> images;
            // This is registered before ShowMessageBox because it runs from a zero-delay timer,
            // which fires only once the box's modal loop is running.
            OnModal<TWndDialogBox>([&](TWndDialogBox& box) {
                for (TCtrlButton* button : Buttons(box)) {
                    codes.push_back(button->Action);
                    images.push_back(button->ImageName);
                }
                // Everything is recorded before the click, because the click ends the loop.
                ClickButton(box, *Buttons(box)[pressed]);
            });
            const int result = ShowMessageBox(nullptr, QStringLiteral("Texto"), QStringLiteral("Título"), 0, c.flags);
            EXPECT_EQ(codes, c.codes) << "flags " << c.flags;
            EXPECT_EQ(images, c.images) << "flags " << c.flags;
            // The answer is the code of the pressed button: for Yes/No/Cancel, index 1 gives 7 and
            // index 3 (close) gives 2.
            EXPECT_EQ(result, c.codes[pressed]) << "flags " << c.flags << ", button " << pressed;
        }
}

TEST_F(TBoxTest, TheBoxIsSizedToItsTextAndButtonsAndCentred)
{
    OnModal<TWndDialogBox>([](TWndDialogBox& box) {
        // Three buttons of 64 with two gaps of 8 are wider than the short text: 24 + 208 + 24.
        EXPECT_EQ(box.Width, 256);
        const int textHeight = box.TextControl->Height;
        EXPECT_GT(textHeight, 0);
        // The text starts 48 down and the button band below it is 64 high.
        EXPECT_EQ(box.Height, textHeight + 48 + 64);
        // 1024 minus 256, halved, gives 384.
        EXPECT_EQ(box.Left, (1024 - 256) / 2);
        EXPECT_EQ(box.Top, (768 - box.Height) / 2);
        RECT window;
        GetWindowRect(box.Handle, &window);
        EXPECT_EQ(window.left, box.Left);
        EXPECT_EQ(window.top, box.Top);
        const std::vector<TCtrlButton*> buttons = Buttons(box);
        ASSERT_EQ(buttons.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            // The bottom buttons are 72 apart (64 wide with a gap of 8), at 24, 96 and 168, and 16
            // below the top of the band.
            EXPECT_EQ(buttons[i]->Left, 24 + 72 * i);
            EXPECT_EQ(buttons[i]->Top, box.Height - 64 + 16);
        }
        // The close button is 20 wide and ends 12 from the right edge, at 224.
        EXPECT_EQ(buttons[3]->Left, 256 - 20 - 12);
        EXPECT_EQ(buttons[3]->Top, 5);
        EXPECT_EQ(box.TextControl->Left, 24);
        EXPECT_EQ(box.TextControl->Top, 48);
        EXPECT_EQ(box.CaptionLabel->Left, 16);
        EXPECT_EQ(box.CaptionLabel->Top, 5);
        // The caption runs from 16 to 4 pixels short of the close button: 256 − 20 − 12 − 16 − 4 =
        // 204.
        EXPECT_EQ(box.CaptionLabel->Width, 256 - 20 - 12 - 16 - 4);
        EXPECT_EQ(box.CaptionLabel->Height, 16);
        // The action answers the box itself, so the -1 that OnModal falls back on is not used.
        box.SetModalResult(1);
    });
    // Yes/No/Cancel gives three bottom buttons plus the close button, the four checked above.
    ShowMessageBox(nullptr, QStringLiteral("Sí"), QStringLiteral("Pregunta"), 0, MB_YESNOCANCEL);
}

TEST_F(TBoxTest, LongTextsWrapAtTheWidthLessTheMarginsAndLineFeedsBreakLines)
{
    // Sixty words with a space after each, far wider than any box.
    const QString longText = QStringLiteral("palabra ").repeated(60);
    struct Case {
        QString text;
        int width;
    };
    // A one-letter box gives the height of a single line, which the wrapped texts are measured
    // against.
    int oneLine = 0;
    OnModal<TWndDialogBox>([&](TWndDialogBox& box) { oneLine = box.TextControl->Height; });
    ShowMessageBox(nullptr, QStringLiteral("a"), QString(), 0, MB_OK);
    ASSERT_GT(oneLine, 0);
    for (const Case& c : {Case{longText, 0}, Case{longText, 300}}) {
        OnModal<TWndDialogBox>([&](TWndDialogBox& box) {
            // A width of 0 is taken as 500 here; the margins of 24 on each side come off, so
            // wrapping happens at 452, or at 252 for a width of 300.
            const int wrap = (c.width > 0 ? c.width : 500) - 48;
            EXPECT_LE(box.TextControl->Width, wrap);
            EXPECT_GT(box.TextControl->Width, wrap - 80);
            EXPECT_LE(box.Width, wrap + 48);
            // More than two lines' height shows that the text really wrapped.
            EXPECT_GT(box.TextControl->Height, 2 * oneLine);
        });
        ShowMessageBox(nullptr, c.text, QString(), c.width, MB_OK);
    }
    // The single line feed in "a\nb" must give more than one line and a half.
    OnModal<TWndDialogBox>([&](TWndDialogBox& box) { EXPECT_GT(box.TextControl->Height, oneLine * 3 / 2); });
    ShowMessageBox(nullptr, QStringLiteral("a\nb"), QString(), 0, MB_OK);
}

TEST_F(TBoxTest, ThePushedPictureIsTransparentOutsideWithTheFramesAlphaAndAnOpaqueCentre)
{
    // The frame picture, read straight from the style package, to compare corner alphas against.
    std::unique_ptr<Gdiplus::Bitmap> frame = StylePackage->GetImage(QStringLiteral("DialogoA.png"));
    ASSERT_NE(frame, nullptr);
    OnModal<TWndDialogBox>([&](TWndDialogBox& box) {
        // This is the picture the box pushes to the screen, at exactly the box's size.
        const QImage picture = TestWindowPicture(box.Handle);
        ASSERT_EQ(picture.size(), QSize(box.Width, box.Height));
        SavePicture(picture, QStringLiteral("message_box.png"));
        // Corners are copied one to one from the frame image: its alpha, soft edge included.
        for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{2, 6}, POINT{5, 2}}) {
            Gdiplus::Color colour;
            frame->GetPixel(p.x, p.y, &colour);
            EXPECT_EQ(qAlpha(picture.pixel(p.x, p.y)), colour.GetA()) << p.x << "," << p.y;
        }
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);  // outside the rounded corner
        // Inside BkRect (8, 4, 8, 12) every pixel is opaque.
        for (int y = 4; y < box.Height - 12; y += 7)
            for (int x = 8; x < box.Width - 8; x += 11)
                ASSERT_EQ(qAlpha(picture.pixel(x, y)), 255) << x << "," << y;
        // The title band of the frame, the caption in white on it, the surface under the text
        // (made opaque, so its colours are scaled by 255/256).
        const QColor band(0x2F, 0x5D, 0x62), surface(0xDF * 255 / 256, 0xEE * 255 / 256, 0xEA * 255 / 256);
        // A point on the title band, 60 in from the right and 3 down, clear of both the caption
        // and the close button.
        EXPECT_EQ(QColor(picture.pixel(box.Width - 60, 3)).name(), band.name());
        bool white = false;
        // The caption label starts at (16, 5) and is 16 high; one strongly red (or white) pixel
        // there is enough.
        for (int x = 16; x < 60; ++x)
            for (int y = 5; y < 21; ++y)
                white = white || qRed(picture.pixel(x, y)) > 200;
        EXPECT_TRUE(white) << "caption";
        // Near the right edge at mid-height, past the text, only the surface shows.
        EXPECT_EQ(QColor(picture.pixel(box.Width - 20, box.Height / 2)).name(), surface.name());
        bool ink = false;
        // Dark text pixels are looked for from the text's position (24, 48) down through its
        // height.
        for (int x = 24; x < 60; ++x)
            for (int y = 48; y < 48 + box.TextControl->Height; ++y)
                ink = ink || qGray(picture.pixel(x, y)) < 100;
        EXPECT_TRUE(ink) << "text";
    });
    ShowMessageBox(nullptr, QStringLiteral("Hola mundo"), QStringLiteral("Aviso"), 0, MB_OKCANCEL);
}

TEST_F(TBoxTest, DraggingAnEmptyPartMovesTheBoxAndPressingAButtonDoesNot)
{
    // Pressing at (40, 20) on the caption area and moving to (70, 35) moves the box by (30, 15);
    // the release is given at the original client point because the window has moved under it.
    OnModal<TWndDialogBox>([](TWndDialogBox& box) {
        const int left = box.Left, top = box.Top;
        TestMouseAt(box.Handle, WM_LBUTTONDOWN, 40, 20);
        TestMouseAt(box.Handle, WM_MOUSEMOVE, 70, 35);
        TestMouseAt(box.Handle, WM_LBUTTONUP, 40, 20);
        EXPECT_EQ(box.Left, left + 30);
        EXPECT_EQ(box.Top, top + 15);
        TCtrlButton& ok = *Buttons(box)[0];
        const int x = ok.Left + 10, y = ok.Top + 10;
        // A press on a button followed by a move of (3, 2) must leave the box where it was.
        TestMouseAt(box.Handle, WM_LBUTTONDOWN, x, y);
        TestMouseAt(box.Handle, WM_MOUSEMOVE, x + 3, y + 2);
        EXPECT_EQ(box.Left, left + 30);
        TestMouseAt(box.Handle, WM_LBUTTONUP, x + 3, y + 2);
    });
    // The release lies still inside OK, 13 from its left edge, so it counts as a click and answers
    // 1.
    EXPECT_EQ(
        ShowMessageBox(nullptr, QStringLiteral("Una caja que se mueve por sus partes vacías"), QString(), 0, MB_OK), 1);
}

TEST_F(TBoxTest, EnterAnswersTheFirstButtonAndEscapeCancels)
{
    struct Case {
        UINT flags;
        UINT key;
        int result;
    };
    // Enter answers the first bottom button and Escape answers 2; type 7 has only the close
    // button, so even Enter gives 2.
    const Case cases[] = {{MB_OK, VK_RETURN, 1},    {MB_OKCANCEL, VK_ESCAPE, 2},    {MB_YESNO, VK_RETURN, 6},
                          {MB_YESNO, VK_ESCAPE, 2}, {MB_YESNOCANCEL, VK_RETURN, 6}, {7, VK_RETURN, 2}};
    for (const Case& c : cases) {
        OnModal<TWndDialogBox>([&](TWndDialogBox&) { TestKey(c.key, true); });
        EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("?"), QString(), 0, c.flags), c.result)
            << c.flags << " " << c.key;
    }
}

TEST_F(TBoxTest, ABoxWhoseOwnerGoesWhileItWaitsReturnsCancelAndIsFreedOnce)
{
    // The owner is made on the heap because the action below deletes it while the box waits.
    auto* owner = new TRecordingWindow;
    owner->SetBounds(0, 0, 300, 200);
    owner->Show(true);
    std::weak_ptr<const bool> boxLife;
    OnModal<TWndDialogBox>([&](TWndDialogBox& box) {
        boxLife = box.Liveness();
        delete owner;  // takes the box's window with it
    });
    // owner->Handle is read as an argument before the box opens, so before the owner is deleted;
    // the answer is 2 even though Yes/No has no cancel button.
    EXPECT_EQ(ShowMessageBox(owner->Handle, QStringLiteral("?"), QString(), 0, MB_YESNO), 2);
    // The box object itself is gone too, not just its window.
    EXPECT_FALSE(IsAlive(boxLife));
}

// The style loaded in SetUp puts the styled box in place of the plain one.
TEST_F(TBoxTest, ALoadedStyleShowsMessagesInTheStyledBox) { EXPECT_EQ(StyledMessageBox, &ShowMessageBox); }

TEST_F(TBoxTest, AToolWindowThatClosesOnDeactivationStillGetsItsBoxAnswered)
{
    // A tool window that closes on losing activation, made the owner of a box that takes that
    // activation.
    auto* tool = new TWndToolBar;
    tool->SetBounds(100, 100, 200, 60);
    tool->Show(true);
    ASSERT_TRUE(tool->CloseOnDeactivate);
    const std::weak_ptr<const bool> toolLife = tool->Liveness();
    OnModal<TWndDialogBox>([&](TWndDialogBox& box) {
        EXPECT_TRUE(IsAlive(toolLife));
        EXPECT_TRUE(IsWindowVisible(box.Handle));
        // Enter answers Yes, that is 6.
        TestKey(VK_RETURN, true);
    });
    EXPECT_EQ(ShowMessageBox(tool->Handle, QStringLiteral("¿Borrar?"), QString(), 0, MB_YESNO), 6);
    ASSERT_TRUE(IsAlive(toolLife));
    // Closing frees the tool window, so no window is left over for TearDown's count.
    tool->Close();
    EXPECT_FALSE(IsAlive(toolLife));
}

}  // namespace
