// Graph building over the program's source filter: the extension table, the source filter's
// reads and seeks, sound from memory played to its end under a driven clock, the volume, the
// MPEG fall-back filters, ASF without the decoder library, and video frames at their times.
#include "media/players/MediaGraph.h"
#include "media/protocol/FileReader.h"
#include "objects/FileUtils.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <cmath>
#include <dlfcn.h>
#include <optional>

using namespace kovtest;

namespace {

// The kind is expected from the text after the last dot, with ASCII case ignored: "dir.mp3/k.wav"
// is Wave, while "m.mp3.bak", "n.wav " with its trailing space and an accented "ÁVI" give Unknown.
TEST(MediaExtensionTable, KindsAndSubtypes)
{
    const struct {
        const char* Name;
        TMediaKind Kind;
        GUID SubType;
    } cases[] = {
        {"a.mpg", TMediaKind::Mpeg, GUID_NULL},
        {"b.MPEG", TMediaKind::Mpeg, GUID_NULL},
        {"c.m2v", TMediaKind::Mpeg, GUID_NULL},
        {"d.m1v", TMediaKind::Mpeg, GUID_NULL},
        {"e.wmv", TMediaKind::Asf, MEDIASUBTYPE_Asf},
        {"f.WMA", TMediaKind::Asf, MEDIASUBTYPE_Asf},
        {"g.asf", TMediaKind::Asf, MEDIASUBTYPE_Asf},
        {"h.avi", TMediaKind::Avi, MEDIASUBTYPE_Avi},
        {"i.wav", TMediaKind::Wave, MEDIASUBTYPE_WAVE},
        {"j.MP3", TMediaKind::Mp3, MEDIASUBTYPE_MPEG1Audio},
        {"dir.mp3/k.wav", TMediaKind::Wave, MEDIASUBTYPE_WAVE},
        {"p.FLV", TMediaKind::FlashVideo, GUID_NULL},
        {"l.mp4", TMediaKind::Unknown, GUID_NULL},
        {"sin-extension", TMediaKind::Unknown, GUID_NULL},
        {"m.mp3.bak", TMediaKind::Unknown, GUID_NULL},
        {"n.wav ", TMediaKind::Unknown, GUID_NULL},
        {"o.\u00c1VI", TMediaKind::Unknown, GUID_NULL},
    };
    for (const auto& c : cases) {
        // The subtype starts zeroed and is compared only for known kinds, since the cases set no
        // expectation for what an unknown extension leaves in it.
        GUID subtype{};
        EXPECT_EQ(FindMediaKind(QString::fromUtf8(c.Name), &subtype), c.Kind) << c.Name;
        if (c.Kind != TMediaKind::Unknown)
            EXPECT_TRUE(subtype == c.SubType) << c.Name;
    }
}

// Both builders answer an unknown extension the same way: E_FAIL, a fixed message in the error,
// and no graph. The audio builder gets an unlisted ".mp4" and the video builder a name with no
// extension at all.
TEST(MediaExtensionTable, UnknownExtensionBuildsNoGraph)
{
    QBuffer stream;
    IFilterGraph* graph = nullptr;
    // The text set in advance shows that the builder writes its own message over what the caller
    // had.
    QString error = QStringLiteral("antes");
    EXPECT_EQ(BuildAudioGraph(QStringLiteral("pelicula.mp4"), &stream, &graph, &error), E_FAIL);
    EXPECT_EQ(error, QStringLiteral("Tipo de archivo desconocido."));
    EXPECT_EQ(graph, nullptr);
    // Cleared so that the next check sees only the video builder's message.
    error.clear();
    EXPECT_EQ(BuildVideoGraph(QStringLiteral("pelicula"), &error, &graph), E_FAIL);
    EXPECT_EQ(error, QStringLiteral("Tipo de archivo desconocido."));
    EXPECT_EQ(graph, nullptr);
}

// A stream whose reads answer what the test says.
class ScriptedDevice : public QIODevice {
public:
    // A positive Answer caps each read, so 50 against a request for 10 yields 10. Zero or a
    // negative value is returned as it is: 0 reads as the end of the stream and -1 as a failed
    // read.
    qint64 Answer = 0;  // > 0: at most that many bytes; otherwise the read's result
    qint64 Total = 100;
    bool isSequential() const override { return false; }
    qint64 size() const override { return Total; }
    // Positions past Total are refused, which is how the adapter's failing SetPointer is reached.
    // A position equal to Total is still accepted.
    bool seek(qint64 pos) override { return pos <= Total && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (Answer <= 0)
            return Answer;
        const qint64 n = std::min(max, Answer);
        std::memset(data, 'x', std::size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// Each row gives what the device answers, the count asked for, and the expected result and count.
// For example, an Answer of 4 against 10 gives min(10, 4) = 4 bytes and still S_OK, and -1 gives
// E_PENDING with nothing read.
TEST(FileStreamAdapter, ReadTable)
{
    const struct {
        qint64 Answer;
        long Count;
        HRESULT Result;
        long Read;
    } cases[] = {
        {50, 10, S_OK, 10},  // a whole read
        {4, 10, S_OK, 4},    // a short read is still a success
        {0, 10, S_OK, 0},    // end of the stream
        {-1, 10, E_PENDING, 0},
    };
    for (const auto& c : cases) {
        ScriptedDevice device;
        device.open(QIODevice::ReadOnly);
        device.Answer = c.Answer;
        CFileStream adapter(&device);
        std::uint8_t buffer[16] = {};
        // The count starts at -7, so every row also proves that the adapter writes it, including 0
        // when the read fails.
        long read = -7;
        EXPECT_EQ(adapter.Read(buffer, c.Count, false, &read), c.Result) << c.Answer;
        EXPECT_EQ(read, c.Read) << c.Answer;
    }
}

TEST(FileStreamAdapter, SeekSizeAndNoStream)
{
    ScriptedDevice device;
    device.open(QIODevice::ReadOnly);
    CFileStream adapter(&device);
    EXPECT_EQ(adapter.SetPointer(40), S_OK);
    EXPECT_EQ(device.pos(), 40);
    // 101 exceeds the device's Total of 100, so the device's seek fails and the adapter answers
    // E_FAIL.
    EXPECT_EQ(adapter.SetPointer(101), E_FAIL);  // the stream cannot be there
    std::int64_t available = 0;
    // Size both returns the length and writes it through the pointer it is given.
    EXPECT_EQ(adapter.Size(&available), 100);
    EXPECT_EQ(available, 100);
    EXPECT_EQ(adapter.Alignment(), 1);
    device.Total = 5000;  // the size was read once, when the adapter was made
    EXPECT_EQ(adapter.Size(), 100);

    // Without a device every call fails, and the read count, set to 3 first, is reset to 0.
    CFileStream none(nullptr);
    std::uint8_t buffer[4];
    long read = 3;
    EXPECT_EQ(none.SetPointer(0), E_FAIL);
    EXPECT_EQ(none.Read(buffer, 4, false, &read), E_FAIL);
    EXPECT_EQ(read, 0);
}

// Media times count 100 ns units, ten million to a second. 36'610'000'000 is 3661 s, that is 1 h 1
// min 1 s. 599'990'000 is 59.999 s and gives 59, and 9'999 gives 0, so seconds are truncated.
TEST(MediaTime, SplitAndMake)
{
    const struct {
        REFERENCE_TIME Time;
        std::int64_t H, M, S;
    } cases[] = {
        {36'610'000'000, 1, 1, 1},   {599'990'000, 0, 0, 59},   {0, 0, 0, 0},
        {35'999'990'000, 0, 59, 59}, {36'000'000'000, 1, 0, 0}, {9'999, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TMediaTimeParts parts = SplitMediaTime(c.Time);
        EXPECT_EQ(parts.Hours, c.H) << c.Time;
        EXPECT_EQ(parts.Minutes, c.M) << c.Time;
        EXPECT_EQ(parts.Seconds, c.S) << c.Time;
    }
    EXPECT_EQ(MakeMediaTime(1, 1, 1), 36'610'000'000);
    EXPECT_EQ(MakeMediaTime(0, 0, 59), 590'000'000);
}

// Each test has its own TempDir. Fixture reports empty bytes without stopping the test, and
// FixtureFile returns the path even when writing failed, so a later assertion is what fails.
class MediaGraphTest : public ::testing::Test {
protected:
    QByteArray Fixture(const TMediaFixture& fixture)
    {
        QByteArray bytes = MediaFixtureBytes(fixture, dir.Path());
        EXPECT_FALSE(bytes.isEmpty()) << fixture.Format;
        return bytes;
    }
    QString FixtureFile(const TMediaFixture& fixture, const QString& name)
    {
        const QString path = dir.File(name);
        QString failure;
        EXPECT_TRUE(WriteMediaFixture(path, fixture, &failure)) << failure.toStdString();
        return path;
    }
    TempDir dir;
};

// Sound from memory plays to its end under the driven clock, which only moves when the renderer
// waits for it and stands at the sound's length at the end (how fast it plays is measured by the
// media benchmark, not here).
TEST_F(MediaGraphTest, SoundFromMemoryReachesItsEnd)
{
    // The WAV case must land within 1 ms (10'000 units) and the MP3 case within 60 ms (600'000
    // units), both for the duration and for where the clock stands.
    const struct {
        TMediaFixture Fixture;
        const char* Name;
        REFERENCE_TIME Tolerance;
    } cases[] = {
        {media_fixtures::kWav, "tono.wav", 10'000},
        {media_fixtures::kMp3, "tono.MP3", 600'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Unlike the cases that pass false, this test never advances the clock by hand.
        DrivenClockScope clock(true);
        QBuffer stream;
        stream.setData(Fixture(c.Fixture));
        stream.open(QIODevice::ReadOnly);
        TComPtr<IFilterGraph> graph;
        QString error;
        ASSERT_EQ(BuildAudioGraph(QString::fromLatin1(c.Name), &stream, graph.Out(), &error), S_OK)
            << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        // Sound held in memory enters the graph through the filter with this name.
        EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("Async. file reader")));
        REFERENCE_TIME duration = 0;
        ASSERT_EQ(graph.As<IMediaSeeking>()->GetDuration(&duration), S_OK);
        // One second is 10'000'000 units.
        EXPECT_NEAR(double(duration), 10'000'000.0, double(c.Tolerance));
        ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
        ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
        // When EC_COMPLETE arrives the clock stands at the sound's length, and the position below
        // equals it exactly.
        EXPECT_NEAR(double(clock.Now()), double(duration), double(c.Tolerance));
        REFERENCE_TIME position = 0;
        graph.As<IMediaSeeking>()->GetCurrentPosition(&position);
        EXPECT_EQ(position, duration);
        // Mono 44.1 kHz, one second of a tone at half of full scale.
        const QByteArray played = NullAudioPlayed();
        // Two bytes per mono sample make about 88 200 bytes for the second, allowed 6% either way.
        EXPECT_NEAR(double(played.size()), 2.0 * kFixtureSampleRate, 2.0 * kFixtureSampleRate * 0.06);
        // Half of the 16-bit full scale is 16384.
        EXPECT_NEAR(Peak(played), 16384, 1200);
        graph.As<IMediaControl>()->Stop();
    }
}

TEST_F(MediaGraphTest, VolumeScalesThePlayedSamples)
{
    const struct {
        long Volume;
        double Ratio;
    } cases[] = {{0, 1.0}, {-2000, 0.1}, {-4000, 0.01}};
    const QByteArray wav = Fixture(media_fixtures::kWav);
    for (const auto& c : cases) {
        DrivenClockScope clock(true);
        QBuffer stream;
        stream.setData(wav);
        stream.open(QIODevice::ReadOnly);
        TComPtr<IFilterGraph> graph;
        QString error;
        ASSERT_EQ(BuildAudioGraph(QStringLiteral("tono.wav"), &stream, graph.Out(), &error), S_OK);
        ASSERT_EQ(graph.As<IBasicAudio>()->put_Volume(c.Volume), S_OK);
        long volume = 1;
        graph.As<IBasicAudio>()->get_Volume(&volume);
        EXPECT_EQ(volume, c.Volume);
        graph.As<IMediaControl>()->Run();
        ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
        // The peak at volume 0. The tolerance adds 2 counts to 2% of the expected peak, so the
        // absolute 2 counts matter most at the quietest row.
        const double full = kFixtureAmplitude * 32767;
        EXPECT_NEAR(Peak(NullAudioPlayed()), full * c.Ratio, 2 + full * c.Ratio * 0.02) << c.Volume;
    }
}

TEST_F(MediaGraphTest, SeekingAndPausingHoldThePosition)
{
    // With false the clock moves only by Advance, so the positions below follow the advances
    // exactly.
    DrivenClockScope clock(false);
    QBuffer stream;
    stream.setData(Fixture(media_fixtures::kWav));
    stream.open(QIODevice::ReadOnly);
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildAudioGraph(QStringLiteral("tono.wav"), &stream, graph.Out(), &error), S_OK);
    auto control = graph.As<IMediaControl>();
    auto seeking = graph.As<IMediaSeeking>();
    long can = 0;
    graph.As<IMediaPosition>()->CanSeekForward(&can);
    EXPECT_EQ(can, OATRUE);
    control->Run();
    // Three tenths of the one-second sound.
    clock.clock->Advance(3'000'000);
    REFERENCE_TIME position = 0;
    seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 3'000'000);
    // Paused, the position holds at 0.3 s even as the clock moves half a second on.
    control->Pause();
    clock.clock->Advance(5'000'000);
    seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 3'000'000);
    // The seek to 0.8 s is made while paused and shows at once in the position.
    REFERENCE_TIME target = 8'000'000;
    ASSERT_EQ(seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 8'000'000);
    control->Run();
    // Free running lets the rest of the sound play out without further Advance calls, so
    // EC_COMPLETE can come.
    clock.clock->SetFreeRunning(true);
    ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
    // What played after the seek is the last fifth of the sound.
    EXPECT_NEAR(double(NullAudioPlayed().size()), 2.0 * kFixtureSampleRate * 0.5, 2.0 * kFixtureSampleRate * 0.35);
    control->Stop();
}

// A filter with no pins, standing in for an MPEG decoder class.
class NoPinFilter : public TBaseFilter {};

// Without the two decoder classes the builder skips them and still succeeds. Once classes with
// these identifiers are registered, filters under both decoder names appear in the graph, even
// though they have no pins to connect.
TEST_F(MediaGraphTest, MpegFallBackFiltersByName)
{
    const QString file = FixtureFile(media_fixtures::kMpeg, QStringLiteral("clip.mpg"));
    {
        TComPtr<IFilterGraph> graph;
        QString error;
        ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
        EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("MPEG-2 Splitter")));
        // Not registered: skipped without error.
        EXPECT_FALSE(FilterNamed(graph.Get(), QStringLiteral("MPEG-1/2 Video decoder")));
        EXPECT_FALSE(FilterNamed(graph.Get(), QStringLiteral("MPEG-1/2 Audio decoder")));
        long width = 0, height = 0;
        EXPECT_EQ(graph.As<IBasicVideo>()->GetVideoSize(&width, &height), S_OK);
        EXPECT_EQ(width, kFixtureWidth);
        EXPECT_EQ(height, kFixtureHeight);
    }
    const CLSID video{0xCC3D2005, 0x9A4A, 0x409D, {0xAA, 0x9E, 0xC9, 0xBF, 0xF2, 0x75, 0x55, 0x88}};
    const CLSID audio{0x8F2C5B90, 0xA813, 0x409D, {0xBF, 0xF7, 0xB6, 0x99, 0x33, 0x4E, 0x5B, 0xD9}};
    for (const CLSID& clsid : {video, audio})
        RegisterFilterClass({clsid, QStringLiteral("prueba"), MERIT_DO_NOT_USE, {}, [] {
                                 return TComPtr<IBaseFilter>::Attach(new NoPinFilter);
                             }});
    TComPtr<IFilterGraph> graph;
    QString error;
    EXPECT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK);
    EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("MPEG-1/2 Video decoder")));
    EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("MPEG-1/2 Audio decoder")));
    EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("MPEG-2 Splitter")));
    // Removed so that later MPEG graphs in the process are built without them, as in the first
    // block.
    UnregisterFilterClass(video);
    UnregisterFilterClass(audio);
}

