#pragma once
// Where decoded audio goes: the sound card through Qt Multimedia where a device exists, else a
// null output that takes the samples at the pace the renderer hands them over. Tests can ask
// for the null output and read back what it was given.
#include "platform/dshow/DShowTypes.h"

#include <QByteArray>
#include <memory>

class TAudioOutput {
public:
    virtual ~TAudioOutput() = default;
    virtual void Start(const TMediaType& format) = 0;
    // 16-bit interleaved samples of the started format.
    virtual void Write(const QByteArray& samples) = 0;
    virtual void Stop() = 0;
    // How long before their time samples are handed over, so that the device never runs dry.
    virtual REFERENCE_TIME Lead() const { return 0; }
};

std::unique_ptr<TAudioOutput> CreateAudioOutput();

// Whether what is played can be heard: the machine has a sound output device (a test's null
// output stands for one). Asked on the GUI thread.
bool HasAudioDevice();

// Test hooks: every new output is a null output; what null outputs were given since the last
// clear, in order, and how many bytes. Benchmarks keep the count only, so that they measure
// decoding rather than a growing buffer.
void UseNullAudioOutput(bool value);
void KeepNullAudioPlayed(bool value);
QByteArray NullAudioPlayed();
qint64 NullAudioPlayedBytes();
void ClearNullAudioPlayed();
// Test hook: the machine is taken to have no sound output device, whatever it has.
void UseNoAudioDevice(bool value);
