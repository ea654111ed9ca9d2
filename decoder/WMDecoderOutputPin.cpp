/*
 * Hands out the pin's delivery samples and streams them downstream, and answers seeking for the
 * filter. TSampleAllocator lends pooled samples that share one TState with the allocator, so the
 * count of samples in use and the spare memory stay correct whenever a sample is freed.
 * CSampleBuffer takes a sample's reference and shows its memory as an INSSBuffer, and DetachSample
 * hands it back. DeliverSample then sends it through a TOutputQueue that exists only between
 * Active and Inactive. Every seeking call reads or changes the positions held by the owning
 * filter, and only the pin that owns seeking may change them.
 */
#include "decoder/WMDecoderOutputPin.h"

#include "decoder/WMDecoderFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr unsigned kSeekingCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                          AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetStopPos |
                                          AM_SEEKING_CanGetDuration;

}  // namespace

// ---- TSampleAllocator ----

// A sample that gives its place back to the allocator when its last reference goes.
class TSampleAllocator::TPooledSample : public TMediaSample {
public:
    // The sample holds the shared state, not the allocator, so a sample released after its
    // allocator is gone still has a live pool to return to.
    explicit TPooledSample(std::shared_ptr<TState> state) : state_(std::move(state)) {}
    ~TPooledSample() override
    {
        bool wake;
        {
            std::lock_guard lock(state_->Mutex);
            --state_->Outstanding;
            if (state_->Committed)
                state_->Spare.push_back(std::move(Data()));
            // A waiting caller is woken only once the number of samples in use drops to ResumeAt.
            // For example, with 200 buffers ResumeAt is 150, so fifty samples must come back
            // first.
            wake = state_->Waiting > 0 && state_->Outstanding <= state_->ResumeAt;
        }
        // The notify happens after the lock is released, so a woken caller does not block at once
        // on the mutex still held here.
        if (wake)
            state_->Freed.notify_all();
    }

private:
    std::shared_ptr<TState> state_;
};

void TSampleAllocator::SetProperties(std::size_t size)
{
    size_ = size;
    // For example, 1 MB samples fit 16 times in the 16 MB budget. 64 KB samples would fit 256
    // times and are cut to 200. Samples of 10 MB fit once and are raised to 2. A size of zero gets
    // the maximum.
    const std::size_t fits = size ? kBudgetBytes / size : std::size_t(kMaxBuffers);
    count_ = int(std::clamp<std::size_t>(fits, kMinBuffers, kMaxBuffers));
    std::lock_guard lock(state_->Mutex);
    // For example, 16 buffers give 16 - 4 = 12. With 2 buffers, 2 / 4 is zero, the max raises it
    // to 1, and ResumeAt is 1.
    state_->ResumeAt = count_ - std::max(1, count_ / kResumeFraction);
}

void TSampleAllocator::Commit()
{
    std::lock_guard lock(state_->Mutex);
    state_->Committed = true;
}

void TSampleAllocator::Decommit()
{
    std::vector<QByteArray> spare;
    {
        std::lock_guard lock(state_->Mutex);
        state_->Committed = false;
        // The spare memory is swapped out so that it is freed after the lock is released, when the
        // local vector goes out of scope.
        spare.swap(state_->Spare);
    }
    // Waiters wake here, find Committed false in their predicate and return VFW_E_WRONG_STATE.
    state_->Freed.notify_all();
}

HRESULT TSampleAllocator::GetBuffer(IMediaSample** sample, std::size_t size)
{
    if (!sample)
        return E_POINTER;
    *sample = nullptr;
    QByteArray memory;
    {
        std::unique_lock lock(state_->Mutex);
        // A caller waits only when the pool is full. Once waiting, it stays until enough samples
        // are back to reach ResumeAt, not just until one is back.
        if (state_->Committed && state_->Outstanding >= count_) {
            ++state_->Waiting;
            state_->Freed.wait(lock, [this] { return !state_->Committed || state_->Outstanding <= state_->ResumeAt; });
            --state_->Waiting;
        }
        if (!state_->Committed)
            return VFW_E_WRONG_STATE;
        // The slot is counted before the sample exists so that other callers see it taken. If the
        // allocation fails, the count is undone below.
        ++state_->Outstanding;
        // The memory of a sample given back earlier is reused before any new memory is taken.
        if (!state_->Spare.empty()) {
            memory = std::move(state_->Spare.back());
            state_->Spare.pop_back();
        }
    }
    auto* made = new (std::nothrow) TPooledSample(state_);
    if (!made) {
        std::lock_guard lock(state_->Mutex);
        --state_->Outstanding;
        return E_OUTOFMEMORY;
    }
    made->Data() = std::move(memory);
    // The length is the request cut to the largest size. For example, with a largest size of 4096,
    // a request for 6000 gets 4096 and a request for 100 gets 100. CSampleBuffer takes this length
    // as its capacity.
    made->Data().resize(qsizetype(std::min(size, size_)));
    *sample = made;
    return S_OK;
}

