// The built library as the reader loads it: by path, through its exports, on real ASF files
// made by FFmpeg's muxer.
#include "decoder/FilterRegistry.h"
#include "decoder/WMDecoderFilter.h"
#include "media/players/MediaGraph.h"
#include "objects/FileUtils.h"
#include "platform/dshow/DShowFormats.h"
#include "tests/decoder/ScriptedWMReader.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/MediaTestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <gtest/gtest.h>

using namespace kovtest;

namespace {

// REFERENCE_TIME counts 100-nanosecond units, so ten million of them make one second.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// The library, loaded once for the whole process as the reader does.
class BrumoltLibrary {
public:
    // RTLD_NOW resolves every symbol at load, so a library with a missing symbol fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global namespace.
    BrumoltLibrary() : handle_(dlopen(KOV_BRUMOLT, RTLD_NOW | RTLD_LOCAL)) {}
    template <class F>
    F* Export(const char* name)
    {
        // Gives null when the library did not load or the name is not exported. Otherwise it casts
        // the symbol to the function type F.
        return handle_ ? reinterpret_cast<F*>(dlsym(handle_, name)) : nullptr;
    }
    bool Loaded() const { return handle_ != nullptr; }

private:
    void* handle_;
};

// A function-local static, built on the first call, so the dlopen happens once for the whole
// process.
BrumoltLibrary& Library()
{
    static BrumoltLibrary library;
    return library;
}

// Null if the export is missing. Attach takes over the reference the export returns.
TComPtr<IBaseFilter> CreateDecoder()
{
    auto* create = Library().Export<IBaseFilter*()>("ZelkCreateDecoder");
    return TComPtr<IBaseFilter>::Attach(create ? create() : nullptr);
}

// Asks the library whether any of its objects are still alive.
HRESULT CanUnloadNow() { return Library().Export<HRESULT()>("DllCanUnloadNow")(); }

class DecoderLibraryTest : public ::testing::Test {
protected:
    // Fails each test at once, with dlerror's message, when the library could not be loaded.
    void SetUp() override { ASSERT_TRUE(Library().Loaded()) << dlerror(); }
    void SeekAndPlay(bool slow);
    // EXPECT rather than ASSERT: a missing fixture is reported, and an empty array is returned to
    // the caller.
    QByteArray Fixture(const TMediaFixture& fixture)
    {
        QByteArray bytes = MediaFixtureBytes(fixture, dir.Path());
        EXPECT_FALSE(bytes.isEmpty()) << fixture.Format;
        return bytes;
    }
    // A fresh temporary directory per test, used for fixtures and the registry file.
    TempDir dir;
};

TEST_F(DecoderLibraryTest, CreatesAFilterWithOneInputPinFreedOnTheLastRelease)
{
    // No object exists yet, so the library may unload. While the filter lives it may not, and
    // releasing the filter frees its pin too.
    EXPECT_EQ(CanUnloadNow(), S_OK);
    TComPtr<IBaseFilter> filter = CreateDecoder();
    ASSERT_TRUE(filter);
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    EXPECT_TRUE(filter.As<IMediaFilter>());
    CLSID clsid;
    ASSERT_EQ(filter.As<IPersist>()->GetClassID(&clsid), S_OK);
    EXPECT_EQ(GuidText(clsid), QStringLiteral("{1932C124-77DA-4151-99AA-234FEA09F463}"));
    ASSERT_EQ(filter->PinCount(), 1);
    EXPECT_EQ(filter->GetPin(0)->QueryId(), QStringLiteral("Input"));
    EXPECT_EQ(filter->GetPin(0)->QueryDirection(), PINDIR_INPUT);
    EXPECT_EQ(filter->GetPin(1), nullptr);
    filter.Reset();
    EXPECT_EQ(CanUnloadNow(), S_OK);  // the filter and its pin are gone
}

TEST_F(DecoderLibraryTest, RefusesSourcesThatAreNotAsf)
{
    TComPtr<IBaseFilter> filter = CreateDecoder();
    ASSERT_TRUE(filter);
    auto avi = TComPtr<TMemorySource>::Attach(new TMemorySource(Fixture(media_fixtures::kAvi), MEDIASUBTYPE_Avi));
    // Refused both ways: offered directly, the AVI type is not accepted, and a connect started
    // from the source finds no type it can agree on.
    EXPECT_EQ(filter->GetPin(0)->ReceiveConnection(avi->GetPin(0), TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Avi}),
              VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(avi->GetPin(0)->Connect(filter->GetPin(0)), VFW_E_CANNOT_CONNECT);
    // Bytes of another format behind a source that claims ASF: the reader cannot open them.
    auto wav = TComPtr<TMemorySource>::Attach(new TMemorySource(Fixture(media_fixtures::kWav), MEDIASUBTYPE_Asf));
    // The pin takes the claimed ASF type, but the reader fails to open the bytes. No output pins
    // are made and the connection is not kept.
    EXPECT_TRUE(
        FAILED(filter->GetPin(0)->ReceiveConnection(wav->GetPin(0), TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Asf})));
    EXPECT_EQ(filter->PinCount(), 1);
    EXPECT_EQ(filter->GetPin(0)->ConnectedTo(), nullptr);
}

