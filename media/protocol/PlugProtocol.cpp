/*
 * Serves addresses under the internal base URL, one TPlugProtocol per request. Start parses the
 * address, and BeginRequest queues a request on the process worker, whose callbacks reach the
 * object through a weak pointer and a generation number. ProduceContent opens a disk file or a
 * book element in memory and may open a URL-cache file, and OnRequestData stores the reported size
 * and forwards it to the sink. Read copies the content to the viewer and writes each chunk to the
 * cache file, which is committed at the end or on release. One registered factory shares its book
 * connection with every object.
 */
#include "media/protocol/PlugProtocol.h"

#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/UrlCache.h"
#include "media/protocol/WebProtocolHost.h"
#include "objects/BaseDatos.h"
#include "objects/ConnectionIBX.h"
#include "objects/DBaseStream.h"
#include "objects/FileUtils.h"

#include <QBuffer>
#include <thread>
#include <utility>

using namespace UrlMon;

namespace {

constexpr int kMaxElementSegment = 127;
constexpr int kMaxLocalPath = 259;

// A decimal integer with an optional sign that fits 32 bits; anything else names no element.
std::int32_t ElementCodeOf(const QString& segment)
{
    bool ok = false;
    const std::int32_t code = segment.toInt(&ok, 10);
    if (!ok)
        return 0;
    // Whatever toInt accepted, only ASCII digits and a sign in first place pass: "+42" gives 42
    // and " 42" gives 0. A value beyond 32 bits fails toInt and also gives 0.
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment[i];
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return 0;
    }
    return code;
}

// First, intermediate and last data together give 1|2|4|8 = 15, the value PrepareContent reports
// for a cache hit.
std::uint32_t BscfOf(int flags)
{
    std::uint32_t bscf = 0;
    if (flags & rfFirstData)
        bscf |= BSCF_FIRSTDATANOTIFICATION;
    if (flags & rfIntermediateData)
        bscf |= BSCF_INTERMEDIATEDATANOTIFICATION;
    if (flags & rfLastData)
        bscf |= BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;
    return bscf;
}

// The memory of the last book content served, lent to the next request: a blob read into fresh
// memory pays a page fault per page, which on a busy machine costs more than the read itself.
// Content that another holder still shares is not written into (see ReadBlobData), and large
// content is not kept.
class TContentMemory {
public:
    // Compared with the capacity, 4194304 bytes, so a buffer grown past it is not kept even when
    // its content is smaller.
    static constexpr qsizetype kMaxKept = 4 * 1024 * 1024;

    QByteArray Take()
    {
        std::lock_guard<std::mutex> lock(lock_);
        // The spare is handed out once: a second Take before the next Keep gets an empty array, so
        // two requests never start from the same memory.
        return std::exchange(spare_, QByteArray());
    }
    void Keep(const QByteArray& content)
    {
        if (content.capacity() > kMaxKept)
            return;
        std::lock_guard<std::mutex> lock(lock_);
        // Assignment shares the finished request's array instead of copying it, and a newer Keep
        // replaces the spare.
        spare_ = content;
    }
    void Clear() { Take(); }

private:
    std::mutex lock_;
    QByteArray spare_;
};

TContentMemory& ContentMemory()
{
    static TContentMemory memory;
    return memory;
}

std::unique_ptr<QIODevice> MemoryStream(QByteArray data)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(data));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

}  // namespace

TPlugProtocol::TPlugProtocol(std::shared_ptr<TConnection> connection) : connection_(std::move(connection)) {}

// A cache file still open is closed here without being committed.
TPlugProtocol::~TPlugProtocol()
{
    std::lock_guard<std::mutex> lock(cacheLock_);
    cacheFile_.reset();
}

TPlugProtocol* TPlugProtocol::Create(std::shared_ptr<TConnection> connection)
{
    // Made by make_shared so weak_from_this in BeginRequest works; self_ keeps the object alive
    // while references are counted, and the caller gets the one reference.
    auto protocol = std::make_shared<TPlugProtocol>(std::move(connection));
    protocol->self_ = protocol;
    protocol->AddRef();
    return protocol.get();
}

