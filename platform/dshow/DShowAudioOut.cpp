/*
 * CreateAudioOutput chooses between a Qt Multimedia sink on the default device and a null output,
 * steered by process-wide atomic flags that the test hooks set. Every null output adds into one
 * shared record of bytes and a byte count guarded by playedMutex, so what several null outputs
 * were given piles up in call order until a clear. The Qt output is used as Start, then Write any
 * number of times, then Stop: Start opens the pull buffer and starts the sink on it, Write appends
 * to the buffer from the renderer's thread, and Stop ends the sink and closes the buffer.
 */
#include "platform/dshow/DShowAudioOut.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <atomic>
#include <mutex>

namespace {

// Atomics, since tests may set them on one thread while renderers create outputs on others.
std::atomic<bool> nullOnly{false}, keepPlayed{true}, noDevice{false};
std::mutex playedMutex;
QByteArray played;
// Counted even when keepPlayed is off, so benchmarks still see how much was played.
qint64 playedBytes = 0;

class TNullAudioOutput : public TAudioOutput {
public:
    void Start(const TMediaType&) override {}
    void Write(const QByteArray& samples) override
    {
        std::lock_guard lock(playedMutex);
        playedBytes += samples.size();
        // keepPlayed is read on each write: turning it off keeps what was stored before and stores
        // nothing more.
        if (keepPlayed)
            played += samples;
    }
    void Stop() override {}
};

// The sink pulls from this buffer on the GUI thread; the renderer fills it from its own.
// An empty buffer plays silence rather than letting the sink fall idle.
class TPullBuffer : public QIODevice {
public:
    void Append(const QByteArray& bytes)
    {
        std::lock_guard lock(mutex_);
        buffer_ += bytes;
    }
    // Reports 4096 bytes more than are held, so the sink always finds something to pull and keeps
    // reading.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    // Always returns the full size asked for. Example: the sink asks for 4096 while 1000 bytes are
    // queued; 1000 are copied, the other 3096 are zeroed and 4096 is returned.
    qint64 readData(char* data, qint64 size) override
    {
        std::lock_guard lock(mutex_);
        const qint64 take = std::min<qint64>(size, buffer_.size());
        std::memcpy(data, buffer_.constData(), std::size_t(take));
        buffer_.remove(0, take);
        std::memset(data + take, 0, std::size_t(size - take));
        return size;
    }
    // The buffer is read-only for the sink; its data comes in through Append, so writes through
    // QIODevice are refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::mutex mutex_;
    QByteArray buffer_;
};

class TQtAudioOutput : public TAudioOutput {
public:
    explicit TQtAudioOutput(QAudioDevice device) : device_(std::move(device)) {}
    ~TQtAudioOutput() override { Stop(); }
    void Start(const TMediaType& type) override
    {
        QAudioFormat format;
        format.setSampleRate(type.SampleRate);
        format.setChannelCount(type.Channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // Opened before the sink starts on it, because the sink begins pulling as soon as it is
        // started; the format is always 16-bit, matching Write's samples.
        buffer_.open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, format);
        sink_->start(&buffer_);
    }
    void Write(const QByteArray& samples) override { buffer_.Append(samples); }
    // 2,000,000 reference-time units, which is 0.2 s at the clock's 100-ns units.
    REFERENCE_TIME Lead() const override { return 2'000'000; }
    void Stop() override
    {
        // A second Stop, such as the destructor's after an explicit one, finds no sink and only
        // closes the buffer again.
        if (sink_)
            sink_->stop();
        sink_.reset();
        buffer_.close();
    }

private:
    QAudioDevice device_;
    TPullBuffer buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<TAudioOutput> CreateAudioOutput()
{
    // The sink belongs to the GUI thread's event loop.
    const bool guiThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // Off the GUI thread, with no application object, or under either test flag, the null output
    // is made instead.
    if (!nullOnly && !noDevice && guiThread) {
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // A machine whose default output device is null also gets the null output.
        if (!device.isNull())
            return std::make_unique<TQtAudioOutput>(std::move(device));
    }
    return std::make_unique<TNullAudioOutput>();
}

bool HasAudioDevice()
{
    // The no-device hook wins over the null-output hook.
    if (noDevice)
        return false;
    // With null outputs in use, a device counts as present even where the machine has none.
    return nullOnly || !QMediaDevices::defaultAudioOutput().isNull();
}

void UseNullAudioOutput(bool value) { nullOnly = value; }

void UseNoAudioDevice(bool value) { noDevice = value; }

void KeepNullAudioPlayed(bool value) { keepPlayed = value; }

QByteArray NullAudioPlayed()
{
    std::lock_guard lock(playedMutex);
    // A copy is returned, so the caller's bytes do not change as later writes arrive.
    return played;
}

qint64 NullAudioPlayedBytes()
{
    std::lock_guard lock(playedMutex);
    return playedBytes;
}

void ClearNullAudioPlayed()
{
    std::lock_guard lock(playedMutex);
    played.clear();
    playedBytes = 0;
}
