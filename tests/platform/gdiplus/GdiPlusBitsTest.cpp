// Pixels handed out by Bitmap::LockBits, bitmaps over a caller's pixels, and graphics that paint
// into a device context's bits.
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinGdi.h"

#include <QBuffer>
#include <QImage>
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Gdiplus;
using namespace kovtest;

namespace {

// Builds a distinct opaque colour for each (x, y): red from x * 40, green from y * 50, blue fixed
// at 7. For example, Pattern(1, 2) is 0xFF286407. Each product fits its byte only while x is below
// 7 and y below 6, which the 6 by 5 and 4 by 3 bitmaps here keep.
std::uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 50) << 8 | 7u;
}

// Finds row y from Scan0 by the stride, not by width times bytes per pixel, since rows may carry
// padding. Widening y to ptrdiff_t first makes the product be computed at pointer width.
std::uint8_t* Row(const BitmapData& data, int y)
{
    return static_cast<std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride;
}

// Writes the pattern over the whole bitmap through a write lock.
void Fill(Bitmap& bitmap)
{
    BitmapData data;
    // Locking the whole bitmap (null rectangle) in 32bppARGB lets each pixel be stored as one
    // uint32 in the pattern's ARGB layout. An ASSERT failing here returns from Fill only, so the
    // calling test goes on with whatever the bitmap holds.
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    for (int y = 0; y < int(data.Height); ++y)
        for (int x = 0; x < int(data.Width); ++x)
            reinterpret_cast<std::uint32_t*>(Row(data, y))[x] = Pattern(x, y);
    // Unlock is where a write lock's pixels go back into the bitmap, as the second test checks.
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
}

}  // namespace

TEST(GdiPlusLockBits, ARectangleIsHandedOutInTheFormatAskedWithItsStride)
{
    Bitmap bitmap(6, 5, PixelFormat32bppARGB);
    Fill(bitmap);
    // Covers columns 1 to 3 and rows 2 to 3 of the 6 by 5 bitmap, so locked pixel (0, 0) is bitmap
    // pixel (1, 2).
    const Rect area(1, 2, 3, 2);
    struct Case {
        PixelFormat format;
        int bytes;
    };
    // Each format with its bytes per pixel: 24bppRGB has no alpha byte, and the three 32-bit
    // formats have a fourth.
    for (const Case c : {Case{PixelFormat24bppRGB, 3}, Case{PixelFormat32bppRGB, 4}, Case{PixelFormat32bppARGB, 4},
                         Case{PixelFormat32bppPARGB, 4}}) {
        SCOPED_TRACE(c.format);
        BitmapData data;
        ASSERT_EQ(bitmap.LockBits(&area, ImageLockModeRead, c.format, &data), Ok);
        EXPECT_EQ(data.Width, 3u);
        EXPECT_EQ(data.Height, 2u);
        EXPECT_EQ(data.PixelFormat, c.format);
        // Three 24bpp pixels need 9 bytes, so the stride must be at least 12 to also be a multiple
        // of four. Three 32bpp pixels need exactly 12.
        EXPECT_GE(data.Stride, 3 * c.bytes);
        EXPECT_EQ(data.Stride % 4, 0) << "rows start on four-byte boundaries";
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::uint8_t* p = Row(data, y) + x * c.bytes;
                // Bytes lie blue, green, red (then alpha) in memory. For locked (0, 0) the
                // expected Pattern(1, 2) = 0xFF286407 gives 0x07, 0x64, 0x28.
                const std::uint32_t expected = Pattern(area.X + x, area.Y + y);
                EXPECT_EQ(p[0], expected & 0xFF) << x << "," << y;
                EXPECT_EQ(p[1], (expected >> 8) & 0xFF) << x << "," << y;
                EXPECT_EQ(p[2], (expected >> 16) & 0xFF) << x << "," << y;
                // The source is opaque, so even the premultiplied format keeps full colour and an
                // alpha of 0xFF.
                if (c.bytes == 4)
                    EXPECT_EQ(p[3], 0xFF) << x << "," << y;
            }
        // Each format is unlocked before the next, since a second lock on a locked bitmap is
        // refused.
        EXPECT_EQ(bitmap.UnlockBits(&data), Ok);
    }
}

