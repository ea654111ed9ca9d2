// The decoder filter against a reader the test drives: pins per selected stream, the end of
// the stream sent once, seeking and its owner, sample times at every rate, preroll, the
// delivery buffers and the stream adapter over the source.
#include "decoder/DecoderExports.h"
#include "decoder/WMDecoderFilter.h"
#include "tests/decoder/ScriptedWMReader.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kovtest;

namespace {

// REFERENCE_TIME counts 100-nanosecond units, so ten million of them make one second; every time
// and duration in these tests is built from it.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// The one audio type the scripted streams report. The audio output pin accepts it and refuses
// VideoType, so the two must stay distinct.
TMediaType AudioType() { return TMediaType{MEDIATYPE_Audio, MediaSubtypeOf(0x161), 44100, 1, 16}; }

// A 64 by 48 video type with width and height set after construction; SameMediaType compares the
// pin's offered type against a fresh copy of it.
TMediaType VideoType()
{
    TMediaType type{MEDIATYPE_Video, MediaSubtypeOf(0x32564D57)};
    type.Width = 64;
    type.Height = 48;
    return type;
}

// Packs a duration into the eight raw bytes the reader hands back for its duration attribute, in
// host byte order. ADurationOfAnotherLengthIsIgnored shows that a value of any other length leaves
// the duration at 0.
std::vector<std::uint8_t> DurationBytes(REFERENCE_TIME duration)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &duration, 8);
    return bytes;
}

// A filter connected to a source of the given subtype, its reader scripted by the test.
class DecoderRig {
public:
    // The factory lambda holds its own reference to the scripted reader and shares another with
    // each caller, so whatever reader the filter asks for is this object, and the test keeps
    // reading its Starts, Granted and Stops. The duration defaults to 30 s, which the seeking
    // tests take as the stop when none is set. The source holds 64 placeholder bytes; the filter
    // only ever sees the scripted reader's answers, not these bytes.
    explicit DecoderRig(std::vector<TScriptedStream> streams, const GUID& subtype = MEDIASUBTYPE_Asf)
        : reader(TComPtr<TScriptedWMReader>::Attach(new TScriptedWMReader))
    {
        reader->Streams = std::move(streams);
        reader->Duration = DurationBytes(30 * kSecond);
        TComPtr<TScriptedWMReader> shared = reader;
        SetWMReaderFactory([shared] { return TComPtr<IWMReader>::Share(shared.Get()); });
        HRESULT hr = E_FAIL;
        filter = TComPtr<CWMDecoderFilter>::Attach(CWMDecoderFilter::CreateInstance(nullptr, &hr));
        source = TComPtr<TMemorySource>::Attach(new TMemorySource(QByteArray(64, 'x'), subtype));
    }
    // Stops the filter before breaking the input connection, then clears the factory so a later
    // rig or test cannot be handed this rig's reader.
    ~DecoderRig()
    {
        filter->Stop();
        source->GetPin(0)->Disconnect();
        SetWMReaderFactory(nullptr);
    }
    // Offers the source to the input pin alone with an ASF stream type and connects no sinks.
    // Tests that check open failures use it to read the HRESULT of the open directly.
    HRESULT Connect()
    {
        return filter->GetPin(0)->ReceiveConnection(source->GetPin(0), TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Asf});
    }
    // Connecting the input opens the reader and adds one output pin per selected stream, so
    // PinCount is re-read after that step. Each output pin i gets a new recording sink, which
    // makes sinks[i-1] belong to pin i. The loop stops at the first failure and returns that
    // HRESULT.
    HRESULT ConnectAll()
    {
        HRESULT hr = source->GetPin(0)->Connect(filter->GetPin(0));
        for (int i = 1; SUCCEEDED(hr) && i < filter->PinCount(); ++i) {
            sinks.push_back(TComPtr<TRecordingSink>::Attach(new TRecordingSink));
            hr = filter->GetPin(i)->Connect(sinks.back()->GetPin(0));
        }
        return hr;
    }
    // Counts output pins from 0, skipping the input pin, so Pin(0) is GetPin(1). With
    // OneAudioStream that is the audio pin.
    CWMDecoderOutputPin* Pin(int n) { return filter->GetOutputPin(n); }

    // Shared with the factory; the tests script its answers and read back what the filter asked of
    // it.
    TComPtr<TScriptedWMReader> reader;
    TComPtr<CWMDecoderFilter> filter;
    TComPtr<TMemorySource> source;
    // One sink per output pin, in pin order, filled only by ConnectAll.
    std::vector<TComPtr<TRecordingSink>> sinks;
};

// A single selected audio stream numbered 1, so its pin is Pin(0) and Deliver and
// AllocateForStream address it as stream 1.
std::vector<TScriptedStream> OneAudioStream() { return {{1, u"Audio", AudioType()}}; }

