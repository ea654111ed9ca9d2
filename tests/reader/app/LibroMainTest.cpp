/*
 * Tests LibroMain's start-up paths: the configuration-only switch, saving the defaults, refusing a
 * damaged, foreign or oversized configuration file, the single-instance lock, and the session bus
 * address. Message boxes are recorded instead of waiting for a click. The modal settings form is
 * answered from inside its own loop through VisitFormWhenShown, which must be set up before
 * LibroMain runs. Results are judged by the boxes shown, the exit code and the configuration
 * file's lines or bytes afterwards.
 */
#include "media/core/MediaModule.h"
#include "objects/BaseDatos.h"
#include "platform/shell/SessionBus.h"
#include "platform/shell/SingleInstance.h"
#include "platform/vcl/SysUtils.h"
#include "reader/app/Libro.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/FormConfigLibro.h"
#include "tests/fixtures/ErrorOutput.h"
#include "tests/fixtures/MemoryBomb.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/fixtures/WholeConfig.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <gtest/gtest.h>

using readertest::ConfigLines;

namespace {

// Acts on the configuration form as soon as it is shown, from inside its own loop. What the
// program looked like at that moment is kept for the test.
struct FormVisit {
    // Set only when the settings form actually opened.
    bool shown = false;
    // Whether the data module existed while the form was showing.
    bool dataModuleExisted = false;
    // Whether the single-instance lock was held while the form was showing.
    bool holdsTheName = false;
};

// Registers a modal answer that matches only TFormConfigLibro. When that form opens during a later
// LibroMain, it snapshots the program's state into visit and then runs the action. Each action
// here clicks a button that closes the form. visit is captured by reference, so it must outlive
// the run.
void VisitFormWhenShown(FormVisit& visit, const std::function<void(TFormConfigLibro&)>& action)
{
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<TFormConfigLibro*>(&w) != nullptr; };
    // The action is captured by copy because the lambda each caller passes is a temporary, gone
    // before the form opens inside LibroMain.
    answer.Answer = [&visit, action](QWidget& w) {
        visit.shown = true;
        visit.dataModuleExisted = ModuloDatos != nullptr;
        visit.holdsTheName = SingleInstanceMutex != nullptr;
        action(static_cast<TFormConfigLibro&>(w));
    };
    kovtest::AnswerModal(answer);
}

// Each test gets a private runtime folder, so the lock never meets a real reader, and a box
// recorder. Libro and Libro.cfg are paths inside dir, and the configuration sits beside the
// program.
class LibroMainTest : public ::testing::Test {
protected:
    QString Executable() const { return dir.File("Libro"); }
    QString Config() const { return dir.File("Libro.cfg"); }

    readertest::ScopedRuntimeFolder runtime;
    readertest::RecordingMessageBox boxes;
    kovtest::TempDir dir;
};

}  // namespace

