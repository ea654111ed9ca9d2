// The rich-text control and the tool-tip area against the exact fake measurer: the commands of
// links, URLs, tool tips, dictionary words, tool images and inline buttons reach the owner window
// from where they were painted, the delayed hover, and new layouts that free the nodes the
// control was tracking.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/base/CtrlFactory.h"
#include "controls/fields/CtrlDBText.h"
#include "controls/fields/CtrlDBTooltip.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/ParaCommand.h"
#include "windows/WndBase.h"

#include <optional>
#include <vector>

using namespace kovtest;

// Found by the test macros through the rectangle's own (global) namespace.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// What the owner window saw of each command, copied while the record was alive.
struct TSeenCommand {
    int Code = 0;
    TBaseObject* Sender = nullptr;
    std::intptr_t Value = 0;
    std::intptr_t TextValue = 0;
    QString TipText;
    RECT Rect{};
    int Element = 0;
    bool Flag = false;
};

class TOwnerWindow : public TWndBase {
public:
    std::vector<TSeenCommand> Seen;

    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    void HandleCommand(TWndCommand& command) override
    {
        TSeenCommand seen;
        seen.Code = command.Code;
        seen.Sender = command.Sender;
        seen.Value = command.Value;
        seen.TextValue = command.TextValue;
        if (auto* tip = dynamic_cast<TWndTipCommand*>(&command)) {
            seen.TipText = tip->TipText;
            seen.Rect = tip->Rect;
        }
        if (auto* image = dynamic_cast<TWndToolImgCommand*>(&command))
            seen.Element = image->Element;
        if (auto* button = dynamic_cast<TWndButtonCommand*>(&command)) {
            seen.Element = button->Element;
            seen.Flag = button->Flag;
            seen.Rect = button->Rect;
        }
        Seen.push_back(seen);
    }
    // The interval of the general timer while it runs.
    std::optional<UINT> GeneralTimer()
    {
        for (const TTimerInfo& timer : TestTimers(GetHandle()))
            if (timer.id == kGeneralTimer)
                return timer.interval;
        return std::nullopt;
    }
    bool FireGeneralTimer() { return TestFireTimer(GetHandle(), kGeneralTimer); }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const TSeenCommand& c : Seen)
            codes.push_back(c.Code);
        return codes;
    }
};

// One line of every active node, left aligned, painted at (20, 30) with 5 pixels a character and
// runs 12 high: "Ir" 20-30, "web" 35-50, "pista" 55-80, "dic" 85-100, "foto" 105-125, the
// button 130-140 (10 × 10, no style image), with plain spaces between them.
const QString kMarkup =
    QStringLiteral("<A L><L 7>Ir<l> <N \"http://x.org\">web<n> <M \"Una pista\">pista<m> <D \"palabra\">dic<d> "
                   "<W 1004 300 200>foto<w> <E 1004 64 48>");
constexpr POINT kLink{25, 35}, kUrl{40, 40}, kTip{60, 31}, kWord{90, 35}, kImage{110, 35}, kButton{135, 35};
constexpr POINT kBetween{32, 35};        // a plain space
constexpr POINT kOutsideNodes{200, 35};  // in the control's box, right of the text

class TextControlTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        TestSetScreenSize(1024, 768);
        TestSetScreenPixelsPerInch(96);
        TextSettings.DefFontFace = QStringLiteral("Verdana");
        TextSettings.DefFontsize = 10;
        text = new TCtrlDBText;
        text->SetLeft(20);
        text->SetTop(30);
        text->SetWidth(300);
        text->SetText(kMarkup);
        list.Add(text);
        list.SetOwnerWindow(&window);
    }
    void TearDown() override
    {
        list.Clear(true);
        ReleaseCapture();
        TestProcessPosted();
        TestSetScreenPixelsPerInch(0);
        SharedResourcesTest::TearDown();
    }
    void PaintAll(int offsetX = 0, int offsetY = 0) { list.Paint(canvas.Graphics.get(), offsetX, offsetY); }
    // The pointer moved onto a point, as the page view routes it.
    void Move(POINT p) { list.MouseMove(p.x, p.y); }
    void Click(POINT p)
    {
        list.MouseDown(p.x, p.y);
        list.MouseUp(p.x, p.y);
    }
    // The canvas was painted: probing ends painting, so it comes last.
    quint32 LinkRgb() const { return ColorToGdiColor(TextSettings.ColorLink, 255) & 0xFFFFFFu; }

    TFakeTextMeasurer measurer;
    TOwnerWindow window;  // outlives the list: controls leave it when freed
    TCtrlList list;
    TCtrlDBText* text = nullptr;
    TCanvas canvas{400, 300};
    const POINT nowhere{300, 200};  // inside the control's old box, below the text
};

