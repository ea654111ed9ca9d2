// The picture, image-button, button-bar and element-button controls: the button's state machine
// as a table of mouse sequences with the commands that fire, frames and sizes of image strips,
// radio groups of a bar, the element button's actions, and their object texts.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/controls/WidgetTestSupport.h"

#include "controls/base/CtrlFactory.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlButtonBar.h"
#include "controls/widgets/CtrlDBButton.h"
#include "objects/ProjectStream.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTest.h"
#include "windows/CommandCodes.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/WndBase.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <vector>

using namespace kovtest;

namespace {

// Frames of the test strips: normal, hover, pressed, disabled.
constexpr QRgb kFrameColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000};

// A strip of frame columns, each frameW × frameH in its own colour.
QImage Strip(int columns, int frameW, int frameH)
{
    // QImage leaves its pixel memory uninitialised, but the loop below fills every column across
    // the full columns × frameW width, so no stray pixel survives. QColor::fromRgb(QRgb) ignores
    // the alpha byte, so each frame is painted opaque even though the constants carry no alpha.
    QImage image(columns * frameW, frameH, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int i = 0; i < columns; ++i)
        painter.fillRect(i * frameW, 0, frameW, frameH, QColor::fromRgb(kFrameColours[i % 4]));
    return image;
}

// Round-trips a QImage through PNG bytes so that tests get a bitmap as the control would load it
// from a stream. The buffer is moved into ImageFromStream, which then holds the only owner of
// those bytes.
std::unique_ptr<Gdiplus::Bitmap> Decode(const QImage& image)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(EncodePng(image));
    buffer->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(buffer));
}

// One recorded command: code, value and phase. The defaulted == lets whole vectors of records be
// compared with EXPECT_EQ.
struct TSeen {
    int Code;
    std::intptr_t Value;
    std::intptr_t Phase;
    bool operator==(const TSeen&) const = default;
};

class TOwnerWindow : public TWndBase {
public:
    std::vector<TSeen> Seen;
    QStringList ScriptNames;
    std::function<void()> OnCommand;
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    void HandleCommand(TWndCommand& command) override
    {
        // The record is pushed before the hook runs, so a hook that throws or frees the button
        // still leaves its command in Seen.
        Seen.push_back({command.Code, command.Value, command.TextValue});
        if (command.Code == cmRunScript && command.Text)
            ScriptNames << *command.Text;
        if (OnCommand)
            OnCommand();
    }
};

// The test strips as a style package.
class TButtonStyles : public TStylePackageScope {
public:
    // Boton.png is 4 frames of 25×30 (100×30 in all); Foto.png is one 40×20 frame.
    TButtonStyles()
        : TStylePackageScope(
              {{QStringLiteral("Boton.png"), Strip(4, 25, 30)}, {QStringLiteral("Foto.png"), Strip(1, 40, 20)}})
    {
    }
};

class ButtonTest : public SharedResourcesTest {
protected:
    // Every button test starts from a button showing Boton.png, with action 77 at (10,10). Its box
    // therefore spans x 10..34 and y 10..39.
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        button = new TCtrlButton;
        button->SetImageName(QStringLiteral("Boton.png"));
        button->SetAction(77);
        button->MoveTo(10, 10);
        button->SetOwnerWindow(&window);
        // Each command the button fires is logged here as well, so a test can compare the button's
        // callback with what the owner window received.
        button->OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t value, std::intptr_t phase) {
            EXPECT_EQ(sender, button);
            events.push_back({code, value, phase});
        };
    }
    void TearDown() override
    {
        // Deleting null is a no-op, so this is still correct after a test's handler has freed the
        // button and cleared the pointer.
        delete button;
        SharedResourcesTest::TearDown();
    }

    TButtonStyles style;
    TOwnerWindow window;
    TCtrlButton* button = nullptr;
    std::vector<TSeen> events;
};

