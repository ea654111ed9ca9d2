// A book and its users database on the Firebird server of this machine, as a class shares them:
// each reader is a user of its own there, two readers writing at once lose nothing, a server that
// stops and answers again is met again, and the server's faults are said in the reader's words.
// A developer without a server sets KOV_NO_SERVER_TESTS=1 to skip these tests.
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/ReaderUser.h"
#include "objects/UserRows.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBScript.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/FirebirdServer.h"
#include "tests/fixtures/ServerBook.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <atomic>
#include <thread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kovtest::ScriptedMessageBox;

using kovtest::kAdmin;
using kovtest::ServerSettings;
// Pages on which two readers write their first note at the same moment.
constexpr int kRacePages = 60;
constexpr int kFirstRacePage = 1000;

// Runs a script on a database of the server as its administrator.
void RunAsAdmin(const QString& database, const QString& password, const QString& script)
{
    TIBDatabase db;
    db.SetDatabaseName(database);
    db.SetLogin(kAdmin, password);
    db.Open();
    ExecuteScript(db, script);
    db.Close();
}

QStringList BoxTexts()
{
    QStringList texts;
    for (const kovtest::ShownBox& box : ScriptedMessageBox::Boxes())
        texts << box.text;
    return texts;
}

// Rows counted as the administrator sees them.
int CountRows(const QString& database, const QString& password, const QString& query)
{
    TIBDatabase db;
    TIBTransaction transaction;
    db.SetDatabaseName(database);
    db.SetLogin(kAdmin, password);
    db.Open();
    db.SetDefaultTransaction(&transaction);
    transaction.StartTransaction();
    TIBSQL sql(&db);
    sql.SetSQL(query);
    sql.ExecQuery();
    const int count = sql.Fields(0).AsInteger();
    sql.Close();
    transaction.Commit();
    return count;
}

class ServerUsersTest : public kovtest::ServerBookTest {
public:
    // The data module connected to both databases through the relay, as a reader is.
    bool Connect(TModuloDatos& module, const QString& user, const QString& pass)
    {
        DataSettings = Settings(user, pass);
        return ConnectDatabases(nullptr) && module.IsConnected();
    }

    ScriptedMessageBox boxes;
};

// The readers' login that the set-up script makes for the book, dropped again at the end.
struct TReadersLogin {
    explicit TReadersLogin(const ServerUsersTest& test)
        : Login(QStringLiteral("KOVLECTOR%1").arg(::getpid())),
          Password(QStringLiteral("lee%1").arg(QRandomGenerator::global()->generate())), book_(test.book),
          admin_(test.password)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_PASSWORD"), admin_);
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral("bash"),
                     {kovtest::SourceDir() + QStringLiteral("/scripts/server-readers.sh"),
                      ServerUsersTest::Remote(test.book), ServerUsersTest::Remote(test.users), Login});
        script.waitForStarted();
        script.write((Password + QLatin1Char('\n')).toUtf8());
        script.closeWriteChannel();
        made_ = script.waitForFinished(60000) && script.exitCode() == 0;
        EXPECT_TRUE(made_) << script.readAllStandardError().toStdString();
        EXPECT_FALSE(script.readAllStandardOutput().contains(Password.toUtf8()));
    }
    ~TReadersLogin()
    {
        try {
            RunAsAdmin(ServerUsersTest::Remote(book_), admin_, QStringLiteral("DROP USER %1;\n").arg(Login));
        } catch (const Exception&) {
            // The script failed before it made the login.
        }
    }
    TReadersLogin(const TReadersLogin&) = delete;
    TReadersLogin& operator=(const TReadersLogin&) = delete;
    bool Made() const { return made_; }

    const QString Login, Password;

private:
    const QString book_, admin_;
    bool made_ = false;
};

