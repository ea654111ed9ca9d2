/*
 * Keeps all rows in one list whose levels form an outline and shows them by a walk: a closed row
 * hides the deeper rows after it, and without ShowAll only code-0 rows are displayed. MeasureRows
 * sizes every row, Relayout turns the walk into scroll ranges, and PaintControls and RowAt both
 * step one row height per displayed row from FirstShown, so painting and hit-testing agree. Mouse
 * moves raise a row, a release toggles and goes to it, and cmBlockShown selects and scrolls to the
 * shown block's row.
 */
#include "reader/indexes/WndIndexer.h"

#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "reader/indexes/ListElement.h"
#include "reader/page/BookNavigator.h"
#include "windows/CommandCodes.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"
#include "windows/WndScrollBar.h"

#include <algorithm>

// Only widths above 1024 get the wide pane: 1280 gives 380, 1024 gives 254.
int IndexWidthForScreen(int screenWidth) { return screenWidth > 1024 ? 380 : 254; }

// The bars get a parent and an owner only in HandleCreated, which the destructor checks.
TWndIndexer::TWndIndexer()
    : Rows(std::make_unique<TListObject>(32)), NormalBrush(Gdiplus::Color()), SelectBrush(Gdiplus::Color()),
      ShadowBrush(Gdiplus::Color())
{
    VertBar = new TWndScrollBar;
    HorzBar = new TWndScrollBar;
}

TWndIndexer::~TWndIndexer()
{
    // The bars are children once the window exists; before that they are only ours.
    for (TWndScrollBar* bar : {VertBar, HorzBar})
        if (!bar->Owner)
            delete bar;
    HotRow = CurrentRow = CurrentTopic = nullptr;
}

// ---- Settings ----

void TWndIndexer::SetMargins(const RECT& margins)
{
    // Resize at the unchanged size remeasures the rows once the window exists.
    Margins = margins;
    Resize(Width, Height);
}

void TWndIndexer::SetNormalColor(TColor color)
{
    NormalColor = color;
    NormalBrush.SetColor(Gdiplus::Color(ColorToGdiColor(color, 255)));
}

void TWndIndexer::SetSelectColor(TColor color)
{
    SelectColor = color;
    SelectBrush.SetColor(Gdiplus::Color(ColorToGdiColor(color, 255)));
}

void TWndIndexer::SetShadowColor(TColor color)
{
    ShadowColor = color;
    ShadowBrush.SetColor(Gdiplus::Color(ColorToGdiColor(color, 255)));
}

void TWndIndexer::ApplyStyle(TStyleBookIndex& style)
{
    Buffer.Free();
    // The horizontal bar scrolls pixels, 8 per small and 24 per large change; a large vertical
    // change is 10 rows.
    HorzBar->SetHorizontal(1);
    HorzBar->SetSmallChange(8);
    HorzBar->SetLargeChange(24);
    VertBar->SetLargeChange(10);
    MaxWidth = kIndexMaxWidth;
    // A pane narrower than the new minimum is widened at once.
    MinWidth = std::max(style.BackInfo.GetMinWidth(), kIndexMinWidth);
    if (MinWidth > Width)
        SetWidth(MinWidth);
    SetNormalColor(style.NormalColor);
    SetSelectColor(style.SelectColor);
    SetShadowColor(style.ShadowColor);
    VertBar->LoadSkin(StylePackage, style.VertBarImage);
    HorzBar->LoadSkin(StylePackage, style.HorzBarImage);
    // Over a book background picture the pane's centre stays see-through.
    if (CurrentStyle && CurrentStyle->BackgroundImage)
        style.BackInfo.Color = POINT{0, 0};
    Background->SetDefaults();
    Background->SetImage(StylePackage, style.BackgndImage);
    Background->SetBackInfo(style.BackInfo);
    if (CurrentStyle)
        Background->SetBackColor(CurrentStyle->ColorBackg);
    if (style.BackInfo.BkType == 1)
        Background->SetMaskImage(StylePackage, style.BackgPattern, style.BackgPattAng);
    RECT margins = style.ClientRect;
    LogoImage = CurrentStyle ? CurrentStyle->LogoImage.get() : nullptr;
    // The background starts below the logo, and the top margin grows by the background's Top.
    if (LogoImage) {
        Background->SetPosition(0, int(LogoImage->GetHeight()));
        margins.top += Background->Top;
        LogoRect = CurrentStyle->LogoZANRect;
    } else {
        Background->SetPosition(0, 0);
    }
    SetMargins(margins);
}

