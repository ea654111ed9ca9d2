// The reader as people start it on a shared machine: as users who are not root, beside the
// Firebird server, on a display that can go away.
#include "platform/ibx/IBDatabase.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/XDisplay.h"
#include "tests/reader/app/ReaderProcess.h"

#include <memory>
#include <vector>
#include <sys/stat.h>

using kovtest::TAccount;
using readertest::ConfigLines;

namespace {

// The engine's machine-wide lock folder as the server package leaves it: its account's, closed
// to everyone else.
void LayTheServersLockFolder()
{
    const passwd* server = ::getpwnam("firebird");
    if (!kovtest::RunningAsRoot() || !server)
        return;
    ::mkdir("/tmp/firebird", 0770);
    ASSERT_EQ(::chown("/tmp/firebird", server->pw_uid, server->pw_gid), 0);
    ASSERT_EQ(::chmod("/tmp/firebird", 0770), 0);
}

// One user's reader on a copy of the one-page book of the user's own, with a private runtime
// folder; on the display named, else on no display at all.
class TUserReader {
public:
    TUserReader(const TAccount& account, const QString& display)
    {
        libro_ = readertest::PrepareReader(folder_, {});
        readertest::AddTheFirstPage(folder_);
        EXPECT_TRUE(kovtest::GiveTo(folder_.Path(), account));
        EXPECT_TRUE(kovtest::GiveTo(runtime_.Path(), account));
        QProcessEnvironment environment = readertest::ReaderEnvironment();
        environment.insert("HOME", account.Home);
        environment.insert("USER", account.Name);
        environment.insert("LOGNAME", account.Name);
        environment.insert("XDG_RUNTIME_DIR", runtime_.Path());
        environment.remove("FIREBIRD_LOCK");
        if (display.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", display);
        }
        reader_.setProcessEnvironment(environment);
        reader_.setWorkingDirectory(folder_.Path());
        reader_.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
        reader_.start(libro_, {});
    }

    ~TUserReader()
    {
        if (reader_.state() != QProcess::NotRunning) {
            reader_.kill();
            reader_.waitForFinished();
        }
    }
    TUserReader(const TUserReader&) = delete;
    TUserReader& operator=(const TUserReader&) = delete;

    QProcess& Process() { return reader_; }
    QString Errors() { return QString::fromLocal8Bit(reader_.readAllStandardError()); }
    QString File(const QString& name) const { return folder_.File(name); }
    // Reached once the first page has shown: the media module loads then.
    bool ShowsTheBook()
    {
        return readertest::WaitFor([&] { return readertest::ModuleMapped(reader_); }, 120000);
    }

private:
    kovtest::TempDir folder_;
    kovtest::TempDir runtime_;
    QString libro_;
    QProcess reader_;
};

// The reader's databases are free again: another process attaches and detaches both.
void ExpectTheBookFree(const TUserReader& reader)
{
    for (const QString name : {QStringLiteral("libro.fdb"), QStringLiteral("usuarios.fdb")}) {
        TIBDatabase database;
        database.SetDatabaseName(reader.File(name));
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        EXPECT_NO_THROW(database.Open()) << name.toStdString();
        EXPECT_NO_THROW(database.Close());
    }
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayTheServersLockFolder();
        accounts = kovtest::TestAccounts();
        ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    }
    std::vector<TAccount> accounts;
};

}  // namespace

// Each user reads a copy of the book of the user's own, made by root, at the same time as the
// other, whatever the server and the other users left in the engine's machine-wide folder.
TEST_F(SessionTest, UsersWhoAreNotRootReadTheirOwnBooksAtTheSameTime)
{
    std::vector<std::unique_ptr<TUserReader>> readers;
    for (const TAccount& account : accounts)
        readers.push_back(std::make_unique<TUserReader>(account, QString()));
    for (auto& reader : readers)
        ASSERT_TRUE(reader->ShowsTheBook()) << reader->Errors().toStdString();
    for (auto& reader : readers) {
        readertest::EndReader(reader->Process());
        EXPECT_TRUE(ConfigLines(reader->File("Libro.cfg")).contains("ShowClock=1"));
    }
}

// A logout ends the X server and asks the reader to end, in either order or at once. The reader
// ends within seconds, saves its settings, and leaves the book for the next reader.
TEST_F(SessionTest, AReaderWhoseDisplayGoesAwayEndsSavesAndLetsTheBookGo)
{
    for (const bool askedToEnd : {false, true}) {
        SCOPED_TRACE(askedToEnd ? "display ended with SIGTERM" : "display ended alone");
        kovtest::TXServer server(1024, 768);
        ASSERT_FALSE(server.Name().isEmpty());
        TUserReader reader(accounts.front(), server.Name());
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        if (askedToEnd)
            reader.Process().terminate();
        server.End();
        ASSERT_TRUE(reader.Process().waitForFinished(60000));
        const QString errors = reader.Errors();
        EXPECT_EQ(reader.Process().exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
        EXPECT_TRUE(ConfigLines(reader.File("Libro.cfg")).contains("ShowClock=1"));
        ExpectTheBookFree(reader);
    }
}