// Each user of a machine is a user of the shared users database of its own, known by its login
// name, found again at the next start; a users database of the user's own keeps user 1.
TEST_F(ServerUsersTest, EachLoginNameOfTheMachineIsAUserOfItsOwn)
{
    TModuloDatos module;
    ASSERT_TRUE(Connect(module, kAdmin, password)) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
    const int own = module.ReaderUser;
    EXPECT_GT(own, 1);
    EXPECT_EQ(ServerReaderUser(module.IBDatabase2, MachineLoginName()), own);
    const int ana = ServerReaderUser(module.IBDatabase2, QStringLiteral("ana"));
    const int luis = ServerReaderUser(module.IBDatabase2, QStringLiteral("luis"));
    EXPECT_EQ(ServerReaderUser(module.IBDatabase2, QStringLiteral("ana")), ana);
    EXPECT_NE(ana, luis);
    EXPECT_NE(ana, own);
    EXPECT_NE(luis, own);
    module.CloseDatabases();

    ASSERT_TRUE(Connect(module, kAdmin, password));
    EXPECT_EQ(module.ReaderUser, own);
    module.CloseDatabases();
    EXPECT_EQ(CountRows(Remote(users), password, QStringLiteral("SELECT COUNT(*) FROM usuario")), 3);

    TIBDatabase local;
    local.SetDatabaseName(kovtest::CreateUsersDatabase(dir, QStringLiteral("propia.fdb")));
    local.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    local.Open();
    EXPECT_EQ(ReaderUserOf(local), 1);
}

// A users database on a server without the table of readers (made by an earlier version) keeps
// no marks rather than keep them under another reader's number, and says why.
TEST_F(ServerUsersTest, AUsersDatabaseWithoutTheTableOfReadersKeepsNoMarksAndSaysWhy)
{
    RunAsAdmin(Remote(users), password, QStringLiteral("DROP TABLE usuario;\nDROP SEQUENCE gen_usuario;\n"));
    TModuloDatos module;
    ASSERT_TRUE(Connect(module, kAdmin, password));
    EXPECT_FALSE(UsersWritable());
    EXPECT_EQ(
        BoxTexts(),
        QStringList{QStringLiteral("Las anotaciones y los puntos de lectura no se podrán guardar: la base de datos de "
                                   "usuarios del servidor %1 no está preparada para varios lectores (le falta la tabla "
                                   "usuario, o a este usuario el permiso de usarla).")
                        .arg(relay.Server())});
}

// A server that refuses the login, or that does not answer, is said in Spanish, naming it.
TEST_F(ServerUsersTest, AServerThatRefusesTheLoginOrDoesNotAnswerIsSaidNamingIt)
{
    struct TCase {
        const char* name;
        std::function<void()> arrange;
        QString password;
        QString said;
    };
    const TCase cases[] = {
        {"a wrong password", [] {}, QStringLiteral("no-es-esta"),
         QStringLiteral("El servidor de bases de datos %1 no acepta el usuario y la contraseña de la configuración "
                        "del lector.")
             .arg(relay.Server())},
        {"no server", [this] { relay.Cut(); }, password,
         QStringLiteral("No se puede conectar con el servidor de bases de datos %1: no responde o no está en marcha.")
             .arg(relay.Server())},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBox::Boxes().clear();
        c.arrange();
        TModuloDatos module;
        EXPECT_FALSE(Connect(module, kAdmin, c.password));
        EXPECT_EQ(BoxTexts(), QStringList{c.said});
    }
}

// The server goes away under a reader and comes back: every read and write on the way says in
// Spanish that the connection was lost; once the server answers, the next page read, note or
// generator value attaches again by itself, and the notes written before are there.
TEST_F(ServerUsersTest, AReaderAttachesAgainByItselfOnceTheServerAnswers)
{
    TModuloDatos module;
    ASSERT_TRUE(Connect(module, kAdmin, password)) << BoxTexts().join('\n').toStdString();
    const int user = module.ReaderUser;
    const int first = NextGeneratorValue(kPostitGenerator);
    InsertPostitRow(first, user, 7, {QStringLiteral("Antes"), QStringLiteral("guardada")}, 10, 20);

    const QString lost = QStringLiteral("Se perdió la conexión con el servidor de bases de datos %1. El lector volverá "
                                        "a conectarse cuando el servidor responda.")
                             .arg(relay.Server());
    struct TStep {
        const char* name;
        std::function<void()> run;
    };
    const TStep steps[] = {
        {"a page of the book", [] { ReadPageRow(1); }},
        {"the marks of a page", [] { ReadPostitMarks(7, 1); }},
        {"a note's code", [] { NextGeneratorValue(kPostitGenerator); }},
        {"a page's name", [] { RecordBlockName(7, QStringLiteral("Siete")); }},
    };
    relay.Cut();
    for (int round = 0; round < 2; ++round) {  // the connection lost, then still not there
        for (const TStep& step : steps) {
            SCOPED_TRACE(step.name);
            try {
                step.run();
                ADD_FAILURE() << "no failure without the server";
            } catch (const EEngineError& error) {
                EXPECT_EQ(error.Fault, TEngineFault::Lost);
                EXPECT_EQ(DatabaseErrorText(error), lost);
            }
        }
    }
    EXPECT_TRUE(UsersWritable());

    relay.BringBack();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_NO_THROW(step.run());
    }
    const int second = NextGeneratorValue(kPostitGenerator);
    EXPECT_GT(second, first);
    InsertPostitRow(second, user, 7, {QStringLiteral("Después"), QStringLiteral("también")}, 30, 40);
    const std::vector<TMarkRow> marks = ReadPostitMarks(7, user);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Name, QStringLiteral("Antes"));
    EXPECT_EQ(marks[1].Name, QStringLiteral("Después"));
}