// The 100-pixel strip divided by 4 frames gives the 25-pixel width; the height is the strip's 30.
TEST_F(ButtonTest, AStripOfFourFramesSizesTheButtonToOneFrame)
{
    EXPECT_EQ(button->Width, 25);
    EXPECT_EQ(button->Height, 30);
    EXPECT_EQ(button->BrdSize, 2);
    EXPECT_FALSE(button->Stretch);
    // A size forced on it goes back to the frame at the next Recalc.
    button->Width = 60;
    button->RecalcNow();
    EXPECT_EQ(button->Width, 25);
}

// A name that finds no image leaves the 80×28 defaults and a null image, but the name itself is
// still stored.
TEST_F(ButtonTest, FreshButtonKeepsItsDefaultsUntilAnImageSizesIt)
{
    TCtrlButton plain;
    EXPECT_EQ(plain.Width, 80);
    EXPECT_EQ(plain.Height, 28);
    EXPECT_EQ(plain.Kind, kButtonPush);
    plain.SetImageName(QStringLiteral("NoExiste.png"));
    EXPECT_EQ(plain.GetImage(), nullptr);
    EXPECT_EQ(plain.Width, 80);
    EXPECT_EQ(plain.ImageName, u"NoExiste.png");
}

// One mouse event of a sequence: 'd' down, 'u' up, 'm' move; at a point inside or outside.
struct TMouseStep {
    char Event;
    bool Inside;
};

// One row of the state-machine table: the button's kind, group and down-action setting, the mouse
// steps to play, the phases expected (1 on press, 0 on release, in firing order), and the State
// and Down the button must end in.
struct TButtonCase {
    const char* Name;
    int Kind;
    int Group;
    bool DownAction;
    std::vector<TMouseStep> Steps;
    std::vector<int> Phases;  // the phases fired, in order
    int State;
    bool Down;
};

// Rows for "toggle comes up" and "grouped toggle" show that a second click on an ungrouped toggle
// raises it silently. A grouped toggle instead stays down and fires again.
const std::vector<TButtonCase> kButtonCases = {
    {"click fires once on release", kButtonPush, 0, false, {{'d', true}, {'u', true}}, {0}, kStateHover, false},
    {"released outside sends nothing", kButtonPush, 0, false, {{'d', true}, {'u', false}}, {}, kStateNormal, false},
    {"pressed elsewhere, released inside", kButtonPush, 0, false, {{'u', true}}, {}, kStateHover, false},
    {"down action fires on press and release",
     kButtonPush,
     0,
     true,
     {{'d', true}, {'u', true}},
     {1, 0},
     kStateHover,
     false},
    {"down action, released outside", kButtonPush, 0, true, {{'d', true}, {'u', false}}, {1}, kStateNormal, false},
    {"hover and leave", kButtonPush, 0, false, {{'m', true}, {'m', false}}, {}, kStateNormal, false},
    {"pressed and dragged out and back",
     kButtonPush,
     0,
     false,
     {{'d', true}, {'m', false}, {'m', true}, {'u', true}},
     {0},
     kStateHover,
     false},
    {"toggle goes down", kButtonToggle, 0, false, {{'d', true}, {'u', true}}, {0}, kStatePressed, true},
    {"toggle comes up and sends nothing",
     kButtonToggle,
     0,
     false,
     {{'d', true}, {'u', true}, {'d', true}, {'u', true}},
     {0},
     kStateNormal,
     false},
    {"grouped toggle stays down and fires each time",
     kButtonToggle,
     3,
     false,
     {{'d', true}, {'u', true}, {'d', true}, {'u', true}},
     {0, 0},
     kStatePressed,
     true},
    {"a toggle never fires on press", kButtonToggle, 0, true, {{'d', true}, {'u', true}}, {0}, kStatePressed, true},
    {"down toggle released outside shows normal, then pressed again on move",
     kButtonToggle,
     0,
     false,
     {{'d', true}, {'u', true}, {'d', true}, {'u', false}, {'m', false}},
     {0},
     kStatePressed,
     true},
};