TEST(GdiPlusLockBits, WrittenPixelsGoBackAtUnlockInsideTheRectangleForWriteLocksOnly)
{
    Bitmap bitmap(6, 5, PixelFormat32bppARGB);
    // Columns 2 to 4 and rows 1 to 3 of the 6 by 5 bitmap.
    const Rect area(2, 1, 3, 3);
    struct Case {
        unsigned flags;
        bool written;
    };
    for (const Case c : {Case{ImageLockModeRead, false}, Case{ImageLockModeWrite, true},
                         Case{ImageLockModeRead | ImageLockModeWrite, true}}) {
        SCOPED_TRACE(c.flags);
        // Refilled each round so a previous write lock's 0x11 bytes do not carry into the next
        // case.
        Fill(bitmap);
        BitmapData data;
        ASSERT_EQ(bitmap.LockBits(&area, c.flags, PixelFormat24bppRGB, &data), Ok);
        for (int y = 0; y < 3; ++y)
            std::memset(Row(data, y), 0x11, 3 * 3);
        ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
                // A 24bpp lock has no alpha, so written pixels come back opaque as 0xFF111111.
                // Outside the area, or after a read-only lock, the pattern stays.
                EXPECT_EQ(PixelAt(bitmap, x, y), inside && c.written ? 0xFF111111u : Pattern(x, y)) << x << "," << y;
            }
    }
}

// Pixels written back are stored as they are: blending them in would round a faint alpha's colour away.
TEST(GdiPlusLockBits, TranslucentPixelsAreStoredExactlyAsWritten)
{
    Bitmap bitmap(2, 1, PixelFormat32bppARGB);
    BitmapData data;
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // Both pixels sit in row 0, so Scan0 can be indexed directly without the stride.
    auto* pixels = static_cast<std::uint32_t*>(data.Scan0);
    pixels[0] = 0x01FF8040u;
    pixels[1] = 0x80123456u;
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x01FF8040u);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0x80123456u);
}

TEST(GdiPlusLockBits, LocksThatCannotBeHonouredAreRefused)
{
    Bitmap bitmap(4, 4);
    BitmapData data, other;
    // outside reaches column and row 5 of a 4 by 4 bitmap, and empty has no width.
    const Rect outside(2, 2, 3, 3), empty(0, 0, 0, 2);
    EXPECT_EQ(bitmap.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(bitmap.LockBits(&empty, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    // No lock mode, an unknown format and a missing BitmapData are each InvalidParameter. A
    // paletted format on a bitmap without a palette is WrongState instead.
    EXPECT_EQ(bitmap.LockBits(nullptr, 0, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, 0x12345, &data), InvalidParameter);
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, nullptr), InvalidParameter);
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), WrongState) << "no palette";
    // data was never filled by a successful lock, so there is nothing to unlock.
    EXPECT_EQ(bitmap.UnlockBits(&data), WrongState) << "nothing locked";

    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    // Only one lock is held at a time: a second is WrongState. Unlocking with a BitmapData other
    // than the one handed out is refused and leaves the held lock in place.
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &other), WrongState);
    EXPECT_EQ(bitmap.UnlockBits(&other), WrongState) << "not the bits handed out";
    EXPECT_EQ(bitmap.UnlockBits(&data), Ok);
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &other), Ok) << "free again";
    EXPECT_EQ(bitmap.UnlockBits(&other), Ok);
}