TEST_F(DecoderLibraryTest, AnAsfFileGivesOnePinPerStreamInStreamOrder)
{
    TComPtr<IBaseFilter> filter = CreateDecoder();
    auto source = TComPtr<TMemorySource>::Attach(new TMemorySource(Fixture(media_fixtures::kAsf), MEDIASUBTYPE_Asf));
    ASSERT_EQ(source->GetPin(0)->Connect(filter->GetPin(0)), S_OK);
    ASSERT_EQ(filter->PinCount(), 3);
    EXPECT_EQ(filter->GetPin(0)->QueryId(), QStringLiteral("Input"));
    TMediaType first, second;
    // The fixture's muxer numbers the picture's stream 1 and the sound's 2.
    ASSERT_TRUE(filter->GetPin(2)->GetMediaType(0, &first));
    ASSERT_TRUE(filter->GetPin(1)->GetMediaType(0, &second));
    EXPECT_TRUE(first.MajorType == MEDIATYPE_Audio);
    EXPECT_TRUE(first.SubType == MediaSubtypeOf(0x0161));  // Windows Media Audio 2
    TWaveFormat wave;
    // The audio format carries the fixture's rate, one channel and extra codec bytes.
    ASSERT_TRUE(ReadWaveFormat(first.Format, &wave));
    EXPECT_EQ(wave.SamplesPerSec, unsigned(kFixtureSampleRate));
    EXPECT_EQ(wave.Channels, 1);
    EXPECT_FALSE(wave.Extra.empty());
    EXPECT_TRUE(second.MajorType == MEDIATYPE_Video);
    EXPECT_TRUE(second.SubType == MediaSubtypeOf(0x32564D57));  // "WMV2"
    TVideoInfo video;
    ASSERT_TRUE(ReadVideoInfo(second.Format, &video));
    EXPECT_EQ(video.Width, kFixtureWidth);
    EXPECT_EQ(video.Height, kFixtureHeight);
    // The pin names give the stream's kind and its stream number.
    EXPECT_EQ(filter->GetPin(1)->QueryId(), QStringLiteral("Video 1"));
    EXPECT_EQ(filter->GetPin(2)->QueryId(), QStringLiteral("Audio 2"));
    REFERENCE_TIME duration = 0;
    TComPtr<IMediaSeeking> seeking = TComPtr<IPin>::Share(filter->GetPin(2)).As<IMediaSeeking>();
    ASSERT_TRUE(seeking);
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    // The fixture is about 2 s long; the check allows a tenth of that either way.
    EXPECT_NEAR(double(duration), 2.0 * kSecond, 0.2 * kSecond);
    source->GetPin(0)->Disconnect();
    EXPECT_EQ(filter->PinCount(), 1);
}

