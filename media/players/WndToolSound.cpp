/*
 * Drives a TAudioMixer from three controls. AddButtons creates them and reads the starting volume,
 * HandleCommand turns their commands into mixer writes, and UpdateState shows the one mute button
 * that fits the mixer's switch. A mixer that fails to open is dropped in the constructor. After
 * that every read reports muted or -1, and every write does nothing.
 */
#include "media/players/WndToolSound.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

namespace {

const TStyleToolSound& SoundStyle()
{
    // Used when no style is loaded.
    static TStyleToolSound defaults;
    return CurrentStyle ? CurrentStyle->ToolSound : defaults;
}

}  // namespace

TWndToolSound::TWndToolSound(std::unique_ptr<TAudioMixer> mixer) : Mixer(std::move(mixer))
{
    if (Mixer && !Mixer->Open())
        Mixer.reset();
    ApplyStyle(SoundStyle());
    UpdateState();
}

TWndToolSound::~TWndToolSound()
{
    if (Mixer)
        Mixer->Close();
}

bool TWndToolSound::GetMute()
{
    bool muted = true;
    // muted starts true, so a failed read still reports muted.
    return !Mixer || !Mixer->ReadMute(&muted) || muted;
}

std::int64_t TWndToolSound::GetVolume()
{
    unsigned volume = 0;
    return Mixer && Mixer->ReadVolume(&volume) ? std::int64_t(volume) : -1;
}

void TWndToolSound::SetMute(bool muted)
{
    if (Mixer)
        Mixer->WriteMute(muted);
}

void TWndToolSound::SetVolume(std::int64_t value)
{
    if (Mixer)
        Mixer->WriteVolume(unsigned(std::clamp<std::int64_t>(value, 0, kMixerVolumeMax)));
}

void TWndToolSound::AddButtons(int& x, int y)
{
    MuteButton =
        AddToolButton(x, y, QStringLiteral("SoundDisable"), QStringLiteral("BtnSonidoMudo.png"), kCmdSoundMute);
    UnmuteButton =
        AppendToolButton(x, y, QStringLiteral("SoundEnable"), QStringLiteral("BtnSonidoActiva.png"), kCmdSoundUnmute);
    VolumeBar = new TCtrlTrackBar;
    VolumeBar->LoadImages(StylePackage, QStringLiteral("TrackSoundBack.png"), QStringLiteral("TrackSoundThumb.png"));
    // An 8-pixel gap separates the bar from the buttons. x ends past the bar, ready for whatever
    // the tool bar adds next.
    x += 8;
    VolumeBar->SetLeft(x);
    VolumeBar->SetTop(y);
    VolumeBar->SetCommand(kCmdSoundVolume);
    VolumeBar->SetOwnerWindow(this);
    VolumeBar->SetMax(kMixerVolumeMax);
    // A volume that cannot be read is not shown: the bar would claim the loudest setting.
    const std::int64_t volume = GetVolume();
    VolumeBar->SetPosition(std::max<std::int64_t>(volume, 0));
    VolumeBar->SetVisible(volume >= 0);
    AddControl(VolumeBar);
    x += VolumeBar->Width;
}

void TWndToolSound::UpdateState()
{
    // Does nothing until AddButtons has made the controls, as when the constructor calls it.
    if (!MuteButton)
        return;
    if (Mixer) {
        const bool muted = GetMute();
        UnmuteButton->SetVisible(muted);
        MuteButton->SetVisible(!muted);
        VolumeBar->SetEnabled(!muted);
        MuteButton->SetEnabled(true);
        UnmuteButton->SetEnabled(true);
    } else {
        MuteButton->SetEnabled(false);
        UnmuteButton->SetEnabled(false);
        VolumeBar->SetEnabled(false);
    }
}

// Every phase of the bar sets the volume; the other buttons keep the tool open.
void TWndToolSound::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case kCmdSoundVolume: SetVolume(VolumeBar->Position); break;
    case kCmdSoundMute:
    case kCmdSoundUnmute:
        // The mute command writes true and the unmute command writes false, then the buttons swap
        // visibility.
        SetMute(command.Code == kCmdSoundMute);
        UpdateState();
        Invalidate(false);
        break;
    default: break;
    }
}
