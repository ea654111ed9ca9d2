// The drawn list box: keys and their notifications, scrolling to the selection, the scroll bar
// beside it, mouse selection and double clicks, and rows painted with the fake measurer.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/controls/WidgetTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include "controls/widgets/CtrlListBox.h"
#include "windows/TextFont.h"

using namespace kovtest;

namespace {

// Builds count row texts numbered from 0, so Rows(3) gives "Fila 0" to "Fila 2" and Rows(0) gives
// an empty list.
QStringList Rows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("Fila %1").arg(i);
    return rows;
}

// A list at (10, 10), 100 × 72 with a 1-pixel border: rows 14 high (the default font is 12
// high for the fake measurer), 5 to a page; its scroll bar 16 wide at x 112.
class ListBoxTest : public SharedResourcesTest {
protected:
    // The paint at the end runs before every test, so the row height, the page and the scroll
    // bar's place are already known when a test starts.
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        list = std::make_unique<TCtrlListBox>();
        list->MoveTo(10, 10);
        list->SetSize(100, 72);
        list->OnChange = [this](int index) { changes.push_back(index); };
        list->OnDblClick = [this](int index) { doubles.push_back(index); };
        Paint();
    }
    // The list is released before the base tear-down runs, so it never outlives the shared
    // resources.
    void TearDown() override
    {
        list.reset();
        SharedResourcesTest::TearDown();
    }
    // Each call draws on a new 200 × 120 canvas, so no earlier paint shows through; the default
    // probe at (0, 0) is for calls made only to draw.
    quint32 Paint(int x = 0, int y = 0)
    {
        TCanvas canvas(200, 120);
        list->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        return canvas.Pixel(x, y);
    }
    // A handled key is set to 0 by KeyDown, so this also asserts that the list consumed the key.
    void Key(UINT code)
    {
        WORD key = WORD(code);
        list->KeyDown(key);
        EXPECT_EQ(key, 0);
    }
    // The middle of a visible row.
    static int RowY(int visibleRow) { return 11 + visibleRow * 14 + 7; }

    // A member is constructed with the fixture, so the fake measurer is already in place when
    // SetUp paints.
    TFakeTextMeasurer measurer;
    // The scroll bar's picture is a vertical strip 16 wide and 144 long in a single colour, the
    // one the probe at (120, 40) expects.
    TStylePackageScope style{{{QStringLiteral("VertBar11.bmp"), PieceStrip({{144, 0x0000FF}}, 16, true)}}};
    std::unique_ptr<TCtrlListBox> list;
    std::vector<int> changes, doubles;
};

// The inner height is 72 − 2 = 70, so 70 / 14 = 5 rows fit on a page and a large step is one row
// less. The bar sits at x 112, two pixels past the list's right edge at 110, and is as tall as the
// list. It is hidden while 3 rows fit on one page and shown when 20 rows need scrolling.
TEST_F(ListBoxTest, PageAndScrollBarAreLearnedAtTheFirstPaint)
{
    TCtrlScrollBar* bar = list->GetScrollBar();
    EXPECT_EQ(list->RowHeight, 14);
    EXPECT_EQ(bar->PageSize, 5);
    EXPECT_EQ(bar->LargeChange, 4);
    EXPECT_EQ(bar->Left, 112);
    EXPECT_EQ(bar->Top, 10);
    EXPECT_EQ(bar->Width, 16);
    EXPECT_EQ(bar->Height, 72);
    list->SetItems(Rows(3));
    EXPECT_FALSE(bar->Visible);
    list->SetItems(Rows(20));
    EXPECT_TRUE(bar->Visible);
    EXPECT_EQ(Paint(120, 40), 0x0000FFu);
}

// Start −1 means no selection; Changes lists the indices OnChange must report for that one key
// press.
struct TKeyCase {
    const char* Name;
    int Count;
    int Start;
    UINT Key;
    int Index;
    std::vector<int> Changes;
};

// The table holds two asymmetries. Down on the last row still reports 4 while up on the first row
// reports nothing, and Home on an empty list reports −1 while End reports nothing.
TEST_F(ListBoxTest, KeyTable)
{
    const TKeyCase cases[] = {
        {"up on the first row", 5, 0, VK_UP, 0, {}},
        {"down on the last row", 5, 4, VK_DOWN, 4, {4}},
        {"up without a selection", 5, -1, VK_UP, 4, {4}},
        {"down without a selection", 5, -1, VK_DOWN, 0, {0}},
        {"up", 5, 3, VK_UP, 2, {2}},
        {"home", 5, 3, VK_HOME, 0, {0}},
        {"end", 5, 1, VK_END, 4, {4}},
        {"home on an empty list", 0, -1, VK_HOME, -1, {-1}},
        {"end on an empty list", 0, -1, VK_END, -1, {}},
    };
    for (const TKeyCase& row : cases) {
        SCOPED_TRACE(row.Name);
        list->SetItems(Rows(row.Count));
        list->SetItemIndex(row.Start);
        // Cleared after SetItems and SetItemIndex, so only the notifications caused by the key are
        // compared.
        changes.clear();
        Key(row.Key);
        EXPECT_EQ(list->ItemIndex, row.Index);
        EXPECT_EQ(changes, row.Changes);
    }
    // An unhandled key is left unchanged, which is the opposite of what Key() asserts.
    WORD other = VK_LEFT;
    list->KeyDown(other);
    EXPECT_EQ(other, VK_LEFT);
}