TEST_F(DecoderLibraryTest, RegistersAndUnregistersInTheFilterRegistryFile)
{
    const QString file = dir.File(QStringLiteral("conf/FilterRegistry.ini"));
    // The registry file's path is set through the environment and lasts for this scope.
    ScopedEnv registry("KOV_FILTER_REGISTRY", file);
    // Seeds the file with one unrelated key so the test can show that unregistering leaves it in
    // place.
    ASSERT_EQ(ReplaceRegistryKeys({QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{OTHER}")},
                                  {{QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{OTHER}"),
                                    {{QStringLiteral("@"), QStringLiteral("Otro")}}}}),
              S_OK);
    ASSERT_EQ(Library().Export<HRESULT()>("DllRegisterServer")(), S_OK);
    ASSERT_EQ(Library().Export<HRESULT()>("DllRegisterServer")(), S_OK);  // again: replaces, does not repeat
    const QString clsid = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{1932C124-77DA-4151-99AA-234FEA09F463}");
    std::map<QString, std::vector<std::pair<QString, QString>>> keys;
    for (const TRegistryKey& key : ReadRegistry(file))
        keys[key.Path] = key.Values;
    // Four keys: the seeded one, the class key, its server key, and the filter's instance key.
    // Registering twice must not double them.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[clsid],
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("@"), QStringLiteral("WMV/WMA Decoder")}}));
    const auto server = keys[clsid + QStringLiteral("\\InprocServer32")];
    ASSERT_EQ(server.size(), 2u);
    // The server path is the library's absolute path, and the threading model is Both.
    EXPECT_EQ(server[0].second, QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absoluteFilePath());
    EXPECT_EQ(server[1], std::make_pair(QStringLiteral("ThreadingModel"), QStringLiteral("Both")));
    const auto filter =
        keys[QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\"
                            "{1932C124-77DA-4151-99AA-234FEA09F463}")];
    // The instance key holds seven values in a fixed order: the name, the value at index 2, and
    // the input, video and audio pin entries at indexes 4 to 6.
    ASSERT_EQ(filter.size(), 7u);
    EXPECT_EQ(filter[0].second, QStringLiteral("WMV/WMA Decoder"));
    EXPECT_EQ(filter[2].second, QStringLiteral("0x00600000"));
    EXPECT_TRUE(filter[4].second.startsWith(QStringLiteral("Input;0;0;")));
    EXPECT_TRUE(filter[5].second.startsWith(QStringLiteral("Video Output;0;1;")));
    EXPECT_TRUE(filter[6].second.startsWith(QStringLiteral("Audio Output;0;1;")));

    ASSERT_EQ(Library().Export<HRESULT()>("DllUnregisterServer")(), S_OK);
    const std::vector<TRegistryKey> left = ReadRegistry(file);
    // Only the seeded key survives unregistering.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Path, QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{OTHER}"));

    // A registry that cannot be written is a failure, not a silent success.
    ScopedEnv blocked("KOV_FILTER_REGISTRY", dir.Path());
    EXPECT_TRUE(FAILED(Library().Export<HRESULT()>("DllRegisterServer")()));
}

