/*
 * Exercises the launcher as a whole: reading settings from the configuration file, how
 * LauncherMain treats a bad value, a file of another version or an unreadable file, starting and
 * waiting for the reader, reporting through dialogs or the console, and the splash window with its
 * instance socket. SetUp points the launcher's folder at a fresh temporary folder and TearDown
 * puts the defaults back, so settings one test loads do not reach the next. Readers are shell
 * scripts written there that leave marker files such as ran, pid or wrong for the test to check,
 * and the FakeProbe's fields decide what the prerequisite checks find.
 */
#include "launcher/Kelvadrin.h"
#include "launcher/LauncherConfig.h"
#include "objects/FileUtils.h"
#include "launcher/MainForm.h"
#include "launcher/ShowMsg.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/MemoryBomb.h"
#include "tests/fixtures/SecondStart.h"
#include "tests/fixtures/WholeConfig.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

using launchertest::FakeProbe;
using launchertest::FileBytes;
using launchertest::ScopedEnv;
using launchertest::WaitFor;
using launchertest::WriteConfig;
using launchertest::WriteScript;

namespace {

// Answers every message dialog of the launcher with its first button and keeps its text.
class DialogAnswerer {
public:
    // The timer fires from whatever event loop is running, including one a modal dialog runs, so a
    // dialog is reached while LauncherMain is still inside the call that shows it.
    DialogAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Only a visible TFormShowMsg is handled; no modal widget, or one of another kind, is
            // left for the next tick.
            auto* dialog = dynamic_cast<TFormShowMsg*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // The label breaks the message into lines at its spaces; read as one line again.
            texts.push_back(dialog->LabelMessage->text().replace(u'\n', u' '));
            // BtnOk is tried before BtnYes, so a question is answered yes; a dialog showing
            // neither is recorded again on each tick for as long as it stays open.
            for (QPushButton* button : {dialog->BtnOk, dialog->BtnYes})
                if (!button->isHidden())
                    return button->click();
        });
        timer_.start(10);
    }
    // Texts in the order the dialogs appeared; tests compare the whole vector, so an extra or
    // repeated dialog fails them.
    std::vector<QString> texts;

private:
    QTimer timer_;
};

// Signal 0 only tests that the process exists and can be signalled; a child that has ended but not
// been reaped still counts.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0; }

class KelvadrinTest : public ::testing::Test {
protected:
    // The launcher's path dir/Kelvadrin is never created; its configuration, picture and reader
    // are looked up beside it.
    void SetUp() override { SetLauncherFolder(launcher()); }
    void TearDown() override { SetLauncherDefaults(); }
    QString launcher() const { return dir.File("Kelvadrin"); }
    QString config() const { return dir.File("Kelvadrin.cfg"); }

    // The reader notes its process id and stays until it is killed; the id once it is known.
    pid_t StartedReader() const
    {
        // The reader writes its pid and then a newline, so waiting for the newline keeps a
        // half-written number from being read; after WaitFor's default 10000 ms without it the
        // result is -1.
        if (!WaitFor([&] { return FileBytes(dir.File("pid")).endsWith('\n'); }))
            return -1;
        return FileBytes(dir.File("pid")).trimmed().toInt();
    }

    // LauncherMain puts its own box behind the hook; the scripted box puts back the one it found.
    kovtest::ScriptedMessageBox boxes;
    kovtest::TempDir dir;
    kovtest::TempDir runtime;
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.Path()};
    // By default it reports a display, usable decoders, the VRML plugin and an administrator, so
    // no prerequisite check stops the launcher unless a test changes a field.
    FakeProbe probe;
};

// Writes its pid into the folder above its own, so at dir/mi libro/el lector it writes dir/pid;
// exec keeps that pid for the sleep.
const QString StayingReader = QStringLiteral("echo $$ > \"$(dirname \"$0\")/../pid\"\nexec sleep 600");

}  // namespace

TEST_F(KelvadrinTest, MissingFileKeepsTheDefaults)
{
    // No configuration file is written, so every field keeps its starting value and the paths are
    // the launcher's name with a new extension.
    LoadLauncherSettings();
    const TLauncherSettings& s = LauncherSettings;
    EXPECT_EQ(s.Title, "Kelvadrin");
    EXPECT_EQ(s.SleepTime, 15000);
    EXPECT_TRUE(s.ExecApplication);
    EXPECT_TRUE(s.TestWinVersion);
    EXPECT_TRUE(s.TestMediaPlayer);
    EXPECT_FALSE(s.TestVrml);
    EXPECT_EQ(s.FileApplication, "Libro");
    EXPECT_EQ(s.FileMediaPlayerXP, "Instalacion\\MP10XP.exe");
    EXPECT_EQ(s.FileVrml, "Instalacion\\blaxxunContact53.exe");
    EXPECT_EQ(GetLauncherConfigPath(), config());
    EXPECT_EQ(GetLauncherFilePath(".bmp"), dir.File("Kelvadrin.bmp"));
}