// ---- Rows ----

void TWndIndexer::ActivateRow(TIndexRow*) {}
void TWndIndexer::LoadRows(int) {}

void TWndIndexer::Reload(int param)
{
    // Clearing first drops every pointer into the old rows before new ones are loaded.
    ClearRows();
    LoadRows(param);
    UpdateRows();
}

void TWndIndexer::ClearRows()
{
    SetHotRow(nullptr);
    HotRow = CurrentRow = CurrentTopic = nullptr;
    Rows->Clear(true);
    FirstShown = 0;
    VertBar->Position = 0;
}

void TWndIndexer::UpdateRows()
{
    MeasureRows();
    Relayout();
}

const Gdiplus::Font* TWndIndexer::GetRowStyle(int index, TIndexRow* row)
{
    // Headings and rows whose sibling run holds a deeper row get the bold font.
    return GroupHasChildren(index, row->Level) ? ProgramFonts.InterfaceFontBold.get()
                                               : ProgramFonts.InterfaceFont.get();
}

// Every row is measured, not only those from FirstShown on: a rebuilt list may be painted or
// hit-tested anywhere.
void TWndIndexer::MeasureRows()
{
    Gdiplus::Bitmap surface(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&surface);
    // The table answers GroupHasChildren per row in one lookup; once cleared, later calls scan
    // neighbours instead.
    GroupsWithChildren = FindGroupsWithChildren();
    for (int i = 0; i < RowCount(); ++i) {
        TIndexRow* row = Row(i);
        row->Font = GetRowStyle(i, row);
        row->Measure(&graphics, Width, Height);
    }
    GroupsWithChildren.clear();
}

// A run of siblings lasts while the rows stay at its level or deeper; the runs still open form
// a stack whose levels rise. A run pushed onto another shows a deeper row inside that one, and
// a run opened just after deeper rows were closed has those rows before its first sibling.
std::vector<char> TWndIndexer::FindGroupsWithChildren() const
{
    struct Run {
        std::int32_t level;
        size_t id;
    };
    std::vector<Run> open;
    std::vector<char> deeper;  // per run
    std::vector<size_t> runOf(static_cast<size_t>(RowCount()));
    for (int i = 0; i < RowCount(); ++i) {
        const std::int32_t level = Row(i)->Level;
        bool closedDeeper = false;
        while (!open.empty() && open.back().level > level) {
            open.pop_back();
            closedDeeper = true;
        }
        // Levels 0,1,1,2,1 give runs A, B, C: the level-2 row marks B, B marks A, the last row
        // stays in B, so the rows get 1,1,1,0,1.
        if (open.empty() || open.back().level < level) {
            if (!open.empty())
                deeper[open.back().id] = 1;
            open.push_back({level, deeper.size()});
            // Levels 0,2,1: the 1 closes the level-2 run, so the new level-1 run is marked.
            deeper.push_back(closedDeeper ? 1 : 0);
        }
        runOf[size_t(i)] = open.back().id;
    }
    std::vector<char> groups(runOf.size());
    for (size_t i = 0; i < runOf.size(); ++i)
        groups[i] = deeper[runOf[i]];
    return groups;
}

int TWndIndexer::NextInWalk(int index) const
{
    const TIndexRow* row = Row(index);
    ++index;
    // A closed Level 1 row at 3, Level 2 rows at 4 and 5 and a Level 1 row at 6: the walk goes
    // from 3 to 6.
    if (!row->Expanded)
        while (index < RowCount() && Row(index)->Level > row->Level)
            ++index;
    return index;
}