TEST_F(TextControlTest, EachActiveNodeRaisesItsCommandWhereItWasPainted)
{
    PaintAll();
    struct Case {
        const char* what;
        POINT at;
        std::vector<int> onHover;
        std::vector<int> onClick;
    };
    const Case cases[] = {
        {"link to a block", kLink, {}, {cmLinkBlock}},
        {"link to an address", kUrl, {}, {cmLinkUrl}},
        {"tool tip", kTip, {cmToolTip}, {}},
        {"dictionary word", kWord, {cmDictionaryWord}, {}},
        {"tool image: only after its delay", kImage, {}, {}},
        {"inline button: on release", kButton, {}, {cmInlineButton}},
        {"plain space between them", kBetween, {}, {}},
        {"top-left corner of the link", {20, 30}, {}, {cmLinkBlock}},
        {"right edge of the link is outside", {30, 35}, {}, {}},
        {"bottom edge of the runs is outside", {25, 42}, {}, {}},
        {"below the 10-pixel button", {135, 41}, {}, {}},
    };
    for (const Case& c : cases) {
        Move(nowhere);
        window.Seen.clear();
        Move(c.at);
        EXPECT_EQ(window.Codes(), c.onHover) << c.what;
        window.Seen.clear();
        Click(c.at);
        EXPECT_EQ(window.Codes(), c.onClick) << c.what;
    }
}

TEST_F(TextControlTest, CommandsCarryTheNodesFieldsAndTheControlAsSender)
{
    PaintAll();
    Click(kLink);
    Click(kUrl);
    Move(kTip);
    Move(kWord);
    Click(kButton);
    ASSERT_EQ(window.Codes(), (std::vector<int>{cmLinkBlock, cmLinkUrl, cmToolTip, cmDictionaryWord, cmInlineButton}));
    for (const TSeenCommand& c : window.Seen)
        EXPECT_EQ(c.Sender, text) << c.Code;
    EXPECT_EQ(window.Seen[0].Value, 7);
    EXPECT_EQ(window.Seen[1].TipText, u"http://x.org");
    EXPECT_EQ(window.Seen[2].TipText, u"Una pista");
    EXPECT_EQ(window.Seen[2].Rect, (RECT{55, 30, 80, 42}));
    EXPECT_EQ(window.Seen[3].TipText, u"palabra");
    EXPECT_EQ(window.Seen[3].Rect, (RECT{85, 30, 100, 42}));
    const TSeenCommand& button = window.Seen[4];
    EXPECT_EQ(button.Element, 1004);
    EXPECT_EQ(button.Value, 64);
    EXPECT_EQ(button.TextValue, 48);
    EXPECT_FALSE(button.Flag);
    EXPECT_EQ(button.Rect, (RECT{130, 30, 140, 40}));
}

TEST_F(TextControlTest, PressAndReleaseDecideWhatIsSent)
{
    text->LlamaBlq = 9;  // the control's own link, outside its nodes
    PaintAll();
    struct Case {
        const char* what;
        POINT press, release;
        std::vector<int> executed;  // at once, by the nodes
        std::vector<int> posted;    // later, by the control's own link
    };
    const Case cases[] = {
        {"press on a link node, release elsewhere", kLink, nowhere, {}, {}},
        {"press and release on a link node", kLink, kLink, {cmLinkBlock}, {}},
        {"press on the button, release on it", kButton, kButton, {cmInlineButton}, {}},
        {"press on the button, release outside", kButton, kBetween, {}, {}},
        {"press and release outside the nodes", kBetween, kOutsideNodes, {}, {cmLinkBlock}},
        {"press outside the nodes, release outside the control", kBetween, nowhere, {}, {}},
        {"press outside the nodes, release on a link", kBetween, kLink, {cmLinkBlock}, {cmLinkBlock}},
    };
    for (const Case& c : cases) {
        window.Seen.clear();
        list.MouseDown(c.press.x, c.press.y);
        list.MouseMove(c.release.x, c.release.y);
        list.MouseUp(c.release.x, c.release.y);
        EXPECT_EQ(window.Codes(), c.executed) << c.what;
        window.Seen.clear();
        TestProcessPosted();
        EXPECT_EQ(window.Codes(), c.posted) << c.what;
        for (const TSeenCommand& seen : window.Seen)
            EXPECT_EQ(seen.Value, 9) << c.what;
    }
}