// ---- CSampleBuffer ----

CSampleBuffer::CSampleBuffer(IMediaSample* sample) : sample_(TComPtr<IMediaSample>::Attach(sample))
{
    // The capacity is fixed here from the sample's data length, and SetLength may never exceed it.
    capacity_ = unsigned(sample_->Data().size());
}

HRESULT CSampleBuffer::GetLength(unsigned long* length)
{
    // After DetachSample the wrapper is empty, so this and every other accessor answer
    // E_NOINTERFACE.
    if (!sample_)
        return E_NOINTERFACE;
    if (!length)
        return E_POINTER;
    *length = unsigned(sample_->Data().size());
    return S_OK;
}

HRESULT CSampleBuffer::SetLength(unsigned long length)
{
    if (!sample_)
        return E_NOINTERFACE;
    if (length > capacity_)
        return E_INVALIDARG;
    sample_->Data().resize(qsizetype(length));  // never grows: the data stays where the reader wrote it
    return S_OK;
}

HRESULT CSampleBuffer::GetMaxLength(unsigned long* length)
{
    if (!sample_)
        return E_NOINTERFACE;
    if (!length)
        return E_POINTER;
    *length = capacity_;
    return S_OK;
}

HRESULT CSampleBuffer::GetBuffer(std::uint8_t** buffer)
{
    if (!sample_)
        return E_NOINTERFACE;
    if (!buffer)
        return E_POINTER;
    *buffer = reinterpret_cast<std::uint8_t*>(sample_->Data().data());
    return S_OK;
}

HRESULT CSampleBuffer::GetBufferAndLength(std::uint8_t** buffer, unsigned long* length)
{
    HRESULT hr = GetBuffer(buffer);
    // The length is asked for only when the buffer pointer was returned.
    return SUCCEEDED(hr) ? GetLength(length) : hr;
}

HRESULT CSampleBuffer::DetachSample(IMediaSample** sample)
{
    if (!sample)
        return E_POINTER;
    *sample = sample_.Detach();
    return *sample ? S_OK : E_NOINTERFACE;
}

// ---- CWMDecoderOutputPin ----

CWMDecoderOutputPin::CWMDecoderOutputPin(CWMDecoderFilter* filter, const QString& name)
    : TBasePin(filter, PINDIR_OUTPUT, name)
{
}

// The constructor takes only a CWMDecoderFilter, so the base's filter pointer always has that
// type.
CWMDecoderFilter* CWMDecoderOutputPin::Owner() const { return static_cast<CWMDecoderFilter*>(filter_); }

void CWMDecoderOutputPin::SetMediaTypeAndSize(const TMediaType& type, unsigned long largest)
{
    mediaType_ = type;
    // DecideBufferSize sizes the pool from this largest size.
    largest_ = largest;
}

