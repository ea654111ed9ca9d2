#pragma once
// The internal URL protocol: one TPlugProtocol per request a viewer starts for an address
// under the internal base URL. It parses the address, queues the request on the worker thread
// (which produces the content and reports it whole), and then lets the viewer read the content,
// copying it into the URL cache for viewers that want a file. Every other address is left to
// the viewer's own handling; an internal address the protocol refuses is an error, never a
// request to the network.
#include "media/protocol/ThreadStream.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TConnection;

// Result codes, status codes and flags between the protocol and the viewer's host.
namespace UrlMon {
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_PENDING = HRESULT(0x8000000A);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
constexpr HRESULT E_ABORT = HRESULT(0x80004004);
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT INET_E_INVALID_URL = HRESULT(0x800C0002);
constexpr HRESULT INET_E_USE_DEFAULT_PROTOCOLHANDLER = HRESULT(0x800C0011);

constexpr std::uint32_t BINDSTATUS_FINDINGRESOURCE = 1;
constexpr std::uint32_t BINDSTATUS_CONNECTING = 2;
constexpr std::uint32_t BINDSTATUS_SENDINGREQUEST = 11;
constexpr std::uint32_t BINDSTATUS_CACHEFILENAMEAVAILABLE = 14;
constexpr std::uint32_t BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE = 22;

constexpr std::uint32_t BSCF_FIRSTDATANOTIFICATION = 1;
constexpr std::uint32_t BSCF_INTERMEDIATEDATANOTIFICATION = 2;
constexpr std::uint32_t BSCF_LASTDATANOTIFICATION = 4;
constexpr std::uint32_t BSCF_DATAFULLYAVAILABLE = 8;

constexpr std::uint32_t PI_PARSE_URL = 1;
constexpr std::uint32_t PI_FORCE_ASYNC = 4;

constexpr std::uint32_t BINDF_NOWRITECACHE = 0x20;
constexpr std::uint32_t BINDF_NEEDFILE = 0x40;

struct PROTOCOLDATA {
    std::uint32_t grfFlags = 0;
    std::uint32_t dwState = 0;
    void* pData = nullptr;
    std::uint32_t cbData = 0;
};
}  // namespace UrlMon

// What the viewer's host gives a request to report to. ReportData, ReportResult and the cache
// file's name are reported on the worker thread: a sink hands them on and never waits for the
// viewer's thread.
class TProtocolSink {
public:
    virtual ~TProtocolSink() = default;
    // Asks the host to call Continue with the data on the viewer's thread.
    virtual UrlMon::HRESULT Switch(const UrlMon::PROTOCOLDATA& data) = 0;
    virtual void ReportProgress(std::uint32_t status, const QString& text) = 0;
    virtual void ReportData(std::uint32_t bscf, std::uint32_t progress, std::uint32_t progressMax) = 0;
    virtual UrlMon::HRESULT ReportResult(UrlMon::HRESULT result, std::uint32_t error, const QString& text) = 0;
};

class TBindInfo {
public:
    virtual ~TBindInfo() = default;
    // The BINDF flags of the binding.
    virtual std::uint32_t GetBindInfo() = 0;
};

class TPlugProtocol : public std::enable_shared_from_this<TPlugProtocol> {
public:
    // Made by CDBaseClassFactory::CreateInstance or Create; the connection reads book content.
    explicit TPlugProtocol(std::shared_ptr<TConnection> connection);
    ~TPlugProtocol();
    TPlugProtocol(const TPlugProtocol&) = delete;
    TPlugProtocol& operator=(const TPlugProtocol&) = delete;

    // A new protocol object with one reference.
    static TPlugProtocol* Create(std::shared_ptr<TConnection> connection);

    // Counted on the viewer's thread only; at 0 the request is released and the object goes
    // (once the worker has left any callback into it).
    std::uint32_t AddRef();
    std::uint32_t Release();

