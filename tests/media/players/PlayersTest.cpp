// The audio strip and the video player on real graphs under a driven clock: play limits and
// loops, the time text, the volume and position bars, the video player's states, stepping,
// sizing and the painted frame.
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/AudioPlayer.h"
#include "media/players/MediaGraph.h"
#include "media/players/VideoPlayer.h"
#include "objects/MsgUtils.h"
#include "platform/dshow/DShowAudioOut.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "windows/Language.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>
#include <utility>

using namespace kovtest;

namespace {

// Polls pred while draining both Qt's event queue and the test's posted messages, sleeping 2 ms
// between rounds. It returns true as soon as pred holds, and false only if pred still fails after
// timeoutMs (20 s by default).
template <class P>
bool PumpUntil(P pred, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        // Both queues are drained before pred is checked, so pred sees whatever this round
        // delivered.
        TestProcessPosted();
        if (pred())
            return true;
        QThread::msleep(2);
    }
    // One last check after the deadline: a condition that became true during the final sleep still
    // counts as success.
    return pred();
}

// Each test gets a player whose stream callback hands out a fresh read-only QBuffer over the same
// WAV bytes. It counts each request in streamsAsked and reports whatever streamName holds at that
// moment, so a test can change the extension between plays; ends counts OnEnd calls.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wav = MediaFixtureBytes(media_fixtures::kWav, dir.Path());
        ASSERT_FALSE(wav.isEmpty());
        // A new buffer on every call, because the returned unique_ptr passes the device's
        // ownership to the player.
        player.OnGetStream = [this](TAudioPlayer*, QString& name) -> std::unique_ptr<QIODevice> {
            ++streamsAsked;
            name = streamName;
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(wav);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        };
        player.OnEnd = [this](TAudioPlayer*) { ++ends; };
        player.Attach(nullptr, nullptr);
    }
    // Waits for one more OnEnd than was counted before this play, so it works however many plays
    // came earlier.
    void PlayToEnd()
    {
        const int before = ends;
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(PumpUntil([&] { return ends > before; }));
    }

    // Declared before player so they outlive it: members are destroyed in reverse order, so the
    // player and its graph go first.
    ScriptedMessageBox boxes;
    TempDir dir;
    DrivenClockScope clock{true};
    QByteArray wav;
    QString streamName = QStringLiteral("c:\\sonidos\\tono.wav");
    int streamsAsked = 0;
    int ends = 0;
    TAudioPlayer player;
};

// width is in and out: 100 is raised to the 144 minimum and also stored in Width; at 300 the
// position bar fills what is left between its Left and RightCap.
TEST_F(AudioPlayerTest, LayoutIsAtLeast144Wide)
{
    int width = 100, height = -1;
    player.Layout(width, height);
    EXPECT_EQ(width, 144);
    EXPECT_EQ(player.Width, 144);
    EXPECT_EQ(height, 0);  // no style package: no strip image
    width = 300;
    player.Layout(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(player.BarPosition->Width, 300 - player.BarPosition->Left - player.RightCap);
}

// With MaxCount 2 and no loop, each Play runs the sound once and ends back at state 0, position 0.
// A third Play is refused with a single box captioned Error.
TEST_F(AudioPlayerTest, PlayLimitWithoutLoop)
{
    player.MaxCount = 2;
    ASSERT_TRUE(player.Play());
    EXPECT_FALSE(player.BtnStop->Enabled);  // never with a play limit
    EXPECT_TRUE(player.BarPosition->MouseLocked);
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }));
    EXPECT_EQ(player.PlayCount, 1);
    EXPECT_EQ(player.State, 0);
    EXPECT_EQ(player.Position, 0);
    PlayToEnd();
    EXPECT_EQ(player.PlayCount, 2);
    EXPECT_FALSE(player.Play());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(streamsAsked, 1);  // the graph stays built between plays
}

