// The user's private runtime folder: taken from XDG_RUNTIME_DIR only when that folder is this
// user's alone, else made in the user's cache folder; never a name in a shared folder, and never
// one that is a link or is open to others.
#include "platform/shell/PrivateFolder.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// Gives the path in the file system's own encoding, the bytes that chmod, lstat, lchown and chown
// below are handed.
QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// mkpath also makes any missing folders above with the umask's mode, and chmod then sets the mode
// of the last folder only. The chmod is needed because mkpath obeys the umask: 0777 asked under a
// umask of 022 would otherwise be left at 0755. An existing folder is not an error, so its mode is
// simply reset.
bool MakeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(Encoded(path).constData(), mode) == 0;
}

// lstat judges a link itself, not what it leads to. When lstat fails, info stays zeroed and the
// result is 0. The 07777 mask drops the file type and keeps the permission, setuid, setgid and
// sticky bits.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    ::lstat(Encoded(path).constData(), &info);
    return info.st_mode & 07777;
}

}  // namespace

// Each case lays its folders in a fresh home, points the environment at them and checks the folder
// UserRuntimeFolder gives, or its fault.
TEST(PrivateFolderTest, TheRuntimeFolderIsTheUsersAloneWhereverItComesFrom)
{
    // Only root can hand a folder to another account, so cases that need that are skipped
    // otherwise.
    const bool root = kovtest::RunningAsRoot();
    const struct {
        const char* Case;
        bool NeedsRoot;
        // Lays the folders out in a fresh home and a folder beside it; the runtime folder
        // XDG_RUNTIME_DIR names, empty for none.
        std::function<QString(const QString& home, const QString& beside)> Lay;
        const char* Expected;  // relative to the home; "" for none
        const char* Fault;     // a part of the fault's text
    } cases[] = {
        {"a private runtime folder is used as it is", false,
         [](const QString&, const QString& beside) {
             // Mode 0700 makes the folder this user's alone, so it is taken as XDG_RUNTIME_DIR
             // names it.
             MakeFolder(beside + "/run", 0700);
             return beside + "/run";
         },
         "<beside>/run", ""},
        {"without one, a folder is made in the cache folder", false,
         [](const QString&, const QString&) { return QString(); }, ".cache/libro-runtime", ""},
        {"a runtime folder open to others is passed over", false,
         [](const QString&, const QString& beside) {
             // 0755 lets others enter the folder, which is enough for it to be passed over in
             // favour of the cache folder.
             MakeFolder(beside + "/run", 0755);
             return beside + "/run";
         },
         ".cache/libro-runtime", ""},
        {"a runtime folder that is a link is passed over", false,
         [](const QString&, const QString& beside) {
             MakeFolder(beside + "/real", 0700);
             // Here run is a link to a private folder; it is the link that is judged, so it is
             // passed over even though its target is 0700.
             QFile::link(beside + "/real", beside + "/run");
             return beside + "/run";
         },
         ".cache/libro-runtime", ""},
        {"a relative runtime folder is passed over", false,
         [](const QString&, const QString&) { return QString("run"); }, ".cache/libro-runtime", ""},
        {"the cache folder's own, open to others, is closed", false,
         [](const QString& home, const QString&) {
             // The folder already exists at 0777, and the check below still wants 0700 after the
             // call, so UserRuntimeFolder must close it rather than refuse it.
             MakeFolder(home + "/.cache/libro-runtime", 0777);
             return QString();
         },
         ".cache/libro-runtime", ""},
        {"a link in its place is refused, not followed", false,
         [](const QString& home, const QString& beside) {
             MakeFolder(beside + "/real", 0700);
             MakeFolder(home + "/.cache", 0700);
             // The link stands where the runtime folder would be made; the fault says it is a link
             // and nothing is made through it.
             QFile::link(beside + "/real", home + "/.cache/libro-runtime");
             return QString();
         },
         "", "es un enlace"},
        {"a file in its place is refused", false,
         [](const QString& home, const QString&) {
             MakeFolder(home + "/.cache", 0700);
             QFile file(home + "/.cache/libro-runtime");
             // Opening the file write-only creates it empty, and the file is closed when the
             // lambda returns.
             file.open(QIODevice::WriteOnly);
             return QString();
         },
         "", "no es una carpeta"},
        {"another user's folder in its place is refused", true,
         [](const QString& home, const QString&) {
             MakeFolder(home + "/.cache/libro-runtime", 0700);
             kovtest::GiveTo(home + "/.cache/libro-runtime", *kovtest::AccountOf(::getpwnam("nobody")));
             return QString();
         },
         "", "es de otro usuario"},
    };
    for (const auto& c : cases) {
        // Root-only cases are skipped rather than failed on an ordinary account.
        if (c.NeedsRoot && !root)
            continue;
        // Labels every failure below with the case's own text.
        SCOPED_TRACE(c.Case);
        // Fresh folders for each case, so no case sees what an earlier one laid.
        kovtest::TempDir home, beside;
        const QString runtime = c.Lay(home.Path(), beside.Path());
        kovtest::ScopedEnv homeVariable("HOME", home.Path());
        kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", QString());
        kovtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime);
        // The variable is removed rather than left empty, so the cache folder comes from HOME,
        // giving the <home>/.cache/libro-runtime the cases expect.
        qunsetenv("XDG_CACHE_HOME");
        // An empty answer from Lay means no runtime folder at all, so the variable is removed too.
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");

        const TPrivateFolder folder = UserRuntimeFolder();
        QString expected = QString::fromLatin1(c.Expected);
        // mid(8) cuts the eight characters of "<beside>"; for a beside folder /tmp/b,
        // "<beside>/run" gives /tmp/b/run. Anything else non-empty is taken relative to the home.
        expected = expected.startsWith("<beside>") ? beside.Path() + expected.mid(8)
                   : expected.isEmpty()            ? QString()
                                                   : home.File(expected);
        EXPECT_EQ(folder.Path, expected);
        if (!expected.isEmpty()) {
            EXPECT_EQ(folder.Fault, QString());
            // Only the permission bits are compared, so a folder made at 0777 must come out at
            // exactly 0700.
            EXPECT_EQ(ModeOf(expected) & 0777, 0700u);
            // The folder handed back must also pass the same check any other folder is judged by.
            EXPECT_EQ(PrivateFolderFault(expected), QString());
        } else {
            // A refusal must name the cause and the path, and end with the variable the path came
            // from; here that is HOME, since XDG_CACHE_HOME is unset.
            EXPECT_TRUE(folder.Fault.contains(QString::fromUtf8(c.Fault))) << folder.Fault.toStdString();
            EXPECT_TRUE(folder.Fault.contains(home.File(".cache/libro-runtime"))) << folder.Fault.toStdString();
            EXPECT_TRUE(folder.Fault.endsWith(u"variable de entorno HOME")) << folder.Fault.toStdString();
        }
    }
}

