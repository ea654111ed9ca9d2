// The reader as people start it on a shared machine: as users who are not root, beside the
// Firebird server and other users, on a display that can go away, with libraries that end it.
// Run by root, the program has a /tmp of its own (tests/fixtures/private-tmp.sh), where the second
// test user plays another user of the machine.
#include "db/demo/DemoViewers.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/shell/ProcessGroup.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/InitLockHolder.h"
#include "tests/fixtures/OfficeMachine.h"
#include "tests/fixtures/ProcessTree.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/XDisplay.h"
#include "tests/reader/app/ReaderProcess.h"
#include "tests/reader/session/EndProbeCommands.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lists of names and paths show as text in a failure.
void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

using kovtest::TAccount;
using readertest::ConfigLines;

namespace {

const char* kMachineLockFolder = "/tmp/firebird";

// This program's own engine keeps its locks in a folder of its own, chosen before it first runs:
// the tests lay and plant the machine-wide folder while it runs.
struct TOwnLockFolder {
    TOwnLockFolder() { qputenv("FIREBIRD_LOCK", QFile::encodeName(Dir.path())); }
    QTemporaryDir Dir;
};
const TOwnLockFolder ownLockFolder;

// Run as root in a /tmp of the program's own: only then may a test make names there as another
// user would.
bool OwnTmp() { return kovtest::RunningAsRoot() && qEnvironmentVariable("KOV_PRIVATE_TMP") == u"1"; }

// The engine's machine-wide lock folder as the server package leaves it: its account's, closed to
// everyone else. Made without following a name that is there already: a link or another's file
// in its place is refused, never changed through.
QString LayTheServersLockFolder()
{
    const passwd* server = ::getpwnam("firebird");
    if (!server)
        return {};
    if (::mkdir(kMachineLockFolder, 0770) != 0 && errno != EEXIST)
        return QStringLiteral("cannot make %1").arg(kMachineLockFolder);
    const int folder = ::open(kMachineLockFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return QStringLiteral("%1 is not a folder").arg(kMachineLockFolder);
    const bool laid = ::fchown(folder, server->pw_uid, server->pw_gid) == 0 && ::fchmod(folder, 0770) == 0;
    ::close(folder);
    return laid ? QString() : QStringLiteral("cannot give %1 to the server").arg(kMachineLockFolder);
}

// A shell command run as the account, as that user would run it; its exit status.
int RunAs(const TAccount& account, const QString& command)
{
    QProcess shell;
    shell.setProcessEnvironment(kovtest::AccountEnvironment(account));
    shell.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!shell.waitForFinished(60000))
        return -1;
    return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
}

// The names in /tmp that belong to the user, but for the test's own folders.
QStringList UsersNamesInTmp(const TAccount& user, const QStringList& testFolders)
{
    QStringList names;
    for (const QString& name : QDir(QStringLiteral("/tmp"))
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString path = QStringLiteral("/tmp/") + name;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == user.Uid &&
            !testFolders.contains(path))
            names << path;
    }
    return names;
}

struct TReaderOptions {
    QString Display;               // empty: no display at all
    bool RuntimeFolder = true;     // a private XDG_RUNTIME_DIR of the test's own
    bool Probe = false;            // the end probe loaded into the reader
    QString ProbeSave;             // what the probe does while the settings are saved
    QString Runtime;               // when set, what XDG_RUNTIME_DIR says instead
    bool OwnHome = false;          // a home folder of the test's own, the user's, in place of the account's
    bool Spreadsheet = false;      // the first page shows the demo's spreadsheet, which the office suite converts
    bool SlowSpreadsheet = false;  // the first page shows a spreadsheet the office suite takes minutes to convert
    bool WebPage = false;          // the first page shows a web page, which the web helper draws
    QString TempFolder;            // when set, what TMPDIR says
    QString LockFolder;            // when set, what FIREBIRD_LOCK says
    bool DemoBook = false;         // the demo book, with a window of every kind, for the one-page book
    bool ShowBoxes = false;        // the probe lets message boxes show and wait, as for a pupil
    QStringList Environment;       // further settings, "NAME=value" each
};

// The first page shows a web page of the book's own.
void AddTheWebPage(const QString& book)
{
    kovtest::RunScript(book,
                       QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) "
                                      "VALUES (8, 'Hola', 6, 0, 'hola.htm', x'%1');\n"
                                      "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, "
                                      "coory, ancho, altura, flags) VALUES (80, 1, 8, 1, 40, 260, 300, 200, 2);\n")
                           .arg(QString::fromLatin1(QByteArray("<html><body><p>Hola</p></body></html>").toHex())));
}

// The first page shows the spreadsheet in a viewer.
void AddTheSpreadsheet(const QString& book, const QByteArray& spreadsheet)
{
    kovtest::RunScript(book,
                       QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) "
                                      "VALUES (7, 'Alturas', 6, 0, 'alturas.xlsx', x'%1');\n"
                                      "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, "
                                      "coory, ancho, altura, flags) VALUES (70, 1, 7, 1, 40, 40, 300, 200, 2);\n")
                           .arg(QString::fromLatin1(spreadsheet.toHex())));
}

// A spreadsheet of two kilobytes that the office suite takes minutes to convert: one formula fills
// a million rows.
QByteArray MillionRowsSpreadsheet()
{
    return OneSheetSpreadsheet("Filas", "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A1048576\">"
                                        "ROW(A1:A1048576)</f></c></row></sheetData>");
}

