// Sound read from a real book database: the element's content read whole, files of the data
// folder, and the audio page control playing its element to the end.
#include "tests/fixtures/DatabaseTest.h"

#include "controls/script/ScriptClasses.h"
#include "controls/script/ScriptObjects.h"
#include "media/controls/CtrlDBAudio.h"
#include "media/controls/CtrlDBReference.h"
#include "media/players/MediaGraph.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBSQL.h"
#include "platform/script/ScriptEngine.h"
#include "platform/win32/WinTest.h"
#include "tests/media/MediaTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

using namespace kovtest;

namespace {

// SetFlags reads each option from its own bits: 0x200000 loop, 0x800000 autoplay, 0x80000000 no
// pause, bits 24-30 the play count (0x03000000 gives 3, 0x7F000000 gives 127), and 0x2 visibility.
// 0xFFE00002 sets all of them at once.
TEST(CtrlDBAudioFlags, FlagsAndOptions)
{
    const struct {
        unsigned Flags;
        bool Loop, Auto, NotPause;
        int MaxCount;
    } cases[] = {
        {0x0, false, false, false, 0},        {0x200000, true, false, false, 0},
        {0x800000, false, true, false, 0},    {0x80000000, false, false, true, 0},
        {0x03000000, false, false, false, 3}, {0x7F000000, false, false, false, 127},
        {0xFFE00002, true, true, true, 127},
    };
    for (const auto& c : cases) {
        TCtrlDBAudio audio;
        // The cast keeps the same 32 bits, so 0x80000000 and 0xFFE00002 reach SetFlags as negative
        // ints and still have to decode correctly.
        audio.SetFlags(int(c.Flags));
        EXPECT_EQ(audio.Player->LoopPlay, c.Loop) << c.Flags;
        EXPECT_EQ(audio.AutoPlay, c.Auto) << c.Flags;
        EXPECT_EQ(audio.Player->NotPause, c.NotPause) << c.Flags;
        EXPECT_EQ(audio.Player->MaxCount, c.MaxCount) << c.Flags;
        EXPECT_EQ(audio.Visible, (c.Flags & 2) != 0) << c.Flags;
    }
    // SetOptions sets FromFile from bit 0x2 on each call, so 0x40 clears what 0x2 set before.
    TCtrlDBAudio audio;
    audio.SetOptions(0x2);
    EXPECT_TRUE(audio.FromFile);
    audio.SetOptions(0x40);
    EXPECT_FALSE(audio.FromFile);
}

// The strip covers [Left, Left+Width) by [Top, Top+Height): 10+144=154 is already outside while
// 153 is inside, and likewise 20+30=50 is outside while 49 is inside.
TEST(CtrlDBAudioFlags, TheStripTakesTheMouseInsideItsRectangle)
{
    TCtrlDBAudio audio;
    audio.Left = 10;
    audio.Top = 20;
    audio.Width = 144;
    audio.Height = 30;
    const struct {
        int X, Y;
        bool Inside;
    } cases[] = {{10, 20, true}, {153, 49, true}, {154, 20, false}, {10, 50, false}, {9, 25, false}};
    for (const auto& c : cases)
        EXPECT_EQ(audio.ContainsPoint(c.X, c.Y), c.Inside) << c.X << "," << c.Y;
}

TEST(CtrlDBReference, AlwaysHidden)
{
    TCtrlDBReference reference;
    // 0x2 would make an audio control visible; the reference control stays hidden even with it.
    reference.SetFlags(0x2);
    EXPECT_FALSE(reference.Visible);
    EXPECT_EQ(reference.GetTypeName(), QStringLiteral("TCtrlDBReference"));
}

// Each test gets element 7, of type 21, whose content is the WAV fixture and whose path is
// 'sonidos\tono.wav'.
class MediaDbTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        wav = MediaFixtureBytes(media_fixtures::kWav, dir.Path());
        ASSERT_FALSE(wav.isEmpty());
        // The data module must exist before ConnectDatabases, and the insert runs through its
        // SqlQueryA.
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        TIBSQL& statement = module->SqlQueryA;
        SqlHandle handle;
        BindSqlHandle(handle, statement);
        handle.SetSQL(QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) "
                                     "VALUES (7, 'Tono', 21, 0, 'sonidos\\tono.wav', :contenido)"));
        // The blob is bound after SetSQL has named the :contenido parameter.
        statement.ParamByName(QStringLiteral("contenido")).SetBlobData(wav);
        handle.Execute();
        // Without the commit, the reads made later in the tests could miss the row.
        handle.Commit();
    }
    void TearDown() override
    {
        // The module goes first, so its connections close before the base fixture tears down the
        // database.
        module.reset();
        DatabaseTest::TearDown();
    }
    QByteArray wav;
    std::unique_ptr<TModuloDatos> module;
};

