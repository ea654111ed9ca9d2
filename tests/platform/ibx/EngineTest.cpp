// The embedded engine among other processes: the lock folder it keeps, a database another process
// has open, and another process that holds the engine's init lock.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/IsqlSession.h"
#include "tests/fixtures/TestAccounts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

namespace {

// This program's engine keeps its locks in a folder of its own, as a user's FIREBIRD_LOCK says,
// so that holding them stops no other test program. Set before the engine first runs.
struct TOwnLockFolder {
    TOwnLockFolder() { qputenv("FIREBIRD_LOCK", QFile::encodeName(Dir.path())); }
    QTemporaryDir Dir;
};
const TOwnLockFolder ownLockFolder;

QString NewDatabase(const kovtest::TempDir& dir, const QString& name)
{
    return kovtest::CreateScriptDatabase(dir, name, QStringLiteral("CREATE TABLE t (n INTEGER);\n"));
}

void Connect(TIBDatabase& database, const QString& path)
{
    database.SetDatabaseName(path);
    database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    database.Open();
}

// The engine's error for opening the database, or none.
std::optional<EEngineError> OpenError(const QString& path)
{
    TIBDatabase database;
    try {
        Connect(database, path);
    } catch (const EEngineError& e) {
        return e;
    }
    database.Close();
    return std::nullopt;
}

}  // namespace

TEST(EngineLockFolderTest, TheFolderTheUserSetIsKept)
{
    kovtest::TempDir dir;
    NewDatabase(dir, QStringLiteral("a.fdb"));
    EXPECT_EQ(ibx::EngineLockFolder(), ownLockFolder.Dir.path());
    EXPECT_TRUE(QFile::exists(ownLockFolder.Dir.filePath(QStringLiteral("fb_init"))));
}

// Whether a user who is not root can keep the engine's locks in a folder. Run as root, each
// check runs in a child that has become the first test user; the folders are made by root for
// that user or for another account ("nobody"), as the server package and other users leave them.
TEST(EngineLockFolderTest, FoldersAUserCanAndCannotUse)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    const kovtest::TAccount user = accounts.front();
    const bool root = kovtest::RunningAsRoot();
    const kovtest::TAccount other = root ? *kovtest::AccountOf(::getpwnam("nobody")) : user;
    enum TOwner { User, Other };
    struct TFile {
        const char* Name;
        TOwner Owner;
        mode_t Mode;
    };
    const struct {
        const char* Case;
        bool NeedsRoot;
        TOwner Owner;
        mode_t Mode;  // 0: no folder at all
        std::vector<TFile> Files;
        bool Usable;
    } cases[] = {
        {"no folder yet, in a folder the user may write", false, User, 0, {}, true},
        {"the user's own folder with its engine files",
         false,
         User,
         0700,
         {{"fb_init", User, 0660}, {"fb_lock_1", User, 0660}},
         true},
        {"the user's own folder, not writable", false, User, 0500, {}, false},
        {"the user's own folder with an engine file it cannot write",
         false,
         User,
         0700,
         {{"fb_init", User, 0440}},
         false},
        {"the server's folder, closed to others", true, Other, 0770, {{"fb_init", Other, 0660}}, false},
        {"another's folder open to all, without engine files", true, Other, 0777, {}, true},
        {"another's folder open to all, with another's init lock",
         true,
         Other,
         0777,
         {{"fb_init", Other, 0660}},
         false},
        {"another's folder open to all, with another's lock table",
         true,
         Other,
         0777,
         {{"fb_lock_2", Other, 0660}},
         false},
        {"another's folder open to all, with another's file of its own",
         true,
         Other,
         0777,
         {{"fb_rename_guard", Other, 0600}},
         true},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && !root)
            continue;
        SCOPED_TRACE(c.Case);
        kovtest::TempDir parent;
        ASSERT_TRUE(kovtest::GiveTo(parent.Path(), user));
        const QString folder = parent.File(QStringLiteral("locks"));
        if (c.Mode != 0) {
            ASSERT_TRUE(QDir().mkdir(folder));
            for (const TFile& file : c.Files) {
                const QString path = folder + QLatin1Char('/') + QLatin1String(file.Name);
                QFile made(path);
                ASSERT_TRUE(made.open(QIODevice::WriteOnly));
                made.close();
                ASSERT_TRUE(kovtest::GiveTo(path, file.Owner == User ? user : other));
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), file.Mode), 0);
            }
            const kovtest::TAccount& owner = c.Owner == User ? user : other;
            if (root)
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), owner.Uid, owner.Gid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.Mode), 0);
        }
        if (!root) {
            EXPECT_EQ(ibx::EngineFolderUsable(folder), c.Usable);
            ::chmod(QFile::encodeName(folder).constData(), 0700);  // so that the folder can be removed
            continue;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            kovtest::BecomeInChild(user);
            ::_exit(ibx::EngineFolderUsable(folder) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.Usable);
    }
}

// A database file is one process's at a time, whichever lock folder each process uses: the
// engine locks the file itself. The second process is refused, told which process has it, and the
// first goes on undisturbed.
TEST(EngineTest, ABookOpenInAnotherProcessIsRefusedWithItsHolder)
{
    QTemporaryDir otherLocks;
    for (const QString& folder : {ownLockFolder.Dir.path(), otherLocks.path()}) {
        SCOPED_TRACE(folder.toStdString());
        kovtest::TempDir dir;
        const QString path = NewDatabase(dir, QStringLiteral("libro.fdb"));
        kovtest::TIsqlSession other(path, folder);
        ASSERT_TRUE(other.Answers()) << other.Output().toStdString();

        const std::optional<EEngineError> error = OpenError(path);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Fault, TEngineFault::InUse);
        EXPECT_EQ(error->Subject, path);
        EXPECT_EQ(error->Holder.Pid, other.Pid());
        EXPECT_EQ(error->Holder.Name, QStringLiteral("isql-fb"));
        EXPECT_TRUE(other.Answers()) << other.Output().toStdString();
    }
}

// Another process that holds the engine's init lock (one that hangs while it starts or ends)
// keeps this one waiting only as long as the engine wait; then the attach is given up, names the
// holder, and completes by itself once the holder lets go, detaching what it opened.
TEST(EngineTest, AnEngineHeldByAnotherProcessIsWaitedForABoundedTime)
{
    kovtest::TempDir dir;
    const QString path = NewDatabase(dir, QStringLiteral("libro.fdb"));
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-o"), ownLockFolder.Dir.filePath(QStringLiteral("fb_init")), QStringLiteral("cat")});
    holder.write("held\n");
    ASSERT_TRUE(kovtest::WaitFor([&] { return holder.waitForReadyRead(100) || holder.bytesAvailable() > 0; }, 30000));

    const auto wait = ibx::EngineWait();
    ibx::SetEngineWait(std::chrono::milliseconds(1000));
    const std::optional<EEngineError> error = OpenError(path);
    ibx::SetEngineWait(wait);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Fault, TEngineFault::Busy);
    EXPECT_EQ(error->Holder.Pid, holder.processId());
    EXPECT_EQ(error->Holder.Name, QStringLiteral("flock"));
    EXPECT_EQ(ibx::AbandonedEngineCalls(), 1);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_TRUE(kovtest::WaitFor([] { return ibx::AbandonedEngineCalls() == 0; }, 60000));
    EXPECT_FALSE(OpenError(path).has_value());
}
