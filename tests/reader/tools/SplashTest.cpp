// The start picture: the version text of a file version, the picture shown modally from the file
// beside the program with the version at the bottom left and the caption ending at the right
// margin, the accept button that ends it, and nothing at all without the file.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/widgets/CtrlButton.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/tools/WndSplash.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

using namespace kovtest;

namespace {

const QColor kPicture(40, 160, 90);

class SplashTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        SetProgramFolder(dir.File(QStringLiteral("Libro")));
    }
    void TearDown() override
    {
        SetProgramFolder(QCoreApplication::applicationFilePath());
        DialogTest::TearDown();
    }
    void WritePicture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(kPicture);
        // The extension is only a name: the content is any picture format.
        ASSERT_TRUE(image.save(dir.File(QStringLiteral("Libro.img")), "PNG"));
    }
    // Pixels of a band of the picture that are not the picture's own colour, as the window shows
    // it in its middle.
    static int Inked(const QImage& picture, int left, int right, int top, int bottom)
    {
        const QColor plain = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        int inked = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, picture.width()); ++x)
                inked += picture.pixelColor(x, y) != plain;
        return inked;
    }
};

TEST(SplashVersionTest, TheVersionTextNamesTheFourPartsOfAFileVersion)
{
    EXPECT_EQ(VersionText(0x0001000200030004ull), QStringLiteral("Versión 1.2.3.4"));
    EXPECT_EQ(VersionText(0xFFFF000A00000000ull), QStringLiteral("Versión 65535.10.0.0"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Versión \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(VersionText(ProgramVersion()))
                    .hasMatch());
    EXPECT_NE(ProgramVersion(), 0u);
}

TEST_F(SplashTest, WithoutThePictureFileNothingIsShown)
{
    // A picture shown by mistake is counted and closed, so that the test ends either way.
    int shown = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* splash = WindowObject<TWndSplash>(GetActiveWindow())) {
            ++shown;
            splash->SetModalResult(kToolImageClose);
        }
    });
    watch.start();
    ShowStartPicture(nullptr, QStringLiteral("Colegio"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(TestWindowCount(), 0);
}

TEST_F(SplashTest, AFileThatHoldsNoPictureShowsNothing)
{
    QFile file(dir.File(QStringLiteral("Libro.img")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    ShowStartPicture(nullptr, QStringLiteral("Colegio"));
    EXPECT_EQ(TestWindowCount(), 0);
}

TEST_F(SplashTest, ThePictureShowsTheVersionAndTheCaptionAndEndsWithAccept)
{
    WritePicture(400, 300);
    struct Case {
        QString caption;
        bool captionDrawn;
    };
    for (const Case& c : {Case{QStringLiteral("Colegio San Martín"), true}, Case{QString(), false}}) {
        bool seen = false;
        OnModal<TWndSplash>([&](TWndSplash& s) {
            seen = true;
            EXPECT_EQ(s.Width, 416);
            EXPECT_EQ(s.Height, 316);
            EXPECT_EQ(s.Caption, c.caption);
            EXPECT_EQ(s.Version, VersionText(ProgramVersion()));
            const RECT cl = s.Background->BackInfo.ClRect;
            EXPECT_EQ(s.AcceptButton->Left, cl.left + (416 - cl.left - cl.right - s.AcceptButton->Width) / 2);
            EXPECT_EQ(s.AcceptButton->Top + s.AcceptButton->Height, 316 - cl.bottom - 4);
            const QImage picture = TestWindowPicture(s.Handle);
            SavePicture(picture,
                        c.captionDrawn ? QStringLiteral("splash.png") : QStringLiteral("splash-nocaption.png"));
            const int y = 316 - cl.bottom - 16;
            EXPECT_GT(Inked(picture, cl.left, cl.left + 60, y, y + 14), 20) << "the version at the bottom left";
            const int right = 416 - cl.right;
            const int caption = Inked(picture, s.AcceptButton->Left + s.AcceptButton->Width + 2, right, y, y + 14);
            if (c.captionDrawn) {
                EXPECT_GT(caption, 20);
                EXPECT_GT(s.CaptionWidth, 0);
                EXPECT_GT(Inked(picture, right - 6, right, y, y + 14), 0) << "the caption ends at the right margin";
            } else {
                EXPECT_EQ(caption, 0) << "only the version is drawn";
            }
            Click(s.Handle, s.AcceptButton->Left + 5, s.AcceptButton->Top + 5);
        });
        ShowStartPicture(nullptr, c.caption);
        EXPECT_TRUE(seen);
        EXPECT_EQ(TestWindowCount(), 0) << "freed after showing";
    }
}

TEST_F(SplashTest, ALargePictureIsFittedAndTheButtonFollows)
{
    WritePicture(2000, 1500);
    OnModal<TWndSplash>([&](TWndSplash& s) {
        EXPECT_LE(s.Width, 1024 - 80);
        EXPECT_LE(s.Height, 768 - 60);
        const RECT cl = s.Background->BackInfo.ClRect;
        EXPECT_EQ(s.AcceptButton->Top + s.AcceptButton->Height, s.Height - cl.bottom - 4);
        s.SetModalResult(kToolImageClose);
    });
    ShowStartPicture(nullptr, QString());
}

}  // namespace