std::uint32_t TPlugProtocol::AddRef() { return ++refCount_; }

std::uint32_t TPlugProtocol::Release()
{
    // A Release with the count already at 0 returns 0 and does nothing more.
    if (refCount_ == 0 || --refCount_ > 0)
        return refCount_;
    ReleaseRequest();
    // The last line: dropping the own reference may free the object.
    std::shared_ptr<TPlugProtocol> last = std::move(self_);
    return 0;
}

HRESULT TPlugProtocol::Start(const QString& url, std::shared_ptr<TProtocolSink> sink,
                             std::shared_ptr<TBindInfo> bindInfo, std::uint32_t grfPI)
{
    const QString decoded = DecodeUrl(url);
    if (!decoded.startsWith(kInternalBaseUrl, Qt::CaseInsensitive))
        return INET_E_USE_DEFAULT_PROTOCOLHANDLER;
    grfPI_ = grfPI;
    readPosition_ = 0;
    reportedProgress_ = 0;
    reportedTotal_ = 0;
    reported_ = false;
    firstReportPending_ = true;
    locked_ = false;
    terminated_ = false;
    // The state is reset first, so reported_ is false here and the earlier content's memory is not
    // kept; the earlier cache file is committed under the earlier url_, which ParseUrl replaces
    // only afterwards.
    ReleaseRequest();
    {
        std::lock_guard<std::mutex> lock(sinkLock_);
        sink_ = std::move(sink);
    }
    bindInfo_ = std::move(bindInfo);
    bindf_ = bindInfo_ ? bindInfo_->GetBindInfo() : 0;
    // An internal address that is refused is an error of its own: it must not reach a network.
    if (ParseUrl(decoded) != S_OK)
        return INET_E_INVALID_URL;
    // A parse-only start stops with the fields filled and nothing queued.
    if (grfPI & PI_PARSE_URL)
        return S_OK;
    if (!(grfPI & PI_FORCE_ASYNC))
        return BeginRequest();
    const std::shared_ptr<TProtocolSink> current = CurrentSink();
    if (!current)
        return E_INVALIDARG;
    // With grfFlags 4 and dwState 0, the host calls Continue on the viewer's thread, where dwState
    // 0 begins the request.
    PROTOCOLDATA data;
    data.grfFlags = 4;
    current->Switch(data);
    return E_PENDING;
}

HRESULT TPlugProtocol::Continue(const PROTOCOLDATA& data) { return data.dwState == 0 ? BeginRequest() : E_FAIL; }

HRESULT TPlugProtocol::ParseUrl(const QString& url)
{
    url_ = url;
    elementCode_ = 0;
    localPath_.clear();
    extension_.clear();
    mimeType_.clear();
    // Trace: after the base, "123/x/img/a.png" gives segment "123", skips "x", and keeps
    // "img\a.png" with extension ".png". "123/a.png" leaves an empty rest and extension, which the
    // table's last empty row refuses.
    qsizetype pos = kInternalBaseUrl.size();
    while (pos < url.size() && url[pos] == QLatin1Char('/'))
        ++pos;
    qsizetype end = url.indexOf(QLatin1Char('/'), pos);
    if (end < 0)
        end = url.size();
    const QString segment = url.mid(pos, end - pos);
    if (segment.size() > kMaxElementSegment)
        return E_FAIL;
    pos = end;
    while (pos < url.size() && url[pos] == QLatin1Char('/'))
        ++pos;
    end = url.indexOf(QLatin1Char('/'), pos);
    const QString rest = end < 0 ? QString() : url.mid(end + 1);
    if (rest.size() > kMaxLocalPath)
        return E_FAIL;
    localPath_ = rest;
    // "C|/x.swf" becomes "C:\x.swf".
    localPath_.replace(QLatin1Char('/'), QLatin1Char('\\')).replace(QLatin1Char('|'), QLatin1Char(':'));
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    extension_ = dot < 0 ? rest : rest.mid(dot);
    // Only listed types are served: a name the table does not know is refused.
    const int row = FindMimeRow(extension_);
    if (row < 0 || !MimeTable()[size_t(row)].Available)
        return E_FAIL;
    mimeType_ = MimeTable()[size_t(row)].MimeType;
    elementCode_ = ElementCodeOf(segment);
    // Matched on the whole local path ignoring case, served from the program folder and spared the
    // path check below.
    if (localPath_.compare(QLatin1String("__VideoPlayer__.swf"), Qt::CaseInsensitive) == 0) {
        localPath_ = JoinPath(ProgramFolder(), QStringLiteral("VideoPlayer.swf"));
        elementCode_ = 0;
        return S_OK;
    }
    // Only disk content has its path checked; an element code of 1 or more reads from the book.
    if (elementCode_ < 1 && !IsSafeUrlPath(localPath_))
        return E_FAIL;
    return S_OK;
}

