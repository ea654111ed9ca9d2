// The internal URL protocol serving a real test book: an element's page and its attached files.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/PlugProtocol.h"
#include "objects/ConnectionIBX.h"
#include "objects/DBaseStream.h"
#include "platform/ibx/IBSQL.h"
#include "tests/fixtures/ElementBookTest.h"
#include "tests/media/protocol/ProtocolTestSupport.h"

#include <future>
#include <iterator>

namespace {

using namespace UrlMon;
using kovtest::ReadAll;
using kovtest::TRecordingSink;

// Fixture over a real test book: adds a page element with two attached files, stores their
// contents, makes only HTML report available and registers the protocol, so each test can fetch
// through the factory.
class BookProtocolTest : public kovtest::ElementBookTest {
protected:
    void SetUp() override
    {
        ElementBookTest::SetUp();
        // Element 2 is the page, at "web\index.htm". The two archivo rows attach element 3 under
        // the name 'estilo.css' and element 4 under 'foto.png' to element 2. That is how
        // "2/0/estilo.css" finds the content stored for element 3.
        AddRows(
            QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, ruta) VALUES (2, 6, 'web\\index.htm');\n"
                           "INSERT INTO elemento (codigo, ruta) VALUES (3, 'css\\x.css');\n"
                           "INSERT INTO elemento (codigo, ruta) VALUES (4, 'img\\foto.png');\n"
                           "INSERT INTO archivo (codigo, elemento, archivo, nombre) VALUES (1, 2, 3, 'estilo.css');\n"
                           "INSERT INTO archivo (codigo, elemento, archivo, nombre) VALUES (2, 2, 4, 'foto.png');\n"));
        SetContent(2, "<html><link href='estilo.css'></html>");
        SetContent(3, "body{}");
        // The length is given because the bytes hold NULs. Built from the literal alone, the array
        // would stop at the first '\0' and keep 8 bytes instead of 10.
        SetContent(4, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
        // Only "text/html" answers true. The .css and .png cases below are still served, so their
        // rows do not depend on this answer.
        SetMimeAvailability([](const QString&, const QString& type) { return type == "text/html"; });
        // An assert in SetUp stops the test before any fetch when registration fails.
        ASSERT_TRUE(RegisterPlugProtocol());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order. Clearing the callback and reloading the table drops the
        // Available flags computed with this fixture's callback, so later tests start from the
        // default table.
        UnregisterPlugProtocol();
        SetMimeAvailability({});
        LoadMimeTable();
        ElementBookTest::TearDown();
    }

    // What one fetch yields: the bytes read and every line the sink recorded.
    struct Served {
        QByteArray Content;
        QStringList Lines;
    };
    // One whole request through the registered factory.
    Served Fetch(const QString& url)
    {
        auto sink = std::make_shared<TRecordingSink>();
        TPlugProtocol* protocol = PlugProtocolFactory()->CreateInstance();
        Served served;
        EXPECT_EQ(protocol->Start(url, sink, nullptr, 0), S_OK) << url.toStdString();
        // Content is read only once the sink has its result. If the wait fails, Content stays
        // empty and the caller's comparison reports it.
        if (sink->WaitForResults())
            served.Content = ReadAll(*protocol);
        // Terminate comes before Release. The lines are taken afterwards, so they include
        // everything reported up to the end of the request.
        protocol->Terminate(0);
        protocol->Release();
        served.Lines = sink->Lines();
        return served;
    }
};