TEST_F(ButtonTest, StateMachineTable)
{
    // The same button serves every row, so each row sets its configuration and clears both logs
    // before playing its steps.
    for (const TButtonCase& row : kButtonCases) {
        SCOPED_TRACE(row.Name);
        button->SetDownAction(row.DownAction);
        button->SetGroupIndex(row.Group);
        button->SetKind(row.Kind);
        button->SetEnabled(true);
        events.clear();
        window.Seen.clear();
        for (const TMouseStep& step : row.Steps) {
            // (20,20) lies inside the 25×30 box at (10,10) and (100,100) lies outside it. Any step
            // therefore lands clearly on one side.
            const int x = step.Inside ? 20 : 100, y = step.Inside ? 20 : 100;
            if (step.Event == 'd')
                EXPECT_TRUE(button->MouseDown(x, y));
            else if (step.Event == 'u')
                EXPECT_TRUE(button->MouseUp(x, y));
            else
                button->MouseMove(x, y);
        }
        std::vector<TSeen> expected;
        for (int phase : row.Phases)
            expected.push_back({77, std::intptr_t(button), phase});
        EXPECT_EQ(events, expected);
        EXPECT_EQ(window.Seen, expected);  // the owner gets the same, first
        EXPECT_EQ(button->State, row.State);
        EXPECT_EQ(button->Down, row.Down);
        // No row leaves a press pending, because each sequence ends with a release or a move after
        // one.
        EXPECT_FALSE(button->Pressed);
    }
}

// MouseMove returns true only when the hover state flips. It fires once entering, not for a second
// move inside, once leaving, and not for a second move outside.
TEST_F(ButtonTest, MoveReportsOnlyChanges)
{
    EXPECT_TRUE(button->MouseMove(20, 20));
    EXPECT_FALSE(button->MouseMove(21, 21));
    EXPECT_TRUE(button->MouseMove(100, 100));
    EXPECT_FALSE(button->MouseMove(0, 0));
    // The box's right and bottom edges are outside.
    EXPECT_FALSE(button->MouseMove(35, 20));
    // (34,39) is the last pixel inside, since 10+25−1 = 34 and 10+30−1 = 39. Entering there again
    // counts as a change.
    EXPECT_TRUE(button->MouseMove(34, 39));
}

TEST_F(ButtonTest, EnablingOrShowingStartsOverButKeepsDown)
{
    button->SetKind(kButtonToggle);
    // The first click puts the toggle down and fires once, so events already holds one record.
    button->MouseDown(20, 20);
    button->MouseUp(20, 20);
    ASSERT_TRUE(button->Down);
    button->MouseDown(20, 20);
    // SetVisible resets State and Pressed but leaves Down alone. The press started above therefore
    // no longer leads to a command on release.
    button->SetVisible(true);
    EXPECT_EQ(button->State, kStateNormal);
    EXPECT_FALSE(button->Pressed);
    EXPECT_TRUE(button->Down);
    button->MouseUp(20, 20);  // the press was forgotten: nothing fires
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ButtonTest, AnErrorWhileFiringOnReleaseIsShownAndOnPressPropagates)
{
    ScriptedMessageBox boxes;
    // The owner's hook throws on every command, for both the release and the press cases.
    window.OnCommand = [] { throw Exception(QStringLiteral("Sin papel")); };
    button->MouseDown(20, 20);
    // On release the exception is caught inside the button and shown as a message box, and MouseUp
    // still reports the event as handled.
    EXPECT_TRUE(button->MouseUp(20, 20));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"Sin papel");
    EXPECT_EQ(boxes.Boxes()[0].caption, u"Error");
    EXPECT_EQ(boxes.Boxes()[0].flags, 16u);
    button->SetDownAction(true);
    // With DownAction the command fires from MouseDown, and the exception escapes to the caller
    // there instead of being shown.
    EXPECT_THROW(button->MouseDown(20, 20), Exception);
}

TEST_F(ButtonTest, AHandlerMayFreeTheButton)
{
    window.OnCommand = [this] {
        delete button;
        button = nullptr;
    };
    // The button's own lambda compares the sender with the member pointer, which the owner's hook
    // sets to null. It is cleared so that only the owner's logging counts.
    button->OnCommand = nullptr;
    button->MouseDown(20, 20);
    button->MouseUp(20, 20);
    EXPECT_EQ(button, nullptr);
    // The owner's log still has the one command, so freeing the button inside the handler does not
    // lose what was recorded before.
    EXPECT_EQ(window.Seen.size(), 1u);
}