HRESULT CWMDecoderOutputPin::CheckMediaType(const TMediaType& type)
{
    // Only a type equal to the stream's own type is accepted.
    return SameMediaType(type, mediaType_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

bool CWMDecoderOutputPin::GetMediaType(int n, TMediaType* type)
{
    // The pin has exactly one type, at index 0.
    if (n != 0 || !type)
        return false;
    *type = mediaType_;
    return true;
}

HRESULT CWMDecoderOutputPin::QueryAccept(const TMediaType& type)
{
    return CheckMediaType(type) == S_OK ? S_OK : S_FALSE;
}

HRESULT CWMDecoderOutputPin::DecideBufferSize()
{
    allocator_.SetProperties(largest_);
    return S_OK;
}

HRESULT CWMDecoderOutputPin::Active()
{
    std::lock_guard lock(queueMutex_);
    // Each activation starts a new segment, so the first sample after a start carries a
    // discontinuity and the current positions.
    newSegment_ = true;
    IPin* to = ConnectedTo();
    // An unconnected pin gets no queue, and DeliverSample then answers S_FALSE.
    if (!to)
        return S_OK;
    DecideBufferSize();
    allocator_.Commit();
    queue_ = std::make_unique<TOutputQueue>(to);
    return S_OK;
}

void CWMDecoderOutputPin::Inactive()
{
    // Decommit comes first and outside the queue lock, so a caller waiting in GetBuffer is
    // released with VFW_E_WRONG_STATE rather than left waiting. The queue is destroyed when the
    // local goes out of scope, after queueMutex_ is released.
    allocator_.Decommit();
    std::unique_ptr<TOutputQueue> queue;
    {
        std::lock_guard lock(queueMutex_);
        queue = std::move(queue_);
    }
}

HRESULT CWMDecoderOutputPin::DeliverSample(IMediaSample* sample)
{
    std::lock_guard lock(queueMutex_);
    if (!queue_)
        return S_FALSE;
    if (newSegment_) {
        sample->SetDiscontinuity(true);
        newSegment_ = false;
        const CWMDecoderFilter::TPositions p = Owner()->Positions();
        // A stop of -1 means no stop is set, so the segment is open-ended at the largest time.
        queue_->NewSegment(p.Start, p.Stop >= 0 ? p.Stop : std::numeric_limits<REFERENCE_TIME>::max(), p.Rate);
    }
    // The sample gets an extra reference before Receive, so the caller's own reference stays its
    // own to release.
    sample->AddRef();
    return queue_->Receive(sample);
}

void CWMDecoderOutputPin::SendAnyway()
{
    std::lock_guard lock(queueMutex_);
    if (queue_)
        queue_->SendAnyway();
}

void CWMDecoderOutputPin::DeliverEndOfStream()
{
    std::lock_guard lock(queueMutex_);
    if (queue_)
        queue_->EOS();
}

void CWMDecoderOutputPin::DeliverBeginFlush()
{
    std::lock_guard lock(queueMutex_);
    if (queue_)
        queue_->BeginFlush();
}

void CWMDecoderOutputPin::DeliverEndFlush()
{
    std::lock_guard lock(queueMutex_);
    if (queue_) {
        queue_->EndFlush();
        // After a flush the next delivered sample opens a new segment with the positions that the
        // seek set.
        newSegment_ = true;
    }
}

// ---- IMediaSeeking ----

HRESULT CWMDecoderOutputPin::GetCapabilities(unsigned* capabilities)
{
    if (!capabilities)
        return E_POINTER;
    *capabilities = kSeekingCapabilities;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::CheckCapabilities(unsigned* capabilities)
{
    if (!capabilities)
        return E_POINTER;
    // Any bit asked for beyond the supported set gives S_FALSE.
    return (*capabilities & ~kSeekingCapabilities) ? S_FALSE : S_OK;
}

HRESULT CWMDecoderOutputPin::IsFormatSupported(const GUID& format)
{
    return format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT CWMDecoderOutputPin::QueryPreferredFormat(GUID* format) { return GetTimeFormat(format); }

HRESULT CWMDecoderOutputPin::GetTimeFormat(GUID* format)
{
    if (!format)
        return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::IsUsingTimeFormat(const GUID& format)
{
    return format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT CWMDecoderOutputPin::SetTimeFormat(const GUID& format)
{
    if (format == TIME_FORMAT_MEDIA_TIME)
        return Owner()->AcquireSeekingOwner(this) ? S_OK : E_NOTIMPL;
    if (format == TIME_FORMAT_NONE) {
        // Choosing no time format gives up ownership, so another pin may take it.
        Owner()->ReleaseSeekingOwner(this);
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT CWMDecoderOutputPin::GetDuration(REFERENCE_TIME* duration)
{
    if (!duration)
        return E_POINTER;
    *duration = Owner()->Positions().Duration;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::GetStopPosition(REFERENCE_TIME* stop)
{
    if (!stop)
        return E_POINTER;
    const CWMDecoderFilter::TPositions p = Owner()->Positions();
    *stop = p.Stop >= 0 ? p.Stop : p.Duration;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::GetCurrentPosition(REFERENCE_TIME*) { return E_NOTIMPL; }

HRESULT CWMDecoderOutputPin::ConvertTimeFormat(REFERENCE_TIME* target, const GUID* targetFormat, REFERENCE_TIME source,
                                               const GUID* sourceFormat)
{
    if ((targetFormat && !(*targetFormat == TIME_FORMAT_MEDIA_TIME)) ||
        (sourceFormat && !(*sourceFormat == TIME_FORMAT_MEDIA_TIME)))
        return E_INVALIDARG;
    if (!target)
        return E_POINTER;
    *target = source;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::SetPositions(REFERENCE_TIME* current, unsigned currentFlags, REFERENCE_TIME* stop,
                                          unsigned stopFlags)
{
    // A pin that is not the owner reports success and changes nothing, so only one pin's request
    // moves the filter.
    if (!Owner()->AcquireSeekingOwner(this))
        return S_OK;
    const unsigned how = currentFlags & AM_SEEKING_PositioningBitsMask;
    const unsigned stopHow = stopFlags & AM_SEEKING_PositioningBitsMask;
    if ((how == AM_SEEKING_AbsolutePositioning || how == AM_SEEKING_RelativePositioning) && !current)
        return E_POINTER;
    if (stopHow != AM_SEEKING_NoPositioning && !stop)
        return E_POINTER;
    const CWMDecoderFilter::TPositions p = Owner()->Positions();
    REFERENCE_TIME newStart = p.Start;
    // For example, with Start 10 s, Duration 60 s and no stop: relative current +5 s gives a start
    // of 15 s. Incremental stop 2 s then gives a stop of 17 s, while relative stop -1 s gives 59 s
    // from the duration.
    if (how == AM_SEEKING_AbsolutePositioning)
        newStart = *current;
    else if (how == AM_SEEKING_RelativePositioning)
        newStart = p.Start + *current;
    REFERENCE_TIME newStop = p.Stop;
    if (stopHow == AM_SEEKING_AbsolutePositioning)
        newStop = *stop;
    else if (stopHow == AM_SEEKING_IncrementalPositioning)
        newStop = newStart + *stop;
    else if (stopHow == AM_SEEKING_RelativePositioning)
        newStop = (p.Stop >= 0 ? p.Stop : p.Duration) + *stop;
    // A new start goes through ApplyPositions at the current rate. A stop-only change uses
    // SetStop, and a call that changes neither answers S_FALSE.
    if (how != AM_SEEKING_NoPositioning)
        return Owner()->ApplyPositions(newStart, newStop, p.Rate);
    if (stopHow != AM_SEEKING_NoPositioning) {
        Owner()->SetStop(newStop);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CWMDecoderOutputPin::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop)
{
    const CWMDecoderFilter::TPositions p = Owner()->Positions();
    // The current position reported is the segment's start, not the playing time.
    if (current)
        *current = p.Start;
    if (stop)
        *stop = p.Stop >= 0 ? p.Stop : p.Duration;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest)
{
    if (earliest)
        *earliest = 0;
    if (latest)
        *latest = Owner()->Positions().Duration;
    return S_OK;
}

// A rate of zero would make every sample time infinite: it is refused.
HRESULT CWMDecoderOutputPin::SetRate(double rate)
{
    // NaN is refused along with zero. A non-owner's valid rate is answered with success and
    // ignored.
    if (rate == 0 || std::isnan(rate))
        return E_INVALIDARG;
    if (Owner()->AcquireSeekingOwner(this))
        Owner()->SetRate(rate);
    return S_OK;
}

HRESULT CWMDecoderOutputPin::GetRate(double* rate)
{
    if (!rate)
        return E_POINTER;
    *rate = Owner()->Positions().Rate;
    return S_OK;
}

HRESULT CWMDecoderOutputPin::GetPreroll(REFERENCE_TIME* preroll)
{
    if (!preroll)
        return E_POINTER;
    *preroll = 0;
    return S_OK;
}