// A cache folder refused for the runtime folder is named with where it comes from, the variable
// the user mends: XDG_CACHE_HOME when it names the folder, else HOME.
TEST(PrivateFolderTest, ARefusedCacheFolderNamesTheVariableThatGaveIt)
{
    kovtest::TempDir home, beside;
    // One folder all can write, shared by both cases: first as the cache folder itself, then as
    // the home that holds .cache.
    MakeFolder(beside.File("open"), 0777);
    const struct {
        const char* Case;
        QString Home;
        QString Cache;  // empty: none set
        QString Says;
    } cases[] = {
        {"XDG_CACHE_HOME naming a folder others can write", home.Path(), beside.File("open"),
         QStringLiteral("; la carpeta de caché %1 es la que indica la variable de entorno XDG_CACHE_HOME")
             .arg(beside.File("open"))},
        {"a home others can write", beside.File("open"), QString(),
         QStringLiteral("; la carpeta de caché %1/.cache está en la carpeta personal que indica la variable de "
                        "entorno HOME")
             .arg(beside.File("open"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        kovtest::ScopedEnv homeVariable("HOME", c.Home);
        kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", c.Cache);
        kovtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", QString());
        // With no runtime folder set, only the cache folder is tried, so its refusal is the one
        // reported.
        qunsetenv("XDG_RUNTIME_DIR");
        if (c.Cache.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        const TPrivateFolder folder = UserRuntimeFolder();
        EXPECT_EQ(folder.Path, QString());
        // Only the end of the fault is compared: the part that names the variable, which differs
        // between the two cases.
        EXPECT_TRUE(folder.Fault.endsWith(c.Says)) << folder.Fault.toStdString();
    }
}

TEST(PrivateFolderTest, TheCacheFolderTheUserSetIsUsedWhenItIsAbsolute)
{
    kovtest::TempDir home, cache;
    kovtest::ScopedEnv homeVariable("HOME", home.Path());
    kovtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", QString());
    qunsetenv("XDG_RUNTIME_DIR");
    {
        kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", cache.Path());
        // An absolute XDG_CACHE_HOME is used as it is, with libro-runtime made inside it.
        EXPECT_EQ(UserRuntimeFolder().Path, cache.File("libro-runtime"));
    }
    // A relative XDG_CACHE_HOME is ignored, and the cache folder falls back to HOME/.cache.
    kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", QStringLiteral("relative/cache"));
    EXPECT_EQ(UserRuntimeFolder().Path, home.File(".cache/libro-runtime"));
}

TEST(PrivateFolderTest, ASubfolderIsMadePrivateInsideAPrivateFolder)
{
    kovtest::TempDir parent;
    // The parent is given as a TPrivateFolder with a path and no fault; the subfolder is made
    // inside it at 0700.
    const TPrivateFolder made = PrivateSubfolder({parent.Path(), QString()}, QStringLiteral("firebird"));
    EXPECT_EQ(made.Path, parent.File("firebird"));
    EXPECT_EQ(ModeOf(made.Path) & 0777, 0700u);
    // A parent at fault gives its fault, and nothing is made.
    const TPrivateFolder none = PrivateSubfolder({QString(), QStringLiteral("fallo")}, QStringLiteral("firebird"));
    EXPECT_EQ(none.Path, QString());
    EXPECT_EQ(none.Fault, QStringLiteral("fallo"));
}

// A folder is private only when the whole way to it is: a folder above it that another user owns
// or can write lets that user put a folder of its own in its place, so the runtime folder is
// refused with the folder at fault named, and nothing is made there. A sticky folder such as /tmp
// may lie on the way, since no other user can take away the folder inside it.
TEST(PrivateFolderTest, AFolderIsPrivateOnlyWhenTheWholeWayToItIs)
{
    const bool root = kovtest::RunningAsRoot();
    // The cases that give folders to another user need both root and a "nobody" account; if either
    // is missing they are skipped.
    const std::optional<kovtest::TAccount> nobody = kovtest::AccountOf(::getpwnam("nobody"));
    const struct {
        const char* Case;
        bool NeedsRoot;
        // Lays the folders out in a fresh home and a folder beside it; what XDG_RUNTIME_DIR and
        // XDG_CACHE_HOME name (empty for none).
        std::function<std::pair<QString, QString>(const QString& home, const QString& beside)> Lay;
        const char* Expected;  // relative to the home, or "<beside>/..."; "" for none
        const char* AtFault;   // the folder the fault names, as "<home>/..." or "<beside>/..."
        const char* Fault;     // a part of the fault's text
    } cases[] = {
        {"the user's own runtime folder inside a folder all can write is passed over", false,
         [](const QString&, const QString& beside) {
             // run itself is private, but the folder that holds it is 0777, so others could rename
             // it and put their own in its place; it is passed over for the cache folder, with no
             // fault.
             MakeFolder(beside + "/open", 0777);
             MakeFolder(beside + "/open/run", 0700);
             return std::pair(beside + "/open/run", QString());
         },
         ".cache/libro-runtime", "", ""},
        {"the user's own runtime folder reached through a link in a folder all can write is passed over", false,
         [](const QString&, const QString& beside) {
             MakeFolder(beside + "/mine/run", 0700);
             MakeFolder(beside + "/open", 0777);
             // The path goes through a link that sits in the open folder, so it is judged by where
             // the link lies, not by the private folder the link leads to.
             QFile::link(beside + "/mine", beside + "/open/link");
             return std::pair(beside + "/open/link/run", QString());
         },
         ".cache/libro-runtime", "", ""},
        {"a runtime folder inside a sticky folder is the user's", false,
         [](const QString&, const QString& beside) {
             // 01777 is sticky, so no other user can remove or rename run inside it, and run is
             // accepted.
             MakeFolder(beside + "/sticky", 01777);
             MakeFolder(beside + "/sticky/run", 0700);
             return std::pair(beside + "/sticky/run", QString());
         },
         "<beside>/sticky/run", "", ""},
        {"a cache folder that links to a folder all can write is refused", false,
         [](const QString& home, const QString& beside) {
             MakeFolder(beside + "/vcache", 0777);
             // The fault names vcache, where .cache leads, not the link.
             QFile::link(beside + "/vcache", home + "/.cache");
             return std::pair(QString(), QString());
         },
         "", "<beside>/vcache", "otros usuarios pueden escribir en la carpeta"},
        {"a cache folder that links to a missing folder in a sticky one is neither made nor used", false,
         [](const QString& home, const QString& beside) {
             MakeFolder(beside + "/sticky", 01777);
             // The link leads to a missing folder in a sticky one; the fault names <home>/.cache,
             // and the tree check below proves nothing was made in the sticky folder.
             QFile::link(beside + "/sticky/vcache", home + "/.cache");
             return std::pair(QString(), QString());
         },
         "", "<home>/.cache", "no se puede usar la carpeta"},
        {"a home others can write is refused", false,
         [](const QString& home, const QString&) {
             ::chmod(Encoded(home).constData(), 0770);
             return std::pair(QString(), QString());
         },
         "", "<home>", "otros usuarios pueden escribir en la carpeta"},
        {"a cache folder that links to another user's folder is refused", true,
         [&nobody](const QString& home, const QString& beside) {
             MakeFolder(beside + "/vcache", 0777);
             kovtest::GiveTo(beside + "/vcache", *nobody);
             QFile::link(beside + "/vcache", home + "/.cache");
             return std::pair(QString(), QString());
         },
         "", "<beside>/vcache", "es de otro usuario"},
        {"another user's cache folder is refused", true,
         [&nobody](const QString& home, const QString&) {
             MakeFolder(home + "/.cache", 0755);
             kovtest::GiveTo(home + "/.cache", *nobody);
             return std::pair(QString(), QString());
         },
         "", "<home>/.cache", "es de otro usuario"},
        {"a cache folder the user sets inside another user's folder is refused", true,
         [&nobody](const QString&, const QString& beside) {
             MakeFolder(beside + "/theirs/cache", 0755);
             ::chmod(Encoded(beside + "/theirs/cache").constData(), 0777);
             // theirs is made by MakeFolder's mkpath with the umask's mode and then given to
             // nobody; the fault names theirs, not the cache folder inside it.
             kovtest::GiveTo(beside + "/theirs", *nobody);
             return std::pair(QString(), beside + "/theirs/cache");
         },
         "", "<beside>/theirs", "es de otro usuario"},
        {"the user's own runtime folder reached through another user's link in a sticky folder is passed over", true,
         [&nobody](const QString&, const QString& beside) {
             MakeFolder(beside + "/mine/run", 0700);
             MakeFolder(beside + "/sticky", 01777);
             QFile::link(beside + "/mine", beside + "/sticky/link");
             ::lchown(Encoded(beside + "/sticky/link").constData(), nobody->Uid, nobody->Gid);
             return std::pair(beside + "/sticky/link/run", QString());
         },
         ".cache/libro-runtime", "", ""},
        {"the user's own runtime folder inside another user's folder is passed over", true,
         [&nobody](const QString&, const QString& beside) {
             MakeFolder(beside + "/theirs/run", 0700);
             ::chmod(Encoded(beside + "/theirs").constData(), 0755);
             kovtest::GiveTo(beside + "/theirs", *nobody);
             ::chown(Encoded(beside + "/theirs/run").constData(), ::getuid(), ::getgid());
             return std::pair(beside + "/theirs/run", QString());
         },
         ".cache/libro-runtime", "", ""},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && (!root || !nobody))
            continue;
        SCOPED_TRACE(c.Case);
        kovtest::TempDir home, beside;
        const auto [runtime, cache] = c.Lay(home.Path(), beside.Path());
        kovtest::ScopedEnv homeVariable("HOME", home.Path());
        kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", cache);
        kovtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime);
        if (cache.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        // A snapshot of beside, to prove that a refusal makes nothing there.
        const QStringList besideBefore = kovtest::TreeOf(beside.Path());

        // Unlike UserRuntimeFolder, this also sets XDG_RUNTIME_DIR in the process, as the two
        // checks below show: to the folder when one is found, and removed when it is refused.
        const TPrivateFolder folder = ProvideRuntimeFolder();
        QString expected = QString::fromLatin1(c.Expected);
        expected = expected.startsWith("<beside>") ? beside.Path() + expected.mid(8)
                   : expected.isEmpty()            ? QString()
                                                   : home.File(expected);
        EXPECT_EQ(folder.Path, expected) << folder.Fault.toStdString();
        // What the process and the programs it starts take for their runtime folder.
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected);
        // On a refusal the variable must be absent, not just empty.
        EXPECT_EQ(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), !expected.isEmpty());
        if (expected.isEmpty()) {
            const QString atFault = QString::fromLatin1(c.AtFault)
                                        .replace(QStringLiteral("<home>"), home.Path())
                                        .replace(QStringLiteral("<beside>"), beside.Path());
            // The folder at fault must follow the word "carpeta", so the check fails if the fault
            // names some other folder on the way.
            EXPECT_TRUE(folder.Fault.contains(QStringLiteral("carpeta %1").arg(atFault))) << folder.Fault.toStdString();
            EXPECT_TRUE(folder.Fault.contains(QString::fromUtf8(c.Fault))) << folder.Fault.toStdString();
            EXPECT_EQ(kovtest::TreeOf(beside.Path()), besideBefore);
        } else {
            EXPECT_EQ(folder.Fault, QString());
        }
    }
}

// Every refusal of a folder names the cause that applies to it, wherever the folder is named:
// FIREBIRD_LOCK's folder, the cache folder the runtime folder is made in, and TMPDIR. A folder of
// root's that all can write is shared with every user, not another user's; root's own folder is
// root's. Run as root, the folders are laid by root and judged in a child that has become the
// first test user; run by that user, only the cases it can lay itself.
TEST(PrivateFolderTest, EveryFaultOfAFolderNamesItsCause)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
    const kovtest::TAccount user = accounts.front();
    const bool root = kovtest::RunningAsRoot();
    const std::optional<kovtest::TAccount> nobody = kovtest::AccountOf(::getpwnam("nobody"));
    // Root's account is written out by hand: uid 0, gid 0.
    const kovtest::TAccount rootAccount{QStringLiteral("root"), 0, 0, QStringLiteral("/root")};
    // Gives the name alone, a link itself rather than what it leads to (root only).
    const auto own = [root](const QString& path, const kovtest::TAccount& owner) {
        // Without root no owner can be changed, so everything stays the running user's, which is
        // all the non-root cases need.
        if (root)
            ::lchown(Encoded(path).constData(), owner.Uid, owner.Gid);
    };
    // The mode is set again after the change of owner, so the mode the case asks for is the one in
    // place when the folder is judged.
    const auto folder = [&](const QString& path, mode_t mode, const kovtest::TAccount& owner) {
        MakeFolder(path, mode);
        own(path, owner);
        ::chmod(Encoded(path).constData(), mode);
    };
    // <P> is the folder named, <Q> the folder that holds it; "" is no fault.
    const struct {
        const char* Case;
        bool NeedsRoot;
        // Lays the folder named <P> in a folder of the user's own.
        std::function<void(const QString& p, const QString& q)> Lay;
        const char* Named;  // FIREBIRD_LOCK's folder
        const char* Cache;  // the cache folder without a runtime folder
        const char* Temp;   // TMPDIR
    } cases[] = {
        {"root's folder all can write", true, [&](const QString& p, const QString&) { folder(p, 0777, rootAccount); },
         "otros usuarios pueden escribir en la carpeta <P>", "otros usuarios pueden escribir en la carpeta <P>",
         "otros usuarios pueden escribir en la carpeta <P>"},
        {"root's sticky folder all can write", true,
         [&](const QString& p, const QString&) { folder(p, 01777, rootAccount); },
         "otros usuarios pueden escribir en la carpeta <P>", "otros usuarios pueden escribir en la carpeta <P>", ""},
        {"root's folder", true, [&](const QString& p, const QString&) { folder(p, 0755, rootAccount); },
         "la carpeta <P> es de root, no de este usuario", "no se puede crear la carpeta <P>/libro-runtime", ""},
        {"another user's folder all can write", true,
         [&](const QString& p, const QString&) { folder(p, 0777, *nobody); }, "la carpeta <P> es de otro usuario",
         "la carpeta <P> es de otro usuario", "la carpeta <P> es de otro usuario"},
        {"the user's folder all can write", false, [&](const QString& p, const QString&) { folder(p, 0777, user); },
         "otros usuarios pueden escribir en la carpeta <P>", "otros usuarios pueden escribir en la carpeta <P>",
         "otros usuarios pueden escribir en la carpeta <P>"},
        {"the user's folder others can enter", false, [&](const QString& p, const QString&) { folder(p, 0755, user); },
         "otros usuarios pueden entrar en la carpeta <P>", "", ""},
        {"the user's link to the user's folder", false,
         [&](const QString& p, const QString& q) {
             // The link is the user's and leads to the user's own private folder: FIREBIRD_LOCK's
             // folder refuses any link, while the cache folder and TMPDIR accept it.
             folder(q + "/real", 0700, user);
             QFile::link(q + "/real", p);
             own(p, user);
         },
         "<P> es un enlace, no una carpeta", "", ""},
        {"another user's link to the user's folder", true,
         [&](const QString& p, const QString& q) {
             folder(q + "/real", 0700, user);
             QFile::link(q + "/real", p);
             // With the link owned by nobody, the cache folder and TMPDIR name the link as another
             // user's, on the way to <P>.
             own(p, *nobody);
         },
         "<P> es un enlace, no una carpeta", "el enlace <P>, en el camino de <P>, es de otro usuario",
         "el enlace <P>, en el camino de <P>, es de otro usuario"},
        {"the user's folder in root's folder all can write", true,
         [&](const QString& p, const QString& q) {
             folder(p, 0700, user);
             // q already exists (it is made in the loop below), so this only changes its owner and
             // mode, to root's folder at 0777.
             folder(q, 0777, rootAccount);
         },
         "otros usuarios pueden escribir en la carpeta <Q>, en el camino de <P>",
         "otros usuarios pueden escribir en la carpeta <Q>, en el camino de <P>",
         "otros usuarios pueden escribir en la carpeta <Q>, en el camino de <P>"},
        {"the user's folder in another user's folder", true,
         [&](const QString& p, const QString& q) {
             folder(p, 0700, user);
             // q becomes nobody's at 0755; every use of p reports q as another user's, on the way
             // to p.
             folder(q, 0755, *nobody);
         },
         "la carpeta <Q>, en el camino de <P>, es de otro usuario",
         "la carpeta <Q>, en el camino de <P>, es de otro usuario",
         "la carpeta <Q>, en el camino de <P>, es de otro usuario"},
        {"a file", false,
         [&](const QString& p, const QString&) {
             QFile file(p);
             // An empty file in p's place, refused as not a folder by all three.
             file.open(QIODevice::WriteOnly);
             own(p, user);
         },
         "<P> no es una carpeta", "<P> no es una carpeta", "<P> no es una carpeta"},
    };
    for (const auto& c : cases) {
        if (c.NeedsRoot && (!root || !nobody))
            continue;
        SCOPED_TRACE(c.Case);
        // q is made at 0700 in a fresh folder, then beside is given to the user, so that as root
        // the user judging in the child can reach p.
        kovtest::TempDir beside;
        const QString q = beside.File("q"), p = q + "/p";
        ASSERT_TRUE(MakeFolder(q, 0700));
        ASSERT_TRUE(kovtest::GiveTo(beside.Path(), user));
        // The case lays p only after q exists, since several cases change q itself.
        c.Lay(p, q);
        // What the user is told of the folder as each of the three, judged as the user.
        const std::optional<QByteArray> answer = kovtest::InChild(
            [&] {
                // With XDG_CACHE_HOME at p and no runtime folder, UserRuntimeFolder must judge p
                // as the cache folder, and TMPDIR at p makes TemporaryPlace judge it too.
                qputenv("XDG_CACHE_HOME", Encoded(p));
                qunsetenv("XDG_RUNTIME_DIR");
                qputenv("TMPDIR", Encoded(p));
                // The three faults are joined with newlines in the order FIREBIRD_LOCK, cache
                // folder, TMPDIR, and sent back as one piece of text.
                return QStringList{NamedPrivateFolder(p).Fault, UserRuntimeFolder().Fault, TemporaryPlace().Fault}
                    .join(u'\n')
                    .toUtf8();
            },
            root ? std::optional(user) : std::nullopt);
        ASSERT_TRUE(answer);
        const QStringList said = QString::fromUtf8(*answer).split(u'\n');
        // The text must split into exactly three parts, one for each fault, so a fault that holds
        // a newline fails here.
        ASSERT_EQ(said.size(), 3);
        const char* const expected[] = {c.Named, c.Cache, c.Temp};
        for (int i = 0; i < 3; ++i) {
            const QString cause =
                QString::fromUtf8(expected[i]).replace(QStringLiteral("<P>"), p).replace(QStringLiteral("<Q>"), q);
            SCOPED_TRACE(std::string(i == 0 ? "FIREBIRD_LOCK" : i == 1 ? "the cache folder" : "TMPDIR"));
            // An empty expectation means no fault at all; otherwise the fault has to start with
            // the cause, and whatever follows it is not checked.
            if (cause.isEmpty())
                EXPECT_EQ(said[i], QString());
            else
                EXPECT_TRUE(said[i].startsWith(cause)) << said[i].toStdString();
        }
    }
}