// Pixel probes of the frame drawn in each state; the canvas is white.
TEST_F(ButtonTest, DrawsTheFrameOfItsStateAndTheDisabledFrameWithoutBackground)
{
    button->SetDrawBack(true);
    button->SetBackground(0x00FFFF);  // yellow, red in the low byte
    // Each case's Setup runs after enabling, on the same button, so states build up from row to
    // row. The last row presses and then disables, and it expects the disabled frame rather than
    // the pressed one.
    struct TFrameCase {
        const char* Name;
        std::function<void()> Setup;
        QRgb Colour;
    } cases[] = {
        {"normal", [] {}, kFrameColours[0]},
        {"hover", [this] { button->MouseMove(20, 20); }, kFrameColours[1]},
        {"pressed", [this] { button->MouseDown(20, 20); }, kFrameColours[2]},
        {"disabled while pressed",
         [this] {
             button->MouseDown(20, 20);
             button->SetEnabled(false);
         },
         kFrameColours[3]},
    };
    for (const TFrameCase& row : cases) {
        SCOPED_TRACE(row.Name);
        button->SetEnabled(true);
        row.Setup();
        TCanvas canvas(60, 60);
        button->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // (22,25) lies inside the button's box, so it shows whichever frame colour belongs to the
        // current state.
        EXPECT_EQ(canvas.Pixel(22, 25), row.Colour & 0xFFFFFF);
        EXPECT_EQ(canvas.Pixel(36, 25), 0xFFFFFFu);  // nothing right of the 25-pixel frame
    }
}

