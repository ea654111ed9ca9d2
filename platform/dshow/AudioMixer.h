#pragma once
// The sound card's master playback line (the speakers): its mute switch and its volume on a
// scale of 0 to 65535, through ALSA's mixer. Without a card or without such a line the mixer
// does not open.
#include <memory>

class TAudioMixer {
public:
    TAudioMixer();
    virtual ~TAudioMixer();
    virtual bool Open();
    virtual void Close();
    virtual bool IsOpen() const;
    // False when the value cannot be read.
    virtual bool ReadMute(bool* muted) const;
    virtual bool ReadVolume(unsigned* volume) const;
    virtual bool WriteMute(bool muted);
    virtual bool WriteVolume(unsigned volume);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