// The clip's centre is expected reddish after 0.3 s of the clock and bluish after a further 1.2 s.
// The 100 ms sleep in real time checks that the clock, not wall time, decides when a frame shows.
TEST_F(MediaGraphTest, VideoFrameColourAtTwoTimes)
{
    const QString file = FixtureFile(media_fixtures::kAvi, QStringLiteral("clip.avi"));
    DrivenClockScope clock(false);
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
    auto video = graph.As<IBasicVideo>();
    const auto centre = [&] {
        QImage image;
        return SUCCEEDED(video->GetCurrentImage(&image)) ? image.pixel(kFixtureWidth / 2, kFixtureHeight / 2) : 0u;
    };
    // Polls every 5 ms for up to 10 s of wall time, then tests once more, so the result is the
    // last frame seen.
    const auto waitFor = [&](bool (*test)(QRgb)) {
        QElapsedTimer timer;
        timer.start();
        while (!test(centre()) && timer.elapsed() < 10000)
            QThread::msleep(5);
        return test(centre());
    };
    graph.As<IMediaControl>()->Run();
    clock.clock->Advance(3'000'000);
    ASSERT_TRUE(waitFor(IsReddish));
    QThread::msleep(100);  // no later frame shows before its time
    EXPECT_TRUE(IsReddish(centre()));
    clock.clock->Advance(12'000'000);
    EXPECT_TRUE(waitFor(IsBluish));
    graph.As<IMediaControl>()->Stop();
}