// Widens the time between one filter's pause and the next, as a busy machine does: the
// library's reader delivers as soon as it is paused, so a decoder paused after it would refuse
// the first samples (or all of them).
class SlowPauses {
public:
    // Installs a 50 ms sleep after each filter's pause, and only when asked.
    explicit SlowPauses(bool on)
    {
        if (on)
            SetAfterFilterPauseHook([](IBaseFilter*) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    }
    // Removes the hook so the next case or test pauses at full speed.
    ~SlowPauses() { SetAfterFilterPauseHook(nullptr); }
};

TEST_F(DecoderLibraryTest, TheAudioGraphPlaysAnAsfFileToTheEnd)
{
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    const struct {
        TMediaFixture Fixture;
        const char* Name;
        double Seconds;
        bool Slow;
    } cases[] = {
        {media_fixtures::kAsfAudio, "voz.wma", 1.0, false},
        {media_fixtures::kAsf, "clip.wmv", 2.0, false},
        {media_fixtures::kAsfAudio, "voz.wma", 1.0, true},
        {media_fixtures::kAsf, "clip.wmv", 2.0, true},
        // About 260 packets against a pool of 200 buffers: the reader runs out of buffers on
        // the way and must go on once enough are given back.
        {{"asf", "wmav2", nullptr, 12.0}, "largo.wma", 12.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Slow ? ", slow pauses" : ""));
        DrivenClockScope clock(true);
        SlowPauses slow(c.Slow);
        // The graph reads the fixture from memory, not from a file.
        QBuffer stream;
        stream.setData(Fixture(c.Fixture));
        stream.open(QIODevice::ReadOnly);
        TComPtr<IFilterGraph> graph;
        QString error;
        ASSERT_EQ(BuildAudioGraph(QString::fromLatin1(c.Name), &stream, graph.Out(), &error), S_OK)
            << error.toStdString();
        EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("WM_Decode_Filter")));
        EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("Audio Renderer")));
        ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
        ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
        // Mono 44.1 kHz: the whole tone at half of full scale.
        const QByteArray played = NullAudioPlayed();
        // Two bytes per sample at 44100 Hz: 1 s is 88200 bytes, with 8820 allowed either way.
        EXPECT_NEAR(double(played.size()), 2.0 * kFixtureSampleRate * c.Seconds, 2.0 * kFixtureSampleRate * 0.1);
        EXPECT_NEAR(Peak(played), 16384, 2500);
        graph.As<IMediaControl>()->Stop();
    }
}

TEST_F(DecoderLibraryTest, TheAudioGraphKnowsTheLengthAndSeeksThroughTheLibrary)
{
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    // Runs the seek once with normal pauses and once with slow ones.
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow pauses" : "");
        SeekAndPlay(slow);
    }
}

void DecoderLibraryTest::SeekAndPlay(bool slow)
{
    DrivenClockScope clock(true);
    SlowPauses slowPauses(slow);
    QBuffer stream;
    stream.setData(Fixture(media_fixtures::kAsfAudio));
    stream.open(QIODevice::ReadOnly);
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildAudioGraph(QStringLiteral("voz.wma"), &stream, graph.Out(), &error), S_OK);
    auto position = graph.As<IMediaPosition>();
    double seconds = 0;
    // The graph's duration passes through the library's seeking: about 1 s.
    ASSERT_EQ(position->get_Duration(&seconds), S_OK);
    EXPECT_NEAR(seconds, 1.0, 0.1);
    long can = OAFALSE;
    position->CanSeekForward(&can);
    EXPECT_EQ(can, OATRUE);
    // The seek is set before running, so playback starts at 0.5 s.
    ASSERT_EQ(position->put_CurrentPosition(0.5), S_OK);
    ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
    ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
    // Only the second half is played (the decoder starts at the packet before the position).
    EXPECT_NEAR(double(NullAudioPlayed().size()), 2.0 * kFixtureSampleRate * 0.5, 2.0 * kFixtureSampleRate * 0.15);
    // After the end the position reads about the full 1 s.
    position->get_CurrentPosition(&seconds);
    EXPECT_NEAR(seconds, 1.0, 0.1);
    graph.As<IMediaControl>()->Stop();
}