TEST_F(ButtonTest, DrawBackFillsBehindATransparentFrameOnlyWhileHoveredOrPressed)
{
    // A 100×30 fully transparent strip, which gives four clear 25×30 frames. Anything seen through
    // them must come from the background fill.
    QImage strip(100, 30, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    std::unique_ptr<Gdiplus::Bitmap> clear = Decode(strip);
    button->SetImage(clear.get());
    button->SetDrawBack(true);
    button->SetBackground(0x00FFFF);
    for (bool hover : {false, true}) {
        button->SetEnabled(true);
        if (hover)
            button->MouseMove(20, 20);
        TCanvas canvas(60, 60);
        button->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // Background 0x00FFFF read in blue-green-red order shows as 0xFFFF00 on the canvas. When
        // not hovered the clear frame lets the white canvas through.
        EXPECT_EQ(canvas.Pixel(20, 20), hover ? 0xFFFF00u : 0xFFFFFFu) << hover;
    }
}

TEST_F(ButtonTest, SetImageCopiesAndKeepsTheName)
{
    std::unique_ptr<Gdiplus::Bitmap> strip = Decode(Strip(4, 10, 12));
    button->SetImage(strip.get());
    // The caller's bitmap is destroyed before the checks, so the button must hold its own copy.
    strip.reset();
    ASSERT_NE(button->GetImage(), nullptr);
    // Four frames in a 40×12 strip give 10×12.
    EXPECT_EQ(button->Width, 10);
    EXPECT_EQ(button->Height, 12);
    // Setting an image directly leaves the earlier name untouched.
    EXPECT_EQ(button->ImageName, u"Boton.png");
    button->SetImage(nullptr);
    EXPECT_EQ(button->GetImage(), nullptr);
}

TEST_F(ButtonTest, ObjectTextKeepsActionDrawBackAndDownAction)
{
    button->SetDrawBack(true);
    button->SetDownAction(true);
    const QString text = SavedText(*button);
    EXPECT_TRUE(text.contains(u"ImageName=Boton.png"));
    // An image loaded by name is saved as its name only; no embedded buffer block appears in the
    // text.
    EXPECT_FALSE(text.contains(u"TBufferObject"));
    std::unique_ptr<TCtrlObject> copy(CreateCtrlByClassName(QStringLiteral("TCtrlButton")));
    auto* read = dynamic_cast<TCtrlButton*>(copy.get());
    ASSERT_NE(read, nullptr);
    // The copy comes from the class factory and reloads Boton.png by name, so its width goes back
    // to one 25-pixel frame.
    LoadSaved(*button, *read);
    EXPECT_EQ(read->Action, 77);
    EXPECT_TRUE(read->DrawBack);
    EXPECT_TRUE(read->DownAction);
    ASSERT_NE(read->GetImage(), nullptr);
    EXPECT_EQ(read->Width, 25);
}

// ---- the picture ----

class BitmapTest : public SharedResourcesTest {
protected:
    TButtonStyles style;
};

// Foto.png is 40×20, so proportional sizing keeps a 2:1 ratio.
TEST_F(BitmapTest, ProportionalSizingFollowsTheOneSideThatChanged)
{
    TCtrlBitmap picture;
    picture.SetImageName(QStringLiteral("Foto.png"));
    ASSERT_EQ(picture.Width, 40);
    ASSERT_EQ(picture.Height, 20);
    // Only the width changed, so the height follows it: 80 × 20 / 40 = 40.
    picture.SetSize(80, 20);
    EXPECT_EQ(picture.Width, 80);
    EXPECT_EQ(picture.Height, 40);
    // Only the height changed, from 40 to 10, so the width follows it: 10 × 40 / 20 = 20.
    picture.SetSize(80, 10);
    EXPECT_EQ(picture.Width, 20);
    EXPECT_EQ(picture.Height, 10);
    picture.SetSize(200, 300);  // both sides: ignored
    EXPECT_EQ(picture.Width, 20);
    EXPECT_EQ(picture.Height, 10);
    picture.SetProportional(false);
    picture.SetSize(200, 300);
    EXPECT_EQ(picture.Width, 200);
    EXPECT_EQ(picture.Height, 300);
}

TEST_F(BitmapTest, ALockedPictureKeepsItsSizeOnEveryRoad)
{
    TCtrlBitmap picture;
    picture.SetImageName(QStringLiteral("Foto.png"));
    // Locking overrides both the proportional and the free paths of SetSize.
    picture.SetLocked(true);
    picture.SetSize(80, 20);
    EXPECT_EQ(picture.Width, 40);
    picture.SetProportional(false);
    picture.SetSize(80, 20);
    EXPECT_EQ(picture.Width, 40);
}

TEST_F(BitmapTest, AStretchedPictureDrawsTheWholeImageIntoItsBox)
{
    TCtrlBitmap picture;
    picture.SetImageName(QStringLiteral("Foto.png"));
    picture.SetProportional(false);
    picture.SetSize(80, 60);
    TCanvas canvas(100, 100);
    picture.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    // A 40×20 image stretched to 80×60 still colours (75,55) red, and (85,65) falls outside the
    // box.
    EXPECT_EQ(canvas.Pixel(75, 55), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(85, 65), 0xFFFFFFu);
}

TEST_F(BitmapTest, AnUnnamedImageTravelsInItsTextAndTheRestOfTheBlockIsRead)
{
    TCtrlButton button;
    std::unique_ptr<Gdiplus::Bitmap> strip = Decode(Strip(4, 10, 12));
    // An image set without a name can only be saved by embedding its data in the object text.
    button.SetImage(strip.get());
    button.SetAction(5);
    EXPECT_TRUE(SavedText(button).contains(u"[TBufferObject]"));
    TCtrlButton read;
    LoadSaved(button, read);
    ASSERT_NE(read.GetImage(), nullptr);
    // The whole 40-pixel strip comes back, not a single frame.
    EXPECT_EQ(read.GetImage()->GetWidth(), 40u);
    // Action is read after the embedded block, so the rest of the block still has to be read once
    // the buffer is done.
    EXPECT_EQ(read.Action, 5);
    EXPECT_TRUE(read.ImageName.isEmpty());
}

// ---- the bar ----

class ButtonBarTest : public SharedResourcesTest {
protected:
    // Three buttons at bar position (5,7): a and b are toggles in group 1, and c is a push button
    // in group 0 with a hint. The gap of 4 is set after b, so it applies to the space before c.
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        bar.MoveTo(5, 7);
        bar.SetOnCommand([this](TCtrlObject*, int code, std::intptr_t, std::intptr_t phase) {
            codes.push_back(code * 10 + int(phase));
        });
        a = bar.AddButton(1, kButtonToggle, QStringLiteral("Boton.png"), 1);
        b = bar.AddButton(2, kButtonToggle, QStringLiteral("Boton.png"), 1);
        bar.SetLastGap(4);
        c = bar.AddButton(3, kButtonPush, QStringLiteral("Boton.png"), 0);
        c->SetHint(QStringLiteral("Tercero"));
        c->SetShowHint(true);
        bar.RecalcNow();
    }
    void Click(TCtrlButton* button)
    {
        // The move comes first so that the bar routes the press and release to the button under
        // the pointer.
        bar.MouseMove(button->Left + 1, button->Top + 1);
        bar.MouseDown(button->Left + 1, button->Top + 1);
        bar.MouseUp(button->Left + 1, button->Top + 1);
    }

    TButtonStyles style;
    TCtrlButtonBar bar;
    TCtrlButton *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<int> codes;
};

