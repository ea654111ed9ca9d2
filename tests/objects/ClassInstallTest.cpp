// A book shared by a class, as its pupils: users who are not root, in one group, each played by a
// forked child of this program, which never starts the database engine itself. The databases are
// made at test time, by a child of root's. Run by anyone else, the cases skip.
#include "db/DatabaseBuilder.h"
#include "objects/BaseDatos.h"
#include "objects/UserRows.h"
#include "platform/ibx/IBDatabase.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kovtest::TAccount;

constexpr int kPage = 5;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Own(const QString& path, uid_t user, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), user, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

// Made by root, as whoever installs the book: the book, in the engine's read-only mode when asked,
// and an empty users database.
bool MakeTheBook(const QString& folder, bool readOnlyMode)
{
    const auto made = kovtest::InChild([&] {
        const QString book = folder + QStringLiteral("/libro.fdb");
        CreateBookDatabase(book, QStringLiteral("SYSDBA"), QString());
        CreateUsersDatabase(folder + QStringLiteral("/usuarios.fdb"), QStringLiteral("SYSDBA"), QString());
        if (readOnlyMode) {
            TIBDatabase database;
            database.SetDatabaseName(book);
            database.SetLogin(QStringLiteral("SYSDBA"), QString());
            database.SetReadOnlyMode(true);
            database.Open();
            database.Close();
        }
        return QByteArrayLiteral("made");
    });
    return made == QByteArrayLiteral("made");
}

// What one start of the reader's data module gave a pupil, as lines: whether the book opened,
// each box, and the titles of the post-its the pupil's reader finds on the page.
struct TPupilTurn {
    QString Note;  // stored first, when not empty
    bool DeleteEveryNote = false;
};

// The pupil's session in a child: home, runtime folder, and the reader's settings for the book.
void ActAsThePupil(const QString& home, const QString& folder)
{
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("FIREBIRD_LOCK");
    const QString runtime = home + QStringLiteral("/run");
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    DataSettings = TDataSettings();
    DataSettings.Book.FileName = folder + QStringLiteral("/libro.fdb");
    DataSettings.Users.FileName = folder + QStringLiteral("/usuarios.fdb");
}

QStringList Shown(const QStringList& lines)
{
    QStringList all = lines;
    for (const kovtest::ShownBox& box : kovtest::ShownBoxes())
        all << QStringLiteral("aviso=") + box.text;
    return all;
}

