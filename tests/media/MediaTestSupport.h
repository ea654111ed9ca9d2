#pragma once
// Graphs under a clock the test drives, with audio going to the null output.
#include "media/core/PlayerSettings.h"
#include "platform/dshow/DShowAudioOut.h"
#include "platform/dshow/DShowClock.h"
#include "platform/dshow/DShowFilter.h"
#include "platform/dshow/DShowGraph.h"
#include "tests/fixtures/MediaFixtures.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace kovtest {

// Every graph made while it lives takes this clock; audio goes to the null output.
class DrivenClockScope {
public:
    explicit DrivenClockScope(bool freeRunning) : clock(TComPtr<TDrivenClock>::Attach(new TDrivenClock(freeRunning)))
    {
        TComPtr<TDrivenClock> shared = clock;
        SetGraphClockFactory([shared] { return TComPtr<IReferenceClock>::Share(shared.Get()); });
        UseNullAudioOutput(true);
        ClearNullAudioPlayed();
    }
    ~DrivenClockScope()
    {
        SetGraphClockFactory(nullptr);
        ClearNullAudioPlayed();
    }
    REFERENCE_TIME Now()
    {
        REFERENCE_TIME now = 0;
        clock->GetTime(&now);
        return now;
    }
    TComPtr<TDrivenClock> clock;
};

// The movie players take these settings while it lives, as they take the reader's.
class PlayerSettingsScope {
public:
    PlayerSettingsScope() { UsePlayerSettings(&settings); }
    ~PlayerSettingsScope() { UsePlayerSettings(nullptr); }
    PlayerSettingsScope(const PlayerSettingsScope&) = delete;
    PlayerSettingsScope& operator=(const PlayerSettingsScope&) = delete;
    TPlayerSettings settings;
};

// Waits for the event, taking others on the way; false when it does not come in time.
inline bool WaitForGraphEvent(IFilterGraph* graph, long wanted, int timeoutMs = 20000)
{
    TComPtr<IMediaEventEx> events = TComPtr<IFilterGraph>::Share(graph).As<IMediaEventEx>();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (SUCCEEDED(events->GetEvent(&code, &p1, &p2, 50))) {
            events->FreeEventParams(code, p1, p2);
            if (code == wanted)
                return true;
        }
    }
    return false;
}

inline std::vector<std::int16_t> Samples(const QByteArray& bytes)
{
    std::vector<std::int16_t> values(std::size_t(bytes.size() / 2));
    if (!values.empty())  // nothing played: no data to copy from
        std::memcpy(values.data(), bytes.constData(), values.size() * 2);
    return values;
}

