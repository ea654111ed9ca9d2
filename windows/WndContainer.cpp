#include "windows/WndContainer.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

TWndContainer::~TWndContainer()
{
    FreeBuffer();
}

void TWndContainer::FreeBuffer()
{
    if (OldBitmap) {
        SelectObject(MemoryDC, OldBitmap);
        OldBitmap = nullptr;
    }
    if (MemoryDC)
        DeleteDC(MemoryDC);
    if (Bitmap)
        DeleteObject(Bitmap);
    MemoryDC = nullptr;
    Bitmap = nullptr;
}

void TWndContainer::Resize(int width, int height)
{
    TWndBase::Resize(width, height);
    FreeBuffer();
}

void TWndContainer::Paint(HDC dc)
{
    PAINTSTRUCT ps;
    const HWND hwnd = GetHandle();
    const HDC target = dc ? dc : BeginPaint(hwnd, &ps);
    const auto end = qScopeGuard([&] {
        if (!dc)
            EndPaint(hwnd, &ps);
    });
    if (!Bitmap) {
        BITMAPINFO info;
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = Height;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage = DWORD(DibLineSize(Width, 24)) * DWORD(std::max(Height, 0));
        // One memory context serves every try: a bitmap that could not be made is tried again
        // at the next paint without leaving a context behind each time.
        if (!MemoryDC)
            MemoryDC = CreateCompatibleDC(target);
        Bitmap = CreateDIBSection(target, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        if (Bitmap)
            OldBitmap = SelectObject(MemoryDC, Bitmap);
    }
    {
        Gdiplus::Graphics graphics(GetDCImage(MemoryDC));
        PaintWindow(&graphics);
    }
    BitBlt(target, 0, 0, Width, Height, MemoryDC, 0, 0, SRCCOPY);
}