TEST_F(BookProtocolTest, ServesAnElementAndItsAttachedFilesWithTheirTypes)
{
    // The book path's folder part is dropped and element code 2 goes first, giving
    // "2/0/index.htm".
    const QString page = BuildElementUrl(QStringLiteral("web\\index.htm"), 2, false);
    ASSERT_EQ(page, kInternalBaseUrl + "2/0/index.htm");
    const struct {
        QString url;
        QByteArray content;
        QString type;
    } cases[] = {
        {page, "<html><link href='estilo.css'></html>", "text/html"},
        // A relative link of the page resolves beside it, under the same element.
        {kInternalBaseUrl + "2/0/estilo.css", "body{}", "text/css"},
        {kInternalBaseUrl + "2/0/FOTO.PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "image/png"},
        {kInternalBaseUrl + "2/0/nada.css", "", "text/css"},
        {kInternalBaseUrl + "9/0/index.htm", "", "text/html"},
    };
    for (const auto& c : cases) {
        const Served served = Fetch(c.url);
        EXPECT_EQ(served.Content, c.content) << c.url.toStdString();
        // "progress 22" carries the type. The missing cases ("nada.css", element 9) still report
        // the type their extension gives.
        EXPECT_TRUE(served.Lines.contains("progress 22 " + c.type)) << c.url.toStdString();
        // The data report repeats the size twice, so empty content gives "data 15 0 0".
        EXPECT_TRUE(served.Lines.contains(QStringLiteral("data 15 %1 %1").arg(c.content.size())))
            << served.Lines.join("\n").toStdString();
    }
    // Missing attachments and elements end as empty content without any message box.
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
}

// Request after request, for one element and then another, runs on the statement prepared for
// the first: nothing is prepared again, and each gets its own content.
TEST_F(BookProtocolTest, ServesRequestAfterRequestOnOnePreparedStatement)
{
    ASSERT_EQ(Fetch(kInternalBaseUrl + "2/0/index.htm").Content, "<html><link href='estilo.css'></html>");
    // Counters are read after one fetch, so the statement is already prepared. From here on, any
    // new prepare shows up as a change.
    const std::uint64_t prepared = IBSQLCounters().Prepares;
    const std::uint64_t runs = IBSQLCounters().Runs;
    const struct {
        QString tail;
        QByteArray content;
    } cases[] = {
        {"2/0/estilo.css", "body{}"},
        {"9/0/index.htm", ""},
        {"2/0/index.htm", "<html><link href='estilo.css'></html>"},
        {"2/0/foto.png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fetch(kInternalBaseUrl + c.tail).Content, c.content) << c.tail.toStdString();
    EXPECT_EQ(IBSQLCounters().Prepares, prepared);
    // Each of the 4 fetches runs the statement exactly once, whether or not the element exists.
    EXPECT_EQ(IBSQLCounters().Runs, runs + std::size(cases));
}

TEST_F(BookProtocolTest, LetsTheBookStreamLockGoOnceTheContentIsRead)
{
    auto sink = std::make_shared<TRecordingSink>();
    TPlugProtocol* protocol = PlugProtocolFactory()->CreateInstance();
    ASSERT_EQ(protocol->Start(kInternalBaseUrl + "2/0/estilo.css", sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    // The request is still alive and unread; another book stream must not wait for it.
    auto other = std::async(std::launch::async, [] {
        TConnection connection;
        connection.SetParams(DataSettings.Book);
        TDBaseStream stream;
        // "none" marks a failed Open, distinct from both the expected page and empty content.
        return stream.Open(2, QStringLiteral("index.htm"), connection) ? stream.readAll() : QByteArray("none");
    });
    // Twenty seconds bounds the wait. A stream still blocked by then fails the test instead of
    // hanging it.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(other.get(), "<html><link href='estilo.css'></html>");
    // The first request's content is still whole after the other stream has read.
    EXPECT_EQ(ReadAll(*protocol), "body{}");
    protocol->Terminate(0);
    protocol->Release();
}

TEST_F(BookProtocolTest, UnregisteringDropsTheFactory)
{
    ASSERT_NE(PlugProtocolFactory(), nullptr);
    TPlugProtocol* protocol = PlugProtocolFactory()->CreateInstance();
    // The object made before unregistering keeps its own reference. Only the factory lookup goes
    // to null.
    UnregisterPlugProtocol();
    EXPECT_EQ(PlugProtocolFactory(), nullptr);
    // An object made before keeps its connection and still serves.
    auto sink = std::make_shared<TRecordingSink>();
    ASSERT_EQ(protocol->Start(kInternalBaseUrl + "2/0/estilo.css", sink, nullptr, 0), S_OK);
    ASSERT_TRUE(sink->WaitForResults());
    EXPECT_EQ(ReadAll(*protocol), "body{}");
    // Only Release here, without Terminate; the request has already completed and been read.
    protocol->Release();
}

}  // namespace
