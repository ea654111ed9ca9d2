/*
 * Builds and runs graphs of filters. Render connects an output pin to a filter already in the
 * graph, or else to one created from the registry in order of merit. Rendering then recurses
 * through the new filter's outputs, and a connection is undone when nothing downstream of it
 * renders. TFilterGraph answers the control, seeking, position, event, audio and video interfaces
 * on one object. State changes reach the filters downstream first, and the position follows from
 * the clock, the start time, the segment base and the rate. Seeks and rate changes stop the
 * streams and start them again at the new position. Events queue under eventMutex_, and
 * EC_COMPLETE is held back until each connected renderer has sent one.
 */
#include "platform/dshow/DShowGraph.h"

#include "platform/dshow/DShowClock.h"
#include "platform/dshow/DShowDecoder.h"
#include "platform/dshow/DShowRenderers.h"
#include "platform/dshow/DShowSplitter.h"
#include "platform/dshow/DShowAsyncReader.h"
#include "platform/win32/WinUser.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

namespace {

// Class identifiers that CoCreateFilter and the registry match exactly.
constexpr CLSID CLSID_AvSplitter{0x4B7C1A30, 0x2E61, 0x4C5E, {0x9B, 0x0D, 0x51, 0x6E, 0x2A, 0x77, 0x90, 0x13}};
constexpr CLSID CLSID_AudioRender{0x4B7C1A31, 0x2E61, 0x4C5E, {0x9B, 0x0D, 0x51, 0x6E, 0x2A, 0x77, 0x90, 0x13}};
constexpr CLSID CLSID_VideoRender{0x4B7C1A32, 0x2E61, 0x4C5E, {0x9B, 0x0D, 0x51, 0x6E, 0x2A, 0x77, 0x90, 0x13}};
constexpr CLSID CLSID_AvDecoder{0x4B7C1A33, 0x2E61, 0x4C5E, {0x9B, 0x0D, 0x51, 0x6E, 0x2A, 0x77, 0x90, 0x13}};

template <class F>
TComPtr<IBaseFilter> Make()
{
    return TComPtr<IBaseFilter>::Attach(new F);
}

std::vector<TFilterClass>& Registry()
{
    // Built on first use; RegisterFilterClass and UnregisterFilterClass change this same vector.
    // The MPEG-2 entry's merit keeps Render from ever choosing it, so it is made only when asked
    // for by its identifier.
    static std::vector<TFilterClass> classes = {
        {CLSID_AvSplitter,
         QStringLiteral("Splitter"),
         MERIT_NORMAL,
         {{MEDIATYPE_Stream, GUID_NULL}},
         Make<TAvSplitter>},
        {CLSID_MPEG2Splitter,
         QStringLiteral("MPEG-2 Splitter"),
         MERIT_DO_NOT_USE,
         {{MEDIATYPE_Stream, GUID_NULL}},
         Make<TAvSplitter>},
        {CLSID_AudioRender,
         QStringLiteral("Audio Renderer"),
         MERIT_PREFERRED,
         {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}},
         Make<TAudioRenderer>},
        {CLSID_VideoRender,
         QStringLiteral("Video Renderer"),
         MERIT_PREFERRED,
         {{MEDIATYPE_Video, MEDIASUBTYPE_RGB32}},
         Make<TVideoRenderer>},
        // The decoders of compressed streams that a parsing filter delivers undecoded.
        {CLSID_AvDecoder,
         QStringLiteral("Decoder"),
         MERIT_NORMAL,
         {{MEDIATYPE_Audio, GUID_NULL}, {MEDIATYPE_Video, GUID_NULL}},
         Make<TAvDecoder>},
    };
    return classes;
}

// GUID_NULL in a class's input is a wildcard. The decoder entry therefore takes any audio type,
// PCM included, but for a PCM output the audio renderer's higher merit puts it first.
bool Takes(const TFilterClass& cls, const TMediaType& type)
{
    return std::any_of(cls.Inputs.begin(), cls.Inputs.end(), [&](const TMediaType& in) {
        return (in.MajorType == GUID_NULL || in.MajorType == type.MajorType) &&
               (in.SubType == GUID_NULL || in.SubType == type.SubType);
    });
}

std::mutex hookMutex;
std::function<void(IBaseFilter*)> afterFilterPause;