TEST_F(MediaGraphTest, FastForwardAndBackThroughTheSplitter)
{
    const QString file = FixtureFile(kLongAvi, QStringLiteral("largo.avi"));
    DrivenClockScope clock(false);
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
    CheckFastMotion(graph.Get(), clock.clock.Get());
}

// A zero rate is never taken, and a graph that cannot seek takes no rate but its own; the rate
// then stays as it was.
TEST_F(MediaGraphTest, RatesAGraphRefuses)
{
    const QString file = FixtureFile(media_fixtures::kAvi, QStringLiteral("clip.avi"));
    DrivenClockScope clock(false);
    for (const bool seekable : {true, false}) {
        SCOPED_TRACE(seekable);
        // The optional holds the unseekable parser's scope only for the false pass, and ends it
        // when that iteration ends.
        std::optional<UnseekableParserScope> unseekable;
        if (!seekable)
            unseekable.emplace();
        TComPtr<IFilterGraph> graph;
        QString error;
        ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
        // The unseekable pass shows in the graph as a filter with this name.
        EXPECT_EQ(FilterNamed(graph.Get(), QStringLiteral("Unseekable")), !seekable);
        unsigned capabilities = 0;
        graph.As<IMediaSeeking>()->GetCapabilities(&capabilities);
        EXPECT_EQ((capabilities & AM_SEEKING_CanPlayBackwards) != 0, seekable);
        auto position = graph.As<IMediaPosition>();
        // Zero and NaN are refused on both passes, and a rate of 1.0 is accepted on both.
        EXPECT_EQ(position->put_Rate(0.0), E_INVALIDARG);
        EXPECT_EQ(position->put_Rate(std::nan("")), E_INVALIDARG);
        EXPECT_EQ(position->put_Rate(1.0), S_OK);
        // An unseekable graph answers E_NOTIMPL, and get_Rate below still reads 1.0.
        EXPECT_EQ(position->put_Rate(4.0), seekable ? S_OK : E_NOTIMPL);
        double rate = 0, seekingRate = 0;
        position->get_Rate(&rate);
        EXPECT_EQ(rate, seekable ? 4.0 : 1.0);
        // Both of the graph's interfaces speak of the same rate.
        auto seeking = graph.As<IMediaSeeking>();
        seeking->GetRate(&seekingRate);
        EXPECT_EQ(seekingRate, rate);
        // A backward rate set through IMediaSeeking is read back through IMediaPosition, under the
        // same rule.
        EXPECT_EQ(seeking->SetRate(-4.0), seekable ? S_OK : E_NOTIMPL);
        position->get_Rate(&rate);
        EXPECT_EQ(rate, seekable ? -4.0 : 1.0);
    }
}

