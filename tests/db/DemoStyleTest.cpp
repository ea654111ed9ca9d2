// The demo's default style package: it loads as style 0, and every picture the windows look up
// is in it, decodes, and has the shape its user cuts it into.
#include "db/demo/DemoStyle.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/Background.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <gtest/gtest.h>

namespace {

class DemoStyleTest : public ::testing::Test {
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
    // The named picture, failing the test when it is missing or does not decode.
    QImage Picture(const QString& name, const std::string& user)
    {
        EXPECT_FALSE(name.isEmpty()) << user;
        auto image = StylePackage->GetImage(name);
        EXPECT_NE(image, nullptr) << user << ": " << name.toStdString();
        return image ? image->ActiveFrame() : QImage();
    }
    void ExpectStrip(const QString& name, int frames, const std::string& user)
    {
        const QImage image = Picture(name, user);
        EXPECT_GT(image.width(), 0) << user;
        EXPECT_EQ(image.width() % frames, 0) << user << ": " << name.toStdString();
    }
    void ExpectNineGrid(const QString& name, const TBackInfo& info, const std::string& user)
    {
        const QImage image = Picture(name, user);
        EXPECT_GE(image.width(), info.GetMinWidth()) << user;
        EXPECT_GE(image.height(), std::max(info.SizeLT.cy + info.SizeLB.cy, info.SizeRT.cy + info.SizeRB.cy)) << user;
    }

