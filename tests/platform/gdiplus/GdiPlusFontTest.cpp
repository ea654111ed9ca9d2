#include "platform/gdiplus/GdiPlusFont.h"

#include <QFile>
#include <QFontDatabase>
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

}  // namespace
