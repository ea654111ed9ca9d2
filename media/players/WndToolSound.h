#pragma once
// The sound tool of the book window's bar: mute and unmute buttons and a volume bar acting on
// the sound card's speakers line. Without a mixer everything is disabled.
#include "controls/dialogs/WndToolBar.h"
#include "platform/dshow/AudioMixer.h"

#include <memory>

class TCtrlButton;
class TCtrlTrackBar;

// Commands of the sound tool.
constexpr int kCmdSoundVolume = 100;
constexpr int kCmdSoundMute = 101;
constexpr int kCmdSoundUnmute = 102;
constexpr unsigned kMixerVolumeMax = 65535;

class TWndToolSound : public TWndToolButton {
public:
    explicit TWndToolSound(std::unique_ptr<TAudioMixer> mixer = std::make_unique<TAudioMixer>());
    ~TWndToolSound() override;

    std::unique_ptr<TAudioMixer> Mixer;  // none when no mixer opened
    TCtrlButton* MuteButton = nullptr;
    TCtrlButton* UnmuteButton = nullptr;
    TCtrlTrackBar* VolumeBar = nullptr;

    void HandleCommand(TWndCommand& command) override;
    void AddButtons(int& x, int y) override;
    // True also without a mixer or when the switch cannot be read.
    bool GetMute();
    // -1 when the volume cannot be read.
    std::int64_t GetVolume();
    void SetMute(bool muted);
    void SetVolume(std::int64_t value);
    void UpdateState();
};