TEST_F(ButtonBarTest, ButtonsStackDownwardsWithTheirGaps)
{
    EXPECT_EQ(a->Left, 5);
    EXPECT_EQ(a->Top, 7);
    // The steps read as 30+1 after a, 30+1+4 after b (the extra gap) and 30+1 after c. The total
    // height is therefore 31+35+31.
    EXPECT_EQ(b->Top, 7 + 31);
    EXPECT_EQ(c->Top, 7 + 31 + 35);
    EXPECT_EQ(bar.Width, 25);
    EXPECT_EQ(bar.Height, 31 + 35 + 31);
    bar.SetSize(300, 300);
    // The bar's width comes from its buttons, so a size forced on it is ignored.
    EXPECT_EQ(bar.Width, 25);
}

TEST_F(ButtonBarTest, OneToggleOfAGroupReleasesTheOthers)
{
    Click(a);
    EXPECT_TRUE(a->Down);
    Click(b);
    EXPECT_FALSE(a->Down);
    EXPECT_TRUE(b->Down);
    Click(c);
    EXPECT_TRUE(b->Down);
    // The bar's handler records code × 10 + phase, so 10, 20 and 30 are the three release commands
    // of buttons 1, 2 and 3.
    EXPECT_EQ(codes, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(bar.FindButton(2), b);
    EXPECT_EQ(bar.FindButton(9), nullptr);
    // AnyPressed reports only a press still held; every earlier click ended with a release.
    EXPECT_FALSE(bar.AnyPressed());
    bar.MouseDown(c->Left + 1, c->Top + 1);
    EXPECT_TRUE(bar.AnyPressed());
}

TEST_F(ButtonBarTest, HintComesFromTheButtonUnderTheMouse)
{
    bar.MouseMove(a->Left + 1, a->Top + 1);
    // Button a has no hint, so hovering it shows none.
    EXPECT_FALSE(bar.GetShowHint());
    EXPECT_TRUE(bar.GetHint().isEmpty());
    bar.MouseMove(c->Left + 1, c->Top + 1);
    EXPECT_TRUE(bar.GetShowHint());
    EXPECT_EQ(bar.GetHint(), u"Tercero");
    bar.SetHint(QStringLiteral("Barra"));
    // A hint set on the bar itself takes precedence over the one from the button under the mouse.
    EXPECT_EQ(bar.GetHint(), u"Barra");
}

// ---- the element button ----

struct TActionCase {
    const char* Action;
    int Code;  // posted to the owner; 0: nothing
};

class DBButtonTest : public SharedResourcesTest {
protected:
    // The button belongs to the list, which gives it the owner window. It gets three single-frame
    // pictures 30, 31 and 32 wide by 20 high, and sits at (100,50).
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        button = new TCtrlDBButton;
        list.Add(button);
        list.SetOwnerWindow(&window);
        for (int i = 0; i < 3; ++i)
            SetImage(i, Strip(1, 30 + i, 20));
        button->MoveTo(100, 50);
        button->RecalcNow();
    }
    void TearDown() override
    {
        // Clear(true) frees the listed button. The posted queue is then drained so that no command
        // from a test is left waiting when the window goes away.
        list.Clear(true);
        TestProcessPosted();
        SharedResourcesTest::TearDown();
    }
    void SetImage(int index, const QImage& image)
    {
        TProjectStream text;
        QBuffer data;
        data.setData(EncodePng(image));
        data.open(QIODevice::ReadOnly);
        WriteBufferObject(text, &data, QStringLiteral("ImageFile%1").arg(index));
        text.seek(0);
        QString header;
        // The block's header line is consumed here, because ReadChild is given the class and the
        // name separately and reads from the body.
        ReadTextLine(text, header);
        button->ReadChild(text, QStringLiteral("TBufferObject"), QStringLiteral("ImageFile%1").arg(index));
    }

    TOwnerWindow window;
    TCtrlList list;
    TCtrlDBButton* button = nullptr;
};