TEST_F(KelvadrinTest, KeysOfTheFileReplaceTheirDefaults)
{
    // Both version stamps must give the same settings. Keys match whatever their case (sleeptime),
    // and any non-zero number, -1 or 7, reads as true.
    for (const QByteArray version : {"2010", "2004"}) {
        WriteConfig(config(),
                    {QStringLiteral("Title=Mi libro electrónico"), "sleeptime=2500", "ExecApplication=0",
                     "TestWinVersion=0", "TestMediaPlayer=-1", "TestVrml=7", "FileApplication=bin\\Lector",
                     "FileVrml=Instalacion\\vrml.sh"},
                    version);
        LoadLauncherSettings();
        const TLauncherSettings& s = LauncherSettings;
        EXPECT_EQ(s.Title, QStringLiteral("Mi libro electrónico")) << version.constData();
        EXPECT_EQ(s.SleepTime, 2500);
        EXPECT_FALSE(s.ExecApplication);
        EXPECT_FALSE(s.TestWinVersion);
        EXPECT_TRUE(s.TestMediaPlayer);
        EXPECT_TRUE(s.TestVrml);
        EXPECT_EQ(s.FileApplication, "bin\\Lector");
        // The backslash becomes a folder separator and the path is taken from the launcher's
        // folder: bin\Lector gives dir/bin/Lector.
        EXPECT_EQ(ExpandProgramPath(s.FileApplication), dir.File("bin/Lector"));
        EXPECT_EQ(s.FileVrml, "Instalacion\\vrml.sh");
        EXPECT_EQ(s.FileMediaPlayerXP, "Instalacion\\MP10XP.exe");  // missing: default
    }
}

TEST_F(KelvadrinTest, NumberThatIsNotDecimalRaises)
{
    // Only plain decimals in int range are taken: a $ hex number, a value past the int range, a
    // word for a boolean and an empty value each throw rather than fall back to the default.
    for (const char* line :
         {"SleepTime=abc", "SleepTime=$3A98", "SleepTime=99999999999", "TestVrml=sí", "SleepTime="}) {
        WriteConfig(config(), {QString::fromUtf8(line)});
        EXPECT_THROW(LoadLauncherSettings(), EConvertError) << line;
    }
}

TEST_F(KelvadrinTest, ConversionErrorEndsTheLauncherWithItsMessage)
{
    WriteConfig(config(), {"SleepTime=abc"});
    WriteScript(dir.File("Libro"), StayingReader);
    const QByteArray before = FileBytes(config());
    DialogAnswerer dialogs;
    // The conversion error is one dialog, LauncherMain still returns 0, no reader starts and the
    // file's bytes are left as they were.
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_EQ(dialogs.texts,
              std::vector<QString>{QStringLiteral("\"abc\" no es un valor entero válido para SleepTime.")});
    EXPECT_FALSE(QFile::exists(dir.File("pid")));
    EXPECT_EQ(FileBytes(config()), before);
}

TEST_F(KelvadrinTest, ConfigurationOfAnotherVersionKeepsTheDefaults)
{
    // 1999 is not an accepted version, so FileApplication=otro is ignored and the default reader
    // Libro starts after the one message.
    WriteConfig(config(), {"FileApplication=otro"}, "1999");
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    DialogAnswerer dialogs;
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_EQ(dialogs.texts, std::vector<QString>{QStringLiteral("Versión incorrecta del archivo de configuración.")});
    EXPECT_TRUE(QFile::exists(dir.File("ran")));  // the default reader
}

