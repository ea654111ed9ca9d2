// Requests of the internal URL protocol for files on disk: the reports a viewer sees, reading,
// the URL cache, cancellation and restarts.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "media/protocol/UrlCache.h"
#include "media/protocol/WebProtocolHost.h"
#include "media/viewers/BrowserFeatures.h"
#include "tests/media/protocol/ProtocolFixture.h"
#include "tests/media/protocol/ProtocolTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <future>
#include <optional>

namespace {

using namespace UrlMon;
using kovtest::ReadAll;
using kovtest::TFixedBindInfo;
using kovtest::TRecordingSink;

// Fixture for disk-file requests. Every object made through NewProtocol is released in TearDown,
// and one shared recording sink serves the tests that need only one.
class PlugProtocolTest : public kovtest::ProtocolTest {
protected:
    // A protocol object of the registered factory, released at the end of the test.
    TPlugProtocol& NewProtocol()
    {
        TPlugProtocol* protocol = TPlugProtocol::Create(nullptr);
        // Tracked so TearDown can release it; tests that must release an object themselves use
        // Create directly instead.
        protocols_.push_back(protocol);
        return *protocol;
    }
    void TearDown() override
    {
        // Objects are released before the base teardown, while the fixture's folders and settings
        // still exist.
        for (TPlugProtocol* protocol : protocols_)
            protocol->Release();
        ProtocolTest::TearDown();
    }

    std::shared_ptr<TRecordingSink> sink = std::make_shared<TRecordingSink>();

private:
    std::vector<TPlugProtocol*> protocols_;
};

TEST_F(PlugProtocolTest, ServesADiskFileWithItsReportsInOrder)
{
    Write("datos/pagina.html", "<p>hola</p>");
    TPlugProtocol& protocol = NewProtocol();
    const QString url = kInternalBaseUrl + "file/0/pagina.html";
    // A bind info of 0 sets no flags, so the content is also written to the URL cache; that is
    // what produces the "progress 14" line.
    ASSERT_EQ(protocol.Start(url, sink, std::make_shared<TFixedBindInfo>(0), 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());

    const QStringList lines = sink->Lines();
    // Seven lines: four progress reports up to the type, the cache file, the data report and the
    // final result.
    ASSERT_EQ(lines.size(), 7) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.mid(0, 4), QStringList({"progress 1 Buscando...", "progress 2 Conectando...",
                                            "progress 11 Enviando petición...", "progress 22 text/html"}));
    // The cache file's name is generated, so only its folder prefix is checked.
    EXPECT_TRUE(lines[4].startsWith("progress 14 " + UrlCacheFolder() + "/")) << lines[4].toStdString();
    // "<p>hola</p>" is 11 bytes, so the data report reads "data 15 11 11".
    EXPECT_EQ(lines.mid(5), QStringList({"data 15 11 11", "result 0 200 OK"}));

    HRESULT end = S_OK;
    EXPECT_EQ(ReadAll(protocol, &end, 4), "<p>hola</p>");
    // After the last bytes, the read that finds nothing more returns S_FALSE.
    EXPECT_EQ(end, S_FALSE);
    // The served (decoded) URL is remembered, and the content went into the cache.
    EXPECT_TRUE(IssuedUrls().contains(url));
    const auto entry = RetrieveUrlCacheEntry(url);
    ASSERT_TRUE(entry.has_value());
    // The cache entry holds the same 11 bytes, so a later request can be answered from it.
    EXPECT_EQ(entry->Size, 11);
    QFile cached(entry->FileName);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), "<p>hola</p>");
    EXPECT_EQ(protocol.Terminate(0), S_OK);
}

