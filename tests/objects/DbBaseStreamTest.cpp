// Own connections and the book-database stream, on a real book database.
#include "objects/ConnectionIBX.h"
#include "objects/DBaseStream.h"
#include "objects/SqlHandle.h"
#include "tests/fixtures/ElementBookTest.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using kovtest::ShownBoxes;

// Each test starts from ElementBookTest's database with five elemento rows, one archivo row
// attaching element 3 to element 2 under the name estilo.css, and a short content for each
// element.
class BookStreamTest : public kovtest::ElementBookTest {
protected:
    void SetUp() override
    {
        ElementBookTest::SetUp();
        // Paths mix backslashes, a forward-slash path and a drive prefix with no separator, so
        // lookups must find the last part of each.
        AddRows(QStringLiteral(
            "INSERT INTO elemento (codigo, ruta) VALUES (1, 'C:\\Peliculas\\Pelicula.SWF');\n"
            "INSERT INTO elemento (codigo, ruta) VALUES (2, 'web\\index.htm');\n"
            "INSERT INTO elemento (codigo, ruta) VALUES (3, 'css\\x.css');\n"
            "INSERT INTO elemento (codigo, ruta) VALUES (4, 'd:Canción.mp3');\n"
            "INSERT INTO elemento (codigo, ruta) VALUES (5, 'media/sonidos/Campana.wav');\n"
            "INSERT INTO archivo (codigo, elemento, archivo, nombre) VALUES (1, 2, 3, 'estilo.css');\n"));
        SetContent(1, "swf-bytes");
        SetContent(2, "<html/>");
        SetContent(3, "body{}");
        SetContent(4, "mp3");
        SetContent(5, "wav");
    }

    // The content found for the name, or "none".
    QByteArray Read(int code, const QString& name)
    {
        // Each call makes its own connection and stream, so cases share no open stream or
        // position.
        TConnection connection;
        connection.SetParams(DataSettings.Book);
        TDBaseStream stream;
        if (!stream.Open(code, name, connection))
            return "none";
        return stream.readAll();
    }
};

TEST_F(BookStreamTest, FindsOwnAndAttachedFilesByName)
{
    // A name matches the last part of ruta, or archivo.nombre for an attached file, with ASCII
    // letters folded.
    const std::tuple<int, const char*, QByteArray> cases[] = {
        {1, "Pelicula.SWF", "swf-bytes"},
        {1, "pelicula.swf", "swf-bytes"},
        {1, "PELICULA.SWF", "swf-bytes"},
        {2, "INDEX.htm", "<html/>"},
        {2, "estilo.css", "body{}"},
        {2, "x.css", "none"},  // the attached element's own name is not the file's name
        {2, "nada.txt", "none"},
        {4, "canción.mp3", "mp3"},
        {4, "CANCIÓN.MP3", "none"},  // only ASCII letters fold
        {5, "campana.wav", "wav"},   // paths stored with either separator
        {9, "Pelicula.SWF", "none"},
    };
    for (const auto& [code, name, content] : cases)
        EXPECT_EQ(Read(code, QString::fromUtf8(name)), content) << code << " " << name;
    // No lookup, found or not, shows a box.
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(BookStreamTest, ReadsAndSeeksButNeverWrites)
{
    TConnection connection;
    connection.SetParams(DataSettings.Book);
    TDBaseStream stream;
    // Before Open the stream has no content and a read returns 0.
    EXPECT_EQ(stream.size(), 0);
    char byte;
    EXPECT_EQ(stream.read(&byte, 1), 0);
    ASSERT_TRUE(stream.Open(1, QStringLiteral("pelicula.swf"), connection));
    EXPECT_EQ(stream.size(), 9);
    ASSERT_TRUE(stream.seek(4));
    EXPECT_EQ(stream.read(3), QByteArray("byt"));
    // 10 is past the 9-byte content, so the seek fails.
    EXPECT_FALSE(stream.seek(10));
    // Writing is refused: write returns 0 or -1.
    EXPECT_LE(stream.write("x", 1), 0);
    // The failed seek leaves the stream readable from 0.
    ASSERT_TRUE(stream.seek(0));
    EXPECT_EQ(stream.readAll(), QByteArray("swf-bytes"));
}

TEST_F(BookStreamTest, AConnectionFailureIsReportedOnceOnTheGuiThread)
{
    TDatabaseParams missing = DataSettings.Book;
    missing.FileName = QStringLiteral("missing.fdb");
    {
        TConnection connection;
        connection.SetParams(missing);
        TDBaseStream stream;
        // On the test's own thread the failure shows its box before Open returns, with the
        // stream's ErrorText as text.
        EXPECT_FALSE(stream.Open(1, QStringLiteral("Pelicula.SWF"), connection));
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(ShownBoxes()[0].text, stream.ErrorText());
    }
    ShownBoxes().clear();
    std::thread worker([&] {
        TConnection connection;
        connection.SetParams(missing);
        // Given the worker's thread, the stream leaves its box to the main thread: nothing is
        // shown until that thread processes events.
        TDBaseStream stream(QThread::currentThread());
        EXPECT_FALSE(stream.Open(1, QStringLiteral("Pelicula.SWF"), connection));
    });
    worker.join();  // the worker never waited for the box
    EXPECT_TRUE(ShownBoxes().empty());
    // processEvents delivers the pending box on the thread running the test.
    QCoreApplication::processEvents();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].onGuiThread);
}

