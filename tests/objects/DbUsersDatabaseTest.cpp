// Which users database keeps this user's marks, on real databases made at test time: the one the
// settings name only when no other user can change it and this user can write it.
#include "objects/UserRows.h"
#include "objects/UsersDatabase.h"
#include "tests/fixtures/DatabaseTest.h"
#include "tests/fixtures/TestAccounts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kovtest::ScopedEnv;
using kovtest::ShownBoxes;

QByteArray ContentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ChangeMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

constexpr int kNotesPage = 7;

// A group of the machine that no user is in or has as primary group, as a school's scheme may give
// a pupil of its own without naming it after the pupil; none when the machine has no such group.
std::optional<gid_t> GroupOfNoOne()
{
    std::set<gid_t> primary;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        primary.insert(user->pw_gid);
    ::endpwent();
    std::optional<gid_t> found;
    ::setgrent();
    while (const group* entry = ::getgrent())
        if (!found && entry->gr_gid != 0 && entry->gr_gid != ::getgid() && !entry->gr_mem[0] &&
            !primary.count(entry->gr_gid))
            found = entry->gr_gid;
    ::endgrent();
    return found;
}

class UsersDatabaseTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        dataHome_.emplace("XDG_DATA_HOME", data.File(QStringLiteral("datos")));
    }
    void TearDown() override
    {
        dataHome_.reset();
        DatabaseTest::TearDown();
    }

    // The user's own users database for this test's book, wherever it was made.
    QString OwnDatabase() const
    {
        const QDir folder(data.File(QStringLiteral("datos/libro")));
        const QStringList made = folder.entryList({QStringLiteral("usuarios-*.fdb")}, QDir::Files);
        return made.size() == 1 ? folder.filePath(made[0]) : QString();
    }

    // Connects, stores a post-it and says where the users database is.
    QString ConnectAndNote(const QString& title)
    {
        TModuloDatos module;
        EXPECT_TRUE(ConnectDatabases(nullptr));
        EXPECT_TRUE(UsersWritable());
        InsertPostitRow(NextGeneratorValue(kPostitGenerator), 1, kNotesPage, {title, title}, 10, 20);
        const QString name = module.IBDatabase2.DatabaseName();
        module.CloseDatabases();
        return name;
    }

    kovtest::TempDir data;

private:
    std::optional<ScopedEnv> dataHome_;
};

