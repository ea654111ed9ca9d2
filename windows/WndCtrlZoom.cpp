#include "windows/WndCtrlZoom.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

constexpr double kZoomStep = 0.1;
constexpr double kWheelUnitsPerZoom = 1800.0;  // one notch of 120 is 1/15
// Repeated steps of 0.1 drift off 1.0 by a few units of the last place.
constexpr double kZoomFloorSlack = 1e-9;

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

double AtLeastOne(double zoom) { return zoom <= 1.0 + kZoomFloorSlack ? 1.0 : zoom; }

}  // namespace

TWndCtrlZoom::TWndCtrlZoom()
{
    const TBackInfo info(SIZE{12, 12}, SIZE{12, 14}, SIZE{16, 12}, SIZE{16, 14}, RECT{12, 12, 16, 16}, RECT{6, 6, 8, 8},
                         RECT{6, 6, 8, 8}, POINT{-1, -1});
    Background->SetBackMode(bmNineGrid);
    Background->SetImage(StylePackage, QStringLiteral("ToolZoomMask.png"));
    Background->SetBackInfo(info);
    Width = 400;
    Height = 200;
}

TWndCtrlZoom::~TWndCtrlZoom()
{
    OnPaintContent = nullptr;
    StopTimer();
}

void TWndCtrlZoom::SetPagina(TPagina* page)
{
    Pagina = page;
    POINT cursor;
    GetCursorPos(&cursor);
    SetPosition(cursor.x - Width / 2, cursor.y - Height / 2);
}

void TWndCtrlZoom::SetZoom(double factor)
{
    if (factor == Zoom)
        return;
    Zoom = factor;
    Invalidate(false);
}

void TWndCtrlZoom::SetScrollPos(int x, int y)
{
    if (x == ScrollX && y == ScrollY)
        return;
    ScrollX = x;
    ScrollY = y;
    Invalidate(false);
}

// ---- Picture ----

// The magnified page inside the frame's inset, then the mask frame over it.
void TWndCtrlZoom::RenderContent(int width, int height)
{
    const HDC memory = Buffer.Ensure(width, height);
    if (!memory)
        return;
    Gdiplus::Graphics graphics(memory);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    if (Pagina) {
        const RECT& inset = Background->BackInfo.ClRect;
        graphics.SetClip(
            Gdiplus::Rect(inset.left, inset.top, width - inset.left - inset.right, height - inset.top - inset.bottom));
        graphics.ScaleTransform(Gdiplus::REAL(Zoom), Gdiplus::REAL(Zoom));
        if (OnPaintContent)
            OnPaintContent(&graphics);
        else
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.ResetClip();
        graphics.ResetTransform();
    }
    Background->SetSize(width, height);
    Background->Paint(&graphics);
}

void TWndCtrlZoom::Invalidate(bool updateNow)
{
    RenderContent(Width, Height);
    TWndDialog::Invalidate(updateNow);
}

void TWndCtrlZoom::InvalidateRect(const RECT&, bool updateNow) { Invalidate(updateNow); }

// Pushes the picture already rendered.
void TWndCtrlZoom::Update()
{
    if (!Handle || !Buffer.Allocated())
        return;
    const SIZE size{Buffer.Width(), Buffer.Height()};
    const POINT origin{0, 0};
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    UpdateLayeredWindow(Handle, nullptr, nullptr, &size, Buffer.DC(), &origin, 0, &blend, ULW_ALPHA);
}

// ---- Bounds ----

int TWndCtrlZoom::FitWidth(int width) const
{
    const int mask = Background->Image ? int(Background->Image->GetWidth()) : 1;
    return std::max(std::min(width, GetSystemMetrics(SM_CXSCREEN)), mask);
}

int TWndCtrlZoom::FitHeight(int height) const
{
    const int mask = Background->Image ? int(Background->Image->GetHeight()) : 1;
    return std::max(std::min(height, GetSystemMetrics(SM_CYSCREEN)), mask);
}