std::int32_t TWndIndexer::VisibleCount() const
{
    std::int32_t count = 0;
    for (int i = 0; i < RowCount(); i = NextInWalk(i))
        if (IsDisplayed(Row(i)))
            ++count;
    return count;
}

std::int32_t TWndIndexer::VisibleIndexOf(const TIndexRow* row) const
{
    std::int32_t count = 0;
    for (int i = 0; i < RowCount(); i = NextInWalk(i)) {
        if (Row(i) == row)
            return count;
        if (IsDisplayed(Row(i)))
            ++count;
    }
    // A row the walk never reaches, or null, gets the count of all displayed rows.
    return count;
}

// A letter heading is as wide as the pane whatever its width: it never asks for the
// horizontal bar, which would otherwise show under every dictionary.
void TWndIndexer::Relayout()
{
    int extent = 0;
    for (int i = 0; i < RowCount(); i = NextInWalk(i))
        if (!dynamic_cast<const TIndexLetter*>(Row(i)))
            extent = std::max(extent, Row(i)->TextX + Row(i)->TextWidth);
    HorzBar->SetMax(extent);
    VertBar->SetMax(VisibleCount());
    // An inner height of 400 fits 22 rows. The vertical bar is decided first, since its width
    // comes off the horizontal bar's space.
    const int rowsFit = (Height - Margins.top - Margins.bottom) / kIndexRowHeight;
    int freeWidth = Width - Margins.left - Margins.right;
    const bool needV = rowsFit < VertBar->Max;
    if (needV)
        freeWidth -= VertBar->Width;
    const bool needH = freeWidth < HorzBar->Max;
    // A bar not needed goes back to 0, so nothing stays scrolled out of reach.
    if (!needH)
        HorzBar->SetPosition(0);
    if (!needV)
        VertBar->SetPosition(0);
    HorzBar->SetPageSize(freeWidth);
    VertBar->SetPageSize(rowsFit);
    HorzBar->SetVisible(needH);
    VertBar->SetVisible(needV);
}

TIndexRow* TWndIndexer::RowAt(int x, int y) const
{
    // n is the 1-based displayed slot under y, counted from FirstShown: 40 pixels below the top
    // margin gives 40/18 + 1 = 3. Too few rows leave n above 0 and return null.
    int n = (y - Margins.top) / kIndexRowHeight + 1;
    TIndexRow* last = nullptr;
    for (int i = FirstShown; i < RowCount() && n > 0; i = NextInWalk(i))
        if (IsDisplayed(Row(i))) {
            last = Row(i);
            --n;
        }
    // x is turned into row coordinates: scroll offset added, left margin removed.
    if (n == 0 && last && last->HitTest(x + HorzBar->Position - Margins.left))
        return last;
    return nullptr;
}

bool TWndIndexer::GroupHasChildren(int index, int level) const
{
    if (Row(index)->Code == 0)
        return true;
    // Headings always count. The MeasureRows table serves only the row's own level; otherwise the
    // neighbours on both sides are scanned until a shallower row ends the run.
    if (size_t(index) < GroupsWithChildren.size() && level == Row(index)->Level)
        return GroupsWithChildren[size_t(index)] != 0;
    for (int i = index - 1; i >= 0; --i) {
        if (Row(i)->Level > level)
            return true;
        if (Row(i)->Level < level)
            break;
    }
    for (int i = index + 1; i < RowCount(); ++i) {
        if (Row(i)->Level > level)
            return true;
        if (Row(i)->Level < level)
            break;
    }
    return false;
}

TIndexRow* TWndIndexer::GetNextRow()
{
    // With no topic yet, the first row becomes the topic.
    if (!CurrentTopic && RowCount() > 0)
        CurrentTopic = Row(0);
    return RowOrNone(NextTopicRow(*Rows, Rows->IndexOf(CurrentTopic)));
}