TEST_F(DecoderLibraryTest, TheVideoGraphPlaysAWmvFileThroughTheLibrary)
{
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    DrivenClockScope clock(true);
    // The graph is built from a file on disk, here with an upper-case extension.
    const QString file = dir.File(QStringLiteral("clip.WMV"));
    ASSERT_TRUE(WriteMediaFixture(file, media_fixtures::kAsf));
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
    EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("WM_Decode_Filter")));
    EXPECT_TRUE(FilterNamed(graph.Get(), QStringLiteral("Video Renderer")));
    long width = 0, height = 0;
    // The video size the renderer reports is the fixture's own.
    ASSERT_EQ(graph.As<IBasicVideo>()->GetVideoSize(&width, &height), S_OK);
    EXPECT_EQ(width, kFixtureWidth);
    EXPECT_EQ(height, kFixtureHeight);
    ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
    ASSERT_TRUE(WaitForGraphEvent(graph.Get(), EC_COMPLETE));
    // The clip is red in its first half and blue in its second: the last frame is blue.
    QImage last;
    ASSERT_EQ(graph.As<IBasicVideo>()->GetCurrentImage(&last), S_OK);
    const QRgb centre = last.pixel(last.width() / 2, last.height() / 2);
    // The centre pixel of the last frame is strongly blue and weakly red.
    EXPECT_GT(qBlue(centre), 180);
    EXPECT_LT(qRed(centre), 80);
    graph.As<IMediaControl>()->Stop();
}

// The library takes the graph's rates: its samples are stamped at the rate, and backwards the
// reader sends the key frames going back.
TEST_F(DecoderLibraryTest, FastForwardAndBackOfAWmvFile)
{
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    const QString file = dir.File(QStringLiteral("largo.wmv"));
    // A longer clip written for the rate checks; CheckFastMotion runs them against this scope's
    // clock.
    ASSERT_TRUE(WriteMediaFixture(file, kLongAsf));
    DrivenClockScope clock(false);
    TComPtr<IFilterGraph> graph;
    QString error;
    ASSERT_EQ(BuildVideoGraph(file, &error, graph.Out()), S_OK) << error.toStdString();
    ASSERT_TRUE(FilterNamed(graph.Get(), QStringLiteral("WM_Decode_Filter")));
    CheckFastMotion(graph.Get(), clock.clock.Get());
}

// The reader over FFmpeg on its own: a buffer it cannot get, or a sample that is refused, ends
// the streaming with an error (the graph would otherwise wait for an end that never comes),
// unless it was refused because the user is stopping.
class TRefusingCallback : public IWMReaderCallback, public IWMReaderCallbackAdvanced {
public:
    // Each callback answers with the fixed results it was built with: one for buffers, one for
    // samples.
    TRefusingCallback(HRESULT bufferRefusal, HRESULT sampleRefusal)
        : bufferRefusal_(bufferRefusal), sampleRefusal_(sampleRefusal)
    {
    }
    // Records every status under the lock and wakes any WaitFor call.
    HRESULT OnStatus(WMT_STATUS status, HRESULT result, void*) override
    {
        std::lock_guard lock(mutex_);
        statuses_.emplace_back(status, result);
        changed_.notify_all();
        return S_OK;
    }
    HRESULT OnSample(unsigned long, QWORD, QWORD, unsigned long, INSSBuffer*, void*) override { return S_OK; }
    // Every sample gets the same answer, so the first sample already shows whether it is refused.
    HRESULT OnStreamSample(std::uint16_t, QWORD, QWORD, unsigned long, INSSBuffer*, void*) override
    {
        return sampleRefusal_;
    }
    HRESULT OnTime(QWORD, void*) override { return S_OK; }
    HRESULT OnStreamSelection(std::uint16_t, std::uint16_t*, WMT_STREAM_SELECTION*, void*) override { return S_OK; }
    HRESULT OnOutputPropsChanged(unsigned long, const TMediaType*, void*) override { return S_OK; }
    // Counts every request, including refused ones. When not refusing, it wraps a new sample of
    // the asked size in a buffer.
    HRESULT AllocateForStream(std::uint16_t, unsigned long size, INSSBuffer** buffer, void*) override
    {
        ++allocations_;
        if (FAILED(bufferRefusal_))
            return bufferRefusal_;
        auto* sample = new TMediaSample;
        sample->Data().resize(qsizetype(size));
        *buffer = new CSampleBuffer(sample);
        return S_OK;
    }
    HRESULT AllocateForOutput(unsigned long, unsigned long, INSSBuffer**, void*) override { return E_NOTIMPL; }
    // Waits up to 500 ms for a recorded status of this kind. Statuses recorded before the call
    // count, because the predicate is checked before waiting. On a match the first matching
    // status's result is written; on a timeout it returns false.
    bool WaitFor(WMT_STATUS status, HRESULT* result = nullptr)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(500), [&] {
            for (auto& [s, r] : statuses_)
                if (s == status) {
                    if (result)
                        *result = r;
                    return true;
                }
            return false;
        });
    }
    // Atomic because the reader's thread counts while the test thread reads.
    std::atomic<int> allocations_{0};

