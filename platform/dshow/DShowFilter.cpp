/*
 * Implements the base pins and filter. Pins pass connection checks and stream calls to their
 * filter's virtual hooks. An output pin's Connect offers its types to an input's
 * ReceiveConnection, which asks CheckInputType, records the link and then calls CompleteConnect.
 * Output pins deliver either on the caller's thread or through a bounded queue that a thread of
 * their own drains; StartQueue and StopQueue bracket that thread. The filter keeps its state,
 * start time and clock under stateMutex_ and calls StateChanged after every change.
 */
#include "platform/dshow/DShowFilter.h"

namespace {
// Enough for a few tenths of a second of decoded audio or a few video frames.
constexpr std::size_t kQueueLength = 8;
}  // namespace

void TMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    // A null pointer skips that value, so a caller can ask for the start time alone.
    if (start)
        *start = start_;
    if (stop)
        *stop = stop_;
}

void TMediaSample::SetTime(REFERENCE_TIME start, REFERENCE_TIME stop)
{
    start_ = start;
    stop_ = stop;
}

TBasePin::TBasePin(TBaseFilter* filter, PIN_DIRECTION direction, QString id)
    : filter_(filter), direction_(direction), id_(std::move(id))
{
}

IBaseFilter* TBasePin::QueryFilter() { return filter_; }

// Returns the raw pointer read under the lock and adds no reference to it.
IPin* TBasePin::ConnectedTo()
{
    std::lock_guard lock(connectionMutex_);
    return connected_;
}

HRESULT TBasePin::ConnectionMediaType(TMediaType* type)
{
    std::lock_guard lock(connectionMutex_);
    if (!connected_)
        return VFW_E_NOT_CONNECTED;
    if (type)
        *type = type_;
    return S_OK;
}

// connected_ is cleared before the other side is told. If that side is a TBasePin, its Disconnect
// calls back here, finds nothing connected and returns S_FALSE, which ends the mutual calls.
HRESULT TBasePin::Disconnect()
{
    IPin* other = nullptr;
    {
        std::lock_guard lock(connectionMutex_);
        other = std::exchange(connected_, nullptr);
    }
    if (!other)
        return S_FALSE;
    // BreakConnect runs outside connectionMutex_, so the filter may query the pin from it.
    filter_->BreakConnect(this);
    other->Disconnect();
    return S_OK;
}

// An output pin never accepts a type; an input pin accepts whatever its filter's CheckInputType
// allows.
HRESULT TBasePin::QueryAccept(const TMediaType& type)
{
    return direction_ == PINDIR_INPUT && SUCCEEDED(filter_->CheckInputType(this, type)) ? S_OK : S_FALSE;
}

// A plain pin offers no types, so Connect on it finds none and ends with VFW_E_CANNOT_CONNECT.
bool TBasePin::GetMediaType(int, TMediaType*) { return false; }

HRESULT TBasePin::Connect(IPin* receive)
{
    if (!receive)
        return E_POINTER;
    if (direction_ != PINDIR_OUTPUT || receive->QueryDirection() != PINDIR_INPUT)
        return VFW_E_CANNOT_CONNECT;
    if (ConnectedTo())
        return VFW_E_ALREADY_CONNECTED;
    TMediaType type;
    // Types are tried from index 0 until GetMediaType returns false, and the first one the input
    // accepts wins. The output records the link only after the input has already recorded its own.
    for (int n = 0; GetMediaType(n, &type); ++n) {
        if (FAILED(receive->ReceiveConnection(this, type)))
            continue;
        std::lock_guard lock(connectionMutex_);
        connected_ = receive;
        type_ = type;
        return S_OK;
    }
    return VFW_E_CANNOT_CONNECT;
}

// The link is recorded before CompleteConnect, so the filter already sees the pin connected with
// this type while it completes. If CompleteConnect fails, the link is dropped again and its error
// is returned.
HRESULT TBasePin::ReceiveConnection(IPin* connector, const TMediaType& type)
{
    if (direction_ != PINDIR_INPUT)
        return VFW_E_CANNOT_CONNECT;
    if (ConnectedTo())
        return VFW_E_ALREADY_CONNECTED;
    if (FAILED(filter_->CheckInputType(this, type)))
        return VFW_E_TYPE_NOT_ACCEPTED;
    {
        std::lock_guard lock(connectionMutex_);
        connected_ = connector;
        type_ = type;
    }
    const HRESULT hr = filter_->CompleteConnect(this, connector, type);
    if (FAILED(hr)) {
        std::lock_guard lock(connectionMutex_);
        connected_ = nullptr;
    }
    return hr;
}

// The streaming calls reach the filter's hooks on the caller's thread. By default a sample or an
// end of stream gets E_NOTIMPL, while a flush or a new segment gets S_OK.
HRESULT TBasePin::Receive(IMediaSample* sample) { return filter_->ReceiveSample(this, sample); }

HRESULT TBasePin::EndOfStream() { return filter_->ReceiveEndOfStream(this); }

HRESULT TBasePin::BeginFlush() { return filter_->ReceiveFlush(this, true); }

HRESULT TBasePin::EndFlush() { return filter_->ReceiveFlush(this, false); }

HRESULT TBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return filter_->ReceiveNewSegment(this, start, stop, rate);
}

TOutputPin::TOutputPin(TBaseFilter* filter, QString id, TMediaType type, TDelivery delivery)
    : TBasePin(filter, PINDIR_OUTPUT, std::move(id)), delivery_(delivery), offered_(type)
{
}