HRESULT TPlugProtocol::BeginRequest()
{
    // Only the first call after Start queues: a repeated Continue returns S_OK and queues nothing.
    if (!firstReportPending_)
        return S_OK;
    firstReportPending_ = false;
    if (const std::shared_ptr<TProtocolSink> sink = CurrentSink()) {
        sink->ReportProgress(BINDSTATUS_FINDINGRESOURCE, QStringLiteral("Buscando..."));
        sink->ReportProgress(BINDSTATUS_CONNECTING, QStringLiteral("Conectando..."));
        sink->ReportProgress(BINDSTATUS_SENDINGREQUEST, QStringLiteral("Enviando petición..."));
        if (!mimeType_.isEmpty())
            sink->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, mimeType_);
    }
    TThreadStream& worker = CreateThreadStream();
    // The request holds the object weakly: a callback the worker is running keeps it alive,
    // and a released object is never called.
    // A restarted object ignores what the worker still does for its earlier request.
    const std::weak_ptr<TPlugProtocol> target = weak_from_this();
    const std::uint64_t generation = ++generation_;
    request_ = new TRequestObject(
        [target, generation](TThreadStream&, TRequestObject&) -> std::unique_ptr<QIODevice> {
            const std::shared_ptr<TPlugProtocol> protocol = target.lock();
            return protocol && protocol->generation_ == generation ? protocol->ProduceContent() : nullptr;
        },
        [target, generation](TThreadStream&, int flags, std::int64_t progress, std::int64_t total) {
            const std::shared_ptr<TPlugProtocol> protocol = target.lock();
            if (protocol && protocol->generation_ == generation)
                protocol->OnRequestData(flags, progress, total);
        },
        url_);
    // worker_ is set before the request is queued, so ForgetRequest can cancel it at any point
    // after.
    worker_ = worker.shared_from_this();
    worker.AddRequest(request_);
    return S_OK;
}

std::unique_ptr<QIODevice> TPlugProtocol::ProduceContent()
{
    std::unique_ptr<QIODevice> stream = OpenContent();
    // A cache hit has already reported everything to the sink, so the worker gets no stream and
    // Read ends with S_FALSE.
    if (stream && PrepareContent(*stream))
        return nullptr;
    return stream;
}

std::unique_ptr<QIODevice> TPlugProtocol::OpenContent()
{
    RememberUrl(url_);
    // A code below 1 (ElementCodeOf's 0 or a negative number) means a file resolved from the local
    // path.
    if (elementCode_ < 1) {
        const QString file = ResolveContentPath(localPath_);
        if (file.isEmpty())
            return nullptr;
        auto stream = std::make_unique<QFile>(file);
        if (!stream->open(QIODevice::ReadOnly))
            return nullptr;
        return stream;
    }
    if (!connection_)
        return nullptr;
    // The content is taken from the stream here, so the book-stream lock is let go before the
    // viewer reads: other book streams need not wait for this request to end. It is the blob as
    // it was read, shared rather than copied.
    QByteArray content;
    {
        TDBaseStream stream(nullptr);
        if (!stream.Open(elementCode_, localPath_, *connection_, ContentMemory().Take()))
            return nullptr;
        content = stream.Content();
    }
    return MemoryStream(std::move(content));
}

