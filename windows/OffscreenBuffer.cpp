/*
 * Keeps one memory device context with a DIB section of the requested size selected into it, so a
 * window can draw off screen and copy the result out in one block. Ensure rebuilds the section
 * only when the size changes. Free undoes Ensure: it drops the GDI+ painter, puts the context's
 * previous bitmap back and deletes the section. The destructor deletes the context last.
 */
#include "windows/OffscreenBuffer.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "windows/WndBase.h"

#include <algorithm>

TOffscreenBuffer::TOffscreenBuffer(WORD bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {}

TOffscreenBuffer::~TOffscreenBuffer()
{
    // Free first, so the context holds its own bitmap again when it is deleted.
    Free();
    if (memoryDC_)
        DeleteDC(memoryDC_);
}

HDC TOffscreenBuffer::Ensure(int width, int height)
{
    // Same size and a picture already exists: the existing bits and canvas are kept.
    if (bitmap_ && width == width_ && height == height_)
        return memoryDC_;
    Free();
    width_ = width;
    height_ = height;
    header_ = BITMAPINFOHEADER();
    header_.biWidth = width;
    header_.biHeight = height;
    header_.biPlanes = 1;
    header_.biBitCount = bitsPerPixel_;
    header_.biCompression = BI_RGB;
    // Negative sizes count as zero, so the product cannot go negative.
    header_.biSizeImage = DWORD(DibLineSize(std::max(width, 0), bitsPerPixel_)) * DWORD(std::max(height, 0));
    // One memory context serves every picture: a picture that could not be made is tried again
    // at the next call without leaving a context behind each time.
    if (!memoryDC_)
        memoryDC_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info;
    info.bmiHeader = header_;
    bitmap_ = CreateDIBSection(memoryDC_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_)
        return nullptr;
    oldBitmap_ = SelectObject(memoryDC_, bitmap_);
    return memoryDC_;
}

void TOffscreenBuffer::Free()
{
    // The painter was built on this context while it held the section, so it goes before the
    // section does.
    canvas_.reset();
    // Restoring the previous bitmap means the section is no longer selected when it is deleted.
    if (oldBitmap_)
        SelectObject(memoryDC_, oldBitmap_);
    if (bitmap_)
        DeleteObject(bitmap_);
    oldBitmap_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

Gdiplus::Graphics* TOffscreenBuffer::Canvas()
{
    if (!canvas_ && bitmap_)
        canvas_ = std::make_unique<Gdiplus::Graphics>(memoryDC_);
    return canvas_.get();
}

BOOL TOffscreenBuffer::CopyTo(HDC target) const
{
    return bitmap_ ? BitBlt(target, 0, 0, width_, height_, memoryDC_, 0, 0, SRCCOPY) : 0;
}