// One user's reader on a copy of the one-page book of the user's own.
class TUserReader {
public:
    TUserReader(const TAccount& account, const TReaderOptions& options)
    {
        if (options.DemoBook)
            PrepareTheDemo();
        else
            PrepareTheFirstPage();
        if (options.Spreadsheet || options.SlowSpreadsheet)
            AddTheSpreadsheet(folder_.File(QStringLiteral("libro.fdb")),
                              options.SlowSpreadsheet ? MillionRowsSpreadsheet() : HeightsSpreadsheet());
        if (options.WebPage) {
            AddTheWebPage(folder_.File(QStringLiteral("libro.fdb")));
            const QString helper = QFileInfo(QStringLiteral(LIBRO_EXE)).dir().filePath(QStringLiteral("LibroWeb"));
            EXPECT_TRUE(QFile::copy(helper, folder_.File(QStringLiteral("LibroWeb"))));
        }
        QProcessEnvironment environment = kovtest::AccountEnvironment(account);
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        if (options.RuntimeFolder)
            environment.insert("XDG_RUNTIME_DIR", runtime_.Path());
        if (!options.Runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", options.Runtime);
        if (options.OwnHome)
            environment.insert("HOME", home_.Path());
        if (!options.TempFolder.isEmpty())
            environment.insert("TMPDIR", options.TempFolder);
        if (!options.LockFolder.isEmpty())
            environment.insert("FIREBIRD_LOCK", options.LockFolder);
        if (options.Display.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", options.Display);
        }
        if (options.Probe) {
            const QString probe = folder_.File(QStringLiteral("libend_probe.so"));
            EXPECT_TRUE(QFile::copy(QStringLiteral(END_PROBE), probe));
            EXPECT_TRUE(QDir(folder_.Path()).mkdir(QStringLiteral("probe")));
            environment.insert("LD_PRELOAD", probe);
            environment.insert("KOV_END_PROBE", ProbeFolder());
            environment.insert("KOV_END_PROBE_SAVE", options.ProbeSave);
            if (options.ShowBoxes)
                environment.insert("KOV_END_PROBE_BOXES", "show");
        }
        for (const QString& setting : options.Environment)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        EXPECT_TRUE(kovtest::GiveTo(folder_.Path(), account));
        EXPECT_TRUE(kovtest::GiveTo(runtime_.Path(), account));
        EXPECT_TRUE(kovtest::GiveTo(home_.Path(), account));
        reader_.setProcessEnvironment(environment);
        reader_.setWorkingDirectory(folder_.Path());
        reader_.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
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

    void Start(const QStringList& arguments = {}) { reader_.start(libro_, arguments); }
    // The same reader started again, as the user starts it a second time; its exit status once it
    // has ended, or -1 when it did not end by itself.
    int StartAgain()
    {
        QProcess again;
        QProcessEnvironment environment = reader_.processEnvironment();
        environment.remove("LD_PRELOAD");
        environment.remove("KOV_END_PROBE");
        again.setProcessEnvironment(environment);
        again.setWorkingDirectory(reader_.workingDirectory());
        again.setChildProcessModifier(reader_.childProcessModifier());
        again.start(libro_, {});
        if (!again.waitForFinished(90000) || again.exitStatus() != QProcess::NormalExit) {
            again.kill();
            again.waitForFinished();
            return -1;
        }
        return again.exitCode();
    }
    QProcess& Process() { return reader_; }
    QString Errors() { return QString::fromLocal8Bit(reader_.readAllStandardError()); }
    QString File(const QString& name) const { return folder_.File(name); }
    QString ProbeFolder() const { return folder_.File(QStringLiteral("probe")); }
    QString RuntimeFolder() const { return runtime_.Path(); }
    QString Home() const { return home_.Path(); }
    // The test's own folders in /tmp, which belong to the user.
    QStringList TestFolders() const { return {folder_.Path(), runtime_.Path(), home_.Path()}; }
    // Reached once the first page has shown: the media module loads then.
    bool ShowsTheBook() { return readertest::ShowsItsFirstPage(reader_); }
    // The end probe's commands (EndProbeCommands.h).
    QString OpenTheClock() { return endprobe::OpenTheClock(ProbeFolder(), reader_); }
    QByteArray WriteANote() { return endprobe::WriteANote(ProbeFolder(), reader_); }
    QByteArray OpenAWindow(const QString& kind) { return endprobe::OpenAWindow(ProbeFolder(), kind, reader_); }
    QByteArray XWindows() { return endprobe::XWindows(ProbeFolder(), reader_); }
    bool BookMinimised() { return endprobe::BookMinimised(ProbeFolder(), reader_) == "1"; }
    bool SyncWithTheDisplay() { return endprobe::SyncWithTheDisplay(ProbeFolder(), reader_); }
    void PressTheCloseButton() { EXPECT_TRUE(endprobe::PressTheCloseButton(ProbeFolder())); }
    void ExitFromAThread(int status) { EXPECT_TRUE(endprobe::ExitFromAThread(ProbeFolder(), status)); }

private:
    void PrepareTheFirstPage()
    {
        libro_ = readertest::PrepareReader(folder_, {});
        readertest::AddTheFirstPage(folder_);
    }
    // The demo as its run command sets it up: its exams pane, its print button, its films from its
    // folder, and an exercise page marked with the pupil's name; its style, decoder library and
    // web helper beside the reader.
    void PrepareTheDemo()
    {
        kovtest::LayDemoDatabases(folder_.Path());
        readertest::WriteConfig(folder_.File(QStringLiteral("Libro.cfg")),
                                {QStringLiteral("Database.FileName=libro.fdb"),
                                 QStringLiteral("Usuarios.FileName=usuarios.fdb"), QStringLiteral("ShowAutoEval=1"),
                                 QStringLiteral("PrintPages=1"), QStringLiteral("ExamSavePDF=1"),
                                 QStringLiteral("DataFolder=") + folder_.Path()});
        libro_ = readertest::CopyLibro(folder_.Path());
        const QDir built = QFileInfo(QStringLiteral(LIBRO_EXE)).dir();
        for (const char* file : {"Libro.dat", "libBrumolt.so", "LibroWeb"})
            EXPECT_TRUE(QFile::copy(built.filePath(QLatin1String(file)), folder_.File(QLatin1String(file)))) << file;
    }

    kovtest::TempDir folder_;
    kovtest::TempDir runtime_;
    kovtest::TempDir home_;
    QString libro_;
    QProcess reader_;
};

// The reader's databases are free again: another process attaches and detaches both.
void ExpectTheBookFree(const TUserReader& reader)
{
    for (const QString& name : {QStringLiteral("libro.fdb"), QStringLiteral("usuarios.fdb")}) {
        TIBDatabase database;
        database.SetDatabaseName(reader.File(name));
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        EXPECT_NO_THROW(database.Open()) << name.toStdString();
        EXPECT_NO_THROW(database.Close());
    }
}

struct TStoredNote {
    int Block = 0, X = 0, Y = 0;
    QString Title, Text;
};

// The post-its in the reader's users database, read once the reader has let it go.
std::vector<TStoredNote> StoredNotes(const TUserReader& reader)
{
    TIBDatabase database;
    TIBTransaction transaction;
    database.SetDatabaseName(reader.File(QStringLiteral("usuarios.fdb")));
    database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    database.Open();
    database.SetDefaultTransaction(&transaction);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetSQL(QStringLiteral("SELECT bloque, coorx, coory, titulo, texto FROM postit"));
    std::vector<TStoredNote> notes;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        notes.push_back({sql.FieldByName(QStringLiteral("bloque")).AsInteger(),
                         sql.FieldByName(QStringLiteral("coorx")).AsInteger(),
                         sql.FieldByName(QStringLiteral("coory")).AsInteger(),
                         sql.FieldByName(QStringLiteral("titulo")).AsString(),
                         sql.FieldByName(QStringLiteral("texto")).AsString()});
    sql.Close();
    return notes;
}

// The web helper the reader has started, once it runs; 0 when none started within two minutes.
pid_t WebHelperOf(TUserReader& reader)
{
    pid_t helper = 0;
    readertest::WaitFor(
        [&] {
            const std::vector<pid_t> helpers = kovtest::WebHelpers(pid_t(reader.Process().processId()));
            helper = helpers.empty() ? 0 : helpers.front();
            return helper != 0;
        },
        120000);
    return helper;
}

// The process has ended (a zombie has).
bool Gone(pid_t pid)
{
    const QList<QByteArray> stat = kovtest::ProcStatFields(pid);
    return stat.isEmpty() || stat[0] == "Z";
}

// What a reader leaves in its runtime folder while it runs, and only then: the single-instance
// lock and socket, the engine's trace table and trace files.
QStringList ReadersFilesInTheRuntimeFolder(const TUserReader& reader)
{
    QStringList files;
    QDirIterator found(reader.RuntimeFolder(), {QStringLiteral("KOV_BOOK_VIEWER-*"), QStringLiteral("fb*trace*")},
                       QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    // The engine's configuration folder stays from one start to the next: its files are not counted.
    while (found.hasNext())
        if (const QString file = found.next().mid(reader.RuntimeFolder().size() + 1);
            !file.startsWith(QLatin1String("firebird-config/")))
            files << file;
    files.sort();
    return files;
}

// The reader ended by itself, with the status given when one is, and no sanitizer report; what
// it wrote to its error output.
QString ExpectEnded(TUserReader& reader, std::optional<int> status)
{
    EXPECT_TRUE(reader.Process().waitForFinished(90000));
    const QString errors = reader.Errors();
    EXPECT_EQ(reader.Process().exitStatus(), QProcess::NormalExit) << errors.toStdString();
    if (status)
        EXPECT_EQ(reader.Process().exitCode(), *status) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
    return errors;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (OwnTmp())
            ASSERT_EQ(LayTheServersLockFolder(), QString());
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
    for (const TAccount& account : accounts) {
        readers.push_back(std::make_unique<TUserReader>(account, TReaderOptions{}));
        readers.back()->Start();
    }
    for (auto& reader : readers)
        ASSERT_TRUE(reader->ShowsTheBook()) << reader->Errors().toStdString();
    for (auto& reader : readers) {
        readertest::EndReader(reader->Process());
        EXPECT_TRUE(ConfigLines(reader->File("Libro.cfg")).contains("ShowClock=1"));
    }
}

// A book installed once by root in the engine's read-only mode, its file no user can write: two
// users of the machine read it at the same time, each with notes of the user's own.
TEST_F(SessionTest, UsersWhoAreNotRootReadOneBookInstalledReadOnlyAtTheSameTime)
{
    if (accounts.size() < 2)
        GTEST_SKIP() << kovtest::kNoTestAccounts;
    TUserReader first(accounts[0], {}), second(accounts[1], {});
    const QString book = first.File(QStringLiteral("libro.fdb"));
    {
        TIBDatabase database;
        database.SetDatabaseName(book);
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.SetReadOnlyMode(true);
        database.Open();
        database.Close();
    }
    const QString folder = QFileInfo(book).path();
    ASSERT_EQ(::chown(QFile::encodeName(book).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // The second user's reader is set up to read the book in the first's folder.
    const QString secondsBook = second.File(QStringLiteral("libro.fdb"));
    ASSERT_TRUE(QFile::remove(secondsBook) && QFile::link(book, secondsBook));
    first.Start();
    ASSERT_TRUE(first.ShowsTheBook()) << first.Errors().toStdString();
    second.Start();
    ASSERT_TRUE(second.ShowsTheBook()) << second.Errors().toStdString();
    for (TUserReader* reader : {&first, &second})
        readertest::EndReader(reader->Process());
}

// A logout ends the X server and asks the reader to end, in either order or at once. The reader
// ends within seconds and saves its settings with what its open windows keep there (the clock's
// place), removes its temporary folder, and leaves the book for the next reader.
TEST_F(SessionTest, AReaderWhoseDisplayGoesAwayEndsSavesAndLetsTheBookGo)
{
    for (const bool askedToEnd : {false, true}) {
        SCOPED_TRACE(askedToEnd ? "display ended with SIGTERM" : "display ended alone");
        kovtest::TXServer server(1024, 768);
        ASSERT_FALSE(server.Name().isEmpty());
        TUserReader reader(accounts.front(), {.Display = server.Name(), .Probe = true});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        const QString temporary = reader.OpenTheClock();
        ASSERT_FALSE(temporary.isEmpty()) << reader.Errors().toStdString();
        ASSERT_TRUE(QFileInfo(temporary).isDir());
        // A write to the display as its server goes (SIGPIPE) does not end the reader there.
        ::kill(pid_t(reader.Process().processId()), SIGPIPE);
        if (askedToEnd)
            reader.Process().terminate();
        server.End();
        // Qt's exit status when the display went first; the request to end may come first.
        ExpectEnded(reader, askedToEnd ? std::nullopt : std::optional<int>(1));
        const QStringList saved = ConfigLines(reader.File("Libro.cfg"));
        EXPECT_TRUE(saved.contains("ShowClock=1"));
        EXPECT_TRUE(saved.contains("ClockX=321") && saved.contains("ClockY=234")) << saved.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(temporary));
        ExpectTheBookFree(reader);
    }
}

// A reader's web helper holds none of the book's files, and the reader's end does not wait for it:
// a helper that takes its time to end (here one that is stopped) keeps neither the reader nor its
// book, and a reader started at once on the same book shows it.
TEST_F(SessionTest, AClosedReaderLetsItsBookGoWithoutWaitingForItsWebHelper)
{
    TUserReader reader(accounts.front(), {.WebPage = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const pid_t helper = WebHelperOf(reader);
    ASSERT_NE(helper, 0) << reader.Errors().toStdString();
    const QString book = QFileInfo(reader.File(QStringLiteral("libro.fdb"))).canonicalPath();
    QStringList helpersFiles;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/%1/fd").arg(helper)).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().startsWith(book) || fd.symLinkTarget().startsWith(reader.RuntimeFolder()))
            helpersFiles << fd.symLinkTarget();
    EXPECT_EQ(helpersFiles, QStringList());

    // Stopped, the helper ends only when the test lets it: its processes go before the test's
    // folders do.
    std::vector<pid_t> stopped = kovtest::Descendants(helper);
    stopped.push_back(helper);
    const auto endStopped = qScopeGuard([&] {
        for (pid_t pid : stopped)
            ::kill(pid, SIGKILL);
        EXPECT_TRUE(readertest::WaitFor([&] { return std::all_of(stopped.begin(), stopped.end(), Gone); }, 60000));
    });
    ASSERT_EQ(::kill(helper, SIGSTOP), 0);
    reader.Process().terminate();
    ExpectEnded(reader, 0);
    const QList<QByteArray> helperNow = kovtest::ProcStatFields(helper);
    EXPECT_TRUE(!helperNow.isEmpty() && helperNow[0] == "T") << "the reader's end waited for its helper and ended it";
    ExpectTheBookFree(reader);

    reader.Start();
    EXPECT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const pid_t next = WebHelperOf(reader);
    EXPECT_NE(next, 0);
    readertest::EndReader(reader.Process());
    // Its reader gone, a helper ends by itself.
    EXPECT_TRUE(readertest::WaitFor([&] { return Gone(next); }, 60000));
}

// A reader that loses its display removes what a normal end removes. One that is killed leaves
// them, and its temporary folder: the next start clears them, and keeps the temporary folder of
// another reader of the user's that runs meanwhile.
TEST_F(SessionTest, WhatAnEndedOrKilledReaderLeavesIsGoneByTheNextStart)
{
    {
        kovtest::TXServer server(1024, 768);
        ASSERT_FALSE(server.Name().isEmpty());
        TUserReader reader(accounts.front(), {.Display = server.Name()});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        EXPECT_FALSE(ReadersFilesInTheRuntimeFolder(reader).isEmpty());
        server.End();
        ExpectEnded(reader, 1);
        EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
    }
    TUserReader running(accounts.front(), {.Probe = true});
    running.Start();
    TUserReader reader(accounts.front(), {.Probe = true});
    reader.Start();
    ASSERT_TRUE(running.ShowsTheBook() && reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QString runningsFolder = running.OpenTheClock(), killedsFolder = reader.OpenTheClock();
    ASSERT_FALSE(runningsFolder.isEmpty() || killedsFolder.isEmpty());
    const QStringList whileRunning = ReadersFilesInTheRuntimeFolder(reader);
    reader.Process().kill();
    ASSERT_TRUE(reader.Process().waitForFinished(60000));
    EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), whileRunning);

    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    EXPECT_FALSE(QFileInfo::exists(killedsFolder));
    EXPECT_TRUE(QFileInfo(runningsFolder).isDir());
    const QStringList traces = ReadersFilesInTheRuntimeFolder(reader).filter(QStringLiteral("fb_trace_"));
    EXPECT_EQ(traces.size(), 1) << traces.join(' ').toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
    readertest::EndReader(running.Process());
    EXPECT_FALSE(QFileInfo::exists(runningsFolder));
}

// A library that ends the reader with exit() from a thread of its own, and another exit() while
// the reader saves, from inside the save or from yet another thread: the reader ends once, on
// its main thread, with the first status, its settings saved whole with the clock's place, its
// book closed and its temporary folder gone.
TEST_F(SessionTest, AnExitFromALibraryEndsTheReaderOnceAndSavesWhatANormalEndSaves)
{
    const struct {
        const char* Case;
        const char* DuringTheSave;
    } cases[] = {
        {"one exit", ""},
        {"another exit from inside the save", "inside-5"},
        {"another exit from another thread during the save", "thread-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TUserReader reader(accounts.front(), {.Probe = true, .ProbeSave = QString::fromLatin1(c.DuringTheSave)});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        const QString temporary = reader.OpenTheClock();
        ASSERT_FALSE(temporary.isEmpty()) << reader.Errors().toStdString();
        reader.ExitFromAThread(3);
        ExpectEnded(reader, 3);
        const QStringList saved = ConfigLines(reader.File("Libro.cfg"));
        EXPECT_TRUE(saved.contains("ShowClock=1")) << saved.join(' ').toStdString();
        EXPECT_TRUE(saved.contains("ClockX=321") && saved.contains("ClockY=234")) << saved.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(temporary));
        ExpectTheBookFree(reader);
    }
}

// A request to end the session closes the reader its normal way; a library that calls exit()
// while the settings are saved, from another thread or from inside the save, has the reader end
// with the status it gave, never with the normal end's 0.
TEST_F(SessionTest, AnExitFromALibraryDuringTheNormalCloseEndsWithItsStatus)
{
    const struct {
        const char* Case;
        const char* DuringTheSave;
        int Status;
    } cases[] = {
        {"from another thread", "thread-6", 6},
        {"from inside the save", "inside-5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TUserReader reader(accounts.front(), {.Probe = true, .ProbeSave = QString::fromLatin1(c.DuringTheSave)});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        reader.Process().terminate();
        ExpectEnded(reader, c.Status);
        EXPECT_TRUE(ConfigLines(reader.File("Libro.cfg")).contains("ShowClock=1"));
        ExpectTheBookFree(reader);
    }
}

// A request to end the session while the pupil writes a note closes the reader its normal way,
// and the note is kept as accepting it would keep it: its text, on its page, where it was placed.
TEST_F(SessionTest, ANoteBeingWrittenWhenTheSessionEndsIsKept)
{
    TUserReader reader(accounts.front(), {.Probe = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QList<QByteArray> placed = reader.WriteANote().split(' ');
    ASSERT_EQ(placed.size(), 3) << reader.Errors().toStdString();
    reader.Process().terminate();
    ExpectEnded(reader, 0);
    const std::vector<TStoredNote> notes = StoredNotes(reader);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Block, placed[0].toInt());
    EXPECT_EQ(notes[0].X, placed[1].toInt());
    EXPECT_EQ(notes[0].Y, placed[2].toInt());
    EXPECT_EQ(notes[0].Title, QStringLiteral("Primera"));
    EXPECT_EQ(notes[0].Text, QStringLiteral("escrito"));
}

// An error of the reader's own that leaves a step its loop runs outside every window's handler (the
// first page's media readied as the book's server is lost) is said in a box, as a handler's is; the
// reader goes on with its book, keeps the next note and ends its usual way.
TEST_F(SessionTest, AnErrorOutsideEveryWindowsHandlerIsSaidAndTheReaderGoesOn)
{
    for (const char* how : {"queued", "timer"}) {
        SCOPED_TRACE(how);
        TUserReader reader(accounts.front(), {.Probe = true});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        ASSERT_TRUE(endprobe::RaiseAFault(reader.ProbeFolder(), QLatin1String(how), reader.Process()));
        kovtest::WaitForEvent([&] {
            return !endprobe::BoxesText(reader.ProbeFolder()).isEmpty() ||
                   reader.Process().state() == QProcess::NotRunning;
        });
        const QList<QByteArray> placed = reader.WriteANote().split(' ');
        ASSERT_EQ(placed.size(), 3) << reader.Errors().toStdString();
        EXPECT_EQ(endprobe::BoxesText(reader.ProbeFolder()).toStdString(),
                  "Se perdió la conexión con el servidor de bases de datos prueba. El lector volverá a conectarse "
                  "cuando el servidor responda.\n");
        reader.Process().terminate();
        ExpectEnded(reader, 0);
        const std::vector<TStoredNote> notes = StoredNotes(reader);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].Block, placed[0].toInt());
        EXPECT_EQ(notes[0].Text, QStringLiteral("escrito"));
    }
}

namespace {

// How a reader ends while a window of its own is open over the book.
enum class TEnd { CloseButton, Request, Display, Exit };

struct TWindowEnd {
    const char* Kind;  // what the end probe opens
    TEnd End;
};

std::vector<TWindowEnd> WindowEnds()
{
    // The book's close button lies under no window but the dictionary's entry, which leaves the
    // book its keys and presses; every other window holds the book until it is answered.
    std::vector<TWindowEnd> cases{{"dictionary", TEnd::CloseButton}};
    for (const char* kind : {"exam", "exam-box", "settings", "student", "print", "dictionary", "viewer", "movie",
                             "note", "go-to-page", "box", "clock-dialog"})
        for (const TEnd end : {TEnd::Request, TEnd::Display, TEnd::Exit})
            cases.push_back({kind, end});
    return cases;
}

std::string WindowEndName(const TWindowEnd& c)
{
    static const char* const ends[] = {"CloseButton", "Request", "Display", "Exit"};
    std::string kind;
    for (const char* at = c.Kind; *at; ++at)
        if (*at != '-')
            kind += at == c.Kind || at[-1] == '-' ? char(std::toupper(*at)) : *at;
    return kind + "_" + ends[int(c.End)];
}

void PrintTo(const TWindowEnd& c, std::ostream* out) { *out << WindowEndName(c); }

class WindowEndTest : public SessionTest, public ::testing::WithParamInterface<TWindowEnd> {};

}  // namespace

// Each window the reader opens over its book (the exam and the box it asks with, Qt's forms, the
// viewers, the note and page dialogs, a message box), each way a reader ends while it is open: the
// reader ends once, with the status of that end and no crash, with its settings saved, and leaves
// neither its temporary folder, nor its lock and the engine's files, nor the book held.
TEST_P(WindowEndTest, TheReaderEndsItsWayWithTheWindowOpen)
{
    const TWindowEnd& c = GetParam();
    kovtest::TXServer server(1024, 768);
    ASSERT_FALSE(server.Name().isEmpty());
    TUserReader reader(accounts.front(),
                       {.Display = server.Name(), .Probe = true, .DemoBook = true, .ShowBoxes = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QByteArray answer = reader.OpenAWindow(QString::fromLatin1(c.Kind));
    const QList<QByteArray> open = answer.split('\n');
    ASSERT_EQ(open.size(), 2) << answer.toStdString()
                              << (reader.Process().state() == QProcess::NotRunning ? " (ended)" : "")
                              << reader.Errors().toStdString();
    SCOPED_TRACE(open[0].toStdString());
    const QString temporary = QFile::decodeName(open[1]);
    ASSERT_TRUE(QFileInfo(temporary).isDir());
    int status = 0;
    switch (c.End) {
    case TEnd::CloseButton: reader.PressTheCloseButton(); break;
    case TEnd::Request: reader.Process().terminate(); break;
    case TEnd::Display:
        server.End();
        status = 1;  // Qt's, as the display went
        break;
    case TEnd::Exit:
        reader.ExitFromAThread(3);
        status = 3;
        break;
    }
    ExpectEnded(reader, status);
    EXPECT_TRUE(ConfigLines(reader.File("Libro.cfg")).contains("ShowClock=1")) << "the settings were not saved";
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
    ExpectTheBookFree(reader);
}

INSTANTIATE_TEST_SUITE_P(, WindowEndTest, ::testing::ValuesIn(WindowEnds()),
                         [](const ::testing::TestParamInfo<TWindowEnd>& info) { return WindowEndName(info.param); });

namespace {

enum class TManager { None, Twm, Openbox };

// A window's ICCCM states (WM_STATE).
constexpr long kNormalState = 1, kIconicState = 3;

const char* ManagerName(TManager manager)
{
    static const char* const names[] = {"WithoutAWindowManager", "Twm", "Openbox"};
    return names[int(manager)];
}

// The window manager of a case on its display, started and ready before the reader starts, as a
// desktop's is: twm once it manages the screen, openbox once it says it follows the desktop's
// conventions. Its own home folder keeps what it writes.
class TWindowManager {
public:
    TWindowManager(TManager manager, const QString& display, const kovtest::TXClient& screen)
    {
        if (manager == TManager::None) {
            ready_ = true;
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("HOME", home_.Path());
        environment.insert("XDG_CONFIG_HOME", home_.File(QStringLiteral("config")));
        environment.insert("XDG_CACHE_HOME", home_.File(QStringLiteral("cache")));
        process_.setProcessEnvironment(environment);
        if (manager == TManager::Twm)
            process_.start(QStringLiteral("twm"), {});
        else
            process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ready_ = readertest::WaitFor(
            [&] {
                return process_.state() != QProcess::NotRunning &&
                       (manager == TManager::Twm ? screen.Managed() : screen.FollowsTheConventions());
            },
            60000);
    }
    ~TWindowManager()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished();
        }
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    bool Ready() const { return ready_; }

private:
    kovtest::TempDir home_;
    QProcess process_;
    bool ready_ = false;
};

bool Holds(const std::vector<std::string>& atoms, const char* atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Whether the window is transient for the other, or for a window transient over it (the exam's box
// over the exam over the book).
bool TransientOver(const kovtest::TXClient& screen, unsigned long window, unsigned long under)
{
    for (unsigned long at = screen.TransientFor(window), steps = 0; at != 0 && steps < 8;
         at = screen.TransientFor(at), ++steps)
        if (at == under)
            return true;
    return false;
}

struct TWindowOverTheBook {
    const char* Kind;  // what the end probe opens; "clock" for the clock
    TManager Manager;
};

std::vector<TWindowOverTheBook> WindowsOverTheBook()
{
    std::vector<TWindowOverTheBook> cases;
    for (const char* kind : {"exam", "exam-box", "settings", "student", "print", "dictionary", "viewer", "movie",
                             "note", "go-to-page", "box", "clock", "clock-dialog"})
        for (const TManager manager : {TManager::None, TManager::Twm, TManager::Openbox})
            cases.push_back({kind, manager});
    return cases;
}

std::string WindowOverTheBookName(const TWindowOverTheBook& c)
{
    std::string kind;
    for (const char* at = c.Kind; *at; ++at)
        if (*at != '-')
            kind += at == c.Kind || at[-1] == '-' ? char(std::toupper(*at)) : *at;
    return kind + "_" + ManagerName(c.Manager);
}

void PrintTo(const TWindowOverTheBook& c, std::ostream* out) { *out << WindowOverTheBookName(c); }

class DesktopWindowTest : public SessionTest, public ::testing::WithParamInterface<TWindowOverTheBook> {};

}  // namespace

// Each window the reader opens over its book, under no window manager, under twm and under one that
// follows the desktop's conventions (ICCCM, EWMH): the book is full screen as the desktop
// understands it; the window over it is transient for it, a dialog or utility out of the task
// list, the clock kept above; a manager that raises the book (Alt+Tab from another program)
// leaves that window over it; a book the manager minimised comes back at a second start, with the
// window over it and active.
TEST_P(DesktopWindowTest, TheWindowOverTheBookStaysOverItAsTheDesktopKeepsIt)
{
    const TWindowOverTheBook& c = GetParam();
    kovtest::TXServer server(1280, 1024);
    ASSERT_FALSE(server.Name().isEmpty());
    const kovtest::TXClient screen(server.Name());
    ASSERT_TRUE(screen.Connected());
    TWindowManager manager(c.Manager, server.Name(), screen);
    ASSERT_TRUE(manager.Ready()) << "the window manager did not start";
    TUserReader reader(accounts.front(),
                       {.Display = server.Name(), .Probe = true, .DemoBook = true, .ShowBoxes = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const bool clock = QByteArray(c.Kind) == "clock";
    if (clock)
        ASSERT_FALSE(reader.OpenTheClock().isEmpty()) << reader.Errors().toStdString();
    else
        ASSERT_EQ(reader.OpenAWindow(QString::fromLatin1(c.Kind)).split('\n').size(), 2)
            << reader.Errors().toStdString();
    const QList<QByteArray> ids = reader.XWindows().split(' ');
    ASSERT_EQ(ids.size(), 2);
    const unsigned long book = ids[0].toULong(), over = ids[1].toULong();
    ASSERT_NE(book, 0u);
    ASSERT_NE(over, 0u);
    ASSERT_NE(over, book);
    // Shown, and taken by the window manager where one runs.
    const bool managed = c.Manager != TManager::None;
    ASSERT_TRUE(readertest::WaitFor(
        [&] {
            return screen.Viewable(book) && screen.Viewable(over) &&
                   (!managed || (screen.WmState(book) == kNormalState && screen.WmState(over) == kNormalState));
        },
        60000))
        << "book shown " << screen.Viewable(book) << " in state " << screen.WmState(book) << ", window over it shown "
        << screen.Viewable(over) << " in state " << screen.WmState(over);

    EXPECT_TRUE(Holds(screen.AtomNames(book, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_FALSE(Holds(screen.AtomNames(book, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(TransientOver(screen, over, book)) << "transient for " << screen.TransientFor(over);
    const std::vector<std::string> overState = screen.AtomNames(over, "_NET_WM_STATE");
    EXPECT_TRUE(Holds(overState, "_NET_WM_STATE_SKIP_TASKBAR"));
    const std::vector<std::string> type = screen.AtomNames(over, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(type.empty());
    EXPECT_EQ(type.front(), clock ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_DIALOG");
    // The clock's own dialog stays above with the clock, as a manager of the conventions keeps it.
    if (QByteArray(c.Kind) != "clock-dialog" || c.Manager == TManager::Openbox)
        EXPECT_EQ(Holds(overState, "_NET_WM_STATE_ABOVE"), clock || QByteArray(c.Kind) == "clock-dialog");
    EXPECT_TRUE(screen.ShownAbove(over, book));

    if (c.Manager == TManager::Openbox) {
        // Alt+Tab from another program's window back to the book, once the reader has answered
        // what opening its window told it: Qt gives the keys back to a modal window as a window it
        // blocks loses them, which, late on a busy machine, would take them from the other program.
        ASSERT_TRUE(reader.SyncWithTheDisplay());
        const unsigned long other = screen.OpenAnotherProgramsWindow("Otro programa");
        ASSERT_TRUE(readertest::WaitFor([&] { return screen.WmState(other) == kNormalState; }, 60000));
        screen.Activate(other);
        ASSERT_TRUE(readertest::WaitFor(
            [&] { return screen.ActiveWindow() == other && screen.ShownAbove(other, book); }, 60000));
        screen.Activate(book);
        // The manager sets the active window and restacks in steps of its own: the stacking is
        // looked at until it settles, as the activation above is.
        EXPECT_TRUE(readertest::WaitFor(
            [&] {
                return screen.ActiveWindow() != other && screen.ShownAbove(book, other) &&
                       screen.ShownAbove(over, book) && screen.ListedAbove(over, book);
            },
            60000))
            << "active " << screen.ActiveWindow() << ", book over the other program's window "
            << screen.ShownAbove(book, other) << ", window over the book shown over it "
            << screen.ShownAbove(over, book) << " and listed over it " << screen.ListedAbove(over, book);
        screen.Uncover(other);
    }

    if (managed) {
        ASSERT_TRUE(reader.SyncWithTheDisplay());
        screen.Minimise(book);
        ASSERT_TRUE(readertest::WaitFor([&] { return screen.WmState(book) == kIconicState; }, 60000));
        // As a pupil starts the reader again a while later, once the reader has seen its book minimised.
        ASSERT_TRUE(readertest::WaitFor([&] { return reader.BookMinimised(); }, 60000));
    }
    EXPECT_EQ(reader.StartAgain(), 0);
    EXPECT_TRUE(readertest::WaitFor(
        [&] {
            return screen.Viewable(book) && screen.Viewable(over) && screen.ShownAbove(over, book) &&
                   (!managed || screen.WmState(book) == kNormalState);
        },
        60000))
        << "book shown " << screen.Viewable(book) << ", window over it shown " << screen.Viewable(over);
    // The keys go back to the window that had them, not to the book under it.
    EXPECT_EQ(reader.XWindows().toStdString(), std::to_string(book) + ' ' + std::to_string(over));
    if (c.Manager == TManager::Openbox)
        EXPECT_TRUE(
            readertest::WaitFor([&] { return screen.ActiveWindow() == over || screen.ActiveWindow() == book; }, 60000));
    EXPECT_TRUE(Holds(screen.AtomNames(book, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN"));

    reader.Process().terminate();
    ExpectEnded(reader, 0);
}

INSTANTIATE_TEST_SUITE_P(, DesktopWindowTest, ::testing::ValuesIn(WindowsOverTheBook()),
                         [](const ::testing::TestParamInfo<TWindowOverTheBook>& info) {
                             return WindowOverTheBookName(info.param);
                         });

// A HiDPI screen, scaled the ways a desktop scales it (Qt's factor, a factor for the screen, the
// desktop's resolution setting), with and without a window manager: the book covers the screen
// exactly, and the clock lies where the reader puts it, in the same units.
TEST_F(SessionTest, TheBookCoversAScaledScreenExactly)
{
    const struct {
        const char* Name;
        QStringList Environment;
        const char* Resources;
        int Scale;
    } scales[] = {
        {"unscaled", {}, nullptr, 1},
        {"QT_SCALE_FACTOR", {QStringLiteral("QT_SCALE_FACTOR=2")}, nullptr, 2},
        {"QT_SCREEN_SCALE_FACTORS", {QStringLiteral("QT_SCREEN_SCALE_FACTORS=2")}, nullptr, 2},
        {"Xft.dpi", {}, "Xft.dpi:\t192\n", 2},
    };
    const QRect whole(0, 0, 3840, 2160);
    for (const auto& scale : scales)
        for (const TManager managerKind : {TManager::None, TManager::Openbox}) {
            SCOPED_TRACE(std::string(scale.Name) + ", " + ManagerName(managerKind));
            kovtest::TXServer server(whole.width(), whole.height());
            ASSERT_FALSE(server.Name().isEmpty());
            const kovtest::TXClient screen(server.Name());
            ASSERT_TRUE(screen.Connected());
            if (scale.Resources)
                screen.SetResources(scale.Resources);
            TWindowManager manager(managerKind, server.Name(), screen);
            ASSERT_TRUE(manager.Ready()) << "the window manager did not start";
            TUserReader reader(accounts.front(), {.Display = server.Name(),
                                                  .Probe = true,
                                                  .DemoBook = true,
                                                  .ShowBoxes = true,
                                                  .Environment = scale.Environment});
            reader.Start();
            ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
            ASSERT_FALSE(reader.OpenTheClock().isEmpty()) << reader.Errors().toStdString();
            const QList<QByteArray> ids = reader.XWindows().split(' ');
            ASSERT_EQ(ids.size(), 2);
            const unsigned long book = ids[0].toULong(), clock = ids[1].toULong();
            const QPoint place = QPoint(321, 234) * scale.Scale;
            EXPECT_TRUE(readertest::WaitFor(
                [&] {
                    return screen.Viewable(book) && screen.Bounds(book) == whole && screen.Viewable(clock) &&
                           screen.Bounds(clock).topLeft() == place;
                },
                60000))
                << "the book lies at " << screen.Bounds(book).x() << "," << screen.Bounds(book).y() << " "
                << screen.Bounds(book).width() << "x" << screen.Bounds(book).height() << ", the clock at "
                << screen.Bounds(clock).x() << "," << screen.Bounds(clock).y() << " " << screen.Bounds(clock).width()
                << "x" << screen.Bounds(clock).height();
            EXPECT_TRUE(whole.contains(screen.Bounds(clock)));
            reader.Process().terminate();
            ExpectEnded(reader, 0);
        }
}

// A window of the reader's before its book shows: the box that says where the pupil's notes go
// (the users database named is one the pupil cannot write), the settings form run alone. Each way a reader ends while
// it is open ends the reader then, with the status of that end, its settings whole and the book
// free; a request to end is never lost with the box's loop, nor the book opened after it.
TEST_F(SessionTest, TheReaderEndsItsWayWithAWindowOfItsStartOpen)
{
    const struct {
        const char* Window;
        QStringList Arguments;
        bool LockFolderPassedOver = false;  // before the settings are read: nothing of the run to save
    } windows[] = {
        {"the box of the users database", {}},
        {"the settings form alone", {QStringLiteral("/config")}},
        {"the box of a lock folder passed over", {}, true},
    };
    for (const auto& w : windows)
        for (const TEnd end : {TEnd::Request, TEnd::Display}) {
            SCOPED_TRACE(std::string(w.Window) + (end == TEnd::Request ? ", a request to end" : ", the display lost"));
            kovtest::TXServer server(1024, 768);
            ASSERT_FALSE(server.Name().isEmpty());
            kovtest::TempDir shared;
            const QString lockFolder = shared.File(QStringLiteral("bloqueos"));
            ASSERT_TRUE(QDir().mkdir(lockFolder) && ::chmod(QFile::encodeName(lockFolder).constData(), 0777) == 0);
            TUserReader reader(accounts.front(), {.Display = server.Name(),
                                                  .OwnHome = true,
                                                  .LockFolder = w.LockFolderPassedOver ? lockFolder : QString()});
            const QByteArray users = QFile::encodeName(reader.File(QStringLiteral("usuarios.fdb")));
            ASSERT_EQ(::chmod(users.constData(), 0444), 0);
            reader.Start(w.Arguments);
            {
                const kovtest::TXClient screen(server.Name());
                ASSERT_TRUE(readertest::WaitFor(
                    [&] { return screen.ShownWindows("Libro") > 0 && screen.HasTheKeys("Libro"); }, 60000))
                    << reader.Errors().toStdString();
                if (end == TEnd::Request)
                    reader.Process().terminate();
            }
            // Only once the test's own client has gone: Xlib ends a process whose display goes under it.
            if (end == TEnd::Display)
                server.End();
            ExpectEnded(reader, end == TEnd::Request ? 0 : 1);
            // Saved at a request to end; a display that goes before the book was opened leaves them
            // as they were, whole.
            const QStringList saved = ConfigLines(reader.File("Libro.cfg"));
            EXPECT_TRUE(saved.contains("Database.FileName=libro.fdb")) << saved.join(' ').toStdString();
            if (end == TEnd::Request && !w.LockFolderPassedOver)
                EXPECT_TRUE(saved.contains("ShowClock=1")) << "the settings were not saved";
            EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
            ASSERT_EQ(::chmod(users.constData(), 0644), 0);
            ExpectTheBookFree(reader);
        }
}

// A box that refuses the start: another reader of the user that does not answer (stopped), a
// damaged configuration file, a runtime folder that is not the user's own. A request to end while
// it shows ends the reader with the start refused (status 1), as a click on the box's button does,
// the configuration file untouched and nothing of the run left behind; it is never lost with the
// box nor ends the process where it stands.
TEST_F(SessionTest, ARequestToEndWhileABoxRefusesTheStartEndsTheReaderAsTheBoxWould)
{
    enum class TRefusal { NoAnswer, DamagedConfig, ForeignRuntime };
    const struct {
        const char* Box;
        TRefusal Refusal;
    } boxes[] = {
        {"a reader that does not answer", TRefusal::NoAnswer},
        {"a damaged configuration file", TRefusal::DamagedConfig},
        {"a runtime folder not the user's own", TRefusal::ForeignRuntime},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.Box);
        kovtest::TXServer server(1024, 768);
        ASSERT_FALSE(server.Name().isEmpty());
        std::optional<TUserReader> running;
        if (b.Refusal == TRefusal::NoAnswer) {
            running.emplace(accounts.front(), TReaderOptions{});
            running->Start();
            ASSERT_TRUE(running->ShowsTheBook()) << running->Errors().toStdString();
            ASSERT_EQ(::kill(pid_t(running->Process().processId()), SIGSTOP), 0);
        }
        kovtest::TempDir foreign;
        ASSERT_EQ(::chmod(QFile::encodeName(foreign.Path()).constData(), 0777), 0);
        TReaderOptions options{.Display = server.Name()};
        if (running)
            options.Runtime = running->RuntimeFolder();
        if (b.Refusal == TRefusal::ForeignRuntime) {
            options.Runtime = foreign.Path();
            options.Environment = {QStringLiteral("XDG_CACHE_HOME=") + foreign.Path()};
        }
        TUserReader reader(accounts.front(), options);
        if (b.Refusal == TRefusal::DamagedConfig) {
            QFile config(reader.File(QStringLiteral("Libro.cfg")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate) && config.write("KOV 20") == 6);
        }
        const QByteArray config = readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg")));
        reader.Start();
        {
            const kovtest::TXClient screen(server.Name());
            ASSERT_TRUE(readertest::WaitFor([&] { return screen.ShownWindows("Libro") > 0; }, 60000))
                << reader.Errors().toStdString();
            reader.Process().terminate();
        }
        ExpectEnded(reader, 1);
        EXPECT_EQ(readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg"))), config);
        if (!running)
            EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
        if (running) {
            ASSERT_EQ(::kill(pid_t(running->Process().processId()), SIGCONT), 0);
            running->Process().terminate();
            ExpectEnded(*running, 0);
        }
    }
}

// A library's handler at the process's exit never returns (the database engine's shutdown waits
// for ever on a thread it could not start, under a low ulimit -u): a reader that has saved its
// settings and let its book go still ends within seconds, with its status, whichever way it ends.
TEST_F(SessionTest, AReaderWhoseExitHangsInALibraryStillEndsWithItsStatus)
{
    for (const bool request : {true, false}) {
        SCOPED_TRACE(request ? "a request to end" : "the close button");
        // The demo's bar, which has the close button.
        TUserReader reader(accounts.front(), {.Probe = true, .DemoBook = true});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        ASSERT_TRUE(endprobe::HangTheExit(reader.ProbeFolder(), reader.Process()));
        if (request)
            reader.Process().terminate();
        else
            reader.PressTheCloseButton();
        ExpectEnded(reader, 0);
        EXPECT_TRUE(ConfigLines(reader.File("Libro.cfg")).contains("Database.FileName=libro.fdb"));
        ExpectTheBookFree(reader);
    }
}

// The reader's main thread stops in a handler and never comes back (a paint that waits for ever):
// a request to end still ends it within seconds, by that request, and the next start finds
// nothing of it in its way and shows the book.
TEST_F(SessionTest, ARequestToEndEndsAReaderWhoseMainThreadIsStuck)
{
    TUserReader reader(accounts.front(), {.Probe = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    ASSERT_TRUE(endprobe::HangTheMainThread(reader.ProbeFolder(), reader.Process()));
    reader.Process().terminate();
    kovtest::WaitForEvent([&] { return reader.Process().state() == QProcess::NotRunning; });
    EXPECT_EQ(reader.Process().exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(reader.Process().exitCode(), SIGTERM);
    reader.Errors();

    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_EQ(ReadersFilesInTheRuntimeFolder(reader), QStringList());
    ExpectTheBookFree(reader);
}

namespace {

// The display probe's note, once the probe has written it, or the program has ended without it.
bool ProbeSaid(const kovtest::TempDir& probe, const char* note, const QProcess& program)
{
    const QString path = probe.File(QLatin1String(note));
    kovtest::WaitForEvent([&] { return QFileInfo::exists(path) || program.state() == QProcess::NotRunning; });
    return QFileInfo::exists(path);
}

void Note(const kovtest::TempDir& probe, const char* note)
{
    QFile file(probe.File(QLatin1String(note)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

// The reader and the launcher started on a display where they are the only client show there:
// their own check of the display does not leave the server without a client before Qt connects
// (a server that ends, or starts afresh, as its last client leaves would drop Qt's connection).
// A display that goes between that check and Qt's connection is said in Spanish, naming it, and
// the program ends with 1, as for a display that was never there, also when another display
// starts meanwhile.
TEST_F(SessionTest, AProgramStartedOnADisplayShowsThereOrSaysItWentAway)
{
    const auto start = [&](const char* program, bool gone) {
        kovtest::TXServer server(1024, 768, true);
        ASSERT_FALSE(server.Name().isEmpty());
        TUserReader reader(accounts.front(), {.Display = server.Name()});
        kovtest::TempDir probe;
        const QString library = probe.File(QStringLiteral("libdisplay_probe.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DISPLAY_PROBE), library));
        const QString launcher = probe.File(QStringLiteral("Kelvadrin"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVADRIN_EXE), launcher));
        ASSERT_TRUE(kovtest::GiveTo(probe.Path(), accounts.front()));
        if (!gone)
            Note(probe, "gone");
        QProcessEnvironment environment = reader.Process().processEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), library);
        environment.insert(QStringLiteral("KOV_DISPLAY_PROBE"), probe.Path());
        reader.Process().setProcessEnvironment(environment);
        QProcess& started = reader.Process();
        if (program == std::string("Libro"))
            reader.Start();
        else
            started.start(launcher, {});
        if (gone) {
            ASSERT_TRUE(ProbeSaid(probe, "connecting", started)) << reader.Errors().toStdString();
            server.End();
            // As another test program might meanwhile: its display must not be the one that went.
            const kovtest::TXServer another(640, 480);
            ASSERT_FALSE(another.Name().isEmpty());
            ASSERT_NE(another.Name().toStdString(), server.Name().toStdString());
            Note(probe, "gone");
            const QString said = ExpectEnded(reader, 1);
            EXPECT_TRUE(
                said.contains(QStringLiteral("No se puede abrir la pantalla %1 (variable DISPLAY)").arg(server.Name())))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("could not connect")) || said.contains(QStringLiteral("plugin")))
                << said.toStdString();
            return;
        }
        ASSERT_TRUE(ProbeSaid(probe, "opened", started)) << reader.Errors().toStdString();
        const kovtest::TXClient screen(server.Name());
        ASSERT_TRUE(screen.Connected()) << "the display ended as the program connected";
        kovtest::WaitForEvent(
            [&] { return screen.ShownWindows(program) > 0 || started.state() == QProcess::NotRunning; });
        EXPECT_EQ(started.state(), QProcess::Running) << reader.Errors().toStdString();
        started.kill();
        EXPECT_TRUE(started.waitForFinished(60000));
    };
    for (const char* program : {"Libro", "Kelvadrin"})
        for (const bool gone : {false, true}) {
            SCOPED_TRACE(std::string(program) +
                         (gone ? ", the display gone as Qt connects" : ", alone on the display"));
            start(program, gone);
        }
}

// What runs as a test user gets an environment of its own: nothing the tests were given, such as
// the server's password, reaches its processes.
TEST_F(SessionTest, AReaderStartedAsAnotherUserGetsNoneOfTheTestsEnvironment)
{
    const kovtest::ScopedEnv secret("KOV_SERVER_PASSWORD", QStringLiteral("secreto"));
    TUserReader reader(accounts.front(), {});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QByteArray environment =
        readertest::FileBytes(QStringLiteral("/proc/%1/environ").arg(reader.Process().processId()));
    EXPECT_FALSE(environment.isEmpty());
    EXPECT_FALSE(environment.contains("KOV_SERVER_PASSWORD"));
    EXPECT_FALSE(environment.contains("secreto"));
    readertest::EndReader(reader.Process());
}

// The server's administrator password is handed to the server tests alone: a test that starts
// programs as other users never holds it.
TEST(TestToolingTest, TheServersPasswordReachesOnlyTheServerTests)
{
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("KOV_SERVER_PASSWORD"));
}

namespace {

// Another user of the machine, with the name /tmp/firebird made first (or left alone), and a
// user whose reader and demo builder must neither use nor make anything there.
class SharedTmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OwnTmp())
            GTEST_SKIP() << "needs root and a /tmp of the program's own";
        const std::vector<TAccount> accounts = kovtest::TestAccounts();
        ASSERT_GE(accounts.size(), 2u) << kovtest::kNoTestAccounts;
        user = accounts[0];
        other = accounts[1];
        ClearTheMachineFolder();
        ClearWhatEarlierCasesLeft();
    }
    void TearDown() override { ClearTheMachineFolder(); }
    // The users' names in /tmp that earlier cases of the program left (a reader killed as a case
    // failed leaves its folder for the next start): a case counts only what its own programs make.
    void ClearWhatEarlierCasesLeft() const
    {
        for (const TAccount& account : {user, other})
            for (const QString& path : UsersNamesInTmp(account, {})) {
                struct stat info {};
                if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
                    QDir(path).removeRecursively();
                else
                    ::unlink(QFile::encodeName(path).constData());
            }
    }
    // Whatever an earlier case laid there: this /tmp is the program's own.
    static void ClearTheMachineFolder()
    {
        if (::unlink(kMachineLockFolder) != 0)
            QDir(QString::fromLatin1(kMachineLockFolder)).removeRecursively();
    }
    // The demo builder run by the user into a folder of its own, with FIREBIRD_LOCK when given; its
    // output.
    QString BuildTheDemo(const kovtest::TempDir& work, int& code, bool runtimeFolder = true,
                         const QString& lockFolder = {})
    {
        const QString demo = work.File(QStringLiteral("kov_demo"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(KOV_DEMO_EXE), demo));
        EXPECT_TRUE(kovtest::GiveTo(work.Path(), user));
        QProcess builder;
        QProcessEnvironment environment = kovtest::AccountEnvironment(user);
        if (runtimeFolder)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.Path());
        if (!lockFolder.isEmpty())
            environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        builder.setProcessEnvironment(environment);
        builder.setChildProcessModifier([this] { kovtest::BecomeInChild(user); });
        builder.start(demo, {work.File(QStringLiteral("demo"))});
        EXPECT_TRUE(builder.waitForFinished(120000));
        code = builder.exitStatus() == QProcess::NormalExit ? builder.exitCode() : -1;
        return QString::fromLocal8Bit(builder.readAllStandardOutput() + builder.readAllStandardError());
    }
    // The names in /tmp/firebird with their owners, as a listing to compare.
    static QStringList MachineFolder()
    {
        QStringList names;
        for (QDirIterator it(QString::fromLatin1(kMachineLockFolder),
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
             it.hasNext();) {
            it.next();
            struct stat info {};
            ::lstat(QFile::encodeName(it.filePath()).constData(), &info);
            names << QStringLiteral("%1 %2 %3").arg(it.fileName()).arg(info.st_uid).arg(info.st_size);
        }
        names.sort();
        return names;
    }

    TAccount user, other;
};

}  // namespace

// Root lays the server's folder in a /tmp where another user made that name a link first: the
// link is refused, and what it points to is left as it was.
TEST_F(SharedTmpTest, TheServersFolderIsNeverLaidThroughALink)
{
    ASSERT_EQ(::mkdir("/tmp/roots", 0755), 0);
    ASSERT_EQ(RunAs(other, QStringLiteral("ln -s /tmp/roots /tmp/firebird")), 0);
    EXPECT_NE(LayTheServersLockFolder(), QString());
    struct stat info {};
    ASSERT_EQ(::stat("/tmp/roots", &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ::unlink("/tmp/firebird");
    ::rmdir("/tmp/roots");
}

// No program of a user makes a name in /tmp that another user could have made first: not the
// machine-wide lock folder, whose maker would own it and shut the server and every other user out
// of it, nor a runtime folder when the session gives none, nor a session bus where none runs (the
// D-Bus library would start one on a display, with its socket in /tmp). Only the test's own
// folders, given to the user, are the user's there.
TEST_F(SharedTmpTest, NoProgramOfAUserMakesANameInTmp)
{
    kovtest::TempDir work;
    int code = -1;
    const QString output = BuildTheDemo(work, code, false);
    EXPECT_EQ(code, 0) << output.toStdString();
    const QString launcher = work.File(QStringLiteral("Kelvadrin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVADRIN_EXE), launcher));
    ASSERT_TRUE(kovtest::GiveTo(work.Path(), user));

    // Without a display, and on one; a home of its own: its cache holds the runtime folder and
    // the reader's single-instance lock, which the same user's readers in test programs running
    // meanwhile must not meet.
    for (const char* program : {"", "Libro", "Kelvadrin"}) {
        SCOPED_TRACE(*program ? program : "Libro without a display");
        const std::unique_ptr<kovtest::TXServer> server =
            *program ? std::make_unique<kovtest::TXServer>(1024, 768) : nullptr;
        TUserReader reader(user,
                           {.Display = server ? server->Name() : QString(), .RuntimeFolder = false, .OwnHome = true});
        if (program == std::string("Kelvadrin")) {
            reader.Process().start(launcher, {});
            const kovtest::TXClient screen(server->Name());
            kovtest::WaitForEvent(
                [&] { return screen.ShownWindows(program) > 0 || reader.Process().state() == QProcess::NotRunning; });
            EXPECT_EQ(reader.Process().state(), QProcess::Running) << reader.Errors().toStdString();
            reader.Process().kill();
            EXPECT_TRUE(reader.Process().waitForFinished(60000));
        } else {
            reader.Start();
            ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
            readertest::EndReader(reader.Process());
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromLatin1(kMachineLockFolder)));
        EXPECT_EQ(UsersNamesInTmp(user, reader.TestFolders() << work.Path()), QStringList());
    }
}

// Another user made /tmp/firebird open to all, with the engine's files in it open to all, its
// trace file a link to the user's post-its, and holds its init lock. The user's demo builder and
// reader go on at once with a folder of the user's own: they write nothing there and nothing
// through it, and the post-its stay whole.
TEST_F(SharedTmpTest, AnotherUsersEngineFolderInTmpReachesNoFileOfTheUser)
{
    TUserReader reader(user, {});
    const QString users = reader.File(QStringLiteral("usuarios.fdb"));
    const QByteArray before = readertest::FileBytes(users);
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 1777 /tmp/firebird && cd /tmp/firebird && "
                                          "touch fb_init fb_lock_0123 fb_event_0123 && chmod 666 fb_* && "
                                          "ln -s '%1' fb12_trace && ln -s '%1' fb_trace")
                               .arg(users)),
              0);
    // The other user holds the engine's init lock there, as a program that hangs would.
    const kovtest::TInitLockHolder holder(QString::fromLatin1(kMachineLockFolder), other);
    ASSERT_TRUE(holder.Holds());
    const QStringList laid = MachineFolder();

    kovtest::TempDir work;
    int code = -1;
    const QString output = BuildTheDemo(work, code);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("Demo databases written to")) << output.toStdString();

    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_EQ(MachineFolder(), laid);
    EXPECT_GE(readertest::FileBytes(users).size(), before.size());
    ExpectTheBookFree(reader);
}

// Without a runtime folder, another user made the one Qt would take (/tmp/runtime-<user>, open to
// all) and a lock of the reader's name in /tmp: neither decides whether the user's reader starts.
TEST_F(SharedTmpTest, WithoutARuntimeFolderAnotherUsersNamesInTmpDecideNothing)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 777 /tmp/runtime-%1 && mkdir -m 777 /tmp/runtime-%1/firebird && "
                                          "printf '1\\nLibro\\n%2\\n' > /tmp/KOV_BOOK_VIEWER-%3.lock && "
                                          "ln -s /tmp/KOV_BOOK_VIEWER-%3.lock /tmp/runtime-%1/KOV_BOOK_VIEWER-%3.lock")
                               .arg(user.Name, QSysInfo::machineHostName())
                               .arg(user.Uid)),
              0);
    TUserReader reader(user, {.RuntimeFolder = false, .OwnHome = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_TRUE(ConfigLines(reader.File("Libro.cfg")).contains("ShowClock=1"));
    QDir(QStringLiteral("/tmp/runtime-%1").arg(user.Name)).removeRecursively();
    QFile::remove(QStringLiteral("/tmp/KOV_BOOK_VIEWER-%1.lock").arg(user.Uid));
}

namespace {

// The process group of the office suite the reader started, once the suite itself runs in it; 0
// until then.
qint64 ConverterGroup(const QProcess& reader)
{
    for (const pid_t pid : kovtest::Descendants(pid_t(reader.processId()))) {
        const QList<QByteArray> stat = kovtest::ProcStatFields(pid);
        if (stat.size() > 2 && stat[0] != "Z" && kovtest::ProcFile(pid, "comm").trimmed() == "soffice.bin")
            return stat[2].toLongLong();
    }
    return 0;
}

// The converted documents in the reader's private folder.
QStringList ConvertedDocuments(const QString& privateFolder)
{
    return QDir(privateFolder + QStringLiteral("/Office")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The reader's private temporary folder, once it has made it.
QString PrivateFolderOf(const TAccount& user, const QStringList& testFolders)
{
    const QStringList names = UsersNamesInTmp(user, testFolders).filter(QStringLiteral("/tmp/libro-"));
    return names.size() == 1 ? names.front() : QString();
}

// Another user who makes the user's office pipe first (pipe_planter), for as long as it lives.
class TPipePlanter {
public:
    TPipePlanter(const TAccount& other, const TAccount& user)
    {
        const QString planter = folder_.File(QStringLiteral("pipe_planter"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(PIPE_PLANTER), planter));
        EXPECT_TRUE(kovtest::GiveTo(folder_.Path(), other));
        process_.setProcessEnvironment(kovtest::AccountEnvironment(other));
        process_.setChildProcessModifier([other] { kovtest::BecomeInChild(other); });
        process_.start(planter, {QString::number(user.Uid)});
        EXPECT_TRUE(process_.waitForReadyRead(30000));
        EXPECT_EQ(process_.readLine().trimmed(), QByteArray("planting"));
    }
    ~TPipePlanter()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // What reached the planted pipes.
    QString Contacts() { return QString::fromLocal8Bit(process_.readAllStandardOutput()); }

private:
    kovtest::TempDir folder_;
    QProcess process_;
};

}  // namespace

// Without XDG_RUNTIME_DIR, the user's cache folder is a link into a folder another user made in
// /tmp first, open to all: that user could put a runtime folder of its own there. The reader and
// the demo builder name that folder and end with a failure, before Qt or the database engine
// makes anything: nothing is written there, and no runtime folder is made in /tmp.
TEST_F(SharedTmpTest, ACacheFolderInAnotherUsersFolderIsNamedAndNothingIsWrittenThere)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 777 /tmp/vcache")), 0);
    TUserReader reader(user, {.RuntimeFolder = false, .OwnHome = true});
    ASSERT_TRUE(QFile::link(QStringLiteral("/tmp/vcache"), reader.Home() + QStringLiteral("/.cache")));
    ASSERT_EQ(::lchown(QFile::encodeName(reader.Home() + QStringLiteral("/.cache")).constData(), user.Uid, user.Gid),
              0);
    const QByteArray settings = readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg")));
    reader.Start();
    const QString said = ExpectEnded(reader, 1);
    SCOPED_TRACE(said.toStdString());
    EXPECT_TRUE(said.contains(QStringLiteral("No se puede saber si el lector ya está abierto: la carpeta /tmp/vcache")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("es de otro usuario"))) << said.toStdString();
    EXPECT_EQ(readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg"))), settings);

    // The demo builder, with the same home.
    kovtest::TempDir work;
    const QString demo = work.File(QStringLiteral("kov_demo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_DEMO_EXE), demo));
    ASSERT_TRUE(kovtest::GiveTo(work.Path(), user));
    QProcess builder;
    QProcessEnvironment environment = kovtest::AccountEnvironment(user);
    environment.insert(QStringLiteral("HOME"), reader.Home());
    builder.setProcessEnvironment(environment);
    builder.setChildProcessModifier([this] { kovtest::BecomeInChild(user); });
    builder.start(demo, {work.File(QStringLiteral("demo"))});
    ASSERT_TRUE(builder.waitForFinished(120000));
    EXPECT_EQ(builder.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(builder.readAllStandardError()).contains(QStringLiteral("/tmp/vcache")));
    EXPECT_FALSE(QFileInfo::exists(work.File(QStringLiteral("demo"))));

    EXPECT_EQ(kovtest::TreeOf(QStringLiteral("/tmp/vcache")), QStringList());
    EXPECT_EQ(UsersNamesInTmp(user, reader.TestFolders() << work.Path()), QStringList());
    QDir(QStringLiteral("/tmp/vcache")).removeRecursively();
}

namespace {

// The name the database engine gives its files of a database (its lock table, its monitoring
// table): the file's device and inode, as eight bytes each, little-endian, in hexadecimal.
QString EngineFileId(const QString& database)
{
    struct stat info {};
    if (::stat(QFile::encodeName(database).constData(), &info) != 0)
        return {};
    QByteArray id;
    for (const quint64 part : {quint64(info.st_dev), quint64(info.st_ino)})
        for (int byte = 0; byte < 8; ++byte)
            id.append(char((part >> (8 * byte)) & 0xFF));
    return QString::fromLatin1(id.toHex());
}

// The ways a box that says why a program cannot start ends: its button (the Return key), a
// logout's request to end, the display going (Qt ends the process with exit()), and a kill, which
// leaves the box's folder for the next start to remove.
enum class TBoxEnd { Button, Request, LostDisplay, Kill };

// A program of the user's that cannot start for want of a folder of its own, on a display of its
// own: the box it shows, once the display shows it with the keys; the folder made for that box
// alone, the user's and closed to others, its only name in /tmp meanwhile (what an earlier box that
// was killed left is gone); the box ended; unless killed, the program's end with 1, with nothing of
// the user's left in /tmp, and what it said on its error output.
QString ExpectTheBoxAndItsEnd(QProcess& program, kovtest::TXServer& server, const char* windowClass,
                              const TAccount& user, const QStringList& testFolders, TBoxEnd end)
{
    {
        const kovtest::TXClient screen(server.Name());
        EXPECT_TRUE(screen.Connected());
        EXPECT_TRUE(readertest::WaitFor(
            [&] { return screen.ShownWindows(windowClass) > 0 && screen.HasTheKeys(windowClass); }, 60000))
            << program.readAllStandardError().toStdString();
        const QStringList names = UsersNamesInTmp(user, testFolders);
        EXPECT_EQ(names.size(), 1) << names.join(' ').toStdString();
        if (names.size() == 1) {
            EXPECT_TRUE(names.front().startsWith(QStringLiteral("/tmp/libro-aviso-"))) << names.front().toStdString();
            struct stat info {};
            EXPECT_EQ(::lstat(QFile::encodeName(names.front()).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700);
        }
        // A write to the display as its server goes (SIGPIPE) does not end the program there.
        if (end != TBoxEnd::Kill)
            ::kill(pid_t(program.processId()), SIGPIPE);
        switch (end) {
        case TBoxEnd::Button: screen.Key("Return"); break;
        case TBoxEnd::Request: program.terminate(); break;
        case TBoxEnd::LostDisplay: break;
        case TBoxEnd::Kill: program.kill(); break;
        }
        if (end != TBoxEnd::LostDisplay) {
            EXPECT_TRUE(program.waitForFinished(60000));
            // The display lets the box go once it has seen its program go.
            EXPECT_TRUE(readertest::WaitFor([&] { return screen.ShownWindows(windowClass) == 0; }, 60000));
        }
    }
    // Only once the test's own client has gone: Xlib ends a process whose display goes under it.
    if (end == TBoxEnd::LostDisplay) {
        server.End();
        EXPECT_TRUE(program.waitForFinished(60000));
    }
    if (end == TBoxEnd::Kill)
        return {};
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(UsersNamesInTmp(user, testFolders), QStringList());
    return QString::fromLocal8Bit(program.readAllStandardError());
}

}  // namespace

// Without a runtime folder of the user's own (the cache folder is a link into a folder another
// user made in /tmp), the reader and the launcher started on a display say why in a box as well
// as on their error output: a pupil who starts them from a menu reads no error output. Qt shows the
// box with a runtime folder made for it alone, under a name nobody could foresee, gone once the box
// is closed, ended by a logout or by the display going away, and gone at the next start when the
// box was killed.
TEST_F(SharedTmpTest, AStartRefusedForWantOfAPrivateFolderIsSaidOnTheScreen)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 777 /tmp/vcache")), 0);
    const auto removeCache = qScopeGuard([] { QDir(QStringLiteral("/tmp/vcache")).removeRecursively(); });
    // Each start below names a display of its own in DISPLAY.
    TUserReader reader(user, {.Display = QStringLiteral(":0"), .RuntimeFolder = false, .OwnHome = true});
    const QString cache = reader.Home() + QStringLiteral("/.cache");
    ASSERT_TRUE(QFile::link(QStringLiteral("/tmp/vcache"), cache));
    ASSERT_EQ(::lchown(QFile::encodeName(cache).constData(), user.Uid, user.Gid), 0);
    kovtest::TempDir work;
    const QString launcher = work.File(QStringLiteral("Kelvadrin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVADRIN_EXE), launcher));
    ASSERT_TRUE(kovtest::GiveTo(work.Path(), user));
    QProcessEnvironment environment = kovtest::AccountEnvironment(user);
    environment.insert(QStringLiteral("HOME"), reader.Home());

    const QStringList testFolders = reader.TestFolders() << work.Path();
    for (const TBoxEnd end : {TBoxEnd::Kill, TBoxEnd::Request, TBoxEnd::LostDisplay, TBoxEnd::Button}) {
        SCOPED_TRACE(int(end));
        kovtest::TXServer readersScreen(1024, 768);
        kovtest::TXServer launchersScreen(1024, 768);
        ASSERT_FALSE(readersScreen.Name().isEmpty() || launchersScreen.Name().isEmpty());
        QProcessEnvironment readers = reader.Process().processEnvironment();
        readers.insert(QStringLiteral("DISPLAY"), readersScreen.Name());
        reader.Process().setProcessEnvironment(readers);
        environment.insert(QStringLiteral("DISPLAY"), launchersScreen.Name());
        reader.Start();
        const QString said = ExpectTheBoxAndItsEnd(reader.Process(), readersScreen, "Libro", user, testFolders, end);
        if (end != TBoxEnd::Kill)
            EXPECT_TRUE(
                said.contains(QStringLiteral("No se puede saber si el lector ya está abierto: la carpeta /tmp/vcache")))
                << said.toStdString();

        QProcess started;
        started.setProcessEnvironment(environment);
        started.setChildProcessModifier([this] { kovtest::BecomeInChild(user); });
        started.start(launcher, {});
        const QString launcherSaid =
            ExpectTheBoxAndItsEnd(started, launchersScreen, "Kelvadrin", user, testFolders, end);
        if (end != TBoxEnd::Kill)
            EXPECT_TRUE(launcherSaid.contains(QStringLiteral("la carpeta /tmp/vcache"))) << launcherSaid.toStdString();
    }
    EXPECT_EQ(kovtest::TreeOf(QStringLiteral("/tmp/vcache")), QStringList());
}

// TMPDIR names the machine's scratch folder, which every user can write (open to all, not
// sticky), or the user's own folder inside it: another user could rename the reader's temporary
// folder away and put a link to the book's folder in its place, and the reader's end would then
// delete the book through it. The reader keeps its temporary files in /tmp instead and says why;
// what the other user does reaches nothing, and the book is whole after the reader's normal end.
TEST_F(SharedTmpTest, ATemporaryFolderAnotherUserCouldReplaceIsNotUsed)
{
    ASSERT_EQ(::mkdir("/tmp/scratch", 0777), 0);
    ASSERT_EQ(::chmod("/tmp/scratch", 0777), 0);
    ASSERT_EQ(RunAs(user, QStringLiteral("mkdir -m 700 /tmp/scratch/mine")), 0);
    const auto removeScratch = qScopeGuard([] { QDir(QStringLiteral("/tmp/scratch")).removeRecursively(); });
    const struct {
        const char* TempFolder;
        const char* Says;
    } cases[] = {
        {"/tmp/scratch", "porque otros usuarios pueden escribir en la carpeta /tmp/scratch."},
        {"/tmp/scratch/mine",
         "porque otros usuarios pueden escribir en la carpeta /tmp/scratch, en el camino de /tmp/scratch/mine."},
    };
    int moved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TempFolder);
        TUserReader reader(user, {.Probe = true, .TempFolder = QString::fromLatin1(c.TempFolder)});
        const QString book = QFileInfo(reader.File(QStringLiteral("libro.fdb"))).path();
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        const QString temporary = reader.OpenTheClock();
        ASSERT_FALSE(temporary.isEmpty()) << reader.Errors().toStdString();
        EXPECT_EQ(QFileInfo(temporary).path(), QStringLiteral("/tmp"));
        const QStringList databases = QDir(book).entryList({QStringLiteral("*.fdb")}, QDir::Files);
        // The other user moves away what she can of the way to the temporary folder (the folder
        // TMPDIR names where she can, else the temporary folder itself) and lays a link to the
        // book's folder at its path.
        const QString mine = QStringLiteral("/tmp/scratch/mine");
        const QString away = temporary.startsWith(mine + u'/') ? mine : temporary;
        RunAs(other, QStringLiteral("mv '%1' /tmp/scratch/robada-%2; mkdir -p '%3'; ln -s '%4' '%5'")
                         .arg(away)
                         .arg(++moved)
                         .arg(QFileInfo(temporary).path(), book, temporary));
        reader.Process().terminate();
        const QString said = ExpectEnded(reader, 0);
        EXPECT_TRUE(said.contains(QStringLiteral("Los archivos temporales del lector van a la carpeta /tmp, ") +
                                  QString::fromUtf8(c.Says)))
            << said.toStdString();
        EXPECT_EQ(QDir(book).entryList({QStringLiteral("*.fdb")}, QDir::Files), databases);
        EXPECT_FALSE(QFileInfo::exists(temporary));
        ExpectTheBookFree(reader);
    }
}

// FIREBIRD_LOCK names a folder all can write (sticky, as /tmp), where another user laid the
// engine's files of the user's book as links to a file of the user's, which the engine would
// overwrite and open to its group. The reader and the demo builder keep their locks in a folder of
// the user's own instead and say why, the reader in a box as well: the user's file stays whole and
// nothing changes there.
TEST_F(SharedTmpTest, ALockFolderAnotherUserCanWriteIsNotUsed)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 1777 /tmp/compartida")), 0);
    const auto removeShared = qScopeGuard([] { QDir(QStringLiteral("/tmp/compartida")).removeRecursively(); });
    TUserReader reader(user, {.Probe = true, .LockFolder = QStringLiteral("/tmp/compartida")});
    const QString notes = reader.File(QStringLiteral("notas.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("mis notas") == 9);
    }
    ASSERT_TRUE(kovtest::GiveTo(notes, user));
    QStringList links;
    for (const QString& database : {QStringLiteral("libro.fdb"), QStringLiteral("usuarios.fdb")})
        for (const char* prefix : {"fb12_monitor_", "fb_lock_"})
            links << QStringLiteral("ln -s '%1' /tmp/compartida/%2%3")
                         .arg(notes, QString::fromLatin1(prefix), EngineFileId(reader.File(database)));
    ASSERT_EQ(RunAs(other, links.join(QStringLiteral(" && "))), 0);
    const QStringList laid = kovtest::TreeOf(QStringLiteral("/tmp/compartida"));
    const QString notice = QStringLiteral("La variable de entorno FIREBIRD_LOCK no se usa: la carpeta /tmp/compartida");

    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    const QString said = reader.Errors();
    EXPECT_TRUE(said.contains(notice)) << said.toStdString();
    const QString boxes = endprobe::BoxesText(reader.ProbeFolder());
    EXPECT_TRUE(boxes.startsWith(notice)) << boxes.toStdString();
    EXPECT_EQ(readertest::FileBytes(notes), QByteArray("mis notas"));
    EXPECT_EQ(kovtest::TreeOf(QStringLiteral("/tmp/compartida")), laid);

    kovtest::TempDir work;
    int code = -1;
    const QString output = BuildTheDemo(work, code, true, QStringLiteral("/tmp/compartida"));
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(notice)) << output.toStdString();
    EXPECT_EQ(kovtest::TreeOf(QStringLiteral("/tmp/compartida")), laid);
}

// FIREBIRD_LOCK names a folder all can write, and the folder the engine would take without it
// cannot be had (a file stands where the runtime folder's would be): the engine cannot start. The
// reader says why, on its error output as it starts and in a box when it opens the book, and ends
// with 1.
TEST_F(SharedTmpTest, AReaderWhoseEngineHasNoLockFolderSaysWhy)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 1777 /tmp/compartida")), 0);
    const auto removeShared = qScopeGuard([] { QDir(QStringLiteral("/tmp/compartida")).removeRecursively(); });
    TUserReader reader(user, {.Probe = true, .LockFolder = QStringLiteral("/tmp/compartida")});
    const QString taken = reader.RuntimeFolder() + QStringLiteral("/firebird");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(kovtest::GiveTo(taken, user));
    const QString why = QStringLiteral("El motor de bases de datos no tiene una carpeta de bloqueos propia de este "
                                       "usuario: la variable de entorno FIREBIRD_LOCK no se usa (la carpeta "
                                       "/tmp/compartida es de otro usuario); %1 no es una carpeta.")
                            .arg(taken);

    reader.Start();
    const QString said = ExpectEnded(reader, 1);
    EXPECT_TRUE(said.contains(why)) << said.toStdString();
    const QString boxes = endprobe::BoxesText(reader.ProbeFolder());
    EXPECT_TRUE(boxes.startsWith(why)) << boxes.toStdString();
    EXPECT_EQ(kovtest::TreeOf(QStringLiteral("/tmp/compartida")), QStringList());
}

// XDG_RUNTIME_DIR names a folder the reader cannot take as the user's own. The reader puts the
// user's own runtime folder in its place before Qt and the programs it starts read it: the book
// shows, nothing is written into the folder named, and no runtime folder is made in /tmp.
TEST_F(SharedTmpTest, AnUnusableRuntimeFolderIsReplacedBeforeQtAndHelpersReadIt)
{
    ASSERT_EQ(RunAs(other, QStringLiteral("mkdir -m 777 /tmp/abierta && mkdir -m 700 /tmp/cerrada")), 0);
    ASSERT_EQ(RunAs(user, QStringLiteral("mkdir -m 777 /tmp/propia && mkdir -m 700 /tmp/real && "
                                         "ln -s /tmp/real /tmp/enlace")),
              0);
    for (const char* named : {"/tmp/abierta", "/tmp/cerrada", "/tmp/propia", "/tmp/enlace", "relativa"}) {
        SCOPED_TRACE(named);
        // The office suite, which keeps its settings' state in the runtime folder, converts once,
        // where the system gives it a /tmp of its own.
        const bool convert = QByteArray(named) == "/tmp/abierta" && kovtest::OfficeSuiteConverts();
        TUserReader reader(
            user,
            {.RuntimeFolder = false, .Runtime = QString::fromLatin1(named), .OwnHome = true, .Spreadsheet = convert});
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        EXPECT_TRUE(QFileInfo::exists(reader.Home() +
                                      QStringLiteral("/.cache/libro-runtime/KOV_BOOK_VIEWER-%1.lock").arg(user.Uid)));
        if (convert)
            EXPECT_TRUE(readertest::WaitFor(
                [&] {
                    const QString folder = PrivateFolderOf(user, reader.TestFolders());
                    return !folder.isEmpty() && !ConvertedDocuments(folder).isEmpty();
                },
                180000));
        readertest::EndReader(reader.Process());
        for (const char* folder : {"/tmp/abierta", "/tmp/cerrada", "/tmp/propia", "/tmp/real"})
            EXPECT_EQ(kovtest::TreeOf(QString::fromLatin1(folder)), QStringList()) << folder;
        EXPECT_EQ(UsersNamesInTmp(user, reader.TestFolders() << "/tmp/propia"
                                                             << "/tmp/real"
                                                             << "/tmp/enlace"),
                  QStringList());
    }
    for (const char* folder : {"/tmp/abierta", "/tmp/cerrada", "/tmp/propia", "/tmp/real"})
        QDir(QString::fromLatin1(folder)).removeRecursively();
    ::unlink("/tmp/enlace");
}

// Another user makes the office suite's pipe of the user first, at the name the suite would take
// for a profile in the reader's private folder, within a millisecond of that folder showing. The
// suite converts the spreadsheet with the reader's private folder as its /tmp: it never contacts
// that pipe, the document shows, and the user has no name in /tmp but the private folder while it
// converts, and none once the reader has ended.
TEST_F(SharedTmpTest, AnotherUsersOfficePipeInTmpChangesNothing)
{
    if (!kovtest::OfficeSuiteConverts())
        GTEST_SKIP() << kovtest::kNoOfficeConversion;
    TPipePlanter planter(other, user);
    TUserReader reader(user, {.OwnHome = true, .Spreadsheet = true});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    QString folder;
    QStringList stray;
    const bool converted = readertest::WaitFor(
        [&] {
            if (folder.isEmpty())
                folder = PrivateFolderOf(user, reader.TestFolders());
            for (const QString& name : UsersNamesInTmp(user, reader.TestFolders()))
                if (name != folder && !stray.contains(name))
                    stray << name;
            return !folder.isEmpty() && !ConvertedDocuments(folder).isEmpty();
        },
        180000);
    EXPECT_TRUE(converted) << reader.Errors().toStdString();
    EXPECT_EQ(stray, QStringList());
    EXPECT_EQ(planter.Contacts(), QString());
    readertest::EndReader(reader.Process());
    EXPECT_EQ(UsersNamesInTmp(user, reader.TestFolders()), QStringList());
}

// The reader ends while the office suite converts, each way a reader ends: a request to end the
// session, a lost display, a library's exit(). The suite's whole process group is stopped before
// the reader is gone, and nothing of the user's is left in /tmp.
TEST_F(SharedTmpTest, EveryEndStopsARunningConversionAndLeavesNothingInTmp)
{
    if (!kovtest::OfficeSuiteConverts())
        GTEST_SKIP() << kovtest::kNoOfficeConversion;
    for (const char* end : {"request", "display", "exit"}) {
        SCOPED_TRACE(end);
        std::unique_ptr<kovtest::TXServer> server;
        TReaderOptions options{.Probe = true, .OwnHome = true, .Spreadsheet = true};
        if (QByteArray(end) == "display") {
            server = std::make_unique<kovtest::TXServer>(1024, 768);
            ASSERT_FALSE(server->Name().isEmpty());
            options.Display = server->Name();
        }
        TUserReader reader(user, options);
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        // Found once, the group is kept: on its first start with a new profile the suite starts
        // itself again, and between the two no soffice.bin runs.
        qint64 group = 0;
        ASSERT_TRUE(
            readertest::WaitFor([&] { return group != 0 || (group = ConverterGroup(reader.Process())) != 0; }, 120000))
            << reader.Errors().toStdString();
        if (QByteArray(end) == "request")
            reader.Process().terminate();
        else if (QByteArray(end) == "display")
            server->End();
        else
            reader.ExitFromAThread(3);
        ASSERT_TRUE(reader.Process().waitForFinished(90000));
        EXPECT_FALSE(ProcessGroupRuns(group));
        EXPECT_EQ(UsersNamesInTmp(user, reader.TestFolders()), QStringList()) << reader.Errors().toStdString();
    }
}

namespace {

// The processes that run with the entry in their environment, which everything a program given it
// starts inherits: what remains of what a killed program started, whoever adopted it since.
std::vector<pid_t> RunningWith(const QByteArray& entry)
{
    std::vector<pid_t> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (number && !Gone(pid) && kovtest::ProcFile(pid, "environ").split('\0').contains(entry))
            found.push_back(pid);
    }
    return found;
}

// Their names, to show in a failure.
QString NamesOf(const std::vector<pid_t>& processes)
{
    QStringList names;
    for (const pid_t pid : processes)
        names << QString::fromLocal8Bit(kovtest::ProcFile(pid, "comm").trimmed());
    return names.join(u' ');
}

// A reader's conversion of a spreadsheet without the rest of the reader, as where the system gives
// the suite no /tmp of its own (office_probe), run as the account with a home and a temporary
// folder of its own.
class TOfficeProbe {
public:
    TOfficeProbe(const TAccount& account, const QByteArray& spreadsheet)
    {
        const QString probe = folder_.File(QStringLiteral("office_probe"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(OFFICE_PROBE), probe));
        QFile document(folder_.File(QStringLiteral("filas.xlsx")));
        EXPECT_TRUE(document.open(QIODevice::WriteOnly) && document.write(spreadsheet) == spreadsheet.size());
        document.close();
        EXPECT_TRUE(QDir(folder_.Path()).mkdir(QStringLiteral("tmp")));
        EXPECT_TRUE(kovtest::GiveTo(folder_.Path(), account));
        QProcessEnvironment environment = kovtest::AccountEnvironment(account);
        environment.insert(QStringLiteral("HOME"), folder_.Path());
        environment.insert(QStringLiteral("TMPDIR"), folder_.File(QStringLiteral("tmp")));
        process_.setProcessEnvironment(environment);
        process_.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
        process_.start(probe, {document.fileName()});
    }
    ~TOfficeProbe()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess& Process() { return process_; }
    QString Home() const { return folder_.Path(); }

private:
    kovtest::TempDir folder_;
    QProcess process_;
};

}  // namespace

// A reader killed while the office suite converts a document that takes minutes (a small
// spreadsheet that fills a million rows) takes the suite with it: a moment later nothing it
// started runs.
TEST_F(SessionTest, AKilledReadersConversionEndsWithIt)
{
    if (!kovtest::OfficeSuiteConverts())
        GTEST_SKIP() << kovtest::kNoOfficeConversion;
    kovtest::TempDir temporary;  // the reader's TMPDIR, which takes the folder a killed reader leaves
    ASSERT_TRUE(kovtest::GiveTo(temporary.Path(), accounts.front()));
    TUserReader reader(accounts.front(),
                       TReaderOptions{.OwnHome = true, .SlowSpreadsheet = true, .TempFolder = temporary.Path()});
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QByteArray started = "HOME=" + QFile::encodeName(reader.Home());
    // What outlives the test's checks is stopped, so that it does not convert on for minutes.
    const auto stopTheRest = qScopeGuard([&] {
        for (const pid_t pid : RunningWith(started))
            ::kill(pid, SIGKILL);
    });
    // Seen once, the suite counts as started: on its first start with a new profile it starts
    // itself again, and between the two no soffice.bin runs.
    bool converting = false;
    ASSERT_TRUE(readertest::WaitFor(
        [&] {
            const std::vector<pid_t> running = RunningWith(started);
            return converting = converting || std::any_of(running.begin(), running.end(), [](pid_t pid) {
                                    return kovtest::ProcFile(pid, "comm").trimmed() == "soffice.bin";
                                });
        },
        120000));
    reader.Process().kill();
    ASSERT_TRUE(reader.Process().waitForFinished(60000));
    EXPECT_TRUE(readertest::WaitFor([&] { return RunningWith(started).empty(); }, 2000))
        << NamesOf(RunningWith(started)).toStdString();
}

// Where the system gives the office suite no /tmp of its own (the probe converts as the reader
// does there), the suite would name its pipe in the machine's /tmp, where another user can make it
// first: the document is not converted, the user is told why, the suite never starts, and the user
// has nothing in /tmp.
TEST_F(SharedTmpTest, WithoutATmpOfItsOwnTheOfficeSuiteIsNotStarted)
{
    TOfficeProbe probe(user, HeightsSpreadsheet());
    ASSERT_TRUE(probe.Process().waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(probe.Process().readAllStandardOutput()).trimmed();
    EXPECT_EQ(said, kovtest::NoOwnTmpRefusal(QStringLiteral("filas.xlsx")));
    EXPECT_EQ(RunningWith("HOME=" + QFile::encodeName(probe.Home())), std::vector<pid_t>());
    EXPECT_EQ(UsersNamesInTmp(user, {probe.Home()}), QStringList());
}