// The queue thread runs QueueLoop on this object, so it is joined before the members go.
TOutputPin::~TOutputPin() { StopQueue(); }

// Exactly one type is offered, at index 0: the one set by the constructor or SetOfferedType.
bool TOutputPin::GetMediaType(int n, TMediaType* type)
{
    if (n != 0 || !type)
        return false;
    *type = offered_;
    return true;
}

// While the thread runs, a second call does nothing. Resetting stopping_ lets a pin stopped before
// deliver again, and this also applies to a pin delivering on the caller's thread, which gets no
// thread.
void TOutputPin::StartQueue()
{
    std::lock_guard lock(queueMutex_);
    if (thread_.joinable())
        return;
    stopping_ = false;
    if (delivery_ == TDelivery::Queued)
        thread_ = std::thread([this] { QueueLoop(); });
}

bool TOutputPin::Stopping()
{
    std::lock_guard lock(queueMutex_);
    return stopping_;
}

// Queued samples, and any end-of-stream marker, are dropped. notify_all wakes both the queue
// thread and a Deliver blocked on a full queue, and each of them then returns. The join happens
// outside the lock because the loop needs the lock to see stopping_.
void TOutputPin::StopQueue()
{
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
        queue_.clear();
    }
    queueChanged_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// On the queued path this returns true once the sample is queued, so the input's answer to Receive
// is never seen here.
bool TOutputPin::Deliver(TComPtr<IMediaSample> sample)
{
    if (delivery_ == TDelivery::OnCallersThread) {
        IPin* to = Stopping() ? nullptr : ConnectedTo();
        return to && SUCCEEDED(to->Receive(sample.Get()));
    }
    std::unique_lock lock(queueMutex_);
    // With kQueueLength samples waiting, the caller blocks until the queue thread takes one, so a
    // renderer that holds back paces the filter feeding this pin.
    queueChanged_.wait(lock, [this] { return stopping_ || queue_.size() < kQueueLength; });
    if (stopping_)
        return false;
    queue_.push_back(std::move(sample));
    queueChanged_.notify_all();
    return true;
}

void TOutputPin::DeliverEndOfStream()
{
    if (delivery_ == TDelivery::OnCallersThread) {
        if (IPin* to = Stopping() ? nullptr : ConnectedTo())
            to->EndOfStream();
        return;
    }
    // The marker goes in behind every queued sample and does not wait for room, so the input gets
    // end of stream after the last sample.
    std::lock_guard lock(queueMutex_);
    if (stopping_)
        return;
    queue_.push_back(nullptr);
    queueChanged_.notify_all();
}

void TOutputPin::QueueLoop()
{
    for (;;) {
        TComPtr<IMediaSample> sample;
        {
            std::unique_lock lock(queueMutex_);
            // stopping_ is checked before the front is taken, so nothing is handed over once
            // StopQueue has begun.
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            sample = std::move(queue_.front());
            queue_.pop_front();
            // Freeing a slot wakes a Deliver that waits for room.
            queueChanged_.notify_all();
        }
        // Receive runs outside the lock, so a renderer that waits for its time blocks only this
        // thread. A sample popped while the pin is unconnected is dropped.
        IPin* to = ConnectedTo();
        if (!to)
            continue;
        if (sample)
            to->Receive(sample.Get());
        else
            to->EndOfStream();
    }
}

TBaseFilter::~TBaseFilter() { RemovePins(); }

// Releases the reference each pin got from its creation in AddPin.
void TBaseFilter::RemovePins()
{
    for (TBasePin* pin : pins_)
        pin->Release();
    pins_.clear();
}

// Out of range gives null, which is what ends the GetPin(i) loops of the graph.
IPin* TBaseFilter::GetPin(int n) { return n >= 0 && n < int(pins_.size()) ? pins_[std::size_t(n)] : nullptr; }

HRESULT TBaseFilter::JoinFilterGraph(IFilterGraph* graph, const QString& name)
{
    graph_ = graph;
    name_ = name;
    return S_OK;
}

HRESULT TBaseFilter::SetSyncSource(IReferenceClock* clock)
{
    std::lock_guard lock(stateMutex_);
    clock_ = TComPtr<IReferenceClock>::Share(clock);
    return S_OK;
}

// The timeout is ignored because a state change here completes within SetState.
HRESULT TBaseFilter::GetState(long, FILTER_STATE* state)
{
    if (!state)
        return E_POINTER;
    std::lock_guard lock(stateMutex_);
    *state = state_;
    return S_OK;
}

HRESULT TBaseFilter::Stop() { return SetState(State_Stopped, 0); }

HRESULT TBaseFilter::Pause() { return SetState(State_Paused, 0); }

HRESULT TBaseFilter::Run(REFERENCE_TIME start) { return SetState(State_Running, start); }

// state_ and start_ change together under the lock; start_ is set only for State_Running. Waiters
// on stateChanged_ are woken, and StateChanged is called outside the lock so an override can take
// stateMutex_.
HRESULT TBaseFilter::SetState(FILTER_STATE state, REFERENCE_TIME start)
{
    FILTER_STATE previous;
    {
        std::lock_guard lock(stateMutex_);
        previous = std::exchange(state_, state);
        if (state == State_Running)
            start_ = start;
    }
    stateChanged_.notify_all();
    StateChanged(previous);
    return S_OK;
}