TEST_F(PlugProtocolTest, AnswersAViewerThatNeedsAFileFromTheCache)
{
    Write("datos/doc.txt", "texto");
    const QString url = kInternalBaseUrl + "file/0/doc.txt";
    TPlugProtocol& first = NewProtocol();
    // With BINDF_NEEDFILE the viewer asks for a file, so the first request must leave a cache
    // entry behind.
    ASSERT_EQ(first.Start(url, sink, std::make_shared<TFixedBindInfo>(BINDF_NEEDFILE), 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    EXPECT_EQ(ReadAll(first), "texto");
    first.Terminate(0);
    const auto entry = RetrieveUrlCacheEntry(url);
    ASSERT_TRUE(entry.has_value());

    auto second = std::make_shared<TRecordingSink>();
    TPlugProtocol& again = NewProtocol();
    ASSERT_EQ(again.Start(url, second, std::make_shared<TFixedBindInfo>(BINDF_NEEDFILE), 0), S_OK);
    // The second request reports two results, so the wait is for two.
    ASSERT_TRUE(second->WaitForResults(2));
    // After the four opening lines, the answer points at the cached file and reports its 5 bytes.
    // A second empty data report and result follow, and nothing is left to read afterwards.
    EXPECT_EQ(second->Lines().mid(4), QStringList({"progress 14 " + entry->FileName, "data 15 5 5", "result 0 200 OK",
                                                   "data 15 0 0", "result 0 200 OK"}));
    HRESULT end = S_OK;
    EXPECT_EQ(ReadAll(again, &end), QByteArray());
    EXPECT_EQ(end, S_FALSE);
}

TEST_F(PlugProtocolTest, WritesNoCacheWhenTheViewerSaysSo)
{
    Write("datos/nada.txt", "n");
    TPlugProtocol& protocol = NewProtocol();
    const QString url = kInternalBaseUrl + "file/0/nada.txt";
    ASSERT_EQ(protocol.Start(url, sink, std::make_shared<TFixedBindInfo>(BINDF_NOWRITECACHE), 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    // BINDF_NOWRITECACHE suppresses the cache file report and the entry, yet the content is still
    // read from disk.
    EXPECT_TRUE(sink->Lines("progress 14").isEmpty());
    EXPECT_EQ(ReadAll(protocol), "n");
    EXPECT_FALSE(RetrieveUrlCacheEntry(url).has_value());
}

TEST_F(PlugProtocolTest, MissingContentStillCompletesEmpty)
{
    TPlugProtocol& protocol = NewProtocol();
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/falta.txt", sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    // A missing file completes like an empty one: "data 15 0 0" and "200 OK", with no error
    // result.
    EXPECT_EQ(sink->Lines().mid(4), QStringList({"data 15 0 0", "result 0 200 OK"}));
    HRESULT end = S_OK;
    EXPECT_EQ(ReadAll(protocol, &end), QByteArray());
    EXPECT_EQ(end, S_FALSE);
}

TEST_F(PlugProtocolTest, StartAnswersWithoutServing)
{
    Available({"text/html"});
    struct Case {
        QString url;
        std::uint32_t grfPI;
        bool withSink;
        HRESULT result;
    };
    // URLs outside the internal base are handed back to the default handler. Types without a
    // viewer, and "..", whether escaped once, twice or only at the slash, are invalid URLs.
    // PI_PARSE_URL only parses, and a forced asynchronous start without a sink is refused.
    const std::vector<Case> cases = {
        {"http://example.org/a.htm", 0, true, INET_E_USE_DEFAULT_PROTOCOLHANDLER},
        {"https://libro.invalid/7/0/a.htm", 0, true, INET_E_USE_DEFAULT_PROTOCOLHANDLER},
        {kInternalBaseUrl + "7/0/a.pdf", 0, true, INET_E_INVALID_URL},
        {kInternalBaseUrl + "file/0/%2e%2e/a.htm", 0, true, INET_E_INVALID_URL},
        {kInternalBaseUrl + "file/0/%252e%252e/a.htm", 0, true, INET_E_INVALID_URL},
        {kInternalBaseUrl + "file/0/..%2fa.htm", 0, true, INET_E_INVALID_URL},
        {kInternalBaseUrl + "7/0/a.htm", PI_PARSE_URL, true, S_OK},
        {kInternalBaseUrl + "7/0/a.htm", PI_FORCE_ASYNC, false, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        auto recording = std::make_shared<TRecordingSink>();
        TPlugProtocol& protocol = NewProtocol();
        EXPECT_EQ(protocol.Start(c.url, c.withSink ? recording : nullptr, nullptr, c.grfPI), c.result)
            << c.url.toStdString();
        // None of these cases reports anything to the sink.
        EXPECT_TRUE(recording->Lines().isEmpty()) << c.url.toStdString();
        std::uint32_t read = 0;
        char byte;
        // An object that never started a request has nothing to read and answers S_FALSE at once.
        EXPECT_EQ(protocol.Read(&byte, 1, read), S_FALSE);
    }
}

TEST_F(PlugProtocolTest, ForcedAsynchronousStartBeginsOnContinue)
{
    Write("datos/tarde.txt", "t");
    TPlugProtocol& protocol = NewProtocol();
    // A forced asynchronous start only asks the sink to switch ("switch 4 0") and returns
    // E_PENDING. The work begins on Continue.
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/tarde.txt", sink, nullptr, PI_FORCE_ASYNC), E_PENDING);
    EXPECT_EQ(sink->Lines(), QStringList({"switch 4 0"}));
    PROTOCOLDATA other;
    other.dwState = 1;
    // Continue with any state other than the default one's is refused, and the request does not
    // begin.
    EXPECT_EQ(protocol.Continue(other), E_FAIL);
    ASSERT_EQ(protocol.Continue(PROTOCOLDATA()), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    // A second Continue after the first begin reports nothing more.
    const qsizetype reported = sink->Lines().size();
    EXPECT_EQ(protocol.Continue(PROTOCOLDATA()), S_OK);
    EXPECT_EQ(sink->Lines().size(), reported);
    // Only one "progress 1" line shows that the request began once.
    EXPECT_EQ(sink->Lines("progress 1 ").size(), 1);
    EXPECT_EQ(ReadAll(protocol), "t");
}

TEST_F(PlugProtocolTest, ReadingBeforeTheReportWaitsInsteadOfEnding)
{
    Write("datos/espera.txt", "e");
    TPlugProtocol& protocol = NewProtocol();
    // Holding the worker inside another request's production keeps this one unreported.
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    // A blocking request queued first occupies the worker until the promise is set, so the next
    // request stays unreported.
    CreateThreadStream().AddRequest(new TRequestObject(
        [gate](TThreadStream&, TRequestObject&) -> std::unique_ptr<QIODevice> {
            gate.wait();
            return nullptr;
        },
        nullptr, QString()));
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/espera.txt", sink, nullptr, 0), S_OK);
    std::uint32_t read = 0;
    char byte;
    // Reading before the report gives E_PENDING with 0 bytes, not S_FALSE. A reader can then wait
    // instead of taking the content as ended.
    EXPECT_EQ(protocol.Read(&byte, 1, read), E_PENDING);
    EXPECT_EQ(read, 0u);
    open.set_value();
    ASSERT_TRUE(sink->WaitForResults());
    EXPECT_EQ(ReadAll(protocol), "e");
}

TEST_F(PlugProtocolTest, AbortReportsTheReasonAndForgetsTheRequest)
{
    Write("datos/x.txt", "x");
    // An abort for failure reports that same failure. S_OK and S_FALSE are both reported as
    // E_ABORT.
    const std::vector<std::pair<HRESULT, HRESULT>> cases = {{E_FAIL, E_FAIL}, {S_OK, E_ABORT}, {S_FALSE, E_ABORT}};
    for (const auto& [reason, reported] : cases) {
        auto recording = std::make_shared<TRecordingSink>();
        TPlugProtocol& protocol = NewProtocol();
        ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/x.txt", recording, nullptr, 0), S_OK);
        protocol.Abort(reason, 0);
        // The worker may have served the request before the abort: its own result may come first.
        EXPECT_TRUE(recording->Lines("result").contains(QStringLiteral("result %1 0").arg(quint32(reported), 0, 16)))
            << recording->Lines().join("\n").toStdString();
        std::uint32_t read = 0;
        char byte;
        // After an abort the request is forgotten, so a read finds nothing and answers S_FALSE.
        EXPECT_EQ(protocol.Read(&byte, 1, read), S_FALSE);
    }
}

TEST_F(PlugProtocolTest, RestartReleasesTheFirstRequest)
{
    Write("datos/uno.txt", "uno");
    Write("datos/dos.txt", "dos");
    TPlugProtocol& protocol = NewProtocol();
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/uno.txt", sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    auto second = std::make_shared<TRecordingSink>();
    // A second Start on the same object drops the first request. Its sink keeps only the one
    // result it had.
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/dos.txt", second, nullptr, 0), S_OK);
    ASSERT_TRUE(second->WaitForResults());
    EXPECT_EQ(ReadAll(protocol), "dos");
    EXPECT_EQ(sink->Lines("result").size(), 1);
}

TEST_F(PlugProtocolTest, LockedRequestOutlivesTerminateUntilUnlocked)
{
    Write("datos/largo.txt", QByteArray(10000, 'l'));
    TPlugProtocol& protocol = NewProtocol();
    ASSERT_EQ(protocol.Start(kInternalBaseUrl + "file/0/largo.txt", sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    // The lock keeps the request's content alive past Terminate until UnlockRequest. All 10000
    // bytes stay readable in between.
    protocol.LockRequest(0);
    protocol.Terminate(0);
    EXPECT_EQ(ReadAll(protocol).size(), 10000);
    protocol.UnlockRequest();
    std::uint32_t read = 0;
    char byte;
    // Once unlocked after Terminate, the content is gone and a read answers S_FALSE.
    EXPECT_EQ(protocol.Read(&byte, 1, read), S_FALSE);
}

TEST_F(PlugProtocolTest, ReleasedObjectIsNeverCalledBack)
{
    Write("datos/suelto.txt", "s");
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    CreateThreadStream().AddRequest(new TRequestObject(
        [gate](TThreadStream&, TRequestObject&) -> std::unique_ptr<QIODevice> {
            gate.wait();
            return nullptr;
        },
        nullptr, QString()));
    TPlugProtocol* protocol = TPlugProtocol::Create(nullptr);
    ASSERT_EQ(protocol->Start(kInternalBaseUrl + "file/0/suelto.txt", sink, nullptr, 0), S_OK);
    // A count of 0 means the object is destroyed while its request is still queued behind the
    // blocked one.
    EXPECT_EQ(protocol->Release(), 0u);
    open.set_value();
    // A later request shows the worker went past the released one without reporting to it.
    auto later = std::make_shared<TRecordingSink>();
    TPlugProtocol& next = NewProtocol();
    // This request is queued after the released one. Its completion means the worker has passed
    // the released request.
    ASSERT_EQ(next.Start(kInternalBaseUrl + "file/0/suelto.txt", later, nullptr, 0), S_OK);
    ASSERT_TRUE(later->WaitForResults());
    // The released object's sink never received data.
    EXPECT_TRUE(sink->Lines("data").isEmpty());
}

TEST_F(PlugProtocolTest, ExitPurgeDeletesTheIssuedUrlsAndTheCacheFolder)
{
    Write("datos/purga.txt", "p");
    TPlugProtocol& protocol = NewProtocol();
    const QString url = kInternalBaseUrl + "file/0/purga.txt";
    ASSERT_EQ(protocol.Start(url, sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    ReadAll(protocol);
    const auto entry = RetrieveUrlCacheEntry(url);
    ASSERT_TRUE(entry.has_value());
    const QString folder = UrlCacheFolder();

    // The purge removes the cache entry, its file, the whole cache folder and the list of issued
    // URLs.
    DeleteCachedUrls();
    EXPECT_FALSE(RetrieveUrlCacheEntry(url).has_value());
    EXPECT_FALSE(QFileInfo::exists(entry->FileName));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(IssuedUrls().isEmpty());
}

// A page's request as the web view hands it over.
class TPageRequest : public TWebRequest {
public:
    explicit TPageRequest(QString url) : url_(std::move(url)) {}
    QString Url() const override { return url_; }
    void Reply(const QByteArray& mimeType, const QByteArray& content) override
    {
        Answers << QStringLiteral("%1 %2").arg(QString::fromLatin1(mimeType), QString::fromUtf8(content));
        // Compared with the thread that owns the application object, which is the GUI thread.
        OnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void Fail() override { Answers << QStringLiteral("failed"); }

    QStringList Answers;
    bool OnGuiThread = false;

private:
    QString url_;
};

TEST_F(PlugProtocolTest, PageRequestsAreAnsweredOnTheGuiThreadOrFail)
{
    Available({"text/html"});
    Write("datos/web.htm", "<p>w</p>");
    ASSERT_TRUE(RegisterPlugProtocol());
    auto served = std::make_shared<TPageRequest>(kInternalBaseUrl + "file/0/web.htm");
    auto missing = std::make_shared<TPageRequest>(kInternalBaseUrl + "file/0/falta.htm");
    auto refused = std::make_shared<TPageRequest>(kInternalBaseUrl + "file/0/%2e%2e/datos/web.htm");
    for (const auto& request : {served, missing, refused})
        ServeWebRequest(request);
    // The refused URL is answered before any event is processed, so the failure comes during
    // ServeWebRequest itself.
    EXPECT_EQ(refused->Answers, QStringList{"failed"});
    QElapsedTimer clock;
    clock.start();
    // The served and missing requests are answered through the event loop. It is run in 10 ms
    // steps, for at most 10 seconds.
    while ((served->Answers.isEmpty() || missing->Answers.isEmpty()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(served->Answers, QStringList{"text/html <p>w</p>"});
    EXPECT_TRUE(served->OnGuiThread);
    // Missing content still answers with its type and empty content, not with a failure.
    EXPECT_EQ(missing->Answers, QStringList{"text/html "});

    UnregisterPlugProtocol();
    auto unregistered = std::make_shared<TPageRequest>(kInternalBaseUrl + "file/0/web.htm");
    ServeWebRequest(unregistered);
    // With no protocol registered, a request fails at once.
    EXPECT_EQ(unregistered->Answers, QStringList{"failed"});
}

// A page's request that hands the content on as it reads it: the content comes as a device of
// its whole size, read in pieces as small as the reader likes.
class TPassingRequest : public TWebRequest {
public:
    explicit TPassingRequest(QString url) : url_(std::move(url)) {}
    QString Url() const override { return url_; }
    // A whole-content reply counts as a failure, so the content must come through ReplyStream.
    void Reply(const QByteArray&, const QByteArray&) override { ADD_FAILURE() << "content read whole"; }
    void ReplyStream(const QByteArray& mimeType, std::unique_ptr<QIODevice> content) override
    {
        MimeType = mimeType;
        Content = std::move(content);
    }
    void Fail() override { ADD_FAILURE() << "failed"; }

    QByteArray MimeType;
    std::unique_ptr<QIODevice> Content;

private:
    QString url_;
};

TEST_F(PlugProtocolTest, PageRequestsMayReadTheContentAsTheyHandItOn)
{
    Available({"text/plain"});
    QByteArray text;
    // Appends "0 ", "1 ", "2 " … until the text reaches 200000 bytes; for example, "0 1 2 " is 6
    // bytes after three rounds.
    for (int i = 0; text.size() < 200000; ++i)
        text += QByteArray::number(i) + ' ';
    Write("datos/largo.txt", text);
    ASSERT_TRUE(RegisterPlugProtocol());
    auto request = std::make_shared<TPassingRequest>(kInternalBaseUrl + "file/0/largo.txt");
    ServeWebRequest(request);
    QElapsedTimer clock;
    clock.start();
    while (!request->Content && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(request->Content);
    EXPECT_EQ(request->MimeType, "text/plain");
    // The device reports the full size before anything has been read.
    EXPECT_EQ(request->Content->size(), text.size());
    QByteArray read;
    // Reads 7 bytes at a time until a read comes back empty. The pieces must add up to the whole
    // text.
    for (QByteArray piece; !(piece = request->Content->read(7)).isEmpty();)
        read += piece;
    EXPECT_EQ(read, text);
    // The device is dropped before unregistering, so nothing is left reading from the protocol.
    request->Content.reset();
    UnregisterPlugProtocol();
}

// The program's end stops the worker while a page's content may still be on its way to the
// web helper: what is held is read to its end and let go without touching a freed request.
TEST_F(PlugProtocolTest, ContentStillHeldWhenTheWorkerStopsIsReadAndLetGo)
{
    Available({"text/plain"});
    const QByteArray text(100000, 'k');
    Write("datos/tarde.txt", text);
    ASSERT_TRUE(RegisterPlugProtocol());
    auto request = std::make_shared<TPassingRequest>(kInternalBaseUrl + "file/0/tarde.txt");
    ServeWebRequest(request);
    QElapsedTimer clock;
    clock.start();
    while (!request->Content && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(request->Content);
    QByteArray read = request->Content->read(10);

    // The worker is stopped after only 10 bytes have been read. The device must still give the
    // remaining 99990.
    FreeThreadStream();
    EXPECT_EQ(ThreadStream(), nullptr);
    read += request->Content->readAll();
    EXPECT_EQ(read, text);
    request->Content.reset();
    UnregisterPlugProtocol();
}

// A book's page asks the protocol for the program's own files as for any other: the
// configuration (with the database passwords) and the style package never come back; the
// player movie the viewers need does.
TEST_F(PlugProtocolTest, PagesGetNoneOfTheProgramsOwnFilesButThePlayerMovie)
{
    // Only the player movie's type is made available, so other program files are not served
    // through a viewer type.
    Available({"application/x-shockwave-flash"});
    Write("Libro.cfg", "Database.Password=secreto\n");
    Write("Libro.dat", "estilo");
    Write("VideoPlayer.swf", "FWS");
    ASSERT_TRUE(RegisterPlugProtocol());
    struct Case {
        QString tail;
        QStringList answers;
    };
    const std::vector<Case> cases = {
        {"file/0/Libro.cfg", {"text/plain "}},
        {"file/0/Libro.dat", {"failed"}},
        {"7/0/__VideoPlayer__.swf", {"application/x-shockwave-flash FWS"}},
    };
    std::vector<std::shared_ptr<TPageRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(std::make_shared<TPageRequest>(kInternalBaseUrl + c.tail));
        ServeWebRequest(requests.back());
    }
    // True once every request has an answer, whether content or failure.
    const auto answered = [&] {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return !r->Answers.isEmpty(); });
    };
    QElapsedTimer clock;
    clock.start();
    while (!answered() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(requests[i]->Answers, cases[i].answers) << cases[i].tail.toStdString();
    UnregisterPlugProtocol();
}

// A child process creates a cache entry and ends with exit(). The parent then checks that the
// child's cache folder no longer exists.
TEST(PlugProtocolExit, CacheFolderIsGoneWhenTheProcessEnds)
{
    // The child is a fresh run of this test, so it has its own private folders; it finds the
    // note through the environment it inherits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The note's folder is the parent's alone: the child ends with exit(), which would leave a
    // folder of its own behind.
    std::optional<kovtest::TempDir> dir;
    // Only the parent finds the variable unset. The child, a fresh run of this test, inherits it
    // and skips creating a folder.
    if (!qEnvironmentVariableIsSet("KOV_EXIT_NOTE")) {
        dir.emplace();
        qputenv("KOV_EXIT_NOTE", dir->File("carpeta.txt").toUtf8());
    }
    const QString note = qEnvironmentVariable("KOV_EXIT_NOTE");
    EXPECT_EXIT(
        {
            QFile file(note);
            file.open(QIODevice::WriteOnly);
            file.write(UrlCacheFolder().toUtf8());
            file.close();
            QString name;
            CreateUrlCacheEntry(QStringLiteral("u"), QStringLiteral("txt"), name);
            QFile(name).open(QIODevice::WriteOnly);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString folder = QString::fromUtf8(file.readAll());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Cleared so a later run of this test in the same process starts as a parent again.
    qunsetenv("KOV_EXIT_NOTE");
}

// Two enables followed by three releases. The features stay on after the first release, go off at
// the second, and the extra third release leaves them off.
TEST(BrowserFeaturesTest, AreOnWhileAnyHolderKeepsThem)
{
    EXPECT_FALSE(BrowserFeatures().PopupManagement);
    EnableBrowserFeatures();
    EnableBrowserFeatures();
    ReleaseBrowserFeatures();
    EXPECT_TRUE(BrowserFeatures().PopupManagement);
    EXPECT_TRUE(BrowserFeatures().LocalMachineLockdown);
    ReleaseBrowserFeatures();
    EXPECT_FALSE(BrowserFeatures().LocalMachineLockdown);
    ReleaseBrowserFeatures();
    EXPECT_FALSE(BrowserFeatures().PopupManagement);
}

}  // namespace
