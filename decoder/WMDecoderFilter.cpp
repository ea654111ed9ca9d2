/*
 * Decodes an ASF stream with a Windows Media reader inside a DirectShow filter. Connecting the
 * input pin to an upstream IAsyncReader opens the reader over a CAsyncReaderStream adapter, and
 * OpenReader makes one output pin for each selected stream. The reader runs on a clock the filter
 * supplies: the WMT_STARTED status and each OnTime call let it advance one kClockStep further.
 * Samples go into buffers taken from the output pins in AllocateForStream, then are timed and
 * delivered in OnStreamSample. Open, stop and close wait for their matching status through
 * ExpectStatus and WaitForStatus. filterLock_ guards state changes, pinsLock_ the output map,
 * seekingLock_ the positions and stateLock_ the status handshake.
 */
#include "decoder/WMDecoderFilter.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr REFERENCE_TIME kClockStep = 10'000'000;  // the reader runs one second ahead of what it has delivered

}  // namespace

// ---- CAsyncReaderStream ----

CAsyncReaderStream::CAsyncReaderStream(IAsyncReader* reader, std::int64_t position)
    : reader_(TComPtr<IAsyncReader>::Share(reader)), position_(position)
{
}

// The length is fetched on every call. Each read is capped by count, by the bytes left and by the
// range of long: at total 100, position 90 and count 64, it asks for 10 bytes and ends at 100.
HRESULT CAsyncReaderStream::Read(void* buffer, unsigned long count, unsigned long* read)
{
    std::int64_t total = 0, available = 0;
    HRESULT hr = reader_->Length(&total, &available);
    if (FAILED(hr))
        return hr;
    long bytes = 0;
    // A position that is negative or at or past the end reads 0 bytes and returns the hr from
    // Length.
    if (position_ >= 0 && position_ < total) {
        const std::int64_t left = total - position_;
        const long asked = long(std::min<std::int64_t>({std::int64_t(count), left, std::int64_t(0x7FFFFFFF)}));
        hr = reader_->SyncRead(position_, asked, static_cast<std::uint8_t*>(buffer), &bytes);
        // A failed read reports zero bytes and leaves the position unchanged, but the failure is
        // still returned.
        if (FAILED(hr))
            bytes = 0;
    }
    position_ += bytes;
    if (read)
        *read = unsigned(bytes);
    return hr;
}

// The target is not checked against the stream, so a later Read at a negative or past-end position
// simply returns 0 bytes.
HRESULT CAsyncReaderStream::Seek(std::int64_t move, unsigned origin, std::uint64_t* newPosition)
{
    std::int64_t target = 0;
    switch (origin) {
    case STREAM_SEEK_SET: target = move; break;
    case STREAM_SEEK_CUR: target = position_ + move; break;
    case STREAM_SEEK_END: {
        std::int64_t total = 0, available = 0;
        const HRESULT hr = reader_->Length(&total, &available);
        if (FAILED(hr))
            return hr;
        target = total + move;
        break;
    }
    default: return E_INVALIDARG;
    }
    position_ = target;
    if (newPosition)
        *newPosition = std::uint64_t(target);
    return S_OK;
}

// Only the type and the size are filled in, and the flag argument is ignored.
HRESULT CAsyncReaderStream::Stat(STATSTG* stat, unsigned long)
{
    if (!stat)
        return E_POINTER;
    std::int64_t total = 0, available = 0;
    const HRESULT hr = reader_->Length(&total, &available);
    if (FAILED(hr))
        return hr;
    *stat = STATSTG{STGTY_STREAM, std::uint64_t(total)};
    return S_OK;
}

// The clone reads from the same upstream reader, starting at the current position, and afterwards
// moves independently.
HRESULT CAsyncReaderStream::Clone(IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = new (std::nothrow) CAsyncReaderStream(reader_.Get(), position_);
    return *stream ? S_OK : E_OUTOFMEMORY;
}

// ---- CWMDecoderInputPin ----