// The picture at the new place is pushed before the window moves, so it never shows stale content.
void TWndCtrlZoom::SetBounds(int left, int top, int width, int height)
{
    UINT unchanged = 0;
    if (!StoreBounds(left, top, FitWidth(width), FitHeight(height), unchanged) || !Handle)
        return;
    Invalidate(false);
    MoveToBounds(SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | unchanged);
}

void TWndCtrlZoom::Resize(int width, int height)
{
    if (Buffer.Allocated())
        Buffer.Ensure(width, height);
    TWndDialog::Resize(width, height);
}

// ---- Showing and the refresh timer ----

// A lens over the page, not a window of the desktop's: a tool window without a caption, which no
// window manager frames, names or lists.
void TWndCtrlZoom::CreateParams(DWORD& style, DWORD& exStyle)
{
    TWndDialog::CreateParams(style, exStyle);
    exStyle |= WS_EX_TOOLWINDOW;
}

void TWndCtrlZoom::Show(bool value)
{
    if (value) {
        // The first picture is there before the window appears.
        GetHandle();
        RenderContent(Width, Height);
        Update();
    }
    TWndDialog::Show(value);
    if (Visible && Handle) {
        TimerId = SetTimer(Handle, kGeneralTimer, kZoomRefresh, nullptr);
    } else {
        StopTimer();
    }
}

void TWndCtrlZoom::Timer(UINT_PTR) { Invalidate(false); }

// ---- Mouse and keys ----

void TWndCtrlZoom::MouseWheel(int, int delta, int, int) { SetZoom(AtLeastOne(Zoom - delta / kWheelUnitsPerZoom)); }

// The glass jumps its centre to the cursor, then drags from there.
bool TWndCtrlZoom::MouseDown(int, int)
{
    POINT cursor;
    GetCursorPos(&cursor);
    {
        QScopedValueRollback<bool> recentring(Recentring, true);
        SetBounds(cursor.x - Width / 2, cursor.y - Height / 2, Width, Height);
    }
    return TWndDialog::MouseDown(Width / 2, Height / 2);
}

bool TWndCtrlZoom::MouseMove(int x, int y)
{
    if (InMove || Recentring)
        return false;
    QScopedValueRollback<bool> inMove(InMove, true);
    if (!KeyHeld(VK_LBUTTON) || !KeyHeld(VK_CONTROL))
        return TWndDialog::MouseMove(x, y);
    ResizeByCtrlDrag(x, y);
    return false;
}

// Grows or shrinks around the centre by the mouse's distance from it; the cursor goes back to
// the centre, so each move counts from there.
void TWndCtrlZoom::ResizeByCtrlDrag(int x, int y)
{
    const int cx = Left + Width / 2, cy = Top + Height / 2;
    const int dx = x + Left - cx, dy = y + Top - cy;
    int width = Width + 2 * dx, height = Height + 2 * dy;
    int left = Left - dx, top = Top - dy;
    {
        QScopedValueRollback<bool> recentring(Recentring, true);
        SetCursorPos(cx, cy);
    }
    if (FitWidth(width) != width) {
        width = FitWidth(width);
        left = width < Width + 2 * dx ? cx - width / 2 : Left;
    }
    if (FitHeight(height) != height) {
        height = FitHeight(height);
        top = height < Height + 2 * dy ? cy - height / 2 : Top;
    }
    SetBounds(left, top, width, height);
}

void TWndCtrlZoom::KeyDown(UINT& key)
{
    if (key != 'Z' && key != 'X')
        return;
    const bool grow = key == 'Z';
    key = 0;
    if (!KeyHeld(VK_CONTROL)) {
        SetZoom(grow ? Zoom + kZoomStep : AtLeastOne(Zoom - kZoomStep));
        return;
    }
    // One pixel on each side, around the centre; a size at its limit stays where it is.
    const int width = FitWidth(Width + (grow ? 2 : -2)), height = FitHeight(Height + (grow ? 2 : -2));
    SetBounds(Left + (Width - width) / 2, Top + (Height - height) / 2, width, height);
}