private:
    HRESULT bufferRefusal_, sampleRefusal_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<WMT_STATUS, HRESULT>> statuses_;
};

TEST_F(DecoderLibraryTest, TheReaderReportsABufferItCannotGetAndARefusedSample)
{
    const QByteArray asf = Fixture(media_fixtures::kAsfAudio);
    const struct {
        HRESULT Buffer, Sample;
    } cases[] = {
        {E_FAIL, S_OK},
        {VFW_E_WRONG_STATE, S_OK},
        {S_OK, E_FAIL},
        {S_OK, VFW_E_WRONG_STATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Buffer << " " << c.Sample);
        // A failing buffer refuses before any sample is made, so its result is the one expected.
        // Otherwise the sample's refusal is.
        const HRESULT refusal = FAILED(c.Buffer) ? c.Buffer : c.Sample;
        auto source = TComPtr<TMemorySource>::Attach(new TMemorySource(asf, MEDIASUBTYPE_Asf));
        TComPtr<IAsyncReader> io = TComPtr<IPin>::Share(source->GetPin(0)).As<IAsyncReader>();
        auto stream = TComPtr<IStream>::Attach(new CAsyncReaderStream(io.Get()));
        TComPtr<IWMReader> reader;
        ASSERT_EQ(WMCreateReader(nullptr, 0, reader.Out()), S_OK);
        auto advanced = reader.As<IWMReaderAdvanced2>();
        auto callback = TComPtr<TRefusingCallback>::Attach(new TRefusingCallback(c.Buffer, c.Sample));
        // Opening is asynchronous. The test waits for the opened status and its result before
        // choosing streams.
        ASSERT_EQ(advanced->OpenStream(stream.Get(), callback.Get(), nullptr), S_OK);
        HRESULT opened = E_FAIL;
        ASSERT_TRUE(callback->WaitFor(WMT_OPENED, &opened));
        ASSERT_EQ(opened, S_OK);
        // Stream 1's samples arrive compressed through OnStreamSample, and their buffers through
        // AllocateForStream.
        ASSERT_EQ(advanced->SetReceiveStreamSamples(1, true), S_OK);
        // Starts at 0 at normal speed; a duration of 0 plays to the end.
        ASSERT_EQ(reader->Start(0, 0, 1.0f, nullptr), S_OK);
        HRESULT error = S_OK;
        // VFW_E_WRONG_STATE means the user is stopping, so no error may appear within the wait.
        // Any other refusal must be reported as an error carrying that same result.
        EXPECT_EQ(callback->WaitFor(WMT_ERROR, &error), refusal != VFW_E_WRONG_STATE);
        if (refusal != VFW_E_WRONG_STATE) {
            EXPECT_EQ(error, refusal);
            // Either case stops at one allocation: the refused buffer, or the buffer whose sample
            // was refused.
            EXPECT_EQ(callback->allocations_, 1);  // nothing more is read after the error
        }
        // Stopping and closing still complete after the error, each confirmed by its status.
        reader->Stop();
        EXPECT_TRUE(callback->WaitFor(WMT_STOPPED));
        reader->Close();
        EXPECT_TRUE(callback->WaitFor(WMT_CLOSED));
    }
}

}  // namespace
