#pragma once
// Base classes of filters: samples, input pins, output pins that deliver through a queue
// thread of their own, and the filter with its state, clock and pins.
#include "platform/dshow/DShowInterfaces.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TBaseFilter;

class TMediaSample : public IMediaSample {
public:
    QByteArray& Data() override { return data_; }
    QImage& Picture() override { return picture_; }
    void GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    void SetTime(REFERENCE_TIME start, REFERENCE_TIME stop) override;
    bool IsSyncPoint() override { return syncPoint_; }
    void SetSyncPoint(bool on) override { syncPoint_ = on; }
    bool IsDiscontinuity() override { return discontinuity_; }
    void SetDiscontinuity(bool on) override { discontinuity_ = on; }
    bool IsPreroll() override { return preroll_; }
    void SetPreroll(bool on) override { preroll_ = on; }

private:
    QByteArray data_;
    QImage picture_;
    REFERENCE_TIME start_ = 0, stop_ = 0;
    bool syncPoint_ = false, discontinuity_ = false, preroll_ = false;
};

class TBasePin : public IPin {
public:
    TBasePin(TBaseFilter* filter, PIN_DIRECTION direction, QString id);
    PIN_DIRECTION QueryDirection() override { return direction_; }
    QString QueryId() override { return id_; }
    IBaseFilter* QueryFilter() override;
    IPin* ConnectedTo() override;
    HRESULT ConnectionMediaType(TMediaType* type) override;
    HRESULT Disconnect() override;
    HRESULT QueryAccept(const TMediaType& type) override;
    bool GetMediaType(int n, TMediaType* type) override;
    HRESULT Connect(IPin* receive) override;
    HRESULT ReceiveConnection(IPin* connector, const TMediaType& type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

protected:
    TBaseFilter* filter_;
    PIN_DIRECTION direction_;
    QString id_;
    std::mutex connectionMutex_;
    IPin* connected_ = nullptr;
    TMediaType type_;
};

// Samples wait in a short queue; one thread per pin hands them to the connected input, so a
// renderer that waits for its time holds back only this queue. A filter whose input already
// arrives on a streaming thread per stream delivers on that thread instead (no queue): a
// hand-over between threads for every sample costs more than decoding it.
class TOutputPin : public TBasePin {
public:
    enum class TDelivery { Queued, OnCallersThread };
    TOutputPin(TBaseFilter* filter, QString id, TMediaType type, TDelivery delivery = TDelivery::Queued);
    ~TOutputPin() override;
    bool GetMediaType(int n, TMediaType* type) override;
    // The type offered from the next connection on.
    void SetOfferedType(const TMediaType& type) { offered_ = type; }
    void StartQueue();
    void StopQueue();
    // False when the pin was stopped meanwhile (the sample is dropped) or, delivering on the
    // caller's thread, when the input refused it.
    bool Deliver(TComPtr<IMediaSample> sample);
    void DeliverEndOfStream();

private:
    void QueueLoop();
    bool Stopping();

    TDelivery delivery_;
    TMediaType offered_;
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<TComPtr<IMediaSample>> queue_;  // a null entry marks the end of the stream
    bool stopping_ = false;
    std::thread thread_;
};

class TBaseFilter : public IBaseFilter {
public:
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(long timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    int PinCount() override { return int(pins_.size()); }
    IPin* GetPin(int n) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const QString& name) override;
    QString QueryFilterName() override { return name_; }

    // What the pins ask of their filter.
    virtual HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) { return E_NOTIMPL; }
    virtual HRESULT CompleteConnect(TBasePin* pin, IPin* connector, const TMediaType& type) { return S_OK; }
    virtual void BreakConnect(TBasePin* pin) {}
    virtual HRESULT ReceiveSample(TBasePin* pin, IMediaSample* sample) { return E_NOTIMPL; }
    virtual HRESULT ReceiveEndOfStream(TBasePin* pin) { return E_NOTIMPL; }
    virtual HRESULT ReceiveFlush(TBasePin* pin, bool begin) { return S_OK; }
    virtual HRESULT ReceiveNewSegment(TBasePin* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
    {
        return S_OK;
    }

    IFilterGraph* Graph() const { return graph_; }

protected:
    ~TBaseFilter() override;
    // Pins are made by the filter's constructor and live as long as the filter.
    template <class P, class... A>
    P* AddPin(A&&... args)
    {
        P* pin = new P(this, std::forward<A>(args)...);
        pins_.push_back(pin);
        return pin;
    }
    void RemovePins();
    // Called with the new state after the state has changed.
    virtual void StateChanged(FILTER_STATE previous) {}

    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    FILTER_STATE state_ = State_Stopped;
    REFERENCE_TIME start_ = 0;
    TComPtr<IReferenceClock> clock_;
    IFilterGraph* graph_ = nullptr;  // the graph holds the filter, not the other way round
    QString name_;

private:
    HRESULT SetState(FILTER_STATE state, REFERENCE_TIME start);
    std::vector<TBasePin*> pins_;
};
