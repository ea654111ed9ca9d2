// The page view and its content window without a database: pages are built by the test through
// the view's page loader. Fitting and centring in the four stretch modes, paint order by list and
// layer probed by pixel, the timers a shown block starts, the scroll bars and wheel, cmBlockShown,
// and the routing of presses, moves, capture, hover hints and the magnifier.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "controls/base/CtrlList.h"
#include "controls/display/CtrlDBImage.h"
#include "controls/records/Pagina.h"
#include "objects/GdiHelpers.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstContent.h"
#include "reader/page/LstPagina.h"
#include "reader/page/PageMagnifier.h"
#include "reader/page/WndContent.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"
#include "windows/WndCtrlZoom.h"
#include "windows/WndScrollBar.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QFile>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// A control that fills its box with its colour and keeps what the view hands it.
class TProbeCtrl : public TCtrlObject {
public:
    TProbeCtrl(RECT box, QColor colour, std::uint16_t layers = kLayerMiddle) : Colour(colour)
    {
        Left = box.left;
        Top = box.top;
        Width = box.right - box.left;
        Height = box.bottom - box.top;
        LayerMask = layers;
        StoreAnchors(0, 0);  // kept where it is when the view lays the page out
    }
    QColor Colour;
    int Downs = 0, Ups = 0;
    std::vector<POINT> Moves;
    bool Animated = false;
    bool AnimateResult = false;
    std::uint32_t AnimatedAt = 0;

    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int) override
    {
        Gdiplus::SolidBrush fill(Gdiplus::Color(255, BYTE(Colour.red()), BYTE(Colour.green()), BYTE(Colour.blue())));
        graphics->FillRectangle(&fill, Left - offsetX, Top - offsetY, Width, Height);
    }
    bool MouseMove(int x, int y) override
    {
        Moves.push_back(POINT{x, y});
        return false;
    }
    bool MouseDown(int, int) override
    {
        ++Downs;
        return true;
    }
    bool MouseUp(int, int) override
    {
        ++Ups;
        return true;
    }
    bool Animate(std::uint32_t milliseconds) override
    {
        AnimatedAt = milliseconds;
        return AnimateResult;
    }
    bool IsAnimated() const override { return Animated; }
};

using TPageBuilder = std::function<void(TPagina& page, TCtrlList& markers)>;

// A view whose pages come from the test: block n is whatever the builder puts on it.
class TTestView : public TLstContent {
public:
    TPageBuilder Build;
    int Paints = 0;

    TTestView()
    {
        OnPaintBitmap = [this](TLstContent*, Gdiplus::Graphics* g) {
            ++Paints;
            PaintBitmap(g);
        };
    }
    void LoadPage(int block) override
    {
        if (!Pagina)
            Pagina = std::make_unique<TPagina>();
        Pagina->Clear(true);
        if (block > 0 && Build)
            Build(*Pagina, *GetToolList());
        Pagina->PageCode = block > 0 ? block : 0;
        Pagina->SetAreaSize(BitmapWidth, BitmapHeight);
    }
};

// Stands in for the book window: the content window's owner, keeping the commands it receives.
class THost : public TWndBase {
public:
    THost() { SetBounds(0, 0, 1024, 768); }
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
    void HandleCommand(TWndCommand& command) override { Commands.push_back({command.Code, int(command.Value)}); }
    std::vector<std::pair<int, int>> Commands;
};

std::vector<std::pair<QString, QString>>& ShownTips()
{
    static std::vector<std::pair<QString, QString>> tips;
    return tips;
}

void RecordTip(TWndBase*, int, int, TWndControl*, const QString& text) { ShownTips().emplace_back(text, QString()); }

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenSize(1024, 768);
        ShownTips().clear();
        previousTip_ = ShowToolTipHandler;
        ShowToolTipHandler = RecordTip;
    }
    void TearDown() override
    {
        delete host;
        ReleaseCapture();
        TestProcessPosted();
        ShowToolTipHandler = previousTip_;
        EXPECT_EQ(TestWindowCount(), 0);
        TestSetScreenSize(0, 0);
    }

    // A content window of the given size in the host, its bars 16 pixels thick, showing nothing.
    TWndContent* MakeContent(int width = 800, int height = 600, RECT margins = RECT{0, 0, 0, 0})
    {
        auto viewOwned = std::make_unique<TTestView>();
        view = viewOwned.get();
        content = new TWndContent(viewOwned.release());
        content->VertBar->SetSize(16, 128);
        content->HorzBar->SetSize(128, 16);
        content->SetOwner(host);
        content->SetBounds(0, 0, width, height);
        host->GetHandle();
        content->SetMargins(margins);
        return content;
    }
    // The view's window point of a page point.
    POINT ViewPoint(int x, int y) const
    {
        const POINT p = view->PageToView(POINT{x, y});
        return POINT{p.x + view->Margins.left, p.y + view->Margins.top};
    }
    void Mouse(UINT message, int pageX, int pageY)
    {
        const POINT p = ViewPoint(pageX, pageY);
        TestMouseAt(view->Handle, message, p.x, p.y);
    }
    QColor Pixel(int pageX, int pageY) const
    {
        const POINT p = ViewPoint(pageX, pageY);
        return TestWindowPicture(view->Handle).pixelColor(p.x, p.y);
    }

    THost* host = new THost;
    TWndContent* content = nullptr;
    TTestView* view = nullptr;

