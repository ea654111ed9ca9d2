// Tool windows: the drop-downs' buttons and layout from their styles, presses outside passed on
// to the window they were opened from, the opener closing its drop-down, deactivation and button
// commands closing them, and a tool bar drawn in the demo style.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "windows/CommandCodes.h"

#include <QColor>

using namespace kovtest;

namespace {

using TToolBarTest = DialogTest;

struct TButtonRow {
    int code;
    QString image;
    QString hint;
};

std::vector<TButtonRow> Rows(TWndToolBar& bar)
{
    std::vector<TButtonRow> rows;
    for (int i = 0; bar.Controls && i < bar.Controls->Count(); ++i) {
        auto* button = dynamic_cast<TCtrlButton*>(bar.GetControl(i));
        rows.push_back({button->Action, button->ImageName, button->GetHint()});
    }
    return rows;
}

// Three cases, one for each drop-down: find, insert and zoom. Each row pairs a command code with
// its image file, and the hints hold the language keys in the same order.
TEST_F(TToolBarTest, DropDownsCarryTheirButtonsInOrder)
{
    // The expected hint is the text LanguageText gives for the key, so the comparison follows
    // whatever language is loaded.
    auto text = [](const char16_t* key) { return LanguageText(QString::fromUtf16(key)); };
    struct Case {
        std::unique_ptr<TWndToolBar> bar;
        std::vector<std::pair<int, const char16_t*>> rows;  // code, image
        std::vector<const char16_t*> hints;
    };
    Case cases[3];
    cases[0] = {std::make_unique<TWndToolBuscar>(),
                {{cmGoToPageNumber, u"BtnBuscarPagina.png"},
                 {cmFindText, u"BtnBuscarTexto.png"},
                 {cmLastPageRead, u"BtnBuscarUltimo.png"},
                 {cmFindReadingPoint, u"BtnBuscarPunto.png"},
                 {cmFindPostit, u"BtnBuscarPostit.png"}},
                {u"BtnFindPage", u"BtnFindText", u"BtnLastPage", u"BtnFindPoint", u"BtnFindPostit"}};
    cases[1] = {std::make_unique<TWndToolInsert>(),
                {{cmPrint, u"BtnInsertPrint.png"},
                 {cmInsertPoint, u"BtnInsertPunto.png"},
                 {cmInsertPostit, u"BtnInsertTooltip.png"}},
                {u"BtnInsertPrint", u"BtnInsertPoint", u"BtnInsertPostit"}};
    cases[2] = {std::make_unique<TWndToolZoom>(),
                {{cmMagnifier, u"BtnZoomViewer.png"},
                 {cmZoomIn, u"BtnZoomIn.png"},
                 {cmZoomOut, u"BtnZoomOut.png"},
                 {cmZoomStep, u"BtnZoomDefault.png"},
                 {cmBarsToggle, u"BtnZoomFullScr.png"}},
                {u"BtnZoomViewer", u"BtnZoomIn", u"BtnZoomOut", u"BtnZoomDefault", u"BtnZoomFullScr"}};
    // For every drop-down, the bar's buttons are read back and compared with the table. The check
    // covers their count, code, image and hint, and then the layout and style the bar applies.
    for (Case& c : cases) {
        const std::vector<TButtonRow> rows = Rows(*c.bar);
        // ASSERT stops at a count mismatch, so the indexed loop below never reads past either
        // vector.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].code, c.rows[i].first);
            EXPECT_EQ(rows[i].image, QString::fromUtf16(c.rows[i].second));
            EXPECT_EQ(rows[i].hint, text(c.hints[i]));
            // Both sides of the comparison could come out empty and still be equal. This check
            // shows the key resolved to some text.
            EXPECT_FALSE(rows[i].hint.isEmpty());
        }
        // The default margins 9, 2, 52, 8 around buttons of 40 × 40, side by side.
        const int count = int(rows.size());
        // Worked example: the find bar has 5 buttons, so it is 9 + 200 + 52 = 261 wide; the insert
        // bar has 3 buttons and is 9 + 120 + 52 = 181 wide.
        EXPECT_EQ(c.bar->Width, 9 + 40 * count + 52);
        EXPECT_EQ(c.bar->Height, 2 + 40 + 8);
        for (int i = 0; i < count; ++i) {
            auto* button = static_cast<TCtrlButton*>(c.bar->GetControl(i));
            // Button i starts after the left margin and i buttons before it. The third button (i =
            // 2) is at 9 + 80 = 89.
            EXPECT_EQ(button->Left, 9 + 40 * i);
            EXPECT_EQ(button->Top, 2);
        }
        // Every drop-down also takes the same slide, timing and nine-grid background settings from
        // its default style.
        EXPECT_EQ(c.bar->HorzSlide, 2);
        EXPECT_EQ(c.bar->SlideTime, 100);
        EXPECT_FALSE(c.bar->OpaqueCentre);
        EXPECT_EQ(c.bar->Background->BackMode, bmNineGrid);
    }
}

