#pragma once
// The reader of ASF streams: it parses a stream read through IStream, describes its streams
// (the profile), and hands each selected stream's samples, still compressed, to its callbacks,
// no further than the time its user grants. Opening, starting, stopping and closing are
// answered by a status callback, possibly on another thread.
#include "platform/dshow/DShowInterfaces.h"

#include <functional>

// A byte stream with a position.
enum STREAM_SEEK : unsigned { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
constexpr unsigned STGTY_STREAM = 2;
struct STATSTG {
    unsigned type = 0;
    std::uint64_t cbSize = 0;
};

class IStream : public virtual IUnknown {
public:
    virtual HRESULT Read(void* buffer, unsigned long count, unsigned long* read) = 0;
    virtual HRESULT Write(const void* buffer, unsigned long count, unsigned long* written) = 0;
    virtual HRESULT Seek(std::int64_t move, unsigned origin, std::uint64_t* newPosition) = 0;
    virtual HRESULT SetSize(std::uint64_t size) = 0;
    virtual HRESULT CopyTo(IStream* to, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) = 0;
    virtual HRESULT Commit(unsigned long flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, unsigned long type) = 0;
    virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, unsigned long type) = 0;
    virtual HRESULT Stat(STATSTG* stat, unsigned long flags) = 0;
    virtual HRESULT Clone(IStream** stream) = 0;
};

// A buffer the reader writes one sample into.
class INSSBuffer : public virtual IUnknown {
public:
    virtual HRESULT GetLength(unsigned long* length) = 0;
    virtual HRESULT SetLength(unsigned long length) = 0;
    virtual HRESULT GetMaxLength(unsigned long* length) = 0;
    virtual HRESULT GetBuffer(std::uint8_t** buffer) = 0;
    virtual HRESULT GetBufferAndLength(std::uint8_t** buffer, unsigned long* length) = 0;
};

enum WMT_STATUS {
    WMT_ERROR = 0,
    WMT_OPENED = 1,
    WMT_BUFFERING_START = 2,
    WMT_BUFFERING_STOP = 3,
    WMT_EOF = 4,
    WMT_END_OF_FILE = 4,
    WMT_END_OF_SEGMENT = 5,
    WMT_END_OF_STREAMING = 6,
    WMT_LOCATING = 7,
    WMT_CONNECTING = 8,
    WMT_NO_RIGHTS = 9,
    WMT_MISSING_CODEC = 10,
    WMT_STARTED = 11,
    WMT_STOPPED = 12,
    WMT_CLOSED = 13,
};

enum WMT_STREAM_SELECTION { WMT_OFF = 0, WMT_CLEANPOINT_ONLY = 1, WMT_ON = 2 };

constexpr unsigned WM_SF_CLEANPOINT = 0x1;
constexpr unsigned WM_SF_DISCONTINUITY = 0x2;
constexpr unsigned WM_SF_DATALOSS = 0x4;

using QWORD = std::uint64_t;

class IWMStatusCallback : public virtual IUnknown {
public:
    virtual HRESULT OnStatus(WMT_STATUS status, HRESULT result, void* context) = 0;
};

class IWMReaderCallback : public virtual IWMStatusCallback {
public:
    virtual HRESULT OnSample(unsigned long output, QWORD time, QWORD duration, unsigned long flags, INSSBuffer* sample,
                             void* context) = 0;
};

class IWMReaderCallbackAdvanced : public virtual IUnknown {
public:
    virtual HRESULT OnStreamSample(std::uint16_t stream, QWORD time, QWORD duration, unsigned long flags,
                                   INSSBuffer* sample, void* context) = 0;
    virtual HRESULT OnTime(QWORD current, void* context) = 0;
    virtual HRESULT OnStreamSelection(std::uint16_t count, std::uint16_t* streams, WMT_STREAM_SELECTION* selections,
                                      void* context) = 0;
    virtual HRESULT OnOutputPropsChanged(unsigned long output, const TMediaType* type, void* context) = 0;
    virtual HRESULT AllocateForStream(std::uint16_t stream, unsigned long size, INSSBuffer** buffer, void* context) = 0;
    virtual HRESULT AllocateForOutput(unsigned long output, unsigned long size, INSSBuffer** buffer, void* context) = 0;
};

class IWMReader : public virtual IUnknown {
public:
    virtual HRESULT Close() = 0;
    // A duration of 0 plays to the end.
    virtual HRESULT Start(QWORD start, QWORD duration, float rate, void* context) = 0;
    virtual HRESULT Stop() = 0;
};

class IWMReaderAdvanced2 : public virtual IUnknown {
public:
    // With the user's clock the reader delivers only up to the times given to DeliverTime and
    // reports with OnTime when it got there.
    virtual HRESULT SetUserProvidedClock(bool on) = 0;
    virtual HRESULT DeliverTime(QWORD time) = 0;
    virtual HRESULT SetReceiveStreamSamples(std::uint16_t stream, bool on) = 0;
    virtual HRESULT SetAllocateForStream(std::uint16_t stream, bool on) = 0;
    virtual HRESULT GetStreamSelected(std::uint16_t stream, WMT_STREAM_SELECTION* selection) = 0;
    virtual HRESULT OpenStream(IStream* stream, IWMReaderCallback* callback, void* context) = 0;
    virtual HRESULT GetMaxStreamSampleSize(std::uint16_t stream, unsigned long* size) = 0;
};

class IWMStreamConfig : public virtual IUnknown {
public:
    virtual HRESULT GetStreamNumber(std::uint16_t* number) = 0;
    // Asked with no buffer, gives the length in characters with the final zero.
    virtual HRESULT GetStreamName(char16_t* name, std::uint16_t* length) = 0;
};

class IWMMediaProps : public virtual IUnknown {
public:
    // Asked with no record, gives the size the record needs.
    virtual HRESULT GetMediaType(TMediaType* type, unsigned long* size) = 0;
};

class IWMProfile : public virtual IUnknown {
public:
    virtual HRESULT GetStreamCount(unsigned long* count) = 0;
    virtual HRESULT GetStream(unsigned long index, IWMStreamConfig** config) = 0;
};

enum WMT_ATTR_DATATYPE {
    WMT_TYPE_DWORD = 0,
    WMT_TYPE_STRING = 1,
    WMT_TYPE_BINARY = 2,
    WMT_TYPE_BOOL = 3,
    WMT_TYPE_QWORD = 4,
    WMT_TYPE_WORD = 5,
    WMT_TYPE_GUID = 6
};

class IWMHeaderInfo : public virtual IUnknown {
public:
    // Asked with no buffer, gives the length in bytes.
    virtual HRESULT GetAttributeByName(std::uint16_t* stream, const char16_t* name, WMT_ATTR_DATATYPE* type,
                                       std::uint8_t* value, std::uint16_t* length) = 0;
};

// The reader over FFmpeg; tests may put another in its place.
HRESULT WMCreateReader(void* certificate, unsigned long rights, IWMReader** reader);
using TWMReaderFactory = std::function<TComPtr<IWMReader>()>;
void SetWMReaderFactory(TWMReaderFactory factory);