private:
    TShowToolTipFunc previousTip_ = nullptr;
};

// ---- Fitting ----

struct TFitCase {
    const char* what;
    int mode;
    bool centred;
    RECT page;  // the one control's box; empty: no control
    RECT margins;
    int width, height;
    float expectedScale;
    int expectedOffset;
};

TEST(PageViewFit, ScaleAndOffsetOfTheFourStretchModes)
{
    const RECT none{0, 0, 0, 0};
    const TFitCase cases[] = {
        {"empty page, no stretch", 0, false, none, none, 1000, 800, 1.5f, 0},
        {"empty page, whole page", 1, false, none, none, 1000, 800, 1.5f, 0},
        {"empty page, page width", 2, false, none, none, 1000, 800, 1.5f, 0},
        {"empty page, page height", 3, false, none, none, 1000, 800, 1.5f, 0},
        {"whole page takes the smaller fit", 1, false, {0, 0, 500, 1000}, none, 1000, 800, 0.8f, 0},
        {"whole page inside margins", 1, false, {0, 0, 500, 400}, {50, 20, 50, 20}, 1000, 800, 1.8f, 0},
        {"page width that fits the height", 2, false, {0, 0, 500, 300}, none, 1000, 800, 2.0f, 0},
        {"page width left of the bar", 2, false, {0, 0, 500, 1000}, none, 1000, 800, 976.0f / 500, 0},
        {"page width left of the bar, margins",
         2,
         false,
         {0, 0, 500, 1000},
         {20, 0, 20, 0},
         1000,
         800,
         956.0f / 500,
         0},
        {"page width centres in the narrower width", 2, true, {-100, 0, 600, 2000}, none, 1000, 800, 976.0f / 700, 36},
        {"page height that fits the width", 3, false, {0, 0, 300, 500}, none, 1000, 800, 1.6f, 0},
        {"page height above the bar", 3, false, {0, 0, 2000, 500}, none, 800, 1000, 976.0f / 500, 0},
        {"narrow page centred as a full page", 0, true, {0, 0, 300, 400}, none, 1000, 800, 1.0f, 176},
        {"page just under the slack centred as a full page", 0, true, {0, 0, 660, 400}, none, 1000, 800, 1.0f, 176},
        {"page past the slack centred by its own width", 0, true, {0, 0, 700, 400}, none, 1000, 800, 1.0f, 150},
        {"page wider than the window", 0, true, {0, 0, 1200, 400}, none, 1000, 800, 1.0f, 0},
        {"centring inside margins", 0, true, {0, 0, 300, 400}, {50, 0, 50, 0}, 1000, 800, 1.0f, 126},
        {"whole page in a window smaller than its margins keeps the zoom",
         1,
         false,
         {0, 0, 500, 400},
         {60, 60, 60, 60},
         100,
         100,
         1.0f,
         0},
        {"page width with no width inside the margins keeps the zoom",
         2,
         false,
         {0, 0, 500, 1000},
         {100, 0, 0, 0},
         100,
         800,
         1.0f,
         0},
        {"page height with no height inside the margins keeps the zoom",
         3,
         false,
         {0, 0, 2000, 500},
         {0, 100, 0, 0},
         800,
         100,
         1.0f,
         0},
    };
    for (const TFitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TLstContent view;
        view.Pagina = std::make_unique<TPagina>();
        if (c.page.right != c.page.left)
            view.Pagina->Add(new TProbeCtrl(c.page, Qt::red));
        view.SetMargins(c.margins);
        view.SetScrollBarEdges(c.width - 20, c.height - 20);
        view.SetZoom(c.page.right == c.page.left ? 1.5f : 1.0f);
        view.SetCentred(c.centred);
        view.SetStretchMode(c.mode);
        view.SetBounds(0, 0, c.width, c.height);
        EXPECT_FLOAT_EQ(view.Scale, c.expectedScale);
        EXPECT_EQ(view.OffsetX, c.expectedOffset);
        EXPECT_EQ(view.OffsetY, 0);
    }
}

