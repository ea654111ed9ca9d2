#pragma once
// The decoder filter: its pull-mode input takes an ASF stream from an asynchronous source and
// has the ASF reader parse it; each stream the reader selects leaves, still compressed, on an
// output pin of its own, so that the graph adds the decoders and renderers that follow. The
// filter paces the reader with a clock of its own, one second ahead at a time.
#include "decoder/LibraryObjects.h"
#include "decoder/WMDecoderOutputPin.h"
#include "platform/dshow/DShowFilter.h"
#include "platform/dshow/WMReader.h"

#include <map>

constexpr CLSID CLSID_WMDecoderFilter{0x1932C124, 0x77DA, 0x4151, {0x99, 0xAA, 0x23, 0x4F, 0xEA, 0x09, 0xF4, 0x63}};

// The upstream source read as a byte stream with a position.
class CAsyncReaderStream : public IStream, private TLibraryObject {
public:
    CAsyncReaderStream(IAsyncReader* reader, std::int64_t position = 0);
    HRESULT Read(void* buffer, unsigned long count, unsigned long* read) override;
    HRESULT Write(const void*, unsigned long, unsigned long*) override { return E_NOTIMPL; }
    HRESULT Seek(std::int64_t move, unsigned origin, std::uint64_t* newPosition) override;
    HRESULT SetSize(std::uint64_t) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_NOTIMPL; }
    HRESULT Commit(unsigned long) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(std::uint64_t, std::uint64_t, unsigned long) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(std::uint64_t, std::uint64_t, unsigned long) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, unsigned long flags) override;
    HRESULT Clone(IStream** stream) override;

private:
    TComPtr<IAsyncReader> reader_;
    std::int64_t position_;
};

class CWMDecoderInputPin : public TBasePin, private TLibraryObject {
public:
    explicit CWMDecoderInputPin(TBaseFilter* filter);
    // The one type it takes: an ASF stream.
    bool GetMediaType(int n, TMediaType* type) override;
    HRESULT GetSourceStream(IStream** stream);
};

class CWMDecoderFilter : public TBaseFilter,
                         public IPersist,
                         public IWMReaderCallback,
                         public IWMReaderCallbackAdvanced,
                         private TLibraryObject {
public:
    // Each wait for the reader's answer to an open, stop or close ends after this long.
    static inline std::atomic<int> StatusWaitMs{10'000};

    // The new filter with one reference, or null when memory runs out.
    static CWMDecoderFilter* CreateInstance(IUnknown* outer, HRESULT* result);

    // IBaseFilter
    int PinCount() override;
    IPin* GetPin(int n) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT GetClassID(CLSID* clsid) override;

    // Input connection.
    HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) override;
    HRESULT CompleteConnect(TBasePin* pin, IPin* connector, const TMediaType& type) override;
    void BreakConnect(TBasePin* pin) override;
    HRESULT ReceiveSample(TBasePin*, IMediaSample*) override { return E_NOTIMPL; }
    HRESULT ReceiveEndOfStream(TBasePin*) override { return S_OK; }

    // The reader's callbacks.
    HRESULT OnStatus(WMT_STATUS status, HRESULT result, void* context) override;
    HRESULT OnSample(unsigned long, QWORD, QWORD, unsigned long, INSSBuffer*, void*) override { return S_FALSE; }
    HRESULT OnStreamSample(std::uint16_t stream, QWORD time, QWORD duration, unsigned long flags, INSSBuffer* sample,
                           void* context) override;
    HRESULT OnTime(QWORD current, void* context) override;
    HRESULT OnStreamSelection(std::uint16_t, std::uint16_t*, WMT_STREAM_SELECTION*, void*) override { return S_OK; }
    HRESULT OnOutputPropsChanged(unsigned long, const TMediaType*, void*) override { return S_OK; }
    HRESULT AllocateForStream(std::uint16_t stream, unsigned long size, INSSBuffer** buffer, void* context) override;
    HRESULT AllocateForOutput(unsigned long, unsigned long, INSSBuffer**, void*) override { return E_NOTIMPL; }

    HRESULT OpenReader();
    HRESULT CloseReader();
    HRESULT StartReader();
    HRESULT StopReader();

    // Seeking, shared by the output pins.
    bool AcquireSeekingOwner(CWMDecoderOutputPin* pin);
    void ReleaseSeekingOwner(CWMDecoderOutputPin* pin);
    HRESULT ApplyPositions(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    void SetStop(REFERENCE_TIME stop);
    void SetRate(double rate);
    struct TPositions {
        REFERENCE_TIME Duration = 0, Start = 0, Stop = -1;
        double Rate = 1.0;
    };
    TPositions Positions();
    bool IsStopped();

    CWMDecoderOutputPin* GetOutputPin(int n);

protected:
    CWMDecoderFilter();
    ~CWMDecoderFilter() override;

private:
    enum TWaited { kNone = 0, kOpened = 1, kStopped = 2, kClosed = 3 };
    void ExpectStatus(TWaited status);
    HRESULT WaitForStatus();
    void SendEndOfStream();
    std::vector<CWMDecoderOutputPin*> OutputPins();
    HRESULT AddStreamPin(IWMStreamConfig* config);

    // State changes and seeking hold the filter lock; the map of pins has its own, so that the
    // reader's threads find their pins while a state change waits for the reader.
    std::recursive_mutex filterLock_;
    std::mutex pinsLock_;
    CWMDecoderInputPin* input_ = nullptr;
    TComPtr<IWMReader> reader_;
    TComPtr<IWMReaderAdvanced2> advanced_;
    std::map<std::uint16_t, TComPtr<CWMDecoderOutputPin>> outputs_;

    std::mutex stateLock_;
    std::condition_variable statusEvent_;
    bool statusSet_ = false;
    TWaited waited_ = kNone;
    HRESULT statusResult_ = S_OK;
    std::atomic<bool> endOfStreamSent_{false};

    std::mutex seekingLock_;
    std::atomic<REFERENCE_TIME> userClock_{0};
    TPositions positions_;
    CWMDecoderOutputPin* seekingOwner_ = nullptr;
};