TEST(DecoderFilter, OutputPinsFollowTheSelectedStreamsInNumberOrder)
{
    // The streams are listed out of number order, and stream 3 is not selected. Pins are therefore
    // expected for stream 1 and then stream 2, and none for stream 3.
    DecoderRig rig({{2, u"Video Stream", VideoType()},
                    {1, u"Audio Stream", AudioType()},
                    {3, u"Script", TMediaType{MEDIATYPE_Stream, GUID_NULL}, false}});
    // Before the input is connected only the input pin exists.
    EXPECT_EQ(rig.filter->PinCount(), 1);
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    ASSERT_EQ(rig.filter->PinCount(), 3);
    EXPECT_EQ(rig.filter->GetPin(0)->QueryId(), QStringLiteral("Input"));
    EXPECT_EQ(rig.filter->GetPin(1)->QueryId(), QStringLiteral("Audio Stream"));
    EXPECT_EQ(rig.filter->GetPin(2)->QueryId(), QStringLiteral("Video Stream"));
    EXPECT_EQ(rig.filter->GetPin(3), nullptr);
    TMediaType type;
    ASSERT_TRUE(rig.filter->GetPin(2)->GetMediaType(0, &type));
    EXPECT_TRUE(SameMediaType(type, VideoType()));
    EXPECT_FALSE(rig.filter->GetPin(2)->GetMediaType(1, &type));
    // Each output pin accepts only its own stream's type: the audio pin refuses the video type.
    EXPECT_EQ(rig.Pin(0)->CheckMediaType(AudioType()), S_OK);
    EXPECT_EQ(rig.Pin(0)->CheckMediaType(VideoType()), VFW_E_TYPE_NOT_ACCEPTED);
    // Connecting also set the reader's user-clock flag, which is why the later tests must grant
    // time by hand through TimeReached.
    EXPECT_TRUE(rig.reader->UserClock);
    REFERENCE_TIME duration = 0;
    rig.Pin(0)->GetDuration(&duration);
    // Taken from the eight duration bytes the rig scripted: 30 s.
    EXPECT_EQ(duration, 30 * kSecond);

    // Breaking the input connection closes the reader and drops the output pins.
    rig.source->GetPin(0)->Disconnect();
    // The output pins are dropped along with the reader, and the sink that was connected to the
    // audio pin is left unconnected.
    EXPECT_EQ(rig.filter->PinCount(), 1);
    EXPECT_EQ(rig.sinks[0]->GetPin(0)->ConnectedTo(), nullptr);
}

TEST(DecoderFilter, ConnectionFailuresAreRefused)
{
    {
        // A source of the AVI subtype is refused, yet the input pin still answers for ASF: it
        // accepts the ASF stream type and offers exactly one type, ASF.
        DecoderRig rig(OneAudioStream(), MEDIASUBTYPE_Avi);
        EXPECT_EQ(rig.filter->GetPin(0)->ReceiveConnection(rig.source->GetPin(0),
                                                           TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Avi}),
                  VFW_E_TYPE_NOT_ACCEPTED);
        EXPECT_EQ(rig.filter->GetPin(0)->QueryAccept(TMediaType{MEDIATYPE_Stream, MEDIASUBTYPE_Asf}), S_OK);
        TMediaType offered;
        ASSERT_TRUE(rig.filter->GetPin(0)->GetMediaType(0, &offered));
        EXPECT_TRUE(offered.SubType == MEDIASUBTYPE_Asf);
        EXPECT_FALSE(rig.filter->GetPin(0)->GetMediaType(1, &offered));
    }
    {
        DecoderRig rig(OneAudioStream());
        // The reader's failure to open is passed back unchanged, and no output pins are made.
        rig.reader->OpenResult = VFW_E_UNKNOWN_FILE_TYPE;
        EXPECT_EQ(rig.Connect(), VFW_E_UNKNOWN_FILE_TYPE);
        EXPECT_EQ(rig.filter->PinCount(), 1);
    }
    {
        // A file with no streams cannot connect and gives E_INVALIDARG.
        DecoderRig rig({});
        EXPECT_EQ(rig.Connect(), E_INVALIDARG);
    }
    {
        // A reader that never answers does not hang the graph.
        DecoderRig rig(OneAudioStream());
        rig.reader->Silent = true;
        // StatusWaitMs is a static shared by every filter. It is cut to 100 ms so the timeout
        // comes quickly, and the old value is put back afterwards. EXPECT_EQ does not return
        // early, so the value is restored even when the check fails.
        const int limit = CWMDecoderFilter::StatusWaitMs.exchange(100);
        EXPECT_EQ(rig.Connect(), VFW_E_TIMEOUT);
        CWMDecoderFilter::StatusWaitMs = limit;
    }
}

