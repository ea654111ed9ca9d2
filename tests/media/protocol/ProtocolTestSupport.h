#pragma once
// A viewer's side of the internal URL protocol for the tests: a sink that records every report
// as a line of text and lets the test wait for the result, a fixed bind info, and a reader that
// drives a protocol object to the end of its content.
#include "media/protocol/PlugProtocol.h"

#include <QByteArray>
#include <QString>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kovtest {

class TRecordingSink : public TProtocolSink {
public:
    UrlMon::HRESULT Switch(const UrlMon::PROTOCOLDATA& data) override
    {
        Add(QStringLiteral("switch %1 %2").arg(data.grfFlags).arg(data.dwState));
        return UrlMon::S_OK;
    }
    void ReportProgress(std::uint32_t status, const QString& text) override
    {
        Add(QStringLiteral("progress %1 %2").arg(status).arg(text));
    }
    void ReportData(std::uint32_t bscf, std::uint32_t progress, std::uint32_t progressMax) override
    {
        Add(QStringLiteral("data %1 %2 %3").arg(bscf).arg(progress).arg(progressMax));
    }
    UrlMon::HRESULT ReportResult(UrlMon::HRESULT result, std::uint32_t error, const QString& text) override
    {
        Add(QStringLiteral("result %1 %2 %3").arg(quint32(result), 0, 16).arg(error).arg(text).trimmed());
        std::lock_guard<std::mutex> lock(lock_);
        ++results_;
        changed_.notify_all();
        return UrlMon::S_OK;
    }

    // Waits (at most ten seconds) until the given number of results was reported.
    bool WaitForResults(int count = 1)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return results_ >= count; });
    }
    QStringList Lines()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return lines_;
    }
    // The lines that begin with the prefix.
    QStringList Lines(const QString& prefix)
    {
        return Lines().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }

private:
    void Add(const QString& line)
    {
        std::lock_guard<std::mutex> lock(lock_);
        lines_.append(line);
    }

    std::mutex lock_;
    std::condition_variable changed_;
    QStringList lines_;
    int results_ = 0;
};

class TFixedBindInfo : public TBindInfo {
public:
    explicit TFixedBindInfo(std::uint32_t bindf) : bindf_(bindf) {}
    std::uint32_t GetBindInfo() override { return bindf_; }

private:
    std::uint32_t bindf_;
};

// Reads until the protocol says the content ended; the last result code is left in `end`.
inline QByteArray ReadAll(TPlugProtocol& protocol, UrlMon::HRESULT* end = nullptr, std::uint32_t chunk = 4096)
{
    QByteArray content;
    QByteArray buffer(int(chunk), '\0');
    UrlMon::HRESULT result = UrlMon::S_OK;
    for (int spins = 0; spins < 1000000; ++spins) {
        std::uint32_t read = 0;
        result = protocol.Read(buffer.data(), chunk, read);
        content.append(buffer.constData(), qsizetype(read));
        if (result != UrlMon::S_OK && result != UrlMon::E_PENDING)
            break;
    }
    if (end)
        *end = result;
    return content;
}

}  // namespace kovtest