// A bar of two buttons of different heights.
class TTwoButtonBar : public TWndToolBar {
public:
    // x is passed by reference, so each AppendToolButton moves it past the button it adds. The
    // second button's Left of 40 below relies on that.
    void AddButtons(int& x, int y) override
    {
        AppendToolButton(x, y, QStringLiteral("BtnZoomIn"), QStringLiteral("BtnZoomIn.png"), cmZoomIn);
        // The other image gives this button another size: 20 wide and 18 high, by the expectations
        // below.
        AppendToolButton(x, y, QStringLiteral("BtnZoomOut"), QStringLiteral("DlgCerrar.png"), cmZoomOut);
    }
};

TEST_F(TToolBarTest, WithoutMarginsTheBarIsItsRowOfButtonsCentredVertically)
{
    TStyleToolBar style;
    // An empty BackgRect gives the bar no margins, so its size is that of the buttons alone.
    style.BackgRect = RECT{0, 0, 0, 0};
    style.BackgImage = QStringLiteral("ToolFind.png");
    TTwoButtonBar bar;
    bar.ApplyStyle(style);
    // Width is the sum of both button widths, 40 + 20. Height is the taller button, 40.
    EXPECT_EQ(bar.Width, 40 + 20);
    EXPECT_EQ(bar.Height, 40);
    EXPECT_EQ(static_cast<TCtrlButton*>(bar.GetControl(1))->Left, 40);
    // The 18-high button is centred in the 40-high row: (40 − 18) / 2 = 11.
    EXPECT_EQ(static_cast<TCtrlButton*>(bar.GetControl(1))->Top, (40 - 18) / 2);
    // Enabling follows the code; a code no button has changes nothing.
    bar.EnableButton(999, false);
    // Each row's code is mapped back to its button's index, and both buttons must still be
    // enabled.
    for (const TButtonRow& row : Rows(bar))
        EXPECT_TRUE(static_cast<TCtrlButton*>(bar.GetControl(row.code == cmZoomIn ? 0 : 1))->Enabled);
    // Only the button whose Action equals cmZoomOut is disabled; the one at index 0 keeps its
    // state.
    bar.EnableButton(cmZoomOut, false);
    EXPECT_TRUE(static_cast<TCtrlButton*>(bar.GetControl(0))->Enabled);
    EXPECT_FALSE(static_cast<TCtrlButton*>(bar.GetControl(1))->Enabled);
}

// Fixture for windows opened from a shown 600 × 400 window at (100, 100). Presses forwarded to it
// arrive in its own coordinates, so screen points are offset by 100 on each axis.
class ToolWindowTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        opener.SetBounds(100, 100, 600, 400);
        opener.Show(true);
    }
    void TearDown() override
    {
        // The reference member names a heap window, and deleting through its address is what frees
        // it.
        delete &opener;
        DialogTest::TearDown();
    }
    // A find drop-down shown at (300, 150), opened from the recording window.
    TWndToolBuscar* Open()
    {
        auto* bar = new TWndToolBuscar;
        // SetOwner ties the bar to the opener. ForwardWindow is where presses outside the bar are
        // passed on.
        bar->SetOwner(&opener);
        bar->ForwardWindow = &opener;
        bar->SetPosition(300, 150);
        bar->Show(true);
        return bar;
    }
    // Freed before the check that no window is left.
    TRecordingWindow& opener = *new TRecordingWindow;
};

TEST_F(ToolWindowTest, APressOutsideClosesTheToolWindowAndReachesTheOpenerWhereItWasMade)
{
    TWndToolBuscar* bar = Open();
    // The weak pointer expires when the bar is freed, so the test checks its end without touching
    // a freed object.
    const std::weak_ptr<const bool> life = bar->Liveness();
    ASSERT_TRUE(IsWindowVisible(bar->Handle));
    // The shown bar holds the mouse capture, so a press anywhere reaches it first.
    EXPECT_EQ(GetCapture(), bar->Handle);
    // (130, 170) lies outside the bar, which starts at (300, 150).
    TestMouse(WM_LBUTTONDOWN, POINT{130, 170});
    EXPECT_FALSE(IsAlive(life));
    EXPECT_TRUE(opener.Presses.empty()) << "posted, not sent";
    // The forwarded press only arrives once posted messages are processed.
    TestProcessPosted();
    ASSERT_EQ(opener.Presses.size(), 1u);
    // The screen point becomes opener coordinates: 130 − 100 = 30 and 170 − 100 = 70.
    EXPECT_EQ(opener.Presses[0].x, 30);
    EXPECT_EQ(opener.Presses[0].y, 70);
    // Releasing the button leaves the simulated mouse up for what follows.
    TestMouse(WM_LBUTTONUP, POINT{130, 170});
}

