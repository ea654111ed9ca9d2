/*
 * Draws a list of strings in rows one font line plus two pixels high, starting at TopIndex, with a
 * vertical scroll bar just right of the control whose position is kept equal to TopIndex. The page
 * size is learned at the first paint after the bar's page size is reset, so changes to the items
 * or font take effect there. Mouse moves track the hovered row, and a press followed by a release
 * on a row selects it. The keys move ItemIndex through SetItemIndex, which keeps the selection in
 * view. OnChange and OnDblClick report to the owner, and OnDrawItem draws each row.
 */
#include "controls/widgets/CtrlListBox.h"

#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/MainStyleList.h"
#include "windows/TextFont.h"

#include <cmath>

namespace {

Gdiplus::Color Rgb(int red, int green, int blue) { return Gdiplus::Color(255, red, green, blue); }

// The height of a line of the font on that graphics, in its pixels.
float FontHeight(Gdiplus::Graphics* graphics, Gdiplus::Font* font)
{
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, u"M", font, Gdiplus::PointF(0, 0), nullptr, &box);
    return box.Height;
}

}  // namespace

TCtrlListBox::TCtrlListBox()
    : OnDrawItem(&TCtrlListBox::DrawItem), SelectionBrush(Rgb(220, 220, 220)), SelectedTextBrush(Rgb(0, 0, 192)),
      HoverTextBrush(Rgb(0, 0, 192)), PressedHoverTextBrush(Rgb(0, 128, 220)), Font(std::make_unique<TTextFont>()),
      ScrollBar(std::make_unique<TCtrlScrollBar>())
{
    ScrollBar->LoadImage(StylePackage, QStringLiteral("VertBar11.bmp"));
    ScrollBar->SetHorizontal(false);
    // Moving the bar sets the first row shown.
    ScrollBar->OnChange = [this](TCtrlScrollBar*, int position) { TopIndex = position; };
}

TCtrlListBox::~TCtrlListBox() { ScrollBar->OnChange = nullptr; }

QString TCtrlListBox::GetTypeName() const { return QStringLiteral("TCtrlListBox"); }

void TCtrlListBox::SetFont(const TTextFont& font)
{
    if (&font == Font.get())
        return;
    Font->AssignFont(font);
    // A page size of 0 makes the next Paint measure the rows again with the new font.
    ScrollBar->SetPageSize(0);
}

void TCtrlListBox::SetItems(const QStringList& items)
{
    if (&items == &Items)
        return;
    Items = items;
    ItemsChanged();
}

void TCtrlListBox::ItemsChanged()
{
    ScrollBar->SetMax(int(Items.size()));
    // The bar shows only when the items overflow a page.
    ScrollBar->SetVisible(ScrollBar->PageSize < ScrollBar->Max);
    SetItemIndex(ItemIndex);
}

void TCtrlListBox::SetItemIndex(int index)
{
    // ItemIndex is clamped to -1 (none) through count - 1, and then TopIndex moves only as far as
    // needed to keep it shown. Example: with page 5, TopIndex 0 and ItemIndex 7, TopIndex becomes
    // 7 - 5 + 1 = 3, showing rows 3 to 7.
    ItemIndex = std::max(-1, std::min(index, int(Items.size()) - 1));
    TopIndex = std::min(TopIndex, ItemIndex);
    TopIndex = std::max(TopIndex, 0);
    // Until a paint has learned the page (a new list, a new font) it counts as one row: a
    // page of none would put the first row shown past the selection.
    TopIndex = std::max(TopIndex, ItemIndex - std::max(ScrollBar->PageSize, 1) + 1);
    ScrollBar->SetPosition(TopIndex);
}

int TCtrlListBox::ItemAt(int x, int y) const
{
    // Before the first paint no row height is known, so no point is on a row.
    if (RowHeight == 0)
        return -1;
    // Example: with Top 0, border 1, rows 18 high and y 40, row is 2, giving item TopIndex + 2 if
    // it exists.
    const int row = (y - Top - BrdSize) / RowHeight;
    const int column = x - Left - BrdSize;
    if (column < 0 || column >= Width - 2 * BrdSize || row < 0)
        return -1;
    return row + TopIndex < Items.size() ? row + TopIndex : -1;
}

void TCtrlListBox::DrawItem(Gdiplus::Graphics* graphics, const TListBoxDrawItem& item)
{
    Gdiplus::DrawString(graphics, item.Text, item.Font, item.Rect, nullptr, item.TextBrush);
}

void TCtrlListBox::Recalc(Gdiplus::Graphics* graphics)
{
    TCtrlObject::Recalc(graphics);
    ScrollBar->MoveTo(Left + Width + 2, Top);
    ScrollBar->SetSize(0, Height);
}

