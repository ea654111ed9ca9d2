// What serving a book file through the internal URL protocol costs: 100 requests for a 1 MB
// attached file, each started, served by the worker, read to its end in 64 KB pieces and
// released, against 100 direct reads of the same blob. Prints the times, their ratios and the
// protocol's speed as a share of a direct read's.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "objects/BaseDatos.h"
#include "objects/ConnectionIBX.h"
#include "objects/DBaseStream.h"
#include "objects/FileUtils.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

constexpr int kRequests = 100;
constexpr qsizetype kSize = 1 << 20;

class TWaitingSink : public TProtocolSink {
public:
    UrlMon::HRESULT Switch(const UrlMon::PROTOCOLDATA&) override { return UrlMon::S_OK; }
    void ReportProgress(std::uint32_t, const QString&) override {}
    void ReportData(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    UrlMon::HRESULT ReportResult(UrlMon::HRESULT, std::uint32_t, const QString&) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        done_ = true;
        changed_.notify_all();
        return UrlMon::S_OK;
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;
};

QString ReadScript(const char* name)
{
    QFile file(QStringLiteral(KOV_SOURCE_DIR "/db/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void PlantBook(const QString& path)
{
    CreateDatabaseFromScript(path, ReadScript("book.sql"), QStringLiteral("SYSDBA"), QStringLiteral("quillbent"),
                             TWriteMode::Async);
    TConnection connection;
    connection.SetParams(DataSettings.Book);
    connection.Connect(false);
    SqlHandle sql;
    InitSqlHandle(sql, connection.GetQuery());
    sql.ExecSQL(QStringLiteral("INSERT INTO elemento (codigo, ruta) VALUES (1, 'pagina.htm')"));
    sql.ExecSQL(QStringLiteral("INSERT INTO elemento (codigo, ruta) VALUES (2, 'datos.bin')"));
    sql.ExecSQL(
        QStringLiteral("INSERT INTO archivo (codigo, elemento, archivo, nombre) VALUES (1, 1, 2, 'grande.wrz')"));
    sql.SetSQL(QStringLiteral("UPDATE elemento SET contenido= :contenido WHERE codigo= 2"));
    QByteArray content(kSize, '\0');
    for (qsizetype i = 0; i < kSize; ++i)
        content[i] = char(i * 7919 >> 3);
    sql.Query()->ParamByName(QStringLiteral("contenido")).SetBlobData(content);
    sql.Execute();
    sql.Commit();
}

class TBindFlags : public TBindInfo {
public:
    explicit TBindFlags(std::uint32_t bindf) : bindf_(bindf) {}
    std::uint32_t GetBindInfo() override { return bindf_; }

private:
    std::uint32_t bindf_;
};

// With the cache a copy of the content is written to a cache file while it is read, as for a
// viewer that wants a file; the web view binds without it.
qint64 ThroughProtocol(bool withCache)
{
    auto sink = std::make_shared<TWaitingSink>();
    TPlugProtocol* protocol = PlugProtocolFactory()->CreateInstance();
    const std::uint32_t bindf = withCache ? 0 : UrlMon::BINDF_NOWRITECACHE;
    protocol->Start(kInternalBaseUrl + QStringLiteral("1/0/grande.wrz"), sink, std::make_shared<TBindFlags>(bindf), 0);
    sink->Wait();
    QByteArray buffer(64 * 1024, '\0');
    qint64 total = 0;
    std::uint32_t read = 0;
    while (protocol->Read(buffer.data(), std::uint32_t(buffer.size()), read) == UrlMon::S_OK)
        total += read;
    protocol->Terminate(0);
    protocol->Release();
    return total;
}

qint64 Directly(TConnection& connection)
{
    TDBaseStream stream;
    if (!stream.Open(1, QStringLiteral("grande.wrz"), connection))
        return 0;
    QByteArray buffer(64 * 1024, '\0');
    qint64 total = 0;
    for (qint64 read; (read = stream.read(buffer.data(), buffer.size())) > 0;)
        total += read;
    return total;
}

// The times of one kind of fetch, each request's, and the bytes they brought.
struct TTimes {
    std::vector<double> Each;
    qint64 Bytes = 0;

    double Total() const { return std::accumulate(Each.begin(), Each.end(), 0.0); }
    double Median() const
    {
        std::vector<double> sorted = Each;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

template <typename F>
void Timed(F&& run, TTimes& times)
{
    const auto start = std::chrono::steady_clock::now();
    times.Bytes += run();
    times.Each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    UseProgramFolder(dir.path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    PlantBook(dir.filePath(QStringLiteral("libro.fdb")));
    RegisterPlugProtocol();

    TConnection connection;
    connection.SetParams(DataSettings.Book);
    // One warm round of each first.
    ThroughProtocol(true);
    ThroughProtocol(false);
    Directly(connection);
    TTimes cached;
    TTimes protocol;
    TTimes direct;
    // The three kinds take turns, so that the database engine's own background work (which
    // comes and goes) weighs on each alike.
    for (int i = 0; i < kRequests; ++i) {
        Timed([] { return ThroughProtocol(true); }, cached);
        Timed([] { return ThroughProtocol(false); }, protocol);
        Timed([&] { return Directly(connection); }, direct);
    }
    const double cachedMs = cached.Total();
    const double protocolMs = protocol.Total();
    const double directMs = direct.Total();
    std::printf("%d requests of %lld bytes\n", kRequests, static_cast<long long>(kSize));
    std::printf("protocol, with cache file: %9.1f ms\n", cachedMs);
    std::printf("protocol, no cache file:   %9.1f ms\n", protocolMs);
    std::printf("blob read directly:        %9.1f ms\n", directMs);
    if (directMs > 0)
        std::printf("ratio protocol/direct: %.2f with the cache file, %.2f without\n", cachedMs / directMs,
                    protocolMs / directMs);
    // The goal is put as a speed: the protocol's share of the speed of a direct read.
    if (cachedMs > 0 && protocolMs > 0)
        std::printf("speed as a share of a direct read: %.3f with the cache file, %.3f without\n", directMs / cachedMs,
                    directMs / protocolMs);
    // A protocol request hands work to the worker thread and back; on a busy machine a thread
    // that waits may wait long for a processor again, which the median of single requests shows
    // apart from the totals.
    std::printf("median per request: %.3f ms with the cache file, %.3f ms without, %.3f ms directly\n", cached.Median(),
                protocol.Median(), direct.Median());
    if (cached.Median() > 0 && protocol.Median() > 0)
        std::printf("median speed as a share of a direct read: %.3f with the cache file, %.3f without\n",
                    direct.Median() / cached.Median(), direct.Median() / protocol.Median());
    UnregisterPlugProtocol();
    DeleteCachedUrls();
    const qint64 expected = kRequests * kSize;
    return cached.Bytes == expected && protocol.Bytes == expected && direct.Bytes == expected ? 0 : 1;
}