TEST_F(TextControlTest, ThePressedButtonIsDrawnPressedAndTheCommandFollowsTheRelease)
{
    PaintAll();
    list.MouseDown(kButton.x, kButton.y);
    EXPECT_TRUE(window.Seen.empty());
    TCanvas pressed{400, 300};
    list.Paint(pressed.Graphics.get(), 0, 0);
    // Without a style image the button is an outline: black when pressed, grey at rest.
    EXPECT_EQ(pressed.Pixel(130, 35), 0x000000u);
    list.MouseUp(kButton.x, kButton.y);
    EXPECT_EQ(window.Codes(), std::vector<int>{cmInlineButton});
    TCanvas released{400, 300};
    list.Paint(released.Graphics.get(), 0, 0);
    EXPECT_EQ(released.Pixel(130, 35), 0x808080u);
}

TEST_F(TextControlTest, HitTestingFollowsThePaintOffsetAndTheZoom)
{
    struct Case {
        const char* what;
        int offsetX, offsetY;
        float zoom;
        POINT painted;  // where the link's pixels are on the canvas
    };
    const Case cases[] = {
        {"scrolled view", 10, 20, 1.0f, {15, 15}},
        {"zoomed view", 0, 0, 2.0f, {50, 70}},
        {"zoomed and scrolled", 10, 20, 2.0f, {30, 30}},
    };
    for (const Case& c : cases) {
        TCanvas view{400, 300};
        view.Graphics->ScaleTransform(c.zoom, c.zoom);
        list.SetViewport(c.offsetX, c.offsetY, c.zoom);
        list.Paint(view.Graphics.get(), c.offsetX, c.offsetY);
        window.Seen.clear();
        // The pointer arrives in page coordinates, whatever the view did.
        Click(kLink);
        EXPECT_EQ(window.Codes(), std::vector<int>{cmLinkBlock}) << c.what;
        EXPECT_EQ(view.Pixel(c.painted.x, c.painted.y), LinkRgb()) << c.what;
    }
}

TEST_F(TextControlTest, AToolImageShowsAfterItsDelayOnlyWhileThePointerStaysOnIt)
{
    PaintAll();
    Move(kImage);
    EXPECT_TRUE(window.Seen.empty());
    ASSERT_EQ(window.GeneralTimer(), std::optional<UINT>(200));

    // Moving off within the delay cancels it.
    Move(nowhere);
    EXPECT_EQ(window.GeneralTimer(), std::nullopt);
    EXPECT_FALSE(window.FireGeneralTimer());
    EXPECT_TRUE(window.Seen.empty());

    // Staying on it shows the picture once, with the node's numbers and the run's rectangle.
    Move(kImage);
    ASSERT_TRUE(window.FireGeneralTimer());
    ASSERT_EQ(window.Codes(), std::vector<int>{cmToolImage});
    EXPECT_EQ(window.Seen[0].Element, 1004);
    EXPECT_EQ(window.Seen[0].Value, 300);
    EXPECT_EQ(window.Seen[0].TextValue, 200);
    EXPECT_EQ(window.Seen[0].Rect, (RECT{105, 30, 125, 42}));
    EXPECT_EQ(window.Seen[0].Sender, text);
    EXPECT_EQ(window.GeneralTimer(), std::nullopt);

    // Moving within the same run does not show it again.
    Move(POINT{kImage.x + 5, kImage.y});
    EXPECT_EQ(window.GeneralTimer(), std::nullopt);
}

TEST_F(TextControlTest, AShownPictureIsForgottenAfterSixHitTestsOutsideEveryNode)
{
    PaintAll();
    Move(kImage);
    ASSERT_TRUE(window.FireGeneralTimer());
    window.Seen.clear();
    for (int i = 0; i < 5; ++i)
        Move(nowhere);
    Move(kImage);
    EXPECT_EQ(window.GeneralTimer(), std::nullopt) << "five misses keep it remembered";
    Move(nowhere);
    Move(kImage);
    EXPECT_EQ(window.GeneralTimer(), std::optional<UINT>(200)) << "the sixth miss forgets it";
    ASSERT_TRUE(window.FireGeneralTimer());
    EXPECT_EQ(window.Codes(), std::vector<int>{cmToolImage});
}

