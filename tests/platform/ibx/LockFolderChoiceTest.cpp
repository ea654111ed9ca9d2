// The engine's lock folder as FIREBIRD_LOCK names it: used only when no other user can lay the
// engine's files there, or links in their place, which the engine would write through. A folder
// passed over gives way to the one the engine takes without FIREBIRD_LOCK, and is named. A
// process chooses its lock folder once, so each case chooses in a child of its own (this program
// never chooses); run by root, the child is the first test user.
#include "platform/ibx/IBEngine.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool MakeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(Encoded(path).constData(), mode) == 0;
}

struct TChoice {
    QString Folder, Notice, Fault, Variable;
    bool MachineFolderUsable = false;
};

// The choice made in a child, as the user, with that runtime folder and FIREBIRD_LOCK.
std::optional<TChoice> ChoiceOf(const QString& lockFolder, const QString& runtime)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    const std::optional<kovtest::TAccount> user =
        kovtest::RunningAsRoot() && !accounts.empty() ? std::optional(accounts.front()) : std::nullopt;
    const std::optional<QByteArray> answer = kovtest::InChild(
        [&] {
            qputenv("XDG_RUNTIME_DIR", Encoded(runtime));
            qputenv("FIREBIRD_LOCK", Encoded(lockFolder));
            const QString folder = ibx::EngineLockFolder();
            return QStringList{folder, ibx::EngineLockFolderNotice(), ibx::EngineLockFolderFault(),
                               qEnvironmentVariable("FIREBIRD_LOCK"),
                               ibx::MachineFolderUsable(ibx::MachineLockFolder) ? "1" : "0"}
                .join(u'\n')
                .toUtf8();
        },
        user);
    if (!answer)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(*answer).split(u'\n');
    if (lines.size() != 5)
        return std::nullopt;
    return TChoice{lines[0], lines[1], lines[2], lines[3], lines[4] == u"1"};
}

}  // namespace

TEST(LockFolderChoiceTest, FirebirdLockIsUsedOnlyWhereNoOtherUserCanLayTheEnginesFiles)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    const bool root = kovtest::RunningAsRoot();
    const struct {
        const char* Case;
        bool NeedsRoot;
        // Lays out the folders beside the runtime folder; what FIREBIRD_LOCK says.
        std::function<QString(const QString& beside)> Lay;
        bool Used;            // else the engine's own choice without FIREBIRD_LOCK
        const char* Theirs;   // a folder laid there that root keeps (run by root)
        const char* Cause;    // why the notice says it is passed over ("<B>" is the folder beside)
        const char* NotMade;  // a folder that must not be made, relative to the folder beside
    } cases[] = {
        {"a folder of the user's own", false,
         [](const QString& beside) {
             MakeFolder(beside + "/locks", 0700);
             return beside + "/locks";
         },
         true, "", "", ""},
        {"a missing folder in a folder of the user's own is made", false,
         [](const QString& beside) {
             MakeFolder(beside + "/own", 0700);
             return beside + "/own/locks";
         },
         true, "", "", ""},
        {"a sticky folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/shared", 01777);
             return beside + "/shared";
         },
         false, "", "otros usuarios pueden escribir en la carpeta <B>/shared", ""},
        {"the user's own folder inside a folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/open/locks", 0700);
             ::chmod(Encoded(beside + "/open").constData(), 0777);
             return beside + "/open/locks";
         },
         false, "", "otros usuarios pueden escribir en la carpeta <B>/open, en el camino de <B>/open/locks", ""},
        {"the user's own folder reached through a link in a folder all can write", false,
         [](const QString& beside) {
             MakeFolder(beside + "/mine/locks", 0700);
             MakeFolder(beside + "/open", 0777);
             QFile::link(beside + "/mine", beside + "/open/link");
             return beside + "/open/link/locks";
         },
         false, "", "otros usuarios pueden escribir en la carpeta <B>/open, en el camino de <B>/open/link/locks", ""},
        {"the user's own folder open to others", false,
         [](const QString& beside) {
             MakeFolder(beside + "/locks", 0755);
             return beside + "/locks";
         },
         false, "", "otros usuarios pueden entrar en la carpeta <B>/locks", ""},
        {"a missing folder in a sticky folder is not made", false,
         [](const QString& beside) {
             MakeFolder(beside + "/shared", 01777);
             return beside + "/shared/locks";
         },
         false, "", "otros usuarios pueden escribir en la carpeta <B>/shared", "/shared/locks"},
        {"a relative path", false, [](const QString&) { return QStringLiteral("locks"); }, false, "",
         "la carpeta locks no es una ruta completa", ""},
        {"root's folder", true,
         [](const QString& beside) {
             MakeFolder(beside + "/roots", 0700);
             return beside + "/roots";
         },
         false, "roots", "la carpeta <B>/roots es de root, no de este usuario", ""},
        {"root's folder all can write", true,
         [](const QString& beside) {
             MakeFolder(beside + "/shared", 0777);
             return beside + "/shared";
         },
         false, "shared", "otros usuarios pueden escribir en la carpeta <B>/shared", ""},
        {"a file", false,
         [](const QString& beside) {
             QFile file(beside + "/locks");
             file.open(QIODevice::WriteOnly);
             return beside + "/locks";
         },
         false, "", "<B>/locks no es una carpeta", ""},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && !root)
            continue;
        SCOPED_TRACE(c.Case);
        kovtest::TempDir beside;
        const QString runtime = beside.File("run");
        ASSERT_TRUE(MakeFolder(runtime, 0700));
        const QString set = c.Lay(beside.Path());
        ASSERT_TRUE(kovtest::GiveTo(beside.Path(), accounts.front()));
        if (*c.Theirs)
            ASSERT_TRUE(
                kovtest::GiveTo(beside.File(QString::fromLatin1(c.Theirs)), *kovtest::AccountOf(::getpwuid(0))));

        const std::optional<TChoice> choice = ChoiceOf(set, runtime);
        ASSERT_TRUE(choice);
        const QString own = choice->MachineFolderUsable ? ibx::MachineLockFolder : runtime + "/firebird";
        EXPECT_EQ(choice->Folder, c.Used ? set : own);
        EXPECT_EQ(choice->Variable, choice->Folder);
        EXPECT_EQ(choice->Fault, QString());
        if (c.Used) {
            EXPECT_EQ(choice->Notice, QString());
            struct stat info {};
            EXPECT_EQ(::lstat(Encoded(set).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else {
            const QString cause = QString::fromUtf8(c.Cause).replace(QStringLiteral("<B>"), beside.Path());
            EXPECT_TRUE(choice->Notice.startsWith(
                QStringLiteral("La variable de entorno FIREBIRD_LOCK no se usa: %1. ").arg(cause)))
                << choice->Notice.toStdString();
            EXPECT_TRUE(choice->Notice.endsWith(
                QStringLiteral("El motor de bases de datos guarda sus bloqueos en la carpeta %1.").arg(own)))
                << choice->Notice.toStdString();
        }
        if (*c.NotMade)
            EXPECT_FALSE(QFileInfo::exists(beside.Path() + c.NotMade));
    }
}
