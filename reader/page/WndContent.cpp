/*
 * The content window sits between its owner and a page view it owns. It lays out two skinned
 * scroll bars inside the style's margins, hands their positions to the view as the scroll offset,
 * and passes mouse input on in the view's own coordinates. The view does the painting and calls
 * back twice: before the page, for the book background and a clip to the frame's inside, and after
 * it, for the frame. The frame is cached as a bitmap for the current size and copied only in tiles
 * that hold visible pixels. Showing a block resets both bars, rebuilds the view's page and layout,
 * and tells a styled window's owner with cmBlockShown; marker commands call the user-mark
 * operations and then take the marker off the page.
 */
#include "reader/page/WndContent.h"

#include "controls/records/Pagina.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstContent.h"
#include "reader/page/PageMagnifier.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndPostit.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndScrollBar.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Small and large steps of both scroll bars, set in ApplyStyle.
constexpr int kBarSmallChange = 8;
constexpr int kBarLargeChange = 24;
constexpr int kBarGap = 4;     // between a bar and the frame, and between the bars' areas
constexpr int kBarStart = 96;  // the bars leave the frame's corner ornaments free
// Pixels each bar stops short of the margin at its far end.
constexpr int kBarEndGap = 32;
constexpr int kWheelDivisor = 10;  // one notch of 120 scrolls 12 pixels

}  // namespace

// The bars exist from here on, but they get a parent handle only in HandleCreated, and their skins
// and steps only in ApplyStyle.
TWndContent::TWndContent(TLstContent* pageView) : PageView(pageView)
{
    // Nothing covers or clips the page until a style gives the frame.
    Background->SetBackMode(bmNone);
    Background->BackInfo.StRect = RECT{0, 0, 0, 0};
    VertBar = new TWndScrollBar();
    HorzBar = new TWndScrollBar();
    VertBar->SetOwner(this);
    HorzBar->SetOwner(this);
}

TWndContent::~TWndContent()
{
    // The view's window goes before this one, which is its parent.
    PageView.reset();
}

// Marks the window styled, so ShowBlock reports cmBlockShown from now on. It drops the cached
// frame layer so the next PaintOver rebuilds it from the new images. Resize at the end hands the
// current size to the view's bitmap again.
void TWndContent::ApplyStyle(TStyleWindBackgnd& style)
{
    Styled = true;
    HorzBar->SetHorizontal(1);
    for (TWndScrollBar* bar : {VertBar, HorzBar}) {
        bar->SetSmallChange(kBarSmallChange);
        bar->SetLargeChange(kBarLargeChange);
    }
    VertBar->LoadSkin(StylePackage, style.VertBarImage);
    HorzBar->LoadSkin(StylePackage, style.HorzBarImage);
    Background->SetDefaults();
    Background->SetBackMode(style.BackMode);
    Background->SetImage(StylePackage, style.BackgndImage);
    Background->SetBackInfo(style.BackInfo);
    // Without a current style the background keeps the colour it had after SetDefaults.
    if (CurrentStyle)
        Background->SetBackColor(CurrentStyle->ColorBackg);
    frameLayer_.reset();
    SetMargins(style.ClientRect);
    Resize(Width, Height);
}

void TWndContent::SetMargins(const RECT& rect)
{
    // The view gets the margins before AlignChildren sets its bounds, so its own layout already
    // uses them.
    if (PageView)
        PageView->SetMargins(rect);
    Margins = rect;
    AlignChildren();
}

// ---- Window ----

void TWndContent::HandleCreated()
{
    if (PageView) {
        // The hooks are set before the view is shown, so its first paint already draws the
        // background and frame; the destructor resets the view before this window goes, which
        // keeps the captured this valid for them.
        PageView->OnBeforePaint = [this](TLstContent*, Gdiplus::Graphics* graphics) { PaintBehind(graphics); };
        PageView->OnAfterPaint = [this](TLstContent*, Gdiplus::Graphics* graphics) { PaintOver(graphics); };
        PageView->SetParentHandle(Handle);
        PageView->Show(true);
    }
    for (TWndScrollBar* bar : {VertBar, HorzBar}) {
        bar->SetParentHandle(Handle);
        // The result is unused: the call is made so each bar has its handle before AlignChildren
        // places it.
        bar->GetHandle();
    }
    AlignChildren();
}