TEST(PageViewFit, ZoomIsKeptOnlyWithoutStretch)
{
    TLstContent view;
    view.Pagina = std::make_unique<TPagina>();
    view.Pagina->Add(new TProbeCtrl(RECT{0, 0, 500, 400}, Qt::red));
    view.SetBounds(0, 0, 1000, 800);
    view.SetZoom(2.0f);
    EXPECT_FLOAT_EQ(view.Scale, 2.0f);
    view.ScrollX = 40;
    view.SetZoom(2.0f);  // the current scale: nothing moves
    EXPECT_EQ(view.ScrollX, 40);
    view.SetStretchMode(smWholePage);
    EXPECT_FLOAT_EQ(view.Scale, 2.0f);  // 1000/500 and 800/400
    view.SetZoom(3.0f);
    EXPECT_FLOAT_EQ(view.Scale, 2.0f);
    EXPECT_FLOAT_EQ(view.ZoomFactor, 3.0f);
    view.SetStretchMode(smNone);
    EXPECT_FLOAT_EQ(view.Scale, 3.0f);
}

TEST(PageViewMark, TheMarkIsOutOfTenAndNeverBelowZero)
{
    using kovtest::TStubAnswer;
    struct TCase {
        const char* what;
        std::vector<std::tuple<TStubAnswer::State, double, double>> answers;  // state, success, failed
        bool marked;
        double mark;
    };
    const TCase cases[] = {
        {"nothing to score", {}, true, 0},
        {"all right", {{TStubAnswer::Right, 2, 0}, {TStubAnswer::Right, 1, 0}}, true, 10},
        {"half right", {{TStubAnswer::Right, 1, 0}, {TStubAnswer::Wrong, 1, 0}}, true, 5},
        {"more lost than earned", {{TStubAnswer::Right, 1, 0}, {TStubAnswer::Wrong, 1, 4}}, true, 0},
        {"one unanswered", {{TStubAnswer::Right, 1, 0}, {TStubAnswer::Unanswered, 1, 0}}, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TLstContent view;
        view.Pagina = std::make_unique<TPagina>();
        for (const auto& [state, success, failed] : c.answers)
            view.Pagina->Add(new TStubAnswer(state, success, failed));
        double mark = -1;
        EXPECT_EQ(view.GetMark(mark), c.marked);
        EXPECT_DOUBLE_EQ(mark, c.mark);
    }
}

TEST(PageViewFit, ViewAndPagePointsConvertBothWays)
{
    TLstContent view;
    view.SetBounds(0, 0, 1000, 800);
    view.ScrollTo(30, 50);
    EXPECT_EQ(view.ViewToPage(10, 10).x, 40);
    EXPECT_EQ(view.ViewToPage(10, 10).y, 60);
    view.SetZoom(2.0f);
    view.ScrollTo(30, 50);
    // (5 + 30) / 2 = 17.5 and (1 + 50) / 2 = 25.5: halves go to the even neighbour.
    EXPECT_EQ(view.ViewToPage(5, 1).x, 18);
    EXPECT_EQ(view.ViewToPage(5, 1).y, 26);
    EXPECT_EQ(view.PageToView(POINT{18, 26}).x, 6);
    EXPECT_EQ(view.PageToView(POINT{18, 26}).y, 2);
}

// ---- Painting ----

TEST_F(PageViewTest, PageControlsPaintByLayerAndMarkersOverAll)
{
    MakeContent(800, 600, RECT{10, 20, 10, 20});
    // Three page controls overlapping at (60, 60) and a marker over the top-layer one.
    view->Build = [](TPagina& page, TCtrlList& markers) {
        page.Add(new TProbeCtrl(RECT{0, 0, 100, 100}, Qt::red, kLayerTop));
        page.Add(new TProbeCtrl(RECT{50, 50, 150, 150}, Qt::green, kLayerBottom));
        page.Add(new TProbeCtrl(RECT{40, 40, 120, 70}, Qt::blue, kLayerMiddle));
        markers.Add(new TProbeCtrl(RECT{90, 90, 110, 110}, Qt::yellow, kLayerBottom));
    };
    content->ShowBlock(7, 0);
    view->RepaintNow();
    EXPECT_EQ(Pixel(60, 60), QColor(Qt::red));      // top layer over middle and bottom
    EXPECT_EQ(Pixel(110, 60), QColor(Qt::blue));    // middle over bottom
    EXPECT_EQ(Pixel(130, 130), QColor(Qt::green));  // bottom alone
    EXPECT_EQ(Pixel(95, 95), QColor(Qt::yellow));   // a bottom-layer marker over a top-layer control
    // The margins are the frame: the page starts inside them.
    EXPECT_EQ(TestWindowPicture(view->Handle).pixelColor(11, 21), QColor(Qt::red));
    EXPECT_NE(TestWindowPicture(view->Handle).pixelColor(5, 5), QColor(Qt::red));

    content->SetZoom(2.0f);
    view->RepaintNow();
    EXPECT_EQ(TestWindowPicture(view->Handle).pixelColor(10 + 2 * 60, 20 + 2 * 60), QColor(Qt::red));
    EXPECT_EQ(TestWindowPicture(view->Handle).pixelColor(10 + 2 * 130, 20 + 2 * 130), QColor(Qt::green));
}

// ---- Timers ----

TEST_F(PageViewTest, ShownBlocksStartTheVisitAndAnimationTimers)
{
    auto timersOf = [](HWND hwnd) {
        std::map<UINT_PTR, UINT> timers;
        for (const TTimerInfo& t : TestTimers(hwnd))
            timers[t.id] = t.interval;
        return timers;
    };
    // Before its window exists the view loads and lays out but starts nothing.
    TTestView early;
    early.Build = [](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(RECT{0, 0, 10, 10}, Qt::red)); };
    early.ShowBlock(3, 0);
    early.StartControls();
    EXPECT_EQ(early.Pagina->Count(), 1);
    EXPECT_EQ(early.Handle, nullptr);

    MakeContent();
    TProbeCtrl* probe = nullptr;
    bool animated = false;
    view->Build = [&probe, &animated](TPagina& page, TCtrlList&) {
        probe = new TProbeCtrl(RECT{0, 0, 100, 100}, Qt::red);
        probe->Animated = animated;
        page.Add(probe);
    };
    EXPECT_TRUE(timersOf(view->Handle).empty());
    // A page where nothing moves leaves the view asleep: only the visit is timed.
    content->ShowBlock(3, 0);
    std::map<UINT_PTR, UINT> timers = timersOf(view->Handle);
    EXPECT_EQ(timers[kVisitTimer], kVisitInterval);
    EXPECT_EQ(timers.size(), 1u);
    view->RepaintNow();
    EXPECT_EQ(timersOf(view->Handle).count(kAnimTimer), 0u);

    animated = true;
    content->ShowBlock(4, 0);
    timers = timersOf(view->Handle);
    EXPECT_EQ(timers[kVisitTimer], kVisitInterval);
    EXPECT_EQ(timers[kAnimTimer], kAnimInterval);
    EXPECT_EQ(timers.size(), 2u);

    // The animation gets the time since the page was shown; a change repaints at once.
    probe->AnimateResult = true;
    const int paints = view->Paints;
    TestAdvanceClock(1200);
    ASSERT_TRUE(TestFireTimer(view->Handle, kAnimTimer));
    EXPECT_GE(probe->AnimatedAt, 1200u);
    EXPECT_LT(probe->AnimatedAt, 60000u);
    EXPECT_EQ(view->Paints, paints + 1);
    probe->AnimateResult = false;
    ASSERT_TRUE(TestFireTimer(view->Handle, kAnimTimer));
    EXPECT_EQ(view->Paints, paints + 1);

    // Once nothing animates any more the next tick stops the timer; a paint that finds a
    // control moving again starts it.
    probe->Animated = false;
    probe->AnimatedAt = 0;
    ASSERT_TRUE(TestFireTimer(view->Handle, kAnimTimer));
    EXPECT_EQ(probe->AnimatedAt, 0u);
    EXPECT_EQ(timersOf(view->Handle).count(kAnimTimer), 0u);
    probe->Animated = true;
    view->RepaintNow();
    EXPECT_EQ(timersOf(view->Handle)[kAnimTimer], kAnimInterval);

    // A page in edit mode is not animated.
    view->Pagina->SetEditMode(true);
    view->StartControls();
    EXPECT_EQ(timersOf(view->Handle).count(kAnimTimer), 0u);
}

