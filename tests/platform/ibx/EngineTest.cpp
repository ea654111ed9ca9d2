// The embedded engine among other processes: the lock folder it keeps, a database another process
// has open, and another process that holds the engine's init lock.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/InitLockHolder.h"
#include "tests/fixtures/IsqlSession.h"
#include "tests/fixtures/TestAccounts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sys/resource.h>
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

// The check as the user makes it: run by root, in a child that has become the user; false when
// the child could not tell.
bool AsUser(const kovtest::TAccount& user, const std::function<bool()>& check)
{
    if (!kovtest::RunningAsRoot())
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        kovtest::BecomeInChild(user);
        // An error thrown back into the test would run the rest of the program in the child.
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(EngineLockFolderTest, TheFolderTheUserSetIsKept)
{
    kovtest::TempDir dir;
    NewDatabase(dir, QStringLiteral("a.fdb"));
    EXPECT_EQ(ibx::EngineLockFolder(), ownLockFolder.Dir.path());
    EXPECT_TRUE(QFile::exists(ownLockFolder.Dir.filePath(QStringLiteral("fb_init"))));
}

// Whether a user who is not root can write the engine's locks in a folder it was given. Run as
// root, each check runs in a child that has become the first test user; the folders are made by
// root for that user or for another account ("nobody").
TEST(EngineLockFolderTest, FoldersAUserCanAndCannotWrite)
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
        EXPECT_EQ(AsUser(user, [&] { return ibx::EngineFolderWritable(folder); }), c.Usable);
        if (!root)
            ::chmod(QFile::encodeName(folder).constData(), 0700);  // so that the folder can be removed
    }
}

// Whether a user shares the machine-wide lock folder: only as the server package or root left
// it, since any user can make that name in /tmp first. Run as root, the folders are laid by root
// and judged in a child that has become the first test user; run by that user, only the cases
// it can lay itself.
TEST(EngineLockFolderTest, TheMachineFolderIsSharedOnlyAsItsOwnerLeftIt)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    const kovtest::TAccount user = accounts.front();
    const bool root = kovtest::RunningAsRoot();
    const std::optional<kovtest::TAccount> server = kovtest::AccountOf(::getpwnam("firebird"));
    const std::optional<kovtest::TAccount> nobody = kovtest::AccountOf(::getpwnam("nobody"));
    enum TOwner { Root, Server, User, Nobody };
    enum TGroup { RootGroup, ServerGroup, UserGroup };
    const auto uid = [&](TOwner owner) {
        return owner == Root ? uid_t(0) : owner == Server ? server->Uid : owner == User ? user.Uid : nobody->Uid;
    };
    const auto gid = [&](TGroup group) {
        return group == RootGroup ? gid_t(0) : group == ServerGroup ? server->Gid : user.Gid;
    };
    const struct {
        const char* Case;
        bool NeedsRoot;
        TOwner Owner;
        TGroup Group;
        mode_t Mode;          // 0: no folder at all
        bool Link;            // the name is a link to the folder
        bool LockedInitFile;  // an init lock of root's that the user cannot open
        bool Usable;
        bool GoneFile = false;  // an engine file listed, gone before it is looked at
    } cases[] = {
        {"no folder: never made here, whoever could make it", false, User, UserGroup, 0, false, false, false},
        {"the user's own folder", false, User, UserGroup, 0700, false, false, false},
        {"root's folder given to the user's group", true, Root, UserGroup, 0770, false, false, true},
        {"the server's folder given to the user's group", true, Server, UserGroup, 0770, false, false, true},
        {"the server's folder, the user not of its group", true, Server, ServerGroup, 0770, false, false, false},
        {"root's folder closed to the user", true, Root, RootGroup, 0755, false, false, false},
        {"root's folder open to all, as /tmp is", true, Root, RootGroup, 01777, false, false, false},
        {"root's folder open to all", true, Root, RootGroup, 0777, false, false, false},
        {"another user's folder open to all", true, Nobody, RootGroup, 0777, false, false, false},
        {"a link to root's folder given to the user's group", true, Root, UserGroup, 0770, true, false, false},
        {"root's folder given to the user's group, with an init lock it cannot open", true, Root, UserGroup, 0770,
         false, true, false},
        // A process's monitor file that the engine removes as it ends, between the listing and the look.
        {"root's folder given to the user's group, as a file in it goes", true, Root, UserGroup, 0770, false, false,
         true, true},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && !root)
            continue;
        if (c.Owner == Server && !server)
            continue;
        SCOPED_TRACE(c.Case);
        kovtest::TempDir parent;
        ASSERT_EQ(::chmod(QFile::encodeName(parent.Path()).constData(), 0755), 0);
        const QString real = parent.File(QStringLiteral("real"));
        const QString folder = c.Link ? parent.File(QStringLiteral("firebird")) : real;
        if (c.Mode != 0) {
            ASSERT_TRUE(QDir().mkdir(real));
            if (c.LockedInitFile) {
                QFile init(real + QStringLiteral("/fb_init"));
                ASSERT_TRUE(init.open(QIODevice::WriteOnly));
                init.close();
                ASSERT_EQ(::chmod(QFile::encodeName(init.fileName()).constData(), 0600), 0);
            }
            // Listed as a file, found by no look: the same as a file removed right after the listing.
            if (c.GoneFile)
                ASSERT_TRUE(QFile::link(real + QStringLiteral("/gone"), real + QStringLiteral("/fb12_monitor_gone")));
            if (root)
                ASSERT_EQ(::chown(QFile::encodeName(real).constData(), uid(c.Owner), gid(c.Group)), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.Mode), 0);
            if (c.Link)
                ASSERT_TRUE(QFile::link(real, folder));
        }
        EXPECT_EQ(AsUser(user, [&] { return ibx::MachineFolderUsable(folder); }), c.Usable);
        EXPECT_FALSE(c.Mode == 0 && QFile::exists(folder)) << "the folder was made";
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
    kovtest::TInitLockHolder holder(ownLockFolder.Dir.path());
    ASSERT_TRUE(holder.Holds());

    const auto wait = ibx::EngineWait();
    ibx::SetEngineWait(std::chrono::milliseconds(1000));
    const std::optional<EEngineError> error = OpenError(path);
    ibx::SetEngineWait(wait);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Fault, TEngineFault::Busy);
    EXPECT_EQ(error->Holder.Pid, holder.Pid());
    EXPECT_EQ(error->Holder.Name, QStringLiteral("flock"));
    EXPECT_EQ(ibx::AbandonedEngineCalls(), 1);

    holder.Release();
    EXPECT_TRUE(kovtest::WaitFor([] { return ibx::AbandonedEngineCalls() == 0; }, 60000));
    EXPECT_FALSE(OpenError(path).has_value());
}