bool TPlugProtocol::PrepareContent(const QIODevice& stream)
{
    // A binding that must not write the cache gets neither a cached file nor a new entry.
    if (bindf_ & BINDF_NOWRITECACHE)
        return false;
    const std::shared_ptr<TProtocolSink> sink = CurrentSink();
    if (bindf_ & BINDF_NEEDFILE) {
        const std::optional<TUrlCacheEntry> entry = RetrieveUrlCacheEntry(url_);
        // A cached file is used only when the sizes match: a 5000-byte entry serves 5000 bytes of
        // content, but 4999 bytes get a new entry.
        if (entry && entry->Size == stream.size()) {
            if (sink) {
                const auto size = std::uint32_t(entry->Size);
                sink->ReportProgress(BINDSTATUS_CACHEFILENAMEAVAILABLE, entry->FileName);
                sink->ReportData(15, size, size);
                sink->ReportResult(S_OK, 200, QStringLiteral("OK"));
            }
            return true;
        }
    }
    QString name;
    {
        std::lock_guard<std::mutex> lock(cacheLock_);
        cacheFileName_.clear();
        cacheFile_.reset();
        // The extension goes without its dot. NewOnly makes the open fail on an existing file, and
        // the content is then served without a cache copy.
        if (CreateUrlCacheEntry(url_, extension_.mid(1), name)) {
            auto file = std::make_unique<QFile>(name);
            if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                cacheFile_ = std::move(file);
                cacheFileName_ = name;
            }
        }
        name = cacheFileName_;
    }
    if (sink && !name.isEmpty())
        sink->ReportProgress(BINDSTATUS_CACHEFILENAMEAVAILABLE, name);
    return false;
}

void TPlugProtocol::OnRequestData(int flags, std::int64_t progress, std::int64_t total)
{
    // Both values are stored before reported_ is released, so a Read that sees reported_ sees them
    // too.
    reportedProgress_ = progress;
    reportedTotal_ = total;
    reported_.store(true, std::memory_order_release);
    const std::shared_ptr<TProtocolSink> sink = CurrentSink();
    if (!sink)
        return;
    sink->ReportData(BscfOf(flags), std::uint32_t(progress), std::uint32_t(total));
    // The worker sets last data on every report, so this one report ends the request for the sink.
    if (flags & rfLastData)
        sink->ReportResult(S_OK, 200, QStringLiteral("OK"));
}

HRESULT TPlugProtocol::Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    // After Terminate, Release or a parse-only start there is nothing to read.
    if (!request_)
        return S_FALSE;
    // Until the worker has reported, the content is not there yet: not the end of it.
    if (!reported_.load(std::memory_order_acquire))
        return E_PENDING;
    // The worker reported with no stream: opening failed or a cached file was served.
    if (!request_->Stream)
        return S_FALSE;
    // Reading past what was reported while it is below the total returns S_OK with 0 bytes, so the
    // viewer asks again.
    if (readPosition_ + count > reportedProgress_ && reportedProgress_ < reportedTotal_) {
        std::this_thread::yield();
        return S_OK;
    }
    const qint64 read = request_->Stream->read(static_cast<char*>(buffer), count);
    // 10000 bytes read 4096 at a time come as 4096, 4096 and 1808, then 0. The cache file is
    // committed once, and later calls also return S_FALSE.
    if (read <= 0) {
        CommitCacheEntry();
        return S_FALSE;
    }
    bytesRead = std::uint32_t(read);
    readPosition_ += read;
    std::lock_guard<std::mutex> lock(cacheLock_);
    if (cacheFile_)
        cacheFile_->write(static_cast<const char*>(buffer), read);
    return S_OK;
}