TEST(DecoderFilter, ADurationOfAnotherLengthIsIgnored)
{
    DecoderRig rig(OneAudioStream());
    // Four bytes instead of eight.
    rig.reader->Duration = {1, 2, 3, 4};
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    REFERENCE_TIME duration = -1, stop = -1;
    rig.Pin(0)->GetDuration(&duration);
    rig.Pin(0)->GetStopPosition(&stop);
    // Both the duration and the stop fall back to 0 when the duration attribute is dropped,
    // because the stop reports the duration while no stop is set.
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(stop, 0);
}

TEST(DecoderFilter, EndOfStreamIsSentOncePerStart)
{
    DecoderRig rig({{1, u"A", AudioType()}, {2, u"V", VideoType()}});
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    // Pausing starts the reader once, at 0, and grants the user clock one second ahead: 1 s.
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    ASSERT_EQ(rig.reader->Starts.size(), 1u);
    EXPECT_EQ(rig.reader->Starts[0].Start, 0u);
    ASSERT_EQ(rig.reader->Granted.size(), 1u);
    EXPECT_EQ(rig.reader->Granted[0], QWORD(kSecond));
    // Reaching 1 s moves the grant on by one more second, to 2 s.
    EXPECT_EQ(rig.reader->TimeReached(kSecond), S_OK);
    EXPECT_EQ(rig.reader->Granted.back(), QWORD(2 * kSecond));

    // Two EOFs and an end of streaming arrive. After them, reaching a time answers S_FALSE and
    // grants nothing more.
    rig.reader->Status(WMT_EOF);
    rig.reader->Status(WMT_END_OF_STREAMING);
    rig.reader->Status(WMT_EOF);
    EXPECT_EQ(rig.reader->TimeReached(2 * kSecond), S_FALSE);
    // A single end status reaches every output pin, not just one stream's pin.
    for (auto& sink : rig.sinks)
        ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.Ends >= 1; }));
    rig.filter->Stop();
    // After the stop each sink has counted exactly one end, however many end statuses came in.
    for (auto& sink : rig.sinks)
        EXPECT_EQ(sink->Read([](auto& s) { return s.Ends; }), 1);

    // A new start may end again.
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    // A new pause is a new start, so one more EOF sends a second end.
    rig.reader->Status(WMT_EOF);
    EXPECT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return s.Ends == 2; }));
}

TEST(DecoderFilter, AStopPositionEndsTheStreamAtTheFirstTimePastIt)
{
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    // The stop is set while the filter is stopped.
    REFERENCE_TIME stop = 3 * kSecond;
    // Only a stop: stored, the reader is not started.
    EXPECT_EQ(rig.Pin(0)->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    EXPECT_TRUE(rig.reader->Starts.empty());
    REFERENCE_TIME got = 0;
    rig.Pin(0)->GetStopPosition(&got);
    EXPECT_EQ(got, stop);
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    // Reaching 2 s grants up to 3 s as usual. Reaching 3 s, which is the stop, grants nothing
    // further.
    EXPECT_EQ(rig.reader->TimeReached(2 * kSecond), S_OK);
    const std::size_t grants = rig.reader->Granted.size();
    EXPECT_EQ(rig.reader->TimeReached(3 * kSecond), S_OK);
    EXPECT_EQ(rig.reader->Granted.size(), grants);  // nothing more is granted
    // The end still comes only from the reader's EOF, and it is sent once.
    rig.reader->Status(WMT_EOF);
    ASSERT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return s.Ends >= 1; }));
    rig.filter->Stop();
    EXPECT_EQ(rig.sinks[0]->Read([](auto& s) { return s.Ends; }), 1);
}

// Rate is what SetRate receives. ReaderRate is what the reader's Start must be given. SampleStart
// is the stamp expected on the sink.
struct TRateCase {
    double Rate;
    float ReaderRate;
    REFERENCE_TIME SampleStart;  // of a sample 10 s into the segment
};