// The real animated picture: three frames of a GIF keep the animation timer running and step
// the picture; a still picture, or none, never starts it.
TEST_F(PageViewTest, OnlyAnAnimatedPictureRunsTheAnimationTimer)
{
    QFile gifFile(kovtest::FixturePath(QStringLiteral("anim3.gif")));
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    const QByteArray gif = gifFile.readAll();
    QByteArray png;
    {
        QImage still(8, 6, QImage::Format_RGB32);
        still.fill(Qt::yellow);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        still.save(&buffer, "PNG");
    }
    struct Case {
        const char* Name;
        QByteArray Picture;
        bool Animates;
    };
    const Case cases[] = {{"animated gif", gif, true}, {"still png", png, false}, {"no picture", {}, false}};
    MakeContent();
    TCtrlDBImage* image = nullptr;
    for (const Case& c : cases) {
        view->Build = [&image, &c](TPagina& page, TCtrlList&) {
            image = new TCtrlDBImage;
            image->Left = 0;
            image->Top = 0;
            image->Width = 80;
            image->Height = 60;
            image->StoreAnchors(0, 0);
            image->SetPictureData(c.Picture);
            page.Add(image);
        };
        content->ShowBlock(5, 0);
        view->RepaintNow();
        const std::vector<TTimerInfo> timers = TestTimers(view->Handle);
        const bool running =
            std::any_of(timers.begin(), timers.end(), [](const TTimerInfo& t) { return t.id == kAnimTimer; });
        EXPECT_EQ(running, c.Animates) << c.Name;
    }
    // A picture that becomes animated on a shown page starts the timer at the next paint, and the
    // frames then follow the clock (red, then green after 100 ms).
    image->SetPictureData(gif);
    view->RepaintNow();
    ASSERT_TRUE(TestFireTimer(view->Handle, kAnimTimer));
    EXPECT_EQ(Pixel(40, 30), QColor(Qt::red));
    TestAdvanceClock(150);
    ASSERT_TRUE(TestFireTimer(view->Handle, kAnimTimer));
    EXPECT_EQ(Pixel(40, 30), QColor(Qt::green));
}

