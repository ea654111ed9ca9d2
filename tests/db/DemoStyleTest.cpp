// The demo's default style package: it loads as style 0, and every picture the windows look up
// is in it, decodes, and has the shape its user cuts it into.
#include "db/demo/DemoStyle.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/Background.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <gtest/gtest.h>

namespace {

// Every picture a window, control or style of the reader looks up by name (the tab bullets are
// checked by number).
// clang-format off
const char16_t* const kPictures[] = {
    u"AudioBackgImage.png", u"AudioClose.png", u"AudioPause.png", u"AudioPlay.png",
    u"AudioPosThumb.png", u"AudioSoundThumb.png", u"AudioStop.png", u"BtnAnterior1.png",
    u"BtnBuscarPagina.png", u"BtnBuscarPostit.png", u"BtnBuscarPunto.png", u"BtnBuscarTexto.png",
    u"BtnBuscarUltimo.png", u"BtnHerAyuda.png", u"BtnHerCasa.png", u"BtnHerCerrar.png",
    u"BtnHerCorreo.png", u"BtnHerEditar.png", u"BtnHerLlave.png", u"BtnHerLupa.png",
    u"BtnHerMinim.png", u"BtnHerReloj.png", u"BtnHerSonido.png", u"BtnHerZoom.png",
    u"BtnIdxAnimac.png", u"BtnIdxAutoeva.png", u"BtnIdxDiccion.png", u"BtnIdxMateria.png",
    u"BtnInsertPrint.png", u"BtnInsertPunto.png", u"BtnInsertTooltip.png", u"BtnSiguiente1.png",
    u"BtnSonidoActiva.png", u"BtnSonidoMudo.png", u"BtnZoomDefault.png", u"BtnZoomFullScr.png",
    u"BtnZoomIn.png", u"BtnZoomOut.png", u"BtnZoomViewer.png", u"Contenido.png",
    u"CtrlTopic.png", u"CtrlTopicAnt.png", u"CtrlTopicCer.png", u"CtrlTopicSig.png",
    u"CtrlTopicVer.png", u"DialogoA.png", u"DialogoB.png", u"DialogoC.png",
    u"DialogoE.png", u"DicBloque.png", u"DicCerrar.png", u"DicElemento.png",
    u"DicLibro.png", u"DlgAceptar.png", u"DlgCancelar.png", u"DlgCerrar.png",
    u"DlgClose.png", u"DlgDelete.png", u"DlgDetener.png", u"DlgFind.png",
    u"DlgMaxim.png", u"DlgMinim.png", u"DlgNo.png", u"DlgRelojCambiar.png",
    u"DlgRelojFondo.png", u"DlgRelojMinim.png", u"DlgSi.png", u"FlashMax1.bmp",
    u"FlashMax1.png", u"FlashMaxim.png", u"FlashMin.png", u"FlashMinim.png",
    u"FlashWnd1.bmp", u"FondoTextura.png", u"GrpCheckBox.png", u"GrpRadioBtn.png",
    u"HorzBar01.bmp", u"IdxAnimac.png", u"IdxContenido.png", u"IdxDiccionario.png",
    u"IdxExamen.png", u"ImageBack.png", u"ImageMove.png", u"ImageNoScale.png",
    u"ImagePrint.png", u"ImageRegion.png", u"ImageRotate.png", u"ImageShowAll.png",
    u"ImageZoom.png", u"ImgBaseHerr.png", u"ImgBaseUtils.png", u"ParaButton.png",
    u"PostitBtnAnt.png", u"PostitBtnBor.png", u"PostitBtnCer.png", u"PostitBtnIrA.png",
    u"PostitBtnMod.png", u"PostitBtnSig.png", u"PostitFind.png", u"PostitFondo.png",
    u"ToolFind.png", u"ToolInsert.png", u"ToolPointA.png", u"ToolPointB.png",
    u"ToolPostitA.png", u"ToolPostitB.png", u"ToolSound.png", u"ToolTipA.png",
    u"ToolTipB.png", u"ToolZoom.png", u"ToolZoomMask.png", u"TrackSoundBack.png",
    u"TrackSoundThumb.png", u"VertBar01.bmp", u"VertBar11.bmp",
};
// clang-format on

// Button pictures of the program's own windows: four frames side by side.
const char* const kButtonPictures[] = {
    "AudioClose.png",       "AudioPause.png",      "AudioPlay.png",       "AudioStop.png",
    "BtnAnterior1.png",     "BtnBuscarPagina.png", "BtnBuscarPostit.png", "BtnBuscarPunto.png",
    "BtnBuscarTexto.png",   "BtnBuscarUltimo.png", "BtnIdxAnimac.png",    "BtnIdxAutoeva.png",
    "BtnIdxDiccion.png",    "BtnIdxMateria.png",   "BtnInsertPrint.png",  "BtnInsertPunto.png",
    "BtnInsertTooltip.png", "BtnSiguiente1.png",   "BtnSonidoActiva.png", "BtnSonidoMudo.png",
    "BtnZoomDefault.png",   "BtnZoomFullScr.png",  "BtnZoomIn.png",       "BtnZoomOut.png",
    "BtnZoomViewer.png",    "CtrlTopicAnt.png",    "CtrlTopicCer.png",    "CtrlTopicSig.png",
    "CtrlTopicVer.png",     "DicBloque.png",       "DicCerrar.png",       "DicElemento.png",
    "DlgAceptar.png",       "DlgCancelar.png",     "DlgCerrar.png",       "DlgClose.png",
    "DlgDelete.png",        "DlgDetener.png",      "DlgFind.png",         "DlgMaxim.png",
    "DlgMinim.png",         "DlgNo.png",           "DlgRelojCambiar.png", "DlgSi.png",
    "ImageBack.png",        "ImageMove.png",       "ImageNoScale.png",    "ImagePrint.png",
    "ImageRegion.png",      "ImageRotate.png",     "ImageShowAll.png",    "ImageZoom.png",
    "PostitBtnAnt.png",     "PostitBtnBor.png",    "PostitBtnCer.png",    "PostitBtnIrA.png",
    "PostitBtnMod.png",     "PostitBtnSig.png",
};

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
        return image ? kovtest::Picture(*image) : QImage();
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
    for (const auto* image :
         {&StyleImages.PointA, &StyleImages.PointB, &StyleImages.PostitA, &StyleImages.PostitB, &StyleImages.FlashMinim,
          &StyleImages.FlashMaxim, &StyleImages.FlashMin, &StyleImages.FlashWnd, &StyleImages.FlashMax})
        EXPECT_NE(*image, nullptr);
    // A page's viewer draws its maximise button whole: one button, as wide as a frame of the
    // viewer window's own buttons.
    if (StyleImages.FlashMax && StyleImages.FlashMaxim)
        EXPECT_EQ(StyleImages.FlashMax->GetWidth(), StyleImages.FlashMaxim->GetWidth() / 4);
    ExpectStrip(QStringLiteral("ParaButton.png"), 3, "inline button");
    ExpectStrip(QStringLiteral("GrpCheckBox.png"), 4, "check box");
    ExpectStrip(QStringLiteral("GrpRadioBtn.png"), 4, "radio button");
    const QImage horizontal = Picture(QStringLiteral("HorzBar01.bmp"), "scroll bar");
    EXPECT_EQ(horizontal.width(), 6 * horizontal.height() + 48);
    const QImage vertical = Picture(QStringLiteral("VertBar01.bmp"), "scroll bar");
    EXPECT_EQ(vertical.height(), 6 * vertical.width() + 48);
}

