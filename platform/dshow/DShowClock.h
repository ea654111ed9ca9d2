#pragma once
// Reference clocks: the system's monotonic clock, and a clock that tests drive.
#include "platform/dshow/DShowInterfaces.h"

#include <condition_variable>
#include <mutex>

class TSystemClock : public IReferenceClock {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override;
    bool WaitUntil(REFERENCE_TIME time, const std::atomic<bool>& cancel) override;
};

// Time moves only when the test advances it, or, when free-running, as soon as someone waits
// for a later time: a graph then plays as fast as it can decode.
class TDrivenClock : public IReferenceClock {
public:
    explicit TDrivenClock(bool freeRunning = false) : freeRunning_(freeRunning) {}
    HRESULT GetTime(REFERENCE_TIME* time) override;
    bool WaitUntil(REFERENCE_TIME time, const std::atomic<bool>& cancel) override;
    void Advance(REFERENCE_TIME delta);
    void SetFreeRunning(bool value);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    REFERENCE_TIME now_ = 0;
    bool freeRunning_;
};

// The clock a new graph takes: the system clock unless a test has chosen another one.
TComPtr<IReferenceClock> CreateGraphClock();
void SetGraphClockFactory(std::function<TComPtr<IReferenceClock>()> factory);