void TWndContent::CreateParams(DWORD&, DWORD&) {}

// The view's bitmap follows the whole window, not only the area inside the margins.
void TWndContent::Resize(int width, int height)
{
    TWndBase::Resize(width, height);
    if (PageView)
        PageView->SetBitmapSize(width, height);
}

void TWndContent::AlignChildren()
{
    // Before the window has a handle this does nothing, and HandleCreated repeats the layout. For
    // example, with width 800, right margin 20 and a vertical bar 16 wide, that bar's left edge is
    // 800-20-16-4 = 760, and it runs from m.top+96 down to 32 above the bottom margin.
    if (!Handle)
        return;
    const int w = Width, h = Height;
    const RECT& m = Margins;
    VertBar->SetBounds(w - m.right - VertBar->Width - kBarGap, m.top + kBarStart, VertBar->Width,
                       (h - m.bottom - kBarEndGap) - (m.top + kBarStart));
    HorzBar->SetBounds(m.left + kBarStart, h - m.bottom - HorzBar->Height - kBarGap,
                       (w - m.right - kBarEndGap) - (m.left + kBarStart), HorzBar->Height);
    if (PageView) {
        // The view learns the bars' inner edges: the vertical bar's left and the horizontal bar's
        // top.
        PageView->SetScrollBarEdges(VertBar->Left, HorzBar->Top);
        PageView->SetBounds(0, 0, w, h);
    }
    UpdateScrollBars();
}

void TWndContent::UpdateScrollBars()
{
    if (!PageView)
        return;
    // The page's size in screen pixels is its extent times the zoom. The vertical need is decided
    // first against the whole area; if a vertical bar is needed, the width left of it is tested
    // again for the horizontal one. Example: extents 1000x2000 at scale 0.5 give cw=500 and
    // ch=1000. In a 700x800 window with 20-pixel margins, aw=660 and ah=760, so only the vertical
    // bar shows. Width becomes VertBar->Left-24, and if that is still at least 500 there is no
    // horizontal bar.
    const int cw = RoundEven(PageView->ExtentWidth * double(PageView->Scale));
    const int ch = RoundEven(PageView->ExtentHeight * double(PageView->Scale));
    int aw = std::max(0, Width - Margins.left - Margins.right);
    int ah = std::max(0, Height - Margins.top - Margins.bottom);
    bool needH = aw < cw;
    const bool needV = ah < ch;
    if (needV) {
        aw = VertBar->Left - Margins.left - kBarGap;
        needH = cw > 0 && aw < cw;
    }
    if (needH)
        HorzBar->SetPageSize(aw);
    else
        HorzBar->SetPosition(0);
    if (needV)
        VertBar->SetPageSize(needH ? HorzBar->Top - Margins.top - kBarGap : ah);
    else
        VertBar->SetPosition(0);
    HorzBar->Show(needH);
    VertBar->Show(needV);
    HorzBar->SetMax(cw);
    VertBar->SetMax(ch);
    // The page sizes and maxima have changed, so the bars' positions are pushed to the view again.
    ApplyScroll();
}

void TWndContent::ApplyScroll()
{
    // The bar positions are the view's offsets in zoomed pixels, the same units as the maxima set
    // in UpdateScrollBars.
    if (PageView)
        PageView->ScrollTo(HorzBar->Position, VertBar->Position);
}

void TWndContent::UpdateLayout()
{
    if (!PageView)
        return;
    // The extent is refreshed first because UpdateScrollBars reads ExtentWidth and ExtentHeight.
    PageView->UpdateExtent();
    UpdateScrollBars();
}

// ---- Blocks ----

