// The reader of a user whose home fills up while it runs: the home, on a small disk of its own,
// holds the reader, its book and its settings, and the cache with the runtime folder where the
// database engine keeps its tables. Run by root in a mount namespace of the program's own, where
// the small disk can be mounted; elsewhere the tests skip.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "tests/fixtures/SmallDisk.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/reader/app/ReaderProcess.h"
#include "tests/reader/session/EndProbeCommands.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <vector>

namespace fulldisk {

// The program, its media module and room for the book, its settings and the engine's tables.
QString RoomForTheReader()
{
    const QFileInfo libro(QStringLiteral(LIBRO_EXE));
    const qint64 program = libro.size() + QFileInfo(libro.dir().filePath(QStringLiteral("libLibroMedia.so"))).size();
    return QString::number(program + (48 << 20));
}

// One user's reader on the one-page book, with the end probe in it (tests/reader/session/EndProbe.cpp),
// all in the user's home on a small disk; the probe's folder lies beside it, where there is room.
// The probe notes the reader's boxes instead of showing them, unless they are to show.
class TReaderAtHome {
public:
    TReaderAtHome(const kovtest::TAccount& account, int notePad = 0, bool showBoxes = false)
        : disk_(home_.Path(), RoomForTheReader())
    {
        if (!disk_.Mounted())
            return;
        libro_ = readertest::PrepareReader(home_, {});
        readertest::AddTheFirstPage(home_);
        const QString probe = probe_.File(QStringLiteral("libend_probe.so"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(END_PROBE), probe));
        QProcessEnvironment environment = kovtest::AccountEnvironment(account);
        environment.insert("HOME", home_.Path());
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LD_PRELOAD", probe);
        environment.insert("KOV_END_PROBE", probe_.Path());
        if (notePad > 0)
            environment.insert("KOV_END_PROBE_NOTE_PAD", QString::number(notePad));
        if (showBoxes)
            environment.insert("KOV_END_PROBE_BOXES", "show");
        EXPECT_TRUE(kovtest::GiveTo(home_.Path(), account));
        EXPECT_TRUE(kovtest::GiveTo(probe_.Path(), account));
        reader_.setProcessEnvironment(environment);
        reader_.setWorkingDirectory(home_.Path());
        reader_.setChildProcessModifier([account] { kovtest::BecomeInChild(account); });
    }
    ~TReaderAtHome()
    {
        if (reader_.state() != QProcess::NotRunning) {
            reader_.kill();
            reader_.waitForFinished();
        }
    }
    TReaderAtHome(const TReaderAtHome&) = delete;
    TReaderAtHome& operator=(const TReaderAtHome&) = delete;

    bool Mounted() const { return disk_.Mounted(); }
    kovtest::TSmallDisk& Disk() { return disk_; }
    QString Home() const { return home_.Path(); }
    QString File(const QString& name) const { return home_.File(name); }
    QProcess& Process() { return reader_; }
    QString Errors() { return QString::fromLocal8Bit(reader_.readAllStandardError()); }