TEST_F(DBButtonTest, TheLargestPictureSizesItAndAZeroClientCoversIt)
{
    // The width comes from the widest of the three pictures (32) and the height from their shared
    // 20.
    EXPECT_EQ(button->Width, 32);
    EXPECT_EQ(button->Height, 20);
    // With no client rectangle set, the whole 32×20 box at (100,50) takes the mouse: x 100..131
    // and y 50..69.
    EXPECT_TRUE(button->InClient(131, 69));
    EXPECT_FALSE(button->InClient(132, 60));
    button->SetSize(500, 500);
    EXPECT_EQ(button->Width, 32);
}

TEST_F(DBButtonTest, AClientRectangleLimitsTheMouse)
{
    // The client rectangle is relative to the button, so it covers x 110..119 and y 60..69 on the
    // page.
    button->Client = RECT{10, 10, 20, 20};
    EXPECT_FALSE(button->ContainsPoint(105, 55));
    EXPECT_TRUE(button->ContainsPoint(110, 60));
    EXPECT_FALSE(button->ContainsPoint(120, 60));
    EXPECT_FALSE(button->MouseDown(105, 55));
    EXPECT_TRUE(button->MouseDown(115, 55 + 10));
    // A press inside the client rectangle leaves the button in state 2, the pressed state.
    EXPECT_EQ(button->State, 2);
    list.SetEditMode(true);
    // In edit mode the whole box is hit-tested again, so the button can be picked outside its
    // client area.
    EXPECT_TRUE(button->ContainsPoint(105, 55));
}

TEST_F(DBButtonTest, StatesFollowTheMouseAndDrawTheirPicture)
{
    SetImage(0, Strip(1, 30, 20));
    // Picture 1 becomes the green second frame of a two-frame strip, cropped to 15×20.
    SetImage(1, QImage(Strip(2, 15, 20)).copy(15, 0, 15, 20));  // green
    struct {
        const char* Name;
        char Event;
        int X;
        int State;
        QRgb Colour;
    } steps[] = {{"hover", 'm', 110, 1, 0x00FF00}, {"press", 'd', 110, 2, 0}, {"leave", 'm', 200, 0, 0xFF0000}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        if (step.Event == 'm')
            button->MouseMove(step.X, 60);
        else
            button->MouseDown(step.X, 60);
        EXPECT_EQ(button->State, step.State);
        // A zero colour marks a step whose picture is not probed; the press step only checks the
        // state.
        if (step.Colour) {
            TCanvas canvas(200, 100);
            button->Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
            EXPECT_EQ(canvas.Pixel(105, 55), step.Colour);
        }
    }
}

TEST_F(DBButtonTest, WithoutThePictureOfItsStateNothingIsDrawn)
{
    // With the normal-state picture freed, the button in its normal state draws nothing, not even
    // a fallback.
    button->FreeImage(0);
    TCanvas canvas(200, 100);
    button->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    for (POINT p : {POINT{100, 50}, POINT{110, 60}})
        EXPECT_EQ(canvas.Pixel(p.x, p.y), 0xFFFFFFu);
}