TEST_F(TextControlTest, TipsWithoutDelayShowAgainOnEveryReturn)
{
    PaintAll();
    Move(kTip);
    Move(POINT{kTip.x + 3, kTip.y});  // still on the same run
    Move(nowhere);
    Move(kTip);
    EXPECT_EQ(window.Codes(), (std::vector<int>{cmToolTip, cmToolTip}));
}

TEST_F(TextControlTest, ANewLayoutDropsTheTrackedNodesSafely)
{
    PaintAll();
    // A pending delayed hover whose node a new width frees before the timer fires.
    Move(kImage);
    ASSERT_TRUE(window.GeneralTimer());
    text->SetWidth(250);
    PaintAll();
    EXPECT_TRUE(window.FireGeneralTimer());
    EXPECT_TRUE(window.Seen.empty());

    // The tip under a still pointer belongs to a freed layout after a font change: the next move
    // finds the new node and shows it again.
    Move(kTip);
    ASSERT_EQ(window.Codes(), std::vector<int>{cmToolTip});
    text->GetFont()->SetColor(0x00FF00);
    PaintAll();
    Move(kTip);
    EXPECT_EQ(window.Codes(), (std::vector<int>{cmToolTip, cmToolTip}));

    // A layout that was never painted has no place on the page: nothing under the pointer.
    text->SetText(QStringLiteral("<A L><L 3>Aqui<l>"));
    text->RecalcNow();
    window.Seen.clear();
    for (POINT p : {POINT{5, 5}, kLink}) {
        EXPECT_EQ(list.ControlAt(p.x, p.y), nullptr);
        Click(p);
    }
    EXPECT_TRUE(window.Seen.empty());
    PaintAll();
    Click(kLink);
    ASSERT_EQ(window.Codes(), std::vector<int>{cmLinkBlock});
    EXPECT_EQ(window.Seen[0].Value, 3);
}

TEST_F(TextControlTest, ADelayedHoverThatFiresAfterTheControlWentDoesNothing)
{
    PaintAll();
    Move(kImage);
    ASSERT_TRUE(window.GeneralTimer());
    list.Clear(true);
    window.FireGeneralTimer();
    EXPECT_TRUE(window.Seen.empty());
}

TEST_F(TextControlTest, AHandlerThatFreesTheControlEndsItsWorkCleanly)
{
    // The book window leaving the page when a tip shows: the control is gone before MouseMove
    // returns.
    struct TFreeingWindow : TOwnerWindow {
        TCtrlList* Page = nullptr;
        void HandleCommand(TWndCommand& command) override
        {
            TOwnerWindow::HandleCommand(command);
            Page->Clear(true);
        }
    } freeing;
    freeing.Page = &list;
    list.SetOwnerWindow(&freeing);
    PaintAll();
    text->MouseMove(kTip.x, kTip.y);
    EXPECT_EQ(freeing.Codes(), std::vector<int>{cmToolTip});
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TextControlTest, HeightFollowsTheTextAndLeavesTheDesignSize)
{
    text->SetHeight(240);
    struct Case {
        const char* markup;
        int height;  // lines of 12 with spacing 1, plus 1
    };
    const Case cases[] = {
        {"", 2},
        {"uno", 14},
        {"uno<P>dos<P>tres", 40},
        {"uno", 14},
    };
    for (const Case& c : cases) {
        text->SetText(QString::fromUtf8(c.markup));
        EXPECT_TRUE(text->Dirty) << c.markup;
        text->RecalcNow();
        EXPECT_EQ(text->Height, c.height) << c.markup;
        EXPECT_EQ(text->Dimen.cy, 240) << c.markup;
        EXPECT_EQ(text->GetText(), QString::fromUtf8(c.markup));
    }
    // Without a graphics the layout is measured as on the screen.
    text->SetText(QStringLiteral("uno<P>dos"));
    text->Recalc(nullptr);
    EXPECT_EQ(text->Height, 27);
    // The widest line, whatever the alignment.
    text->SetText(QStringLiteral("<A R>abcd<P>ab"));
    text->RecalcNow();
    EXPECT_EQ(text->GetMaxWidth(), 21);
}