// A pupil's reader that has the book open, in a child, until the object goes.
class TPupilReading {
public:
    TPupilReading(const TAccount& pupil, const QString& home, const QString& folder)
    {
        int answer[2], release[2];
        if (::pipe(answer) != 0 || ::pipe(release) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(answer[0]);
            ::close(release[1]);
            // An error thrown back into the test would run the rest of the program in the child.
            try {
                ::_exit(Read(pupil, home, folder, answer[1], release[0]));
            } catch (...) {
                ::_exit(3);
            }
        }
        ::close(answer[1]);
        ::close(release[0]);
        release_ = release[1];
        char buffer[4096];
        for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;)
            said_.append(buffer, got);
        ::close(answer[0]);
    }
    ~TPupilReading()
    {
        if (release_ >= 0)
            ::close(release_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    TPupilReading(const TPupilReading&) = delete;
    TPupilReading& operator=(const TPupilReading&) = delete;

    QString Said() const { return QString::fromUtf8(said_); }
    pid_t Pid() const { return child_; }

private:
    // The child's part: the pupil's databases opened, what the start said sent on the answer
    // channel, held until the release channel closes; the child's exit status.
    static int Read(const TAccount& pupil, const QString& home, const QString& folder, int answer, int release)
    {
        kovtest::BecomeInChild(pupil);
        ActAsThePupil(home, folder);
        const kovtest::ScriptedMessageBox boxes;
        TModuloDatos module;
        const QByteArray said =
            Shown({QStringLiteral("abierto=%1").arg(ConnectDatabases(nullptr))}).join(u'\n').toUtf8();
        const bool sent = ::write(answer, said.constData(), size_t(said.size())) == ssize_t(said.size());
        ::close(answer);
        char ignored;
        while (::read(release, &ignored, 1) > 0) {
        }
        module.CloseDatabases();
        return sent ? 0 : 2;
    }

    pid_t child_ = -1;
    int release_ = -1;
    QByteArray said_;
};

QStringList PupilsStart(const TAccount& pupil, const QString& home, const QString& folder, const TPupilTurn& turn)
{
    const auto answer = kovtest::InChild(
        [&] {
            ActAsThePupil(home, folder);
            const kovtest::ScriptedMessageBox boxes;
            QStringList lines;
            TModuloDatos module;
            const bool connected = ConnectDatabases(nullptr);
            lines << QStringLiteral("abierto=%1").arg(connected);
            try {
                if (connected && !turn.Note.isEmpty())
                    InsertPostitRow(NextGeneratorValue(kPostitGenerator), 1, kPage, {turn.Note, turn.Note}, 10, 10);
                for (const TMarkRow& mark : ReadPostitMarks(kPage, 1))
                    lines << QStringLiteral("nota=") + mark.Name;
                if (turn.DeleteEveryNote)
                    for (const int code : ReadPostitCodes(1))
                        DeletePostitRow(code);
                module.CloseDatabases();
            } catch (const Exception& error) {
                lines << QStringLiteral("fallo=") + error.Message();
            }
            return Shown(lines).join(QLatin1Char('\n')).toUtf8();
        },
        pupil);
    return answer ? QString::fromUtf8(*answer).split(QLatin1Char('\n')) : QStringList{QStringLiteral("(no answer)")};
}

class ClassInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accounts_ = kovtest::TestAccounts();
        if (!kovtest::RunningAsRoot())
            GTEST_SKIP() << "needs root: the pupils are two other users of the machine, whose programs only root "
                            "can start";
        if (accounts_.size() < 2)
            GTEST_SKIP() << kovtest::kNoTestAccounts;
        // The pupils reach the class's folder through this one.
        ASSERT_TRUE(Own(base_.Path(), 0, 0, 0755));
        // The first pupil's group is the second's: the class's.
        pupils_ = {accounts_[0], accounts_[1]};
        pupils_[0].Gid = accounts_[1].Gid;
        for (const TAccount& pupil : pupils_) {
            const QString home = base_.File(pupil.Name);
            ASSERT_TRUE(QDir().mkdir(home) && Own(home, pupil.Uid, pupil.Gid, 0700));
            homes_ << home;
        }
    }

    QString Start(int pupil, const QString& folder, const TPupilTurn& turn)
    {
        return PupilsStart(pupils_[pupil], homes_[pupil], folder, turn).join(QLatin1Char('\n'));
    }

    kovtest::TempDir base_;
    std::vector<TAccount> accounts_;
    std::vector<TAccount> pupils_;
    QStringList homes_;
};

