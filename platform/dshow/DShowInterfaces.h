#pragma once
// The interfaces of filters, pins, clocks and the graph manager that players and graph builders
// call. Every interface derives virtually from IUnknown, so one object can offer several.
#include "platform/dshow/DShowUnknown.h"
#include "platform/win32/PixelBits.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>

class IBaseFilter;
class IFilterGraph;

// The graph's time base. Waits end early when the cancel flag is raised; the result tells
// whether the time was reached.
class IReferenceClock : public virtual IUnknown {
public:
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
    virtual bool WaitUntil(REFERENCE_TIME time, const std::atomic<bool>& cancel) = 0;
};

// A buffer of media data with its stream times.
class IMediaSample : public virtual IUnknown {
public:
    virtual QByteArray& Data() = 0;
    virtual void GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual void SetTime(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
    // Video samples carry their frame as a picture.
    virtual QImage& Picture() = 0;
    // Marks of compressed samples: a point to start decoding at, a break in the stream, a
    // sample decoded only to prime the decoder.
    virtual bool IsSyncPoint() = 0;
    virtual void SetSyncPoint(bool on) = 0;
    virtual bool IsDiscontinuity() = 0;
    virtual void SetDiscontinuity(bool on) = 0;
    virtual bool IsPreroll() = 0;
    virtual void SetPreroll(bool on) = 0;
};

class IPin : public virtual IUnknown {
public:
    virtual PIN_DIRECTION QueryDirection() = 0;
    virtual QString QueryId() = 0;
    virtual IBaseFilter* QueryFilter() = 0;      // no reference: the pin lives inside its filter
    virtual HRESULT Connect(IPin* receive) = 0;  // output pins: connect to that input
    virtual HRESULT ReceiveConnection(IPin* connector, const TMediaType& type) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual IPin* ConnectedTo() = 0;  // no reference
    virtual HRESULT ConnectionMediaType(TMediaType* type) = 0;
    virtual HRESULT QueryAccept(const TMediaType& type) = 0;
    // The types an output pin offers.
    virtual bool GetMediaType(int n, TMediaType* type) = 0;
    // Streaming, on input pins.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    // The times of the samples that follow are relative to this segment of the media.
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) { return S_OK; }
};

class IMediaFilter : public virtual IUnknown {
public:
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(long timeoutMs, FILTER_STATE* state) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
};

// Names the class an object was made from.
class IPersist : public virtual IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IBaseFilter : public virtual IMediaFilter {
public:
    virtual int PinCount() = 0;
    virtual IPin* GetPin(int n) = 0;  // no reference; null past the last pin
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const QString& name) = 0;
    virtual QString QueryFilterName() = 0;
};

// Makes objects of one class for whoever has the class identifier.
class IClassFactory : public virtual IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// Reads bytes of a source at any position; the source filter offers it on its output pin.
class IAsyncReader : public virtual IUnknown {
public:
    virtual HRESULT SyncRead(std::int64_t position, long length, std::uint8_t* buffer, long* read) = 0;
    virtual HRESULT Length(std::int64_t* total, std::int64_t* available) = 0;
};