// With LoopPlay, all three plays allowed by MaxCount run back to back and OnEnd fires once, after
// the last.
TEST_F(AudioPlayerTest, LoopPlaysUpToTheLimitThenStopsAtTheStart)
{
    player.MaxCount = 3;
    player.LoopPlay = true;
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }));
    EXPECT_EQ(player.PlayCount, 3);
    EXPECT_EQ(player.State, 0);
    // Expected 3 × 2 s × kFixtureSampleRate samples; the tolerance is a tenth of one two-second
    // play.
    EXPECT_NEAR(double(NullAudioPlayed().size()), 3 * 2.0 * kFixtureSampleRate, 2.0 * kFixtureSampleRate * 0.1);
    REFERENCE_TIME position = -1;
    // Reads the graph's own seek position, not just the player's Position field, to confirm the
    // rewind reached the graph.
    player.MediaSeeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 0);
}

// Stop leaves the graph in State_Paused at the start rather than stopped.
TEST_F(AudioPlayerTest, StopKeepsTheGraphPausedAtTheStart)
{
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.BtnStop->Enabled);
    EXPECT_TRUE(player.BtnPause->Enabled);
    EXPECT_FALSE(player.BtnPlay->Enabled);
    EXPECT_TRUE(player.Stop());
    OAFilterState state = -1;
    player.MediaControl->GetState(0, &state);
    EXPECT_EQ(state, State_Paused);
    EXPECT_EQ(player.State, 0);
    // Minutes and seconds padded with three spaces to the same eight characters as the hh:mm:ss
    // form below.
    EXPECT_EQ(player.TimeText, QStringLiteral("   00:00"));
    player.Duration = MakeMediaTime(1, 0, 0);  // an hour or more shows the hours
    player.UpdateTime();
    EXPECT_EQ(player.TimeText, QStringLiteral("00:00:00"));
}

// The bar runs 0..4000 and the graph volume is bar − 4000: 0 gives −4000, 4000 gives 0 and 1000
// gives −3000. GetVolume returns the bar value, not the graph's.
TEST_F(AudioPlayerTest, VolumeBarSetsTheGraphVolume)
{
    ASSERT_TRUE(player.Play());
    for (const auto& [bar, graph] : {std::pair{0, -4000L}, std::pair{4000, 0L}, std::pair{1000, -3000L}}) {
        player.BarSound->SetPosition(bar);
        player.BarSound->OnCommand(player.BarSound, kCmdAudioVolume, kTrackMove, bar);
        long volume = 1;
        player.BasicAudio->get_Volume(&volume);
        EXPECT_EQ(volume, graph) << bar;
        EXPECT_EQ(player.GetVolume(), bar);
    }
}

// The clock is held still so Position changes only through the seeks.
TEST_F(AudioPlayerTest, DraggingThePositionBar)
{
    clock.clock->SetFreeRunning(false);
    ASSERT_TRUE(player.Play());
    TCtrlTrackBar* bar = player.BarPosition;
    // While playing, a press pauses (state 2), a move seeks to the bar's value and a release
    // resumes (state 1).
    bar->OnCommand(bar, kCmdAudioPosition, kTrackPress, 0);
    EXPECT_EQ(player.State, 2);
    bar->SetPosition(5'000'000);
    bar->OnCommand(bar, kCmdAudioPosition, kTrackMove, 0);
    EXPECT_EQ(player.Position, 5'000'000);
    bar->OnCommand(bar, kCmdAudioPosition, kTrackRelease, 0);
    EXPECT_EQ(player.State, 1);
    // While paused the bar only seeks.
    player.Pause();
    bar->OnCommand(bar, kCmdAudioPosition, kTrackPress, 0);
    bar->SetPosition(2'000'000);
    bar->OnCommand(bar, kCmdAudioPosition, kTrackMove, 0);
    bar->OnCommand(bar, kCmdAudioPosition, kTrackRelease, 0);
    EXPECT_EQ(player.State, 2);
    EXPECT_EQ(player.Position, 2'000'000);
}

// An mp4 name fails while the graph is built: Play returns false, one box shows the unknown-type
// text and no graph is kept. The next Play therefore asks for the stream again, two requests in
// all.
TEST_F(AudioPlayerTest, FailedGraphShowsItsTextAndAsksAgain)
{
    streamName = QStringLiteral("tono.mp4");
    EXPECT_FALSE(player.Play());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("Tipo de archivo desconocido."));
    EXPECT_FALSE(player.Graph);
    streamName = QStringLiteral("tono.wav");
    EXPECT_TRUE(player.Play());
    EXPECT_EQ(streamsAsked, 2);
}

