/*
 * Test doubles for a DirectShow-style decoder filter: TScriptedWMReader stands in for a Windows
 * Media reader, TMemorySource offers a byte buffer through an async-reader output pin, and
 * TRecordingSink logs what reaches its input pin. The test fills the reader's public fields before
 * the filter opens it. OpenStream keeps the filter's callback and its advanced interface, and
 * Deliver, Status and TimeReached later push events through them. The sink guards its records with
 * one mutex and wakes WaitFor on each arrival, so a test can wait for deliveries made on other
 * threads and inspect them through Read.
 */
#pragma once
// A reader the test drives by hand: it describes the streams it was given, answers open, stop
// and close at once (or never, when told to stay silent), records the starts and the granted
// times, and delivers the samples, ends and time reports the test asks for.
#include "platform/dshow/DShowFilter.h"
#include "platform/dshow/WMReader.h"

#include <cstring>
#include <string>

namespace kovtest {

// GetStreamSelected and GetMaxStreamSampleSize look a stream up by Number and answer E_INVALIDARG
// when no entry matches.
struct TScriptedStream {
    std::uint16_t Number;
    std::u16string Name;
    TMediaType Type;
    bool Selected = true;
    unsigned long MaxSampleSize = 1024;
};

// One recorded Start call; the second time argument that Start receives is not kept.
struct TScriptedStart {
    QWORD Start;
    float Rate;
};

class TScriptedWMReader : public IWMReader, public IWMReaderAdvanced2, public IWMProfile, public IWMHeaderInfo {
public:
    // What the test sets before the filter opens the reader.
    std::vector<TScriptedStream> Streams;
    // Carried as the result of the WMT_OPENED status, not returned by OpenStream, which returns
    // S_OK for any non-null stream.
    HRESULT OpenResult = S_OK;
    // Eight bytes to match WMT_TYPE_QWORD; GetAttributeByName copies them as they are, without
    // interpreting them.
    std::vector<std::uint8_t> Duration = std::vector<std::uint8_t>(8, 0);  // the attribute's bytes
    bool Silent = false;                                                   // never answers with a status

    // What the filter did.
    std::vector<TScriptedStart> Starts;
    // Every time passed to DeliverTime, in call order.
    std::vector<QWORD> Granted;
    int Stops = 0;
    bool UserClock = false;

    // Delivers one sample as the reader would: a buffer from the filter, filled, then handed back.
    HRESULT Deliver(std::uint16_t stream, QWORD time, QWORD duration, unsigned long flags = 0, std::size_t bytes = 16)
    {
        TComPtr<INSSBuffer> buffer;
        // Needs a prior OpenStream, which sets advanced_. An allocation failure is returned
        // without delivering anything.
        HRESULT hr = advanced_->AllocateForStream(stream, unsigned(bytes), buffer.Out(), nullptr);
        if (FAILED(hr))
            return hr;
        std::uint8_t* data = nullptr;
        buffer->GetBuffer(&data);
        // The payload is filled and its length set to exactly bytes, 16 by default, so the filter
        // sees a known sample size.
        std::memset(data, 0x5A, bytes);
        buffer->SetLength(unsigned(bytes));
        return advanced_->OnStreamSample(stream, time, duration, flags, buffer.Get(), nullptr);
    }
    HRESULT Status(WMT_STATUS status, HRESULT result = S_OK) { return callback_->OnStatus(status, result, nullptr); }
    HRESULT TimeReached(QWORD time) { return advanced_->OnTime(time, nullptr); }