HRESULT TPlugProtocol::Abort(HRESULT reason, std::uint32_t)
{
    ForgetRequest();
    if (const std::shared_ptr<TProtocolSink> sink = CurrentSink())
        return sink->ReportResult(reason < 0 ? reason : E_ABORT, 0, QString());
    return S_OK;
}

HRESULT TPlugProtocol::Terminate(std::uint32_t)
{
    terminated_ = true;
    {
        std::lock_guard<std::mutex> lock(sinkLock_);
        sink_.reset();
    }
    bindInfo_.reset();
    // While locked, the request and its content stay readable until UnlockRequest releases them.
    if (!locked_)
        ReleaseRequest();
    return S_OK;
}

HRESULT TPlugProtocol::LockRequest(std::uint32_t)
{
    locked_ = true;
    return S_OK;
}

HRESULT TPlugProtocol::UnlockRequest()
{
    // Releases only when Terminate came while locked; otherwise the request stays until Terminate
    // or Release.
    if (locked_ && terminated_)
        ReleaseRequest();
    locked_ = false;
    return S_OK;
}

void TPlugProtocol::ReleaseRequest()
{
    // Once reported, the content is the worker's no more: its memory goes to the next request
    // (the worker frees the request itself before its next pass).
    if (request_ && reported_.load(std::memory_order_acquire))
        if (const auto* content = dynamic_cast<const QBuffer*>(request_->Stream.get()))
            ContentMemory().Keep(content->data());
    ForgetRequest();
    // A cache file still open is committed with what Read has written to it so far.
    CommitCacheEntry();
}

void TPlugProtocol::ForgetRequest()
{
    // The worker marks it cancelled only while it is still listed, and frees it later; request_ is
    // cleared, so Read finds no request.
    if (request_)
        worker_->CancelRequest(std::exchange(request_, nullptr));
    worker_.reset();
}

void TPlugProtocol::CommitCacheEntry()
{
    QString name;
    {
        std::lock_guard<std::mutex> lock(cacheLock_);
        // Without an open file there is nothing to commit, so Read and ReleaseRequest never commit
        // the same file twice.
        if (!cacheFile_)
            return;
        cacheFile_.reset();
        name = cacheFileName_;
    }
    CommitUrlCacheEntry(url_, name);
}

std::shared_ptr<TProtocolSink> TPlugProtocol::CurrentSink()
{
    std::lock_guard<std::mutex> lock(sinkLock_);
    return sink_;
}

CDBaseClassFactory::CDBaseClassFactory() : connection_(std::make_shared<TConnection>())
{
    connection_->SetParams(DataSettings.Book);
}

CDBaseClassFactory::~CDBaseClassFactory() = default;

// Each object keeps its own reference to the connection, so it can still read after
// UnregisterPlugProtocol drops the factory.
TPlugProtocol* CDBaseClassFactory::CreateInstance() { return TPlugProtocol::Create(connection_); }

namespace {

std::unique_ptr<CDBaseClassFactory>& Registration()
{
    static std::unique_ptr<CDBaseClassFactory> factory;
    return factory;
}

}  // namespace

bool RegisterPlugProtocol()
{
    // Unregistering first makes a second registration replace the factory; the result is always
    // true.
    UnregisterPlugProtocol();
    Registration() = std::make_unique<CDBaseClassFactory>();
    InstallWebContentHandler(kInternalBaseUrl, ServeWebRequest);
    // Availability is taken from the test now; a viewer registered later counts only after
    // registering again.
    LoadMimeTable();
    return true;
}

void UnregisterPlugProtocol()
{
    // The handler is removed only while a factory exists, so a second call just clears the kept
    // content memory.
    if (Registration())
        RemoveWebContentHandler();
    Registration().reset();
    ContentMemory().Clear();
}

CDBaseClassFactory* PlugProtocolFactory() { return Registration().get(); }