void TCtrlListBox::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const Gdiplus::GraphicsState state = graphics->Save();
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font* font = Font->GetFont();
    RowHeight = int(std::lround(FontHeight(graphics, font))) + 2;
    // Example: a bar 100 high with rows of 18 gives a page of 5 and a large change of 4, so a page
    // step keeps one row in view.
    if (ScrollBar->PageSize == 0) {
        ScrollBar->SetPageSize(ScrollBar->Height / RowHeight);
        ScrollBar->SetSmallChange(1);
        ScrollBar->SetLargeChange(ScrollBar->PageSize - 1);
        ScrollBar->SetVisible(ScrollBar->Max > ScrollBar->PageSize);
    }
    const Gdiplus::RectF area(float(Left + BrdSize - offsetX), float(Top + BrdSize - offsetY),
                              float(Width - 2 * BrdSize), float(Height - 2 * BrdSize));
    graphics->SetClip(area);
    // Bordered lists indent the text by 3 pixels.
    const float indent = BrdSize != 0 ? 3.0f : 0.0f;
    float y = area.Y;
    // The loop stops at the first row that starts below the area; a partly shown last row is
    // clipped.
    for (int index = TopIndex; index < Items.size() && y < area.Y + area.Height; ++index, y += float(RowHeight)) {
        TListBoxDrawItem item;
        item.Index = index;
        item.Selected = index == ItemIndex;
        item.Text = Items[index];
        item.Font = font;
        item.Rect = Gdiplus::RectF(area.X + indent, y, area.Width - indent, float(RowHeight));
        if (item.Selected) {
            graphics->FillRectangle(&SelectionBrush, area.X, y, area.Width, float(RowHeight));
            item.TextBrush = &SelectedTextBrush;
        } else if (index == HoverIndex) {
            item.TextBrush = Pressed ? &PressedHoverTextBrush : &HoverTextBrush;
        } else {
            item.TextBrush = Font->GetBrush();
        }
        if (OnDrawItem)
            OnDrawItem(graphics, item);
    }
    // The state is restored before the bar draws, so the bar is not clipped to the list area.
    graphics->Restore(state);
    if (ScrollBar->Visible)
        ScrollBar->Draw(graphics, offsetX, offsetY, layer);
    TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
}

bool TCtrlListBox::HitTest(int x, int y)
{
    if (ScrollBar->Visible && ScrollBar->HitTest(x, y))
        return true;
    // Empty space below the last row is not a hit.
    return TCtrlObject::HitTest(x, y) && ItemAt(x, y) >= 0;
}

bool TCtrlListBox::MouseMove(int x, int y)
{
    const bool bar = ScrollBar->MouseMove(x, y);
    const int hover = (ScrollBar->Visible && ScrollBar->HitTest(x, y)) ? -1 : ItemAt(x, y);
    const bool changed = hover != HoverIndex;
    HoverIndex = hover;
    return bar || changed;
}

bool TCtrlListBox::MouseDown(int x, int y)
{
    const bool bar = ScrollBar->MouseDown(x, y);
    if (ScrollBar->Visible && ScrollBar->HitTest(x, y))
        return bar;
    // A press on the list selects nothing yet; the row hovered at release is the one selected.
    Pressed = true;
    return HoverIndex >= 0 || bar;
}

bool TCtrlListBox::MouseUp(int x, int y)
{
    // A release with no press on the list goes to the bar.
    if (!Pressed)
        return ScrollBar->MouseUp(x, y);
    const bool onRow = HoverIndex >= 0;
    if (onRow) {
        ItemIndex = HoverIndex;
        if (OnChange)
            OnChange(ItemIndex);
    }
    Pressed = false;
    return onRow;
}

void TCtrlListBox::DblClick(int x, int y)
{
    const int row = ItemAt(x, y);
    // Only a double click on the row already hovered counts.
    if (row >= 0 && row == HoverIndex && OnDblClick)
        OnDblClick(row);
}

void TCtrlListBox::NotifyChange()
{
    if (OnChange)
        OnChange(ItemIndex);
}

bool TCtrlListBox::KeyAction(WORD key)
{
    const int count = int(Items.size());
    switch (key) {
    case VK_HOME:
        HoverIndex = -1;
        SetItemIndex(0);
        // On an empty list SetItemIndex leaves -1, and OnChange still reports it; End reports only
        // when there is a real row.
        NotifyChange();
        return true;
    case VK_END:
        HoverIndex = -1;
        SetItemIndex(count - 1);
        if (ItemIndex >= 0)
            NotifyChange();
        return true;
    case VK_UP:
        // Up at the first row does nothing; with no selection, it goes to the last row.
        if (ItemIndex == 0)
            return true;
        HoverIndex = -1;
        SetItemIndex(ItemIndex < 0 ? count - 1 : ItemIndex - 1);
        NotifyChange();
        return true;
    case VK_DOWN:
        HoverIndex = -1;
        // At the last row Down stays there after clamping, but it still notifies.
        SetItemIndex(ItemIndex + 1);
        NotifyChange();
        return true;
    default: return false;
    }
}

void TCtrlListBox::KeyDown(WORD& key)
{
    if (KeyAction(key))
        key = 0;
}