// The layer's own file rendering: the splitter takes every container FFmpeg reads except ASF,
// which only the decoder library takes.
TEST_F(MediaGraphTest, LayerRendersFilesButNotAsf)
{
    const struct {
        TMediaFixture Fixture;
        const char* Name;
        bool Renders;
    } cases[] = {
        {media_fixtures::kFlv, "clip.flv", true},
        {media_fixtures::kAvi, "clip.avi", true},
        {media_fixtures::kMpeg, "clip.mpg", true},
        {media_fixtures::kAsf, "clip.wmv", false},
    };
    for (const auto& c : cases) {
        const QString file = FixtureFile(c.Fixture, QString::fromLatin1(c.Name));
        TComPtr<IFilterGraph> graph;
        // The graph is created bare, so RenderFile relies only on the layer's own file rendering.
        ASSERT_EQ(CreateFilterGraph(graph.Out()), S_OK);
        const HRESULT hr = graph.As<IGraphBuilder>()->RenderFile(file, QString());
        EXPECT_EQ(SUCCEEDED(hr), c.Renders) << c.Name;
        // Both renderers are in the graph exactly when the file renders.
        EXPECT_EQ(FilterNamed(graph.Get(), QStringLiteral("Video Renderer")), c.Renders) << c.Name;
        EXPECT_EQ(FilterNamed(graph.Get(), QStringLiteral("Audio Renderer")), c.Renders) << c.Name;
    }
}