TIndexRow* TWndIndexer::GetPreviousRow()
{
    if (!CurrentTopic)
        return GetNextRow();
    return RowOrNone(PreviousTopicRow(*Rows, Rows->IndexOf(CurrentTopic)));
}

void TWndIndexer::GetTopicTexts(QString& previous, QString& next, QString& current, std::int32_t& number)
{
    previous.clear();
    next.clear();
    current.clear();
    number = ShownNumber;
    if (!CurrentTopic)
        return;
    if (const TIndexRow* row = GetPreviousRow())
        previous = row->Caption;
    if (const TIndexRow* row = GetNextRow())
        next = row->Caption;
    current = CurrentTopic->Caption;
}

std::int32_t TWndIndexer::SelectRow(int index, int level, bool& opened)
{
    opened = false;
    // An index outside the list selects nothing and returns the displayed count.
    if (index < 0 || index >= RowCount())
        return VisibleCount();
    Row(index)->Selected = true;
    // Going up, the first row at each lower level is the next branch above: a Level 3 row with
    // level 2 opens the nearest rows at levels 2, 1 and 0.
    for (int i = index - 1; i >= 0 && level >= 0; --i) {
        TIndexRow* row = Row(i);
        if (row->Level != level)
            continue;
        if (!row->Expanded) {
            row->Expanded = true;
            opened = true;
        }
        --level;
    }
    if (opened)
        Relayout();
    return VisibleIndexOf(Row(index));
}

std::int32_t TWndIndexer::GetStartCode() const { return StartCodeOf(*Rows, StartCode); }

std::int32_t TWndIndexer::GetReturnCode() const { return ReturnCode != 0 ? ReturnCode : GetStartCode(); }

// ---- Navigation ----

void TWndIndexer::GoToRow(TIndexRow* row)
{
    if (!row)
        return;
    TIndexRow* target = row;
    // Without ShowAll the row becomes the first page under it; a row with none does nothing.
    if (!ShowAll) {
        const int index = Rows->IndexOf(row);
        target = RowOrNone(index >= 0 ? FirstPageUnder(*Rows, index) : -1);
        if (!target)
            return;
    }
    ActivateRow(target);
}

void TWndIndexer::GoNextPage()
{
    if (TIndexRow* row = RowOrNone(NextPageRow(*Rows, Rows->IndexOf(CurrentRow))))
        ActivateRow(row);
}

void TWndIndexer::GoPreviousPage()
{
    int from = CurrentRow ? Rows->IndexOf(CurrentRow) : -1;
    // With no current row found, the search starts past the last row.
    if (from < 0)
        from = RowCount();
    if (TIndexRow* row = RowOrNone(PreviousPageRow(*Rows, from)))
        ActivateRow(row);
}

std::int32_t TWndIndexer::FindCodeByNumber(std::int32_t number) const { return CodeOfNumber(*Rows, number); }

TIndexRow* TWndIndexer::GetBookRow() const { return RowOrNone(BookOfRow(*Rows, Rows->IndexOf(CurrentTopic))); }

// ---- Window ----

void TWndIndexer::Resize(int width, int height)
{
    TWndPanel::Resize(width, height);
    // Rows are measured against Width and Height.
    if (Handle)
        MeasureRows();
}

void TWndIndexer::HandleCreated()
{
    for (TWndScrollBar* bar : {VertBar, HorzBar}) {
        bar->SetParentHandle(GetHandle());
        // Once a bar has an owner, the destructor no longer deletes it.
        bar->SetOwner(this);
        bar->Update();
    }
}

// The vertical bar runs beside the rows from the first to just above the horizontal bar.
void TWndIndexer::AlignChildren()
{
    VertBar->SetBounds(Width - Margins.right - VertBar->Width - 4, Margins.top, VertBar->Width,
                       Height - Margins.top - Margins.bottom - 8);
    HorzBar->SetBounds(Margins.left + 32, Height - Margins.bottom - 4, Width - Margins.left - Margins.right - 64,
                       HorzBar->Height);
    Relayout();
}