    void Start() { reader_.start(libro_, {}); }
    bool ShowsTheBook() { return readertest::ShowsItsFirstPage(reader_); }
    // The end probe's commands (EndProbeCommands.h).
    QList<QByteArray> WriteANote() { return endprobe::WriteANote(probe_.Path(), reader_).split(' '); }
    void ExitFromAThread(int status) { EXPECT_TRUE(endprobe::ExitFromAThread(probe_.Path(), status)); }
    // The texts of the message boxes the reader has shown, in order.
    QStringList Boxes() const
    {
        return endprobe::BoxesText(probe_.Path()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The reader ended by itself with the status, and no sanitizer report (a crash has one); what
    // it said on its error output.
    QString ExpectEnded(int status)
    {
        EXPECT_TRUE(reader_.waitForFinished(90000));
        const QString errors = Errors();
        EXPECT_EQ(reader_.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(reader_.exitCode(), status) << errors.toStdString();
        EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
        return errors;
    }

private:
    kovtest::TempDir home_;
    kovtest::TempDir probe_;
    kovtest::TSmallDisk disk_;
    QString libro_;
    QProcess reader_;
};

struct TNote {
    int Block = 0, X = 0, Y = 0;
    QString Title, Text;
    bool operator==(const TNote&) const = default;
};

// The post-its of the users database, read once the reader has let it go.
std::vector<TNote> NotesIn(const QString& users)
{
    TIBDatabase database;
    TIBTransaction transaction;
    database.SetDatabaseName(users);
    database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    database.Open();
    database.SetDefaultTransaction(&transaction);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetSQL(QStringLiteral("SELECT bloque, coorx, coory, titulo, texto FROM postit ORDER BY codigo"));
    std::vector<TNote> notes;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        notes.push_back({sql.FieldByName(QStringLiteral("bloque")).AsInteger(),
                         sql.FieldByName(QStringLiteral("coorx")).AsInteger(),
                         sql.FieldByName(QStringLiteral("coory")).AsInteger(),
                         sql.FieldByName(QStringLiteral("titulo")).AsString(),
                         sql.FieldByName(QStringLiteral("texto")).AsString()});
    sql.Close();
    return notes;
}

class FullHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kovtest::OwnMountNamespace())
            GTEST_SKIP() << kovtest::kNoSmallDisk;
        const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
        ASSERT_FALSE(accounts.empty()) << kovtest::kNoTestAccounts;
        user = accounts.front();
    }
    kovtest::TAccount user;
};

}  // namespace fulldisk

using fulldisk::FullHomeTest;

// The home fills up while the pupil writes a post-it and the session ends: the reader ends its
// normal way, the note kept, and says that its settings could not be saved for want of room in
// the home, whose settings file stays as it was. A start on the full disk names it. With room
// again the reader shows the book, and the note is there.
TEST_F(FullHomeTest, AFullHomeNeitherEndsTheReaderNorLosesItsNote)
{
    fulldisk::TReaderAtHome reader(user);
    ASSERT_TRUE(reader.Mounted());
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    const QByteArray settings = readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg")));
    ASSERT_TRUE(reader.Disk().Fill());
    const QList<QByteArray> placed = reader.WriteANote();
    ASSERT_EQ(placed.size(), 3) << reader.Errors().toStdString();
    reader.Process().terminate();
    reader.ExpectEnded(0);
    EXPECT_EQ(reader.Boxes(),
              QStringList{QStringLiteral("La configuración del lector no se ha guardado: no queda espacio en %1.")
                              .arg(reader.Home())});
    EXPECT_EQ(readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg"))), settings);
    EXPECT_EQ(QDir(reader.Home()).entryList({QStringLiteral("Libro.cfg?*")}, QDir::Files | QDir::Hidden),
              QStringList());

    // The engine's tables went with the reader: the room they had is taken again.
    ASSERT_TRUE(reader.Disk().Fill());
    reader.Start();
    const QString said = reader.ExpectEnded(1);
    const QString runtime = reader.Home() + QStringLiteral("/.cache/libro-runtime");
    // Said on the error output too, for whoever started the reader from a terminal or a script.
    EXPECT_TRUE(said.contains(
        QStringLiteral("No se puede saber si el lector ya está abierto: no queda espacio en %1.").arg(runtime)))
        << said.toStdString();
    EXPECT_TRUE(reader.Boxes().value(1).startsWith(
        QStringLiteral("No se puede saber si el lector ya está abierto: no queda espacio en %1.").arg(runtime)))
        << reader.Boxes().join('\n').toStdString();
    EXPECT_TRUE(
        reader.Boxes().value(1).endsWith(QStringLiteral("Libere espacio en ese disco y vuelva a abrir el lector.")))
        << reader.Boxes().join('\n').toStdString();

    reader.Disk().Free();
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_EQ(reader.Boxes().size(), 2) << reader.Boxes().join('\n').toStdString();
    const fulldisk::TNote written{placed[0].toInt(), placed[1].toInt(), placed[2].toInt(), QStringLiteral("Primera"),
                                  QStringLiteral("escrito")};
    EXPECT_EQ(fulldisk::NotesIn(reader.File(QStringLiteral("usuarios.fdb"))), std::vector<fulldisk::TNote>{written});
    EXPECT_TRUE(readertest::ConfigLines(reader.File(QStringLiteral("Libro.cfg"))).contains("ShowClock=1"));
}

// The home is full when the session ends: the settings cannot be saved, and no one is left to
// answer the box that would say so. Whichever request a logout or a terminal sends, the reader
// says it on its error output instead and ends, its settings file as it was.
TEST_F(FullHomeTest, ARequestToEndWaitsForNoBoxThatNobodyAnswers)
{
    for (const int request : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(request));
        fulldisk::TReaderAtHome reader(user, 0, true);
        ASSERT_TRUE(reader.Mounted());
        reader.Start();
        ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
        const QByteArray settings = readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg")));
        ASSERT_TRUE(reader.Disk().Fill());
        ASSERT_EQ(::kill(pid_t(reader.Process().processId()), request), 0);
        const QString said = reader.ExpectEnded(0);
        EXPECT_TRUE(
            said.contains(QStringLiteral("La configuración del lector no se ha guardado: no queda espacio en %1.")
                              .arg(reader.Home())))
            << said.toStdString();
        EXPECT_EQ(readertest::FileBytes(reader.File(QStringLiteral("Libro.cfg"))), settings);
    }
}

