// The reader's tool windows in the running reader on the demo book: the clock opened and closed
// by its command with its place and form remembered, the picture of a tool-image run, and the
// start picture shown once over the first page.
#include "tests/reader/ReaderFixture.h"

#include "controls/dialogs/WndToolImage.h"
#include "reader/book/ToolsFeature.h"
#include "reader/tools/WndClock.h"
#include "reader/tools/WndSplash.h"
#include "windows/ParaCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTimer>

using namespace readertest;

namespace {

// The demo book's picture that its rich text shows as a tool image.
constexpr int kToolPicture = 1490;

template <class T>
T* ActiveWindowOf()
{
    return dynamic_cast<T*>(reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(GetActiveWindow(), GWLP_USERDATA)));
}

TEST_F(ReaderFixture, TheClockCommandOpensAndClosesTheClockWhereItWasLeft)
{
    ReportShown();
    ASSERT_EQ(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    Command(cmClock);
    TWndClock* clock = Book().Feature<TToolsFeature>()->ClockWindow();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(IsWindowVisible(clock->Handle));
    EXPECT_FALSE(clock->Minimised);
    EXPECT_EQ(clock->Left, (1280 - clock->FullForm.Size.cx) / 2) << "no place stored: centred";
    // The reader moves it and minimises it; closing remembers both.
    clock->SetPosition(500, 400);
    clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockMinimise));
    const int left = clock->Left;
    Command(cmClock);
    EXPECT_EQ(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    EXPECT_EQ(ReaderSettings.ClockX, left);
    EXPECT_EQ(ReaderSettings.ClockY, 400);
    EXPECT_TRUE(ReaderSettings.ClockM);
    Command(cmClock);
    ASSERT_NE(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    EXPECT_TRUE(Book().Feature<TToolsFeature>()->ClockWindow()->Minimised);
    EXPECT_EQ(Book().Feature<TToolsFeature>()->ClockWindow()->Left, left);
    EXPECT_EQ(Book().Feature<TToolsFeature>()->ClockWindow()->Top, 400);
    // Its own close button closes it the same way.
    Book().Feature<TToolsFeature>()->ClockWindow()->HandleCommand(
        *std::make_unique<TWndCommand>(Book().Feature<TToolsFeature>()->ClockWindow(), kClockClose));
    ReportShown();
    EXPECT_EQ(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    EXPECT_EQ(ReaderSettings.ClockX, left);
}

TEST_F(ReaderFixture, AClockPlaceWithAZeroCoordinateIsNotUsed)
{
    ReportShown();
    ReaderSettings.ClockX = 0;
    ReaderSettings.ClockY = 300;
    Command(cmClock);
    ASSERT_NE(Book().Feature<TToolsFeature>()->ClockWindow(), nullptr);
    EXPECT_EQ(Book().Feature<TToolsFeature>()->ClockWindow()->Top,
              (1024 - Book().Feature<TToolsFeature>()->ClockWindow()->FullForm.Size.cy) / 2);
    Command(cmClock);
}

TEST_F(ReaderFixture, AToolImageRunShowsItsPictureAboveTheCursorOnce)
{
    ReportShown();
    const auto toolImage = [this](int element) {
        auto record = std::make_unique<TWndToolImgCommand>(BookWindow, element, 120, 0);
        record->Rect = RECT{10, 10, 60, 30};
        TWndBase::ExecuteCommand(BookWindow, std::move(record));
    };
    toolImage(999999);
    EXPECT_EQ(Book().CurrentPopup(), nullptr) << "no such picture: nothing";
    toolImage(kToolPicture);
    auto* popup = dynamic_cast<TWndToolImg*>(Book().CurrentPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Frames.Image, nullptr);
    EXPECT_EQ(popup->Width, 120);
    EXPECT_EQ(popup->Height, int(120 * popup->Frames.Image->GetHeight() / popup->Frames.Image->GetWidth()));
    EXPECT_EQ(popup->CloseDelay, 0) << "open while the mouse stays on the run";
    toolImage(kToolPicture);
    EXPECT_EQ(Book().CurrentPopup(), popup) << "one pop-up at a time";
}

// The start picture beside the program, with a caption in the settings.
class StartPictureTest : public ReaderFixture {
protected:
    void Configure() override
    {
        SetProgramFolder(dir.File(QStringLiteral("Libro")));
        // The default style package is read from beside the program too.
        QFile::copy(QCoreApplication::applicationFilePath() + QStringLiteral(".dat"),
                    dir.File(QStringLiteral("Libro.dat")));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        if (WithPicture)
            ASSERT_TRUE(picture.save(dir.File(QStringLiteral("Libro.img")), "PNG"));
        ReaderSettings.ImprDescrip2 = QStringLiteral("Colegio San Martín");
        // The picture is modal: it is seen and accepted from inside its loop.
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* splash = ActiveWindowOf<TWndSplash>()) {
                ++Shown;
                Caption = splash->Caption;
                PageWhenShown = BookWindow && BookWindow->History()->Count() ? CurrentBlock() : 0;
                splash->SetModalResult(kToolImageClose);
            }
        });
        poll.start();
    }
    void TearDown() override
    {
        poll.stop();
        ReaderFixture::TearDown();
        SetProgramFolder(QCoreApplication::applicationFilePath());
    }
    bool WithPicture = true;
    QTimer poll;
    int Shown = 0;
    QString Caption;
    int PageWhenShown = 0;
};

TEST_F(StartPictureTest, TheStartPictureIsShownOnceOverTheFirstPage)
{
    ReportShown();
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Caption, QStringLiteral("Colegio San Martín"));
    EXPECT_NE(PageWhenShown, 0) << "the first page was already shown";
    EXPECT_EQ(PageWhenShown, HistoryBlocks().front());
    Command(cmNextPage);
    EXPECT_EQ(Shown, 1);
}

class NoStartPictureTest : public StartPictureTest {
protected:
    void Configure() override
    {
        WithPicture = false;
        StartPictureTest::Configure();
    }
};

TEST_F(NoStartPictureTest, WithoutThePictureFileTheReaderStartsStraightOnTheFirstPage)
{
    ReportShown();
    EXPECT_EQ(Shown, 0);
    EXPECT_FALSE(HistoryBlocks().empty());
}

}  // namespace
