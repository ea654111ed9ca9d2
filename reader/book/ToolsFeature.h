#pragma once
// The reader's tool windows: the clock, one at a time, opened and closed by the same command and
// found again where the reader left it, in the form it had and with its countdown running; and
// the pictures that marked-up text shows while the mouse is over its words.
#include "reader/book/BookFeature.h"
#include "reader/book/OneWindow.h"
#include "reader/tools/WndClock.h"

class TToolsFeature : public TBookFeature {
public:
    ~TToolsFeature() override;
    void Register(TBookHost& host) override;
    // The open clock; none while it is closed.
    TWndClock* ClockWindow() const { return Clock.Get(); }

private:
    TBookHost* Host = nullptr;
    TClockCountdown Countdown;
    TOneWindow<TWndClock> Clock;

    void ToggleClock();
    void ShowToolImage(TWndCommand& command);
};
