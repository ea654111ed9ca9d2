#pragma once
// The reader's clock: a small always-on-top window with an analogue clock, the time in digits and
// a countdown to an end time the reader sets (for timing an exam). Its full form shows
// everything; its minimised form only the countdown. TWndEditClock is the small dialog that
// sets the countdown's end time.
#include "controls/dialogs/WndInputDialog.h"
#include "windows/Background.h"
#include "windows/TextFont.h"
#include "windows/WndDialog.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

namespace Gdiplus {
class Pen;
}
class TCtrlButton;
class TCtrlEdit;
class TCtrlLabel;
class TStyleClockMinim;
class TStyleClockWindow;

// Commands of the clock's buttons.
constexpr int kClockSetCountdown = 100;
constexpr int kClockClose = 101;
constexpr int kClockMinimise = 102;
// The end-time dialog's stop button and the modal result it ends with.
constexpr int kClockStop = 200;
constexpr int kClockStopResult = 6;
constexpr UINT_PTR kClockTimer = 100;
constexpr UINT kClockTick = 1000;

// The countdown outlives the clock window: reopening the clock shows it still running. Both are
// moments (date and time), so that an end passed at any hour, midnight included, is seen as
// passed; an invalid start means no countdown.
struct TClockCountdown {
    QDateTime Start;
    QDateTime End;
};

// Hours and minutes of a span of seconds, "%02i:%02i".
QString ClockSpanText(qint64 seconds);
// A time of day typed as hours and minutes ("9:05", "09:05", " 9:05"); invalid when it does not read.
QTime ReadClockTime(const QString& text);

class TWndClock : public TWndDialog {
public:
    // What one of the two forms (full, minimised) takes from its style.
    struct TClockForm {
        QString BackgImage;
        TBackInfo BackInfo;
        SIZE Size{0, 0};
        POINT ElapsedPos{0, 0}, FinishPos{0, 0};
        TTextFont ValueFont;
    };

    // The clock shows and sets that countdown, which outlives it.
    explicit TWndClock(TClockCountdown& countdown);
    ~TWndClock() override;

    TClockForm FullForm, MinimForm;
    TClockCountdown& Countdown;
    POINT ClockCentre{0, 0};  // full form only
    POINT DigitalPos{0, 0};
    bool Minimised = false;
    QDateTime CurrentTime;
    std::unique_ptr<Gdiplus::Pen> SecondPen, MinutePen, HourPen;
    QString ElapsedText, FinishText;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* MinimButton = nullptr;
    TCtrlButton* SetButton = nullptr;

    void ApplyStyle(const TStyleClockWindow& full, const TStyleClockMinim& minim);
    void SetMinimised(bool value);
    // The end of each hand (hour, minute, second) for a time of day, around the clock's centre.
    void HandEnds(const QTime& time, Gdiplus::PointF ends[3]) const;
    // Refreshes both countdown texts for the current time; ends a countdown whose end has come.
    void UpdateCountdown();

    void HandleCreated() override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Timer(UINT_PTR id) override;
    void Resize(int width, int height) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    void HandleCommand(TWndCommand& command) override;

private:
    const TClockForm& Form() const { return Minimised ? MinimForm : FullForm; }
    void LayoutButtons();
    void Tick();
    void EditCountdown();
};

class TWndEditClock : public TWndInputDialog {
public:
    TWndEditClock();

    TCtrlLabel* EndLabel = nullptr;
    TCtrlButton* StopButton = nullptr;
    TCtrlEdit* TimeEdit = nullptr;
    QTime EndTime;

    void SetEndTime(const QTime& time);
    // Raises the language's "ClockTimeError" when the typed text is no time.
    QTime GetEndTime() const;
    void SetStopVisible(bool value);
    // Whether the text is a time later than now, the only end a countdown can run to.
    static bool IsFutureTime(const QString& text);

    void ApplyStyle(const TStyleInputDialog& style) override;
    void HandleCreated() override;
    void HandleCommand(TWndCommand& command) override;

private:
    void TimeChanged();
};
