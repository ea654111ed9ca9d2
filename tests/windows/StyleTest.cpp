// Element and window styles, the style project read from a package, and the book background
// painted behind windows and probed by pixel.
#include "tests/windows/WindowsTestSupport.h"

#include "objects/Container.h"
#include "objects/ObjectFactory.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/CommandCodes.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/StyleList.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using kovtest::BuildPackage;
using kovtest::EncodePng;
using kovtest::TPackageEntry;

namespace {

// A style text as a container, from lines of object text.
QByteArray StyleContainer(const QString& text)
{
    // The buffer is opened for reading and writing so the save object can write into it and data()
    // can return the result.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    // SkipEmptyParts drops blank lines, including the one after a trailing newline, so callers may
    // end their text with "\n".
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        save->WriteLine(line);
    // The bytes are taken only after Save has run, so the returned array is the whole container a
    // package entry needs.
    save->Save();
    return buffer.data();
}

QString FixtureText(const QString& name)
{
    QFile file(kovtest::FixturePath(name));
    // EXPECT rather than ASSERT: a missing fixture fails the test, but the function still returns,
    // with an empty string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Four vertical stripes of one pixel each: red, green, blue, yellow.
QImage Stripes()
{
    // ARGB32 with every pixel set, so no part of the stripes is transparent.
    QImage image(4, 4, QImage::Format_ARGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            image.setPixelColor(x, y, colours[x]);
    return image;
}

class StyleTest : public ::testing::Test {
protected:
    // Writes a package holding the given entries to a new file and opens it as a file list.
    std::unique_ptr<TFileList> Package(const std::vector<TPackageEntry>& entries)
    {
        // The counter gives each call its own file, p1.dat, p2.dat and so on, so one test can
        // build several packages without overwriting any.
        const QString path = dir.File(QStringLiteral("p%1.dat").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildPackage(kPackageWideVersion, entries));
        // Closing flushes the written bytes to disk before TFileList opens the same path.
        file.close();
        return std::make_unique<TFileList>(path);
    }
    // Holds the package files for the lifetime of the fixture.
    kovtest::TempDir dir;
    int files = 0;
};

TEST(StyleObjectTest, PositionsFollowTheAlignments)
{
    struct TCase {
        // Each case gives one axis's alignment code, offset, size and expected position, first
        // horizontal then vertical.
        int HorzAlign, Left, Width, X;
        int VertAlign, Top, Height, Y;
    };
    // Centring adds the offset to half the size: 200/2 - 30 = 70 and 100/2 - 5 = 45. The right and
    // bottom codes subtract the offset from the size: 300 - 53 = 247 and 90 - 20 = 70. The last
    // two rows use integer halves: 201/2 = 100, -201/2 = -100 and -3/2 = -1.
    const TCase cases[] = {
        {2, -30, 200, 70, 32, -5, 100, 45},  // centred
        {4, 53, 300, 247, 64, 20, 90, 70},   // from the right, from the bottom
        {16, 8, 300, 8, 1, 9, 90, 9},        // the defaults: from the left and the top
        {3, 8, 300, 8, 33, 9, 90, 9},        // any other value is from the left and the top
        {2, 0, 201, 100, 32, 0, 201, 100},   // halves cut towards zero
        {2, 0, -201, -100, 32, 0, -3, -1},
    };
    for (const TCase& c : cases) {
        TStyleObject style;
        style.HorzAlign = c.HorzAlign;
        style.Left = c.Left;
        style.VertAlign = c.VertAlign;
        style.Top = c.Top;
        int x = 0, y = 0;
        style.CalcPosition(x, y, c.Width, c.Height);
        EXPECT_EQ(x, c.X) << c.HorzAlign << " " << c.Width;
        EXPECT_EQ(y, c.Y) << c.VertAlign << " " << c.Height;
    }
    // The defaults 16 and 1 are the from-the-left and from-the-top codes of the table above.
    EXPECT_EQ(TStyleObject().VertAlign, 1);
    EXPECT_EQ(TStyleObject().HorzAlign, 16);
    EXPECT_EQ(TStyleTrackBar().NumGlyphs, 1);
}

TEST(StyleObjectTest, FactoryKnowsTheStyleTypeNames)
{
    // On the left is the name passed to the factory, on the right the type name of the object it
    // makes, or null when it makes none: "TStyleToolTips" builds an object that reports
    // "TStyleToolTip", while "TStyleToolTip" itself, a lower-case spelling and "TStyleDictIndex"
    // give nothing.
    const std::pair<const char*, const char*> cases[] = {{"TStyleButton", "TStyleButton"},
                                                         {"TStyleTrackBar", "TStyleTrackBar"},
                                                         {"TStyleObject", "TStyleObject"},
                                                         {"TStyleControl", "TStyleControl"},
                                                         {"TStyleToolTips", "TStyleToolTip"},
                                                         {"TStylePlayer", "TStylePlayer"},
                                                         {"TStyleAudioPlayer", "TStyleAudioPlayer"},
                                                         {"TStyleBackground", "TStyleBackground"},
                                                         {"TStyleWindBackgnd", "TStyleWindBackgnd"},
                                                         {"TStyleBookIndex", "TStyleBookIndex"},
                                                         {"TStyleMainPanel", "TStyleMainPanel"},
                                                         {"TStyleToolPanel", "TStyleToolPanel"},
                                                         {"TStyleToolBar", "TStyleToolBar"},
                                                         {"TStyleButtonBar", "TStyleButtonBar"},
                                                         {"TStyleList", "TStyleList"},
                                                         {"TStyleToolTip", nullptr},
                                                         {"tstylebutton", nullptr},
                                                         {"TStyleDictIndex", nullptr}};
    for (const auto& [typeName, made] : cases) {
        // The unique_ptr owns what the factory returns, so each case frees its object.
        std::unique_ptr<TBaseObject> object(CreateStyleObject(QString::fromLatin1(typeName)));
        if (!made) {
            EXPECT_EQ(object, nullptr) << typeName;
            continue;
        }
        ASSERT_NE(object, nullptr) << typeName;
        EXPECT_EQ(object->GetTypeName(), QString::fromLatin1(made));
        // Objects made by the style factory start without a name.
        EXPECT_TRUE(object->Name.isEmpty());
    }
    // After registration the general factory can build style types by name and gives the object
    // the name passed with it.
    RegisterStyleFactory();
    std::unique_ptr<TBaseObject> named(CreateObjectByTypeName(QStringLiteral("TStyleButton"), QStringLiteral("BtnX")));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Name, QStringLiteral("BtnX"));
}

TEST(StyleObjectTest, ButtonReadsItsKeysAndTakesItsHintFromTheLanguage)
{
    TStyleButton button(QStringLiteral("BtnHelp"));
    QBuffer text;
    // Hex values take a $ prefix, so $00C6E8F1 is read as 0xC6E8F1; Action=110 is the help
    // command, and DrawBack=1 sets the flag.
    text.setData(StyleContainer(QStringLiteral("[TStyleButton:BtnHelp]\n Left=-7\n Top=3\n HorzAlign=4\n VertAlign=64\n"
                                               " Width=20\n Height=21\n ImageFile=Ayuda.png\n Action=110\n DrawBack=1\n"
                                               " Background=$00C6E8F1\n[End]")));
    text.open(QIODevice::ReadOnly);
    button.LoadFromStream(text);
    EXPECT_EQ(button.Left, -7);
    EXPECT_EQ(button.Top, 3);
    EXPECT_EQ(button.HorzAlign, 4);
    EXPECT_EQ(button.VertAlign, 64);
    EXPECT_EQ(button.Width, 20);
    EXPECT_EQ(button.Height, 21);
    EXPECT_EQ(button.ImageFile, QStringLiteral("Ayuda.png"));
    EXPECT_EQ(button.Action, cmHelp);
    EXPECT_TRUE(button.DrawBack);
    EXPECT_EQ(button.Background, 0xC6E8F1);
    EXPECT_EQ(button.GetHint(), QString());  // no language yet
    TLanguage language;
    language.LoadBuiltIn();
    // The hint is looked up by the button's name in the global program language: with the built-in
    // one "BtnHelp" gives "Ayuda", and a name without an entry gives an empty hint.
    ProgramLanguage = &language;
    EXPECT_EQ(button.GetHint(), QStringLiteral("Ayuda"));
    button.Name = QStringLiteral("BtnSinTexto");
    EXPECT_EQ(button.GetHint(), QString());
    // The global is cleared before the local language goes out of scope, so no later test sees a
    // pointer to a destroyed object.
    ProgramLanguage = nullptr;
}

TEST_F(StyleTest, ConstructorAndSetDefaultsValues)
{
    // The constructor fills only part of the style; several fields stay zero until SetDefaults.
    TStyleList style;
    EXPECT_EQ(style.ColorBackg, 0);  // the start-up style clears backgrounds black
    EXPECT_EQ(style.ToolPanel.Width, 0);
    EXPECT_EQ(style.PageContent.HorzBarImage, QStringLiteral("HorzBar01.bmp"));
    EXPECT_EQ(style.PageContent.BackMode, 3);
    // SetDefaults loads the built-in style; the checks sample fields of each nested window style
    // rather than every field.
    style.SetDefaults();
    EXPECT_EQ(style.ColorBackg, 0xD4D4D4);
    EXPECT_EQ(style.ColorTools, 0xE5EFEF);
    EXPECT_EQ(style.ColorPages, 0xF2E7C7);
    EXPECT_EQ(style.BackgImage, QStringLiteral("FondoTextura.png"));
    EXPECT_EQ(style.MainPanel.Height, 90);
    EXPECT_EQ(style.ToolPanel.Width, 60);
    EXPECT_EQ(style.ToolPanel.BtnSound.Top, 514);
    EXPECT_EQ(style.ToolPanel.BtnSound.Action, cmSoundTool);
    EXPECT_EQ(style.ToolPanel.BtnSound.ImageFile, QStringLiteral("BtnHerSonido.png"));
    EXPECT_TRUE(style.ToolPanel.BtnFind.DrawBack);
    EXPECT_FALSE(style.ToolPanel.BtnClock.DrawBack);
    EXPECT_EQ(style.ToolPanel.BtnFind.Background, 0xF1E8C6);
    EXPECT_EQ(style.AutoEvaIndex.BackInfo.SizeLT.cx, 226);
    EXPECT_EQ(style.AutoEvaIndex.BackInfo.Color.x, 234);
    EXPECT_EQ(style.DictionIndex.ClientRect.top, 128);
    EXPECT_EQ(style.DictionIndex.EditBackgn, clInfoBk);
    EXPECT_EQ(style.PageContent.ClientRect.right, 27);
    EXPECT_EQ(style.ToolSound.BackgImage, QStringLiteral("ToolSound.png"));
    EXPECT_EQ(style.ToolTips.RightDown.HotPoint.x, 11);
    EXPECT_EQ(style.ToolTips.LeftTop.BackgImage, QString());
    EXPECT_EQ(style.ToolTips.LeftTop.BackInfo.StRect.bottom, 46);
    EXPECT_EQ(style.ClockWindow.Size.cx, 307);
    EXPECT_EQ(style.ClockWindow.BackInfo.SizeRT.cx, 132);
    EXPECT_EQ(style.ClockMinim.TimeFont.GetColor(), 0x00AEFF);
    EXPECT_EQ(style.InputDialog.DisablColor, clGrayText);
    EXPECT_EQ(style.ShowPostit.DisablColor, 0);  // not set for the post-it window
    EXPECT_EQ(style.ShowPostit.TitlePos.x, 72);
    EXPECT_FALSE(style.ShowPostit.EditFont.GetBold());
    EXPECT_EQ(style.FindPostit.BackInfo.SizeLT.cy, 30);
    EXPECT_EQ(style.AudioPlayer.BtnPause.Left, -8);
    EXPECT_EQ(style.AudioPlayer.BarSound.Height, 52);
    EXPECT_TRUE(style.AudioPlayer.BarPosition.HorzBar);
}

TEST_F(StyleTest, PackageWithoutProjectGivesTheDefaults)
{
    // The package holds an image but no project entry.
    auto package = Package({{QStringLiteral("Otro.png"), EncodePng(Stripes())}});
    TStyleList style;
    // Loading still reports success and leaves the SetDefaults values, with no background image.
    EXPECT_TRUE(style.LoadFromFileList(package.get(), QStringLiteral("Estilos.prj")));
    EXPECT_EQ(style.ColorBackg, 0xD4D4D4);
    EXPECT_EQ(style.BackgStyle, 0);
    EXPECT_EQ(style.BackgroundImage, nullptr);
    EXPECT_EQ(style.MainPanel.Height, 90);
}

TEST_F(StyleTest, DamagedOrForeignProjectGivesTheDefaults)
{
    QByteArray damaged = StyleContainer(FixtureText(QStringLiteral("windows/Estilos.txt")));
    // Every third byte from offset 20 on is flipped with 0x5A, leaving the first 20 bytes as
    // written and damaging the rest.
    for (int i = 20; i < damaged.size(); i += 3)
        damaged[i] = char(damaged[i] ^ 0x5A);
    // Four projects that must not load: a damaged copy of the fixture, 32 fixed bytes followed by
    // filler (the length is given because the literal holds zero bytes, which would otherwise end
    // it early), a block of an unknown type, and plain text.
    const QByteArray cases[] = {
        damaged,
        QByteArray("KOV 2010\xff\xff\xff\x7f\x10\x00\x00\x00garbage-garbage!", 32),
        StyleContainer(QStringLiteral("[TStyleOtro:X]\n ColorBackg=$00FFFFFF\n[End]")),
        QByteArray("no es un contenedor"),
    };
    for (const QByteArray& project : cases) {
        auto package = Package({{QStringLiteral("Estilos.prj"), project}});
        TStyleList style;
        // Each must load without throwing and leave the SetDefaults values, checked on three
        // sample fields.
        EXPECT_NO_THROW(style.LoadFromFileList(package.get(), QStringLiteral("ESTILOS.PRJ")));
        EXPECT_EQ(style.ColorBackg, 0xD4D4D4);
        EXPECT_EQ(style.ToolPanel.Width, 60);
        EXPECT_EQ(style.VideoPlayer.BackgImage, QString());
    }
}

TEST_F(StyleTest, FixturePackageOverridesTheDefaults)
{
    // Besides the project, the package holds two PNG entries for the loader to find.
    auto package =
        Package({{QStringLiteral("Estilos.prj"), StyleContainer(FixtureText(QStringLiteral("windows/Estilos.txt")))},
                 {QStringLiteral("fondo.PNG"), EncodePng(Stripes())},
                 {QStringLiteral("Logo.png"), EncodePng(Stripes())}});
    TStyleList style;
    // The values below come from windows/Estilos.txt unless a comment marks a default that the
    // text leaves in place.
    style.LoadFromFileList(package.get(), QStringLiteral("Estilos.prj"));
    EXPECT_EQ(style.BackgStyle, 5);
    // Background style 5 with its image loaded.
    ASSERT_NE(style.BackgroundImage, nullptr);
    EXPECT_EQ(style.ColorBackg, clNone);  // the image replaces the colour
    EXPECT_EQ(style.ColorTools, 0x445566);
    EXPECT_EQ(style.ColorPages, 0x778899);
    ASSERT_NE(style.LogoImage, nullptr);
    EXPECT_EQ(style.LogoZANRect.right, 3);
    EXPECT_EQ(style.BackInfo.SizeLT.cx, 5);
    EXPECT_EQ(style.VideoPlayer.BackgImage, QStringLiteral("Video.png"));
    EXPECT_EQ(style.VideoPlayer.FrameSizes[pfTopRight], 7);
    EXPECT_EQ(style.VideoPlayer.FrameSizes[6], 7);
    EXPECT_EQ(style.VideoPlayer.TitleColor, 0xFF);
    EXPECT_EQ(style.VideoPlayer.BtnPlay.ImageFile, QStringLiteral("Play.png"));
    EXPECT_EQ(style.VideoPlayer.BtnPlay.Action, 500);
    EXPECT_EQ(style.VideoPlayer.BtnPlay.Left, 12);
    EXPECT_EQ(style.DictionIndex.BackgndImage, QStringLiteral("Dicc.png"));
    EXPECT_EQ(style.DictionIndex.PanelColor, 0x010203);  // a dictionary key in a book-index block
    EXPECT_EQ(style.DictionIndex.SelectColor, 0x040506);
    EXPECT_EQ(style.MainIndex.ClientRect.left, 1);
    EXPECT_EQ(style.MediaIndex.ClientRect.left, 16);
    EXPECT_EQ(style.ToolPanel.Width, 70);
    EXPECT_EQ(style.ToolPanel.BtnClose.ImageFile, QStringLiteral("Cerrar.png"));  // matched by name only
    EXPECT_EQ(style.ToolPanel.BtnClose.Top, 9);
    EXPECT_EQ(style.ToolPanel.BtnClose.Action, cmClose);
    EXPECT_EQ(style.InputDialog.BackInfo.SizeLT.cx, 10);
    EXPECT_EQ(style.InputDialog.BackInfo.SizeLT.cy, 12);
    EXPECT_EQ(style.InputDialog.BackInfo.SizeRT.cx, 12);  // the other defaults stay
    EXPECT_EQ(style.InputDialog.TitlePos.y, 4);
    EXPECT_EQ(style.InputDialog.TitleFont.GetFace(), QStringLiteral("Verdana"));
    EXPECT_FLOAT_EQ(style.InputDialog.TitleFont.GetSize(), 14);
    EXPECT_EQ(style.ClockWindow.ArrowColor, 0xFF);
    EXPECT_EQ(style.ClockWindow.Size.cx, 307);  // no "Size": the default stays
    EXPECT_TRUE(style.ToolTips.AntiAlias);
    EXPECT_EQ(style.ToolTips.LeftTop.BackgImage, QStringLiteral("TipC.png"));
    EXPECT_EQ(style.ToolTips.LeftTop.HotPoint.y, 3);
    EXPECT_EQ(style.ToolTips.Font.GetFace(), QStringLiteral("Tahoma"));
    EXPECT_EQ(style.ToolZoom.BackgImage, QStringLiteral("Zoom.png"));
    EXPECT_EQ(style.ToolFind.BackgImage, QStringLiteral("ToolFind.png"));
}

TEST_F(StyleTest, MissingBackgroundImageFallsBackToTheColour)
{
    auto package =
        Package({{QStringLiteral("Estilos.prj"),
                  StyleContainer(QStringLiteral("[TStyleList]\n BackgStyle=4\n BackgImage=Falta.png\n[End]"))}});
    TStyleList style;
    style.LoadFromFileList(package.get(), QStringLiteral("Estilos.prj"));
    // The image the project names is not in the package, so the background style drops back to 0
    // and the colour keeps its default.
    EXPECT_EQ(style.BackgStyle, 0);
    EXPECT_EQ(style.ColorBackg, 0xD4D4D4);
}

// ---- the book background behind windows ----

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message goes to the default window procedure, so the test windows do nothing of their
    // own.
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class BackgroundPaintTest : public StyleTest {
protected:
    void SetUp() override
    {
        // Registering a class name that already exists fails, so the static flag registers
        // "StylePlain" once per process and later fixtures reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc;
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = u"StylePlain";
            RegisterClassW(&wc);
            registered = true;
        }
        // A hidden 200 by 100 popup at the screen origin serves as the parent; children are placed
        // in its client area, and the tiling below is anchored to it.
        parent = CreateWindowExW(0, u"StylePlain", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    }
    // Destroying the parent also destroys every child made by Child, so the tests never destroy
    // children themselves.
    void TearDown() override { DestroyWindow(parent); }

    HWND Child(int x, int y, int w, int h)
    {
        return CreateWindowExW(0, u"StylePlain", u"", WS_CHILD, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
    // Paints into an 8 by 8 white image, so any pixel the style leaves untouched reads white.
    QImage Paint(TStyleList& style, HWND window, int offsetX = 0, int offsetY = 0)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::white);
        Gdiplus::Graphics graphics(&image);
        style.PaintBackground(&graphics, window, offsetX, offsetY);
        return image;
    }
    std::unique_ptr<TStyleList> Loaded(int backgStyle)
    {
        // ColorBackg $000000FF becomes red after the red and blue swap, which the colour test
        // reads as Qt::red; style 0 paints that colour, 1 paints nothing, 4 stretches the stripes
        // and 5 tiles them.
        auto package = Package({{QStringLiteral("Estilos.prj"),
                                 StyleContainer(QStringLiteral("[TStyleList]\n BackgStyle=%1\n BackgImage=Rayas.png\n"
                                                               " ColorBackg=$000000FF\n[End]")
                                                    .arg(backgStyle))},
                                {QStringLiteral("Rayas.png"), EncodePng(Stripes())}});
        auto style = std::make_unique<TStyleList>();
        style->LoadFromFileList(package.get(), QStringLiteral("Estilos.prj"));
        return style;
    }
    HWND parent = nullptr;
};

TEST_F(BackgroundPaintTest, ColourNothingAndMissingImage)
{
    TStyleList start;  // the start-up style: black
    EXPECT_EQ(Paint(start, Child(0, 0, 8, 8)).pixelColor(3, 3), QColor(Qt::black));
    auto coloured = Loaded(0);
    EXPECT_EQ(Paint(*coloured, Child(0, 0, 8, 8)).pixelColor(3, 3), QColor(Qt::red));
    auto nothing = Loaded(1);
    // Style 1 leaves the white fill untouched.
    EXPECT_EQ(Paint(*nothing, Child(0, 0, 8, 8)).pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(BackgroundPaintTest, TiledTextureIsSeamlessAcrossWindowsAlsoLeftOfTheOrigin)
{
    auto style = Loaded(5);
    ASSERT_EQ(style->BackgStyle, 5);
    const QColor stripes[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Lefts on both sides of the parent's origin check that the tiling follows the window's place
    // in the parent and not the window's own corner.
    for (int left : {0, 1, 5, -3, -6, -13}) {
        const QImage image = Paint(*style, Child(left, 0, 8, 8));
        for (int x = 0; x < 8; ++x) {
            // C++ keeps the sign of %, so the extra +4 and second % wrap negative positions: left
            // -3 at x 0 gives -3 % 4 = -3, then 1, green.
            const int column = (((left + x) % 4) + 4) % 4;
            EXPECT_EQ(image.pixelColor(x, 2), stripes[column]) << "left " << left << " x " << x;
        }
    }
    // The offset shifts the texture as a move of the window would.
    EXPECT_EQ(Paint(*style, Child(0, 0, 8, 8), 2, 0).pixelColor(0, 0), QColor(Qt::blue));
}

// The tiled background is kept between paints: a window painted again after its picture
// changed, after it grew or after it moved shows what it would show if painted afresh.
TEST_F(BackgroundPaintTest, TiledTextureFollowsChangesOfThePictureAndTheWindow)
{
    auto style = Loaded(5);
    HWND window = Child(0, 0, 8, 8);
    // First paint, from the unchanged stripes.
    EXPECT_EQ(Paint(*style, window).pixelColor(0, 0), QColor(Qt::red));
    {
        // Column 0 of the loaded image itself is painted white; the Graphics object ends with the
        // block, before the next paint.
        Gdiplus::Graphics graphics(style->BackgroundImage.get());
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        graphics.FillRectangle(&white, 0, 0, 1, 4);
    }
    // Column 0 repeats every four pixels, so both x 0 and x 4 now read white, while column 1 keeps
    // its green.
    EXPECT_EQ(Paint(*style, window).pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(Paint(*style, window).pixelColor(4, 0), QColor(Qt::white));
    EXPECT_EQ(Paint(*style, window).pixelColor(1, 0), QColor(Qt::green));

    // Narrowed to 4 wide: pixel 2 still shows column 2, and pixel 5 lies outside the window.
    SetWindowPos(window, nullptr, 0, 0, 4, 8, SWP_NOMOVE | SWP_NOZORDER);
    const QImage narrow = Paint(*style, window);
    EXPECT_EQ(narrow.pixelColor(2, 0), QColor(Qt::blue));
    EXPECT_EQ(narrow.pixelColor(5, 0), QColor(Qt::white)) << "outside the window: left as it was";
    // Wide again: pixel 6 maps to column 2, blue.
    SetWindowPos(window, nullptr, 0, 0, 8, 8, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Paint(*style, window).pixelColor(6, 0), QColor(Qt::blue));
    // Moved one pixel right: window pixel 0 now shows column 1, green, and pixel 3 shows column 0,
    // the white one.
    SetWindowPos(window, nullptr, 1, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Paint(*style, window).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(Paint(*style, window).pixelColor(3, 0), QColor(Qt::white));
}

TEST_F(BackgroundPaintTest, StretchedImageWithoutAParentSizeDrawsNothing)
{
    auto style = Loaded(4);
    ASSERT_EQ(style->BackgStyle, 4);
    // The parent is shrunk to zero size while its child stays 8 by 8.
    SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    const QImage image = Paint(*style, Child(0, 0, 8, 8));  // must not divide by zero
    // Nothing is drawn, so the white fill remains.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(BackgroundPaintTest, StretchedImageShowsThePartUnderTheWindow)
{
    auto style = Loaded(4);
    // Parent and child are both 8 wide, so the 4-pixel stripes are stretched over the whole window
    // and its left edge shows red.
    SetWindowPos(parent, nullptr, 0, 0, 8, 8, SWP_NOMOVE | SWP_NOZORDER);
    const QImage whole = Paint(*style, Child(0, 0, 8, 8));
    EXPECT_EQ(whole.pixelColor(0, 4), QColor(Qt::red));
    // The source stops one pixel short of the part's far edge, as the window's size in image
    // pixels less one.
    EXPECT_EQ(whole.pixelColor(7, 4), QColor(Qt::blue));
}

}  // namespace