TEST_F(ToolWindowTest, ClosingGivesTheMouseBackAndIsDoneOnce)
{
    // The opener holds capture first, so the bar records it as PrevCapture when it is shown.
    SetCapture(opener.Handle);
    TWndToolBuscar* bar = Open();
    EXPECT_EQ(bar->PrevCapture, opener.Handle);
    const std::weak_ptr<const bool> life = bar->Liveness();
    // A press inside its close rectangle closes it too.
    bar->CloseRect = RECT{0, 0, 9, 50};
    TestMouse(WM_LBUTTONDOWN, POINT{302, 160});
    EXPECT_FALSE(IsAlive(life));
    // Closing hands the capture back to the window that held it before the bar took it.
    EXPECT_EQ(GetCapture(), opener.Handle);
    TestMouse(WM_LBUTTONUP, POINT{302, 160});
    ReleaseCapture();
    TestProcessPosted();
    // Nothing was forwarded even after the posted messages ran: a close by the close rectangle
    // does not pass the press on.
    EXPECT_TRUE(opener.Presses.empty());
}

TEST_F(ToolWindowTest, AButtonsCommandReachesTheOwnerAfterTheToolWindowWent)
{
    TWndToolBuscar* bar = Open();
    const std::weak_ptr<const bool> life = bar->Liveness();
    // The value 1 differs from null, so it shows whether the handler ran and what it saw.
    HWND handleAtCommand = reinterpret_cast<HWND>(1);
    opener.OnCommand = [&](TWndCommand& command) {
        handleAtCommand = static_cast<TWndBase*>(command.Sender)->Handle;
        // Closing again inside the handler does nothing.
        static_cast<TWndToolBar*>(command.Sender)->Close();
    };
    // The click lands 20 pixels into the second button: past the 9-pixel margin and the first
    // 40-pixel button.
    Click(bar->Handle, 9 + 40 + 20, 20);  // the second button: find text
    EXPECT_EQ(opener.Codes, std::vector<int>{cmFindText});
    // The Sender object is still usable inside the handler, yet its window is already destroyed.
    // The object is freed only afterwards, as the next check shows.
    EXPECT_EQ(handleAtCommand, nullptr);
    EXPECT_FALSE(IsAlive(life));
}

TEST_F(ToolWindowTest, DeactivationClosesTheToolWindowButItsOwnToolTipDoesNot)
{
    TWndToolBuscar* bar = Open();
    const std::weak_ptr<const bool> life = bar->Liveness();
    // A shown bar becomes the active window.
    ASSERT_EQ(GetActiveWindow(), bar->Handle);
    // A tip owned by the bar must not count as deactivating it; the bar stays active and alive.
    TWndToolTip* tip = ShowToolTip(bar, 320, 170, nullptr, QStringLiteral("Ir a la página"));
    EXPECT_TRUE(IsAlive(life));
    EXPECT_EQ(GetActiveWindow(), bar->Handle);
    tip->Close();
    EXPECT_TRUE(IsAlive(life));
    // A hint shown by the bar itself keeps it open as well.
    bar->HotControl = bar->GetControl(0);
    bar->ShowHint();
    EXPECT_TRUE(IsAlive(life));
    EXPECT_TRUE(bar->CloseOnDeactivate);
    // The bar is freed at once on deactivation, with no posted messages processed in between.
    SetActiveWindow(opener.Handle);
    EXPECT_FALSE(IsAlive(life));
    // A window that keeps open on deactivation stays.
    TWndToolBuscar* kept = Open();
    kept->SetCloseOnDeactivate(false);
    SetActiveWindow(opener.Handle);
    EXPECT_TRUE(IsWindow(kept->Handle));
    // This bar must be closed by hand so no window is left at teardown.
    kept->Close();
}