// A configuration file that is there and cannot be taken is named, with why, as one of another
// version is said, and the defaults stay: the default reader starts.
TEST_F(KelvadrinTest, ConfigurationThatIsDamagedOrTooLargeIsNamedAndKeepsTheDefaults)
{
    WriteConfig(config(), {"FileApplication=otro", "SleepTime=0"});
    const QByteArray whole = FileBytes(config());
    QByteArray noise(whole.size(), Qt::Uninitialized);
    QRandomGenerator(83).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString damaged =
        QStringLiteral("El archivo de configuración %1 está dañado o incompleto y no se puede leer.").arg(config());
    const QString tooLarge =
        QStringLiteral(
            "El archivo de configuración %1 es demasiado grande para leerlo (tiene más de 1024 KB de texto).")
            .arg(config());
    // Damaged: random bytes of the file's size, its first half, nothing, and its first 18 bytes
    // followed by 0xFF. Too large: a ZeroBombContainer built with 64 << 20 = 67108864, and a whole
    // configuration holding 600 × 1024 = 614400 characters.
    const struct {
        const char* Case;
        QByteArray Bytes;
        QString Says;
    } cases[] = {
        {"random bytes", noise, damaged},
        {"cut to half", whole.left(whole.size() / 2), damaged},
        {"empty", QByteArray(), damaged},
        {"compressed text damaged", whole.left(18) + QByteArray(whole.size() - 18, char(0xFF)), damaged},
        {"a zero bomb", kovtest::ZeroBombContainer("2010", qint64(64) << 20), tooLarge},
        {"whole, with more text than a configuration holds", kovtest::WholeConfig(QString(600 * 1024, u'x')), tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QFile file(config());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Bytes);
        file.close();
        // The previous case's marker is removed so each case must start the reader afresh.
        QFile::remove(dir.File("ran"));
        WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
        DialogAnswerer dialogs;
        EXPECT_EQ(LauncherMain(launcher(), probe), 0);
        EXPECT_EQ(dialogs.texts, std::vector<QString>{c.Says});
        // Waited for, since the reader is a separate process whose marker may come after
        // LauncherMain returns.
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(dir.File("ran")); }));  // the default reader
    }
}

TEST_F(KelvadrinTest, ZeroSleepTimeStartsTheReaderAndEndsAtOnce)
{
    WriteConfig(config(), {"SleepTime=0", "FileApplication=mi libro/el lector"});
    // Named by the path's first word: had the path been split at its space, this script would run
    // and leave wrong.
    WriteScript(dir.File("mi"), "touch \"$(dirname \"$0\")/wrong\"");
    WriteScript(dir.File("mi libro/el lector"), StayingReader);
    const QByteArray before = FileBytes(config());
    DialogAnswerer dialogs;
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    const pid_t reader = StartedReader();
    ASSERT_GT(reader, 0);
    EXPECT_TRUE(Running(reader));  // the launcher did not wait for it
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_FALSE(QFile::exists(dir.File("wrong")));
    EXPECT_EQ(FileBytes(config()), before);
}

TEST_F(KelvadrinTest, LauncherWaitsForAReaderThatEnds)
{
    // 600000 ms is ten minutes; the reader ends at once, so the call returning inside the test's
    // time shows the wait ends with the reader.
    WriteConfig(config(), {"SleepTime=600000"});
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_TRUE(QFile::exists(dir.File("ran")));
}

TEST_F(KelvadrinTest, WithoutExecApplicationNothingStarts)
{
    WriteConfig(config(), {"SleepTime=0", "ExecApplication=0"});
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_FALSE(QFile::exists(dir.File("ran")));
}

TEST_F(KelvadrinTest, MissingReaderIsReported)
{
    WriteConfig(config(), {"SleepTime=0"});
    DialogAnswerer dialogs;
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_EQ(
        dialogs.texts,
        std::vector<QString>{QStringLiteral("El archivo \"Libro\" no aparece en la carpeta \"%1/\"").arg(dir.Path())});
}

TEST_F(KelvadrinTest, FailedCheckEndsBeforeAnyWindow)
{
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    // TestWinVersion is on by default, so a probe without display fails the first check and
    // LauncherMain returns before any window or reader.
    probe.display = false;
    DialogAnswerer dialogs;
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    EXPECT_EQ(dialogs.texts, std::vector<QString>{
                                 QStringLiteral("Esta aplicación sólo puede ejecutarse en Windows 2000, Windows XP")});
    EXPECT_FALSE(QFile::exists(dir.File("ran")));
}

// Without the decoder library beside the reader, a user who may not install anything is told which
// file is missing where and what to do, and the book opens when the user goes on; no installer runs.
TEST_F(KelvadrinTest, WithoutTheDecoderLibraryTheReaderStartsWhenTheUserGoesOn)
{
    WriteConfig(config(), {"SleepTime=0"});
    WriteScript(dir.File("Instalacion/MP10XP.exe"), "touch \"$(dirname \"$0\")/../installed\"");
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    // One dialog, answered by its first visible button; the reader must start and the script at
    // the default FileMediaPlayerXP path must not run.
    probe.decoders = TDecoderLibrary::Missing;
    probe.admin = false;
    DialogAnswerer dialogs;
    EXPECT_EQ(LauncherMain(launcher(), probe), 0);
    ASSERT_EQ(dialogs.texts.size(), 1u);
    EXPECT_TRUE(dialogs.texts[0].startsWith(
        QStringLiteral("Falta el archivo libBrumolt.so en la carpeta del lector, %1.").arg(dir.Path())))
        << dialogs.texts[0].toStdString();
    EXPECT_TRUE(dialogs.texts[0].contains(QStringLiteral("instale el lector de nuevo")));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(dir.File("ran")); }));
    EXPECT_FALSE(QFile::exists(dir.File("installed")));
}

