#pragma once
// The off-screen picture a window composes before it copies it to the screen in one block. It is
// made on first use at the size asked for, kept between paints and rebuilt only when the size
// changes. Its pixels start as zero bits, which costs nothing until they are touched: a window
// that paints its whole picture never pays for a fill it paints over.
#include "platform/win32/WinTypes.h"

#include <memory>

namespace Gdiplus {
class Graphics;
}

class TOffscreenBuffer {
public:
    // 24 bits a pixel (blue, green, red) or 32 (with premultiplied alpha).
    explicit TOffscreenBuffer(WORD bitsPerPixel = 32);
    ~TOffscreenBuffer();
    TOffscreenBuffer(const TOffscreenBuffer&) = delete;
    TOffscreenBuffer& operator=(const TOffscreenBuffer&) = delete;

    // The memory context holding a picture of that size, made when there is none or the size
    // changed; null when none can be made (the next call tries again).
    HDC Ensure(int width, int height);
    // Drops the picture; the next Ensure makes a new one.
    void Free();

    bool Allocated() const { return bitmap_ != nullptr; }
    HDC DC() const { return bitmap_ ? memoryDC_ : nullptr; }
    void* Bits() const { return bits_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The picture's description, as the bits were made (rows top-down).
    const BITMAPINFOHEADER& Header() const { return header_; }
    // One painter on the picture kept for its life; null without picture.
    Gdiplus::Graphics* Canvas();
    // Copies the whole picture to the context at its origin.
    BOOL CopyTo(HDC target) const;

private:
    WORD bitsPerPixel_;
    BITMAPINFOHEADER header_{};
    HDC memoryDC_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::unique_ptr<Gdiplus::Graphics> canvas_;
};
