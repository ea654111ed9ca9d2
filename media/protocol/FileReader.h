#pragma once
// The program's own source filter: a program stream (an element's content, a file of the data
// folder) served to the graph through the CAsyncStream adapter CFileStream.
#include "platform/dshow/DShowAsyncReader.h"

#include <QIODevice>
#include <mutex>

class CFileStream : public CAsyncStream {
public:
    // The stream is borrowed; its size is read once here.
    explicit CFileStream(QIODevice* stream);
    HRESULT SetPointer(std::int64_t position) override;
    HRESULT Read(std::uint8_t* buffer, long count, bool align, long* read) override;
    std::int64_t Size(std::int64_t* available = nullptr) override;
    long Alignment() override { return 1; }
    void Lock() override { lock_.lock(); }
    void Unlock() override { lock_.unlock(); }

private:
    QIODevice* stream_;
    std::int64_t size_;
    std::mutex lock_;
};

// Owns its adapter, so the adapter lives exactly as long as the graph that holds the reader.
class CFileReader : public CAsyncReader {
public:
    CFileReader(std::unique_ptr<CFileStream> stream, const TMediaType& type);
    // Never registered nor created by class: both always succeed and do nothing.
    static HRESULT Register() { return S_OK; }
    static HRESULT Unregister() { return S_OK; }

private:
    std::unique_ptr<CFileStream> stream_;
};
