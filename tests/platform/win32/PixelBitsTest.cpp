#include "platform/win32/PixelBits.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

// The bits are blue, green, red, alpha (not premultiplied) from the top row, and they outlive
// the picture they came from.
TEST(PixelBits, APictureCrossesAsItsOwnHeldBits)
{
    PIXELBITS bits;
    {
        QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        picture.setPixelColor(0, 0, QColor(10, 20, 30));
        picture.setPixelColor(1, 1, QColor(200, 100, 50, 128));
        bits = ImagePixelBits(picture);
    }
    ASSERT_EQ(bits.Width, 2);
    ASSERT_EQ(bits.Height, 2);
    ASSERT_GE(bits.Stride, 8);
    const BYTE* top = bits.Scan0;
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], top[3]}), (std::vector<int>{30, 20, 10, 255}));
    const BYTE* corner = bits.Scan0 + bits.Stride + 4;
    EXPECT_NEAR(corner[0], 50, 2);
    EXPECT_NEAR(corner[1], 100, 2);
    EXPECT_NEAR(corner[2], 200, 2);
    EXPECT_EQ(corner[3], 128);

    const PIXELBITS none = ImagePixelBits(QImage());
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(none.Height, 0);
}