// A program started while a database is open (a helper, a document's viewer) gets none of the
// engine's files: once this process closes the database, another one opens it while that program
// still runs.
TEST(EngineTest, AProgramStartedWhileADatabaseIsOpenHoldsNoneOfItsFiles)
{
    kovtest::TempDir dir;
    const QString path = NewDatabase(dir, QStringLiteral("libro.fdb"));
    TIBDatabase database;
    Connect(database, path);
    QProcess child;
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("ls -l /proc/$$/fd; echo listed; exec sleep 60")});
    QByteArray open;
    while (!open.contains("listed\n") && child.waitForReadyRead(30000))
        open += child.readAllStandardOutput();
    ASSERT_TRUE(open.contains("listed\n"));
    database.Close();

    EXPECT_FALSE(open.contains(QFile::encodeName(path))) << open.toStdString();
    EXPECT_FALSE(open.contains(QFile::encodeName(ownLockFolder.Dir.path()))) << open.toStdString();
    kovtest::TIsqlSession other(path, ownLockFolder.Dir.path());
    EXPECT_TRUE(other.Answers()) << other.Output().toStdString();
    child.kill();
    child.waitForFinished();
}

// A user who may start no more processes or threads (ulimit -u): a call on the engine, which runs
// on a thread of its own, is refused saying that limit, not in the words of a damaged book or of
// the system's error.
TEST(EngineTest, ACallWithoutAThreadSaysTheProcessLimit)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    kovtest::TempDir dir;
    const QString path = NewDatabase(dir, QStringLiteral("libro.fdb"));
    ibx::EngineLockFolder();  // chosen here, as the program's start chooses it
    EXPECT_TRUE(AsUser(accounts.front(), [&] {
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            return false;
        const std::optional<EEngineError> error = OpenError(path);
        return error && error->Fault == TEngineFault::Refused && error->Message().contains(QStringLiteral("ulimit -u"));
    }));
}