TEST_F(DemoStyleTest, EveryNamedPictureIsThereAndDecodes)
{
    EXPECT_GE(std::size(kPictures), 100u);
    for (const char16_t* name : kPictures)
        Picture(QString::fromUtf16(name), "named picture");
}

TEST_F(DemoStyleTest, ButtonPicturesOfTheWindowsHoldFourFrames)
{
    for (const char* name : kButtonPictures)
        ExpectStrip(QString::fromLatin1(name), 4, "window button");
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
    for (TStyleToolBar* bar :
         {&style.ToolFind, &style.ToolInsert, &style.ToolZoom, static_cast<TStyleToolBar*>(&style.ToolSound)})
        Picture(bar->BackgImage, "tool bar");
    for (TStyleToolTip* tip :
         {&style.ToolTips.LeftDown, &style.ToolTips.RightDown, &style.ToolTips.LeftTop, &style.ToolTips.RightTop})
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

// Where the glyph's dark ink (not the lighter frame) lies across the button's first frame, on
// average, in the rows given.
double InkCentre(const QImage& strip, int rowFrom, int rowTo)
{
    const int width = strip.width() / 4;
    double sum = 0;
    int count = 0;
    for (int x = 4; x < width - 4; ++x)
        for (int y = rowFrom; y < rowTo; ++y)
            if (qGray(strip.pixel(x, y)) < 60 && qAlpha(strip.pixel(x, y)) > 200) {
                sum += x;
                ++count;
            }
    return count ? sum / count : -1;
}

// Back stands left of forward on the bottom bar, and each arrow points its way: the head of
// the back arrow is at the top left over its stem at the right, and the forward arrow the
// mirror of it.
TEST_F(DemoStyleTest, HistoryButtonsGoBackOnTheLeftAndForwardOnTheRight)
{
    const TStyleMainPanel& panel = CurrentStyle->MainPanel;
    EXPECT_EQ(panel.BtnHistPrev.Action, 122);
    EXPECT_EQ(panel.BtnHistNext.Action, 121);
    EXPECT_LT(panel.BtnHistPrev.Left, panel.BtnHistNext.Left);
    EXPECT_GE(panel.BtnHistPrev.Left, panel.BtnBookAutoEva.Left + 48) << "clear of the index buttons";
    const QImage back = Picture(panel.BtnHistPrev.ImageFile, "history back");
    const QImage forward = Picture(panel.BtnHistNext.ImageFile, "history forward");
    const int h = back.height();
    EXPECT_LT(InkCentre(back, 4, h / 2) + 4, InkCentre(back, h / 2, h - 4))
        << "back: head at the top left, stem at the right";
    EXPECT_GT(InkCentre(forward, 4, h / 2), InkCentre(forward, h / 2, h - 4) + 4)
        << "forward: head at the top right, stem at the left";
}

// Pixels of a button's first frame that differ clearly from the frame turned over left to right
// (or upside down): none for a picture drawn symmetric about its middle.
int AsymmetricPixels(const QImage& strip, bool upsideDown)
{
    const QImage frame = strip.copy(0, 0, strip.width() / 4, strip.height());
    const QImage turned = frame.mirrored(!upsideDown, upsideDown);
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor a = frame.pixelColor(x, y), b = turned.pixelColor(x, y);
            count += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                               std::abs(a.blue() - b.blue())}) > 48;
        }
    return count;
}

