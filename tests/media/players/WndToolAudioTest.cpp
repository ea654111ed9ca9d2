// The floating audio strip: placed at the mouse, closed at the end of play when asked (unless
// the user touched it), left open and stopped otherwise, and freed at the end when it plays
// unseen in the background.
#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "db/demo/DemoStyle.h"
#include "media/players/WndToolAudio.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>

using namespace kovtest;

namespace {

// Make gives each tool a fresh read-only QBuffer over the WAV fixture and the name tono.wav. Tools
// are made with new and never deleted here; the tests watch their Liveness weak_ptr expire to see
// them free themselves.
class WndToolAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wav = MediaFixtureBytes(media_fixtures::kWav, dir.Path());
        ASSERT_FALSE(wav.isEmpty());
    }
    TWndToolAudio* Make(bool closeAtEnd)
    {
        auto* tool = new TWndToolAudio;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(wav);
        buffer->open(QIODevice::ReadOnly);
        tool->Stream = std::move(buffer);
        tool->Name = QStringLiteral("tono.wav");
        tool->SetCloseAtEnd(closeAtEnd);
        return tool;
    }
    template <class P>
    static bool PumpUntil(P pred, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            TestProcessPosted();
            if (pred())
                return true;
            QThread::msleep(2);
        }
        return pred();
    }
    TempDir dir;
    DrivenClockScope clock{true};
    QByteArray wav;
};

// Hidden, and not set to close at the end, the tool still frees itself once play ends; exactly two
// seconds of samples reach the null output.
TEST_F(WndToolAudioTest, UnseenSoundFreesItselfAtTheEnd)
{
    TWndToolAudio* tool = Make(false);
    tool->Visible = false;
    const std::weak_ptr<const bool> alive = tool->Liveness();
    tool->Play();
    EXPECT_FALSE(tool->Stream);  // handed to the player
    EXPECT_TRUE(PumpUntil([&] { return alive.expired(); }));
    EXPECT_EQ(NullAudioPlayed().size(), 2 * kFixtureSampleRate);
}

// Show puts the strip's right edge at the cursor's x and its top at the cursor's y: 400 − 144 =
// 256, 300. Without close-at-end it outlives one play, stopped at position 0, until Close.
TEST_F(WndToolAudioTest, ShownAtTheMouseAndLeftOpenStopped)
{
    SetCursorPos(400, 300);
    TWndToolAudio* tool = Make(false);
    const std::weak_ptr<const bool> alive = tool->Liveness();
    tool->Show(true);
    EXPECT_EQ(tool->Width, 144);
    EXPECT_EQ(tool->Left, 400 - 144);
    EXPECT_EQ(tool->Top, 300);
    tool->Play();
    ASSERT_TRUE(PumpUntil([&] { return tool->Player->PlayCount == 1; }));
    // A 100 ms pump that cannot succeed gives a late close time to happen before liveness is
    // checked.
    PumpUntil([] { return false; }, 100);
    ASSERT_FALSE(alive.expired());
    EXPECT_EQ(tool->Player->State, 0);
    EXPECT_EQ(tool->Player->Position, 0);
    tool->Close();
    EXPECT_TRUE(PumpUntil([&] { return alive.expired(); }));
}

TEST_F(WndToolAudioTest, ClosesAtTheEndWhenAsked)
{
    TWndToolAudio* tool = Make(true);
    const std::weak_ptr<const bool> alive = tool->Liveness();
    tool->Show(true);
    tool->Play();
    EXPECT_TRUE(PumpUntil([&] { return alive.expired(); }));
}

// With the demo look, whose strip has its bars drawn.
class WndToolAudioStyledTest : public WndToolAudioTest {
protected:
    // Builds the demo style package in the temp dir and loads its styles so the strip gets its
    // images. TearDown frees the shared resources, and the package with them.
    void SetUp() override
    {
        WndToolAudioTest::SetUp();
        CreateSharedResources();
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        StylePackage = new TFileList(path);  // freed with the shared resources
        CurrentStyle->LoadFromFileList(StylePackage, QStringLiteral("Estilos.prj"));
    }
    void TearDown() override { FreeSharedResources(); }
};

// The clock is held still so play cannot end before the click. A press and release on the middle
// of the volume bar clears CloseAtEnd, so the tool stays alive after play until Close.
TEST_F(WndToolAudioStyledTest, TouchingAControlKeepsItOpen)
{
    clock.clock->SetFreeRunning(false);
    TWndToolAudio* tool = Make(true);
    const std::weak_ptr<const bool> alive = tool->Liveness();
    tool->Show(true);
    tool->Play();
    TCtrlTrackBar* volume = tool->Player->BarSound;
    // Confirms the demo style was applied: the volume bar has a thumb image.
    ASSERT_NE(volume->GetThumbImage(), nullptr);
    const int x = volume->Left + volume->Width / 2, y = volume->Top + volume->Height / 2;
    ASSERT_TRUE(tool->MouseDown(x, y));
    tool->MouseUp(x, y);
    EXPECT_FALSE(tool->Player->CloseAtEnd);
    clock.clock->SetFreeRunning(true);
    ASSERT_TRUE(PumpUntil([&] { return tool->Player->PlayCount == 1; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(alive.expired());
    tool->Close();
    PumpUntil([&] { return alive.expired(); });
}

}  // namespace
