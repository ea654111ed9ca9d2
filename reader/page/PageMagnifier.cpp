/*
 * Drives a zoom window over the page view that shows the page and its markers enlarged around the
 * point under the window's centre. The window is made on first use, and its paint and destroy
 * callbacks are pointed at this object. Close unhooks both callbacks before freeing the window.
 * The view forwards its scroll position and mouse clicks here.
 */
#include "reader/page/PageMagnifier.h"

#include "controls/base/CtrlList.h"
#include "controls/records/Pagina.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstContent.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndCtrlZoom.h"

TPageMagnifier::TPageMagnifier(TLstContent& view) : View(view) {}

TPageMagnifier::~TPageMagnifier() { Close(); }

void TPageMagnifier::Close()
{
    if (ZoomWindow) {
        // The callbacks are cleared first, so destroying the window inside reset cannot release
        // the pointer being reset or paint through it.
        ZoomWindow->OnPaintContent = nullptr;
        ZoomWindow->OnDestroy = nullptr;
        ZoomWindow.reset();
    }
}

TWndCtrlZoom* TPageMagnifier::Window()
{
    if (!ZoomWindow) {
        ZoomWindow = std::make_unique<TWndCtrlZoom>();
        ZoomWindow->SetParentHandle(View.Handle);
        ZoomWindow->OnPaintContent = [this](Gdiplus::Graphics* graphics) { Paint(graphics); };
        // A window object goes with its window, also when a parent window takes it along.
        ZoomWindow->OnDestroy = [this] { (void)ZoomWindow.release(); };
        UpdateScroll();
    }
    return ZoomWindow.get();
}

bool TPageMagnifier::IsActive() const
{
    return ZoomWindow && ZoomWindow->Handle && IsWindowVisible(ZoomWindow->Handle);
}

void TPageMagnifier::Show(bool on)
{
    // Hiding before any window exists does nothing; showing makes the window.
    if (!on && !ZoomWindow)
        return;
    if (on)
        Window()->SetPagina(View.Pagina.get());
    ZoomWindow->Show(on);
}

void TPageMagnifier::UpdateScroll()
{
    if (IsActive())
        ZoomWindow->SetScrollPos(View.ScrollX, View.ScrollY);
}

void TPageMagnifier::MouseDown(int x, int y)
{
    // The zoom window must already exist here. The point moves from page area to view client
    // (margins added), then to the screen, then to the zoom window.
    ZoomWindow->SetPagina(View.Pagina.get());
    SetActiveWindow(ZoomWindow->GetHandle());
    POINT screen{x + View.Margins.left, y + View.Margins.top};
    if (View.Handle)
        ClientToScreen(View.Handle, &screen);
    ZoomWindow->MouseDown(screen.x - ZoomWindow->Left, screen.y - ZoomWindow->Top);
}

void TPageMagnifier::Paint(Gdiplus::Graphics* graphics)
{
    if (!ZoomWindow)
        return;
    const double factor = ZoomWindow->Zoom;
    const int hw = ZoomWindow->Width / 2, hh = ZoomWindow->Height / 2;
    // This is half the source size in page units. For example, Width 200 at Zoom 2 gives hw 100
    // and sw 50, so source spans 100 units from centre.x − 50.
    const int sw = RoundEven(hw / factor), sh = RoundEven(hh / factor);
    POINT parent{ZoomWindow->Left + hw, ZoomWindow->Top + hh};
    POINT view = parent;
    if (View.ParentHandle)
        ScreenToClient(View.ParentHandle, &parent);
    if (View.Handle)
        ScreenToClient(View.Handle, &view);
    const POINT centre = View.ViewToPage(view.x - View.Margins.left, view.y - View.Margins.top);
    RECT source;
    source.left = centre.x - sw;
    source.top = centre.y - sh;
    source.right = RoundEven(ZoomWindow->Width / factor + source.left);
    source.bottom = RoundEven(ZoomWindow->Height / factor + source.top);
    if (CurrentStyle)
        CurrentStyle->PaintBackground(graphics, View.ParentHandle, parent.x - sw, parent.y - sh);
    View.PaintPageBackground(graphics);
    if (View.Pagina)
        View.Pagina->PaintSnapshot(graphics, source.left, source.top, source);
    if (View.ToolList)
        View.ToolList->PaintRect(graphics, source.left, source.top, source);
}