    kovtest::TempDir dir;
    std::unique_ptr<TMainStyleList> list;
};

TEST_F(DemoStyleTest, SharedPicturesAreAllThere)
{
    EXPECT_NE(StyleImages.ParaButton, nullptr);
    EXPECT_NE(StyleImages.CheckBox, nullptr);
    EXPECT_NE(StyleImages.RadioButton, nullptr);
    for (int i = 0; i < kTabImageCount; ++i)
        EXPECT_NE(StyleImages.TabImages[i], nullptr) << i;
    for (const auto* image : {&StyleImages.PointA, &StyleImages.PointB, &StyleImages.PostitA, &StyleImages.PostitB,
                              &StyleImages.FlashMinim, &StyleImages.FlashMaxim, &StyleImages.FlashMin,
                              &StyleImages.FlashWnd, &StyleImages.FlashMax})
        EXPECT_NE(*image, nullptr);
    ExpectStrip(QStringLiteral("ParaButton.png"), 3, "inline button");
    ExpectStrip(QStringLiteral("GrpCheckBox.png"), 4, "check box");
    ExpectStrip(QStringLiteral("GrpRadioBtn.png"), 4, "radio button");
    const QImage horizontal = Picture(QStringLiteral("HorzBar01.bmp"), "scroll bar");
    EXPECT_EQ(horizontal.width(), 6 * horizontal.height() + 48);
    const QImage vertical = Picture(QStringLiteral("VertBar01.bmp"), "scroll bar");
    EXPECT_EQ(vertical.height(), 6 * vertical.width() + 48);
}

TEST_F(DemoStyleTest, EveryWindowStyleFindsItsPictures)
{
    TStyleList& style = *CurrentStyle;
    EXPECT_EQ(style.BackgStyle, bsTiled);
    EXPECT_NE(style.BackgroundImage, nullptr);
    EXPECT_NE(style.LogoImage, nullptr);
    for (TStyleBookIndex* index : {&style.MainIndex, &style.MediaIndex, &style.AutoEvaIndex,
                                   static_cast<TStyleBookIndex*>(&style.DictionIndex)}) {
        const std::string user = index->Name.toStdString();
        ExpectNineGrid(index->BackgndImage, index->BackInfo, user);
        Picture(index->HorzBarImage, user);
        Picture(index->VertBarImage, user);
    }
    ExpectNineGrid(style.PageContent.BackgndImage, style.PageContent.BackInfo, "page pane");
    for (TStyleButton* button : style.MainPanel.Buttons()) {
        ExpectStrip(button->ImageFile, 4, button->Name.toStdString());
        EXPECT_NE(button->Action, 0) << button->Name.toStdString();
    }
    Picture(style.MainPanel.Logotype, "top panel");
    for (TStyleButton* button : style.ToolPanel.Buttons())
        ExpectStrip(button->ImageFile, 4, button->Name.toStdString());
    for (TStyleToolBar* bar : {&style.ToolFind, &style.ToolInsert, &style.ToolZoom,
                               static_cast<TStyleToolBar*>(&style.ToolSound)})
        Picture(bar->BackgImage, "tool bar");
    for (TStyleToolTip* tip : {&style.ToolTips.LeftDown, &style.ToolTips.RightDown, &style.ToolTips.LeftTop,
                               &style.ToolTips.RightTop})
        ExpectNineGrid(tip->BackgImage, tip->BackInfo, tip->Name.toStdString());
    ExpectNineGrid(style.ClockMinim.BackgImage, style.ClockMinim.BackInfo, "small clock");
    ExpectNineGrid(style.ClockWindow.BackgImage, style.ClockWindow.BackInfo, "large clock");
    for (TStyleInputDialog* dialog : {&style.InputDialog, static_cast<TStyleInputDialog*>(&style.ShowPostit),
                                      static_cast<TStyleInputDialog*>(&style.FindPostit)})
        ExpectNineGrid(dialog->BackgImage, dialog->BackInfo, dialog->GetTypeName().toStdString());
    TStyleAudioPlayer& audio = style.AudioPlayer;
    Picture(audio.BackgImage, "audio player");
    for (TStyleButton* button : {&audio.BtnPlay, &audio.BtnStop, &audio.BtnPause, &audio.BtnClose})
        ExpectStrip(button->ImageFile, 4, "audio " + button->Name.toStdString());
    for (TStyleTrackBar* bar : {&audio.BarPosition, &audio.BarSound}) {
        Picture(bar->ImageFile, "audio " + bar->Name.toStdString());
        ExpectStrip(bar->ThumbFile, bar->NumGlyphs, "audio " + bar->Name.toStdString());
    }
    TStyleVideoPlayer& video = style.VideoPlayer;
    for (const QString& name : {video.BackgImage, video.InactImage, video.BMaskImage})
        Picture(name, "video player");
    EXPECT_NE(video.GetMaskImage(), nullptr);
    for (TStyleObject* element : video.Elements()) {
        const std::string user = "video " + element->Name.toStdString();
        if (auto* bar = dynamic_cast<TStyleTrackBar*>(element)) {
            Picture(bar->ImageFile, user);
            ExpectStrip(bar->ThumbFile, bar->NumGlyphs, user);
        } else if (auto* button = dynamic_cast<TStyleButton*>(element)) {
            ExpectStrip(button->ImageFile, 4, user);
        }
    }
}

TEST_F(DemoStyleTest, PagePaneFramePaintsItsBorderAndSurface)
{
    TBackground background;
    background.SetImage(StylePackage, CurrentStyle->PageContent.BackgndImage);
    background.SetBackInfo(CurrentStyle->PageContent.BackInfo);
    background.SetPosition(0, 0);
    background.SetSize(300, 200);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    Gdiplus::Graphics graphics(&image);
    background.Paint(&graphics);
    const QColor frame(0x2F, 0x5D, 0x62), surface(0xDF, 0xEE, 0xEA);
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 && std::abs(a.blue() - b.blue()) < 16;
    };
    EXPECT_TRUE(near(image.pixelColor(150, 10), frame));      // the title band across the top
    EXPECT_TRUE(near(image.pixelColor(150, 120), surface));   // the stretched centre
    EXPECT_TRUE(near(image.pixelColor(1, 120), frame));       // the left edge
    EXPECT_TRUE(near(image.pixelColor(150, 198), frame));     // the bottom edge
}

}  // namespace