// Only the first argument counts: "/" or "-" followed by "config" or "c" in any case. Extra
// arguments after it are ignored, while a longer or shorter word, "--config", a bare word, an
// empty list or an empty string are not the switch.
TEST(ConfigSwitchTest, OnlyTheFirstArgumentInAnyCase)
{
    const struct {
        QStringList arguments;
        bool config;
    } cases[] = {
        {{"/config"}, true},
        {{"/C"}, true},
        {{"-Config"}, true},
        {{"-c"}, true},
        {{"/CONFIG", "x"}, true},
        {{"/configx"}, false},
        {{"/conf"}, false},
        {{"config"}, false},
        {{"--config"}, false},
        {{"c"}, false},
        {{"libro.cfg", "/config"}, false},
        {{}, false},
        {{""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConfigSwitch(c.arguments), c.config) << c.arguments.join(' ').toStdString();
}

// KeepSessionBusUnlaunched writes "disabled:" only when no address is set and no file named bus is
// in the runtime folder. A set address is kept as it is.
TEST(SessionBusTest, AnAddressIsSetOnlyWhereNoBusCanBeFound)
{
    kovtest::TempDir runtime;
    // An empty file named bus is enough to count as the user bus's socket.
    QFile socket(runtime.File("bus"));  // stands for the user bus's socket
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    kovtest::TempDir empty;
    const struct {
        const char* Address;  // null: unset
        QString Runtime;      // empty: unset
        const char* Expected;
    } cases[] = {
        {nullptr, QString(), "disabled:"},
        {nullptr, empty.Path(), "disabled:"},
        {nullptr, runtime.Path(), ""},  // the user bus is found in the runtime folder
        {"unix:path=/run/user/1000/bus", QString(), "unix:path=/run/user/1000/bus"},
        {"unix:path=/run/user/1000/bus", empty.Path(), "unix:path=/run/user/1000/bus"},
    };
    for (const auto& c : cases) {
        // Both ScopedEnv objects restore their variables after each case; the lines that follow
        // then set or remove them as the case requires.
        kovtest::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", QString());
        kovtest::ScopedEnv folder("XDG_RUNTIME_DIR", c.Runtime);
        if (c.Address)
            qputenv("DBUS_SESSION_BUS_ADDRESS", c.Address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.Runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        KeepSessionBusUnlaunched();
        // An unset variable reads as empty, so an expected "" means the variable was left unset.
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.Expected))
            << (c.Address ? c.Address : "(unset)") << " " << c.Runtime.toStdString();
    }
}

TEST_F(LibroMainTest, RunWithoutConfigurationSavesEveryDefault)
{
    FormVisit visit;
    VisitFormWhenShown(visit, [](TFormConfigLibro& form) { form.BtnCancel->click(); });
    // There is no configuration file, and the form is cancelled, yet the run still writes every
    // default, in the file's order.
    EXPECT_EQ(LibroMain(Executable(), {"/c"}), 0);
    ASSERT_TRUE(visit.shown);

    EXPECT_EQ(ConfigLines(Config()), readertest::DefaultLines());
}

TEST_F(LibroMainTest, ConfigurationOnlyModeNeverAttachesADatabase)
{
    readertest::WriteConfig(Config(), {"Database.FileName=/no/such/libro.fdb", "Usuarios.FileName=/no/such/u.fdb"});
    FormVisit visit;
    VisitFormWhenShown(visit, [](TFormConfigLibro& form) {
        form.EditMailTo->setText("lector@example.org");
        form.BtnOk->click();
    });
    // The database paths point nowhere, yet the settings form opens with no data module made,
    // while the lock is held and no box is shown. OK saves the edited mail address, keeps the
    // database path and adds the other defaults such as HttpPort.
    EXPECT_EQ(LibroMain(Executable(), {"-CONFIG"}), 0);

    ASSERT_TRUE(visit.shown);
    EXPECT_FALSE(visit.dataModuleExisted);
    EXPECT_TRUE(visit.holdsTheName);
    EXPECT_TRUE(boxes.Boxes().empty());
    const QStringList saved = ConfigLines(Config());
    EXPECT_TRUE(saved.contains("MailTo=lector@example.org"));
    EXPECT_TRUE(saved.contains("Database.FileName=/no/such/libro.fdb"));
    EXPECT_TRUE(saved.contains("HttpPort=8998"));
}

TEST_F(LibroMainTest, GibibyteBombAsConfigurationStartsWithTheDefaults)
{
    QFile bomb(Config());
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    // A small container that declares 1 << 30 bytes (1 GiB) of zeros. A heap peak below 64 << 20
    // bytes (64 MiB) shows it is refused before being expanded.
    bomb.write(kovtest::ZeroBombContainer("2010", qint64(1) << 30));
    bomb.close();
    FormVisit visit;
    VisitFormWhenShown(visit, [](TFormConfigLibro& form) { form.BtnCancel->click(); });
    int result = -1;
    const qint64 peak = kovtest::PeakHeapGrowth([&] { result = LibroMain(Executable(), {"/c"}); });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(visit.shown);
    EXPECT_LT(peak, qint64(64) << 20);
    // Refused before its text is read: named as too large, and the defaults replace it at the end.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("El archivo de configuración %1 es demasiado grande para leerlo "
                                                    "(tiene más de 1024 KB de texto).")
                                         .arg(Config()));
    EXPECT_EQ(ConfigLines(Config()), readertest::DefaultLines());
}

TEST_F(LibroMainTest, ConfigurationThatFailsToLoadStartsWithTheDefaultsAndOneMessage)
{
    readertest::WriteConfig(Config(), {"ClockX=5", "MailTo=a@b.c"});
    QByteArray bytes = readertest::FileBytes(Config());
    // Keeps the first 18 bytes of a valid file and sets every later byte to 0xFF, so loading
    // fails. Exactly one box appears and the defaults are saved.
    for (qsizetype i = 18; i < bytes.size(); ++i)
        bytes[i] = char(0xFF);
    QFile file(Config());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    FormVisit visit;
    VisitFormWhenShown(visit, [](TFormConfigLibro& form) { form.BtnCancel->click(); });

    EXPECT_EQ(LibroMain(Executable(), {"/c"}), 0);
    EXPECT_TRUE(visit.shown);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(ConfigLines(Config()), readertest::DefaultLines());
}

