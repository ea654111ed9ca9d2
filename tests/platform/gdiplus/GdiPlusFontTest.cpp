#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <algorithm>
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

// One line measures as the same line among others does (a carriage return is dropped, a line
// feed starts a line), with and without its trailing spaces, centred in the same box.
TEST(GdiPlusFont, OneLineMeasuresAsALineOfSeveral)
{
    QImage surface(100, 100, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    const Gdiplus::Font font(QStringLiteral("DejaVu Sans"), 20);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    const Gdiplus::StringFormat trailing(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    const Gdiplus::RectF area(10, 10, 400, 300);
    auto box = [&](const QString& text, const Gdiplus::StringFormat* format) {
        Gdiplus::RectF measured;
        EXPECT_EQ(Gdiplus::MeasureString(&graphics, text, &font, area, format, &measured), Gdiplus::Ok);
        return measured;
    };
    for (const QString& text :
         {QStringLiteral("Mmm iii"), QStringLiteral("Mmm iii   "), QStringLiteral("   "), QStringLiteral("m")}) {
        for (const Gdiplus::StringFormat* format : {static_cast<const Gdiplus::StringFormat*>(nullptr),
                                                    static_cast<const Gdiplus::StringFormat*>(&centred), &trailing}) {
            const Gdiplus::RectF one = box(text, format), ofSeveral = box(text + QStringLiteral("\r"), format);
            EXPECT_GT(one.Height, 0) << text.toStdString();
            EXPECT_EQ(one.X, ofSeveral.X) << text.toStdString();
            EXPECT_EQ(one.Width, ofSeveral.Width) << text.toStdString();
            EXPECT_EQ(one.Height, ofSeveral.Height) << text.toStdString();
            const Gdiplus::RectF two = box(text + QStringLiteral("\nm"), format),
                                 other = box(QStringLiteral("m"), format);
            EXPECT_EQ(two.Width, std::max(one.Width, other.Width)) << text.toStdString();
            EXPECT_EQ(two.Height, one.Height + other.Height) << text.toStdString();
        }
    }
    const Gdiplus::RectF empty = box(QString(), nullptr);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, 0);
    // And it is drawn in the same place.
    auto drawn = [&](const QString& text) {
        QImage picture(420, 320, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            Gdiplus::Graphics canvas(&picture);
            const Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
            EXPECT_EQ(Gdiplus::DrawString(&canvas, text, &font, area, &centred, &ink), Gdiplus::Ok);
        }
        return picture;
    };
    const QImage one = drawn(QStringLiteral("Mmm iii  ")), ofSeveral = drawn(QStringLiteral("Mmm iii  \r"));
    EXPECT_NE(one, drawn(QString()));
    EXPECT_EQ(one, ofSeveral);
}

}  // namespace