TEST(DecoderFilter, SampleTimesAreScaledByTheRateAndTheReaderRateIsClamped)
{
    // The stamps divide stream time by the requested rate, while the reader's rate is held to a
    // magnitude of 1 to 10 with its sign kept. For example, at 0.5 the reader runs at 1.0 and a
    // sample at 10 s is stamped 10 / 0.5 = 20 s. At -20 the reader runs at -10 and the stamp is
    // -0.5 s.
    const TRateCase cases[] = {
        {2.0, 2.0f, 5 * kSecond},     {0.5, 1.0f, 20 * kSecond},     {20.0, 10.0f, kSecond / 2},
        {-0.5, -1.0f, -20 * kSecond}, {-20.0, -10.0f, -kSecond / 2}, {1.0, 1.0f, 10 * kSecond},
    };
    for (const TRateCase& c : cases) {
        SCOPED_TRACE(c.Rate);
        // A fresh rig per case, so every rate starts from a stopped filter at position 0.
        DecoderRig rig(OneAudioStream());
        ASSERT_EQ(rig.ConnectAll(), S_OK);
        ASSERT_EQ(rig.Pin(0)->SetRate(c.Rate), S_OK);
        ASSERT_EQ(rig.filter->Pause(), S_OK);
        ASSERT_EQ(rig.reader->Starts.size(), 1u);
        EXPECT_EQ(rig.reader->Starts[0].Rate, c.ReaderRate);
        // A sample one second long at 10 s, stamped from 10 s to 11 s before scaling.
        ASSERT_EQ(rig.reader->Deliver(1, 10 * kSecond, kSecond), S_OK);
        ASSERT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return !s.Samples.empty() && !s.Segments.empty(); }));
        const auto sample = rig.sinks[0]->Read([](auto& s) { return s.Samples[0]; });
        EXPECT_NEAR(double(sample.Start), double(c.SampleStart), 1.0);
        // The stop is scaled the same way: at 2.0, 11 s / 2 = 5.5 s.
        EXPECT_NEAR(double(sample.Stop), double(11 * kSecond) / c.Rate, 1.0);
        // A negative stamp lies before the segment start, so it is marked preroll. This is why
        // both backwards cases expect Preroll.
        EXPECT_EQ(sample.Preroll, c.SampleStart < 0);
        // The new segment, and GetRate below, carry the requested rate and not the clamped one.
        EXPECT_EQ(rig.sinks[0]->Read([](auto& s) { return s.Segments[0].Rate; }), c.Rate);
        double rate = 0;
        rig.Pin(0)->GetRate(&rate);
        EXPECT_EQ(rate, c.Rate);
    }
}

TEST(DecoderFilter, ARateOfZeroIsRefused)
{
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    // Both 0 and NaN are refused, and the rate stays at its default of 1.0.
    EXPECT_EQ(rig.Pin(0)->SetRate(0.0), E_INVALIDARG);
    EXPECT_EQ(rig.Pin(0)->SetRate(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
    double rate = 0;
    rig.Pin(0)->GetRate(&rate);
    EXPECT_EQ(rate, 1.0);
}

TEST(DecoderFilter, SamplesBeforeTheSegmentStartArePrerollAndTheSegmentLeads)
{
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    REFERENCE_TIME start = 5 * kSecond;
    // The start is stored while the filter is stopped and is only used at the pause.
    ASSERT_EQ(rig.Pin(0)->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    EXPECT_TRUE(rig.reader->Starts.empty());  // stopped: only stored
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    ASSERT_EQ(rig.reader->Starts.size(), 1u);
    EXPECT_EQ(rig.reader->Starts[0].Start, QWORD(start));
    // The grant runs one second past the start: 5 s + 1 s = 6 s.
    EXPECT_EQ(rig.reader->Granted[0], QWORD(6 * kSecond));
    // Three samples: one clean point before the start, one after a data loss, and one plain
    // sample.
    ASSERT_EQ(rig.reader->Deliver(1, 4 * kSecond, kSecond / 2, WM_SF_CLEANPOINT), S_OK);
    ASSERT_EQ(rig.reader->Deliver(1, 6 * kSecond, kSecond / 2, WM_SF_DATALOSS), S_OK);
    ASSERT_EQ(rig.reader->Deliver(1, 7 * kSecond, kSecond / 2), S_OK);
    ASSERT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return s.Samples.size() == 3; }));
    const auto samples = rig.sinks[0]->Read([](auto& s) { return s.Samples; });
    // Stamps are relative to the segment start: 4 s − 5 s = −1 s, which makes the sample preroll.
    EXPECT_EQ(samples[0].Start, -kSecond);
    EXPECT_TRUE(samples[0].Preroll);
    EXPECT_TRUE(samples[0].SyncPoint);
    EXPECT_TRUE(samples[0].Discontinuity);  // the first of the segment
    // 6 s − 5 s = 1 s, which is not preroll.
    EXPECT_EQ(samples[1].Start, kSecond);
    EXPECT_FALSE(samples[1].Preroll);
    EXPECT_TRUE(samples[1].Discontinuity);  // data lost
    EXPECT_FALSE(samples[2].Discontinuity);
    EXPECT_EQ(samples[2].Bytes, 16);
    const auto segments = rig.sinks[0]->Read([](auto& s) { return s.Segments; });
    ASSERT_EQ(segments.size(), 1u);
    // With no stop set, the segment runs from the start to the largest REFERENCE_TIME.
    EXPECT_EQ(segments[0].Start, start);
    EXPECT_EQ(segments[0].Stop, std::numeric_limits<REFERENCE_TIME>::max());
}