TEST(GdiPlusLockBits, AStillWithAPaletteHandsOutItsIndexesForReadingOnly)
{
    QImage indexed(3, 2, QImage::Format_Indexed8);
    // Three palette entries and pixel indexes (x + y) % 3, so every entry is used in the 3 by 2
    // image.
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    ASSERT_TRUE(indexed.save(stream.get(), "PNG"));
    // Saving left the position at the end, so it is rewound for the Bitmap to read the PNG from
    // its start.
    stream->seek(0);
    // The stream's ownership moves into the bitmap.
    Bitmap bitmap(std::move(stream));
    BitmapData data;
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), Ok);
    EXPECT_EQ(data.Width, 3u);
    EXPECT_EQ(data.Height, 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Row(data, y)[x], (x + y) % 3) << x << "," << y;
    EXPECT_EQ(bitmap.UnlockBits(&data), Ok);
    // Indexes are handed out for reading only, so a write lock on them is WrongState.
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat8bppIndexed, &data), WrongState);
}

// Rows found by the stride, not the width: the bytes past a row's pixels are left alone.
TEST(GdiPlusBitmap, ABitmapOverTheCallersPixelsDrawsIntoThemAndReadsThem)
{
    // Rows of 16 bytes, while three 24bpp pixels need only 9. The 7 bytes after each row must stay
    // 0.
    constexpr int kStride = 16;
    std::vector<std::uint8_t> pixels(4 * kStride, 0);
    // Pixel (0, 0) gets blue 0x10, green 0x20 and red 0x30, which read back below as 0xFF302010.
    pixels[0] = 0x10;
    pixels[1] = 0x20;
    pixels[2] = 0x30;
    {
        Bitmap bitmap(3, 4, kStride, PixelFormat24bppRGB, pixels.data());
        ASSERT_EQ(bitmap.GetLastStatus(), Ok);
        EXPECT_EQ(bitmap.GetWidth(), 3u);
        EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF302010u);
        Graphics graphics(&bitmap);
        SolidBrush red(Color(255, 255, 0, 0));
        graphics.FillRectangle(&red, 1, 2, 1, 1);
    }
    // Starting at byte 3 skips pixel (0, 0). Every other byte, padding included, must still be 0,
    // except the red channel of (1, 2) at byte 37.
    for (int i = 3; i < int(pixels.size()); ++i) {
        const bool red = i == 2 * kStride + 3 + 2;  // blue, green, red bytes of pixel (1, 2)
        EXPECT_EQ(pixels[size_t(i)], red ? 0xFF : 0) << i;
    }
    struct Refused {
        const char* what;
        int stride;
        PixelFormat format;
        BYTE* scan0;
    };
    // A stride of 8 is shorter than the 9 bytes three 24bpp pixels need. Each refusal leaves a
    // bitmap of width 0.
    for (const Refused& r : {Refused{"a row shorter than its pixels", 8, PixelFormat24bppRGB, pixels.data()},
                             Refused{"no pixels", kStride, PixelFormat24bppRGB, nullptr},
                             Refused{"palette indexes", kStride, PixelFormat8bppIndexed, pixels.data()}}) {
        Bitmap bitmap(3, 4, r.stride, r.format, r.scan0);
        EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter) << r.what;
        EXPECT_EQ(bitmap.GetWidth(), 0u) << r.what;
    }
}

TEST(GdiPlusBitmap, ACloneKeepsThePixelsAndFormatAndChangesApart)
{
    Bitmap source(4, 3, PixelFormat32bppRGB);
    Fill(source);
    // Reading the key twice, cloning, or drawing on the clone leaves the source's key as is, while
    // a write lock on the source changes it.
    const qint64 key = source.GetPixelsKey();
    EXPECT_EQ(source.GetPixelsKey(), key) << "unchanged pixels keep their key";
    std::unique_ptr<Image> clone = source.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(clone->GetWidth(), 4u);
    {
        Graphics graphics(clone.get());
        graphics.Clear(Color(255, 0, 0, 255));
    }
    EXPECT_EQ(PixelAt(static_cast<Bitmap&>(*clone), 3, 2), 0xFF0000FFu);
    // The clone was painted blue, and the source still holds Pattern(3, 2) = 0xFF786407.
    EXPECT_EQ(PixelAt(source, 3, 2), Pattern(3, 2)) << "the source keeps its pixels";
    EXPECT_EQ(source.GetPixelsKey(), key);
    Fill(source);
    EXPECT_NE(source.GetPixelsKey(), key) << "written pixels change the key";
    // An empty bitmap has nothing to clone, so Clone returns null.
    EXPECT_EQ(Bitmap(0, 0).Clone(), nullptr);
}