    // IWMReaderAdvanced2
    HRESULT OpenStream(IStream* stream, IWMReaderCallback* callback, void*) override
    {
        if (!stream)
            return E_POINTER;
        // The advanced interface comes from the same callback; Close clears both, so Deliver,
        // Status and TimeReached need a fresh OpenStream after it.
        callback_ = TComPtr<IWMReaderCallback>::Share(callback);
        advanced_ = callback_.As<IWMReaderCallbackAdvanced>();
        // When Silent, no WMT_OPENED is sent, leaving the filter waiting on a reader that never
        // answers.
        if (!Silent)
            callback_->OnStatus(WMT_OPENED, OpenResult, nullptr);
        return S_OK;
    }
    HRESULT SetUserProvidedClock(bool on) override
    {
        UserClock = on;
        return S_OK;
    }
    HRESULT DeliverTime(QWORD time) override
    {
        Granted.push_back(time);
        return S_OK;
    }
    HRESULT SetReceiveStreamSamples(std::uint16_t, bool) override { return S_OK; }
    HRESULT SetAllocateForStream(std::uint16_t, bool) override { return S_OK; }
    HRESULT GetStreamSelected(std::uint16_t number, WMT_STREAM_SELECTION* selection) override
    {
        for (const TScriptedStream& s : Streams)
            if (s.Number == number) {
                *selection = s.Selected ? WMT_ON : WMT_OFF;
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT GetMaxStreamSampleSize(std::uint16_t number, unsigned long* size) override
    {
        for (const TScriptedStream& s : Streams)
            if (s.Number == number) {
                *size = s.MaxSampleSize;
                return S_OK;
            }
        return E_INVALIDARG;
    }

    // IWMProfile
    HRESULT GetStreamCount(unsigned long* count) override
    {
        *count = Streams.size();
        return S_OK;
    }
    HRESULT GetStream(unsigned long index, IWMStreamConfig** config) override
    {
        // index is a position in Streams, not a stream Number.
        if (index >= Streams.size())
            return E_INVALIDARG;
        *config = new TConfig(Streams[index]);
        return S_OK;
    }

    // IWMHeaderInfo
    HRESULT GetAttributeByName(std::uint16_t*, const char16_t* name, WMT_ATTR_DATATYPE* type, std::uint8_t* value,
                               std::uint16_t* length) override
    {
        if (std::u16string_view(name) != u"Duration")
            return E_INVALIDARG;
        *type = WMT_TYPE_QWORD;
        // Supports the two-call size query: with a null value or a buffer shorter than Duration,
        // only length is filled, e.g. 8 for the default, and the caller asks again.
        if (value && *length >= Duration.size())
            std::memcpy(value, Duration.data(), Duration.size());
        *length = std::uint16_t(Duration.size());
        return S_OK;
    }

    // IWMReader
    HRESULT Start(QWORD start, QWORD, float rate, void*) override
    {
        Starts.push_back({start, rate});
        // Start sends WMT_STARTED even when Silent, unlike Stop and Close.
        callback_->OnStatus(WMT_STARTED, S_OK, nullptr);
        return S_OK;
    }
    HRESULT Stop() override
    {
        ++Stops;
        if (!Silent)
            callback_->OnStatus(WMT_STOPPED, S_OK, nullptr);
        return S_OK;
    }
    HRESULT Close() override
    {
        if (!Silent)
            callback_->OnStatus(WMT_CLOSED, S_OK, nullptr);
        advanced_.Reset();
        callback_.Reset();
        return S_OK;
    }

private:
    class TConfig : public IWMStreamConfig, public IWMMediaProps {
    public:
        explicit TConfig(TScriptedStream s) : s_(std::move(s)) {}
        HRESULT GetStreamNumber(std::uint16_t* number) override
        {
            *number = s_.Number;
            return S_OK;
        }
        HRESULT GetStreamName(char16_t* name, std::uint16_t* length) override
        {
            // The name is copied with its terminating zero, and length counts it, so "Video"
            // reports 6.
            if (name)
                std::memcpy(name, s_.Name.c_str(), (s_.Name.size() + 1) * sizeof(char16_t));
            *length = std::uint16_t(s_.Name.size() + 1);
            return S_OK;
        }
        HRESULT GetMediaType(TMediaType* type, unsigned long* size) override
        {
            // The size is the whole TMediaType whether or not a type buffer was given.
            if (type)
                *type = s_.Type;
            *size = sizeof(TMediaType);
            return S_OK;
        }

    private:
        TScriptedStream s_;
    };

    TComPtr<IWMReaderCallback> callback_;
    TComPtr<IWMReaderCallbackAdvanced> advanced_;
};

// A source whose output pin reads from memory; its subtype is the test's choice.
class TMemorySource : public TBaseFilter {
public:
    TMemorySource(QByteArray bytes, const GUID& subtype) { AddPin<TPin>(std::move(bytes), subtype); }

private:
    class TPin : public TBasePin, public IAsyncReader {
    public:
        TPin(TBaseFilter* filter, QByteArray bytes, const GUID& subtype)
            : TBasePin(filter, PINDIR_OUTPUT, QStringLiteral("Output")), bytes_(std::move(bytes)), subtype_(subtype)
        {
        }
        bool GetMediaType(int n, TMediaType* type) override
        {
            // Only one type, index 0, is offered.
            if (n != 0)
                return false;
            *type = TMediaType{MEDIATYPE_Stream, subtype_};
            return true;
        }
        HRESULT SyncRead(std::int64_t position, long length, std::uint8_t* buffer, long* read) override
        {
            // Copies what remains, at most length bytes: with 10 bytes, position 8 and length 4, n
            // is 2, two bytes are copied and S_FALSE is returned. Past the end, n clamps to 0.
            const std::int64_t n = std::clamp<std::int64_t>(bytes_.size() - position, 0, length);
            std::memcpy(buffer, bytes_.constData() + position, std::size_t(n));
            *read = long(n);
            return n == length ? S_OK : S_FALSE;
        }
        HRESULT Length(std::int64_t* total, std::int64_t* available) override
        {
            *total = *available = bytes_.size();
            return S_OK;
        }

    private:
        QByteArray bytes_;
        GUID subtype_;
    };
};

// Takes every type and records what arrives.
class TRecordingSink : public TBaseFilter {
public:
    struct TSample {
        REFERENCE_TIME Start, Stop;
        bool SyncPoint, Discontinuity, Preroll;
        qsizetype Bytes;
    };
    struct TSegment {
        REFERENCE_TIME Start, Stop;
        double Rate;
    };
    TRecordingSink() { AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("In")); }
    HRESULT CheckInputType(TBasePin*, const TMediaType&) override { return S_OK; }
    HRESULT ReceiveSample(TBasePin*, IMediaSample* sample) override
    {
        // Fields are read from the sample before taking the lock, so only the push itself is
        // guarded.
        TSample s{};
        sample->GetTime(&s.Start, &s.Stop);
        s.SyncPoint = sample->IsSyncPoint();
        s.Discontinuity = sample->IsDiscontinuity();
        s.Preroll = sample->IsPreroll();
        s.Bytes = sample->Data().size();
        Push([&] { Samples.push_back(s); });
        return S_OK;
    }
    HRESULT ReceiveEndOfStream(TBasePin*) override
    {
        Push([&] { ++Ends; });
        return S_OK;
    }
    HRESULT ReceiveNewSegment(TBasePin*, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        Push([&] { Segments.push_back({start, stop, rate}); });
        return S_OK;
    }
    HRESULT ReceiveFlush(TBasePin*, bool begin) override
    {
        // begin selects which counter grows, so begin and end flushes are counted apart.
        Push([&] { ++(begin ? FlushBegins : FlushEnds); });
        return S_OK;
    }
    // Waits until the condition on what arrived holds; false after five seconds.
    template <class F>
    bool WaitFor(F condition)
    {
        std::unique_lock lock(mutex_);
        // The condition is checked under the lock, first at once and again after each notify. The
        // result is false if it still fails after five seconds.
        return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return condition(*this); });
    }
    template <class F>
    auto Read(F reader)
    {
        // Runs reader under the same mutex that Push uses and returns whatever the reader returns.
        std::lock_guard lock(mutex_);
        return reader(*this);
    }

    std::vector<TSample> Samples;
    std::vector<TSegment> Segments;
    int Ends = 0, FlushBegins = 0, FlushEnds = 0;

private:
    template <class F>
    void Push(F change)
    {
        {
            std::lock_guard lock(mutex_);
            // The change runs under the lock, so WaitFor and Read never see a half-made update.
            change();
        }
        // Notified after the lock is released, so a woken waiter can take the mutex at once.
        arrived_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable arrived_;
};

}  // namespace kovtest