TEST(DecoderFilter, OnlyTheSeekingOwnerMovesThePositions)
{
    DecoderRig rig({{1, u"A", AudioType()}, {2, u"V", VideoType()}});
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    CWMDecoderOutputPin* first = rig.Pin(0);
    CWMDecoderOutputPin* second = rig.Pin(1);
    REFERENCE_TIME at = 4 * kSecond;
    // The first pin to set positions becomes the owner of seeking for the whole filter.
    ASSERT_EQ(first->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    REFERENCE_TIME other = 9 * kSecond;
    // A pin that does not own seeking gets S_OK from SetPositions and SetRate but changes nothing.
    // Only its SetTimeFormat call is refused.
    EXPECT_EQ(second->SetPositions(&other, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    EXPECT_EQ(second->SetRate(2.0), S_OK);
    EXPECT_EQ(second->SetTimeFormat(TIME_FORMAT_MEDIA_TIME), E_NOTIMPL);
    REFERENCE_TIME current = 0, stop = 0;
    second->GetPositions(&current, &stop);
    // Any pin reports the owner's positions and rate.
    EXPECT_EQ(current, at);
    EXPECT_EQ(stop, 30 * kSecond);  // the duration while no stop is set
    double rate = 0;
    second->GetRate(&rate);
    EXPECT_EQ(rate, 1.0);

    // Giving up the time format gives up seeking.
    EXPECT_EQ(first->SetTimeFormat(TIME_FORMAT_NONE), S_OK);
    EXPECT_EQ(second->SetTimeFormat(TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_EQ(second->SetTimeFormat(TIME_FORMAT_FRAME), E_NOTIMPL);
    // The old owner's seek is now ignored, and the start stays at 4 s.
    EXPECT_EQ(first->SetPositions(&other, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    second->GetPositions(&current, nullptr);
    EXPECT_EQ(current, at);
}

// One SetPositions call, and the start and stop that GetPositions reports after it.
struct TPositionCase {
    const char* Name;
    unsigned CurrentFlags;
    REFERENCE_TIME Current;
    unsigned StopFlags;
    REFERENCE_TIME Stop;
    HRESULT Result;
    REFERENCE_TIME NewStart, NewStop;  // as GetPositions reports them
};

TEST(DecoderFilter, PositionFlagsMoveStartAndStop)
{
    // The segment starts at 4 s with no stop set; the duration is 30 s.
    const TPositionCase cases[] = {
        {"absolute", AM_SEEKING_AbsolutePositioning, 2 * kSecond, 0, 0, S_OK, 2 * kSecond, 30 * kSecond},
        {"relative", AM_SEEKING_RelativePositioning, 2 * kSecond, 0, 0, S_OK, 6 * kSecond, 30 * kSecond},
        {"incremental start keeps it", AM_SEEKING_IncrementalPositioning, 2 * kSecond, 0, 0, S_OK, 4 * kSecond,
         30 * kSecond},
        {"stop incremental from the new start", AM_SEEKING_AbsolutePositioning, 1 * kSecond,
         AM_SEEKING_IncrementalPositioning, 3 * kSecond, S_OK, 1 * kSecond, 4 * kSecond},
        {"relative stop counts from the duration", 0, 0, AM_SEEKING_RelativePositioning, -5 * kSecond, S_OK,
         4 * kSecond, 25 * kSecond},
        {"absolute stop alone", 0, 0, AM_SEEKING_AbsolutePositioning, 8 * kSecond, S_OK, 4 * kSecond, 8 * kSecond},
        {"neither", 0, 0, 0, 0, S_FALSE, 4 * kSecond, 30 * kSecond},
    };
    for (const TPositionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DecoderRig rig(OneAudioStream());
        ASSERT_EQ(rig.ConnectAll(), S_OK);
        REFERENCE_TIME base = 4 * kSecond;
        ASSERT_EQ(rig.Pin(0)->SetPositions(&base, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
        REFERENCE_TIME current = c.Current, stop = c.Stop;
        // Worked cases from a start of 4 s: relative +2 s gives 6 s. An incremental stop of 3 s
        // counts from the new 1 s start, giving 4 s. A relative stop of −5 s counts from the 30 s
        // duration, giving 25 s. With no flags the call returns S_FALSE and nothing moves.
        EXPECT_EQ(rig.Pin(0)->SetPositions(&current, c.CurrentFlags, &stop, c.StopFlags), c.Result);
        REFERENCE_TIME gotStart = 0, gotStop = 0;
        rig.Pin(0)->GetPositions(&gotStart, &gotStop);
        EXPECT_EQ(gotStart, c.NewStart);
        EXPECT_EQ(gotStop, c.NewStop);
    }
}

TEST(DecoderFilter, SeekingWhilePlayingFlushesAndRestartsTheReader)
{
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    // The first run plays a sample at 0 and ends, so the seek below arrives after the end.
    ASSERT_EQ(rig.reader->Deliver(1, 0, kSecond), S_OK);
    rig.reader->Status(WMT_EOF);
    ASSERT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return s.Ends == 1; }));
    REFERENCE_TIME at = 3 * kSecond;
    // Seeking while paused stops the reader once and starts it again at 3 s, granting up to 4 s.
    // The sink sees one begin-flush and one end-flush, which the Read below packs as 1 × 10 + 1 =
    // 11.
    ASSERT_EQ(rig.Pin(0)->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    EXPECT_EQ(rig.reader->Stops, 1);
    ASSERT_EQ(rig.reader->Starts.size(), 2u);
    EXPECT_EQ(rig.reader->Starts[1].Start, QWORD(at));
    EXPECT_EQ(rig.reader->Granted.back(), QWORD(4 * kSecond));
    EXPECT_EQ(rig.sinks[0]->Read([](auto& s) { return s.FlushBegins * 10 + s.FlushEnds; }), 11);
    // The first sample of the new segment is stamped relative to the new start, so 3 s becomes 0.
    // It is marked as a discontinuity.
    ASSERT_EQ(rig.reader->Deliver(1, 3 * kSecond, kSecond), S_OK);
    rig.reader->Status(WMT_EOF);  // the end may come again after a reposition
    ASSERT_TRUE(rig.sinks[0]->WaitFor([](auto& s) { return s.Samples.size() == 2 && s.Ends == 2; }));
    const auto samples = rig.sinks[0]->Read([](auto& s) { return s.Samples; });
    EXPECT_EQ(samples[1].Start, 0);
    EXPECT_TRUE(samples[1].Discontinuity);
    // Two segments were sent: the first start and the reposition.
    EXPECT_EQ(rig.sinks[0]->Read([](auto& s) { return s.Segments.size(); }), 2u);
}

TEST(DecoderFilter, DeliveryBuffersAreCheckedAndBoundedByMemory)
{
    // The last field is each stream's largest sample. The pool size follows from it: 4 buffers of
    // 4 MiB here and 2 of 8 MiB in the next test both make 16 MiB, while 1 KiB samples stop at 200
    // buffers.
    DecoderRig rig({{1, u"A", AudioType(), true, 1024}, {2, u"V", VideoType(), true, 4 * 1024 * 1024}});
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    EXPECT_EQ(rig.Pin(0)->BufferCount(), 200);
    EXPECT_EQ(rig.Pin(1)->BufferCount(), 4);
    // 2048 bytes is more than the 1024 that stream 1 declares. Stream 7 does not exist.
    EXPECT_EQ(rig.reader->Deliver(1, 0, 0, 0, 2048), E_FAIL);  // larger than the stream's largest
    EXPECT_EQ(rig.reader->Deliver(7, 0, 0), E_INVALIDARG);

    TComPtr<IWMReaderCallbackAdvanced> callback = rig.filter.As<IWMReaderCallbackAdvanced>();
    // A buffer that is not the filter's own.
    class TForeign : public INSSBuffer {
    public:
        HRESULT GetLength(unsigned long*) override { return E_NOTIMPL; }
        HRESULT SetLength(unsigned long) override { return E_NOTIMPL; }
        HRESULT GetMaxLength(unsigned long*) override { return E_NOTIMPL; }
        HRESULT GetBuffer(std::uint8_t**) override { return E_NOTIMPL; }
        HRESULT GetBufferAndLength(std::uint8_t**, unsigned long*) override { return E_NOTIMPL; }
    };
    auto foreign = TComPtr<INSSBuffer>::Attach(new TForeign);
    // For a known stream, a buffer the filter did not make gives E_NOINTERFACE. For unknown stream
    // 9 the answer is E_INVALIDARG, so the stream is checked before the buffer.
    EXPECT_EQ(callback->OnStreamSample(1, 0, 0, 0, foreign.Get(), nullptr), E_NOINTERFACE);
    EXPECT_EQ(callback->OnStreamSample(9, 0, 0, 0, foreign.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(callback->AllocateForOutput(0, 10, nullptr, nullptr), E_NOTIMPL);

    // A buffer is as long as the packet asked for, not the stream's largest: the reader runs
    // the whole pool ahead, and largest-size buffers for small packets cost more than decoding.
    // A buffer that gave its sample away answers nothing more.
    TComPtr<INSSBuffer> buffer;
    // Asking for 100 bytes gives a maximum of 100, and SetLength refuses anything past it.
    ASSERT_EQ(callback->AllocateForStream(1, 100, buffer.Out(), nullptr), S_OK);
    unsigned long length = 0;
    buffer->GetMaxLength(&length);
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(buffer->SetLength(101), E_INVALIDARG);
    TComPtr<IMediaSample> sample;
    // Once the sample is detached, the buffer has no sample left to answer from.
    buffer.As<ISampleHolder>()->DetachSample(sample.Out());
    EXPECT_TRUE(sample);
    EXPECT_EQ(buffer->GetLength(&length), E_NOINTERFACE);

    // A sample shortened to its packet and given back lends its memory to the next buffer,
    // which has the length asked for.
    sample.Reset();
    // A 1024-byte buffer is shortened to 100 bytes and released. The next request, for 1000 bytes,
    // gets the same memory with the full length it asked for.
    ASSERT_EQ(callback->AllocateForStream(1, 1024, buffer.Out(), nullptr), S_OK);
    std::uint8_t* first = nullptr;
    ASSERT_EQ(buffer->GetBuffer(&first), S_OK);
    ASSERT_EQ(buffer->SetLength(100), S_OK);
    buffer.Reset();
    ASSERT_EQ(callback->AllocateForStream(1, 1000, buffer.Out(), nullptr), S_OK);
    std::uint8_t* second = nullptr;
    ASSERT_EQ(buffer->GetBufferAndLength(&second, &length), S_OK);
    EXPECT_EQ(length, 1000u);
    EXPECT_EQ(second, first);
}

TEST(DecoderFilter, AFullPoolHoldsTheReaderUntilTheFilterStops)
{
    // 8 MiB samples leave a pool of two buffers.
    DecoderRig rig({{2, u"V", VideoType(), true, 8 * 1024 * 1024}});
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    ASSERT_EQ(rig.Pin(0)->BufferCount(), 2);
    TComPtr<IWMReaderCallbackAdvanced> callback = rig.filter.As<IWMReaderCallbackAdvanced>();
    TComPtr<INSSBuffer> a, b, c;
    ASSERT_EQ(callback->AllocateForStream(2, 10, a.Out(), nullptr), S_OK);
    ASSERT_EQ(callback->AllocateForStream(2, 10, b.Out(), nullptr), S_OK);
    HRESULT third = S_OK;
    // The third allocation blocks because both buffers are held. Only Stop wakes it, with
    // VFW_E_WRONG_STATE, so join would hang if Stop did not release it.
    std::thread waiting([&] { third = callback->AllocateForStream(2, 10, c.Out(), nullptr); });
    rig.filter->Stop();
    waiting.join();
    EXPECT_EQ(third, VFW_E_WRONG_STATE);
}

// The reader that found the pool full goes on once a quarter of it is free: not for every
// buffer given back, and not only at a stop.
TEST(DecoderFilter, AFullPoolLetsTheReaderGoOnOnceAQuarterIsFree)
{
    // All 200 buffers are taken, so the next allocation waits.
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    ASSERT_EQ(rig.filter->Pause(), S_OK);
    const int count = rig.Pin(0)->BufferCount();
    ASSERT_EQ(count, 200);
    TComPtr<IWMReaderCallbackAdvanced> callback = rig.filter.As<IWMReaderCallbackAdvanced>();
    std::vector<TComPtr<INSSBuffer>> held(static_cast<std::size_t>(count));
    for (TComPtr<INSSBuffer>& buffer : held)
        ASSERT_EQ(callback->AllocateForStream(1, 10, buffer.Out(), nullptr), S_OK);
    TComPtr<INSSBuffer> next;
    HRESULT got = E_FAIL;
    std::thread reader([&] { got = callback->AllocateForStream(1, 10, next.Out(), nullptr); });
    // Releasing count / 4 = 50 buffers is enough to let the waiting allocation go on. join hangs
    // if it is never released.
    for (int i = 0; i < count / 4; ++i)
        held[std::size_t(i)].Reset();
    reader.join();
    EXPECT_EQ(got, S_OK);
    EXPECT_TRUE(next);
}

TEST(DecoderFilter, SeekingAnswersItsCapabilitiesAndFormats)
{
    DecoderRig rig(OneAudioStream());
    ASSERT_EQ(rig.ConnectAll(), S_OK);
    CWMDecoderOutputPin* pin = rig.Pin(0);
    unsigned caps = 0;
    pin->GetCapabilities(&caps);
    // The pin can seek absolutely, forwards and backwards, and can report the stop and the
    // duration. It cannot report the current position.
    EXPECT_EQ(caps, AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                        AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration);
    unsigned asked = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
    // S_OK when every asked capability is held, S_FALSE when none is.
    EXPECT_EQ(pin->CheckCapabilities(&asked), S_OK);
    asked = AM_SEEKING_CanGetCurrentPos;
    EXPECT_EQ(pin->CheckCapabilities(&asked), S_FALSE);
    EXPECT_EQ(pin->IsFormatSupported(TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_EQ(pin->IsFormatSupported(TIME_FORMAT_FRAME), S_FALSE);
    EXPECT_EQ(pin->IsUsingTimeFormat(TIME_FORMAT_FRAME), S_FALSE);
    REFERENCE_TIME target = 0;
    // With the source format left null, the current format (media time) is used, so 77 converts to
    // 77. A frame source format is refused.
    EXPECT_EQ(pin->ConvertTimeFormat(&target, nullptr, 77, &TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_EQ(target, 77);
    EXPECT_EQ(pin->ConvertTimeFormat(&target, &TIME_FORMAT_FRAME, 5, nullptr), E_INVALIDARG);
    REFERENCE_TIME earliest = -1, latest = -1, position = 0;
    pin->GetAvailable(&earliest, &latest);
    // The whole file is available: 0 to the 30 s duration.
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 30 * kSecond);
    EXPECT_EQ(pin->GetCurrentPosition(&position), E_NOTIMPL);
    pin->GetPreroll(&position);
    EXPECT_EQ(position, 0);
}

TEST(DecoderStream, ReadsSeeksAndClonesOverTheSource)
{
    TComPtr<TMemorySource> source =
        TComPtr<TMemorySource>::Attach(new TMemorySource(QByteArray("0123456789abcdefghij"), MEDIASUBTYPE_Asf));
    TComPtr<IAsyncReader> reader = TComPtr<IPin>::Share(source->GetPin(0)).As<IAsyncReader>();
    auto stream = TComPtr<IStream>::Attach(new CAsyncReaderStream(reader.Get()));
    char buffer[32] = {};
    unsigned long read = 0;
    std::uint64_t position = 0;
    // Ten bytes back from the end of 20 is offset 10.
    ASSERT_EQ(stream->Seek(-10, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abcd");
    TComPtr<IStream> clone;
    // The clone is made at offset 14 and keeps its own position from then on.
    ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
    // Only six bytes remain, so the read is cut to six and still returns S_OK. A read at the end
    // returns S_OK with 0 bytes.
    EXPECT_EQ(stream->Read(buffer, 32, &read), S_OK);  // cut to what is left
    EXPECT_EQ(std::string(buffer, read), "efghij");
    EXPECT_EQ(stream->Read(buffer, 32, &read), S_OK);
    EXPECT_EQ(read, 0u);
    // The stream reading on did not move the clone, which still starts at 14.
    EXPECT_EQ(clone->Read(buffer, 2, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "ef");
    EXPECT_EQ(stream->Seek(3, STREAM_SEEK_SET, &position), S_OK);
    // Seeking to 3 and then 2 from the current position gives 5. Origin 7 is none of the three
    // seek origins and is refused.
    EXPECT_EQ(stream->Seek(2, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(stream->Seek(0, 7, &position), E_INVALIDARG);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, 0), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    // The size comes from the source: 20 bytes.
    EXPECT_EQ(stat.cbSize, 20u);
    EXPECT_EQ(stream->Write(buffer, 1, nullptr), E_NOTIMPL);
}

TEST(DecoderClassFactory, AnswersTheLibraryCodes)
{
    void* object = nullptr;
    const CLSID unknown{0x12345678, 0, 0, {}};
    // An unknown class is refused. The known class hands out only its factory, so asking
    // DllGetClassObject for the filter interface fails.
    EXPECT_EQ(DllGetClassObject(unknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(DllGetClassObject(CLSID_WMDecoderFilter, IID_IBaseFilter, &object), E_NOINTERFACE);
    // The failed calls above left no object alive, so the library may still unload.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    ASSERT_EQ(DllGetClassObject(CLSID_WMDecoderFilter, IID_IClassFactory, &object), S_OK);
    auto factory = TComPtr<IClassFactory>::Attach(static_cast<IClassFactory*>(object));
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    void* made = nullptr;
    // An outer unknown is refused, since the filter cannot be aggregated.
    EXPECT_EQ(factory->CreateInstance(factory.Get(), IID_IBaseFilter, &made), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, &made), S_OK);
    auto filter = TComPtr<IBaseFilter>::Attach(static_cast<IBaseFilter*>(made));
    CLSID clsid;
    ASSERT_EQ(filter.As<IPersist>()->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_WMDecoderFilter);
    // The lock keeps the library loaded after every object is released. It can be undone through a
    // factory obtained again, this time as IUnknown.
    factory->LockServer(true);
    factory.Reset();
    filter.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // still locked
    ASSERT_EQ(DllGetClassObject(CLSID_WMDecoderFilter, IID_IUnknown, &object), S_OK);
    factory = TComPtr<IClassFactory>::Attach(static_cast<IClassFactory*>(object));
    factory->LockServer(false);
    factory.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
