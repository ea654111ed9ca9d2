// The off-screen picture of a window: made on first use, kept while the size stays, zero bits
// to start with, one painter kept with it, and copied to a window in one block.
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "tests/fixtures/Pixels.h"
#include "windows/OffscreenBuffer.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(OffscreenBufferTest, IsMadeOnFirstUseAndRebuiltOnlyWhenTheSizeChanges)
{
    for (const WORD bits : {WORD(24), WORD(32)}) {
        TOffscreenBuffer buffer(bits);
        EXPECT_FALSE(buffer.Allocated());
        EXPECT_EQ(buffer.DC(), nullptr);
        const HDC dc = buffer.Ensure(30, 20);
        ASSERT_NE(dc, nullptr) << bits;
        const QImage picture = kovtest::DCPicture(dc);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(30, 20));
        EXPECT_EQ(picture.depth(), bits);
        EXPECT_EQ(buffer.Header().biBitCount, bits);
        // Zero bits to start with, as a new device-independent bitmap has.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30 * bits / 8; ++x)
                ASSERT_EQ(picture.constScanLine(y)[x], 0) << bits << " at " << x << "," << y;
        const void* pixels = buffer.Bits();
        EXPECT_EQ(buffer.Ensure(30, 20), dc);
        EXPECT_EQ(buffer.Bits(), pixels) << "the same size keeps the picture";
        ASSERT_NE(buffer.Ensure(40, 10), nullptr);
        EXPECT_EQ(kovtest::DCPicture(buffer.DC()).size(), QSize(40, 10));
        buffer.Free();
        EXPECT_FALSE(buffer.Allocated());
        EXPECT_EQ(buffer.Canvas(), nullptr);
    }
}

TEST(OffscreenBufferTest, APictureThatCannotBeMadeIsTriedAgainAtTheNextCall)
{
    TOffscreenBuffer buffer;
    EXPECT_EQ(buffer.Ensure(0, 10), nullptr);
    EXPECT_FALSE(buffer.CopyTo(nullptr));
    EXPECT_NE(buffer.Ensure(10, 10), nullptr);
}

TEST(OffscreenBufferTest, TheKeptPainterDrawsIntoThePictureThatIsCopiedOut)
{
    TOffscreenBuffer buffer;
    ASSERT_NE(buffer.Ensure(8, 6), nullptr);
    Gdiplus::Graphics* canvas = buffer.Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(buffer.Canvas(), canvas) << "one painter for the picture's life";
    canvas->Clear(Gdiplus::Color(255, 255, 0, 0));

    TOffscreenBuffer target;
    ASSERT_NE(target.Ensure(8, 6), nullptr);
    EXPECT_TRUE(buffer.CopyTo(target.DC()));
    EXPECT_EQ(kovtest::DCPicture(target.DC()).pixel(7, 5), 0xFFFF0000u);
}