// On a machine without a sound output the sound could only play unheard: each press of play says
// so and starts nothing; a play the page asks for (a script, a sound that plays on showing)
// starts nothing and says nothing. With a sound output the same press plays.
TEST_F(AudioPlayerTest, WithoutASoundOutputPlaySaysSoAtEachPress)
{
    // The Spanish text comes from the built-in language, so ProgramLanguage is switched to a
    // freshly loaded one for this test.
    const QString said = QStringLiteral("No se puede reproducir el sonido: este equipo no tiene salida de sonido.");
    TLanguage language;
    language.LoadBuiltIn();
    // std::exchange keeps the previous global so the scope guard can restore it, and the sound
    // output, even when an ASSERT returns early.
    TLanguage* previous = std::exchange(ProgramLanguage, &language);
    UseNoAudioDevice(true);
    const auto restore = qScopeGuard([previous] {
        UseNoAudioDevice(false);
        ProgramLanguage = previous;
    });
    // Sends the play button's own command for a release, passing the button as the pointer
    // argument.
    const auto press = [this] {
        player.BtnPlay->OnCommand(player.BtnPlay, kCmdAudioPlay, std::intptr_t(player.BtnPlay), kPhaseRelease);
    };
    press();
    press();
    // Two presses give two identical boxes, each recorded as caption|text.
    EXPECT_EQ(ShownLines(), QStringList(2, QStringLiteral("Error|") + said));
    // A direct Play() fails without adding a box, builds no graph and plays no bytes.
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(player.State, 0);
    EXPECT_FALSE(player.Graph);
    EXPECT_EQ(player.PlayCount, 0);
    EXPECT_EQ(NullAudioPlayedBytes(), 0);

    // With the sound output back, the same press plays (state 1) and adds no box.
    UseNoAudioDevice(false);
    press();
    EXPECT_EQ(player.State, 1);
    EXPECT_EQ(ShownBoxes().size(), 2u);
}

// Each test writes the AVI fixture, records every OnState value in order and sizes the player to
// 160×120 before it opens anything.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failure;
        ASSERT_TRUE(WriteMediaFixture(file, media_fixtures::kAvi, &failure)) << failure.toStdString();
        player.OnState = [this](TVideoPlayer*, int state) { states.push_back(state); };
        player.SetBounds(0, 0, 160, 120);
    }
    TempDir dir;
    QString file = dir.File(QStringLiteral("clip.avi"));
    DrivenClockScope clock{false};
    std::vector<int> states;
    TVideoPlayer player;
};

TEST_F(VideoPlayerTest, StateTable)
{
    player.PlayPause();
    EXPECT_TRUE(states.empty());  // closed: nothing happens
    ASSERT_TRUE(player.Open(file));
    EXPECT_EQ(player.State, kVideoReady);
    EXPECT_EQ(player.VideoWidth, kFixtureWidth);
    EXPECT_EQ(player.VideoHeight, kFixtureHeight);
    EXPECT_TRUE(player.Seekable);
    // Open's own state reports are dropped, so the list holds only what the seven calls below
    // report: five states in this order.
    states.clear();
    player.PlayPause();
    player.PlayPause();
    player.PlayPause();
    player.Pause();
    player.Play();
    player.Suspend();
    player.Resume();
    EXPECT_EQ(states, (std::vector<int>{3, 4, 3, 2, 3}));
    // Close resets both State and Duration.
    player.Close();
    EXPECT_EQ(player.State, kVideoClosed);
    EXPECT_EQ(player.Duration, 0);
}

// clip.mp4 is never written, yet it gets the unknown-type text rather than the unreadable one, so
// the extension is judged before the file is read. The missing falta.avi gets kCannotReadText.
TEST_F(VideoPlayerTest, UnknownExtensionFails)
{
    EXPECT_FALSE(player.Open(dir.File(QStringLiteral("clip.mp4"))));
    EXPECT_EQ(player.ErrorText, QStringLiteral("Tipo de archivo desconocido."));
    EXPECT_EQ(player.State, kVideoClosed);
    EXPECT_FALSE(player.Open(dir.File(QStringLiteral("falta.avi"))));
    EXPECT_EQ(player.ErrorText, kCannotReadText);
}

