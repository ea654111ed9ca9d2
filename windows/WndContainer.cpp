/*
 * Draws the window into a bitmap kept between paints and copies it out in one block. A resize
 * drops the bitmap, so the next paint builds one of the new size.
 */
#include "windows/WndContainer.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

void TWndContainer::Resize(int width, int height)
{
    TWndBase::Resize(width, height);
    Buffer.Free();
}

void TWndContainer::Paint(HDC dc)
{
    PAINTSTRUCT ps;
    const HWND hwnd = GetHandle();
    // With no dc given it answers WM_PAINT itself, and the guard ends that paint on every exit.
    const HDC target = dc ? dc : BeginPaint(hwnd, &ps);
    const auto end = qScopeGuard([&] {
        if (!dc)
            EndPaint(hwnd, &ps);
    });
    const HDC memory = Buffer.Ensure(Width, Height);
    {
        Gdiplus::Graphics graphics(memory);
        PaintWindow(&graphics);
    }
    Buffer.CopyTo(target);
}
