/*
 * A child window that shows one book page (a TPagina) with the reader's markers above it. Both are
 * painted through an off-screen buffer at the scale and offsets that FitPage works out. ShowBlock
 * loads the page and the markers. StartControls attaches their hosted windows and starts the
 * animation clock. Each paint of a page whose code is above 0 raises the first-page event. Mouse
 * messages lose the margins to become view points, then page points for hit tests, where markers
 * are tried before page controls; Hovered and Pressed decide which control gets the mouse. Three
 * timers share the window: the hover hint, animation frames and one visit record per shown block.
 */
#include "reader/page/LstContent.h"

#include "controls/base/CtrlList.h"
#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTracking.h"
#include "platform/win32/WinUser.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/FirstPageEvent.h"
#include "reader/page/PageFieldHost.h"
#include "reader/page/PageMagnifier.h"
#include "reader/page/ReaderSession.h"
#include "windows/Background.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndBase.h"

#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The window class under which GetHandle creates the view's window.
TNativeClass viewClass{u"TLstContent"};
constexpr int kOutside = -32000;  // a point no control contains: the mouse left the view

}  // namespace

TLstContent::TLstContent(TObject* owner)
    : TPlacedWindow(false), Magnifier(std::make_unique<TPageMagnifier>(*this)),
      FieldHost(std::make_unique<TPageFieldHost>()), Owner(owner)
{
    // Hidden and without size until the book window places it.
    Width = Height = 0;
    Visible = false;
    // Painting the bitmap goes through a replaceable handler. By default it draws the page
    // background and then the page.
    OnPaintBitmap = [](TLstContent* sender, Gdiplus::Graphics* graphics) { sender->PaintBitmap(graphics); };
}

TLstContent::~TLstContent()
{
    // The magnifier holds a reference to this view, so it is closed first.
    Magnifier->Close();
    // Timers and messages of the window must no longer reach this object.
    Detach();
    ReleaseHandle();
    // ClearPage empties both lists and drops the hover pointers before the buffer and the lists
    // themselves are freed.
    ClearPage();
    Buffer.Free();
    ToolList.reset();
    Pagina.reset();
}

// ---- The window ----

HWND TLstContent::GetHandle()
{
    // The window is created lazily, once a parent is known. Until then Handle stays null, and the
    // methods that need it skip their window calls.
    if (Handle || !ParentHandle)
        return Handle;
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (Visible ? WS_VISIBLE : 0);
    return CreateHandle(viewClass, 0, style, Left, Top, Width, Height, ParentHandle);
}

void TLstContent::SetParentHandle(HWND parent)
{
    TPlacedWindow::SetParentHandle(parent);
    GetHandle();
}

void TLstContent::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    if (Handle) {
        // With a window, the size is left to WM_SIZE, which stores it and calls Resize. Without
        // one it is stored and laid out here.
        MoveWindow(Handle, left, top, width, height, 1);
        return;
    }
    Width = width;
    Height = height;
    Resize();
}

void TLstContent::Show(bool value)
{
    Visible = value;
    if (Handle)
        ShowWindow(Handle, value ? SW_SHOW : SW_HIDE);
}

