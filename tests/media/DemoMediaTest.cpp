// The demo book's media page: its audio strip plays the element's sound to the end offscreen,
// and its movie element plays its clip from the data folder and seeks to its time points.
#include "tests/fixtures/DatabaseTest.h"

#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlListBox.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoMedia.h"
#include "media/controls/CtrlDBAudio.h"
#include "media/controls/CtrlDBMovie.h"
#include "media/players/MoviePlayer.h"
#include "media/players/VideoPlayer.h"
#include "media/players/WndTimeList.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/media/MediaTestSupport.h"

#include <QCoreApplication>
#include <QThread>

using namespace kovtest;

namespace {

// Each test starts from a freshly filled demo book file and a new connection. SetUp creates the
// shared resources, fills the book at bookPath and connects. TearDown undoes this in reverse
// order, dropping the data module before the shared resources go.
class DemoMediaTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        FillDemoBookFile(bookPath, kDbUser, kDbPassword);
        module = std::make_unique<TModuloDatos>();
        // ASSERT here stops the test before its body if the databases do not connect.
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }
    void TearDown() override
    {
        module.reset();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<TModuloDatos> module;
    // As a member, it is constructed before SetUp and destroyed after TearDown, so its scope
    // covers the whole test.
    PlayerSettingsScope players;
};

TEST_F(DemoMediaTest, TheAudioElementPlaysToItsEnd)
{
    DrivenClockScope clock(true);
    TPagina page;
    page.LoadFromDatabase(330);
    ASSERT_EQ(page.PageCode, 330);
    TCtrlDBAudio* audio = nullptr;
    // Takes the first audio control among the page's items; the loop stops as soon as one is
    // found.
    for (int i = 0; i < page.Count() && !audio; ++i)
        audio = dynamic_cast<TCtrlDBAudio*>(page.GetItem(i));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->ElementCode, 33000);
    // Attached with no owner and no window, so the sound plays offscreen.
    audio->Player->Attach(nullptr, nullptr);
    audio->PlayMedia();
    // Durations and positions count 10,000,000 units a second, as the one-second seek in the movie
    // test shows, so 20,000,000 is the clip's two seconds.
    EXPECT_EQ(audio->Player->Duration, 20'000'000);
    QElapsedTimer timer;
    timer.start();
    // Pumps Qt events and posted messages every 2 ms until the first play ends or 20 s pass; the
    // checks after the loop report a timeout.
    while (audio->Player->PlayCount < 1 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        TestProcessPosted();
        QThread::msleep(2);
    }
    EXPECT_EQ(audio->Player->PlayCount, 1);
    EXPECT_EQ(audio->Player->State, 0);
    // Two seconds at 22,050 samples a second, 16 bits, mono.
    EXPECT_EQ(NullAudioPlayed().size(), 2 * 22050 * 2);
    // A peak above 5000 shows the recorded samples are not silence.
    EXPECT_GT(Peak(NullAudioPlayed()), 5000);
}

TEST_F(DemoMediaTest, TheMovieClipShowsTheLandscape)
{
    // The clip is written into the test folder from bytes the demo builder supplies, so the player
    // opens a real file.
    const QString path = dir.File(QStringLiteral("paisaje.avi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DemoLandscapeVideo());
    file.close();
    DrivenClockScope clock(false);
    TVideoPlayer player;
    ASSERT_TRUE(player.Open(path)) << player.ErrorText.toStdString();
    EXPECT_EQ(player.VideoWidth, 80);
    EXPECT_EQ(player.VideoHeight, 60);
    EXPECT_EQ(player.Duration, 20'000'000);
    // Paused, the player still delivers a frame. GetCurrentImage is retried every 2 ms for up to
    // 10 s until it succeeds.
    player.Pause();
    QImage frame;
    QElapsedTimer timer;
    timer.start();
    while (FAILED(player.BasicVideo->GetCurrentImage(&frame)) && timer.elapsed() < 10000)
        QThread::msleep(2);
    ASSERT_FALSE(frame.isNull());
    // In the 80×60 frame, (40, 5) lies near the top centre and (40, 55) near the bottom centre.
    EXPECT_GT(qBlue(frame.pixel(40, 5)), 200);    // the morning sky
    EXPECT_GT(qGreen(frame.pixel(40, 55)), 150);  // the field
}

// The movie element on the page plays its clip from the data folder in its player window, and
// its time points seek the movie.
TEST_F(DemoMediaTest, TheMovieElementPlaysAndSeeksToItsTimePoints)
{
    QFile file(dir.File(QStringLiteral("paisaje.avi")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DemoLandscapeVideo());
    file.close();
    // The movie element finds paisaje.avi through the data folder, so that folder must point at
    // the test folder before the element plays.
    DataSettings.DataFolder = dir.Path();
    DrivenClockScope clock(false);
    TPagina page;
    page.LoadFromDatabase(330);
    TCtrlDBMovie* movie = nullptr;
    for (int i = 0; i < page.Count() && !movie; ++i)
        movie = dynamic_cast<TCtrlDBMovie*>(page.GetItem(i));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->ElementCode, 33001);
    // Two name|time pairs: Mañana at 0:00:00 and Tarde at 0:00:01.
    EXPECT_EQ(movie->TimeList, QStringLiteral("Mañana|0:00:00|Tarde|0:00:01|"));
    TWndBasic host;
    host.SetBounds(0, 0, 648, 600);
    TObject owner;
    // Unlike the audio strip, the movie attaches to a real window handle, in which its player
    // window is created.
    ASSERT_TRUE(movie->Attach(&owner, host.GetHandle()));
    TMoviePlayer* player = movie->Player();
    ASSERT_NE(player, nullptr);
    movie->PlayMedia();
    ASSERT_EQ(player->Player()->State, kVideoPlaying) << player->ErrorText().toStdString();
    EXPECT_EQ(player->GetDuration(), 20'000'000);
    const HWND video = player->Player()->GetHandle();
    // Each call forces a repaint, lets it run through Qt events and posted messages, then grabs
    // the video window's pixels.
    const auto picture = [video] {
        InvalidateRect(video, nullptr, 0);
        QCoreApplication::processEvents();
        TestProcessPosted();
        return TestWindowPicture(video);
    };
    QElapsedTimer timer;
    timer.start();
    QImage frame = picture();
    // Waits for the first painted frame: a null picture or a top row that is not blue means the
    // clip is not shown yet.
    while ((frame.isNull() || qBlue(frame.pixel(frame.width() / 2, 2)) < 200) && timer.elapsed() < 10000) {
        QThread::msleep(5);
        frame = picture();
    }
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(qBlue(frame.pixel(frame.width() / 2, 2)), 200);                    // the morning sky
    EXPECT_GT(qGreen(frame.pixel(frame.width() / 2, frame.height() - 3)), 150);  // the field
    TWndTimeList list;
    list.MovieWindow = player;
    // The list's rows come from parsing the element's TimeList string; MovieWindow tells the list
    // which player to seek.
    list.TimeList->SetItems(TimePointRows(movie->TimeList));
    ASSERT_EQ(list.TimeList->GetItems().size(), 2);
    list.SelectTime(1);
    // Row 1 is Tarde at 0:00:01, so the seek lands at one second, 10,000,000 units.
    EXPECT_EQ(player->GetPosition(), 10'000'000);
    movie->Detach();
    // DataSettings is global, so it is put back to its defaults after detaching.
    DataSettings = TDataSettings();
}

}  // namespace
