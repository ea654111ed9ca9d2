/*
 * Makes a dialog a layered popup. At each update its whole picture is painted into a fresh 32-bit
 * buffer and pushed to the system. Invalidations just repeat that push, and WM_PAINT is only
 * acknowledged. Enter and Escape go to Accept and Cancel before the base's key handling.
 */
#include "windows/WndDialog.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/OffscreenBuffer.h"

#include <algorithm>

TWndDialog::TWndDialog()
{
    Background->BackColor = clNone;
    Visible = false;
    // With Movable set, a press on no control drags the dialog when CaptureOnHover is also set.
    Movable = true;
}

void TWndDialog::CreateParams(DWORD& style, DWORD& exStyle)
{
    style = WS_POPUP | WS_CLIPSIBLINGS;
    exStyle = WS_EX_LAYERED;
}

void TWndDialog::KeyDown(UINT& key)
{
    if (!AnswerKey(key))
        TWndBase::KeyDown(key);
}

bool TWndDialog::AnswerKey(UINT& key)
{
    // A key is consumed only when Accept or Cancel returns true; otherwise TWndBase::KeyDown gets
    // it.
    if ((key == VK_RETURN && Accept()) || (key == VK_ESCAPE && Cancel())) {
        key = 0;
        return true;
    }
    return false;
}

void TWndDialog::Show(bool value)
{
    TWndBase::Show(value);
    // A layered window shows nothing until a picture is pushed, so showing pushes one at once.
    if (Visible)
        Update();
}

// The picture is composed from scratch at every call; nothing is cached between them.
void TWndDialog::Update()
{
    if (!Handle || Width <= 0 || Height <= 0)
        return;
    TOffscreenBuffer buffer(32);
    const HDC memory = buffer.Ensure(Width, Height);
    if (!memory)
        return;
    {
        Gdiplus::Graphics graphics(memory);
        PaintWindow(&graphics);
    }
    // Forces full alpha inside the BkRect margins: margins of 6 on a 100-wide window make columns
    // 6 to 93 opaque.
    if (OpaqueCentre) {
        const RECT& bk = Background->BackInfo.BkRect;
        SetOpaqueRect(buffer.Header(), buffer.Bits(), bk.top, Height - bk.bottom, bk.left, Width - bk.right, 255);
    }
    const SIZE size{Width, Height};
    const POINT origin{0, 0};
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    UpdateLayeredWindow(Handle, nullptr, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA);
}

void TWndDialog::Invalidate(bool) { Update(); }

void TWndDialog::InvalidateRect(const RECT&, bool) { Update(); }

// The system keeps the pushed picture: a paint request only needs to be answered.
void TWndDialog::Paint(HDC dc)
{
    if (dc)
        return;
    PAINTSTRUCT ps;
    BeginPaint(Handle, &ps);
    EndPaint(Handle, &ps);
}

Gdiplus::ARGB TWndDialog::GetBackColor() { return 0; }

// A modal dialog whose window goes (with its owner, say) ends its loop as a cancel.
void TWndDialog::DestroyHandle()
{
    if (ModalResult == 0)
        ModalResult = 2;
    TWndBase::DestroyHandle();
}

// The window layer keeps a picture's rows top-down whatever the sign of its height.
void TWndDialog::SetOpaqueRect(const BITMAPINFOHEADER& header, void* pixels, int firstRow, int endRow, int firstColumn,
                               int endColumn, BYTE alpha)
{
    if (!pixels || header.biBitCount != 32)
        return;
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // Bounds are clipped to the picture; an empty range writes nothing.
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    firstColumn = std::max(firstColumn, 0);
    endColumn = std::min(endColumn, width);
    auto* bytes = static_cast<BYTE*>(pixels);
    for (int row = firstRow; row < endRow; ++row) {
        BYTE* pixel = bytes + (qint64(row) * width + firstColumn) * 4;
        for (int column = firstColumn; column < endColumn; ++column, pixel += 4) {
            for (int colour = 0; colour < 3; ++colour)
                pixel[colour] = BYTE((pixel[colour] * alpha) >> 8);
            pixel[3] = alpha;
        }
    }
}
