/*
 * Opens ALSA's mixer on the "default" device, picks one playback element and keeps the mixer with
 * that element in TState for as long as it is open. Open first closes any earlier mixer, so a
 * second Open never holds two handles, and every read or write returns false while nothing is
 * open. Volumes map linearly between the element's own range and 0..65535; reads look at the
 * front-left channel only, while writes set every channel.
 */
#include "platform/dshow/AudioMixer.h"

#include <alsa/asoundlib.h>

// Exists only while the mixer is open: line belongs to mixer and is valid only until
// snd_mixer_close.
struct TAudioMixer::TState {
    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* line = nullptr;
};

namespace {

// Top of the public volume scale; the element's range is stretched onto 0..kScale.
constexpr unsigned kScale = 65535;

// Tries the names in order and takes the first element, at index 0, that has a playback volume; an
// element of that name without one is passed over, so the next name gets its turn.
snd_mixer_elem_t* FindSpeakers(snd_mixer_t* mixer)
{
    for (const char* name : {"Master", "Speaker", "PCM"}) {
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        if (snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer, id))
            if (snd_mixer_selem_has_playback_volume(elem))
                return elem;
    }
    return nullptr;
}

// ALSA prints what it cannot find on the error output itself: a machine without a sound card
// gets a screen of lines each time the mixer is looked for. The failed open says it all, so
// while the mixer opens ALSA's own printing is dropped.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Swaps ALSA's error handler for the silent one for the length of a scope and puts back the
// default (nullptr) when it ends, including on Open's early returns.
class TQuietAlsa {
public:
    TQuietAlsa() { snd_lib_error_set_handler(DropAlsaError); }
    ~TQuietAlsa() { snd_lib_error_set_handler(nullptr); }
    TQuietAlsa(const TQuietAlsa&) = delete;
    TQuietAlsa& operator=(const TQuietAlsa&) = delete;
};

}  // namespace

TAudioMixer::TAudioMixer() = default;

// The qualified call runs this class's Close, not an override, while the object is being
// destroyed.
TAudioMixer::~TAudioMixer() { TAudioMixer::Close(); }

bool TAudioMixer::Open()
{
    // Releases a mixer left from an earlier Open before a new one is made.
    Close();
    const TQuietAlsa quiet;
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return false;
    // Attach, register and load must run in this order; any failure closes the half-built handle
    // so it does not leak.
    if (snd_mixer_attach(mixer, "default") < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return false;
    }
    snd_mixer_elem_t* line = FindSpeakers(mixer);
    if (!line) {
        snd_mixer_close(mixer);
        return false;
    }
    // state_ is set only once every step has succeeded, so IsOpen means a line that can be read
    // and written.
    state_ = std::make_unique<TState>(TState{mixer, line});
    return true;
}

void TAudioMixer::Close()
{
    if (state_)
        snd_mixer_close(state_->mixer);
    state_.reset();
}

bool TAudioMixer::IsOpen() const { return state_ != nullptr; }

bool TAudioMixer::ReadMute(bool* muted) const
{
    int on = 1;
    // A line without a mute switch cannot report muting, so that is a failed read rather than "not
    // muted".
    if (!state_ || !snd_mixer_selem_has_playback_switch(state_->line) ||
        snd_mixer_selem_get_playback_switch(state_->line, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0)
        return false;
    *muted = on == 0;
    return true;
}

bool TAudioMixer::ReadVolume(unsigned* volume) const
{
    long min = 0, max = 0, value = 0;
    // A range with max <= min is refused so the scaling never divides by zero. Example: range
    // 0..87 and value 43 give 43 * 65535 / 87 = 32390 after truncation.
    if (!state_ || snd_mixer_selem_get_playback_volume_range(state_->line, &min, &max) < 0 || max <= min ||
        snd_mixer_selem_get_playback_volume(state_->line, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
        return false;
    *volume = unsigned((value - min) * kScale / (max - min));
    return true;
}

bool TAudioMixer::WriteMute(bool muted)
{
    // The switch is set on every channel; ALSA's playback switch is on (1) when sound plays, so
    // muted writes 0.
    return state_ && snd_mixer_selem_has_playback_switch(state_->line) &&
           snd_mixer_selem_set_playback_switch_all(state_->line, muted ? 0 : 1) >= 0;
}

bool TAudioMixer::WriteVolume(unsigned volume)
{
    long min = 0, max = 0;
    if (!state_ || snd_mixer_selem_get_playback_volume_range(state_->line, &min, &max) < 0 || max <= min)
        return false;
    // Values above kScale are clamped first. Example: range 0..87 and volume 32768 give 32768 * 87
    // / 65535 = 43, truncated toward min.
    const long value = min + long(std::min(volume, kScale)) * (max - min) / long(kScale);
    return snd_mixer_selem_set_playback_volume_all(state_->line, value) >= 0;
}