// Returns a copy, so the hook runs without hookMutex held.
std::function<void(IBaseFilter*)> AfterFilterPause()
{
    std::lock_guard lock(hookMutex);
    return afterFilterPause;
}

bool IsRenderer(IBaseFilter* filter) { return dynamic_cast<TBaseRenderer*>(filter) != nullptr; }

struct TGraphEvent {
    long Code;
    LONG_PTR Param1, Param2;
};

class TFilterGraph : public IGraphBuilder,
                     public IMediaControl,
                     public IMediaSeeking,
                     public IMediaPosition,
                     public IMediaEventEx,
                     public IBasicAudio,
                     public IBasicVideo,
                     public IVideoWindow {
public:
    TFilterGraph() : clock_(CreateGraphClock()) {}

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* filter, const QString& name) override
    {
        if (!filter)
            return E_POINTER;
        QString unique = name;
        for (int n = 1; FindByName(unique); ++n)
            unique = name + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
        filters_.push_back(TComPtr<IBaseFilter>::Share(filter));
        filter->JoinFilterGraph(this, unique);
        filter->SetSyncSource(clock_.Get());
        return unique == name ? S_OK : VFW_S_DUPLICATE_NAME;
    }
    HRESULT RemoveFilter(IBaseFilter* filter) override
    {
        auto it = std::find_if(filters_.begin(), filters_.end(), [filter](auto& f) { return f.Get() == filter; });
        if (it == filters_.end())
            return VFW_E_NOT_FOUND;
        // The filter is stopped, has both ends of each link broken and leaves the graph before the
        // graph's hold on it is dropped.
        filter->Stop();
        for (int i = 0; IPin* pin = filter->GetPin(i); ++i)
            pin->Disconnect();
        filter->JoinFilterGraph(nullptr, QString());
        filters_.erase(it);
        return S_OK;
    }
    HRESULT FindFilterByName(const QString& name, IBaseFilter** filter) override
    {
        if (!filter)
            return E_POINTER;
        *filter = FindByName(name);
        if (!*filter)
            return VFW_E_NOT_FOUND;
        (*filter)->AddRef();
        return S_OK;
    }
    std::vector<TComPtr<IBaseFilter>> EnumFilters() override { return filters_; }
    HRESULT ConnectDirect(IPin* out, IPin* in) override
    {
        if (!out || !in)
            return E_POINTER;
        // Connects only these two pins; no filter is inserted between them.
        return out->Connect(in);
    }
    void NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) override
    {
        std::lock_guard lock(eventMutex_);
        // Only the EC_COMPLETE that brings the count to renderers_ is queued. With an audio and a
        // video renderer the first one is swallowed, and the second is queued and marks the graph
        // complete.
        if (code == EC_COMPLETE) {
            if (++completedRenderers_ < renderers_)
                return;
            completed_ = true;
        }
        events_.push_back({code, param1, param2});
        eventAdded_.notify_all();
        // The message is posted from the application object's thread. The window fields are copied
        // because SetNotifyWindow may change them before the call runs.
        if (notifyWindow_ && QCoreApplication::instance()) {
            const HWND window = notifyWindow_;
            const UINT message = UINT(notifyMessage_);
            const LONG_PTR instance = notifyInstance_;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [=] { PostMessageW(window, message, 0, instance); },
                Qt::QueuedConnection);
        }
    }

    // IGraphBuilder
    HRESULT Connect(IPin* out, IPin* in) override { return ConnectDirect(out, in); }
    HRESULT Render(IPin* out) override;
    // The second argument is ignored. Only the source's pin 0 is rendered, and success codes from
    // Render become S_OK.
    HRESULT RenderFile(const QString& file, const QString&) override
    {
        TComPtr<IBaseFilter> source = TFileSourceFilter::Open(file);
        if (!source)
            return VFW_E_NOT_FOUND;
        HRESULT hr = AddFilter(source.Get(), file);
        if (FAILED(hr))
            return hr;
        hr = Render(source->GetPin(0));
        return FAILED(hr) ? hr : S_OK;
    }

    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    // Reports the last state requested; filter changes finish inside each call, so there is
    // nothing to wait for.
    HRESULT GetState(long, OAFilterState* state) override
    {
        if (!state)
            return E_POINTER;
        *state = state_;
        return S_OK;
    }

    // IMediaSeeking
    HRESULT GetCapabilities(unsigned* capabilities) override
    {
        if (!capabilities)
            return E_POINTER;
        // A TAvSplitter in the graph decides seeking by itself; only without one does a seeking
        // output pin count.
        TAvSplitter* splitter = Splitter();
        *capabilities = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
        // Another rate restarts the streams where the movie stands, so a graph that seeks
        // plays at any rate, backwards too.
        if ((splitter && splitter->Seekable()) || (!splitter && PinSeeker()))
            *capabilities |= AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                             AM_SEEKING_CanPlayBackwards;
        return S_OK;
    }
    HRESULT IsFormatSupported(const GUID& format) override { return format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE; }
    HRESULT GetTimeFormat(GUID* format) override
    {
        if (!format)
            return E_POINTER;
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT SetTimeFormat(const GUID& format) override
    {
        return format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDuration(REFERENCE_TIME* duration) override
    {
        // Durations are in 100 ns units. E_NOTIMPL means none is known, and CurrentPosition then
        // leaves the position unclamped.
        if (!duration)
            return E_POINTER;
        if (TAvSplitter* splitter = Splitter()) {
            *duration = splitter->Duration();
            return S_OK;
        }
        TComPtr<IMediaSeeking> seeker = PinSeeker();
        return seeker ? seeker->GetDuration(duration) : E_NOTIMPL;
    }
    HRESULT GetCurrentPosition(REFERENCE_TIME* position) override
    {
        if (!position)
            return E_POINTER;
        *position = CurrentPosition();
        return S_OK;
    }
    HRESULT SetPositions(REFERENCE_TIME* current, unsigned currentFlags, REFERENCE_TIME*, unsigned) override;
    HRESULT SetRate(double rate) override { return put_Rate(rate); }
    HRESULT GetRate(double* rate) override { return get_Rate(rate); }

    // IMediaPosition
    HRESULT get_Duration(double* seconds) override
    {
        REFERENCE_TIME duration = 0;
        const HRESULT hr = GetDuration(&duration);
        if (SUCCEEDED(hr) && seconds)
            *seconds = double(duration) / 1e7;
        return seconds ? hr : E_POINTER;
    }
    HRESULT get_CurrentPosition(double* seconds) override
    {
        if (!seconds)
            return E_POINTER;
        *seconds = double(CurrentPosition()) / 1e7;
        return S_OK;
    }
    HRESULT put_CurrentPosition(double seconds) override
    {
        // Truncates toward zero: 2.5 s becomes 25,000,000 units.
        REFERENCE_TIME position = REFERENCE_TIME(seconds * 1e7);
        return SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    HRESULT CanSeekForward(long* can) override { return CanSeek(can); }
    HRESULT CanSeekBackward(long* can) override { return CanSeek(can); }
    HRESULT put_Rate(double rate) override;
    HRESULT get_Rate(double* rate) override
    {
        if (!rate)
            return E_POINTER;
        *rate = rate_;
        return S_OK;
    }

    // IMediaEventEx
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        std::unique_lock lock(eventMutex_);
        const auto ready = [this] { return !events_.empty(); };
        // A negative timeout waits until an event arrives, and zero only polls. Either way an
        // empty queue gives E_ABORT, and events come out in the order queued.
        if (timeoutMs < 0)
            eventAdded_.wait(lock, ready);
        else
            eventAdded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        if (events_.empty())
            return E_ABORT;
        const TGraphEvent event = events_.front();
        events_.pop_front();
        *code = event.Code;
        *param1 = event.Param1;
        *param2 = event.Param2;
        return S_OK;
    }
    // The parameters are plain values, so there is nothing to free.
    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(HWND window, long message, LONG_PTR instance) override
    {
        std::lock_guard lock(eventMutex_);
        // A null window stops the posting; the events are still queued.
        notifyWindow_ = window;
        notifyMessage_ = message;
        notifyInstance_ = instance;
        return S_OK;
    }

    // IBasicAudio
    HRESULT put_Volume(long volume) override
    {
        // The first audio renderer added answers; without one the call fails.
        auto* audio = Find<TAudioRenderer>();
        return audio ? audio->put_Volume(volume) : E_NOTIMPL;
    }
    HRESULT get_Volume(long* volume) override
    {
        auto* audio = Find<TAudioRenderer>();
        return audio ? audio->get_Volume(volume) : E_NOTIMPL;
    }

    // IBasicVideo and IVideoWindow
    HRESULT GetVideoSize(long* width, long* height) override
    {
        return Video(&TVideoRenderer::GetVideoSize, width, height);
    }
    HRESULT GetCurrentImage(QImage* image) override { return Video(&TVideoRenderer::GetCurrentImage, image); }
    HRESULT GetCurrentBits(PIXELBITS* bits) override { return Video(&TVideoRenderer::GetCurrentBits, bits); }
    HRESULT put_Owner(HWND owner) override { return Video(&TVideoRenderer::put_Owner, owner); }
    HRESULT get_Owner(HWND* owner) override { return Video(&TVideoRenderer::get_Owner, owner); }
    HRESULT put_WindowStyle(long style) override { return Video(&TVideoRenderer::put_WindowStyle, style); }
    HRESULT put_MessageDrain(HWND drain) override { return Video(&TVideoRenderer::put_MessageDrain, drain); }
    HRESULT put_Visible(long visible) override { return Video(&TVideoRenderer::put_Visible, visible); }
    HRESULT get_Visible(long* visible) override { return Video(&TVideoRenderer::get_Visible, visible); }
    HRESULT SetWindowPosition(long l, long t, long w, long h) override
    {
        return Video(&TVideoRenderer::SetWindowPosition, l, t, w, h);
    }
    HRESULT GetWindowPosition(long* l, long* t, long* w, long* h) override
    {
        return Video(&TVideoRenderer::GetWindowPosition, l, t, w, h);
    }

protected:
    // Stopping comes before disconnecting so no queue thread still delivers across a link being
    // broken. Detaching leaves no filter pointing at the graph.
    ~TFilterGraph() override
    {
        StopFilters();
        for (auto& filter : filters_) {
            for (int i = 0; IPin* pin = filter->GetPin(i); ++i)
                pin->Disconnect();
            filter->JoinFilterGraph(nullptr, QString());
        }
    }

private:
    IBaseFilter* FindByName(const QString& name)
    {
        for (auto& f : filters_)
            if (f->QueryFilterName() == name)
                return f.Get();
        return nullptr;
    }
    // Returns the first filter, in the order added, whose type is F.
    template <class F>
    F* Find()
    {
        for (auto& f : filters_)
            if (auto* typed = dynamic_cast<F*>(f.Get()))
                return typed;
        return nullptr;
    }
    TAvSplitter* Splitter() { return Find<TAvSplitter>(); }
    // A parsing filter other than the layer's splitter seeks through its output pins: the
    // first connected one that offers seeking.
    TComPtr<IMediaSeeking> PinSeeker()
    {
        for (auto& filter : filters_)
            for (int i = 0; IPin* pin = filter->GetPin(i); ++i)
                if (pin->QueryDirection() == PINDIR_OUTPUT && pin->ConnectedTo())
                    if (auto seeker = TComPtr<IPin>::Share(pin).As<IMediaSeeking>())
                        return seeker;
        return nullptr;
    }
    // Every video call goes to the first video renderer and gives E_NOINTERFACE without one.
    template <class M, class... A>
    HRESULT Video(M method, A... args)
    {
        auto* video = Find<TVideoRenderer>();
        return video ? (video->*method)(args...) : E_NOINTERFACE;
    }
    // Uses the same rule as GetCapabilities, so forward and backward get the same answer.
    HRESULT CanSeek(long* can)
    {
        if (!can)
            return E_POINTER;
        TAvSplitter* splitter = Splitter();
        *can = (splitter && splitter->Seekable()) || (!splitter && PinSeeker()) ? OATRUE : OAFALSE;
        return S_OK;
    }
    REFERENCE_TIME Now()
    {
        REFERENCE_TIME now = 0;
        clock_->GetTime(&now);
        return now;
    }
    REFERENCE_TIME CurrentPosition();
    void RestartAt(REFERENCE_TIME position);
    HRESULT RenderOutputs(IBaseFilter* filter);
    HRESULT TryInputs(IPin* out, IBaseFilter* filter);
    std::vector<IBaseFilter*> DownstreamFirst();
    void PauseFilters();
    void StopFilters();
    void StartStreaming();

    std::vector<TComPtr<IBaseFilter>> filters_;
    TComPtr<IReferenceClock> clock_;
    OAFilterState state_ = State_Stopped;
    REFERENCE_TIME start_ = 0;         // clock time of stream time 0 while running
    REFERENCE_TIME pausedStream_ = 0;  // stream time where a pause held the graph
    REFERENCE_TIME segmentBase_ = 0;   // media position of stream time 0
    double rate_ = 1.0;                // media time per stream time; negative plays backwards

    std::mutex eventMutex_;
    std::condition_variable eventAdded_;
    std::deque<TGraphEvent> events_;
    int renderers_ = 0, completedRenderers_ = 0;
    bool completed_ = false;
    HWND notifyWindow_ = nullptr;
    long notifyMessage_ = 0;
    LONG_PTR notifyInstance_ = 0;
};

// Inputs already connected and inputs on the output's own filter are skipped. After a connection,
// the filter's outputs must render too, or the link is undone and the next input is tried.
HRESULT TFilterGraph::TryInputs(IPin* out, IBaseFilter* filter)
{
    for (int i = 0; IPin* in = filter->GetPin(i); ++i) {
        if (in->QueryDirection() != PINDIR_INPUT || in->ConnectedTo() || in->QueryFilter() == out->QueryFilter())
            continue;
        if (FAILED(ConnectDirect(out, in)))
            continue;
        if (SUCCEEDED(RenderOutputs(filter)))
            return S_OK;
        out->Disconnect();
    }
    return VFW_E_CANNOT_CONNECT;
}

HRESULT TFilterGraph::Render(IPin* out)
{
    if (!out)
        return E_POINTER;
    if (out->QueryDirection() != PINDIR_OUTPUT)
        return VFW_E_CANNOT_RENDER;
    if (out->ConnectedTo())
        return VFW_E_ALREADY_CONNECTED;
    // Filters put in the graph beforehand come first: that is how a chosen decoder is used.
    const auto present = filters_;
    for (auto& filter : present)
        if (SUCCEEDED(TryInputs(out, filter.Get())))
            return S_OK;
    TMediaType type;
    // Only the output's first type decides which classes are tried.
    if (!out->GetMediaType(0, &type))
        return VFW_E_CANNOT_RENDER;
    std::vector<TFilterClass> classes = Registry();
    // The stable sort keeps registration order among equal merits, so the splitter and decoder
    // entries stay in the order listed.
    std::stable_sort(classes.begin(), classes.end(), [](auto& a, auto& b) { return a.Merit > b.Merit; });
    for (const TFilterClass& cls : classes) {
        if (cls.Merit <= MERIT_DO_NOT_USE || !Takes(cls, type) || !cls.Create)
            continue;
        TComPtr<IBaseFilter> filter = cls.Create();
        if (!filter || FAILED(AddFilter(filter.Get(), cls.Name)))
            continue;
        if (SUCCEEDED(TryInputs(out, filter.Get())))
            return S_OK;
        // The candidate is taken out again when nothing downstream of it rendered.
        RemoveFilter(filter.Get());
    }
    return VFW_E_CANNOT_RENDER;
}

// A filter with no outputs, such as a renderer, succeeds at once. A splitter succeeds when any
// output renders, so one whose video cannot render still plays its audio.
HRESULT TFilterGraph::RenderOutputs(IBaseFilter* filter)
{
    bool any = false, rendered = false;
    for (int i = 0; IPin* pin = filter->GetPin(i); ++i) {
        if (pin->QueryDirection() != PINDIR_OUTPUT)
            continue;
        any = true;
        if (SUCCEEDED(Render(pin)))
            rendered = true;
    }
    return !any || rendered ? S_OK : VFW_E_CANNOT_RENDER;
}

REFERENCE_TIME TFilterGraph::CurrentPosition()
{
    REFERENCE_TIME duration = 0;
    // Taken before eventMutex_ is locked.
    const bool known = SUCCEEDED(GetDuration(&duration)) && duration > 0;
    {
        std::lock_guard lock(eventMutex_);
        if (completed_ && known)
            return duration;
    }
    // A stopped graph has stream time 0, so its position is segmentBase_.
    REFERENCE_TIME stream = 0;
    if (state_ == State_Paused)
        stream = pausedStream_;
    else if (state_ == State_Running)
        stream = Now() - start_;
    // With segmentBase_ at 10 s and 4 s of stream time, rate 2 gives 18 s and rate -1 gives 6 s.
    // Rate 1 skips the conversion through double.
    REFERENCE_TIME position = segmentBase_ + (rate_ == 1.0 ? stream : REFERENCE_TIME(double(stream) * rate_));
    position = std::max<REFERENCE_TIME>(position, 0);
    // Clamped to 0 and, when the duration is known, to the duration.
    return known ? std::min(position, duration) : position;
}

// Each filter after every filter its outputs feed: renderers, then decoders, then sources.
// Filters that are not connected keep the order they were added in.
std::vector<IBaseFilter*> TFilterGraph::DownstreamFirst()
{
    std::vector<IBaseFilter*> order;
    std::set<IBaseFilter*> visited;
    // Post-order: a filter goes into the list after everything its outputs feed. The visited set
    // stops a filter fed by two outputs from being listed twice.
    const std::function<void(IBaseFilter*)> visit = [&](IBaseFilter* filter) {
        if (!visited.insert(filter).second)
            return;
        for (int i = 0; IPin* pin = filter->GetPin(i); ++i)
            if (pin->QueryDirection() == PINDIR_OUTPUT)
                if (IPin* to = pin->ConnectedTo(); to && to->QueryFilter())
                    visit(to->QueryFilter());
        order.push_back(filter);
    };
    for (auto& filter : filters_)
        visit(filter.Get());
    return order;
}

// A filter that starts (or pauses) before the filters downstream of it would deliver to a
// filter that is still stopped and refuses the samples; one that stops after them is stopped
// while none of them holds a sample its queue thread waits to hand over (a paused renderer
// holds it until the graph runs).
void TFilterGraph::PauseFilters()
{
    for (IBaseFilter* filter : DownstreamFirst()) {
        filter->Pause();
        // The hook sees each filter right after it pauses, in the same downstream-first order.
        if (const auto hook = AfterFilterPause())
            hook(filter);
    }
}

void TFilterGraph::StopFilters()
{
    for (IBaseFilter* filter : DownstreamFirst())
        filter->Stop();
}

void TFilterGraph::StartStreaming()
{
    // The source learns the rate and start position before any filter pauses, so the first samples
    // come from segmentBase_.
    if (TAvSplitter* splitter = Splitter()) {
        splitter->SetRate(rate_);
        splitter->SeekTo(segmentBase_);
    } else if (TComPtr<IMediaSeeking> seeker = PinSeeker()) {
        seeker->SetRate(rate_);
        seeker->SetPositions(&segmentBase_, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    for (auto& filter : filters_)
        if (auto* audio = dynamic_cast<TAudioRenderer*>(filter.Get()))
            audio->SetRate(rate_);
    {
        std::lock_guard lock(eventMutex_);
        // Counts the renderers whose first pin is connected, which is how many EC_COMPLETE events
        // end the stream. The completion state is reset for the new run.
        renderers_ = 0;
        for (auto& filter : filters_)
            if (IsRenderer(filter.Get()) && filter->GetPin(0)->ConnectedTo())
                ++renderers_;
        completedRenderers_ = 0;
        completed_ = false;
    }
    // A Run straight after starts stream time at 0, which maps to segmentBase_.
    pausedStream_ = 0;
    PauseFilters();
}

HRESULT TFilterGraph::Pause()
{
    if (state_ == State_Stopped)
        StartStreaming();
    else if (state_ == State_Running) {
        // Records the stream time reached, so Run carries on from there.
        pausedStream_ = Now() - start_;
        PauseFilters();
    }
    state_ = State_Paused;
    return S_OK;
}

HRESULT TFilterGraph::Run()
{
    if (state_ == State_Running)
        return S_OK;
    // A stopped graph pauses first, so every filter is paused, downstream first, before any runs.
    if (state_ == State_Stopped)
        Pause();
    // Stream time continues from the pause: paused at 3 s with the clock at 100 s, start_ becomes
    // 97 s, and every filter gets the same start_.
    start_ = Now() - pausedStream_;
    for (IBaseFilter* filter : DownstreamFirst())
        filter->Run(start_);
    state_ = State_Running;
    return S_OK;
}

HRESULT TFilterGraph::Stop()
{
    if (state_ == State_Stopped)
        return S_OK;
    // The position is taken before state_ changes, because CurrentPosition reads state_. The next
    // Pause or Run then goes on from here instead of the beginning.
    segmentBase_ = CurrentPosition();
    StopFilters();
    state_ = State_Stopped;
    return S_OK;
}

HRESULT TFilterGraph::SetPositions(REFERENCE_TIME* current, unsigned currentFlags, REFERENCE_TIME*, unsigned)
{
    // Stop positions are ignored, and *current is not written back.
    const unsigned how = currentFlags & AM_SEEKING_PositioningBitsMask;
    if (how == AM_SEEKING_NoPositioning)
        return S_OK;
    if (!current)
        return E_POINTER;
    TAvSplitter* splitter = Splitter();
    if (!splitter && !PinSeeker())
        return E_NOTIMPL;
    REFERENCE_TIME target = *current;
    // A relative seek of -5 s made at 30 s goes to 25 s.
    if (how == AM_SEEKING_RelativePositioning || how == AM_SEEKING_IncrementalPositioning)
        target += CurrentPosition();
    target = std::max<REFERENCE_TIME>(target, 0);
    // A splitter that cannot seek accepts only a restart from the beginning.
    if (target != 0 && splitter && !splitter->Seekable())
        return E_FAIL;
    RestartAt(target);
    return S_OK;
}

// The streams start again from the position in the state the graph was in.
void TFilterGraph::RestartAt(REFERENCE_TIME position)
{
    const OAFilterState was = state_;
    // Stopping clears the output queues, so no sample from the old position reaches a renderer
    // after the restart.
    if (was != State_Stopped) {
        StopFilters();
        state_ = State_Stopped;
    }
    segmentBase_ = position;
    // Pause and Run from the stopped state go through StartStreaming, which seeks the source to
    // segmentBase_. A stopped graph only records the position for its next start.
    if (was == State_Paused)
        Pause();
    else if (was == State_Running)
        Run();
}

// The movie goes on from where it stands at the new rate; a zero rate is never valid.
HRESULT TFilterGraph::put_Rate(double rate)
{
    if (rate == 0 || std::isnan(rate))
        return E_INVALIDARG;
    if (rate == rate_)
        return S_OK;
    unsigned capabilities = 0;
    GetCapabilities(&capabilities);
    // GetCapabilities grants this bit exactly when the graph can seek, so without seeking even a
    // faster forward rate is refused.
    if (!(capabilities & AM_SEEKING_CanPlayBackwards))
        return E_NOTIMPL;
    // Taken while rate_ still holds the old rate, because CurrentPosition uses it. Going from rate
    // 1 to 2 at 40 s restarts at 40 s, and the position then runs 40 s + 2 × stream time.
    const REFERENCE_TIME here = CurrentPosition();
    rate_ = rate;
    RestartAt(here);
    return S_OK;
}

}  // namespace

void RegisterFilterClass(const TFilterClass& cls)
{
    // An entry with the same identifier is replaced. The new one goes last, so among equal merits
    // it is tried after the others.
    UnregisterFilterClass(cls.Clsid);
    Registry().push_back(cls);
}

void UnregisterFilterClass(const CLSID& clsid)
{
    auto& classes = Registry();
    classes.erase(std::remove_if(classes.begin(), classes.end(), [&](auto& c) { return c.Clsid == clsid; }),
                  classes.end());
}

HRESULT CoCreateFilter(const CLSID& clsid, IBaseFilter** filter)
{
    if (!filter)
        return E_POINTER;
    *filter = nullptr;
    // The first class with this identifier and a factory makes the filter, and the caller gets its
    // reference. A factory that returns nothing gives E_FAIL.
    for (const TFilterClass& cls : Registry())
        if (cls.Clsid == clsid && cls.Create) {
            *filter = cls.Create().Detach();
            return *filter ? S_OK : E_FAIL;
        }
    return REGDB_E_CLASSNOTREG;
}

void SetAfterFilterPauseHook(std::function<void(IBaseFilter*)> hook)
{
    std::lock_guard lock(hookMutex);
    // An empty function turns the hook off; a change applies from the next filter paused.
    afterFilterPause = std::move(hook);
}

HRESULT CreateFilterGraph(IFilterGraph** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = new TFilterGraph;
    return S_OK;
}