// Every way another user could change the users database the settings name, or this user could
// not write it: the marks go to the user's own, made for them and said once, and the file named
// is left as it was. The user's own file is used as before.
TEST_F(UsersDatabaseTest, AUsersDatabaseNotTheUsersOwnIsReplacedByTheUsersOwn)
{
    // The file named holds a note stored earlier.
    kovtest::RunScript(usersPath, QStringLiteral("INSERT INTO postit (codigo, usuario, bloque, titulo) VALUES (1, 1, "
                                                 "%1, 'de antes');\nALTER SEQUENCE gen_postit RESTART WITH 1;\n")
                                      .arg(kNotesPage));
    const QString pristine = data.File(QStringLiteral("pristine.fdb"));
    ASSERT_TRUE(QFile::copy(usersPath, pristine));
    const QString clase = dir.File(QStringLiteral("clase"));
    const QString inClase = clase + QStringLiteral("/usuarios.fdb");
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    // Root's only: the file given to another user, or to a group other users are in.
    const auto giveTo = [&](bool anotherUser) {
        if (!kovtest::RunningAsRoot() || accounts.size() < 2)
            return false;
        const uid_t user = anotherUser ? accounts[0].Uid : ::getuid();
        const gid_t group = anotherUser ? accounts[0].Gid : accounts[1].Gid;
        return ::chown(QFile::encodeName(usersPath).constData(), user, group) == 0;
    };
    const QString wayFault = QStringLiteral("otros usuarios pueden escribir en la carpeta %1, en el camino de %2");
    const struct {
        const char* Case;
        QString Named;  // the file the settings name
        std::function<bool()> Prepare;
        QString Cause;         // empty when the file named is the user's own
        bool Brought = false;  // its notes come along: no other user can have written it
    } cases[] = {
        {"the user's own file", usersPath, [] { return true; }, QString()},
        {"the user's own file as the engine makes it, for the user's own group", usersPath,
         [&] { return ChangeMode(usersPath, 0660); }, QString()},
        {"the user's own file, for a group no other user is in or has as primary group", usersPath,
         [&] {
             const std::optional<gid_t> lonely = GroupOfNoOne();
             return kovtest::RunningAsRoot() && lonely &&
                    ::chown(QFile::encodeName(usersPath).constData(), ::getuid(), *lonely) == 0 &&
                    ChangeMode(usersPath, 0660);
         },
         QString()},
        {"a file the class can write", usersPath, [&] { return giveTo(false) && ChangeMode(usersPath, 0660); },
         QStringLiteral("otros usuarios pueden escribir en el archivo %1").arg(usersPath)},
        {"a file anyone can write", usersPath, [&] { return ChangeMode(usersPath, 0606); },
         QStringLiteral("otros usuarios pueden escribir en el archivo %1").arg(usersPath)},
        {"a file no one can write", usersPath, [&] { return ChangeMode(usersPath, 0444); },
         QStringLiteral("este usuario no puede escribir en el archivo %1").arg(usersPath), true},
        {"a file in a folder the class can write", inClase,
         [&] { return QFile::rename(usersPath, inClase) && ChangeMode(clase, 02775); }, wayFault.arg(clase, inClase),
         true},
        {"a file in a folder anyone can write", inClase,
         [&] { return QFile::rename(usersPath, inClase) && ChangeMode(clase, 0777); }, wayFault.arg(clase, inClase),
         true},
        {"a link in a folder the class can write", inClase,
         [&] { return QFile::link(usersPath, inClase) && ChangeMode(clase, 02775); }, wayFault.arg(clase, inClase)},
        {"a link to a file in a folder the class can write", usersPath,
         [&] {
             return QFile::rename(usersPath, inClase) && QFile::link(inClase, usersPath) && ChangeMode(clase, 02775);
         },
         wayFault.arg(clase, usersPath)},
        {"a file of another user", usersPath, [&] { return giveTo(true); },
         QStringLiteral("el archivo %1 es de otro usuario").arg(usersPath)},
    };
    std::vector<std::string> needRoot;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QDir(clase).removeRecursively();
        QDir(data.File(QStringLiteral("datos"))).removeRecursively();
        QFile::remove(usersPath);
        ASSERT_TRUE(QDir().mkdir(clase) && ChangeMode(clase, 0755));
        ASSERT_TRUE(QFile::copy(pristine, usersPath) && ChangeMode(usersPath, 0640));
        if (!c.Prepare()) {
            EXPECT_FALSE(kovtest::RunningAsRoot()) << "cannot prepare the case";
            needRoot.push_back(c.Case);  // no other user to give the file to
            continue;
        }
        DataSettings.Users.FileName = c.Named;
        const QByteArray named = ContentOf(c.Named);
        ShownBoxes().clear();
        const QString first = ConnectAndNote(QStringLiteral("primera"));
        if (c.Cause.isEmpty()) {
            EXPECT_EQ(first, c.Named);
            EXPECT_TRUE(ShownBoxes().empty());
            EXPECT_NE(ContentOf(c.Named), named);
            continue;
        }
        const QString own = OwnDatabase();
        EXPECT_EQ(first, own);
        const QString earlier =
            c.Brought ? QStringLiteral("Se han traído a ese archivo las que había en %1, que solo este usuario podía "
                                       "haber escrito.")
                      : QStringLiteral("Las que se guardaron antes siguen en %1.");
        EXPECT_EQ(kovtest::ShownLines(),
                  QStringList{QStringLiteral("Aviso|Las anotaciones y los puntos de lectura de este usuario se "
                                             "guardan en %1, porque %2. %3")
                                  .arg(own, c.Cause, earlier.arg(c.Named))});
        EXPECT_EQ(ContentOf(c.Named), named);
        // Said once: the next start finds the user's own database with the first note.
        ShownBoxes().clear();
        EXPECT_EQ(ConnectAndNote(QStringLiteral("segunda")), own);
        EXPECT_TRUE(ShownBoxes().empty());
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        EXPECT_EQ(ReadPostitMarks(kNotesPage, 1).size(), c.Brought ? 3u : 2u);
        module.CloseDatabases();
        EXPECT_EQ(ContentOf(c.Named), named);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    if (!needRoot.empty()) {
        std::string names;
        for (const std::string& name : needRoot)
            names += (names.empty() ? "" : "; ") + name;
        GTEST_SKIP() << "only root can give a file to another user or group; not tried: " << names;
    }
}