// The clock runs free only until the end is reached; graph events are handled inside the poll so
// the completion can reach State.
TEST_F(VideoPlayerTest, EndOfStreamThenRestart)
{
    ASSERT_TRUE(player.Open(file));
    clock.clock->SetFreeRunning(true);
    player.Play();
    ASSERT_TRUE(PumpUntil([&] {
        player.HandleGraphEvents();
        return player.State == kVideoComplete;
    }));
    // Frozen again, so the rewind done by Restart stays under 1,000,000 of position. State still
    // reads kVideoComplete even though the graph is running again.
    clock.clock->SetFreeRunning(false);
    player.Restart();
    EXPECT_EQ(player.State, kVideoComplete);
    EXPECT_LT(player.GetPosition(), 1'000'000);
    OAFilterState state = -1;
    player.MediaControl->GetState(0, &state);
    EXPECT_EQ(state, State_Running);
}

// After 2,000,000 of clock time, Step(-3) would go below zero and is clamped to 0. Step(5) then
// lands at 5,000,000, so one step is 1,000,000 of position.
TEST_F(VideoPlayerTest, StepBackBelowZeroSeeksToZero)
{
    ASSERT_TRUE(player.Open(file));
    player.Play();
    clock.clock->Advance(2'000'000);
    EXPECT_EQ(player.GetPosition(), 2'000'000);
    player.Step(-3);
    EXPECT_EQ(player.GetPosition(), 0);
    player.Step(5);
    EXPECT_EQ(player.GetPosition(), 5'000'000);
}

// While closed, GetVolume reads 0 and SetRate fails. Open sets CanChangeRate, 4.0 is read back
// from the graph itself, and Close clears CanChangeRate again.
TEST_F(VideoPlayerTest, VolumeAndRate)
{
    EXPECT_EQ(player.GetVolume(), 0);
    EXPECT_FALSE(player.SetRate(1.0));
    EXPECT_FALSE(player.CanChangeRate);
    ASSERT_TRUE(player.Open(file));
    EXPECT_TRUE(player.CanChangeRate);
    player.SetVolume(1500);
    EXPECT_EQ(player.GetVolume(), 1500);
    EXPECT_TRUE(player.SetRate(0.0));  // the graph refuses; the interface was there
    EXPECT_TRUE(player.SetRate(4.0));
    double rate = 0;
    player.MediaPosition->get_Rate(&rate);
    EXPECT_EQ(rate, 4.0);
    player.Close();
    EXPECT_FALSE(player.CanChangeRate);
}

// SetBounds after Open also moves the graph's video window to 0,0,200,100. When paused, the first
// frame should look reddish at (150,80); after 15,000,000 more of clock time it should look bluish
// at (10,10).
TEST_F(VideoPlayerTest, ResizingAndPaintingTheFrame)
{
    ASSERT_TRUE(player.Open(file));
    player.SetBounds(0, 0, 200, 100);
    long left = -1, top = -1, width = 0, height = 0;
    player.VideoWindow->GetWindowPosition(&left, &top, &width, &height);
    EXPECT_EQ(std::vector<long>({left, top, width, height}), std::vector<long>({0, 0, 200, 100}));
    ShowWindow(player.GetHandle(), SW_SHOW);
    player.Pause();
    ASSERT_TRUE(PumpUntil([&] {
        const QImage picture = TestWindowPicture(player.GetHandle());
        return !picture.isNull() && IsReddish(picture.pixel(150, 80));
    }));
    player.Play();
    clock.clock->Advance(15'000'000);
    EXPECT_TRUE(PumpUntil([&] {
        // Invalidating the window in each poll makes it repaint from the current frame before the
        // picture is taken.
        InvalidateRect(player.GetHandle(), nullptr, 0);
        const QImage picture = TestWindowPicture(player.GetHandle());
        return IsBluish(picture.pixel(10, 10));
    }));
}

}  // namespace