void TWndContent::ShowBlock(int block, int viewParam)
{
    // While Busy is set, HandleCommand ignores the bars' scroll commands, so resetting their
    // positions below does not scroll or repaint the old page.
    Busy = true;
    SetCursorMode(0);
    HotControl = nullptr;  // the page's controls are about to be freed
    VertBar->SetPosition(0);
    HorzBar->SetPosition(0);
    // The old page is cleared before the new block is loaded, and the view is attached to this
    // window before its controls start.
    if (PageView) {
        PageView->ClearPage();
        PageView->ShowBlock(block, viewParam);
        PageView->AttachWindow(this);
        PageView->StartControls();
    }
    UpdateLayout();
    Busy = false;
    if (PageView)
        PageView->Invalidate();
    // Only a styled window with an owner reports, with the block code as the command's value.
    if (Styled && Owner)
        ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, cmBlockShown, block));
}

void TWndContent::GoToBlock(int block, int viewParam, int y)
{
    SetCursorMode(0);
    TPagina* shown = PageView ? PageView->GetPagina() : nullptr;
    // Codes below 1 and the block already shown are ignored, so y is not applied either then.
    if (block < 1 || (shown && shown->GetCode() == block))
        return;
    ShowBlock(block, viewParam);
    // y is limited to the range from 0 to Max-Height: with Max 3000 and Height 600, a y of 2800
    // becomes 2400.
    VertBar->SetPosition(std::max(0, std::min(y, VertBar->Max - Height)));
}

void TWndContent::SetZoom(float factor)
{
    if (!PageView)
        return;
    PageView->SetZoom(factor);
    UpdateLayout();
    PageView->Invalidate();
}

void TWndContent::SetStretchMode(int mode)
{
    if (!PageView)
        return;
    PageView->SetStretchMode(mode);
    UpdateLayout();
    PageView->Invalidate();
}

float TWndContent::GetZoom() const { return PageView ? PageView->Scale : 1.0f; }

int TWndContent::GetStretchMode() const { return PageView ? PageView->StretchMode : 0; }

void TWndContent::SetCursorMode(int mode)
{
    if (PageView)
        PageView->SetInsertMode(mode);
}

// -1 when there is no view.
int TWndContent::GetLastVisited() { return PageView ? PageView->FindPreviousVisited() : -1; }

bool TWndContent::IsZoomActive() const { return PageView && PageView->Magnifier->IsActive(); }

void TWndContent::ShowZoom(bool on)
{
    if (PageView)
        PageView->Magnifier->Show(on);
}

// ---- Commands and input ----

void TWndContent::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case cmScrollVert:
    case cmScrollHorz:
        // A scroll while ShowBlock is resetting, or with no view, is dropped. Otherwise the new
        // offset goes to the view, which is then repainted through RepaintNow.
        if (Busy || !PageView)
            return;
        ApplyScroll();
        Invalidate(false);
        PageView->RepaintNow();
        return;
    case cmEditPostit:
        // The sender becomes the dialog's owner; dynamic_cast gives null when the sender is not a
        // window. The open post-it windows are refreshed afterwards to show the edited note.
        EditPostit(dynamic_cast<TWndBase*>(command.Sender), int(command.Value));
        RefreshPostitWindows();
        return;
    case cmGoToPostit: GoToPostit(int(command.Value)); return;
    case cmDeletePostit:
        DeletePostit(int(command.Value));
        // FindMarker matches the marker's class by name, given here as text.
        RemoveMarker(QStringLiteral("TCtrlToolPostit"), int(command.Value));
        RefreshPostitWindows();
        return;
    case cmDeletePoint:
        // No window lists reading points here, so none is refreshed.
        DeleteReadingPoint(int(command.Value));
        RemoveMarker(QStringLiteral("TCtrlToolPoint"), int(command.Value));
        return;
    default: TWndBase::HandleCommand(command);
    }
}

void TWndContent::GoToPostit(int code)
{
    int block = 0, x = 0, y = 0;
    // When there is no such post-it, its place stays at 0.
    GetPostitPlace(code, block, x, y);
    if (!Owner)
        return;
    // The reader asked for this note: also on the page already shown, it is scrolled into view.
    if (PageView && PageView->GetPagina() && PageView->GetPagina()->GetCode() == block && block > 0) {
        ScrollToY(y);
        return;
    }
    // A post-it on another page, or with block 0, goes to the owner as cmGoToBlock, with y carried
    // in TextValue.
    auto record = std::make_unique<TWndCommand>(this, cmGoToBlock, block);
    record->TextValue = y;
    ExecuteCommand(Owner, std::move(record));
}