TEST_F(DBButtonTest, ActionsOnRelease)
{
    const TActionCase cases[] = {
        {"corregir", cmEvaluatePage},
        {"Ninguna", cmGoToBlock},  // the link to block 9
        {"Marcar clorofila", cmRunScript},
        {"", 0},
    };
    // LlamaBlq is the block sent as the value of the cmGoToBlock command.
    button->LlamaBlq = 9;
    for (const TActionCase& row : cases) {
        SCOPED_TRACE(row.Action);
        // "corregir" in lower case still maps to cmEvaluatePage, as "Corregir" does in the later
        // test. Any other non-empty name runs as a script of that name, and an empty one does
        // nothing.
        button->Action = QString::fromUtf8(row.Action);
        window.Seen.clear();
        button->MouseDown(110, 60);
        EXPECT_TRUE(button->MouseUp(110, 60));
        EXPECT_EQ(button->State, 1);
        // Commands are posted rather than sent, so they reach the window only once the queue is
        // processed.
        TestProcessPosted();
        if (row.Code == 0) {
            EXPECT_TRUE(window.Seen.empty());
            continue;
        }
        ASSERT_EQ(window.Seen.size(), 1u);
        EXPECT_EQ(window.Seen[0].Code, row.Code);
        EXPECT_EQ(window.Seen[0].Value, row.Code == cmGoToBlock ? 9 : 0);
    }
    EXPECT_EQ(window.ScriptNames, QStringList{QStringLiteral("Marcar clorofila")});
    button->MouseDown(110, 60);
    // A release outside the button returns false and still clears Pressed.
    EXPECT_FALSE(button->MouseUp(300, 60));
    EXPECT_FALSE(button->Pressed);
}

TEST_F(DBButtonTest, AReleaseThatEndsNoPressOnTheButtonDoesNothing)
{
    button->Action = QStringLiteral("Corregir");
    // A press on the empty page, moved over the button and let go there.
    EXPECT_FALSE(list.MouseDown(10, 10));
    list.MouseMove(110, 60);
    EXPECT_EQ(button->State, 1);
    EXPECT_TRUE(list.MouseUp(110, 60));
    TestProcessPosted();
    EXPECT_TRUE(window.Seen.empty());
    // A release over the button is handled, but without a press that began on the button it posts
    // nothing. The hover state it has stays in place.
    EXPECT_EQ(button->State, 1);
    // The same release after a press on the button corrects the page.
    list.MouseDown(110, 60);
    list.MouseUp(110, 60);
    TestProcessPosted();
    ASSERT_EQ(window.Seen.size(), 1u);
    EXPECT_EQ(window.Seen[0].Code, cmEvaluatePage);
}

TEST_F(DBButtonTest, PicturesClientAndActionSurviveTheObjectText)
{
    button->Client = RECT{1, 2, 3, 4};
    button->Action = QStringLiteral("Corregir");
    TCtrlDBButton read;
    LoadSaved(*button, read);
    EXPECT_EQ(read.Action, u"Corregir");
    // Only right is checked; the other rectangle fields are assumed to travel with it.
    EXPECT_EQ(read.Client.right, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(read.GetImage(i), nullptr) << i;
        EXPECT_EQ(read.GetImage(i)->GetWidth(), unsigned(30 + i));
    }
    EXPECT_EQ(read.GetImage(3), nullptr);
    // Index 3 gives null while index 7 gives the same picture as index 0.
    EXPECT_EQ(read.GetImage(7), read.GetImage(0));
}

TEST(WidgetClasses, TheFactoryMakesButtonsAndScriptsSeeTheElementButton)
{
    std::unique_ptr<TCtrlObject> made(CreateCtrlByClassName(QStringLiteral("TCtrlButton")));
    EXPECT_NE(dynamic_cast<TCtrlButton*>(made.get()), nullptr);
    // Scripts reach the element button through the element kind etButton. Its class is described
    // with one property, Action.
    const TControlClass* cls = FindControlClassForElement(etButton);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, u"TCtrlDBButton");
    EXPECT_EQ(cls->Ancestor, u"TCtrlDBField");
    ASSERT_EQ(cls->Properties.size(), 1u);
    EXPECT_EQ(cls->Properties[0].Name, u"Action");
}

}  // namespace