// The viewer forms' title buttons show what they do: close a cross, symmetric both ways and
// unlike the maximise square; restore the two overlapping windows, symmetric neither way.
TEST_F(DemoStyleTest, ViewerTitleButtonsShowCloseMaximiseAndRestore)
{
    const QImage close = Picture(QStringLiteral("FlashMin.png"), "viewer close");
    const QImage maximise = Picture(QStringLiteral("FlashMaxim.png"), "viewer maximise");
    const QImage restore = Picture(QStringLiteral("FlashMinim.png"), "viewer restore");
    EXPECT_EQ(AsymmetricPixels(close, false), 0);
    EXPECT_EQ(AsymmetricPixels(close, true), 0);
    EXPECT_NE(close, maximise);
    EXPECT_GT(AsymmetricPixels(restore, false), 0);
    EXPECT_GT(AsymmetricPixels(restore, true), 0);
}

// The picture tools: each button its own picture, and the whole column, with its two gaps,
// fits beside the demo book's picture viewer, 210 pixels high.
TEST_F(DemoStyleTest, ImageToolButtonsAreDistinctAndFitBesideThePicture)
{
    const char* const tools[] = {"ImageBack.png",   "ImageShowAll.png", "ImageNoScale.png", "ImagePrint.png",
                                 "ImageRotate.png", "ImageMove.png",    "ImageZoom.png",    "ImageRegion.png"};
    std::vector<QImage> pictures;
    int height = 0;
    for (const char* name : tools) {
        const QImage picture = Picture(QString::fromLatin1(name), "image tool");
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << name << " looks like another tool";
        pictures.push_back(picture);
        height += picture.height() + 1;
    }
    EXPECT_LE(height + 2 * 4, 210);
}

// The logo strip above the index panes is cut in three by LogoZANRect (left and right widths):
// the middle, stretched to the pane's width, is the same in every column, so stretching it
// changes nothing but its length. The bottom bar's logo is a picture of its own.
TEST_F(DemoStyleTest, TheLogoStripStretchesOnlyItsPlainMiddle)
{
    const RECT slices = CurrentStyle->LogoZANRect;
    const QImage strip = Picture(CurrentStyle->LogoZANImage, "logo strip");
    ASSERT_GT(slices.left, 0);
    ASSERT_LT(slices.left + slices.right, strip.width());
    for (int x = slices.left + 1; x < strip.width() - slices.right; ++x)
        for (int y = 0; y < strip.height(); ++y)
            ASSERT_EQ(strip.pixel(x, y), strip.pixel(slices.left, y)) << x << "," << y;
    EXPECT_NE(CurrentStyle->MainPanel.Logotype, CurrentStyle->LogoZANImage);
    Picture(CurrentStyle->MainPanel.Logotype, "bottom bar logo");
}

// Each index pane names itself in its header band, inside the corner the nine-grid keeps.
TEST_F(DemoStyleTest, IndexPanesNameThemselvesInTheirHeaderBand)
{
    TStyleList& style = *CurrentStyle;
    for (TStyleBookIndex* index : {&style.MainIndex, &style.MediaIndex, &style.AutoEvaIndex,
                                   static_cast<TStyleBookIndex*>(&style.DictionIndex)}) {
        const QImage pane = Picture(index->BackgndImage, index->Name.toStdString());
        int light = 0;
        for (int x = 40; x < index->BackInfo.SizeLT.cx; ++x)
            for (int y = 6; y < 36; ++y)
                light += qGray(pane.pixel(x, y)) > 200 ? 1 : 0;
        EXPECT_GT(light, 40) << index->Name.toStdString() << ": a name in white on the band";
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
    const QColor frame(0x2F, 0x5D, 0x62);
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
               std::abs(a.blue() - b.blue()) < 16;
    };
    EXPECT_TRUE(near(image.pixelColor(150, 10), frame));         // the title band across the top
    EXPECT_EQ(image.pixelColor(150, 120), QColor(Qt::magenta));  // the page shows through the centre
    EXPECT_TRUE(near(image.pixelColor(1, 120), frame));          // the left edge
    EXPECT_TRUE(near(image.pixelColor(150, 198), frame));        // the bottom edge
}

}  // namespace