TEST_F(KelvadrinTest, WithoutDisplayMessagesGoToTheConsoleAndNothingIsShown)
{
    WriteScript(dir.File("Libro"), "touch \"$(dirname \"$0\")/ran\"");
    probe.display = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LauncherMain(launcher(), probe, false), 0);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(QString::fromStdString(written).indexOf(QStringLiteral("Error: Esta aplicación sólo puede ejecutarse")),
              -1);
    EXPECT_FALSE(QFile::exists(dir.File("ran")));
    // With no one to ask, a yes/no box answers no, an ok/cancel box cancel, and a plain box OK.
    EXPECT_EQ(ConsoleMessageBox(nullptr, "?", "", 0, MB_YESNO), IDNO);
    EXPECT_EQ(ConsoleMessageBox(nullptr, "?", "", 0, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(ConsoleMessageBox(nullptr, "?", "", 0, MB_OK | MB_ICONERROR), IDOK);
}

TEST_F(KelvadrinTest, SplashTakesThePictureSizeCentredOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(201, 101, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.File("Kelvadrin.bmp")));
    TFormMain withPicture(LauncherSettings, dir.File("Kelvadrin.bmp"), runtime.Path());
    // Centred with integer division: on a 1920 by 1080 screen at the origin the window goes to
    // ((1920 − 201) / 2, (1080 − 101) / 2) = (859, 489).
    EXPECT_EQ(withPicture.geometry(),
              QRect(screen.x() + (screen.width() - 201) / 2, screen.y() + (screen.height() - 101) / 2, 201, 101));
    EXPECT_EQ(withPicture.Image1->geometry(), QRect(0, 0, 201, 101));
    EXPECT_TRUE(withPicture.windowFlags() & Qt::FramelessWindowHint);

    // A picture file that does not exist gives a 400 by 300 window, still centred.
    TFormMain without(LauncherSettings, dir.File("ninguna.bmp"), runtime.Path());
    EXPECT_EQ(without.size(), QSize(400, 300));
    EXPECT_EQ(without.geometry().center(), screen.center());
}

// The desktop names the splash by the application's title alone, which the window system adds to
// a window's own title unless the two are the same; the form keeps its caption.
TEST_F(KelvadrinTest, TheDesktopNamesTheSplashByTheApplicationsTitle)
{
    for (const QString& title : {QStringLiteral("Kelvadrin"), QStringLiteral("Libro de Ciencias")}) {
        TLauncherSettings settings;
        settings.Title = title;
        QGuiApplication::setApplicationDisplayName(title);
        TFormMain form(settings, QString(), runtime.Path());
        form.show();
        QCoreApplication::removePostedEvents(&form);
        // The widget keeps its FormMain caption while the native window carries the title alone,
        // whether or not it equals the default one.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("FormMain"));
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->title(), title);
    }
    // Cleared so the display name does not reach later tests.
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST_F(KelvadrinTest, RestoreRequestBringsTheSplashBackUnlessItCarriesData)
{
    TLauncherSettings settings;
    settings.ExecApplication = false;
    TFormMain form(settings, QString(), runtime.Path());
    form.show();
    // The window alone is under test: its start message goes unheard.
    QCoreApplication::removePostedEvents(&form);
    form.setWindowState(Qt::WindowMinimized);

    QLocalSocket withData;
    withData.connectToServer(InstanceSocketPath(LauncherInstanceName, runtime.Path()));
    ASSERT_TRUE(withData.waitForConnected(2000));
    // A valid restore request followed by extra bytes must be dropped, leaving the window
    // minimised.
    withData.write(RestoreRequestBytes() + "data");
    withData.flush();
    // The launcher drops a request with data; the sender then sees the line close.
    EXPECT_TRUE(WaitFor([&] { return withData.state() == QLocalSocket::UnconnectedState; }));
    // Lets the form handle whatever arrived before checking that it stayed minimised.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMinimized());

    // A second start sends a bare request, which is answered and brings the window back.
    EXPECT_EQ(kovtest::StartAgainUnder(LauncherInstanceName, runtime.Path()), TRestoreAnswer::Answered);
    EXPECT_TRUE(WaitFor([&] { return !form.isMinimized(); }));
    EXPECT_TRUE(form.isVisible());
}
