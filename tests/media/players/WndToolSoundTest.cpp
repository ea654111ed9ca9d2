// The sound tool on a mixer the test plays: mute and unmute swap their buttons and lock the
// volume bar, the bar writes the volume, and without a mixer everything is disabled; on ALSA's
// mixer without a card, quietly.
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/WndToolSound.h"
#include "tests/fixtures/ErrorOutput.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/WndCommand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct MixerState {
    bool Opens = true;
    bool Muted = false;
    bool MuteReadable = true;
    bool VolumeReadable = true;
    unsigned Volume = 30000;
    int Opened = 0, Closed = 0;
};

class FakeMixer : public TAudioMixer {
public:
    explicit FakeMixer(MixerState& state) : s_(state) {}
    bool Open() override { return ++s_.Opened, s_.Opens; }
    void Close() override { ++s_.Closed; }
    bool IsOpen() const override { return s_.Opens; }
    bool ReadMute(bool* muted) const override
    {
        if (s_.MuteReadable)
            *muted = s_.Muted;
        return s_.MuteReadable;
    }
    bool ReadVolume(unsigned* volume) const override
    {
        if (s_.VolumeReadable)
            *volume = s_.Volume;
        return s_.VolumeReadable;
    }
    bool WriteMute(bool muted) override { return s_.Muted = muted, true; }
    bool WriteVolume(unsigned volume) override { return s_.Volume = volume, true; }

private:
    MixerState& s_;
};

void Command(TWndToolSound& tool, int code)
{
    TWndCommand command(nullptr, code);
    tool.HandleCommand(command);
}

TEST(WndToolSound, MuteAndUnmuteSwapTheButtons)
{
    MixerState state;
    TWndToolSound tool(std::make_unique<FakeMixer>(state));
    ASSERT_TRUE(tool.Mixer);
    EXPECT_TRUE(tool.MuteButton->Visible);
    EXPECT_FALSE(tool.UnmuteButton->Visible);
    EXPECT_TRUE(tool.VolumeBar->Enabled);
    EXPECT_EQ(tool.VolumeBar->Position, 30000);
    EXPECT_EQ(tool.VolumeBar->Max, 65535);
    EXPECT_EQ(tool.MuteButton->Left, tool.UnmuteButton->Left);
    EXPECT_EQ(tool.VolumeBar->Left, tool.UnmuteButton->Left + tool.UnmuteButton->Width + 8);

    Command(tool, kCmdSoundMute);
    EXPECT_TRUE(state.Muted);
    EXPECT_FALSE(tool.MuteButton->Visible);
    EXPECT_TRUE(tool.UnmuteButton->Visible);
    EXPECT_FALSE(tool.VolumeBar->Enabled);

    Command(tool, kCmdSoundUnmute);
    EXPECT_FALSE(state.Muted);
    EXPECT_TRUE(tool.MuteButton->Visible);
    EXPECT_TRUE(tool.VolumeBar->Enabled);

    tool.VolumeBar->SetPosition(1234);
    Command(tool, kCmdSoundVolume);
    EXPECT_EQ(state.Volume, 1234u);
    Command(tool, 999);  // ignored: the tool stays as it is
    EXPECT_TRUE(tool.MuteButton->Enabled);
}

TEST(WndToolSound, WithoutAMixerEverythingIsDisabled)
{
    MixerState state;
    state.Opens = false;
    TWndToolSound tool(std::make_unique<FakeMixer>(state));
    EXPECT_FALSE(tool.Mixer);
    EXPECT_FALSE(tool.MuteButton->Enabled);
    EXPECT_FALSE(tool.UnmuteButton->Enabled);
    EXPECT_FALSE(tool.VolumeBar->Enabled);
    EXPECT_TRUE(tool.GetMute());
    EXPECT_EQ(tool.GetVolume(), -1);
    Command(tool, kCmdSoundMute);  // nothing to write to
}

// On a machine without a sound card the tool opens disabled, and the error output stays free
// of ALSA's own lines. ALSA is pointed at a configuration whose default control names a card no
// machine has, so that the test does not depend on the machine's cards.
TEST(WndToolSound, WithoutASoundCardTheMixerOpensSilently)
{
    kovtest::TempDir dir;
    QFile config(dir.File(QStringLiteral("asound.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("ctl.!default {\n  type hw\n  card { @func card_inum card kov_no_card }\n}\n");
    config.close();
    const kovtest::ScopedEnv alsa("ALSA_CONFIG_PATH", config.fileName());
    const QString errorsPath = dir.File(QStringLiteral("errors.txt"));
    {
        const kovtest::TErrorOutputToFile errors(errorsPath);
        TWndToolSound tool;
        EXPECT_FALSE(tool.Mixer);
        EXPECT_FALSE(tool.MuteButton->Enabled);
        EXPECT_FALSE(tool.VolumeBar->Enabled);
    }
    QFile errors(errorsPath);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString written = QString::fromLocal8Bit(errors.readAll());
    EXPECT_FALSE(written.contains(QStringLiteral("ALSA lib"))) << written.toStdString();
}

TEST(WndToolSound, UnreadableValues)
{
    MixerState state;
    state.VolumeReadable = false;
    state.MuteReadable = false;
    TWndToolSound tool(std::make_unique<FakeMixer>(state));
    // A volume that cannot be read shows no bar rather than the loudest setting.
    EXPECT_FALSE(tool.VolumeBar->Visible);
    // A switch that cannot be read counts as muted.
    EXPECT_TRUE(tool.GetMute());
    EXPECT_TRUE(tool.UnmuteButton->Visible);
}

TEST(WndToolSound, TheMixerIsClosedWithTheTool)
{
    MixerState state;
    {
        TWndToolSound tool(std::make_unique<FakeMixer>(state));
        EXPECT_EQ(state.Opened, 1);
    }
    EXPECT_GE(state.Closed, 1);
}

}  // namespace