void TWndContent::ScrollToY(int y)
{
    // Same limit as in GoToBlock: between 0 and VertBar->Max-Height.
    VertBar->SetPosition(std::max(0, std::min(y, VertBar->Max - Height)));
    ApplyScroll();
    Invalidate(false);
    if (PageView)
        PageView->RepaintNow();
}

void TWndContent::RemoveMarker(const QString& className, int code)
{
    if (!PageView)
        return;
    if (TCtrlObject* marker = PageView->FindMarker(className, code)) {
        // HotControl is cleared before the marker is freed, so it never points at a freed control;
        // the page is invalidated even when no marker was found.
        if (HotControl == marker)
            HotControl = nullptr;
        PageView->RemoveControl(marker, true);
    }
    PageView->Invalidate();
}

bool TWndContent::MouseMove(int x, int y)
{
    // Window coordinates are moved by the view's position and the margins: a click at (120,80),
    // with the view at (0,0) and margins 20 and 30, reaches the view as (100,50).
    return PageView && PageView->MouseMove(x - PageView->Left - Margins.left, y - PageView->Top - Margins.top);
}

bool TWndContent::MouseDown(int x, int y)
{
    return PageView && PageView->MouseDown(x - PageView->Left - Margins.left, y - PageView->Top - Margins.top);
}

bool TWndContent::MouseUp(int x, int y)
{
    return PageView && PageView->MouseUp(x - PageView->Left - Margins.left, y - PageView->Top - Margins.top);
}

void TWndContent::MouseWheel(int, int delta, int, int)
{
    // Only a visible vertical bar scrolls: a forward notch of +120 lowers the position by 12,
    // which moves up the page.
    if (VertBar->Visible)
        VertBar->SetPosition(VertBar->Position - delta / kWheelDivisor);
}

void TWndContent::ContentToScreen(POINT& point)
{
    if (PageView)
        point = PageView->PageToScreen(point);
}

void TWndContent::RectToScreen(RECT& rect)
{
    // After the base conversion the rectangle is shifted by the view's offset inside this window.
    TWndBase::RectToScreen(rect);
    if (PageView) {
        rect.left += PageView->Left;
        rect.right += PageView->Left;
        rect.top += PageView->Top;
        rect.bottom += PageView->Top;
    }
}

Gdiplus::ARGB TWndContent::GetBackColor()
{
    // Without a view the colour is white, fully opaque.
    return ColorToGdiColor(PageView ? PageView->GetBackColor() : 0xFFFFFF, 255);
}

// ---- Painting: the view paints the whole area through these two ----

void TWndContent::Paint(HDC dc)
{
    // The view paints the whole area in its own window. A call with a dc does nothing, and a paint
    // message only has its update region validated through BeginPaint and EndPaint.
    if (dc || !Handle)
        return;
    PAINTSTRUCT ps;
    BeginPaint(Handle, &ps);
    EndPaint(Handle, &ps);
}

void TWndContent::PaintWindow(Gdiplus::Graphics*) {}