class IFilterGraph : public virtual IUnknown {
public:
    virtual HRESULT AddFilter(IBaseFilter* filter, const QString& name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT FindFilterByName(const QString& name, IBaseFilter** filter) = 0;
    virtual std::vector<TComPtr<IBaseFilter>> EnumFilters() = 0;
    virtual HRESULT ConnectDirect(IPin* out, IPin* in) = 0;
    // Streaming filters report events and the end of their streams here (any thread).
    virtual void NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IGraphBuilder : public virtual IFilterGraph {
public:
    virtual HRESULT Connect(IPin* out, IPin* in) = 0;
    virtual HRESULT Render(IPin* out) = 0;
    virtual HRESULT RenderFile(const QString& file, const QString& playList) = 0;
};

class IMediaControl : public virtual IUnknown {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(long timeoutMs, OAFilterState* state) = 0;
};

class IMediaSeeking : public virtual IUnknown {
public:
    virtual HRESULT GetCapabilities(unsigned* capabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID& format) = 0;
    virtual HRESULT GetTimeFormat(GUID* format) = 0;
    virtual HRESULT SetTimeFormat(const GUID& format) = 0;
    virtual HRESULT GetDuration(REFERENCE_TIME* duration) = 0;
    virtual HRESULT GetCurrentPosition(REFERENCE_TIME* position) = 0;
    virtual HRESULT SetPositions(REFERENCE_TIME* current, unsigned currentFlags, REFERENCE_TIME* stop,
                                 unsigned stopFlags) = 0;
    // What not every seeker offers.
    virtual HRESULT CheckCapabilities(unsigned* capabilities) { return E_NOTIMPL; }
    virtual HRESULT QueryPreferredFormat(GUID* format) { return E_NOTIMPL; }
    virtual HRESULT IsUsingTimeFormat(const GUID& format) { return E_NOTIMPL; }
    virtual HRESULT GetStopPosition(REFERENCE_TIME* stop) { return E_NOTIMPL; }
    virtual HRESULT ConvertTimeFormat(REFERENCE_TIME* target, const GUID* targetFormat, REFERENCE_TIME source,
                                      const GUID* sourceFormat)
    {
        return E_NOTIMPL;
    }
    virtual HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) { return E_NOTIMPL; }
    virtual HRESULT GetAvailable(REFERENCE_TIME* earliest, REFERENCE_TIME* latest) { return E_NOTIMPL; }
    virtual HRESULT SetRate(double rate) { return E_NOTIMPL; }
    virtual HRESULT GetRate(double* rate) { return E_NOTIMPL; }
    virtual HRESULT GetPreroll(REFERENCE_TIME* preroll) { return E_NOTIMPL; }
};

class IMediaPosition : public virtual IUnknown {
public:
    virtual HRESULT get_Duration(double* seconds) = 0;
    virtual HRESULT get_CurrentPosition(double* seconds) = 0;
    virtual HRESULT put_CurrentPosition(double seconds) = 0;
    virtual HRESULT CanSeekForward(long* can) = 0;
    virtual HRESULT CanSeekBackward(long* can) = 0;
    virtual HRESULT put_Rate(double rate) = 0;
    virtual HRESULT get_Rate(double* rate) = 0;
};

class IMediaEventEx : public virtual IUnknown {
public:
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    // Each queued event posts the message to the window; a null window switches that off.
    virtual HRESULT SetNotifyWindow(HWND window, long message, LONG_PTR instance) = 0;
};

class IBasicAudio : public virtual IUnknown {
public:
    virtual HRESULT put_Volume(long volume) = 0;  // hundredths of a decibel, -10000..0
    virtual HRESULT get_Volume(long* volume) = 0;
};

class IBasicVideo : public virtual IUnknown {
public:
    virtual HRESULT GetVideoSize(long* width, long* height) = 0;
    // The frame on show.
    virtual HRESULT GetCurrentImage(QImage* image) = 0;
    // The frame on show as bits, for drawing it.
    virtual HRESULT GetCurrentBits(PIXELBITS* bits) = 0;
};

// The picture of a video renderer is painted by the window that owns it: a new frame
// invalidates the owner.
class IVideoWindow : public virtual IUnknown {
public:
    virtual HRESULT put_Owner(HWND owner) = 0;
    virtual HRESULT get_Owner(HWND* owner) = 0;
    virtual HRESULT put_WindowStyle(long style) = 0;
    virtual HRESULT put_MessageDrain(HWND drain) = 0;
    virtual HRESULT put_Visible(long visible) = 0;
    virtual HRESULT get_Visible(long* visible) = 0;
    virtual HRESULT SetWindowPosition(long left, long top, long width, long height) = 0;
    virtual HRESULT GetWindowPosition(long* left, long* top, long* width, long* height) = 0;
};
