/*
 * Two reference clocks, and the factory that a new graph's clock comes from. Times are in 100-ns
 * units. TSystemClock reads the steady clock and sleeps toward a target in short slices;
 * TDrivenClock keeps one time guarded by mutex_, moved by Advance or by a free-running wait, and
 * wakes its waiters through changed_. SetGraphClockFactory replaces the one static factory that
 * every later CreateGraphClock uses.
 */
#include "platform/dshow/DShowClock.h"

#include <chrono>
#include <thread>

namespace {

// Waits are cut into slices so that a raised cancel flag is seen within one of them.
constexpr auto kSlice = std::chrono::milliseconds(5);

// A function-local static, so the factory exists before its first use from any file.
std::function<TComPtr<IReferenceClock>()>& ClockFactory()
{
    static std::function<TComPtr<IReferenceClock>()> factory;
    return factory;
}

}  // namespace

HRESULT TSystemClock::GetTime(REFERENCE_TIME* time)
{
    if (!time)
        return E_POINTER;
    // Steady-clock nanoseconds divided by 100 give 100-ns units; the epoch is the steady clock's
    // own, unrelated to the wall clock.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    *time = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return S_OK;
}

bool TSystemClock::WaitUntil(REFERENCE_TIME time, const std::atomic<bool>& cancel)
{
    for (;;) {
        if (cancel)
            return false;
        REFERENCE_TIME now = 0;
        GetTime(&now);
        if (now >= time)
            return true;
        // Example: 30,000 units left is 3,000 µs, so it sleeps 3 ms; 1,000,000 units left is cut
        // to one 5 ms slice before the next check.
        const auto left = std::chrono::microseconds((time - now) / 10);
        std::this_thread::sleep_for(std::min<std::chrono::microseconds>(left, kSlice));
    }
}

HRESULT TDrivenClock::GetTime(REFERENCE_TIME* time)
{
    if (!time)
        return E_POINTER;
    std::lock_guard lock(mutex_);
    *time = now_;
    return S_OK;
}

bool TDrivenClock::WaitUntil(REFERENCE_TIME time, const std::atomic<bool>& cancel)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (cancel)
            return false;
        if (now_ >= time)
            return true;
        // A free-running clock jumps straight to the requested time and wakes the other waiters,
        // so the graph never waits for real time.
        if (freeRunning_) {
            now_ = time;
            changed_.notify_all();
            return true;
        }
        // The timeout makes the loop check cancel at least once a slice even when nothing
        // notifies.
        changed_.wait_for(lock, kSlice);
    }
}

void TDrivenClock::Advance(REFERENCE_TIME delta)
{
    std::lock_guard lock(mutex_);
    // Negative deltas are ignored, so the time never goes back.
    now_ += std::max<REFERENCE_TIME>(delta, 0);
    changed_.notify_all();
}

void TDrivenClock::SetFreeRunning(bool value)
{
    std::lock_guard lock(mutex_);
    freeRunning_ = value;
    changed_.notify_all();
}

TComPtr<IReferenceClock> CreateGraphClock()
{
    // The factory is called once for each graph, so every graph gets a clock of its own.
    if (ClockFactory())
        return ClockFactory()();
    return TComPtr<IReferenceClock>::Attach(new TSystemClock);
}

void SetGraphClockFactory(std::function<TComPtr<IReferenceClock>()> factory) { ClockFactory() = std::move(factory); }