inline int Peak(const QByteArray& bytes)
{
    int peak = 0;
    for (std::int16_t v : Samples(bytes))
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

inline bool FilterNamed(IFilterGraph* graph, const QString& name)
{
    TComPtr<IBaseFilter> filter;
    return SUCCEEDED(graph->FindFilterByName(name, filter.Out()));
}

inline bool IsReddish(QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; }
inline bool IsBluish(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; }

// A parsing filter that takes any file before the layer's splitter does and offers a picture of
// the fixtures' size, but neither seeks nor streams: a graph that cannot change its rate.
class TUnseekableParser : public TBaseFilter {
public:
    TUnseekableParser()
    {
        AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("Input"));
        TMediaType picture{MEDIATYPE_Video, MEDIASUBTYPE_RGB32};
        picture.Width = kFixtureWidth;
        picture.Height = kFixtureHeight;
        AddPin<TOutputPin>(QStringLiteral("Video"), picture);
    }
    HRESULT CheckInputType(TBasePin*, const TMediaType& type) override
    {
        return type.MajorType == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
};

// Every graph built while it lives parses its file with the filter above.
class UnseekableParserScope {
public:
    UnseekableParserScope()
    {
        RegisterFilterClass(
            {kClsid, QStringLiteral("Unseekable"), MERIT_PREFERRED + 1, {{MEDIATYPE_Stream, GUID_NULL}}, [] {
                 return TComPtr<IBaseFilter>::Attach(new TUnseekableParser);
             }});
    }
    ~UnseekableParserScope() { UnregisterFilterClass(kClsid); }

private:
    static constexpr CLSID kClsid{0x5E0D41A2, 0x7C3B, 0x4F19, {0x8A, 0x61, 0x2D, 0x94, 0x0B, 0xC7, 0x35, 0x18}};
};

// Clips of eight seconds: red for the first four, blue for the last four; a key frame every
// fifth frame.
inline constexpr TMediaFixture kLongAvi{"avi", "pcm_s16le", "mpeg4", 8.0};
inline constexpr TMediaFixture kLongAsf{"asf", "wmav2", "wmv2", 8.0};

// Waits until the condition holds, for the graph's threads to catch up with the driven clock;
// false when it never does.
template <class P>
bool WaitUntil(P condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Fast motion on a graph of one of the long clips, its clock stopped: one second of the clock
// at four times the speed moves the movie four seconds on without a sound; back at the normal
// rate the sound comes back; backwards the picture steps back, and at the start the movie
// stays on its first picture without reporting an end.
inline void CheckFastMotion(IFilterGraph* graph, TDrivenClock* clock)
{
    constexpr REFERENCE_TIME second = 10'000'000;
    auto control = TComPtr<IFilterGraph>::Share(graph).As<IMediaControl>();
    auto position = TComPtr<IFilterGraph>::Share(graph).As<IMediaPosition>();
    auto seeking = TComPtr<IFilterGraph>::Share(graph).As<IMediaSeeking>();
    auto video = TComPtr<IFilterGraph>::Share(graph).As<IBasicVideo>();
    auto events = TComPtr<IFilterGraph>::Share(graph).As<IMediaEventEx>();
    unsigned capabilities = 0;
    seeking->GetCapabilities(&capabilities);
    EXPECT_TRUE(capabilities & AM_SEEKING_CanPlayBackwards);
    const auto at = [&] {
        REFERENCE_TIME now = -1;
        seeking->GetCurrentPosition(&now);
        return now;
    };
    const auto rate = [&] {
        double value = 0;
        position->get_Rate(&value);
        return value;
    };
    const auto shows = [&](bool (*colour)(QRgb)) {
        return WaitUntil([&] {
            QImage image;
            return SUCCEEDED(video->GetCurrentImage(&image)) &&
                   colour(image.pixel(image.width() / 2, image.height() / 2));
        });
    };
    const auto soundAfter = [&](qint64 bytes) { return WaitUntil([&] { return NullAudioPlayedBytes() > bytes; }); };

    ASSERT_EQ(control->Run(), S_OK);
    clock->Advance(second);
    ASSERT_TRUE(shows(IsReddish));
    ASSERT_TRUE(soundAfter(0));

    ASSERT_EQ(position->put_Rate(4.0), S_OK);
    EXPECT_EQ(rate(), 4.0);
    const qint64 heard = NullAudioPlayedBytes();
    clock->Advance(second);
    EXPECT_EQ(at(), 5 * second);
    EXPECT_TRUE(shows(IsBluish));  // past the middle of the clip
    EXPECT_EQ(NullAudioPlayedBytes(), heard);

    ASSERT_EQ(position->put_Rate(1.0), S_OK);
    EXPECT_EQ(rate(), 1.0);
    clock->Advance(second / 2);
    EXPECT_EQ(at(), 5 * second + second / 2);
    EXPECT_TRUE(soundAfter(heard));
    EXPECT_NEAR(Peak(NullAudioPlayed().mid(int(heard))), kFixtureAmplitude * 32767, 1200);

    ASSERT_EQ(position->put_Rate(-4.0), S_OK);
    EXPECT_EQ(rate(), -4.0);
    const qint64 beforeBack = NullAudioPlayedBytes();
    clock->Advance(second);
    EXPECT_EQ(at(), 15'000'000);
    EXPECT_TRUE(shows(IsReddish));  // back in the first half
    clock->Advance(2 * second);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(NullAudioPlayedBytes(), beforeBack);
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (SUCCEEDED(events->GetEvent(&code, &p1, &p2, 0)))
        EXPECT_NE(code, EC_COMPLETE);

    ASSERT_EQ(position->put_Rate(1.0), S_OK);
    EXPECT_EQ(at(), 0);
    clock->Advance(second / 2);
    EXPECT_EQ(at(), second / 2);
    EXPECT_TRUE(soundAfter(beforeBack));
    control->Stop();
}

}  // namespace kovtest
