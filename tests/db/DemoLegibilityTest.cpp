// Every text colour of the demo style and of the demo reader configuration stands out from the
// background it is drawn on by a contrast ratio of at least 4.5:1 (relative luminance of sRGB,
// as for body text on screen). Backgrounds are read from the package's own pictures where the
// text falls on one.
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "objects/ConfigFile.h"
#include "objects/ValueText.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

QColor FromTColor(TColor colour)
{
    const quint32 rgb = ColorToRGB(colour);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

double Luminance(const QColor& c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastTest, KnownRatios)
{
    EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(Contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // The index's old current row: yellow-green on the pale pane.
    EXPECT_NEAR(Contrast(QColor(0xD5, 0xE3, 0x39), QColor(0xDF, 0xEE, 0xEA)), 1.18, 0.01);
}

class DemoLegibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        list = std::make_unique<TMainStyleList>(path);
        ASSERT_TRUE(list->SelectStyle(0));
        ASSERT_NE(StylePackage, nullptr);
    }
    void TearDown() override
    {
        list.reset();
        delete CurrentStyle;
        CurrentStyle = nullptr;
    }
    // The colour of the package picture at the point, which must be opaque for the text on it
    // to have a known background.
    QColor PictureAt(const QString& name, QPoint point)
    {
        auto image = StylePackage->GetImage(name);
        EXPECT_NE(image, nullptr) << name.toStdString();
        if (!image)
            return QColor();
        // A point past a small picture falls on its stretched centre in the window.
        const QImage picture = kovtest::Picture(*image);
        const QColor colour =
            picture.pixelColor(std::min(point.x(), picture.width() - 4), std::min(point.y(), picture.height() - 4));
        EXPECT_EQ(colour.alpha(), 255) << name.toStdString() << " at " << point.x() << "," << point.y();
        return colour;
    }
    // A point in the client area of a picture framed by a header band of the given height.
    QPoint BelowBand(const QString& name, int band)
    {
        auto image = StylePackage->GetImage(name);
        return image ? QPoint(int(image->GetWidth()) / 2, (band + int(image->GetHeight())) / 2) : QPoint();
    }

    struct TText {
        std::string What;
        QColor Text, Background;
    };
    static void ExpectLegible(const std::vector<TText>& texts)
    {
        for (const TText& t : texts)
            EXPECT_GE(Contrast(t.Text, t.Background), 4.5)
                << t.What << ": " << t.Text.name().toStdString() << " on " << t.Background.name().toStdString();
    }

    kovtest::TempDir dir;
    std::unique_ptr<TMainStyleList> list;
};

TEST_F(DemoLegibilityTest, EveryTextColourOfTheStyleStandsOutFromItsBackground)
{
    TStyleList& style = *CurrentStyle;
    std::vector<TText> texts;
    // Index rows on the pane's surface. The grey shadow behind a hovered current row is a
    // shadow, not text.
    for (TStyleBookIndex* index : {&style.MainIndex, &style.MediaIndex, &style.AutoEvaIndex,
                                   static_cast<TStyleBookIndex*>(&style.DictionIndex)}) {
        const QColor pane = PictureAt(index->BackgndImage, BelowBand(index->BackgndImage, index->BackInfo.SizeLT.cy));
        texts.push_back({index->Name.toStdString() + " row", FromTColor(index->NormalColor), pane});
        texts.push_back({index->Name.toStdString() + " current row", FromTColor(index->SelectColor), pane});
    }
    TStyleDictIndex& dictionary = style.DictionIndex;
    texts.push_back({"dictionary panel", FromTColor(dictionary.TextColor), FromTColor(dictionary.PanelColor)});
    texts.push_back({"dictionary search field", FromTColor(dictionary.EditColor), FromTColor(dictionary.EditBackgn)});
    // The topic bar writes its captions and the page number in black on its picture.
    texts.push_back({"topic bar", QColor(Qt::black), PictureAt(QStringLiteral("CtrlTopic.png"), QPoint(100, 24))});
    // Tool tips on their bubble.
    texts.push_back({"tool tip", FromTColor(style.ToolTips.Font.GetColor()),
                     PictureAt(style.ToolTips.LeftTop.BackgImage, BelowBand(style.ToolTips.LeftTop.BackgImage, 0))});
    // Dialogs: the title in the header band, labels and lists on the surface.
    for (TStyleInputDialog* dialog : {&style.InputDialog, static_cast<TStyleInputDialog*>(&style.ShowPostit),
                                      static_cast<TStyleInputDialog*>(&style.FindPostit)}) {
        const std::string name = dialog->GetTypeName().toStdString();
        const QColor surface = PictureAt(dialog->BackgImage, BelowBand(dialog->BackgImage, 40));
        texts.push_back({name + " title", FromTColor(dialog->TitleFont.GetColor()),
                         PictureAt(dialog->BackgImage, QPoint(dialog->TitlePos.x + 4, dialog->TitlePos.y + 6))});
        texts.push_back({name + " label", FromTColor(dialog->LabelFont.GetColor()), surface});
        texts.push_back({name + " item", FromTColor(dialog->NormalColor), surface});
        texts.push_back({name + " selected item", FromTColor(dialog->SelectColor), FromTColor(dialog->SelBckColor)});
    }
    // The clocks write their times below their header bands.
    for (TStyleClockMinim* clock : {&style.ClockMinim, static_cast<TStyleClockMinim*>(&style.ClockWindow)}) {
        const std::string name = clock->GetTypeName().toStdString();
        for (const POINT at : {clock->ElapsedPos, clock->FinishPos})
            texts.push_back({name + " time", FromTColor(clock->TimeFont.GetColor()),
                             PictureAt(clock->BackgImage, QPoint(at.x + 4, at.y + 8))});
    }
    // The video player: its title in the header band, its clock on the surface by the buttons.
    TStyleVideoPlayer& video = style.VideoPlayer;
    texts.push_back({"video title", FromTColor(video.TitleColor), PictureAt(video.BackgImage, QPoint(40, 12))});
    texts.push_back({"video clock", FromTColor(video.ClockColor), PictureAt(video.BackgImage, QPoint(80, 120 - 24))});
    ExpectLegible(texts);
}

// Links, tool tips, tool images and dictionary words of the rich text, on every background the
// demo book gives its text: the page's gradient from top to bottom and the frames' mats.
TEST_F(DemoLegibilityTest, TheReaderConfigurationsTextColoursStandOutFromThePages)
{
    const QString file = dir.File(QStringLiteral("Libro.cfg"));
    WriteDemoReaderConfig(file, dir.Path());
    TConfigBase config;
    ASSERT_TRUE(config.LoadFile(file));
    const QColor backgrounds[] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xA0, 0xC8, 0xF0), QColor(0xFF, 0xF0, 0xC8)};
    std::vector<TText> texts;
    for (const char16_t* key : {u"ColorLink", u"ColorToolTip", u"ColorToolImg", u"ColorDiction"}) {
        QString text;
        ASSERT_TRUE(config.ReadString(key, text)) << QString::fromUtf16(key).toStdString();
        for (const QColor& background : backgrounds)
            texts.push_back({QString::fromUtf16(key).toStdString(), FromTColor(ParseColor(text)), background});
    }
    ExpectLegible(texts);
}

}  // namespace