CWMDecoderInputPin::CWMDecoderInputPin(TBaseFilter* filter) : TBasePin(filter, PINDIR_INPUT, QStringLiteral("Input")) {}

// The pin offers exactly one type, stream/ASF, at index 0, the same pair that CheckInputType
// accepts.
bool CWMDecoderInputPin::GetMediaType(int n, TMediaType* type)
{
    if (n != 0 || !type)
        return false;
    *type = TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Asf};
    return true;
}

HRESULT CWMDecoderInputPin::GetSourceStream(IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    IPin* connected = ConnectedTo();
    // The stream reads through the connected upstream pin, so a peer without IAsyncReader gives
    // E_NOINTERFACE.
    TComPtr<IAsyncReader> reader = TComPtr<IPin>::Share(connected).As<IAsyncReader>();
    if (!reader)
        return E_NOINTERFACE;
    *stream = new (std::nothrow) CAsyncReaderStream(reader.Get());
    return *stream ? S_OK : E_OUTOFMEMORY;
}

// ---- CWMDecoderFilter: creation and pins ----

CWMDecoderFilter::CWMDecoderFilter() { input_ = AddPin<CWMDecoderInputPin>(); }

CWMDecoderFilter::~CWMDecoderFilter()
{
    if (reader_)
        CloseReader();
}

CWMDecoderFilter* CWMDecoderFilter::CreateInstance(IUnknown* outer, HRESULT* result)
{
    // Aggregation is refused, and the result pointer is optional.
    if (outer) {
        if (result)
            *result = CLASS_E_NOAGGREGATION;
        return nullptr;
    }
    auto* filter = new (std::nothrow) CWMDecoderFilter;
    if (result)
        *result = filter ? S_OK : E_OUTOFMEMORY;
    return filter;
}

HRESULT CWMDecoderFilter::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_WMDecoderFilter;
    return S_OK;
}

int CWMDecoderFilter::PinCount()
{
    std::lock_guard lock(pinsLock_);
    // Pin 0 is always the input pin; the output pins follow in the map's own iteration order, as
    // GetOutputPin indexes them.
    return int(outputs_.size()) + 1;
}

IPin* CWMDecoderFilter::GetPin(int n)
{
    if (n == 0)
        return input_;
    return GetOutputPin(n - 1);
}

CWMDecoderOutputPin* CWMDecoderFilter::GetOutputPin(int n)
{
    std::lock_guard lock(pinsLock_);
    if (n < 0 || n >= int(outputs_.size()))
        return nullptr;
    auto it = outputs_.begin();
    std::advance(it, n);
    return it->second.Get();
}

std::vector<CWMDecoderOutputPin*> CWMDecoderFilter::OutputPins()
{
    std::lock_guard lock(pinsLock_);
    // The list is copied under pinsLock_ so that callers can call into the pins without holding
    // that lock.
    std::vector<CWMDecoderOutputPin*> pins;
    for (auto& [number, pin] : outputs_)
        pins.push_back(pin.Get());
    return pins;
}

