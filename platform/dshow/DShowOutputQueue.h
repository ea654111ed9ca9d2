#pragma once
// Hands samples, segment starts and the end of the stream to a connected input pin on a
// thread of its own, in the order they were given; a flush drops what is still waiting. A
// sample the input refuses is reported to whoever delivers the next one.
#include "platform/dshow/DShowInterfaces.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class TOutputQueue {
public:
    explicit TOutputQueue(IPin* input);
    ~TOutputQueue();
    TOutputQueue(const TOutputQueue&) = delete;
    TOutputQueue& operator=(const TOutputQueue&) = delete;

    // Takes over the caller's reference to the sample. Once the input has refused a sample,
    // the samples that follow are dropped and its answer is returned, until a flush.
    HRESULT Receive(IMediaSample* sample);
    void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    void EOS();
    void BeginFlush();
    void EndFlush();
    // Wakes the thread for what is waiting (each item is sent as soon as it is queued).
    void SendAnyway();

private:
    enum class TKind { Sample, Segment, EndOfStream };
    struct TItem {
        TKind Kind = TKind::Sample;
        TComPtr<IMediaSample> Sample{};
        REFERENCE_TIME Start = 0, Stop = 0;
        double Rate = 1.0;
    };
    void Push(TItem item);
    void Loop();
    void Refused(HRESULT answer);

    IPin* input_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TItem> items_;
    bool flushing_ = false, ending_ = false;
    HRESULT refused_ = S_OK;  // the input's first refusal since the last flush
    std::thread thread_;
};