// A configuration file that is there and cannot be taken is spoken of once: a damaged one is
// named and said to be damaged, one of another version says so. Without it the reader has no book
// to open: it ends at once, without a word about a database, and leaves the file as it was; the
// settings form opens on the defaults and saves them.
TEST_F(LibroMainTest, ConfigurationThatIsDamagedIsNamedOnceAndTheReaderEnds)
{
    readertest::WriteConfig(Config(), {"Database.FileName=/datos/libro.fdb", "ClockX=5"});
    const QByteArray whole = readertest::FileBytes(Config());
    QByteArray noise(whole.size(), Qt::Uninitialized);
    // A fixed seed makes the random-bytes case the same on every run.
    QRandomGenerator(83).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QByteArray otherVersion = whole;
    // Overwrites four bytes at offset 4; the expected message for this case is the one for a wrong
    // version.
    otherVersion.replace(4, 4, "2011");
    const QString damaged =
        QStringLiteral("El archivo de configuración %1 está dañado o incompleto y no se puede leer.").arg(Config());
    const QString tooLarge =
        QStringLiteral(
            "El archivo de configuración %1 es demasiado grande para leerlo (tiene más de 1024 KB de texto).")
            .arg(Config());
    const struct {
        const char* Case;
        QByteArray Bytes;
        QString Says;
    } cases[] = {
        {"cut to half", whole.left(whole.size() / 2), damaged},
        {"cut inside its header", whole.left(10), damaged},
        {"random bytes", noise, damaged},
        {"empty", QByteArray(), damaged},
        {"compressed text damaged", whole.left(18) + QByteArray(whole.size() - 18, char(0xFF)), damaged},
        {"another version", otherVersion, QStringLiteral("Versión incorrecta del archivo de configuración.")},
        {"whole, with more text than a configuration holds", kovtest::WholeConfig(QString(5 << 20, u'x')), tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Each case runs twice. A plain start must end with 1 and leave the file byte for byte as
        // it was. With /c the form still opens, the run returns 0 and the defaults replace the
        // file.
        for (const bool settingsForm : {false, true}) {
            SCOPED_TRACE(settingsForm ? "the settings form" : "the book");
            QFile file(Config());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.Bytes);
            file.close();
            // The recorder is shared by every iteration, so its boxes are cleared before each run.
            boxes.Boxes().clear();
            FormVisit visit;
            if (settingsForm)
                VisitFormWhenShown(visit, [](TFormConfigLibro& form) { form.BtnCancel->click(); });

            EXPECT_EQ(LibroMain(Executable(), settingsForm ? QStringList{"/c"} : QStringList()), settingsForm ? 0 : 1);
            EXPECT_EQ(boxes.Boxes().size(), 1u);
            // Guarded so that a wrong count does not go on to index an empty list.
            if (!boxes.Boxes().empty()) {
                EXPECT_EQ(boxes.Boxes()[0].text, c.Says);
                EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
            }
            EXPECT_EQ(visit.shown, settingsForm);
            if (settingsForm)
                EXPECT_EQ(ConfigLines(Config()), readertest::DefaultLines());
            else
                EXPECT_EQ(readertest::FileBytes(Config()), c.Bytes);
        }
    }
}

// ShowUncaughtException is called inside catch (...), while the exception being handled is still
// current. std::bad_alloc shows "Out of memory", a thrown int shows "Unknown exception", and the
// others show their own message, always captioned "Error".
TEST(ShowUncaughtExceptionTest, AnythingCaughtIsShownAsAnError)
{
    const struct {
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw EFOpenError(QStringLiteral("No se puede abrir el archivo x")); }, "No se puede abrir el archivo x"},
        {[] { throw std::logic_error("lógica"); }, "lógica"},
        {[] { throw 7; }, "Unknown exception"},
    };
    for (const auto& c : cases) {
        readertest::RecordingMessageBox boxes;
        try {
            c.raise();
        } catch (...) {
            ShowUncaughtException();
        }
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    }
}

TEST_F(LibroMainTest, NameIsFreeAgainAfterTheRun)
{
    FormVisit visit;
    VisitFormWhenShown(visit, [](TFormConfigLibro& form) { form.BtnCancel->click(); });
    LibroMain(Executable(), {"/c"});
    // After the run the global lock pointer is null and a fresh TSingleInstance can acquire the
    // name, so the lock was released.
    EXPECT_EQ(SingleInstanceMutex, nullptr);
    TSingleInstance next;
    EXPECT_TRUE(next.Acquire());
}