// The tip hands the press to the tool window, which closes and takes the tip with it: both go
// once, and the press still reaches the opener.
TEST_F(ToolWindowTest, APressOnATipThatClosesItsToolWindowFreesBothOnce)
{
    TWndToolBuscar* bar = Open();
    const std::weak_ptr<const bool> barLife = bar->Liveness();
    // The tip is placed at (600, 400), away from the bar.
    TWndToolTip* tip = ShowToolTip(bar, 600, 400, nullptr, QStringLiteral("Fuera de la barra"));
    const std::weak_ptr<const bool> tipLife = tip->Liveness();
    // The press is 4 pixels inside the tip's top-left corner.
    const POINT at{tip->Left + 4, tip->Top + 4};
    ASSERT_EQ(GetCapture(), tip->Handle);  // a press there is the tip's
    TestMouse(WM_LBUTTONDOWN, at);
    EXPECT_FALSE(IsAlive(tipLife));
    EXPECT_FALSE(IsAlive(barLife));
    TestProcessPosted();
    ASSERT_EQ(opener.Presses.size(), 1u);
    // The forwarded press is the tip point offset by the opener's origin of 100.
    EXPECT_EQ(opener.Presses[0].x, at.x - 100);
    EXPECT_EQ(opener.Presses[0].y, at.y - 100);
    TestMouse(WM_LBUTTONUP, at);
}

TEST_F(ToolWindowTest, PressingTheOpenerAgainClosesTheDropDownWithoutPassingThePressOn)
{
    // A button at (500, 50) inside the opener acts as the control the drop-down was opened from.
    auto* opener_button = new TCtrlButton;
    opener_button->SetImageName(QStringLiteral("BtnHerLupa.png"));
    opener_button->MoveTo(500, 50);
    opener_button->SetOwnerWindow(&opener);
    TWndToolBuscar* bar = Open();
    // With OpenerControl set, a press on that control is treated apart from other presses outside.
    bar->OpenerControl = opener_button;
    const std::weak_ptr<const bool> life = bar->Liveness();
    // Below the opener, in its column: an ordinary press outside, passed on.
    TestMouse(WM_LBUTTONDOWN, POINT{100 + 520, 100 + 300});
    TestMouse(WM_LBUTTONUP, POINT{100 + 520, 100 + 300});
    EXPECT_FALSE(IsAlive(life));
    TestProcessPosted();
    ASSERT_EQ(opener.Presses.size(), 1u);
    // 400 − 100 = 300, in the opener's coordinates.
    EXPECT_EQ(opener.Presses[0].y, 300);

    // Cleared so the second half counts only its own presses.
    opener.Presses.clear();
    bar = Open();
    bar->OpenerControl = opener_button;
    const std::weak_ptr<const bool> again = bar->Liveness();
    // Opener point (510, 60) is on the button placed at (500, 50).
    TestMouse(WM_LBUTTONDOWN, POINT{100 + 510, 100 + 60});
    TestMouse(WM_LBUTTONUP, POINT{100 + 510, 100 + 60});
    EXPECT_FALSE(IsAlive(again));
    TestProcessPosted();
    // A press on the opener control only closes the drop-down; no press reaches the opener.
    EXPECT_TRUE(opener.Presses.empty());
}

TEST_F(ToolWindowTest, AToolBarInTheDemoStyle)
{
    TWndToolBuscar* bar = Open();
    // The captured picture keeps alpha, so rounded corners show as transparent pixels.
    const QImage picture = TestWindowPicture(bar->Handle);
    ASSERT_EQ(picture.size(), QSize(bar->Width, bar->Height));
    SavePicture(picture, QStringLiteral("tool_bar.png"));
    // The frame and surface colours the demo style is expected to draw.
    const QColor frame(0x2F, 0x5D, 0x62), surface(0xDF, 0xEE, 0xEA);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);  // outside the rounded corner
    // The top edge's middle shows the frame colour, fully opaque.
    EXPECT_EQ(QColor(picture.pixel(bar->Width / 2, 0)).name(), frame.name());
    EXPECT_EQ(qAlpha(picture.pixel(bar->Width / 2, 0)), 255);
    // The right margin shows the bar's surface; each button its own face and glyph.
    EXPECT_EQ(QColor(picture.pixel(bar->Width - 20, bar->Height / 2)).name(), surface.name());
    for (int i = 0; i < 5; ++i) {
        bool ink = false;
        // The middle 20 columns of button i, at row 22, must contain a pixel darker than mid-grey.
        for (int x = 9 + 40 * i + 10; x < 9 + 40 * i + 30; ++x)
            ink = ink || qGray(picture.pixel(x, 22)) < 128;
        EXPECT_TRUE(ink) << "glyph of button " << i;
    }
    // The bar is closed so no window is left at teardown.
    bar->Close();
}

}  // namespace