void TLstContent::Invalidate()
{
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

LRESULT TLstContent::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window has no frame of its own: the margins are the frame, outside the view's points.
    const int x = GET_X_LPARAM(lParam) - Margins.left, y = GET_Y_LPARAM(lParam) - Margins.top;
    switch (message) {
    case WM_SIZE:
        // LOWORD and HIWORD of lParam hold the new client width and height.
        Width = LOWORD(std::uintptr_t(lParam));
        Height = HIWORD(std::uintptr_t(lParam));
        Resize();
        return 0;
    // Returning 1 reports the background as erased, so it is not cleared before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        // The guard ends the paint on every exit from the case, including an exception from
        // PaintWindow.
        const auto end = qScopeGuard([&] { EndPaint(hwnd, &ps); });
        PaintWindow(dc);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    // Keys and the wheel are passed to the parent window, and its answer is returned.
    case WM_MOUSEWHEEL: return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    case WM_TIMER: TimerTick(wParam); return 0;
    case WM_LBUTTONDOWN:
        // Taking focus on a click lets key messages reach this window, and through it the parent.
        SetFocus(hwnd);
        MouseDown(x, y);
        return 0;
    case WM_MOUSEMOVE: MouseMove(x, y); return 0;
    case WM_MOUSELEAVE: MouseLeave(); return 0;
    case WM_LBUTTONUP: MouseUp(x, y); return 0;
    // Handle is cleared so that later calls stop using a destroyed window.
    case WM_DESTROY: Handle = nullptr; return DefWindowProcW(hwnd, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void TLstContent::Resize()
{
    // The bitmap size and fit follow the new size first, then the field host's area, and then the
    // anchors place the controls.
    SetBitmapSize(Width, Height);
    PlaceFieldHost();
    LayoutControls();
}

HWND TLstContent::FieldHostHandle()
{
    PlaceFieldHost();
    // The host's area is refreshed before its window is asked for, so it covers the current view
    // inside the margins.
    return FieldHost->GetHandle(Handle);
}

void TLstContent::PlaceFieldHost()
{
    FieldHost->SetArea(RECT{Margins.left, Margins.top, Width - Margins.right, Height - Margins.bottom});
}

// ---- Painting ----

void TLstContent::PaintWindow(HDC dc)
{
    // SetBitmapSize frees the buffer on a size change, so the next paint creates it again at the
    // new size.
    Buffer.Ensure(BitmapWidth, BitmapHeight);
    Gdiplus::Graphics* graphics = Buffer.Canvas();
    if (!graphics)
        return;
    if (OnBeforePaint)
        OnBeforePaint(this, graphics);
    if (OnPaintBitmap)
        OnPaintBitmap(this, graphics);
    if (OnAfterPaint)
        OnAfterPaint(this, graphics);
    if (Pagina)
        Pagina->PaintCopyright(graphics, BitmapHeight - Margins.bottom);
    if (dc)
        Buffer.CopyTo(dc);
    // The event is raised on every paint of a coded page, but it drops its listeners after running
    // them, so each one runs once.
    if (Pagina && Pagina->GetCode() > 0)
        RaiseFirstPagePainted();
    // A picture that a script or an answer changed may have started to move.
    UpdateAnimationTimer();
}

void TLstContent::RepaintNow()
{
    if (!Handle)
        return;
    // Paints straight into the window's DC without waiting for WM_PAINT, so mouse feedback and
    // animation frames show at once.
    const HDC dc = GetDC(Handle);
    PaintWindow(dc);
    ReleaseDC(Handle, dc);
}

void TLstContent::PaintBitmap(Gdiplus::Graphics* graphics)
{
    PaintPageBackground(graphics);
    PaintPage(graphics);
}

void TLstContent::PaintBackground(Gdiplus::Graphics* graphics)
{
    if (CurrentStyle)
        CurrentStyle->PaintBackground(graphics, ParentHandle, 0, 0);
}

void TLstContent::PaintPageBackground(Gdiplus::Graphics* graphics)
{
    if (TBackground* background = Pagina ? Pagina->GetBackground() : nullptr)
        background->Paint(graphics);
}

RECT TLstContent::VisibleRect() const { return Transform().VisibleRect(Width, Height); }

void TLstContent::PaintPage(Gdiplus::Graphics* graphics)
{
    const RECT visible = VisibleRect();
    // Page points are scaled first and then shifted by the margins, fitting offset and scroll,
    // with the shift appended so it is in window pixels. With scale 2, margin 10, offset 0 and
    // scroll 100, page x 60 lands at 120 + 10 - 100 = 30.
    graphics->ScaleTransform(Scale, Scale);
    graphics->TranslateTransform(Gdiplus::REAL(Margins.left + OffsetX - ScrollX),
                                 Gdiplus::REAL(Margins.top + OffsetY - ScrollY), Gdiplus::MatrixOrderAppend);
    // Every page control lies under every marker; within a list the lower layer goes first.
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
                list->PaintLayerRect(graphics, 0, 0, layer, visible);
    graphics->ResetTransform();
}

// ---- Placement, zoom and scrolling ----

void TLstContent::SetPagina(std::unique_ptr<TPagina> page)
{
    // The hover pointers point into the old page, which the assignment frees, so they are cleared
    // first.
    Hovered = nullptr;
    HintControl = nullptr;
    Pagina = std::move(page);
}

void TLstContent::SetCentred(bool value)
{
    // An unchanged value returns early, so the fit is not recomputed.
    if (value == Centred)
        return;
    Centred = value;
    ComputeScale();
}

void TLstContent::SetStretchMode(int mode)
{
    if (mode == StretchMode)
        return;
    StretchMode = mode;
    ComputeScale();
}

void TLstContent::SetZoom(float factor)
{
    // The test is against Scale, the fitted value, not against ZoomFactor.
    if (factor == Scale)
        return;
    ZoomFactor = factor;
    Scale = factor;
    // Scale takes the new factor at once, so the viewports that ScrollTo sets use it. ComputeScale
    // may then replace it with the fitted value.
    ScrollTo(ScrollX, ScrollY);
    ComputeScale();
}

void TLstContent::ScrollTo(int x, int y)
{
    ScrollX = x;
    ScrollY = y;
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->SetViewport(x - OffsetX, y - OffsetY, Scale);
    Magnifier->UpdateScroll();
}

void TLstContent::SetMargins(const RECT& rect)
{
    Margins = rect;
    PlaceFieldHost();
}

void TLstContent::SetScrollBarEdges(int vertBarLeft, int horzBarTop)
{
    VertBarLeft = vertBarLeft;
    HorzBarTop = horzBarTop;
}

void TLstContent::SetBitmapSize(int width, int height)
{
    // Only a real size change frees the buffer, but the page learns its area on every call.
    if (width != BitmapWidth || height != BitmapHeight)
        Buffer.Free();
    BitmapWidth = width;
    BitmapHeight = height;
    if (Pagina)
        Pagina->SetAreaSize(width, height);
    ComputeScale();
}

void TLstContent::ComputeScale()
{
    TPageFitInput input;
    input.Zoom = ZoomFactor;
    input.StretchMode = StretchMode;
    input.Centred = Centred;
    input.Width = Width;
    input.Height = Height;
    input.Margins = Margins;
    // Without a page the extent is empty.
    input.Extent = Pagina ? Pagina->GetExtent() : RECT{0, 0, 0, 0};
    input.VertBarLeft = VertBarLeft;
    input.HorzBarTop = HorzBarTop;
    input.PageAreaWidth = PageAreaWidth;
    // FitPage derives the scale and offsets from the zoom, stretch mode, centring, window size,
    // margins, extent and scroll-bar edges; the view only stores them.
    const TPageTransform fit = FitPage(input);
    Scale = fit.Scale;
    OffsetX = fit.OffsetX;
    OffsetY = fit.OffsetY;
}

void TLstContent::UpdateExtent()
{
    RECT extent = Pagina ? Pagina->GetExtent() : RECT{0, 0, 0, 0};
    // Markers may lie beyond the page, so their extent widens it. ExtentWidth limits where MoveTo
    // lets a marker go.
    if (ToolList)
        ToolList->AddExtent(extent);
    ExtentWidth = extent.right;
    ExtentHeight = extent.bottom;
}

// Every coordinate conversion goes through one TPageTransform, so painting, hit tests and screen
// points agree.
TPageTransform TLstContent::Transform() const { return TPageTransform{Scale, OffsetX, OffsetY, ScrollX, ScrollY}; }

POINT TLstContent::ViewToPage(int x, int y) const { return Transform().ViewToPage(x, y); }

POINT TLstContent::PageToView(POINT point) const { return Transform().PageToView(point); }

POINT TLstContent::PageToScreen(POINT point)
{
    POINT view = PageToView(point);
    // Window points include the frame that the margins keep around the view's points.
    view.x += Margins.left;
    view.y += Margins.top;
    if (Handle)
        ClientToScreen(Handle, &view);
    return view;
}

// ---- Controls ----

TCtrlObject* TLstContent::GetControl(int index) { return Pagina ? Pagina->GetControl(index) : nullptr; }

TPagina* TLstContent::GetPagina() { return Pagina.get(); }

TCtrlList* TLstContent::GetToolList()
{
    // The list is made on first use, so a page without markers has none.
    if (!ToolList)
        ToolList = CreateToolList();
    return ToolList.get();
}

std::unique_ptr<TCtrlList> TLstContent::CreateToolList() { return std::make_unique<TCtrlList>(); }

void TLstContent::LoadReaderMarks(int block)
{
    if (!Session)
        return;
    // Each marker is anchored to the current size and given the owner window. Then release passes
    // it to the tool list, and the unique_ptr gives it up.
    for (std::unique_ptr<TCtrlToolBase>& marker : Session->LoadMarks(block)) {
        marker->StoreAnchors(Width, Height);
        marker->SetOwnerWindow(OwnerWindow);
        GetToolList()->Add(marker.release());
    }
}

void TLstContent::LoadPage(int block)
{
    // The page object is kept between blocks and reloaded, so only the first load creates it.
    if (!Pagina)
        Pagina = std::make_unique<TPagina>();
    Pagina->LoadFromDatabase(block);
    Pagina->SetAreaSize(BitmapWidth, BitmapHeight);
}

void TLstContent::StartControls()
{
    // Controls build their hosted windows only for an owner component: without an owner of
    // its own, the view, which outlives them, is theirs.
    TObject* owner = Owner ? Owner : this;
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->AttachAll(owner, FieldHostHandle());
    // Animation time counts from here: TimerTick passes the milliseconds since this moment.
    AnimStart = GetTickCount();
    UpdateAnimationTimer();
}

void TLstContent::WaitForControls(bool attach)
{
    if (!Pagina)
        return;
    if (attach)
        Pagina->AttachAll(Owner ? Owner : this, FieldHostHandle());
    const std::uint32_t start = GetTickCount();
    std::uint32_t deadline = start;
    // WaitUntilReady may move deadline later, to when the controls expect to be ready, and
    // ControlWaitLimit caps it. A page ready in 5000 ms with a limit of 2000 waits 2000 ms.
    Pagina->WaitUntilReady(deadline);
    deadline = std::min(deadline, start + ControlWaitLimit);
    // Messages are pumped in 50 ms steps, so hosted controls keep working while the view waits.
    while (GetTickCount() < deadline) {
        ProcessMessages();
        QThread::msleep(50);
    }
}

void TLstContent::UpdateAnimationTimer()
{
    // Timers need a window. Without one the flag is reset, so a later call with a window starts
    // the timer.
    if (!Handle) {
        Animating = false;
        return;
    }
    // Edit mode never animates. The timer is started only on a change to animating, and killed
    // whenever nothing should move.
    const bool animate = Pagina && !Pagina->EditMode && Pagina->HasAnimations();
    if (animate && !Animating)
        SetTimer(Handle, kAnimTimer, kAnimInterval, nullptr);
    else if (!animate)
        KillTimer(Handle, kAnimTimer);
    Animating = animate;
}

void TLstContent::StopControls()
{
    StopHintTimer();
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->DetachAll();
}

void TLstContent::AfterShow() {}

void TLstContent::LayoutControls()
{
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->ApplyAnchors(Width, Height);
}

void TLstContent::StoreAnchors(int width, int height)
{
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->StoreAnchors(width, height);
}

void TLstContent::ShowBlock(int block, int)
{
    const bool windowExists = Handle != nullptr;
    // The visit wait restarts with every block: the old timer is killed before loading and a new
    // one set after. A visit is therefore recorded only for a block still shown when the interval
    // ends.
    if (windowExists)
        KillTimer(Handle, kVisitTimer);
    LoadPage(block);
    LoadReaderMarks(block);
    LayoutControls();
    if (ParentHandle)
        InvalidateRect(ParentHandle, nullptr, 0);
    // The new page's extent changes the fit.
    ComputeScale();
    if (windowExists)
        SetTimer(Handle, kVisitTimer, kVisitInterval, nullptr);
}

void TLstContent::LoadLanguage(int)
{
    if (!ModuloDatos || !ProgramLanguage)
        return;
    ProgramLanguage->LoadFromDocument(ReadLanguageDocument());
}

// This view resolves no aliases and answers 0.
int TLstContent::FindPageByAlias(const QString&) { return 0; }
int TLstContent::FindElementByAlias(const QString&) { return 0; }

void TLstContent::LoadAnswers(const QString& text)
{
    if (!Session)
        return;
    // The guard repaints even if loading the answers throws. Without a page nothing is loaded, but
    // the view still repaints.
    const auto repaint = qScopeGuard([this] { Invalidate(); });
    if (Pagina)
        Session->LoadAnswers(*Pagina, text);
}

int TLstContent::FindPreviousVisited() { return Session ? Session->FindPreviousVisited() : -1; }

int TLstContent::ReaderUser() const { return Session ? Session->ReaderUser : 0; }

void TLstContent::ClearPage()
{
    Hovered = nullptr;
    HintControl = nullptr;
    if (Pagina)
        Pagina->Clear(true);
    if (ToolList)
        ToolList->Clear(true);
}

void TLstContent::AttachWindow(TWndBase* window)
{
    OwnerWindow = window;
    // Controls and markers need the owner window for commands such as tips and dialogs.
    for (TCtrlList* list : {static_cast<TCtrlList*>(Pagina.get()), ToolList.get()})
        if (list)
            list->SetOwnerWindow(window);
}

void TLstContent::RemoveControl(TCtrlObject* control, bool free)
{
    if (!control)
        return;
    // Hover pointers to the control are cleared first, so no later mouse event reaches it. It is
    // then taken out of both lists, since either may hold it.
    if (Hovered == control)
        Hovered = nullptr;
    if (HintControl == control)
        HintControl = nullptr;
    if (ToolList)
        ToolList->Remove(control, false);
    if (Pagina)
        Pagina->Remove(control, false);
    if (free)
        delete control;
}

// Insert modes apply only to a page whose code is above 0; otherwise the mode is 0.
void TLstContent::SetInsertMode(int mode) { InsertMode = (Pagina && Pagina->GetCode() > 0) ? mode : 0; }

TColor TLstContent::GetBackColor()
{
    const TBackground* background = Pagina ? Pagina->GetBackground() : nullptr;
    // A page without a background, or with bmNone, counts as white.
    if (!background || background->BackMode == bmNone)
        return 0xFFFFFF;
    return background->BackColor;
}

bool TLstContent::PageHidesBackground()
{
    const TBackground* background = Pagina ? Pagina->GetBackground() : nullptr;
    // True only for a solid or gradient background that covers the whole bitmap, such as left 0,
    // top 0 and 800 by 600 on an 800 by 600 bitmap.
    return background && (background->BackMode == bmSolid || background->BackMode == bmGradient) &&
           background->Left <= 0 && background->Top <= 0 && background->Left + background->Width >= BitmapWidth &&
           background->Top + background->Height >= BitmapHeight;
}

bool TLstContent::GetMark(double& mark)
{
    double maximum = 0, obtained = 0;
    for (int i = 0; Pagina && i < Pagina->Count(); ++i)
        if (TCtrlObject* control = Pagina->GetControl(i); control && !control->Evaluate(maximum, obtained))
            return false;
    obtained = std::max(obtained, 0.0);
    // The mark is out of 10. A negative total counts as 0, and a maximum near zero gives 0. 7 of
    // 14 points gives 5.
    mark = std::fabs(maximum) > 0.0001 ? obtained * 10 / maximum : 0;
    return true;
}

// ---- Timers ----

void TLstContent::TimerTick(UINT_PTR id)
{
    switch (id) {
    case kHoverHintTimer:
        // The hint fires once: its timer is stopped before the hint is shown.
        StopHintTimer();
        ShowHoverHint();
        break;
    case kAnimTimer:
        UpdateAnimationTimer();
        // Animating is checked again first, since the page may have changed. A repaint follows
        // only when a control reports a change in the visible area.
        if (Animating && Pagina->AnimateControls(GetTickCount() - AnimStart, VisibleRect()))
            RepaintNow();
        break;
    case kVisitTimer:
        if (!Session)
            break;  // a view without a reader records no visits
        // Once per showing: the next block shown starts the wait again.
        if (Handle)
            KillTimer(Handle, kVisitTimer);
        if (Pagina)
            Session->RecordVisit(*Pagina);
        break;
    default: break;
    }
}

// ---- Input ----

TCtrlObject* TLstContent::ControlAt(int x, int y)
{
    // Markers are tested first, matching the paint order that puts them above the page.
    if (ToolList)
        if (TCtrlObject* marker = ToolList->ControlAt(x, y))
            return marker;
    return Pagina ? Pagina->ControlAt(x, y) : nullptr;
}

TCtrlObject* TLstContent::FindMarker(const QString& className, int code)
{
    // The search runs from the last marker down and matches both the type name and the code.
    for (int i = ToolList ? ToolList->Count() - 1 : -1; i >= 0; --i) {
        auto* marker = dynamic_cast<TCtrlToolBase*>(ToolList->GetControl(i));
        if (marker && marker->GetTypeName() == className && marker->Code == code)
            return marker;
    }
    return nullptr;
}

bool TLstContent::MouseDown(int x, int y)
{
    bool result = false;
    // While the magnifier is active it takes the press, and no control is hovered or pressed.
    if (Magnifier->IsActive()) {
        Magnifier->MouseDown(x, y);
    } else {
        const POINT page = ViewToPage(x, y);
        Hovered = ControlAt(page.x, page.y);
        // A disabled control does not take the press.
        if (Hovered && !Hovered->Enabled)
            Hovered = nullptr;
        result = Hovered ? Hovered->MouseDown(page.x, page.y) : false;
        // Pressed keeps moves going to this control until MouseUp, even outside it.
        Pressed = true;
    }
    if (result)
        RepaintNow();
    // Any press cancels a pending hover hint.
    StopHintTimer();
    return result;
}

bool TLstContent::MouseMove(int x, int y)
{
    POINT page = ViewToPage(x, y);
    if (!Pressed) {
        POINT cursor;
        GetCursorPos(&cursor);
        // When another window lies under the cursor, the point becomes kOutside, so hovered
        // controls see the mouse leave. During a press the real point is kept for dragging.
        if (WindowFromPoint(cursor) != Handle)
            page = POINT{kOutside, kOutside};
    }
    bool result = false;
    if (!Pressed) {
        TCtrlObject* target = ControlAt(page.x, page.y);
        if (target != Hovered) {
            if (Hovered)
                result = Hovered->MouseMove(page.x, page.y);  // lets it leave its hover look
            Hovered = target;
            // A new target starts the hint cycle again.
            HintControl = nullptr;
        }
        if (!HintControl) {
            StopHintTimer();
            if (target && target->GetShowHint() && Handle) {
                HintControl = target;
                // A wait below 1 posts the timer message at once, so the hint takes the same path
                // as a timed one.
                if (target->WaitHint < 1)
                    PostMessageW(Handle, WM_TIMER, kHoverHintTimer, 0);
                else
                    HintTimer = SetTimer(Handle, kHoverHintTimer, target->WaitHint, nullptr);
            }
        }
    }
    if (Hovered)
        result = Hovered->MouseMove(page.x, page.y) || result;
    if (Handle) {
        const HWND holder = GetCapture();
        // Capture is taken while a control is hovered or pressed, so moves outside the window
        // still arrive. It is released only when this window holds it, and never taken from
        // another window.
        if (!holder || holder == Handle) {
            if (Hovered || Pressed)
                SetCapture(Handle);
            else if (holder)
                ReleaseCapture();
        }
        // A dialog or a menu that a click opened takes the capture: the view then learns from
        // the window layer that the mouse went over another window.
        if (Hovered) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = Handle;
            // Leave tracking asks for WM_MOUSELEAVE, which MouseLeave turns into the control's
            // exit.
            TrackMouseEvent(&track);
        }
    }
    if (result)
        RepaintNow();
    return result;
}

void TLstContent::MouseLeave()
{
    // During a press the control keeps the mouse; with nothing hovered there is nothing to leave.
    if (Pressed || !Hovered)
        return;
    TCtrlObject* left = std::exchange(Hovered, nullptr);
    HintControl = nullptr;
    StopHintTimer();
    // The control learns it was left through a move to kOutside, as in MouseMove.
    if (left->MouseMove(kOutside, kOutside))
        RepaintNow();
}

bool TLstContent::MouseUp(int x, int y)
{
    Pressed = false;
    bool result = false;
    // The release goes only to the control that was hovered, in page points.
    if (!Magnifier->IsActive() && Hovered) {
        const POINT page = ViewToPage(x, y);
        result = Hovered->MouseUp(page.x, page.y);
    }
    // Capture is released only if this window holds it.
    if (Handle && GetCapture() == Handle)
        ReleaseCapture();
    if (result)
        RepaintNow();
    return result;
}

void TLstContent::StopHintTimer()
{
    // HintTimer 0 means no timer runs; a hint posted at once never sets it.
    if (!HintTimer)
        return;
    if (Handle)
        KillTimer(Handle, kHoverHintTimer);
    HintTimer = 0;
}

void TLstContent::ShowHoverHint()
{
    // Checked again when the timer fires, since the hovered control may no longer want a hint.
    if (!Hovered || !Hovered->GetShowHint())
        return;
    const QString text = Hovered->GetHint();
    if (text.isEmpty() || !ShowToolTipHandler)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The tip is placed at the cursor's screen position and shown through ShowToolTipHandler.
    ShowToolTipHandler(OwnerWindow, cursor.x, cursor.y, Hovered, text);
}