    UrlMon::HRESULT Start(const QString& url, std::shared_ptr<TProtocolSink> sink, std::shared_ptr<TBindInfo> bindInfo,
                          std::uint32_t grfPI);
    UrlMon::HRESULT Continue(const UrlMon::PROTOCOLDATA& data);
    UrlMon::HRESULT Abort(UrlMon::HRESULT reason, std::uint32_t options);
    UrlMon::HRESULT Terminate(std::uint32_t options);
    UrlMon::HRESULT Suspend() { return UrlMon::E_NOTIMPL; }
    UrlMon::HRESULT Resume() { return UrlMon::E_NOTIMPL; }
    UrlMon::HRESULT Seek() { return UrlMon::E_NOTIMPL; }
    UrlMon::HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead);
    UrlMon::HRESULT LockRequest(std::uint32_t options);
    UrlMon::HRESULT UnlockRequest();

    // Splits a decoded internal URL into element code, local path, extension and type. Fails
    // (E_FAIL) for a type the table does not list or that no viewer here shows, for segments
    // over their limits, and, for content from disk, for a path that may leave the program's
    // and the data folders.
    UrlMon::HRESULT ParseUrl(const QString& url);

    const QString& Url() const { return url_; }
    std::int32_t ElementCode() const { return elementCode_; }
    const QString& LocalPath() const { return localPath_; }
    const QString& Extension() const { return extension_; }
    const QString& MimeType() const { return mimeType_; }

    // Worker callbacks.
    std::unique_ptr<QIODevice> ProduceContent();
    void OnRequestData(int flags, std::int64_t progress, std::int64_t total);

private:
    UrlMon::HRESULT BeginRequest();
    std::unique_ptr<QIODevice> OpenContent();
    bool PrepareContent(const QIODevice& stream);
    void ReleaseRequest();
    // Gives the request up to its worker, which frees it.
    void ForgetRequest();
    void CommitCacheEntry();
    std::shared_ptr<TProtocolSink> CurrentSink();

    std::uint32_t refCount_ = 0;
    std::shared_ptr<TPlugProtocol> self_;
    std::shared_ptr<TConnection> connection_;

    QString url_;
    std::int32_t elementCode_ = 0;
    QString localPath_;
    QString extension_;
    QString mimeType_;

    // The sink is dropped on the viewer's thread while the worker may be reporting to it: the
    // worker takes its own reference under this lock and calls it outside.
    std::mutex sinkLock_;
    std::shared_ptr<TProtocolSink> sink_;
    std::shared_ptr<TBindInfo> bindInfo_;
    std::uint32_t grfPI_ = 0;
    std::uint32_t bindf_ = 0;

    // Written on the worker while preparing, read on the viewer's thread afterwards.
    std::mutex cacheLock_;
    QString cacheFileName_;
    std::unique_ptr<QFile> cacheFile_;

    // The request stays the worker's; holding the worker keeps the request while it is held, also
    // past the worker's stop at the program's end.
    std::shared_ptr<TThreadStream> worker_;
    TRequestObject* request_ = nullptr;
    std::atomic<std::uint64_t> generation_{0};
    std::int64_t readPosition_ = 0;
    std::atomic<std::int64_t> reportedProgress_{0};
    std::atomic<std::int64_t> reportedTotal_{0};
    std::atomic<bool> reported_{false};
    bool locked_ = false;
    bool terminated_ = false;
    bool firstReportPending_ = true;
};

// The one factory of the registration: it owns the connection to the book database through
// which every protocol object reads, configured from the book database settings.
class CDBaseClassFactory {
public:
    CDBaseClassFactory();
    ~CDBaseClassFactory();
    CDBaseClassFactory(const CDBaseClassFactory&) = delete;
    CDBaseClassFactory& operator=(const CDBaseClassFactory&) = delete;

    // A new protocol object with one reference, owned by the caller through Release.
    TPlugProtocol* CreateInstance();
    const std::shared_ptr<TConnection>& Connection() const { return connection_; }

private:
    std::shared_ptr<TConnection> connection_;
};

// Registers the handler of the internal base URL (unregistering first) and tests which types
// can be shown; false when it cannot register.
bool RegisterPlugProtocol();
void UnregisterPlugProtocol();
// The registered factory, none when the protocol is not registered.
CDBaseClassFactory* PlugProtocolFactory();