TEST_F(TextControlTest, FlagBit21SwitchesAntiAliasedText)
{
    EXPECT_TRUE(text->GetAntiAlias()) << "a new text control draws anti-aliased";
    struct Case {
        int flags;
        bool antiAlias, visible;
    };
    for (const Case& c : {Case{kFlagVisible, false, true}, Case{kFlagVisible | kFlagAntiAlias, true, true},
                          Case{kFlagAntiAlias, true, false}, Case{0, false, false}}) {
        text->SetFlags(c.flags);
        EXPECT_EQ(text->GetAntiAlias(), c.antiAlias) << c.flags;
        EXPECT_EQ(text->GetParagraph()->GetAntiAlias(), c.antiAlias) << c.flags;
        EXPECT_EQ(text->Visible, c.visible) << c.flags;
    }
}

TEST_F(TextControlTest, WithoutAnOwnerWindowTheNodesSendNothing)
{
    PaintAll();
    list.SetOwnerWindow(nullptr);
    EXPECT_EQ(list.ControlAt(kTip.x, kTip.y), nullptr) << "without a window the nodes take no mouse";
    text->MouseMove(kTip.x, kTip.y);
    text->MouseDown(kButton.x, kButton.y);
    text->MouseUp(kButton.x, kButton.y);
    EXPECT_TRUE(window.Seen.empty());
}

TEST_F(TextControlTest, TheFactoryMakesBothControls)
{
    std::unique_ptr<TCtrlObject> made(CreateCtrlByClassName(QStringLiteral("TCtrlDBText")));
    auto* madeText = dynamic_cast<TCtrlDBText*>(made.get());
    ASSERT_NE(madeText, nullptr);
    EXPECT_EQ(madeText->GetTypeName(), u"TCtrlDBText");
    EXPECT_EQ(madeText->ElementType, etText);
    EXPECT_EQ(madeText->Width, 320);
    EXPECT_EQ(madeText->Height, 240);
    EXPECT_EQ(madeText->LayerMask, kLayerMiddle);
    EXPECT_EQ(madeText->GetFont()->GetFace(), u"Verdana");

    made.reset(CreateCtrlByClassName(QStringLiteral("TCtrlDBTooltip")));
    auto* area = dynamic_cast<TCtrlDBTooltip*>(made.get());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetTypeName(), u"TCtrlDBTooltip");
    EXPECT_EQ(area->ElementType, etTooltip);
    EXPECT_EQ(area->WaitHint, 100u);
}

// ---- the tool-tip area ----

TEST_F(TextControlTest, AToolTipAreaPaintsNothingYetTakesTheMouse)
{
    list.Clear(true);
    auto* area = new TCtrlDBTooltip;
    area->SetLeft(10);
    area->SetTop(10);
    area->SetWidth(50);
    area->SetHeight(40);
    area->SetBackground(0x0000FF);
    list.Add(area);
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop}) {
        area->Draw(canvas.Graphics.get(), 0, 0, layer);
        area->DrawSnapshot(canvas.Graphics.get(), 0, 0, layer);
    }
    for (POINT p : {POINT{10, 10}, POINT{35, 30}, POINT{59, 49}})
        EXPECT_EQ(canvas.Pixel(p.x, p.y), 0xFFFFFFu);

    // Without link or hint the whole area still takes the mouse; right and bottom edges excluded.
    EXPECT_TRUE(area->ContainsPoint(10, 10));
    EXPECT_TRUE(area->ContainsPoint(59, 49));
    EXPECT_FALSE(area->ContainsPoint(60, 20));
    EXPECT_FALSE(area->ContainsPoint(20, 50));
}

TEST_F(TextControlTest, AToolTipAreaShowsItsHintQuicklyAndFollowsItsLink)
{
    list.Clear(true);
    auto* area = new TCtrlDBTooltip;
    area->SetLeft(10);
    area->SetTop(10);
    area->SetWidth(50);
    area->SetHeight(40);
    area->SetHint(QStringLiteral("Vuelve a la raíz"));
    area->LlamaBlq = 5;
    list.Add(area);
    list.SetOwnerWindow(&window);

    window.MouseMove(20, 20);
    UINT hintInterval = 0;
    for (const TTimerInfo& timer : TestTimers(window.GetHandle()))
        if (timer.id == kHintTimer)
            hintInterval = timer.interval;
    EXPECT_EQ(hintInterval, 100u);

    area->MouseDown(20, 20);
    area->MouseUp(20, 20);
    TestProcessPosted();
    ASSERT_EQ(window.Codes(), std::vector<int>{cmLinkBlock});
    EXPECT_EQ(window.Seen[0].Value, 5);
    EXPECT_EQ(window.Seen[0].Sender, area);
}

}  // namespace