HRESULT CWMDecoderFilter::CheckInputType(TBasePin*, const TMediaType& type)
{
    return type.MajorType == MEDIATYPE_Stream && type.SubType == MEDIASUBTYPE_Asf ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CWMDecoderFilter::CompleteConnect(TBasePin*, IPin* connector, const TMediaType&)
{
    // The connection is checked here before the reader is opened, because OpenReader needs an
    // async reader from the same peer.
    if (!TComPtr<IPin>::Share(connector).As<IAsyncReader>())
        return E_NOINTERFACE;
    // A refused connection leaves no reader behind (it would hold the filter through its
    // callback).
    const HRESULT hr = OpenReader();
    if (FAILED(hr))
        CloseReader();
    return hr;
}

void CWMDecoderFilter::BreakConnect(TBasePin* pin)
{
    // Only the input pin breaking its connection closes the reader, and that disconnects and drops
    // every output pin.
    if (pin == input_)
        CloseReader();
}

// ---- state ----

bool CWMDecoderFilter::IsStopped()
{
    FILTER_STATE state;
    // A timeout of 0 reads the current state without waiting.
    GetState(0, &state);
    return state == State_Stopped;
}

HRESULT CWMDecoderFilter::Stop()
{
    std::lock_guard lock(filterLock_);
    // The pins are decommitted before StopReader, so a reader blocked in AllocateForStream returns
    // and its WMT_STOPPED status can arrive within the wait.
    if (!IsStopped()) {
        // A reader waiting for a buffer must not hold up its own stop.
        for (CWMDecoderOutputPin* pin : OutputPins())
            pin->Decommit();
        if (reader_)
            StopReader();
    }
    TBaseFilter::Stop();
    // The pins go inactive only after the base state is Stopped.
    for (CWMDecoderOutputPin* pin : OutputPins())
        pin->Inactive();
    return S_OK;
}

HRESULT CWMDecoderFilter::Pause()
{
    std::lock_guard lock(filterLock_);
    // Clearing this lets each new run send end-of-stream once more.
    endOfStreamSent_ = false;
    const bool wasStopped = IsStopped();
    HRESULT hr = TBaseFilter::Pause();
    // The reader starts only on a Stopped-to-Paused change. The pins are activated first so that
    // their buffers exist when samples arrive; Paused-to-Running does not restart the reader.
    if (SUCCEEDED(hr) && wasStopped) {
        for (CWMDecoderOutputPin* pin : OutputPins())
            pin->Active();
        return reader_ ? StartReader() : S_OK;
    }
    return hr;
}

// ---- the reader ----

void CWMDecoderFilter::ExpectStatus(TWaited status)
{
    std::lock_guard lock(stateLock_);
    // This must be set before the call that triggers the status, since the callback can come
    // before that call returns; OnStatus drops any status that nobody awaits.
    waited_ = status;
    statusSet_ = false;
}

// The reader answers every open, stop and close with a status; one that never comes ends the
// wait with a time-out rather than hanging the graph.
HRESULT CWMDecoderFilter::WaitForStatus()
{
    std::unique_lock lock(stateLock_);
    if (!statusEvent_.wait_for(lock, std::chrono::milliseconds(StatusWaitMs.load()), [this] { return statusSet_; })) {
        // Clearing the awaited status makes a late answer fall through OnStatus without effect.
        waited_ = kNone;
        return VFW_E_TIMEOUT;
    }
    return statusResult_;
}

HRESULT CWMDecoderFilter::OpenReader()
{
    TComPtr<IStream> stream;
    HRESULT hr = input_->GetSourceStream(stream.Out());
    if (FAILED(hr))
        return hr;
    // Any earlier reader is dropped before a new one is created.
    reader_.Reset();
    advanced_.Reset();
    if (FAILED(WMCreateReader(nullptr, 0, reader_.Out())) || !reader_)
        return E_FAIL;
    advanced_ = reader_.As<IWMReaderAdvanced2>();
    if (!advanced_)
        return E_NOINTERFACE;
    ExpectStatus(kOpened);
    // The filter passes itself as the reader's callback, so statuses, times and samples all come
    // back to it.
    hr = advanced_->OpenStream(stream.Get(), this, nullptr);
    if (FAILED(hr))
        return hr;
    hr = WaitForStatus();
    // A failed or timed-out open drops the reader here; other failures below leave it for
    // CompleteConnect to close.
    if (FAILED(hr)) {
        reader_.Reset();
        advanced_.Reset();
        return hr;
    }
    TComPtr<IWMProfile> profile = reader_.As<IWMProfile>();
    if (!profile)
        return E_NOINTERFACE;
    unsigned long count = 0;
    if (FAILED(profile->GetStreamCount(&count)) || count == 0)
        return E_INVALIDARG;
    {
        std::lock_guard lock(pinsLock_);
        // Pins from an earlier open are cleared before they are rebuilt from the profile.
        outputs_.clear();
    }
    for (unsigned long i = 0; i < count; ++i) {
        TComPtr<IWMStreamConfig> config;
        hr = profile->GetStream(i, config.Out());
        if (FAILED(hr))
            return hr;
        hr = AddStreamPin(config.Get());
        if (FAILED(hr))
            return hr;
    }
    // With a user clock the reader advances only as far as DeliverTime allows, and OnStatus and
    // OnTime drive that.
    advanced_->SetUserProvidedClock(true);
    REFERENCE_TIME duration = 0;
    if (TComPtr<IWMHeaderInfo> header = reader_.As<IWMHeaderInfo>()) {
        std::uint16_t streamNumber = 0, length = 8;
        WMT_ATTR_DATATYPE type = WMT_TYPE_QWORD;
        std::uint8_t value[8] = {};
        // Stream number 0 asks for the file-level attribute, and only an 8-byte value is taken;
        // otherwise the duration stays 0.
        if (SUCCEEDED(header->GetAttributeByName(&streamNumber, u"Duration", &type, value, &length)) && length == 8)
            std::memcpy(&duration, value, 8);
    }
    std::lock_guard lock(seekingLock_);
    positions_.Duration = duration;
    return S_OK;
}

// A pin for the stream when the reader selects it.
HRESULT CWMDecoderFilter::AddStreamPin(IWMStreamConfig* config)
{
    // Streams the reader has not selected are skipped and still count as success. Selected streams
    // have their samples routed to OnStreamSample and their buffers requested through
    // AllocateForStream.
    std::uint16_t number = 0;
    HRESULT hr = config->GetStreamNumber(&number);
    if (FAILED(hr))
        return hr;
    WMT_STREAM_SELECTION selection = WMT_OFF;
    hr = advanced_->GetStreamSelected(number, &selection);
    if (FAILED(hr) || selection == WMT_OFF)
        return S_OK;
    advanced_->SetReceiveStreamSamples(number, true);
    advanced_->SetAllocateForStream(number, true);
    std::uint16_t length = 0;
    std::u16string name;
    // The first call gets the name's length in UTF-16 units; the final resize trims at the first
    // terminator.
    if (SUCCEEDED(config->GetStreamName(nullptr, &length)) && length > 0) {
        name.resize(length);
        if (FAILED(config->GetStreamName(name.data(), &length)))
            name.clear();
        name.resize(std::char_traits<char16_t>::length(name.c_str()));
    }
    auto pin = TComPtr<CWMDecoderOutputPin>::Attach(new CWMDecoderOutputPin(this, QString::fromStdU16String(name)));
    {
        std::lock_guard lock(pinsLock_);
        // The pin is reachable by its stream number from here on, before its media type is set
        // below.
        outputs_[number] = pin;
    }
    TComPtr<IWMMediaProps> props = TComPtr<IWMStreamConfig>::Share(config).As<IWMMediaProps>();
    if (!props)
        return E_NOINTERFACE;
    unsigned long size = 0;
    TMediaType type;
    hr = props->GetMediaType(nullptr, &size);
    if (SUCCEEDED(hr))
        hr = props->GetMediaType(&type, &size);
    if (FAILED(hr))
        return hr;
    unsigned long largest = 0;
    // The largest sample size becomes the pin's buffer size, which AllocateForStream later checks
    // against.
    advanced_->GetMaxStreamSampleSize(number, &largest);
    pin->SetMediaTypeAndSize(type, largest);
    return S_OK;
}

HRESULT CWMDecoderFilter::StopReader()
{
    if (!reader_)
        return E_POINTER;
    ExpectStatus(kStopped);
    const HRESULT hr = reader_->Stop();
    if (FAILED(hr))
        return hr;
    return WaitForStatus();
}

HRESULT CWMDecoderFilter::CloseReader()
{
    if (reader_) {
        ExpectStatus(kClosed);
        // If Close fails, no status is awaited, but the reader is dropped all the same.
        if (SUCCEEDED(reader_->Close()))
            WaitForStatus();
        reader_.Reset();
        advanced_.Reset();
    }
    for (CWMDecoderOutputPin* pin : OutputPins()) {
        // Both ends are disconnected before the pins are cleared, so no downstream pin stays
        // connected to a removed one.
        if (IPin* to = pin->ConnectedTo()) {
            pin->Disconnect();
            to->Disconnect();
        }
    }
    std::lock_guard lock(pinsLock_);
    outputs_.clear();
    return S_OK;
}

HRESULT CWMDecoderFilter::StartReader()
{
    if (!reader_)
        return E_POINTER;
    const TPositions p = Positions();
    float r = float(p.Rate);
    // The rate is clamped to 1..10 or -10..-1: 0.5 gives 1, 25 gives 10, NaN gives 1, -0.5 gives
    // -1 and -20 gives -10.
    if (r >= 0 || std::isnan(r))
        r = !(r >= 1) ? 1.0f : r > 10 ? 10.0f : r;
    else
        r = r > -1 ? -1.0f : r < -10 ? -10.0f : r;
    return reader_->Start(QWORD(p.Start), 0, r, nullptr);
}

// ---- the reader's callbacks ----

void CWMDecoderFilter::SendEndOfStream()
{
    // exchange makes this happen once per run, although WMT_EOF, WMT_END_OF_STREAMING and OnTime
    // reaching the stop can each call it.
    if (endOfStreamSent_.exchange(true))
        return;
    for (CWMDecoderOutputPin* pin : OutputPins())
        pin->DeliverEndOfStream();
}

HRESULT CWMDecoderFilter::OnStatus(WMT_STATUS status, HRESULT result, void*)
{
    // stateLock_ is held through the whole switch, including the end-of-stream delivery and
    // DeliverTime.
    std::unique_lock lock(stateLock_);
    switch (status) {
    case WMT_ERROR:
        if (graph_)
            graph_->NotifyEvent(EC_ERRORABORT, result, 0);
        break;
    case WMT_OPENED:
    case WMT_STOPPED:
    case WMT_CLOSED: {
        const TWaited answered = status == WMT_OPENED ? kOpened : status == WMT_STOPPED ? kStopped : kClosed;
        // Only the status that is awaited wakes WaitForStatus; others are ignored.
        if (waited_ == answered) {
            waited_ = kNone;
            statusResult_ = result;
            statusSet_ = true;
            statusEvent_.notify_all();
        }
        break;
    }
    case WMT_EOF:
    case WMT_END_OF_STREAMING: SendEndOfStream(); break;
    case WMT_STARTED:
        // The clock starts one step past the start: a start of 50,000,000 lets the reader run to
        // 60,000,000.
        userClock_ = Positions().Start + kClockStep;
        if (advanced_)
            advanced_->DeliverTime(QWORD(userClock_.load()));
        break;
    default: break;
    }
    return S_OK;
}

HRESULT CWMDecoderFilter::OnTime(QWORD current, void*)
{
    if (endOfStreamSent_)
        return S_FALSE;
    const TPositions p = Positions();
    // The stop is compared against the reader's own time: with a stop of 30,000,000, a current
    // time of 30,000,000 ends the stream and grants no more time.
    if (p.Stop >= 0 && REFERENCE_TIME(current) >= p.Stop) {
        SendEndOfStream();
        return S_OK;
    }
    // Otherwise each tick lets the reader run one more second.
    userClock_ += kClockStep;
    return advanced_ ? advanced_->DeliverTime(QWORD(userClock_.load())) : E_POINTER;
}

HRESULT CWMDecoderFilter::AllocateForStream(std::uint16_t stream, unsigned long size, INSSBuffer** buffer, void*)
{
    if (!buffer)
        return E_POINTER;
    *buffer = nullptr;
    TComPtr<CWMDecoderOutputPin> pin;
    {
        std::lock_guard lock(pinsLock_);
        // Streams without a pin get no buffer.
        auto it = outputs_.find(stream);
        if (it == outputs_.end())
            return E_INVALIDARG;
        pin = it->second;
    }
    IMediaSample* sample = nullptr;
    const HRESULT hr = pin->GetDeliveryBuffer(&sample, size);
    if (FAILED(hr))
        return hr;
    // The reader writes size bytes, so a smaller sample is released and refused.
    if (std::size_t(sample->Data().size()) < size) {
        sample->Release();
        return E_FAIL;
    }
    *buffer = new (std::nothrow) CSampleBuffer(sample);
    if (!*buffer) {
        sample->Release();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CWMDecoderFilter::OnStreamSample(std::uint16_t stream, QWORD time, QWORD duration, unsigned long flags,
                                         INSSBuffer* buffer, void*)
{
    TComPtr<CWMDecoderOutputPin> pin;
    {
        std::lock_guard lock(pinsLock_);
        auto it = outputs_.find(stream);
        if (it == outputs_.end())
            return E_INVALIDARG;
        pin = it->second;
    }
    TComPtr<ISampleHolder> holder = TComPtr<INSSBuffer>::Share(buffer).As<ISampleHolder>();
    if (!holder)
        return E_NOINTERFACE;
    TComPtr<IMediaSample> sample;
    holder->DetachSample(sample.Out());
    if (!sample)
        return E_INVALIDARG;
    const TPositions p = Positions();
    const double scale = 1.0 / p.Rate;
    // Times are made relative to the start and divided by the rate: with a start of 100,000,000
    // and rate 2, a sample at 120,000,000 gets 10,000,000.
    const auto at = [&](QWORD t) { return REFERENCE_TIME(double(REFERENCE_TIME(t) - p.Start) * scale); };
    const REFERENCE_TIME start = at(time), stop = at(time + duration);
    sample->SetTime(start, stop);
    // Samples that fall before the start are marked as preroll.
    sample->SetPreroll(start < 0);
    sample->SetSyncPoint(flags & WM_SF_CLEANPOINT);
    sample->SetDiscontinuity(flags & (WM_SF_DISCONTINUITY | WM_SF_DATALOSS));
    const HRESULT hr = pin->DeliverSample(sample.Get());
    pin->SendAnyway();
    return hr;
}

// ---- seeking ----

CWMDecoderFilter::TPositions CWMDecoderFilter::Positions()
{
    std::lock_guard lock(seekingLock_);
    return positions_;
}

bool CWMDecoderFilter::AcquireSeekingOwner(CWMDecoderOutputPin* pin)
{
    std::lock_guard lock(seekingLock_);
    // The first pin to ask becomes the owner, and the others get false until that owner releases
    // it.
    if (!seekingOwner_)
        seekingOwner_ = pin;
    return seekingOwner_ == pin;
}

void CWMDecoderFilter::ReleaseSeekingOwner(CWMDecoderOutputPin* pin)
{
    std::lock_guard lock(seekingLock_);
    // Only the owner can release, so a release from any other pin does nothing.
    if (seekingOwner_ == pin)
        seekingOwner_ = nullptr;
}

void CWMDecoderFilter::SetStop(REFERENCE_TIME stop)
{
    std::lock_guard lock(seekingLock_);
    // Only the stored stop changes; OnTime checks it on its next tick.
    positions_.Stop = stop;
}

void CWMDecoderFilter::SetRate(double rate)
{
    std::lock_guard lock(seekingLock_);
    // Only the stored rate changes; samples use it at once, and the reader uses it at its next
    // start.
    positions_.Rate = rate;
}

HRESULT CWMDecoderFilter::ApplyPositions(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    std::lock_guard lock(filterLock_);
    const bool running = !IsStopped();
    // While running, downstream is flushed around the reader stop so that samples from the old
    // position are discarded, and end-of-stream is allowed again.
    if (running) {
        for (CWMDecoderOutputPin* pin : OutputPins())
            pin->DeliverBeginFlush();
        StopReader();
        endOfStreamSent_ = false;
        for (CWMDecoderOutputPin* pin : OutputPins())
            pin->DeliverEndFlush();
    }
    {
        std::lock_guard seeking(seekingLock_);
        positions_.Rate = rate;
        positions_.Start = start;
        positions_.Stop = stop;
    }
    // When stopped, the positions are only stored, and Pause later starts the reader from them.
    return running ? StartReader() : S_OK;
}
