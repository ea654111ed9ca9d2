#include "media/protocol/WebProtocolHost.h"

#include "media/protocol/PlugProtocol.h"

#include <QCoreApplication>
#include <atomic>

using namespace UrlMon;

namespace {

// Pages get their content from memory; no cache file is wanted.
class TWebBindInfo : public TBindInfo {
public:
    std::uint32_t GetBindInfo() override { return BINDF_NOWRITECACHE; }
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
        QByteArray content;
        // The whole size is known once reported: the page's copy is made in one piece, not
        // grown (and copied again) piece by piece.
        content.reserve(qsizetype(total_.load()));
        char buffer[65536];
        std::uint32_t read = 0;
        while (protocol_->Read(buffer, sizeof buffer, read) == S_OK)
            content.append(buffer, qsizetype(read));
        request_->Reply(protocol_->MimeType().toLatin1(), content);
        request_.reset();
        TPlugProtocol* protocol = protocol_;
        protocol_ = nullptr;
        protocol->Terminate(0);
        protocol->Release();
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
