#pragma once
// Pictures the drawing tests paint into and read back pixel by pixel.
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <gtest/gtest.h>
#include <memory>

namespace kovtest {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB Red = 0xFFFF0000;
constexpr Gdiplus::ARGB Green = 0xFF00FF00;
constexpr Gdiplus::ARGB Blue = 0xFF0000FF;

inline Gdiplus::ARGB PixelAt(Gdiplus::Bitmap& bitmap, int x, int y)
{
    Gdiplus::Color colour;
    EXPECT_EQ(bitmap.GetPixel(x, y, &colour), Gdiplus::Ok) << x << "," << y;
    return colour.GetValue();
}

// A white square picture with a drawing surface on it; reading a pixel ends the drawing.
struct Canvas {
    explicit Canvas(int side)
        : bitmap(side, side, Gdiplus::PixelFormat32bppARGB), graphics(std::make_unique<Gdiplus::Graphics>(&bitmap))
    {
        graphics->Clear(Gdiplus::Color(White));
    }
    Gdiplus::ARGB At(int x, int y)
    {
        graphics.reset();
        return PixelAt(bitmap, x, y);
    }
    Gdiplus::Bitmap bitmap;
    std::unique_ptr<Gdiplus::Graphics> graphics;
};

}  // namespace kovtest
