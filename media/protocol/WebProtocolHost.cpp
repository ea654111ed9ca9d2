#include "media/protocol/WebProtocolHost.h"

#include "media/protocol/PlugProtocol.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>

using namespace UrlMon;

namespace {

// Pages get their content from memory; no cache file is wanted.
class TWebBindInfo : public TBindInfo {
public:
    std::uint32_t GetBindInfo() override { return BINDF_NOWRITECACHE; }
};

// The content of a served request, read through its protocol object, which it holds until it
// goes. The whole size is known once the worker has reported.
class TProtocolContent : public QIODevice {
public:
    TProtocolContent(TPlugProtocol* protocol, qint64 size) : protocol_(protocol), size_(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~TProtocolContent() override
    {
        protocol_->Terminate(0);
        protocol_->Release();
    }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 total = 0;
        std::uint32_t read = 0;
        while (total < maxSize &&
               protocol_->Read(data + total, std::uint32_t(std::min<qint64>(maxSize - total, 1 << 30)), read) == S_OK &&
               read > 0)
            total += read;
        return total;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TPlugProtocol* protocol_;
    qint64 size_;
};

// Hears the worker's result and answers the page on the GUI thread.
class TWebSink : public TProtocolSink, public std::enable_shared_from_this<TWebSink> {
public:
    TWebSink(std::shared_ptr<TWebRequest> request, TPlugProtocol* protocol)
        : request_(std::move(request)), protocol_(protocol)
    {
    }

    UrlMon::HRESULT Switch(const PROTOCOLDATA&) override { return S_OK; }
    void ReportProgress(std::uint32_t, const QString&) override {}
    void ReportData(std::uint32_t, std::uint32_t, std::uint32_t progressMax) override { total_ = progressMax; }
    UrlMon::HRESULT ReportResult(UrlMon::HRESULT, std::uint32_t, const QString&) override
    {
        if (answered_.exchange(true))
            return S_OK;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self = shared_from_this()] { self->Answer(); }, Qt::QueuedConnection);
        return S_OK;
    }

private:
    void Answer()
    {
        // The page's request reads the content as it hands it on; the protocol object goes with
        // the last of it.
        const QByteArray mimeType = protocol_->MimeType().toLatin1();
        request_->ReplyStream(mimeType, std::make_unique<TProtocolContent>(std::exchange(protocol_, nullptr), total_));
        request_.reset();
    }

    std::shared_ptr<TWebRequest> request_;
    TPlugProtocol* protocol_;
    std::atomic<bool> answered_{false};
    std::atomic<std::uint32_t> total_{0};
};

}  // namespace

void ServeWebRequest(std::shared_ptr<TWebRequest> request)
{
    CDBaseClassFactory* factory = PlugProtocolFactory();
    if (!factory) {
        request->Fail();
        return;
    }
    TPlugProtocol* protocol = factory->CreateInstance();
    auto sink = std::make_shared<TWebSink>(request, protocol);
    if (protocol->Start(request->Url(), sink, std::make_shared<TWebBindInfo>(), 0) != S_OK) {
        request->Fail();
        protocol->Release();
    }
}
