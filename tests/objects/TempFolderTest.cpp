// The process's private temporary folder: made only where no other user can take it away or put
// something else in its place, and removed through what the process holds, never through a path
// that another program could have turned into a link meanwhile. A process makes that folder once,
// so each case makes it in a child of its own (this program never makes one itself); run by root,
// the child is the first test user.
#include "objects/FileUtils.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool MakeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(Encoded(path).constData(), mode) == 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The user the children run as, who owns the test's folders; nobody, for another user's folder.
struct TUsers {
    kovtest::TAccount User;
    std::optional<kovtest::TAccount> Other;
};

TUsers Users()
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    return {accounts.empty() ? kovtest::TAccount{} : accounts.front(),
            kovtest::RunningAsRoot() ? kovtest::AccountOf(::getpwnam("nobody")) : std::nullopt};
}

std::optional<kovtest::TAccount> ChildAccount(const TUsers& users)
{
    return kovtest::RunningAsRoot() ? std::optional(users.User) : std::nullopt;
}

}  // namespace

// TMPDIR names where the folder goes only when no other user can take away or replace a folder
// of the user's there: the folder and every folder (and link) on the way to it are root's or the
// user's and closed to other users' writing, but for a sticky folder. Otherwise the folder goes
// to /tmp. Either way it is the user's alone, and gone once removed.
TEST(TempFolder, ItIsMadeOnlyWhereNoOtherUserCanTakeItAwayOrReplaceIt)
{
    const TUsers users = Users();
    ASSERT_FALSE(users.User.Name.isEmpty()) << kovtest::kNoTestAccounts;
    const struct {
        const char* Case;
        bool NeedsRoot;
        // Lays out the folders in a folder of the user's; what TMPDIR says, empty for nothing.
        std::function<QString(const QString& beside)> Lay;
        const char* Theirs;  // a folder laid there that another user owns
        bool Used;           // the folder goes into the one TMPDIR names, else into /tmp
    } cases[] = {
        {"no TMPDIR", false, [](const QString&) { return QString(); }, "", false},
        {"a folder of the user's own", false,
         [](const QString& beside) {
             MakeFolder(beside + "/own", 0700);
             return beside + "/own";
         },
         "", true},
        {"a sticky folder all can write, of the user's", false,
         [](const QString& beside) {
             MakeFolder(beside + "/sticky", 01777);
             return beside + "/sticky";
         },
         "", true},
        {"a folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/open", 0777);
             return beside + "/open";
         },
         "", false},
        {"the user's own folder inside a folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/open/mine", 0700);
             ::chmod(Encoded(beside + "/open").constData(), 0777);
             return beside + "/open/mine";
         },
         "", false},
        {"a link to the user's own folder, in a folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/own", 0700);
             MakeFolder(beside + "/open", 0777);
             QFile::link(beside + "/own", beside + "/open/link");
             return beside + "/open/link";
         },
         "", false},
        {"a relative path", false, [](const QString&) { return QStringLiteral("relativa"); }, "", false},
        {"another user's sticky folder", true,
         [](const QString& beside) {
             MakeFolder(beside + "/theirs", 01777);
             return beside + "/theirs";
         },
         "theirs", false},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && !users.Other)
            continue;
        SCOPED_TRACE(c.Case);
        kovtest::TempDir beside;
        const QString tmpdir = c.Lay(beside.Path());
        ASSERT_TRUE(kovtest::GiveTo(beside.Path(), users.User));
        if (*c.Theirs)
            ASSERT_TRUE(kovtest::GiveTo(beside.File(QString::fromLatin1(c.Theirs)), *users.Other));
        const std::optional<QByteArray> answer = kovtest::InChild(
            [&] {
                if (tmpdir.isEmpty())
                    qunsetenv("TMPDIR");
                else
                    qputenv("TMPDIR", Encoded(tmpdir));
                const QString folder = PrivateTempFolder();
                struct stat info {};
                const bool own = ::lstat(Encoded(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                                 info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
                RemovePrivateTempFolder();
                return Encoded(folder) + '\n' + (own ? "own" : "not own") + '\n' +
                       (QFileInfo::exists(folder) ? "left" : "gone");
            },
            ChildAccount(users));
        ASSERT_TRUE(answer);
        const QList<QByteArray> lines = answer->split('\n');
        ASSERT_EQ(lines.size(), 3) << answer->toStdString();
        const QFileInfo folder(QFile::decodeName(lines[0]));
        EXPECT_EQ(folder.path(), c.Used ? tmpdir : QStringLiteral("/tmp"));
        EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("libro-"))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "own");
        EXPECT_EQ(lines[2], "gone");
    }
}