// A post-it that needs more room than the full home has left is not stored: the reader says so,
// with the folder, before it ends, and the notes written before it stay whole.
TEST_F(FullHomeTest, ANoteTheFullHomeCannotTakeIsSaidAndTheNotesBeforeItStay)
{
    fulldisk::TReaderAtHome reader(user, 4 << 20);
    ASSERT_TRUE(reader.Mounted());
    const QString users = reader.File(QStringLiteral("usuarios.fdb"));
    kovtest::RunScript(users, QStringLiteral("INSERT INTO postit (codigo, usuario, bloque, titulo, texto, fecha, "
                                             "coorx, coory) VALUES (1000, 1, 201, 'Antes', 'guardada', "
                                             "CURRENT_TIMESTAMP, 10, 20);\n"));
    const std::vector<fulldisk::TNote> before = fulldisk::NotesIn(users);
    ASSERT_EQ(before.size(), 1u);
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    ASSERT_TRUE(reader.Disk().Fill());
    ASSERT_EQ(reader.WriteANote().size(), 3) << reader.Errors().toStdString();
    reader.Process().terminate();
    reader.ExpectEnded(0);
    const QStringList boxes = reader.Boxes();
    EXPECT_TRUE(
        boxes.contains(QStringLiteral("La anotación no se ha guardado.||No queda espacio en %1.").arg(reader.Home())))
        << boxes.join('\n').toStdString();

    reader.Disk().Free();
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    readertest::EndReader(reader.Process());
    EXPECT_EQ(fulldisk::NotesIn(users), before);
}

// A library of the reader's process ends it with exit() while the pupil writes a post-it the full
// home cannot take: that end shows no window, so the note it could not store is said on the error
// output, with the folder, and no part of it is left in the users database.
TEST_F(FullHomeTest, ANoteLostAtAnEndThatShowsNoWindowIsSaidOnTheErrorOutput)
{
    fulldisk::TReaderAtHome reader(user, 4 << 20);
    ASSERT_TRUE(reader.Mounted());
    const QString users = reader.File(QStringLiteral("usuarios.fdb"));
    reader.Start();
    ASSERT_TRUE(reader.ShowsTheBook()) << reader.Errors().toStdString();
    ASSERT_TRUE(reader.Disk().Fill());
    ASSERT_EQ(reader.WriteANote().size(), 3) << reader.Errors().toStdString();
    reader.ExitFromAThread(3);
    const QString said = reader.ExpectEnded(3);
    EXPECT_TRUE(
        said.contains(QStringLiteral("La anotación no se ha guardado. No queda espacio en %1.\n").arg(reader.Home())))
        << said.toStdString();
    EXPECT_EQ(reader.Boxes(), QStringList());

    reader.Disk().Free();
    EXPECT_EQ(fulldisk::NotesIn(users), std::vector<fulldisk::TNote>());
}