TEST_F(BookStreamTest, StreamsOnTwoThreadsAreSerialised)
{
    // created is set once the worker's TDBaseStream is constructed, so it shows whether
    // construction blocked.
    std::atomic<bool> created{false};
    QByteArray workerRead;
    auto first = std::make_unique<TDBaseStream>();
    TConnection connection;
    connection.SetParams(DataSettings.Book);
    ASSERT_TRUE(first->Open(2, QStringLiteral("estilo.css"), connection));

    std::thread worker([&] {
        TConnection own;
        own.SetParams(DataSettings.Book);
        TDBaseStream second(QThread::currentThread());
        created = true;
        if (second.Open(1, QStringLiteral("pelicula.swf"), own))
            workerRead = second.readAll();
    });
    // 300 ms gives the worker time to reach the constructor; while first lives it stays blocked
    // there.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(created);
    EXPECT_EQ(first->readAll(), QByteArray("body{}"));
    // The same thread may hold the lock more than once.
    {
        // A second stream on the thread already holding the lock is built and destroyed without
        // blocking.
        TDBaseStream nested;
    }
    // Destroying first releases the lock, letting the worker construct, open and read.
    first.reset();
    worker.join();
    EXPECT_TRUE(created);
    EXPECT_EQ(workerRead, QByteArray("swf-bytes"));
}

TEST_F(BookStreamTest, ConnectionTakesNewSettingsAndReconnects)
{
    TConnection connection;
    connection.SetParams(DataSettings.Book);
    // Connect(true) connects from the settings alone, and the connection owns its database.
    ASSERT_TRUE(connection.Connect(true));
    EXPECT_TRUE(connection.OwnsDatabase());
    EXPECT_EQ(connection.GetDatabase().DatabaseName(), bookPath);

    // New settings drop the open connection; the next Connect uses the Users database.
    connection.SetParams(DataSettings.Users);
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_TRUE(connection.Connect(true));
    SqlHandle sql;
    InitSqlHandle(sql, connection.GetQuery2());
    // postit in the Users database has no rows.
    sql.ExecSQL(QStringLiteral("SELECT COUNT(*) AS n FROM postit"));
    EXPECT_EQ(sql.FieldInt(QStringLiteral("n")), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(BookStreamTest, ConnectionFailureShowsOneBoxOrRaises)
{
    TDatabaseParams missing = DataSettings.Book;
    missing.FileName = QStringLiteral("missing.fdb");
    TConnection connection;
    connection.SetParams(missing);
    // With true the failure is shown in one box and Connect returns false.
    EXPECT_FALSE(connection.Connect(true));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ShownBoxes()[0].flags, 16u);
    // With false the same failure raises EDatabaseError and shows no further box.
    EXPECT_THROW(connection.Connect(false), EDatabaseError);
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(BookStreamTest, ABorrowedConnectionKeepsItsLendersName)
{
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    // Closed, so Connect on the borrowed connection must open it again.
    module.IBDatabase1.Close();
    auto borrowed = TConnection::CreateOnDatabase(module.IBDatabase1);
    // FileName set on the borrower does not replace the lent database's name, as checked below.
    borrowed->FileName = QStringLiteral("elsewhere.fdb");
    ASSERT_TRUE(borrowed->Connect(false));
    EXPECT_FALSE(borrowed->OwnsDatabase());
    EXPECT_EQ(module.IBDatabase1.DatabaseName(), bookPath);
    SqlHandle sql;
    InitSqlHandle(sql, borrowed->GetQuery());
    sql.OpenWithParam(QStringLiteral("SELECT ruta FROM elemento WHERE codigo= :codigo"), QStringLiteral("codigo"), 2);
    EXPECT_EQ(sql.FieldString(QStringLiteral("ruta")), QStringLiteral("web\\index.htm"));
    sql.Close();
    borrowed.reset();
    // Destroying the borrower leaves the lent database connected.
    EXPECT_TRUE(module.IBDatabase1.Connected());  // never freed nor closed by the borrower
}

}  // namespace
