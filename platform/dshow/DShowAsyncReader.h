#pragma once
// The source filter: one output pin that serves reads of a stream at any position to the
// filter that parses it. The stream behind it is any CAsyncStream.
#include "platform/dshow/DShowFilter.h"

#include <QFile>

class CAsyncStream {
public:
    virtual ~CAsyncStream() = default;
    virtual HRESULT SetPointer(std::int64_t position) = 0;
    virtual HRESULT Read(std::uint8_t* buffer, long count, bool align, long* read) = 0;
    virtual std::int64_t Size(std::int64_t* available = nullptr) = 0;
    virtual long Alignment() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Serves each read as one locked position-and-read pair on the stream, on the thread of the
// filter that asks for it.
class CAsyncIo {
public:
    explicit CAsyncIo(CAsyncStream* stream) : stream_(stream) {}
    HRESULT SyncRead(std::int64_t position, long length, std::uint8_t* buffer, long* read);

private:
    CAsyncStream* stream_;
};

class CAsyncReader : public TBaseFilter {
public:
    // The stream is borrowed and must outlive the filter.
    CAsyncReader(CAsyncStream* stream, const TMediaType& type);

protected:
    CAsyncIo io_;
    TMediaType type_;
};

// The source of RenderFile: a file on disk.
class TFileAsyncStream : public CAsyncStream {
public:
    explicit TFileAsyncStream(const QString& path) : file_(path) {}
    bool Open() { return file_.open(QIODevice::ReadOnly); }
    HRESULT SetPointer(std::int64_t position) override;
    HRESULT Read(std::uint8_t* buffer, long count, bool align, long* read) override;
    std::int64_t Size(std::int64_t* available) override;
    long Alignment() override { return 1; }
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    QFile file_;
    std::mutex mutex_;
};

// A source filter that owns its file stream.
class TFileSourceFilter : public CAsyncReader {
public:
    static TComPtr<IBaseFilter> Open(const QString& path);

private:
    TFileSourceFilter(std::unique_ptr<TFileAsyncStream> stream, const GUID& subtype);
    std::unique_ptr<TFileAsyncStream> stream_;
};