// The decoder library is looked for once: without it the ASF sound cannot render, and a
// library put there afterwards is not loaded by that process.
TEST_F(MediaGraphTest, AsfWithoutDecoderLibraryFailsAndIsTriedOnce)
{
    // The program folder starts with no decoder library in it.
    UseProgramFolder(dir.Path());
    const QByteArray asf = Fixture(media_fixtures::kAsfAudio);
    // Round 0 fails with the library absent and then copies it in; round 1 still fails, because
    // the library is not looked for again.
    for (int round = 0; round < 2; ++round) {
        QBuffer stream;
        stream.setData(asf);
        stream.open(QIODevice::ReadOnly);
        TComPtr<IFilterGraph> graph;
        QString error;
        EXPECT_TRUE(FAILED(BuildAudioGraph(QStringLiteral("voz.wma"), &stream, graph.Out(), &error)));
        EXPECT_EQ(error, kCannotReadText);
        EXPECT_TRUE(
            error.startsWith(QStringLiteral("No se puede crear el filtro de lectura. Las razones pueden ser:\r\n")));
        // A failed build still hands back the graph it made.
        ASSERT_TRUE(graph);
        EXPECT_FALSE(FilterNamed(graph.Get(), QStringLiteral("WM_Decode_Filter")));
        if (round == 0)
            ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_FAKE_DECODER), dir.File(QStringLiteral("libBrumolt.so"))));
    }
    const QByteArray path = QFile::encodeName(dir.File(QStringLiteral("libBrumolt.so")));
    // RTLD_NOLOAD only finds a library already loaded, so null shows the copied file was never
    // loaded.
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