// Selecting 10 with a page of 5 gives a top of 10 − 5 + 1 = 6. Selecting 2, above the top, scrolls
// the top up to 2. Index 50 is clamped to 19 with a top of 20 − 5 = 15, and shrinking to 4 rows
// clamps the selection to 3.
TEST_F(ListBoxTest, TheSelectionIsScrolledIntoView)
{
    list->SetItems(Rows(20));
    list->SetItemIndex(10);
    EXPECT_EQ(list->TopIndex, 6);  // the last visible row
    EXPECT_EQ(list->GetScrollBar()->Position, 6);
    list->SetItemIndex(2);
    EXPECT_EQ(list->TopIndex, 2);  // the first
    list->SetItemIndex(50);
    EXPECT_EQ(list->ItemIndex, 19);
    EXPECT_EQ(list->TopIndex, 15);
    list->SetItems(Rows(4));
    EXPECT_EQ(list->ItemIndex, 3);
}

// Neither list has measured a page for its current font yet, so the selection is put at the top.
// The paint afterwards must show it in the first visible row.
TEST_F(ListBoxTest, ASelectionMadeBeforeThePageIsKnownIsShown)
{
    for (bool newFont : {false, true}) {
        SCOPED_TRACE(newFont ? "after a new font" : "on a new list");
        TCtrlListBox fresh;
        fresh.MoveTo(10, 10);
        fresh.SetSize(100, 72);
        if (newFont) {
            TCanvas first(200, 120);
            fresh.Draw(first.Graphics.get(), 0, 0, kLayerMiddle);
            fresh.SetFont(TTextFont(QStringLiteral("Arial"), 10));
        }
        fresh.SetItems(Rows(20));
        fresh.SetItemIndex(10);
        EXPECT_EQ(fresh.TopIndex, 10);
        TCanvas canvas(200, 120);
        fresh.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(100, RowY(0)), 0xDCDCDCu);  // the selected row, first on the page
    }
}

// The bar spans y 10 to 82, so y 75 falls on its lower arrow, which moves the top down by one row.
// Scrolling does not touch the selection, so OnChange stays silent.
TEST_F(ListBoxTest, TheScrollBarMovesTheRows)
{
    list->SetItems(Rows(20));
    EXPECT_TRUE(list->HitTest(120, 75));
    list->MouseDown(120, 75);  // the second arrow
    list->MouseUp(120, 75);
    EXPECT_EQ(list->TopIndex, 1);
    EXPECT_EQ(list->ItemAt(20, RowY(0)), 1);
    EXPECT_TRUE(changes.empty());
}

// The hover from the move decides which row the click selects, and a row already on the page
// leaves TopIndex at 0.
TEST_F(ListBoxTest, AClickSelectsTheHoveredRowWithoutScrolling)
{
    list->SetItems(Rows(20));
    EXPECT_TRUE(list->MouseMove(20, RowY(2)));
    EXPECT_EQ(list->HoverIndex, 2);
    EXPECT_TRUE(list->MouseDown(20, RowY(2)));
    EXPECT_TRUE(list->MouseUp(20, RowY(2)));
    EXPECT_EQ(list->ItemIndex, 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(list->TopIndex, 0);
}

// Two rows cover y 11 to 39, so the middle of visible row 3 is empty. With 2 rows the bar is
// hidden, and x 5 lies left of the list at 10.
TEST_F(ListBoxTest, TheEmptyAreaBelowTheRowsIsNotTaken)
{
    list->SetItems(Rows(2));
    EXPECT_TRUE(list->HitTest(20, RowY(1)));
    EXPECT_FALSE(list->HitTest(20, RowY(3)));
    EXPECT_FALSE(list->HitTest(120, 40));  // the hidden scroll bar
    EXPECT_EQ(list->ItemAt(5, RowY(0)), -1);
}

// The double click at row 3 is ignored because the hover is still on row 1.
TEST_F(ListBoxTest, ADoubleClickCountsOnlyOnTheHoveredRow)
{
    list->SetItems(Rows(5));
    list->MouseMove(20, RowY(1));
    list->DblClick(20, RowY(3));
    EXPECT_TRUE(doubles.empty());
    list->DblClick(20, RowY(1));
    EXPECT_EQ(doubles, std::vector<int>{1});
}

// Selecting 7 puts the top at 7 − 5 + 1 = 3, so visible row 1 is item 4 and visible row 4 is the
// selected item 7. The handler records each item and still calls the default DrawItem, so the
// probed pixel shows the real selection background. Rect.X is 10 + 1 + 3 = 14.
TEST_F(ListBoxTest, RowsArePaintedThroughTheDrawEvent)
{
    list->SetItems(Rows(20));
    list->SetItemIndex(7);         // top 3
    list->MouseMove(20, RowY(1));  // row 4 hovered
    std::vector<TListBoxDrawItem> drawn;
    list->OnDrawItem = [&](Gdiplus::Graphics* graphics, const TListBoxDrawItem& item) {
        drawn.push_back(item);
        TCtrlListBox::DrawItem(graphics, item);
    };
    EXPECT_EQ(Paint(50, RowY(4)), 0xDCDCDCu);  // the selected row's background
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].Index, 3);
    EXPECT_EQ(drawn[0].Text, u"Fila 3");
    EXPECT_FLOAT_EQ(drawn[0].Rect.X, 14);  // 3 pixels in from the border
    EXPECT_FLOAT_EQ(drawn[1].Rect.Y, 11 + 14);
    EXPECT_TRUE(drawn[4].Selected);
    EXPECT_FALSE(drawn[1].Selected);
    Gdiplus::Color hover, plain;
    static_cast<const Gdiplus::SolidBrush*>(drawn[1].TextBrush)->GetColor(&hover);
    static_cast<const Gdiplus::SolidBrush*>(drawn[0].TextBrush)->GetColor(&plain);
    // Both values are ARGB: the hovered row gets its own text colour while the others stay black.
    EXPECT_EQ(hover.GetValue(), 0xFF0000C0u);
    EXPECT_EQ(plain.GetValue(), 0xFF000000u);
}

}  // namespace