// Without a folder of the user's own for them, the marks are not kept: the book opens and the
// user is told why before placing one.
TEST_F(UsersDatabaseTest, WithoutAFolderOfTheUsersOwnNoMarkIsKeptAndThatIsSaid)
{
    ASSERT_TRUE(ChangeMode(usersPath, 0606));
    const QString shared = data.File(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkdir(shared) && ChangeMode(shared, 0777));
    const ScopedEnv dataHome("XDG_DATA_HOME", shared);
    const QByteArray named = ContentOf(usersPath);
    TModuloDatos module;
    EXPECT_TRUE(ConnectDatabases(nullptr));
    EXPECT_FALSE(UsersWritable());
    EXPECT_FALSE(module.IBDatabase2.Connected());
    EXPECT_EQ(kovtest::ShownLines(),
              QStringList{QStringLiteral("Aviso|Las anotaciones y los puntos de lectura no se podrán guardar: otros "
                                         "usuarios pueden escribir en el archivo %1, y no hay una carpeta propia de "
                                         "este usuario donde guardarlas: otros usuarios pueden escribir en la carpeta "
                                         "%2.")
                              .arg(usersPath, shared)});
    module.CloseDatabases();
    EXPECT_EQ(ContentOf(usersPath), named);
}

// The user's own users database follows the book, not the place it is installed in: a class's
// install moved to the next year's folder keeps each user's notes, and so does the user's file
// that an earlier version named after the book's path, brought over once at the next start.
TEST_F(UsersDatabaseTest, TheUsersOwnNotesFollowTheBookWhereverItIsInstalled)
{
    const struct {
        const char* Case;
        bool Earlier;  // the notes are in the file an earlier version made
        bool Moved;
    } cases[] = {
        {"kept by this version, the install moved", false, true},
        {"kept by an earlier version, the install where it was", true, false},
        {"kept by an earlier version, brought over, then the install moved", true, true},
    };
    ASSERT_TRUE(ChangeMode(usersPath, 0606));  // not the user's own: the user's own takes its place
    const QString ownFolder = data.File(QStringLiteral("datos/libro"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QDir(data.File(QStringLiteral("datos"))).removeRecursively();
        const QString before = dir.File(QStringLiteral("aula-2025")), after = dir.File(QStringLiteral("aula-2026"));
        QDir(before).removeRecursively();
        QDir(after).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(before) && QFile::copy(bookPath, before + QStringLiteral("/libro.fdb")));
        DataSettings.Book.FileName = before + QStringLiteral("/libro.fdb");
        if (c.Earlier) {
            // Named as earlier versions named it: after the book's path.
            const QByteArray hash =
                QCryptographicHash::hash(DataSettings.Book.FileName.toUtf8(), QCryptographicHash::Sha256).toHex();
            const QString earlier =
                ownFolder + QStringLiteral("/usuarios-%1.fdb").arg(QString::fromLatin1(hash.left(16)));
            ASSERT_TRUE(QDir().mkpath(ownFolder) && QFile::copy(usersPath, earlier) && ChangeMode(earlier, 0600));
            DataSettings.Users.FileName = earlier;
        }
        ConnectAndNote(QStringLiteral("antes"));
        DataSettings.Users.FileName = usersPath;
        if (c.Earlier && c.Moved) {
            TModuloDatos module;
            ASSERT_TRUE(ConnectDatabases(nullptr));
            module.CloseDatabases();
        }
        if (c.Moved) {
            ASSERT_TRUE(QDir().rename(before, after));
            DataSettings.Book.FileName = after + QStringLiteral("/libro.fdb");
        }
        ShownBoxes().clear();
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        EXPECT_EQ(ReadPostitMarks(kNotesPage, 1).size(), 1u);
        module.CloseDatabases();
        EXPECT_TRUE(ShownBoxes().empty());
        EXPECT_EQ(QDir(ownFolder).entryList({QStringLiteral("usuarios-*.fdb")}, QDir::Files).size(), 1);
    }
}

}  // namespace