// Two readers of one server book place their first note on a page at the same moment, page after
// page: both notes of every page are stored, and the page's name once.
TEST_F(ServerUsersTest, TwoReadersWritingTheirFirstNoteOnOnePageAtOnceLoseNone)
{
    QProcess readers[2];
    for (QProcess& reader : readers) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOV_RACE_BOOK"), book);
        environment.insert(QStringLiteral("KOV_RACE_USERS"), users);
        environment.insert(QStringLiteral("KOV_RACE_SERVER"), relay.Server());
        environment.insert(QStringLiteral("KOV_SERVER_PASSWORD"), password);
        reader.setProcessEnvironment(environment);
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ServerRaceReader.WritesTheFirstNoteOfEachPage")});
        ASSERT_TRUE(reader.waitForStarted());
    }
    // Both stand before the same page, then both are let go at once.
    const auto readyFor = [](QProcess& reader, int page) {
        // The test program's own lines come first.
        for (;;) {
            while (!reader.canReadLine())
                if (!reader.waitForReadyRead(60000))
                    return false;
            const QByteArray line = reader.readLine();
            if (line.startsWith("ready "))
                return line == "ready " + QByteArray::number(page) + "\n";
        }
    };
    for (int page = kFirstRacePage; page < kFirstRacePage + kRacePages; ++page) {
        for (QProcess& reader : readers)
            ASSERT_TRUE(readyFor(reader, page)) << page;
        for (QProcess& reader : readers)
            reader.write("go\n");
    }
    for (QProcess& reader : readers) {
        ASSERT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0);
    }
    EXPECT_EQ(CountRows(Remote(users), password, QStringLiteral("SELECT COUNT(*) FROM postit")), 2 * kRacePages);
    EXPECT_EQ(CountRows(Remote(users), password, QStringLiteral("SELECT COUNT(*) FROM bloque_dos")), kRacePages);
}

// Another reader has just written the first row of a page (its name), and not yet committed it,
// as this reader writes the page's name too: this one waits for the other to finish and then
// finds its row, instead of failing.
TEST_F(ServerUsersTest, AReaderWritingAPageOfAnotherReadersUnfinishedWriteWaitsAndFindsIt)
{
    TModuloDatos module;
    ASSERT_TRUE(Connect(module, kAdmin, password)) << BoxTexts().join('\n').toStdString();
    TIBDatabase other;
    TIBTransaction writing;
    other.SetDatabaseName(Remote(users));
    other.SetLogin(kAdmin, password);
    other.Open();
    other.SetDefaultTransaction(&writing);
    writing.StartTransaction();
    TIBSQL insert(&other);
    insert.SetSQL(QStringLiteral("INSERT INTO bloque_dos (codigo, nombre) VALUES (12, 'Doce')"));
    insert.ExecQuery();

    // The other reader commits once this reader's statement waits for it on the server.
    std::atomic<bool> finished{false};
    std::thread commit([&] {
        TIBDatabase monitor;
        monitor.SetDatabaseName(Remote(users));
        monitor.SetLogin(kAdmin, password);
        monitor.Open();
        TIBTransaction looking;
        monitor.SetDefaultTransaction(&looking);
        TIBSQL waiting(&monitor);
        waiting.SetSQL(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                      "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING "
                                      "'bloque_dos' AND MON$SQL_TEXT CONTAINING 'MATCHING'"));
        while (!finished) {
            looking.StartTransaction();  // each look sees the monitoring tables afresh
            waiting.ExecQuery();
            const bool waits = waiting.Fields(0).AsInteger() > 0;
            waiting.Close();
            looking.Commit();
            if (waits)
                break;
        }
        writing.Commit();
    });
    try {
        RecordBlockName(12, QStringLiteral("Doce"));
    } catch (const Exception& error) {
        ADD_FAILURE() << error.Message().toStdString();
    }
    finished = true;
    commit.join();
    EXPECT_EQ(CountRows(Remote(users), password, QStringLiteral("SELECT COUNT(*) FROM bloque_dos WHERE codigo = 12")),
              1);
}

