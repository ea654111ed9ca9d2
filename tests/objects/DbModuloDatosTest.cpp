// The data module on real embedded databases made from the schemas at test time.
#include "objects/FileUtils.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBEngine.h"
#include "tests/fixtures/DatabaseTest.h"
#include "tests/fixtures/InitLockHolder.h"
#include "tests/fixtures/IsqlSession.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>

namespace {

using kovtest::ShownBoxes;

// A file that cannot be opened reads as empty, the same as an emptied one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT here ends only this helper on failure, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count written with the size fails a short write, not only a failed open.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// This program's engine keeps its locks in a folder of its own, so that a test may hold them
// without holding any other program. Set before the engine first runs.
struct TOwnLockFolder {
    // Dir is a member and is built before this body runs, so its folder exists when FIREBIRD_LOCK
    // is set to it.
    TOwnLockFolder() { qputenv("FIREBIRD_LOCK", QFile::encodeName(Dir.path())); }
    QTemporaryDir Dir;
};
// This namespace-scope object is constructed during static initialization, before any test starts
// the engine. The holder test below takes its lock in this same folder.
const TOwnLockFolder ownLockFolder;

// Fixture on the databases DatabaseTest sets up. ExpectClosed is the state every refused or failed
// connect must leave.
class ModuloDatosTest : public kovtest::DatabaseTest {
protected:
    void ExpectClosed(const TModuloDatos& module)
    {
        // The module's own flag and each database are checked apart, so a module that reports
        // closed while one database stays connected still fails.
        EXPECT_FALSE(module.IsConnected());
        EXPECT_FALSE(module.IBDatabase1.Connected());
        EXPECT_FALSE(module.IBDatabase2.Connected());
    }
};

TEST_F(ModuloDatosTest, ConnectsBothDatabasesWithTheirVersions)
{
    TModuloDatos module;
    // Constructing the module makes it the global ModuloDatos. ConnectDatabases takes no module,
    // yet the lines below show this one connected.
    ASSERT_EQ(ModuloDatos, &module);
    EXPECT_TRUE(ConnectDatabases(nullptr));
    EXPECT_TRUE(ShownBoxes().empty());
    // These versions are read from the fixture's databases, and a successful connect shows no box.
    EXPECT_EQ(module.BookVersion, 0x10007u);
    EXPECT_EQ(module.UsersVersion, 0x10005u);
    // Connecting leaves a default transaction open on each database.
    EXPECT_TRUE(module.TransDefault1.InTransaction());
    EXPECT_TRUE(module.TransDefault2.InTransaction());
    EXPECT_EQ(module.IBDatabase1.Param(QStringLiteral("lc_ctype")), QStringLiteral("UTF8"));
    module.CloseDatabases();
    ExpectClosed(module);
    // A second close on a closed module must not throw.
    module.CloseDatabases();  // harmless when closed
}

TEST_F(ModuloDatosTest, VersionTable)
{
    struct Case {
        std::uint32_t book;
        std::uint32_t users;
        bool connected;
        const char* message;  // the one box expected, or none
    };
    // Accepted book versions run from 0x10005 to 0x10007, and the users database needs 0x10005. A
    // refused book version is shown as eight upper-case hex digits, for example 0x1000A as
    // 0001000A. When both are wrong, only the book's box appears, one box in all.
    const Case cases[] = {
        {0x10005, 0x10005, true, nullptr},
        {0x10006, 0x10005, true, nullptr},
        {0x10007, 0x10005, true, nullptr},
        {0x10004, 0x10005, false, "La versión de la base de datos del libro es incorrecta: 00010004"},
        {0x10008, 0x10005, false, "La versión de la base de datos del libro es incorrecta: 00010008"},
        {0x1000A, 0x10005, false, "La versión de la base de datos del libro es incorrecta: 0001000A"},
        {0x10007, 0x10004, false, "La versión de la base de datos de usuarios es incorrecta"},
        {0x10008, 0x10004, false, "La versión de la base de datos del libro es incorrecta: 00010008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        // The versions are written into the files before the module is built, so each pass
        // connects afresh.
        SetVersion(bookPath, c.book);
        SetVersion(usersPath, c.users);
        ShownBoxes().clear();
        TModuloDatos module;
        EXPECT_EQ(ConnectDatabases(nullptr), c.connected);
        if (c.message) {
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(ShownBoxes()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error"));
            EXPECT_EQ(ShownBoxes()[0].flags, 16u);
            // Every refusal leaves both databases closed, not only the one refused.
            ExpectClosed(module);
        } else {
            EXPECT_TRUE(ShownBoxes().empty());
            // BookVersion is 0x10007 after every accepted connect, also for files stored as
            // 0x10005 or 0x10006.
            EXPECT_EQ(module.BookVersion, 0x10007u);
        }
    }
}

TEST_F(ModuloDatosTest, AForeignDatabaseWithoutTheVersionProcedureIsRefusedAndClosed)
{
    // The database is made from one table, with none of the book's schema. Its version reads as 0,
    // shown as 00000000.
    DataSettings.Book.FileName = kovtest::CreateScriptDatabase(dir, QStringLiteral("foreign.fdb"),
                                                               QStringLiteral("CREATE TABLE x (a INTEGER);"));
    TModuloDatos module;
    EXPECT_FALSE(ConnectDatabases(nullptr));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("La versión de la base de datos del libro es incorrecta: 00000000"));
    ExpectClosed(module);
}

TEST_F(ModuloDatosTest, AMissingDatabaseShowsTheClientMessageOnceAndClosesBoth)
{
    // Only the users file is missing, yet both databases end closed, with one box.
    DataSettings.Users.FileName = QStringLiteral("nowhere.fdb");
    DataSettings.Users.Password = QStringLiteral("not-to-be-shown");
    TModuloDatos module;
    EXPECT_FALSE(ConnectDatabases(nullptr));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error"));
    EXPECT_FALSE(ShownBoxes()[0].text.isEmpty());
    // The box carries the client library's text but not the password set above.
    EXPECT_FALSE(ShownBoxes()[0].text.contains(QStringLiteral("not-to-be-shown")));
    ExpectClosed(module);
}

// The user learns which program to close, in the reader's words, and the reader opens nothing.
TEST_F(ModuloDatosTest, ADatabaseOpenInAnotherProgramIsNamedAndBothAreClosed)
{
    // Another program, isql-fb, holds the users database open for the whole test.
    kovtest::TIsqlSession other(usersPath);
    // When Answers() is false, the session never started, and its output is printed to show why.
    ASSERT_TRUE(other.Answers()) << other.Output().toStdString();
    TModuloDatos module;
    EXPECT_FALSE(ConnectDatabases(nullptr));
    // The text names the database path and the other program, with the process id taken from the
    // session.
    EXPECT_EQ(kovtest::ShownTexts(),
              QStringList{QStringLiteral("La base de datos %1 está abierta en otro programa (isql-fb, proceso %2). "
                                         "Ciérrelo y vuelva a abrir el libro.")
                              .arg(usersPath)
                              .arg(other.Pid())});
    ExpectClosed(module);
    // The other program still answers after the refused connect.
    EXPECT_TRUE(other.Answers());
}

// A database file cut short or holding no database is named and said to be damaged, in one box,
// and both databases are closed: a book that stopped copying half-way is no book of another
// version. Both files are judged before the engine writes to either: neither changes.
TEST_F(ModuloDatosTest, ADamagedDatabaseFileIsNamedOnceAndBothAreClosed)
{
    // This is the size of the book as made, before the rows below grow the file.
    const qint64 made = QFileInfo(bookPath).size();
    // Rows on pages past those the book had when it was made.
    kovtest::RunScript(bookPath, QStringLiteral("SET TERM ^ ;\n"
                                                "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1500) DO "
                                                "BEGIN INSERT INTO bloque (codigo, descripcion) VALUES (:i, LPAD('', "
                                                "2000, 'x')); i = i + 1; END END^\nSET TERM ; ^\n"));
    // These are healthy copies of both files, restored before every case.
    const QByteArray book = FileBytes(bookPath), users = FileBytes(usersPath);
    QByteArray noise(book.size(), Qt::Uninitialized);
    // A fixed seed gives the same noise on every run, written as size/4 quint32 words.
    QRandomGenerator(83).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const struct {
        const char* Case;
        QString Path;
        QByteArray Bytes;
    } cases[] = {
        {"the book emptied", bookPath, QByteArray()},
        {"the book cut to half", bookPath, book.left(book.size() / 2)},
        {"the book cut to the pages it was made with", bookPath, book.left(made)},
        {"the book replaced by random bytes", bookPath, noise},
        {"the users database cut to half", usersPath, users.left(users.size() / 2)},
        {"the users database emptied", usersPath, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Both files are put back whole, then only the case's file is replaced, so each case
        // damages exactly one file.
        WriteFile(bookPath, book);
        WriteFile(usersPath, users);
        WriteFile(c.Path, c.Bytes);
        // These are taken after the damage. The connect must leave both the damaged file and the
        // healthy one exactly as they were.
        const QByteArray bookBefore = FileBytes(bookPath), usersBefore = FileBytes(usersPath);
        ShownBoxes().clear();
        TModuloDatos module;
        EXPECT_FALSE(ConnectDatabases(nullptr));
        EXPECT_EQ(kovtest::ShownTexts(),
                  QStringList{QStringLiteral("El archivo de la base de datos %1 está dañado o incompleto y no se "
                                             "puede leer.")
                                  .arg(c.Path)});
        ExpectClosed(module);
        // Using == inside EXPECT_TRUE prints only the message on failure, not the file bytes.
        EXPECT_TRUE(FileBytes(bookPath) == bookBefore) << "the book was written to";
        EXPECT_TRUE(FileBytes(usersPath) == usersBefore) << "the users database was written to";
    }
}

// A file that opened whole and is cut short before its version is read is damaged too, named as
// it was opened, not a book of version 00000000.
TEST_F(ModuloDatosTest, AVersionReadFromAFileCutShortIsDamageNotAnotherVersion)
{
    TModuloDatos module;
    // The databases are set up and opened by hand, without ConnectDatabases, so no version is read
    // until CheckVersions below.
    ApplyDatabaseParams(module.IBDatabase1, DataSettings.Book);
    ApplyDatabaseParams(module.IBDatabase2, DataSettings.Users);
    module.OpenDatabases();
    ASSERT_TRUE(module.IsConnected());
    // The book is cut to 8192 bytes while open, after it opened whole.
    ASSERT_TRUE(QFile::resize(bookPath, 8192));
    try {
        module.CheckVersions();
        ADD_FAILURE() << "the version was read from a file that no longer holds it";
    } catch (const EEngineError& e) {
        EXPECT_EQ(e.Fault, TEngineFault::Damaged);
        // Subject is the path the book was opened under.
        EXPECT_EQ(e.Subject, bookPath);
    }
    // CheckVersions throws without showing a box.
    EXPECT_TRUE(ShownBoxes().empty());
}

// Closing the book and the users database while another program holds the engine gives up
// after one engine wait for both, not one per database, and says so once.
TEST_F(ModuloDatosTest, ACloseWhileAnotherProgramHoldsTheEngineWaitsOnceForBoth)
{
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    // The holder keeps the engine's lock in ownLockFolder, the folder this program's engine was
    // pointed at.
    kovtest::TInitLockHolder holder(ownLockFolder.Dir.path());
    ASSERT_TRUE(holder.Holds());

    // The engine wait is shortened to 4000 ms for the close and restored after it.
    const auto wait = ibx::EngineWait();
    ibx::SetEngineWait(std::chrono::milliseconds(4000));
    const auto started = std::chrono::steady_clock::now();
    try {
        module.CloseDatabases();
        ADD_FAILURE() << "the close did not give up";
    } catch (const EEngineError& e) {
        // Busy carries the holder's pid, so the message can name the program.
        EXPECT_EQ(e.Fault, TEngineFault::Busy);
        EXPECT_EQ(e.Holder.Pid, holder.Pid());
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ibx::SetEngineWait(wait);
    // A wait for each database would take 8 s; one for both takes 4.
    EXPECT_LT(elapsed, std::chrono::milliseconds(6000));
    // The close gave up, yet both databases count as closed.
    ExpectClosed(module);

    holder.Release();
    // Once the lock is released, the engine calls left running when the close gave up must all
    // finish, within the 60000 given to WaitFor.
    EXPECT_TRUE(kovtest::WaitFor([] { return ibx::AbandonedEngineCalls() == 0; }, 60000));
}

TEST_F(ModuloDatosTest, ReadOnlySettingWorksWithoutAUsersDatabase)
{
    // In read-only mode, a users database that cannot be found is no error: the connect succeeds
    // with no box and ReadOnlyUsers is set.
    DataSettings.DBReadOnly = true;
    DataSettings.Users.FileName = QStringLiteral("missing.fdb");
    TModuloDatos module;
    EXPECT_TRUE(ConnectDatabases(nullptr));
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_TRUE(module.ReadOnlyUsers);
}

TEST_F(ModuloDatosTest, GeneratorsHandOutNextValues)
{
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    // On the fresh database, generator 203 counts from 1 and 204 keeps its own count. Generator
    // 999 gives 0, and 0 gives UsersSchemaVersion.
    EXPECT_EQ(NextGeneratorValue(203), 1);
    EXPECT_EQ(NextGeneratorValue(203), 2);
    EXPECT_EQ(NextGeneratorValue(203), 3);
    EXPECT_EQ(NextGeneratorValue(204), 1);
    EXPECT_EQ(NextGeneratorValue(999), 0);
    EXPECT_EQ(NextGeneratorValue(0), std::int32_t(UsersSchemaVersion));
}

TEST_F(ModuloDatosTest, CloseCommitsAndAFailedCommitStillDisconnectsBoth)
{
    // This adds a commit trigger to the users database that raises commit_refused whenever the
    // session context REFUSE is '1', so a later close can be made to fail its commit.
    kovtest::RunScript(
        usersPath,
        QStringLiteral("CREATE EXCEPTION commit_refused 'commit refused';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER refuse_commit ON TRANSACTION COMMIT AS BEGIN "
                       "IF (RDB$GET_CONTEXT('USER_SESSION', 'REFUSE') = '1') THEN EXCEPTION commit_refused; END^\n"
                       "SET TERM ; ^\n"));
    {
        // The first connection writes a row and closes without an explicit commit.
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        SqlHandle sql;
        BindSqlHandle(sql, module.SqlQuery2);
        sql.ExecSQL(QStringLiteral("INSERT INTO bloque_dos (codigo, nombre) VALUES (1, 'uno')"));
        module.CloseDatabases();  // commits the open work
    }
    // A fresh connection finds the row, which shows the earlier close committed it.
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    SqlHandle sql;
    BindSqlHandle(sql, module.SqlQuery2);
    EXPECT_EQ(sql.LookupField(QStringLiteral("bloque_dos"), QStringLiteral("nombre"), QStringLiteral("codigo"), 1),
              QStringLiteral("uno"));
    // REFUSE is set for this session only, so this connection's next commit fails.
    sql.ExecSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'REFUSE', '1') FROM RDB$DATABASE"));
    sql.Close();
    // The refused commit comes out as EDatabaseError, yet both databases are disconnected after
    // it.
    EXPECT_THROW(module.CloseDatabases(), EDatabaseError);
    EXPECT_FALSE(module.IBDatabase1.Connected());
    EXPECT_FALSE(module.IBDatabase2.Connected());
}

// What the engine's reasons that concern the machine, not the book, tell the user; every other
// failure keeps the client library's text.
TEST(DatabaseErrorTextTest, EngineFaultsInTheReadersWords)
{
    // This holder, with a pid and program name, is used by the cases that name the other program.
    const TLockHolder isql{4321, QStringLiteral("isql-fb")};
    const struct {
        // References to the temporaries built in the braces below live as long as cases, by the
        // rules of aggregate initialization.
        const Exception& Error;
        QString Text;
    } cases[] = {
        {EEngineError(TEngineFault::LockFolder, QStringLiteral("Permission denied"), QStringLiteral("/tmp/firebird")),
         QStringLiteral("El motor de bases de datos no puede escribir en su carpeta de bloqueos /tmp/firebird. Dé "
                        "permiso de escritura en ella a este usuario o indique otra carpeta en la variable de "
                        "entorno FIREBIRD_LOCK.")},
        {EEngineError(TEngineFault::OwnFolder,
                      QStringLiteral("/home/ana/.cache/libro-runtime es un enlace, no una carpeta"),
                      QStringLiteral("/home/ana/.cache/libro-runtime/firebird")),
         QStringLiteral("El motor de bases de datos no tiene una carpeta de bloqueos propia de este usuario: "
                        "/home/ana/.cache/libro-runtime es un enlace, no una carpeta. Corrija esa carpeta o indique "
                        "otra en la variable de entorno FIREBIRD_LOCK.")},
        {EEngineError(TEngineFault::InUse, QStringLiteral("lock"), QStringLiteral("/b/libro.fdb"), isql),
         QStringLiteral("La base de datos /b/libro.fdb está abierta en otro programa (isql-fb, proceso 4321). "
                        "Ciérrelo y vuelva a abrir el libro.")},
        {EEngineError(TEngineFault::InUse, QStringLiteral("lock"), QStringLiteral("/b/libro.fdb")),
         QStringLiteral("La base de datos /b/libro.fdb está abierta en otro programa. Ciérrelo y vuelva a abrir el "
                        "libro.")},
        {EEngineError(TEngineFault::Busy, QStringLiteral("late"), QStringLiteral("/b/libro.fdb"), isql),
         QStringLiteral("El motor de bases de datos ha esperado más de 30 segundos a otro programa (isql-fb, proceso "
                        "4321), que lo tiene ocupado; no se ha podido usar la base de datos /b/libro.fdb.")},
        {EEngineError(TEngineFault::Busy, QStringLiteral("late"), QStringLiteral("srv:/b/libro.fdb")),
         QStringLiteral("El motor de bases de datos ha esperado más de 30 segundos a otro programa, que lo tiene "
                        "ocupado; no se ha podido usar la base de datos srv:/b/libro.fdb.")},
        {EEngineError(TEngineFault::Damaged, QStringLiteral("short read"), QStringLiteral("/b/libro.fdb")),
         QStringLiteral("El archivo de la base de datos /b/libro.fdb está dañado o incompleto y no se puede leer.")},
        {EEngineError(TEngineFault::Damaged, QStringLiteral("bad page"), QString()),
         QStringLiteral("Un archivo de base de datos está dañado o incompleto y no se puede leer.")},
        {EEngineError(TEngineFault::Refused, QStringLiteral("no hay memoria suficiente"),
                      QStringLiteral("/b/libro.fdb")),
         QStringLiteral("No se puede abrir la base de datos /b/libro.fdb: no hay memoria suficiente.")},
        {EDatabaseError(QStringLiteral("I/O error during \"open\" operation")),
         QStringLiteral("I/O error during \"open\" operation")},
    };
    // InUse and Busy cases come with and without a holder: with one, its program and pid are
    // named, and without one, no program is named. Damaged with an empty subject names no file.
    // Refused appends its reason. EDatabaseError text passes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseErrorText(c.Error), c.Text);
}

TEST(DatabaseNames, BuildDatabaseNameTable)
{
    // These plain tests have no fixture, so the settings are reset by hand before the program
    // folder is set.
    DataSettings = TDataSettings();
    UseProgramFolder(QStringLiteral("/opt/libro"));
    struct Case {
        const char* server;
        const char* file;
        int type;
        const char* name;
    };
    // With no server, a relative file goes under the program folder, with backslashes turned into
    // slashes. With a server, type 0 prefixes "srv:", 1 gives \\srv\, 2 gives srv@, and 3 drops
    // the server. Absolute names, "\b.gdb" and "b" stay as written.
    const Case cases[] = {
        {"", "b.fdb", 0, "/opt/libro/b.fdb"},
        {"", "datos\\b.fdb", 0, "/opt/libro/datos/b.fdb"},
        {"srv", "b.fdb", 0, "srv:/opt/libro/b.fdb"},
        {"srv", "C:\\b.gdb", 0, "srv:C:\\b.gdb"},
        {"srv", "C:\\b.gdb", 1, "\\\\srv\\C:\\b.gdb"},
        {"srv", "C:\\b.gdb", 2, "srv@C:\\b.gdb"},
        {"srv", "C:\\b.gdb", 3, "C:\\b.gdb"},
        {"", "/data/b.fdb", 0, "/data/b.fdb"},
        {"", "\\b.gdb", 0, "\\b.gdb"},
        {"", "b", 0, "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildDatabaseName(QString::fromUtf8(c.server), QString::fromUtf8(c.file), c.type),
                  QString::fromUtf8(c.name))
            << c.file << " " << c.type;
    }
}

TEST(DatabaseNames, ApplyDatabaseParamsKeepsShortNamesAndSetsTheLogin)
{
    DataSettings = TDataSettings();
    UseProgramFolder(QStringLiteral("/opt/libro"));
    TIBDatabase database;
    database.SetDatabaseName(QStringLiteral("/keep.fdb"));
    database.SetParam(QStringLiteral("stale"), QStringLiteral("x"));
    TDatabaseParams params;
    params.FileName = QStringLiteral("ab");
    params.CharSet.clear();
    // FileName "ab" leaves the name set before untouched, while the parameters are replaced whole.
    // The stale entry goes and only the login pair is left, with no lc_ctype while CharSet is
    // empty.
    ApplyDatabaseParams(database, params);
    EXPECT_EQ(database.DatabaseName(), QStringLiteral("/keep.fdb"));
    EXPECT_EQ(database.Params(),
              (QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=quillbent")}));
    params.FileName = QStringLiteral("abc");
    params.CharSet = QStringLiteral("UTF8");
    // "abc" is put under the program folder, and a non-empty CharSet becomes lc_ctype.
    ApplyDatabaseParams(database, params);
    EXPECT_EQ(database.DatabaseName(), QStringLiteral("/opt/libro/abc"));
    EXPECT_EQ(database.Param(QStringLiteral("lc_ctype")), QStringLiteral("UTF8"));
}

TEST(DatabaseNames, DataFilePathTable)
{
    DataSettings = TDataSettings();
    UseProgramFolder(QStringLiteral("/opt/libro"));
    // An empty DataFolder gives the bare file name. A relative folder goes under the program
    // folder, with ".." resolved and backslashes turned, and an absolute one is used as written.
    // The path's own folders are dropped in every case.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "C:\\videos\\a.mpg", "a.mpg"},
        {"media", "C:\\videos\\a.mpg", "/opt/libro/media/a.mpg"},
        {"..\\media\\", "x/y/b.wav", "/opt/media/b.wav"},
        {"/srv/media", "b.wav", "/srv/media/b.wav"},
    };
    for (const auto& [folder, path, result] : cases) {
        DataSettings.DataFolder = QString::fromUtf8(folder);
        EXPECT_EQ(GetDataFilePath(QString::fromUtf8(path)), QString::fromUtf8(result)) << folder << " " << path;
    }
}

}  // namespace