TEST_F(PageViewTest, TheBookViewRecordsEachShowingOnce)
{
    auto book = std::make_unique<TLstPagina>();
    TLstPagina* pagina = book.get();
    content = new TWndContent(book.release());
    content->SetOwner(host);
    content->SetBounds(0, 0, 800, 600);
    host->GetHandle();
    EXPECT_EQ(pagina->ReaderUser(), 1);
    ASSERT_NE(pagina->Handle, nullptr);
    pagina->ShowBlock(0, 0);
    ASSERT_TRUE(TestFireTimer(pagina->Handle, kVisitTimer));
    EXPECT_FALSE(TestFireTimer(pagina->Handle, kVisitTimer));  // stopped by its own tick
    pagina->ShowBlock(0, 0);
    EXPECT_TRUE(TestFireTimer(pagina->Handle, kVisitTimer));  // a new showing waits again
}

// ---- Content window ----

TEST_F(PageViewTest, ScrollBarsShowOnlyWhatThePageNeeds)
{
    MakeContent(800, 600);
    RECT box{0, 0, 300, 300};
    view->Build = [&box](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(box, Qt::red)); };
    content->VertBar->SetPosition(0);
    content->ShowBlock(1, 0);
    EXPECT_FALSE(content->VertBar->Visible);
    EXPECT_FALSE(content->HorzBar->Visible);
    EXPECT_EQ(content->VertBar->Position, 0);
    EXPECT_EQ(content->HorzBar->Position, 0);

    // Taller than the area: the vertical bar; the width still fits beside it.
    box = RECT{0, 0, 700, 1500};
    content->ShowBlock(2, 0);
    EXPECT_TRUE(content->VertBar->Visible);
    EXPECT_FALSE(content->HorzBar->Visible);
    EXPECT_EQ(content->VertBar->Max, 1500);
    EXPECT_EQ(content->VertBar->PageSize, 600);

    // Fits the width only without the vertical bar: both bars.
    box = RECT{0, 0, 790, 1500};
    content->ShowBlock(3, 0);
    EXPECT_TRUE(content->VertBar->Visible);
    EXPECT_TRUE(content->HorzBar->Visible);
    EXPECT_EQ(content->HorzBar->Max, 790);
    EXPECT_EQ(content->HorzBar->PageSize, content->VertBar->Left - 4);
    EXPECT_EQ(content->VertBar->PageSize, content->HorzBar->Top - 4);

    // The bars' commands scroll the view and the controls.
    content->VertBar->SetPosition(100);
    EXPECT_EQ(view->ScrollY, 100);
    EXPECT_EQ(view->ViewToPage(0, 0).y, 100);
}

// A control that loads in the background: it asks the view to wait the given time for it.
class TLoadingCtrl : public TProbeCtrl {
public:
    TLoadingCtrl(std::uint32_t wait, std::vector<int>& asked, int id)
        : TProbeCtrl(RECT{0, 0, 10, 10}, Qt::red), Wait(wait), Asked(asked), Id(id)
    {
    }
    std::uint32_t Wait;
    std::vector<int>& Asked;
    int Id;
    int Attaches = 0;
    bool Attach(TObject* owner, HWND host) override
    {
        ++Attaches;
        return TProbeCtrl::Attach(owner, host);
    }
    void WaitUntilReady(std::uint32_t& deadline) override
    {
        Asked.push_back(Id);
        deadline = std::max(deadline, GetTickCount() + Wait);
    }
};