// Two pupils of one machine, users who are not root, read the server book with the readers'
// login: each writes a note, and each start shows the pupil's own notes alone.
TEST_F(ServerUsersTest, TwoPupilsOfOneMachineEachSeeTheirOwnNotesOnly)
{
    const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
    if (accounts.size() < 2)
        GTEST_SKIP() << "two pupils need two test users, which root runs the programs as";
    const TReadersLogin readers(*this);
    ASSERT_TRUE(readers.Made());
    // The pupils start a copy of this program where they can reach it: the build may lie in a
    // home that only its owner enters.
    const QString program = dir.File(QStringLiteral("pupil-reader"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    // What a pupil's reader shows on page 5 after writing a note there: its user and its marks.
    const auto start = [&](const kovtest::TAccount& pupil) {
        QProcess reader;
        QProcessEnvironment environment = kovtest::AccountEnvironment(pupil);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KOV_PUPIL_SERVER"), relay.Server());
        environment.insert(QStringLiteral("KOV_PUPIL_BOOK"), book);
        environment.insert(QStringLiteral("KOV_PUPIL_USERS"), users);
        environment.insert(QStringLiteral("KOV_PUPIL_LOGIN"), readers.Login);
        environment.insert(QStringLiteral("KOV_PUPIL_PASSWORD"), readers.Password);
        reader.setProcessEnvironment(environment);
        reader.setWorkingDirectory(QStringLiteral("/"));
        reader.setChildProcessModifier([pupil] { kovtest::BecomeInChild(pupil); });
        reader.start(program, {QStringLiteral("--gtest_filter=ServerPupil.WritesANoteAndSaysWhatItShows")});
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        QStringList shown;
        for (const QByteArray& line : reader.readAllStandardOutput().split('\n'))
            if (line.startsWith("user ") || line.startsWith("mark "))
                shown << QString::fromUtf8(line);
        return shown;
    };
    const QStringList first = start(accounts[0]);
    const QStringList second = start(accounts[1]);
    const QStringList again = start(accounts[0]);
    ASSERT_EQ(first.size(), 2) << first.join('|').toStdString();
    ASSERT_EQ(second.size(), 2) << second.join('|').toStdString();
    EXPECT_EQ(first[1], QStringLiteral("mark ") + accounts[0].Name);
    EXPECT_EQ(second[1], QStringLiteral("mark ") + accounts[1].Name);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(again, (QStringList{first[0], first[1], first[1]}));
}

// A pupil's reader, started by the test above as that pupil: writes a note titled with the
// pupil's login name on page 5 and prints its user and the titles of the marks it shows there.
TEST(ServerPupil, WritesANoteAndSaysWhatItShows)
{
    if (qEnvironmentVariableIsEmpty("KOV_PUPIL_SERVER"))
        GTEST_SKIP() << "started by TwoPupilsOfOneMachineEachSeeTheirOwnNotesOnly";
    ScriptedMessageBox boxes;
    TModuloDatos module;
    DataSettings = ServerSettings(qEnvironmentVariable("KOV_PUPIL_SERVER"), qEnvironmentVariable("KOV_PUPIL_BOOK"),
                                  qEnvironmentVariable("KOV_PUPIL_USERS"), qEnvironmentVariable("KOV_PUPIL_LOGIN"),
                                  qEnvironmentVariable("KOV_PUPIL_PASSWORD"));
    ASSERT_TRUE(ConnectDatabases(nullptr)) << BoxTexts().join('\n').toStdString();
    ASSERT_TRUE(UsersWritable()) << BoxTexts().join('\n').toStdString();
    const int code = NextGeneratorValue(kPostitGenerator);
    RecordBlockName(5, QStringLiteral("Cinco"));
    InsertPostitRow(code, module.ReaderUser, 5, {MachineLoginName(), QStringLiteral("mía")}, 1, 2);
    std::cout << "user " << module.ReaderUser << std::endl;
    for (const TMarkRow& mark : ReadPostitMarks(5, module.ReaderUser))
        std::cout << "mark " << mark.Name.toStdString() << std::endl;
}

// One of the two racing readers, started by TwoReadersWritingTheirFirstNoteOnOnePageAtOnceLoseNone: writes the first note of each page when
// let go, and says on its error output every note it could not store.
TEST(ServerRaceReader, WritesTheFirstNoteOfEachPage)
{
    if (qEnvironmentVariableIsEmpty("KOV_RACE_SERVER"))
        GTEST_SKIP() << "started by TwoReadersWritingTheirFirstNoteOnOnePageAtOnceLoseNone";
    ScriptedMessageBox boxes;
    TModuloDatos module;
    DataSettings =
        ServerSettings(qEnvironmentVariable("KOV_RACE_SERVER"), qEnvironmentVariable("KOV_RACE_BOOK"),
                       qEnvironmentVariable("KOV_RACE_USERS"), kAdmin, qEnvironmentVariable("KOV_SERVER_PASSWORD"));
    ASSERT_TRUE(ConnectDatabases(nullptr)) << BoxTexts().join('\n').toStdString();
    int lost = 0;
    for (int page = kFirstRacePage; page < kFirstRacePage + kRacePages; ++page) {
        std::cout << "ready " << page << std::endl;
        std::string go;
        ASSERT_TRUE(std::getline(std::cin, go));
        try {
            const int code = NextGeneratorValue(kPostitGenerator);
            RecordBlockName(page, QStringLiteral("Página %1").arg(page));
            InsertPostitRow(code, module.ReaderUser, page, {QStringLiteral("Primera"), QStringLiteral("nota")}, 1, 2);
        } catch (const Exception& error) {
            ++lost;
            std::cerr << "page " << page << ": " << error.Message().toStdString() << std::endl;
        }
    }
    EXPECT_EQ(lost, 0);
}

// The login the set-up script gives the readers reads the book and keeps marks, each reader as
// a user of its own, and can change neither the book nor the databases' tables; the users
// database of an earlier version gets its table of readers and the numbering of its visits.
TEST_F(ServerUsersTest, TheReadersLoginOfTheSetUpScriptKeepsMarksAndCannotChangeTheBook)
{
    RunAsAdmin(Remote(users), password,
               QStringLiteral("DROP TABLE usuario;\nDROP SEQUENCE gen_usuario;\nALTER TABLE bloque_visitado DROP "
                              "orden;\nDROP SEQUENCE gen_bloque_visitado;\n"));
    const TReadersLogin readers(*this);
    ASSERT_TRUE(readers.Made());
    const QString& login = readers.Login;
    const QString& readerPassword = readers.Password;

    {
        TModuloDatos module;
        ASSERT_TRUE(Connect(module, login, readerPassword)) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        EXPECT_GT(module.ReaderUser, 1);
        EXPECT_FALSE(ReadPageRow(1).has_value());
        const int code = NextGeneratorValue(kPostitGenerator);
        ASSERT_GT(code, 0);
        RecordBlockName(3, QStringLiteral("Tres"));
        RecordVisit(3, module.ReaderUser, QStringLiteral("Tres"), NowDateTime());
        EXPECT_EQ(ReadVisitMark(), 1) << "the visit was not numbered";
        InsertPostitRow(code, module.ReaderUser, 3, {QStringLiteral("Mía"), QStringLiteral("texto")}, 5, 6);
        EXPECT_EQ(ReadPostitMarks(3, module.ReaderUser).size(), 1u);
        DeletePostitRow(code);
    }

    struct TRefused {
        QString database;
        QString statement;
    };
    const TRefused refused[] = {
        {Remote(book), QStringLiteral("DELETE FROM pagina")},
        {Remote(book), QStringLiteral("CREATE TABLE otra (i INTEGER)")},
        {Remote(users), QStringLiteral("DROP TABLE postit")},
        {Remote(users), QStringLiteral("DELETE FROM usuario")},
        {Remote(users), QStringLiteral("ALTER SEQUENCE gen_postit RESTART WITH 0")},
    };
    for (const TRefused& r : refused) {
        SCOPED_TRACE(r.statement.toStdString());
        TIBDatabase db;
        TIBTransaction transaction;
        db.SetDatabaseName(r.database);
        db.SetLogin(login, readerPassword);
        db.Open();
        db.SetDefaultTransaction(&transaction);
        transaction.StartTransaction();
        TIBSQL sql(&db);
        sql.SetSQL(r.statement);
        EXPECT_THROW(
            {
                sql.ExecQuery();
                transaction.Commit();
            },
            EDatabaseError);
    }
}

}  // namespace