// Without a folder of the user's own for the single-instance lock, the reader says which folder is
// at fault and what to do, and ends with a failure, its settings untouched.
TEST(LibroMainFaultTest, NoPrivateRuntimeFolderIsNamedAndEndsTheRun)
{
    readertest::RecordingMessageBox boxes;
    kovtest::TempDir home, runtime, dir;
    // The runtime folder is made writable by others and reached through a symbolic link at
    // ~/.cache/libro-runtime. XDG_CACHE_HOME is removed, so the cache folder lies under HOME, and
    // the expected text names both the link and that .cache folder.
    ASSERT_TRUE(QFile::setPermissions(runtime.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QDir().mkpath(home.File(".cache")));
    ASSERT_TRUE(QFile::link(runtime.Path(), home.File(".cache/libro-runtime")));
    kovtest::ScopedEnv homeVariable("HOME", home.Path());
    kovtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime.Path());
    kovtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", QString());
    qunsetenv("XDG_CACHE_HOME");
    readertest::WriteConfig(dir.File("Libro.cfg"), {"ClockX=5"});
    const QByteArray before = readertest::FileBytes(dir.File("Libro.cfg"));

    EXPECT_EQ(LibroMain(dir.File("Libro"), {}), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("No se puede saber si el lector ya está abierto: %1 es un enlace, no una carpeta; la "
                             "carpeta de caché %2 está en la carpeta personal que indica la variable de entorno HOME. "
                             "Corrija esa carpeta o indique una carpeta propia de este usuario en la variable de "
                             "entorno XDG_RUNTIME_DIR.")
                  .arg(home.File(".cache/libro-runtime"), home.File(".cache")));
    EXPECT_EQ(readertest::FileBytes(dir.File("Libro.cfg")), before);
}

// A reader of this user already runs: one that answers is brought forward and the run ends at
// once; one that does not (stopped, or hung) is named with its process, in a box and on the error
// output, and the run fails. The settings are left alone either way.
TEST_F(LibroMainTest, ARunningReaderIsBroughtForwardOrSaidNotToAnswer)
{
    const struct {
        const char* Case;
        bool Answers;
        int Code;
    } cases[] = {
        {"answering", true, 0},
        {"not answering", false, 1},
    };
    readertest::WriteConfig(Config(), {"ClockX=5"});
    const QByteArray before = readertest::FileBytes(Config());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        boxes.Boxes().clear();
        // Atomics, because the answering thread writes these while this thread reads them.
        std::atomic<int> restored{0};
        std::atomic<qint64> holder{0};
        // An answering reader runs its own event loop; one on this thread handles nothing while
        // the start waits.
        std::unique_ptr<TSingleInstance> still;
        std::unique_ptr<QThread> answering;
        if (c.Answers) {
            // The answering reader holds the lock on its own thread and runs an event loop there,
            // so it can handle the restore request while LibroMain blocks this thread. holder
            // becomes the pid, or -1 if acquiring failed, and the wait below ends once it is set.
            answering.reset(QThread::create([&] {
                TSingleInstance running;
                running.OnRestore = [&restored] { ++restored; };
                holder = running.Acquire() ? qint64(::getpid()) : -1;
                QEventLoop().exec();
            }));
            answering->start();
            ASSERT_TRUE(readertest::WaitFor([&] { return holder != 0; }));
        } else {
            // Acquired on this thread, which runs no loop during LibroMain, so this holder never
            // answers.
            still = std::make_unique<TSingleInstance>();
            holder = still->Acquire() ? qint64(::getpid()) : -1;
        }
        // Both holders live in this process, which is why the expected message names this
        // process's id.
        ASSERT_EQ(holder, qint64(::getpid()));

        kovtest::TempDir output;
        int code = -1;
        {
            // The redirection ends with the block, before the file is read below.
            kovtest::TErrorOutputToFile errors(output.File("stderr"));
            code = LibroMain(Executable(), {"/c"});
        }
        EXPECT_EQ(code, c.Code);
        if (c.Answers) {
            // The running reader's restore hook fires exactly once, with no box shown.
            EXPECT_TRUE(readertest::WaitFor([&] { return restored == 1; }));
            EXPECT_EQ(boxes.Boxes().size(), 0u);
            // The thread's loop is stopped and joined before the next case starts.
            answering->quit();
            answering->wait();
        } else {
            const QString text = QStringLiteral("Ya hay un lector abierto (proceso %1), pero no responde. Espere a que "
                                                "responda o ciérrelo y vuelva a abrir el lector.")
                                     .arg(::getpid());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, text);
            EXPECT_TRUE(QString::fromUtf8(readertest::FileBytes(output.File("stderr"))).contains(text));
            EXPECT_EQ(restored, 0);
        }
        EXPECT_EQ(readertest::FileBytes(Config()), before);
        // Neither outcome leaves a modal window open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