// A book in a folder the class can write, its databases writable by the class: each pupil's notes
// go to a users database of the pupil's own, which the pupil is told once, so that no pupil sees or
// deletes another's note through the reader; the users database of the class is never written.
TEST_F(ClassInstallTest, PupilsOfAClassNeverSeeOrDeleteEachOthersNotes)
{
    const QString folder = base_.File(QStringLiteral("clase"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(MakeTheBook(folder, false));
    const gid_t group = accounts_[1].Gid;
    ASSERT_TRUE(Own(folder, pupils_[0].Uid, group, 02775));
    for (const QString& name : {QStringLiteral("libro.fdb"), QStringLiteral("usuarios.fdb")})
        ASSERT_TRUE(Own(folder + u'/' + name, pupils_[0].Uid, group, 0664));
    const QString shared = folder + QStringLiteral("/usuarios.fdb");
    const QByteArray before = FileBytes(shared);
    const QString said = QStringLiteral("aviso=Las anotaciones y los puntos de lectura de este usuario se guardan en "
                                        "%1/.local/share/libro/usuarios-");

    const QString first = Start(0, folder, {QStringLiteral("nota privada de la alumna A"), false});
    EXPECT_TRUE(first.startsWith(QStringLiteral("abierto=1\nnota=nota privada de la alumna A\n") + said.arg(homes_[0])))
        << first.toStdString();
    const QString second = Start(1, folder, {QString(), true});
    EXPECT_TRUE(second.startsWith(QStringLiteral("abierto=1\n") + said.arg(homes_[1]))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("nota="))) << second.toStdString();
    // Said once: the next start finds the note where it was kept.
    EXPECT_EQ(Start(0, folder, {}).toStdString(), "abierto=1\nnota=nota privada de la alumna A");
    EXPECT_TRUE(FileBytes(shared) == before) << "the class's users database was written";
}

// A book installed once by root, its folder and files closed to the pupils: every pupil reads it
// and keeps notes of the pupil's own when it is in the engine's read-only mode; one that is not is
// refused in the reader's words, naming the file and what to do. The book is never written.
TEST_F(ClassInstallTest, ABookInstalledReadOnlyOpensForEveryPupilWithNotesOfTheirOwn)
{
    const struct {
        const char* Case;
        bool ReadOnlyMode;
        mode_t UsersMode;
        bool Opens;
    } cases[] = {
        {"in read-only mode, the users database root's", true, 0644, true},
        {"in read-only mode, the users database no one's to write", true, 0444, true},
        {"not in read-only mode", false, 0644, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString folder = base_.File(QStringLiteral("instalado%1").arg(++made));
        ASSERT_TRUE(QDir().mkdir(folder) && Own(folder, 0, 0, 0755));
        ASSERT_TRUE(MakeTheBook(folder, c.ReadOnlyMode));
        const QString book = folder + QStringLiteral("/libro.fdb");
        ASSERT_TRUE(Own(book, 0, 0, 0644) && Own(folder + QStringLiteral("/usuarios.fdb"), 0, 0, c.UsersMode));
        const QByteArray before = FileBytes(book);
        for (int pupil = 0; pupil < 2; ++pupil) {
            const QString note = QStringLiteral("nota de %1 en %2").arg(pupils_[pupil].Name).arg(made);
            const QStringList lines = PupilsStart(pupils_[pupil], homes_[pupil], folder, {note, false});
            if (!c.Opens) {
                EXPECT_EQ(lines.join(u'\n').toStdString(),
                          QStringLiteral("abierto=0\naviso=Este usuario no puede escribir en la base de datos %1, que "
                                         "no está en modo de solo lectura. Para instalar el libro para varios "
                                         "usuarios, póngalo en modo de solo lectura (gfix -mode read_only %1); si "
                                         "no, dé a este usuario permiso de escritura en ese archivo.")
                              .arg(book)
                              .toStdString());
                continue;
            }
            // Each pupil finds the one note the pupil stored in this book, and no other's.
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines.mid(0, 2).join(u'\n').toStdString(), ("abierto=1\nnota=" + note).toStdString());
            EXPECT_FALSE(lines.mid(2).join(QLatin1Char('\n')).contains(QStringLiteral("nota=")));
        }
        EXPECT_TRUE(FileBytes(book) == before) << "the book was written";
    }
}

// Two pupils at once on one machine, the first still reading as the second starts: a book in the
// engine's read-only mode opens for both, each with notes of the pupil's own; a book that is not,
// which the class can write, is refused to the second with who reads it (another user, whose
// program this one can neither see nor close) and what lets a class share it.
TEST_F(ClassInstallTest, TwoPupilsReadOneBookAtOnceWhereItCanBeShared)
{
    const struct {
        const char* Case;
        bool ReadOnlyMode;
        bool Shared;
    } cases[] = {
        {"installed in read-only mode", true, true},
        {"not in read-only mode, the class can write it", false, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString folder = base_.File(QStringLiteral("a-la-vez%1").arg(++made));
        ASSERT_TRUE(QDir().mkdir(folder) && Own(folder, 0, 0, 0755));
        ASSERT_TRUE(MakeTheBook(folder, c.ReadOnlyMode));
        const QString book = folder + QStringLiteral("/libro.fdb");
        const gid_t group = accounts_[1].Gid;
        if (c.ReadOnlyMode)
            ASSERT_TRUE(Own(book, 0, 0, 0644) && Own(folder + QStringLiteral("/usuarios.fdb"), 0, 0, 0644));
        else
            for (const QString& file : {book, folder + QStringLiteral("/usuarios.fdb")})
                ASSERT_TRUE(Own(file, pupils_[0].Uid, group, 0664));
        const TPupilReading first(pupils_[0], homes_[0], folder);
        ASSERT_TRUE(first.Said().startsWith(QStringLiteral("abierto=1"))) << first.Said().toStdString();
        const QString note = QStringLiteral("nota de la alumna B");
        const QStringList second = PupilsStart(pupils_[1], homes_[1], folder, {note, false});
        if (c.Shared) {
            EXPECT_EQ(second.mid(0, 2).join(u'\n').toStdString(), ("abierto=1\nnota=" + note).toStdString());
            continue;
        }
        QFile comm(QStringLiteral("/proc/%1/comm").arg(first.Pid()));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        const QString holder =
            QStringLiteral("%1, proceso %2").arg(QString::fromUtf8(comm.readAll().trimmed())).arg(first.Pid());
        // The box about the pupil's own users database comes first.
        EXPECT_EQ(second.first().toStdString(), "abierto=0");
        EXPECT_EQ(second.last().toStdString(),
                  QStringLiteral("aviso=La base de datos %1 la está usando otro usuario de este equipo (%2). "
                                 "Para que varios usuarios lean el libro a la vez, instálelo en modo de solo lectura "
                                 "(gfix -mode read_only %1) o póngalo en un servidor de bases de datos.")
                      .arg(book, holder)
                      .toStdString());
    }
}

// A class's folder used with an earlier version, whose users database the pupil now leaves for one
// of the pupil's own: its notes come along only from a file no other pupil can have written, since
// no row tells which pupil wrote it; otherwise the pupil is told where they stay.
TEST_F(ClassInstallTest, APupilsEarlierNotesComeAlongOnlyFromAFileNoOtherPupilCanHaveWritten)
{
    const struct {
        const char* Case;
        mode_t Mode;
        bool Brought;
    } cases[] = {
        {"the class's file, which every pupil could write", 0664, false},
        {"the pupil's own file in the class's folder", 0600, true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString folder = base_.File(QStringLiteral("antes%1").arg(++made));
        const QString users = folder + QStringLiteral("/usuarios.fdb");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(MakeTheBook(folder, false));
        ASSERT_TRUE(kovtest::InChild([&] {
            kovtest::RunScript(users, QStringLiteral("INSERT INTO postit (codigo, usuario, bloque, titulo) VALUES (1, "
                                                     "1, %1, 'de antes');\nALTER SEQUENCE gen_postit RESTART WITH "
                                                     "1;\n")
                                          .arg(kPage));
            return QByteArrayLiteral("written");
        }));
        const gid_t group = accounts_[1].Gid;
        ASSERT_TRUE(Own(folder, pupils_[0].Uid, group, 02775));
        ASSERT_TRUE(Own(folder + QStringLiteral("/libro.fdb"), pupils_[0].Uid, group, 0664));
        ASSERT_TRUE(Own(users, pupils_[0].Uid, group, c.Mode));
        const QByteArray before = FileBytes(users);
        const QStringList lines = PupilsStart(pupils_[0], homes_[0], folder, {});
        const QString earlier =
            c.Brought ? QStringLiteral("Se han traído a ese archivo las que había en %1, que solo este usuario podía "
                                       "haber escrito.")
                      : QStringLiteral("Las que se guardaron antes siguen en %1.");
        ASSERT_EQ(lines.size(), c.Brought ? 3 : 2) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.first().toStdString(), "abierto=1");
        EXPECT_EQ(lines.contains(QStringLiteral("nota=de antes")), c.Brought);
        EXPECT_TRUE(lines.last().endsWith(earlier.arg(users))) << lines.last().toStdString();
        EXPECT_TRUE(FileBytes(users) == before) << "the earlier file was written";
        QDir(homes_[0] + QStringLiteral("/.local")).removeRecursively();
    }
}

}  // namespace
