// ASF bytes from a book through the source adapter and the reader the decoder filter uses:
// open, describe every stream, and deliver every sample.
#include "decoder/WMDecoderFilter.h"
#include "tests/decoder/ScriptedWMReader.h"

#include <chrono>

namespace {

// Takes every sample in a buffer of the size asked for, and tells when the reader has ended.
class TSinkCallback : public IWMReaderCallback, public IWMReaderCallbackAdvanced {
public:
    // Both flags only ever go from false to true, because of the ||, so a later status cannot
    // clear them. EOF, error and stopped all count as the end, and notify_all wakes WaitForEnd.
    HRESULT OnStatus(WMT_STATUS status, HRESULT result, void*) override
    {
        std::lock_guard lock(mutex_);
        opened_ = opened_ || (status == WMT_OPENED && SUCCEEDED(result));
        ended_ = ended_ || status == WMT_EOF || status == WMT_ERROR || status == WMT_STOPPED;
        changed_.notify_all();
        return S_OK;
    }
    // Nothing arrives here, because the fuzzer turns on stream samples for every stream it reads.
    HRESULT OnSample(unsigned long, QWORD, QWORD, unsigned long, INSSBuffer*, void*) override { return S_OK; }
    // The buffer is one made by AllocateForStream, so it holds a TMediaSample. Detaching takes
    // that sample out, and a buffer with no sample answers E_INVALIDARG.
    HRESULT OnStreamSample(std::uint16_t, QWORD, QWORD, unsigned long, INSSBuffer* buffer, void*) override
    {
        TComPtr<IMediaSample> sample;
        TComPtr<INSSBuffer>::Share(buffer).As<ISampleHolder>()->DetachSample(sample.Out());
        return sample ? S_OK : E_INVALIDARG;
    }
    HRESULT OnTime(QWORD, void*) override { return S_OK; }
    HRESULT OnStreamSelection(std::uint16_t, std::uint16_t*, WMT_STREAM_SELECTION*, void*) override { return S_OK; }
    HRESULT OnOutputPropsChanged(unsigned long, const TMediaType*, void*) override { return S_OK; }
    // Each request gets a new TMediaSample whose data is sized to what the reader asked for,
    // wrapped in a CSampleBuffer for the reader to fill.
    HRESULT AllocateForStream(std::uint16_t, unsigned long size, INSSBuffer** buffer, void*) override
    {
        auto* sample = new TMediaSample;
        sample->Data().resize(qsizetype(size));
        *buffer = new CSampleBuffer(sample);
        return S_OK;
    }
    HRESULT AllocateForOutput(unsigned long, unsigned long, INSSBuffer**, void*) override { return E_NOTIMPL; }
    // The reader opens at once, on the caller's thread.
    bool Opened()
    {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    void WaitForEnd()
    {
        std::unique_lock lock(mutex_);
        // The wait is capped at 10 seconds so that an input which never reaches an end cannot hang
        // the run. The predicate also covers an end that was signalled before the wait began.
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Both flags are read and written only while mutex_ is held.
    bool opened_ = false, ended_ = false;
};

}  // namespace

// The input bytes become an ASF memory source. Its pin's async reader is wrapped as an IStream,
// and the reader opens that stream with the callback. Only an opened stream is described and
// played to its end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Attach takes over the new object's reference instead of adding another one.
    auto source = TComPtr<kovtest::TMemorySource>::Attach(
        new kovtest::TMemorySource(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), MEDIASUBTYPE_Asf));
    TComPtr<IAsyncReader> io = TComPtr<IPin>::Share(source->GetPin(0)).As<IAsyncReader>();
    auto stream = TComPtr<IStream>::Attach(new CAsyncReaderStream(io.Get()));
    TComPtr<IWMReader> reader;
    WMCreateReader(nullptr, 0, reader.Out());
    auto advanced = reader.As<IWMReaderAdvanced2>();
    auto callback = TComPtr<TSinkCallback>::Attach(new TSinkCallback);
    advanced->OpenStream(stream.Get(), callback.Get(), nullptr);
    if (callback->Opened()) {
        unsigned long count = 0;
        auto profile = reader.As<IWMProfile>();
        profile->GetStreamCount(&count);
        for (unsigned long i = 0; i < count; ++i) {
            TComPtr<IWMStreamConfig> config;
            profile->GetStream(i, config.Out());
            std::uint16_t number = 0;
            config->GetStreamNumber(&number);
            // Once this is set, the stream's samples reach OnStreamSample.
            advanced->SetReceiveStreamSamples(number, true);
            unsigned long typeSize = 0;
            TMediaType type;
            // The media type is fetched only so that each stream's description gets parsed, and
            // the result is not kept.
            config.As<IWMMediaProps>()->GetMediaType(&type, &typeSize);
        }
        // Playback starts at time 0 at normal rate.
        reader->Start(0, 0, 1.0f, nullptr);
        callback->WaitForEnd();
        reader->Stop();
    }
    // Close runs whether or not the stream opened.
    reader->Close();
    return 0;
}
