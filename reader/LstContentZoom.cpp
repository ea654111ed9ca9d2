/*
 * Drives the content view's magnifier. The zoom window is created on first use, kept in step with
 * the view's scroll position and painted by the view itself through its paint callback. PaintZoom
 * maps the magnifier's centre from screen to view and page coordinates. It then redraws the area
 * around that centre from the style background, the page background, the page snapshot and the
 * tool list.
 */
#include "reader/LstContent.h"

#include "controls/base/CtrlList.h"
#include "controls/records/Pagina.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndCtrlZoom.h"

// ---- Magnifier ----

TWndCtrlZoom* TLstContent::GetZoomWindow()
{
    if (!ZoomWindow) {
        ZoomWindow = std::make_unique<TWndCtrlZoom>();
        ZoomWindow->SetParentHandle(Handle);
        ZoomWindow->OnPaintContent = [this](Gdiplus::Graphics* graphics) { PaintZoom(graphics); };
        // A window object goes with its window, also when a parent window takes it along.
        ZoomWindow->OnDestroy = [this] { (void)ZoomWindow.release(); };
        UpdateZoomScroll();
    }
    return ZoomWindow.get();
}

bool TLstContent::IsZoomActive() const
{
    return ZoomWindow && ZoomWindow->Handle && IsWindowVisible(ZoomWindow->Handle);
}

void TLstContent::ShowZoom(bool on)
{
    // Hiding a magnifier that was never made creates nothing; showing one creates it if needed and
    // gives it the current page.
    if (!on && !ZoomWindow)
        return;
    if (on)
        GetZoomWindow()->SetPagina(Pagina.get());
    ZoomWindow->Show(on);
}

void TLstContent::UpdateZoomScroll()
{
    if (IsZoomActive())
        ZoomWindow->SetScrollPos(ScrollX, ScrollY);
}

void TLstContent::PaintZoom(Gdiplus::Graphics* graphics)
{
    if (!ZoomWindow)
        return;
    const double factor = ZoomWindow->Zoom;
    const int hw = ZoomWindow->Width / 2, hh = ZoomWindow->Height / 2;
    // These are half the source size in page units: for a 200-pixel-wide magnifier at zoom 2, hw
    // is 100 and sw comes from RoundEven(50).
    const int sw = RoundEven(hw / factor), sh = RoundEven(hh / factor);
    POINT parent{ZoomWindow->Left + hw, ZoomWindow->Top + hh};
    POINT view = parent;
    if (ParentHandle)
        ScreenToClient(ParentHandle, &parent);
    if (Handle)
        ScreenToClient(Handle, &view);
    const POINT centre = ViewToPage(view.x - Margins.left, view.y - Margins.top);
    RECT source;
    source.left = centre.x - sw;
    source.top = centre.y - sh;
    source.right = RoundEven(ZoomWindow->Width / factor + source.left);
    source.bottom = RoundEven(ZoomWindow->Height / factor + source.top);
    if (CurrentStyle)
        CurrentStyle->PaintBackground(graphics, ParentHandle, parent.x - sw, parent.y - sh);
    PaintPageBackground(graphics);
    if (Pagina)
        Pagina->PaintSnapshot(graphics, source.left, source.top, source);
    if (ToolList)
        ToolList->PaintRect(graphics, source.left, source.top, source);
}