TEST_F(PageViewTest, WaitingForControlsAsksEachAndEndsAtTheLimit)
{
    MakeContent();
    std::vector<int> asked;
    TLoadingCtrl* quick = nullptr;
    TLoadingCtrl* stuck = nullptr;
    view->Build = [&](TPagina& page, TCtrlList&) {
        page.Add(quick = new TLoadingCtrl(60, asked, 1));
        page.Add(stuck = new TLoadingCtrl(0, asked, 2));
    };
    content->ShowBlock(3, 0);
    const int attached = quick->Attaches;

    // Every control is asked, last first; without attaching, none is attached again.
    view->WaitForControls(false);
    EXPECT_EQ(asked, (std::vector<int>{2, 1}));
    EXPECT_EQ(quick->Attaches, attached);
    view->WaitForControls(true);
    EXPECT_EQ(quick->Attaches, attached + 1);

    // A control that never gets ready is waited for only up to the limit: the clock jumps past
    // it while the view lets messages run, and the wait ends.
    stuck->Wait = 3600 * 1000;
    QTimer::singleShot(0, [] { TestAdvanceClock(int(TLstContent::ControlWaitLimit) + 1); });
    view->WaitForControls(false);
    EXPECT_EQ(asked.size(), 6u);
}

TEST_F(PageViewTest, VerticalPositionOfAGoToIsClampedAndKeptForTheShownBlock)
{
    MakeContent(800, 600);
    view->Build = [](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(RECT{0, 0, 400, 2000}, Qt::red)); };
    content->GoToBlock(4, 0, 5000);
    EXPECT_EQ(content->VertBar->Position, 2000 - 600);
    EXPECT_EQ(view->ScrollY, 2000 - 600);
    content->GoToBlock(4, 0, 300);  // the block already shown: nothing moves
    EXPECT_EQ(content->VertBar->Position, 2000 - 600);
    content->GoToBlock(5, 0, -40);
    EXPECT_EQ(content->VertBar->Position, 0);
    content->GoToBlock(6, 0, 250);
    EXPECT_EQ(content->VertBar->Position, 250);
    content->GoToBlock(0, 0, 10);  // no block: nothing shown
    EXPECT_EQ(view->Pagina->GetCode(), 6);
}

TEST_F(PageViewTest, WheelStepsAndBusyScrollCommands)
{
    MakeContent(800, 600);
    view->Build = [](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(RECT{0, 0, 400, 2000}, Qt::red)); };
    // Before the first block the bars' commands are ignored.
    content->VertBar->SetMax(2000);
    content->VertBar->SetPosition(300);
    EXPECT_EQ(view->ScrollY, 0);

    content->ShowBlock(1, 0);
    content->VertBar->SetPosition(500);
    content->MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(content->VertBar->Position, 512);
    content->MouseWheel(0, 240, 0, 0);
    EXPECT_EQ(content->VertBar->Position, 488);
    EXPECT_EQ(view->ScrollY, 488);
    // The view, focused by a click, hands the wheel on to the content window.
    TestMouseAt(view->Handle, WM_LBUTTONDOWN, 600, 200);
    TestMouseAt(view->Handle, WM_LBUTTONUP, 600, 200);
    POINT screen{600, 200};
    ClientToScreen(view->Handle, &screen);
    TestMouse(WM_MOUSEWHEEL, screen, -120);
    EXPECT_EQ(content->VertBar->Position, 500);
}

TEST_F(PageViewTest, ShownBlockIsReportedOnlyOnceStyled)
{
    MakeContent();
    view->Build = [](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(RECT{0, 0, 10, 10}, Qt::red)); };
    content->ShowBlock(8, 0);
    EXPECT_TRUE(host->Commands.empty());
    TStyleWindBackgnd style;
    style.ClientRect = RECT{12, 14, 16, 18};
    content->ApplyStyle(style);
    EXPECT_EQ(view->Margins.left, 12);
    EXPECT_EQ(view->Margins.bottom, 18);
    EXPECT_EQ(content->VertBar->Left, 800 - 16 - 16 - 4);
    EXPECT_EQ(content->HorzBar->Top, 600 - 18 - 16 - 4);
    content->ShowBlock(9, 0);
    const std::vector<std::pair<int, int>> expected = {{cmBlockShown, 9}};
    EXPECT_EQ(host->Commands, expected);
}

// A frame image of 30 × 30 pixels: a see-through outer ring of 4, a blue edge of 6, a
// see-through centre.
QImage RingFrame()
{
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(4, 4, 22, 22, Qt::blue);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(10, 10, 10, 10, Qt::transparent);
    return image;
}