// A memory context's bitmap, of either depth, is what the graphics paints into.
TEST(GdiPlusGraphicsOnAContext, PaintsIntoTheBitsOfTheBitmapSelected)
{
    // Both depths go through the same steps; only the stride, the alpha and the bytes per pixel
    // differ.
    for (const WORD depth : {WORD(24), WORD(32)}) {
        SCOPED_TRACE(depth);
        HDC memory = CreateCompatibleDC(nullptr);
        DCBITS bits;
        EXPECT_FALSE(GetDCBits(memory, &bits)) << "no bitmap yet";
        {
            Graphics graphics(memory);
            // Without a bitmap selected there are no bits, so a Graphics over the context fails
            // too.
            EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
        }
        BITMAPINFO info;
        info.bmiHeader.biWidth = 5;
        info.bmiHeader.biHeight = 3;
        info.bmiHeader.biBitCount = depth;
        void* scan0 = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &scan0, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        ASSERT_TRUE(GetDCBits(memory, &bits));
        EXPECT_EQ(bits.Width, 5);
        EXPECT_EQ(bits.Height, 3);
        // Rows round up to whole 32-bit words. Five pixels at 24 bits is 120 bits, and (120 + 31)
        // / 32 = 4 words, or 16 bytes. At 32 bits a row is 20 bytes.
        EXPECT_EQ(bits.Stride, (5 * depth + 31) / 32 * 4);
        EXPECT_EQ(bits.BitCount, depth);
        // Only the 32-bit section reports an alpha channel.
        EXPECT_EQ(bits.Alpha != 0, depth == 32);
        // The bits found are the section's own memory, the same that CreateDIBSection handed back.
        EXPECT_EQ(bits.Scan0, scan0);
        {
            Graphics graphics(memory);
            EXPECT_EQ(graphics.Clear(Color(255, 0x10, 0x20, 0x30)), Ok);
        }
        // Pixel (4, 2) is reached through the stride: 2 * 16 + 12 = 44 bytes in at 24 bits, and 2
        // * 20 + 16 = 56 at 32 bits. Clear painted every pixel.
        const auto* pixel = static_cast<const std::uint8_t*>(scan0) + 2 * bits.Stride + 4 * (depth / 8);
        // Color(255, 0x10, 0x20, 0x30) lands as blue 0x30, green 0x20, red 0x10.
        EXPECT_EQ(pixel[0], 0x30);
        EXPECT_EQ(pixel[1], 0x20);
        EXPECT_EQ(pixel[2], 0x10);
        if (depth == 32)
            EXPECT_EQ(pixel[3], 0xFF);
        // Selecting the old object back takes the section out of the context, so the context has
        // no bits and the section can be deleted.
        SelectObject(memory, old);
        EXPECT_FALSE(GetDCBits(memory, &bits)) << "the bitmap went back out";
        EXPECT_TRUE(DeleteObject(bitmap));
        DeleteDC(memory);
    }
    HDC screen = GetDC(nullptr);
    DCBITS bits;
    // A screen context and a null one both give no bits.
    EXPECT_FALSE(GetDCBits(screen, &bits)) << "the screen has no pixels of its own";
    EXPECT_FALSE(GetDCBits(nullptr, &bits));
    ReleaseDC(nullptr, screen);
}