// The folder is removed through the descriptors its process holds. Renamed away and swapped for
// a link to another folder, it takes nothing of that folder with it; the links in it go without
// what they lead to. A start's sweep of the folders killed processes left works the same way, and
// keeps the folder of a process that runs, one still being made, and a link.
TEST(TempFolder, ItIsRemovedThroughWhatTheProcessHolds)
{
    const TUsers users = Users();
    ASSERT_FALSE(users.User.Name.isEmpty()) << kovtest::kNoTestAccounts;
    kovtest::TempDir beside;
    const QString place = beside.File("tmp"), outside = beside.File("outside");
    ASSERT_TRUE(MakeFolder(place, 0700) && MakeFolder(outside + "/sub", 0700));
    ASSERT_TRUE(WriteFile(outside + "/keep.txt", "keep") && WriteFile(outside + "/sub/deep.txt", "deep"));
    // Folders left in the place: by a killed process, by one that runs, by one being made.
    for (const char* name : {"libro-muerto", "libro-activo"}) {
        ASSERT_TRUE(MakeFolder(place + "/" + name + "/sub", 0700));
        ASSERT_TRUE(WriteFile(place + "/" + name + "/.en-uso", ""));
        ASSERT_TRUE(QFile::link(outside, place + "/" + name + "/sub/fuera"));
    }
    ASSERT_TRUE(MakeFolder(place + "/libro-nacido", 0700));
    ASSERT_TRUE(QFile::link(outside, place + "/libro-enlace"));
    ASSERT_TRUE(kovtest::GiveTo(beside.Path(), users.User));
    const QStringList outsideBefore = kovtest::TreeOf(outside);
    // The process that runs holds its folder's lock.
    const int running = ::open(Encoded(place + "/libro-activo").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    const std::optional<QByteArray> answer = kovtest::InChild(
        [&] {
            qputenv("TMPDIR", Encoded(place));
            RemoveLeftPrivateTempFolders();
            const QString folder = PrivateTempFolder();
            if (!folder.startsWith(place + "/") || !WriteFile(folder + "/a.txt", "a") ||
                !MakeFolder(folder + "/sub", 0500) || !QFile::link(outside, folder + "/fuera") ||
                !QFile::link(outside + "/keep.txt", folder + "/keep-link"))
                return QByteArray("not made");
            // Another program renames the folder away and puts a link to another folder in its place.
            if (::rename(Encoded(folder).constData(), Encoded(place + "/movida").constData()) != 0 ||
                !QFile::link(outside, folder))
                return QByteArray("not swapped");
            RemovePrivateTempFolder();
            return Encoded(folder);
        },
        ChildAccount(users));
    ::close(running);
    ASSERT_TRUE(answer);
    const QString folder = QFile::decodeName(*answer);
    ASSERT_TRUE(folder.startsWith(place + "/")) << answer->toStdString();
    EXPECT_EQ(kovtest::TreeOf(outside), outsideBefore);
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
    EXPECT_EQ(QDir(place + "/movida").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(place + "/libro-muerto"));
    EXPECT_TRUE(QFileInfo::exists(place + "/libro-activo/sub/fuera"));
    EXPECT_TRUE(QFileInfo(place + "/libro-nacido").isDir());
    EXPECT_TRUE(QFileInfo(place + "/libro-enlace").isSymLink());
}