TEST_F(PageViewTest, TheFrameLiesOverThePageAndTheBookBackgroundShowsAroundIt)
{
    kovtest::TempDir dir;
    const QString path = dir.File(QStringLiteral("estilo.dat"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::BuildPackage(kPackageWideVersion,
                                         {{QStringLiteral("Marco.png"), kovtest::EncodePng(RingFrame())}}));
    }
    TFileList package(path);
    TStyleList book;
    book.BackgStyle = 0;
    book.ColorBackg = 0x00FF00;  // green
    const QScopedValueRollback<TFileList*> keepPackage(StylePackage, &package);
    const QScopedValueRollback<TStyleList*> keepStyle(CurrentStyle, &book);

    MakeContent(400, 300);
    view->Build = [](TPagina& page, TCtrlList&) { page.Add(new TProbeCtrl(RECT{0, 0, 100, 100}, Qt::red)); };
    TStyleWindBackgnd style;
    style.BackgndImage = QStringLiteral("Marco.png");
    style.BackMode = bmNineGrid;
    style.BackInfo.SizeLT = style.BackInfo.SizeRT = style.BackInfo.SizeLB = style.BackInfo.SizeRB = SIZE{10, 10};
    style.BackInfo.StRect = RECT{10, 10, 10, 10};
    style.BackInfo.BkRect = RECT{0, 0, 0, 0};
    style.ClientRect = RECT{10, 10, 10, 10};
    content->ApplyStyle(style);
    struct TProbe {
        int x, y;
        QColor expected;
    };
    auto probe = [this](std::initializer_list<TProbe> probes) {
        view->RepaintNow();
        const QImage picture = TestWindowPicture(view->Handle);
        for (const TProbe& p : probes)
            EXPECT_EQ(picture.pixelColor(p.x, p.y), p.expected) << p.x << "," << p.y;
    };
    // A page without a background of its own: the book background is behind it everywhere.
    content->ShowBlock(1, 0);
    probe({{2, 2, Qt::green},
           {7, 7, Qt::blue},
           {15, 15, Qt::red},
           {200, 150, Qt::green},
           {397, 150, Qt::green},
           {393, 150, Qt::blue}});
    // An opaque page background hides the book's inside the frame, not outside it.
    view->Pagina->GetBackground()->SetBackMode(bmSolid);
    view->Pagina->GetBackground()->SetBackColor(0xFFFFFF);
    probe({{2, 2, Qt::green}, {7, 7, Qt::blue}, {15, 15, Qt::red}, {200, 150, Qt::white}, {397, 297, Qt::green}});
    // The frame follows the window's size.
    content->SetBounds(0, 0, 300, 200);
    probe({{297, 100, Qt::green}, {293, 100, Qt::blue}, {250, 100, Qt::white}, {100, 197, Qt::green}});
}

// ---- Input ----

class PageViewInputTest : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        MakeContent(800, 600, RECT{8, 8, 8, 8});
        view->Build = [this](TPagina& page, TCtrlList&) {
            button = new TProbeCtrl(RECT{100, 100, 200, 150}, Qt::red);
            page.Add(button);
            disabled = new TProbeCtrl(RECT{300, 100, 400, 150}, Qt::blue);
            disabled->SetEnabled(false);
            page.Add(disabled);
        };
        content->ShowBlock(1, 0);
    }
    TProbeCtrl* button = nullptr;
    TProbeCtrl* disabled = nullptr;
};

TEST_F(PageViewInputTest, PressesReachOnlyEnabledControlsAndHoldTheCapture)
{
    Mouse(WM_MOUSEMOVE, 350, 120);
    Mouse(WM_LBUTTONDOWN, 350, 120);
    Mouse(WM_LBUTTONUP, 350, 120);
    EXPECT_EQ(disabled->Downs, 0);
    EXPECT_EQ(disabled->Ups, 0);

    Mouse(WM_MOUSEMOVE, 150, 120);
    EXPECT_EQ(GetCapture(), view->Handle);  // hovering a control holds the capture
    Mouse(WM_LBUTTONDOWN, 150, 120);
    EXPECT_EQ(button->Downs, 1);
    // Held down and dragged out of the view: the control keeps getting the real points.
    button->Moves.clear();
    TestMouse(WM_MOUSEMOVE, POINT{1000, 700});
    EXPECT_EQ(GetCapture(), view->Handle);
    ASSERT_FALSE(button->Moves.empty());
    EXPECT_GT(button->Moves.back().x, 700);
    TestMouse(WM_LBUTTONUP, POINT{1000, 700});
    EXPECT_EQ(button->Ups, 1);
    EXPECT_NE(GetCapture(), view->Handle);
}

