#pragma once
// One output pin per stream the reader selects: it offers the stream's own media type, lends
// the reader its delivery buffers, and delivers the stamped samples through a queue thread of
// its own. Every pin answers seeking; the first pin that seeks owns it.
#include "decoder/LibraryObjects.h"
#include "platform/dshow/DShowFilter.h"
#include "platform/dshow/DShowOutputQueue.h"
#include "platform/dshow/WMReader.h"

#include <memory>

class CWMDecoderFilter;

// Hands out samples as long as the packet asked for (at most the largest size), no more at a
// time than the budget of largest-size buffers allows: the reader waits for a buffer once the
// queues downstream hold them all. A buffer takes only the memory its packet needs: the reader
// runs the whole pool ahead of the decoders, and the largest size for every small packet grew
// the heap by the full budget at each start. The memory of a returned sample is kept for the
// next one while committed: a fresh buffer for every packet costs more than decoding it.
class TSampleAllocator {
public:
    // The whole budget of one pin's buffers; a stream with large samples gets fewer of them.
    static constexpr std::size_t kBudgetBytes = 16 * 1024 * 1024;
    static constexpr int kMaxBuffers = 200, kMinBuffers = 2;
    // A reader that found the pool full goes on once this share of it is free again (at least
    // one buffer): woken for every buffer given back, it would switch threads for every packet.
    static constexpr int kResumeFraction = 4;

    void SetProperties(std::size_t size);
    void Commit();
    void Decommit();
    // A sample of the size asked for, cut to the largest; VFW_E_WRONG_STATE while decommitted
    // (also for a wait that a decommit ends).
    HRESULT GetBuffer(IMediaSample** sample, std::size_t size);
    int Count() const { return count_; }
    std::size_t Size() const { return size_; }

private:
    struct TState {
        std::mutex Mutex;
        std::condition_variable Freed;
        int Outstanding = 0;
        int Waiting = 0;                 // callers waiting for a buffer
        int ResumeAt = kMinBuffers - 1;  // they go on once no more than this many are out
        bool Committed = false;
        std::vector<QByteArray> Spare;
    };
    class TPooledSample;
    std::shared_ptr<TState> state_ = std::make_shared<TState>();
    std::size_t size_ = 0;
    int count_ = kMinBuffers;
};

// The interface of the filter's own sample buffers.
class ISampleHolder : public virtual IUnknown {
public:
    // Hands the held sample, with its reference, to the caller.
    virtual HRESULT DetachSample(IMediaSample** sample) = 0;
};
constexpr GUID IID_ISampleHolder{0xD6839DF3, 0x34B3, 0x42A7, {0x92, 0x88, 0xD9, 0x4E, 0xEE, 0x37, 0x88, 0x22}};

// The reader writes a sample straight into a delivery buffer of the pin through this wrapper.
class CSampleBuffer : public INSSBuffer, public ISampleHolder, private TLibraryObject {
public:
    // Takes over the reference to the sample, whose data length is the buffer's full size.
    explicit CSampleBuffer(IMediaSample* sample);
    HRESULT GetLength(unsigned long* length) override;
    HRESULT SetLength(unsigned long length) override;
    HRESULT GetMaxLength(unsigned long* length) override;
    HRESULT GetBuffer(std::uint8_t** buffer) override;
    HRESULT GetBufferAndLength(std::uint8_t** buffer, unsigned long* length) override;
    HRESULT DetachSample(IMediaSample** sample) override;

private:
    TComPtr<IMediaSample> sample_;
    unsigned long capacity_ = 0;
};

class CWMDecoderOutputPin : public TBasePin, public IMediaSeeking, private TLibraryObject {
public:
    CWMDecoderOutputPin(CWMDecoderFilter* filter, const QString& name);

    void SetMediaTypeAndSize(const TMediaType& type, unsigned long largest);
    HRESULT CheckMediaType(const TMediaType& type);
    bool GetMediaType(int n, TMediaType* type) override;
    HRESULT QueryAccept(const TMediaType& type) override;
    HRESULT DecideBufferSize();
    int BufferCount() const { return allocator_.Count(); }

    // Start and end of streaming while the filter is paused or running.
    HRESULT Active();
    void Inactive();
    void Decommit() { allocator_.Decommit(); }
    HRESULT GetDeliveryBuffer(IMediaSample** sample, std::size_t size) { return allocator_.GetBuffer(sample, size); }

    HRESULT DeliverSample(IMediaSample* sample);
    void SendAnyway();
    void DeliverEndOfStream();
    void DeliverBeginFlush();
    void DeliverEndFlush();

    // IMediaSeeking
    HRESULT GetCapabilities(unsigned* capabilities) override;
    HRESULT CheckCapabilities(unsigned* capabilities) override;
    HRESULT IsFormatSupported(const GUID& format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID& format) override;
    HRESULT SetTimeFormat(const GUID& format) override;
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT GetStopPosition(REFERENCE_TIME* stop) override;
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override;
    HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const GUID* targetFormat, REFERENCE_TIME source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(REFERENCE_TIME* current, unsigned currentFlags, REFERENCE_TIME* stop,
                         unsigned stopFlags) override;
    HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) override;
    HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(REFERENCE_TIME* preroll) override;

private:
    CWMDecoderFilter* Owner() const;

    TMediaType mediaType_;
    unsigned long largest_ = 0;
    TSampleAllocator allocator_;
    std::mutex queueMutex_;
    std::unique_ptr<TOutputQueue> queue_;
    bool newSegment_ = true;
};