void TWndIndexer::PaintLogo(Gdiplus::Graphics* graphics)
{
    const int w = int(LogoImage->GetWidth()), h = int(LogoImage->GetHeight());
    const int l = LogoRect.left, r = LogoRect.right;
    // The left l and right r columns are copied unscaled and the middle stretched: a 200-wide logo
    // with l 30 and r 40 on a 300-wide pane stretches 130 columns to 230.
    graphics->DrawImage(LogoImage, Gdiplus::Rect(0, 0, l, h), 0, 0, l, h, Gdiplus::UnitPixel);
    graphics->DrawImage(LogoImage, Gdiplus::Rect(l, 0, Width - l - r, h), l, 0, w - l - r, h, Gdiplus::UnitPixel);
    graphics->DrawImage(LogoImage, Gdiplus::Rect(Width - r, 0, r, h), w - r, 0, r, h, Gdiplus::UnitPixel);
}

void TWndIndexer::PaintControls(Gdiplus::Graphics* graphics)
{
    TWndPanel::PaintControls(graphics);
    if (LogoImage)
        PaintLogo(graphics);
    const Gdiplus::TextRenderingHint oldHint = Gdiplus::GetTextRenderingHint(graphics);
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    graphics->SetClip(Gdiplus::Rect(Margins.left, Margins.top, Width - Margins.left - Margins.right,
                                    Height - Margins.top - Margins.bottom));
    const TIndexBrushes brushes{&NormalBrush, &SelectBrush, &ShadowBrush};
    const int x = Margins.left - HorzBar->Position;
    int y = Margins.top;
    // Rows are drawn from FirstShown, one row height apart and shifted left by the horizontal
    // position: the same slots RowAt hit-tests.
    for (int i = FirstShown; i < RowCount() && y < Height - Margins.bottom; i = NextInWalk(i))
        if (IsDisplayed(Row(i))) {
            Row(i)->Paint(graphics, x, brushes, y);
            y += kIndexRowHeight;
        }
    Gdiplus::SetTextRenderingHint(graphics, oldHint);
}

// ---- Mouse ----

void TWndIndexer::SetHotRow(TIndexRow* row)
{
    if (row == HotRow)
        return;
    if (HotRow)
        HotRow->Hot = false;
    HotRow = row;
    if (row)
        row->Hot = true;
    Invalidate(false);
}

// With Width 254 and right margin 6, x from 247 to 252 is the grip.
bool TWndIndexer::OnGrip(int x) const { return Width - Margins.right - 1 <= x && x < Width - 1; }

bool TWndIndexer::PointIsOwn() const
{
    POINT cursor;
    GetCursorPos(&cursor);
    return Handle && WindowFromPoint(cursor) == Handle;
}

void TWndIndexer::MouseWheel(int, int delta, int, int)
{
    // One 120 notch moves one row, a positive delta upward; smaller deltas truncate to nothing.
    if (VertBar->Visible)
        VertBar->SetPosition(VertBar->Position - delta / 120);
}

bool TWndIndexer::MouseMove(int x, int y)
{
    TIndexRow* const oldHot = HotRow;
    bool activity = false;
    bool sizing = Resizing;
    if (Resizing) {
        // The width is DragWidth plus the pointer's travel from PressX, clamped between MinWidth
        // and MaxWidth; the owner realigns so its other children follow.
        SetWidth(std::clamp(DragWidth + (x - PressX), MinWidth, MaxWidth));
        if (Owner) {
            Owner->AlignChildren();
            Owner->Update();
        }
        SetHotRow(nullptr);
    } else if (PointIsOwn() && OnGrip(x)) {
        sizing = true;
        SetHotRow(nullptr);
    } else {
        activity = TrackMouse(x, y);
        // A row lights only when no panel control is hot and the pointer is over the pane itself.
        SetHotRow(!HotControl && PointIsOwn() ? RowAt(x, y) : nullptr);
    }
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(sizing ? IDC_SIZEWE : IDC_ARROW)));
    // Holding the capture while a control is active, a row is raised or the edge dragged makes the
    // move that leaves the pane come here and clear it.
    const bool hold = activity || HotRow || Resizing;
    if (hold && GetCapture() != Handle) {
        SetCapture(GetHandle());
    } else if (!hold && GetCapture() == Handle) {
        ReleaseCapture();
        PassMoveOn();
    }
    return activity || HotRow != oldHot;
}