TEST_F(PageViewInputTest, LeavingTheViewMovesTheHoveredControlOut)
{
    Mouse(WM_MOUSEMOVE, 150, 120);
    EXPECT_EQ(view->Hovered, button);
    button->Moves.clear();
    TestMouse(WM_MOUSEMOVE, POINT{1000, 700});  // outside the content window
    ASSERT_FALSE(button->Moves.empty());
    EXPECT_EQ(button->Moves.front().x, -32000);
    EXPECT_EQ(button->Moves.front().y, -32000);
    EXPECT_EQ(view->Hovered, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PageViewInputTest, HintShowsAfterTheWaitOncePerHover)
{
    button->SetHint(QStringLiteral("Pulsa aquí"));
    button->SetWaitHint(700);
    Mouse(WM_MOUSEMOVE, 150, 120);
    bool started = false;
    for (const TTimerInfo& t : TestTimers(view->Handle))
        started = started || (t.id == kHoverHintTimer && t.interval == 700);
    EXPECT_TRUE(started);
    EXPECT_TRUE(ShownTips().empty());
    ASSERT_TRUE(TestFireTimer(view->Handle, kHoverHintTimer));
    ASSERT_EQ(ShownTips().size(), 1u);
    EXPECT_EQ(ShownTips()[0].first, QStringLiteral("Pulsa aquí"));
    Mouse(WM_MOUSEMOVE, 160, 125);  // still on it: no second hint
    EXPECT_FALSE(TestFireTimer(view->Handle, kHoverHintTimer));

    // No wait: the hint comes with the next pass of the message loop.
    Mouse(WM_MOUSEMOVE, 50, 50);
    button->SetWaitHint(0);
    Mouse(WM_MOUSEMOVE, 150, 120);
    EXPECT_EQ(ShownTips().size(), 1u);
    TestProcessPosted();
    EXPECT_EQ(ShownTips().size(), 2u);

    // A press stops a waiting hint.
    Mouse(WM_MOUSEMOVE, 50, 50);
    button->SetWaitHint(700);
    Mouse(WM_MOUSEMOVE, 150, 120);
    Mouse(WM_LBUTTONDOWN, 150, 120);
    EXPECT_FALSE(TestFireTimer(view->Handle, kHoverHintTimer));
    Mouse(WM_LBUTTONUP, 150, 120);
}

TEST_F(PageViewInputTest, TheMagnifierTakesThePresses)
{
    content->ShowZoom(true);
    ASSERT_TRUE(content->IsZoomActive());
    EXPECT_EQ(view->Magnifier->Window()->Pagina, view->Pagina.get());
    view->MouseMove(150 + 8, 120 + 8);
    view->MouseDown(150, 120);
    view->MouseUp(150, 120);
    EXPECT_EQ(button->Downs, 0);
    EXPECT_EQ(button->Ups, 0);
    content->ShowZoom(false);
    EXPECT_FALSE(content->IsZoomActive());
    view->MouseDown(150, 120);
    view->MouseUp(150, 120);
    EXPECT_EQ(button->Downs, 1);
    EXPECT_EQ(button->Ups, 1);
}

TEST_F(PageViewInputTest, TheMagnifierShowsThePageUnderItEnlarged)
{
    view->Pagina->GetBackground()->SetBackMode(bmSolid);
    view->Pagina->GetBackground()->SetBackColor(0xFFFFFF);
    Mouse(WM_MOUSEMOVE, 150, 125);  // the middle of the red control
    content->ShowZoom(true);
    TWndCtrlZoom* zoom = view->Magnifier->Window();
    ASSERT_NE(zoom, nullptr);
    zoom->Invalidate(true);
    const QImage picture = TestWindowPicture(zoom->Handle);
    ASSERT_FALSE(picture.isNull());
    const int cx = zoom->Width / 2, cy = zoom->Height / 2;
    // Twice as large: the control's 100 × 50 units are 200 × 100 pixels around the centre.
    EXPECT_EQ(picture.pixelColor(cx, cy), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(cx - 90, cy - 40), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(cx - 110, cy), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(cx, cy + 60), QColor(Qt::white));
    content->ShowZoom(false);
}

TEST_F(PageViewInputTest, MarksInsertModeAndRemovedControls)
{
    // No answerable control: the mark is 0.
    double mark = -1;
    EXPECT_TRUE(view->GetMark(mark));
    EXPECT_EQ(mark, 0);

    // Insert mode needs a page of the book.
    view->SetInsertMode(cmInsertPostit);
    EXPECT_EQ(view->InsertMode, cmInsertPostit);
    content->ShowBlock(0, 0);
    view->SetInsertMode(cmInsertPoint);
    EXPECT_EQ(view->InsertMode, 0);

    // A removed control is no longer hovered, and its list lets it go.
    content->ShowBlock(2, 0);
    Mouse(WM_MOUSEMOVE, 150, 120);
    ASSERT_EQ(view->Hovered, button);
    view->RemoveControl(button, true);
    EXPECT_EQ(view->Hovered, nullptr);
    EXPECT_EQ(view->Pagina->Count(), 1);
    Mouse(WM_MOUSEMOVE, 160, 120);
    EXPECT_EQ(view->Hovered, nullptr);

    // The back colour is the page's, white without a background of its own.
    EXPECT_EQ(view->GetBackColor(), TColor(0xFFFFFF));
    view->Pagina->GetBackground()->SetBackMode(bmSolid);
    view->Pagina->GetBackground()->SetBackColor(0x123456);
    EXPECT_EQ(view->GetBackColor(), TColor(0x123456));
    EXPECT_EQ(content->GetBackColor(), ColorToGdiColor(0x123456, 255));
}

}  // namespace
