#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// An installed font file whose family name is rewritten (same length, both encodings of the
// name table), so that it adds a face the system does not have.
QByteArray RenamedFont(const QByteArray& from, const QByteArray& to)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    auto wide = [](const QByteArray& text) {
        QByteArray out;
        for (char c : text)
            out.append('\0').append(c);
        return out;
    };
    return bytes.replace(wide(from), wide(to)).replace(from, to);
}

TEST(GdiPlusFont, InstalledFacesFollowTheApplicationsFonts)
{
    const QByteArray font = RenamedFont("DejaVu Serif", "Kovtst Serif");
    ASSERT_FALSE(font.isEmpty());
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Gdiplus::IsFontFaceInstalled(QStringLiteral("DejaVu Serif")));
        EXPECT_FALSE(Gdiplus::IsFontFaceInstalled(QStringLiteral("kovtst serif")));
        const int id = QFontDatabase::addApplicationFontFromData(font);
        ASSERT_GE(id, 0);
        EXPECT_TRUE(Gdiplus::IsFontFaceInstalled(QStringLiteral("Kovtst Serif")));
        EXPECT_TRUE(Gdiplus::IsFontFaceInstalled(QStringLiteral("KOVTST SERIF")));
        QFontDatabase::removeApplicationFont(id);
        EXPECT_FALSE(Gdiplus::IsFontFaceInstalled(QStringLiteral("Kovtst Serif")));
    }
}

// A font keeps its face; what a face measures follows the fonts the application has, also for
// a face measured before.
TEST(GdiPlusFont, MeasuresFollowTheApplicationsFonts)
{
    const QByteArray font = RenamedFont("DejaVu Serif", "Kovtst Serif");
    ASSERT_FALSE(font.isEmpty());
    QImage surface(100, 100, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    // A run of text, and one character as layout measures where lines may break.
    for (const QString& text : {QStringLiteral("Mmmmm iiiii Wwwww"), QStringLiteral("m")}) {
        auto width = [&](const Gdiplus::Font& f) {
            Gdiplus::RectF box;
            EXPECT_EQ(Gdiplus::MeasureString(&graphics, text, &f, Gdiplus::PointF(0, 0), nullptr, &box), Gdiplus::Ok);
            return box.Width;
        };
        const Gdiplus::Font serif(QStringLiteral("DejaVu Serif"), 20);
        const Gdiplus::Font sans(QStringLiteral("DejaVu Sans"), 20);
        ASSERT_NE(width(serif), width(sans));
        const int id = QFontDatabase::addApplicationFontFromData(font);
        ASSERT_GE(id, 0);
        const Gdiplus::Font renamed(QStringLiteral("Kovtst Serif"), 20);
        ASSERT_EQ(renamed.Family().Face(), QStringLiteral("Kovtst Serif"));
        EXPECT_EQ(width(renamed), width(serif)) << text.toStdString();
        EXPECT_EQ(width(renamed), width(serif));  // measured again from what was kept
        QFontDatabase::removeApplicationFont(id);
        EXPECT_NE(width(renamed), width(serif)) << text.toStdString();  // the face is gone: another font stands in
    }
}

}  // namespace