// While the pane held the capture, the pointer's first move over another window came here: the
// window under it never saw it. A bar button just below the pane would then be pressed without
// having been entered, and stay lit after the pointer left it, as it never asked to hear so.
void TWndIndexer::PassMoveOn() const
{
    POINT cursor;
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    // Nothing is sent without a window under the pointer, over the pane itself, or when a capture
    // is held again.
    if (!under || under == Handle || GetCapture())
        return;
    ScreenToClient(under, &cursor);
    SendMessageW(under, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

bool TWndIndexer::MouseDown(int x, int y)
{
    if (TWndPanel::MouseDown(x, y))
        return true;
    if (HotRow) {
        // The raised look goes while the button is down.
        HotRow->Hot = false;
        Invalidate(false);
        return true;
    }
    // A press in the right margin starts a drag, keeping the width at the press, yet still reports
    // unhandled.
    if (Width - Margins.right <= x && x < Width) {
        Resizing = true;
        DragWidth = Width;
        SetCapture(GetHandle());
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZEWE)));
    }
    return false;
}

bool TWndIndexer::MouseUp(int x, int y)
{
    const bool handled = TWndPanel::MouseUp(x, y);
    Resizing = false;
    if (handled)
        return true;
    TIndexRow* row = HotRow;
    if (!row)
        return false;
    // A release over the raised row restores its look, toggles its branch and goes to it, then
    // lays out again since the displayed rows changed.
    row->Hot = true;
    row->Expanded = !row->Expanded;
    GoToRow(row);
    Relayout();
    Invalidate(false);
    return true;
}

// ---- Commands ----

void TWndIndexer::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case cmBlockShown: {
        int index = -1;
        // When several rows carry the block's code, the last one is taken.
        for (int i = 0; i < RowCount(); ++i) {
            Row(i)->Selected = false;
            if (Row(i)->Code == std::int32_t(command.Value))
                index = i;
        }
        // A block not in the list passes index -1 and level -1.
        int level = -1;
        if (index >= 0) {
            CurrentRow = Row(index);
            ShownNumber = CurrentRow->Position;
            level = CurrentRow->Level - 1;
        }
        bool opened = false;
        // With Position 10 and PageSize 20, place 35 moves the bar to 16, making the row the last
        // one shown.
        const std::int32_t pos = SelectRow(index, level, opened);
        // A pane too low for a single row has nothing to bring into view.
        if (pos < VertBar->Position)
            VertBar->SetPosition(pos);
        else if (VertBar->PageSize > 0 && pos - VertBar->PageSize >= VertBar->Position)
            VertBar->SetPosition(pos - VertBar->PageSize + 1);
        Invalidate(false);
        break;
    }
    case cmScrollVert: {
        // Value counts displayed rows to skip; FirstShown becomes the list index where the walk
        // stands after passing them.
        int passed = 0;
        int i = 0;
        while (i < RowCount() && passed < command.Value) {
            if (IsDisplayed(Row(i)))
                ++passed;
            i = NextInWalk(i);
        }
        FirstShown = i;
        SetHotRow(nullptr);
        Invalidate(false);
        break;
    }
    // PaintControls reads the horizontal offset from the bar.
    case cmScrollHorz: Invalidate(false); break;
    default: TWndPanel::HandleCommand(command);
    }
}
