#pragma once
// Graphs under a clock the test drives, with audio going to the null output.
#include "platform/dshow/DShowAudioOut.h"
#include "platform/dshow/DShowClock.h"
#include "platform/dshow/DShowGraph.h"
#include "tests/fixtures/MediaFixtures.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace kovtest {

// Every graph made while it lives takes this clock; audio goes to the null output.
class DrivenClockScope {
public:
    explicit DrivenClockScope(bool freeRunning)
        : clock(TComPtr<TDrivenClock>::Attach(new TDrivenClock(freeRunning)))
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

}  // namespace kovtest