void TWndContent::PaintBehind(Gdiplus::Graphics* graphics)
{
    const RECT& inset = Background->BackInfo.StRect;  // the frame's edges
    // inner is the window minus the frame's edges. For 800x600 with edges 10, 20, 30 and 40, inner
    // is (10,20,760,540), and the bands are (0,0,800,20), (0,560,800,40), (0,20,10,540) and
    // (770,20,30,540).
    const Gdiplus::Rect inner(inset.left, inset.top, Width - inset.left - inset.right,
                              Height - inset.top - inset.bottom);
    if (PageView && !PageView->PageHidesBackground()) {
        PageView->PaintBackground(graphics);
    } else if (PageView) {
        // Inside the frame an opaque page background hides the book's: only the edges need it,
        // painted as four bands, since a rectangular clip lets the picture be copied row by row.
        const Gdiplus::Rect bands[] = {{0, 0, Width, inner.Y},
                                       {0, inner.GetBottom(), Width, Height - inner.GetBottom()},
                                       {0, inner.Y, inner.X, inner.Height},
                                       {inner.GetRight(), inner.Y, Width - inner.GetRight(), inner.Height}};
        for (const Gdiplus::Rect& band : bands) {
            // A side with no inset gives an empty band, which is skipped.
            if (band.Width <= 0 || band.Height <= 0)
                continue;
            graphics->SetClip(band);
            PageView->PaintBackground(graphics);
        }
    }
    // The page that follows is drawn only inside the frame; this clip stays until PaintOver resets
    // it.
    graphics->SetClip(inner);
}

void TWndContent::PaintOver(Gdiplus::Graphics* graphics)
{
    // The frame covers the whole window, so the page's clip is lifted first.
    graphics->ResetClip();
    if (!frameLayer_ || int(frameLayer_->GetWidth()) != Width || int(frameLayer_->GetHeight()) != Height)
        BuildFrameLayer();
    for (const Gdiplus::Rect& tile : frameTiles_)
        graphics->DrawImage(frameLayer_.get(), tile, tile.X, tile.Y, tile.Width, tile.Height, Gdiplus::UnitPixel);
}

void TWndContent::BuildFrameLayer()
{
    // A size of 0 leaves no layer and no tiles, so PaintOver draws nothing. Each row of 32-pixel
    // tiles is scanned, and neighbouring tiles with content are merged into one rectangle. With
    // width 100, tiles start at 0, 32, 64 and 96; if only the first and last have pixels, the row
    // gives (0,top,32,h) and (96,top,4,h).
    constexpr int kTile = 32;
    frameTiles_.clear();
    frameLayer_.reset();
    if (Width <= 0 || Height <= 0)
        return;
    frameLayer_ = std::make_unique<Gdiplus::Bitmap>(Width, Height, Gdiplus::PixelFormat32bppPARGB);
    // A window past the largest picture the drawing layer makes gets no frame layer.
    if (frameLayer_->GetLastStatus() != Gdiplus::Ok || frameLayer_->GetWidth() == 0) {
        frameLayer_.reset();
        return;
    }
    {
        // The scope ends the Graphics before LockBits reads the bitmap.
        Gdiplus::Graphics layer(frameLayer_.get());
        Background->Paint(&layer);
    }
    // Runs of tiles along each row that hold any pixel that is not fully transparent.
    Gdiplus::BitmapData pixels;
    if (frameLayer_->LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &pixels) !=
        Gdiplus::Ok) {
        frameLayer_.reset();
        return;
    }
    // Unlocks on every return after a successful lock.
    const auto unlock = qScopeGuard([&] { frameLayer_->UnlockBits(&pixels); });
    auto shown = [&pixels](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            // Rows are found through Stride, since a row may be padded past Width*4 bytes; in
            // premultiplied ARGB, a zero top byte means a fully transparent pixel.
            const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels.Scan0) +
                                                                      y * pixels.Stride);
            for (int x = left; x < right; ++x)
                if ((line[x] >> 24) != 0)
                    return true;
        }
        return false;
    };
    for (int top = 0; top < Height; top += kTile) {
        // The last row of tiles is shorter when Height is not a multiple of 32, and so is the last
        // tile of each row when Width is not.
        const int bottom = std::min(top + kTile, Height);
        int runStart = -1;
        for (int left = 0; left < Width; left += kTile) {
            const int right = std::min(left + kTile, Width);
            if (shown(left, top, right, bottom)) {
                if (runStart < 0)
                    runStart = left;
            } else if (runStart >= 0) {
                frameTiles_.emplace_back(runStart, top, left - runStart, bottom - top);
                runStart = -1;
            }
        }
        if (runStart >= 0)
            frameTiles_.emplace_back(runStart, top, Width - runStart, bottom - top);
    }
}
