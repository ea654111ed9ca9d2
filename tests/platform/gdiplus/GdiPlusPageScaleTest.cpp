// A page scale and a borrowed painter: what printing draws with.
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace Gdiplus;

// Dots per metre come from dpi, rounded by the +0.5: 96 gives 96 / 0.0254 ≈ 3779.5, stored as
// 3780, and 192 gives 7559.
QImage Blank(int dpi = 96)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    return image;
}

bool Filled(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }

TEST(GdiPlusPageScale, ScalesTheDrawingAndSurvivesAResetOfTheWorldTransform)
{
    QImage image = Blank();
    {
        Graphics graphics(&image);
        ASSERT_EQ(graphics.SetPageScale(2.0f), Ok);
        graphics.TranslateTransform(5, 0);
        // The probes show that the reset dropped the shift but kept the scale: the square at 10,
        // 10 wide, covers device pixels 20 to 40, while a kept shift of 5, doubled to 10, would
        // leave (21, 21) white.
        graphics.ResetTransform();
        const SolidBrush ink(Color(0xFF000000));
        graphics.FillRectangle(&ink, 10, 10, 10, 10);
        // A zero scale is refused; the end of the block destroys the Graphics before any pixel is
        // read.
        EXPECT_EQ(graphics.SetPageScale(0.0f), InvalidParameter);
    }
    EXPECT_FALSE(Filled(image, 15, 15));
    EXPECT_TRUE(Filled(image, 21, 21));
    EXPECT_TRUE(Filled(image, 38, 38));
    EXPECT_FALSE(Filled(image, 42, 42));
}

// A point font is as tall on the device under any page scale; a pixel font grows with it.
TEST(GdiPlusPageScale, FontsInPointsKeepTheirSizeOnTheDevice)
{
    const struct {
        Unit unit;
        float worldRatio;  // world height at page scale 2 over the height at 1
    } cases[] = {{UnitPoint, 0.5f}, {UnitPixel, 1.0f}};
    for (const auto& c : cases) {
        // At 192 dpi a 12 point em is 32 device pixels.
        QImage image = Blank(192);
        Graphics graphics(&image);
        const Font font(QStringLiteral("Arial"), 12.0f, FontStyleRegular, c.unit);
        RectF plain, scaled;
        MeasureString(&graphics, QStringLiteral("W"), &font, PointF(0, 0), nullptr, &plain);
        graphics.SetPageScale(2.0f);
        MeasureString(&graphics, QStringLiteral("W"), &font, PointF(0, 0), nullptr, &scaled);
        ASSERT_GT(plain.Height, 0);
        EXPECT_NEAR(scaled.Height / plain.Height, c.worldRatio, 0.05) << int(c.unit);
    }
}

TEST(GdiPlusPageScale, ABorrowedPainterStaysOpenWithItsStateGivenBack)
{
    QImage image = Blank();
    QPainter painter(&image);
    {
        Graphics graphics(&painter);
        EXPECT_EQ(graphics.GetLastStatus(), Ok);
        // Scale 4 turns the 5-wide square into device pixels 0 to 20, so (18, 18) is black.
        graphics.SetPageScale(4.0f);
        const SolidBrush ink(Color(0xFF000000));
        graphics.FillRectangle(&ink, 0, 0, 5, 5);
    }
    // The painter outlives the Graphics, still active and with an identity transform, so the later
    // fillRect lands unscaled.
    EXPECT_TRUE(painter.isActive());
    EXPECT_TRUE(painter.worldTransform().isIdentity());
    painter.fillRect(QRect(80, 80, 10, 10), Qt::black);
    painter.end();
    EXPECT_TRUE(Filled(image, 18, 18));
    EXPECT_TRUE(Filled(image, 85, 85));

    // A painter that was never begun is refused at construction, and GetLastStatus reports the
    // refusal.
    QPainter idle;
    Graphics refused(&idle);
    EXPECT_EQ(refused.GetLastStatus(), InvalidParameter);
}

}  // namespace