TEST_F(MediaDbTest, OpenAudioStreamFromTheBookAndTheDataFolder)
{
    // With the last argument false, the element's content is read from the book, so code 8, which
    // has no row, yields no stream.
    std::unique_ptr<QIODevice> stream = OpenAudioStream(7, QStringLiteral("sonidos\\tono.wav"), false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->readAll(), wav);
    EXPECT_FALSE(OpenAudioStream(8, QStringLiteral("tono.wav"), false));

    DataSettings.DataFolder = QStringLiteral("datos");
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("datos")));
    // The data folder exists but has no tono.wav yet, so nothing opens.
    EXPECT_FALSE(OpenAudioStream(7, QStringLiteral("c:\\sonidos\\tono.wav"), true));  // not in the data folder
    QFile file(dir.File(QStringLiteral("datos/tono.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    // With the last argument true, only the file name is looked up in the data folder; code 99 has
    // no row and still opens.
    stream = OpenAudioStream(99, QStringLiteral("c:\\sonidos\\tono.wav"), true);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->readAll(), QByteArray("RIFF"));
}

TEST_F(MediaDbTest, TheAudioControlPlaysItsElementToTheEnd)
{
    // The clock runs freely so the sound can reach its end. The scope also sends audio to the null
    // output and records what is played.
    DrivenClockScope clock(true);
    int changes = 0;
    TCtrlDBAudio audio;
    audio.ElementCode = 7;
    audio.ElementPath = QStringLiteral("sonidos\\tono.wav");
    audio.Player->Attach(nullptr, nullptr);
    audio.Player->OnChange = [&](TAudioPlayer*) { ++changes; };
    audio.PlayMedia();
    QElapsedTimer timer;
    timer.start();
    // Posted messages and events must be pumped here, or the end of play and OnChange never reach
    // the player; the loop gives up after 20 seconds.
    while (audio.Player->PlayCount < 1 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        TestProcessPosted();
        QThread::msleep(2);
    }
    EXPECT_EQ(audio.Player->PlayCount, 1);
    // State 0 is stopped, as in the step table of the script test.
    EXPECT_EQ(audio.Player->State, 0);
    EXPECT_GT(changes, 0);
    EXPECT_NEAR(double(NullAudioPlayed().size()), 2.0 * kFixtureSampleRate, 2.0 * kFixtureSampleRate * 0.05);
}

// A page script drives the audio control through its published methods, in both dialects.
TEST_F(MediaDbTest, ScriptsStopPlayAndPauseTheAudioControl)
{
    DrivenClockScope clock(false);  // held: the sound never reaches its end during the test
    const struct {
        const char* syntax;
        const char* play;
        const char* pause;
        const char* stop;
    } dialects[] = {
        {"PascalScript", "begin Audio.Play; end.", "begin Audio.Pause; end.", "begin Audio.Stop; end."},
        {"C++Script", "{ Audio.Play(); }", "{ Audio.Pause(); }", "{ Audio.Stop(); }"},
    };
    // A fresh control and engine for each dialect, so no state carries over from the other
    // dialect.
    for (const auto& d : dialects) {
        TCtrlDBAudio audio;
        audio.ElementCode = 7;
        audio.ElementPath = QStringLiteral("sonidos\\tono.wav");
        audio.Player->Attach(nullptr, nullptr);
        TScriptEngine engine;
        TScriptObjects objects(engine);
        RegisterScriptClasses(engine, objects);
        engine.AddVariable(QStringLiteral("Audio"), QStringLiteral("TCtrlDBAudio"), objects.Control(&audio));
        engine.SetSyntaxType(QString::fromLatin1(d.syntax));
        const struct {
            const char* source;
            int state;  // 0 stopped, 1 playing, 2 paused
        } steps[] = {{d.play, 1}, {d.pause, 2}, {d.play, 1}, {d.stop, 0}};
        for (const auto& step : steps) {
            engine.SetSource(QString::fromLatin1(step.source));
            ASSERT_TRUE(engine.Run()) << d.syntax << ": " << engine.ErrorMessage().toStdString();
            EXPECT_EQ(audio.Player->State, step.state) << d.syntax << ": " << step.source;
        }
    }
}

// Without an ElementPath, Play fails silently: it builds no graph and shows no box.
TEST_F(MediaDbTest, AnAudioControlWithoutPathPlaysNothing)
{
    TCtrlDBAudio audio;
    audio.ElementCode = 7;
    EXPECT_FALSE(audio.Player->Play());
    EXPECT_FALSE(audio.Player->Graph);
    EXPECT_TRUE(ShownBoxes().empty());
}

}  // namespace
