// The clock window on a held wall clock: hands drawn where the time puts them, the digital time,
// the countdown set through its dialog (past ends refused, stop), its expiry also while the clock
// is closed, and minimising that keeps the right edge in place and the window on the screen.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"
#include "platform/vcl/SysUtils.h"
#include "reader/tools/WndClock.h"
#include "windows/StyleWindow.h"

#include <QColor>
#include <cmath>
#include <numbers>

using namespace kovtest;

namespace {

// A fixed day keeps every held time reproducible, including the case past midnight.
const QDate kDay(2026, 3, 14);

QDateTime At(int h, int m, int s = 0) { return QDateTime(kDay, QTime(h, m, s)); }

// Each character is pressed with its uppercase key code and the character as text, then released.
// Posted messages are processed after each one so the edit handles them in order.
void Type(const QString& text)
{
    for (QChar ch : text) {
        TestKey(ch.toUpper().unicode(), true, QString(ch));
        TestKey(ch.toUpper().unicode(), false);
        TestProcessPosted();
    }
}

class ClockTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Time is held at 10:00:20 unless a test moves it; the countdown and end-time cases reckon
        // from this.
        TestSetNow(At(10, 0, 20));
        // The countdown is a fixture member that each new clock receives, so it must be cleared
        // between tests.
        countdown.Start = QDateTime();
        countdown.End = QDateTime();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that free the clock themselves set it to
        // null.
        delete clock;
        countdown.Start = QDateTime();
        countdown.End = QDateTime();
        TestSetNow(QDateTime());
        DialogTest::TearDown();
    }
    // A clock in the demo style with red hands, shown.
    TWndClock* OpenClock(bool minimised = false)
    {
        // Colour values put red in the low byte, as the ink conversion below reads them, so this
        // gives the red hands IsRed looks for.
        CurrentStyle->ClockWindow.ArrowColor = 0x0000FF;
        clock = new TWndClock(countdown);
        clock->ApplyStyle(CurrentStyle->ClockWindow, CurrentStyle->ClockMinim);
        clock->SetMinimised(minimised);
        clock->Show(true);
        return clock;
    }
    QImage Tick()
    {
        // Firing the clock's timer makes it take the held time and redraw before the picture is
        // taken.
        EXPECT_TRUE(TestFireTimer(clock->Handle, kClockTimer));
        return TestWindowPicture(clock->Handle);
    }
    // Sets a countdown through the dialog, typing the end time and accepting.
    int SetCountdown(const QString& typed)
    {
        int result = 0;
        // OnModal queues the callback for the next TWndEditClock shown modally, and the command
        // below opens it. If Return did not close the dialog, Escape does, so the test never waits
        // on an open dialog.
        OnModal<TWndEditClock>([&](TWndEditClock& d) {
            Type(typed);
            TestKey(VK_RETURN, true);
            result = d.ModalResult;
            if (d.ModalResult == 0)
                TestKey(VK_ESCAPE, true);
        });
        clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockSetCountdown));
        return result;
    }
    TClockCountdown countdown;
    TWndClock* clock = nullptr;
};

// Red enough to be a hand, also where a thin hand is blended with the light surface.
bool IsRed(QColor c) { return c.alpha() > 0 && c.red() > 140 && c.red() - c.green() > 50 && c.red() - c.blue() > 50; }

TEST_F(ClockTest, HandsPointWhereTheTimePutsThem)
{
    OpenClock();
    const POINT c = clock->ClockCentre;
    struct Case {
        QTime time;
        double hourAngle, minuteAngle, secondAngle;  // in twelfths of a turn
    };
    // At 21:45:30 the hour angle is 21 − 12 + 45/60 = 9.75 and the minute angle is 45/5 = 9, so
    // the minute hand ignores seconds; the second angle is 30/5 = 6.
    const Case cases[] = {
        {QTime(3, 30, 15), 3.5, 6, 3},    // hour between 3 and 4, minute down, second at 3
        {QTime(12, 0, 0), 0, 0, 0},       // all up
        {QTime(21, 45, 30), 9.75, 9, 6},  // evening hours count on the same dial
    };
    // Hour, minute and second hand lengths in pixels.
    const float lengths[3] = {20, 25, 28};
    for (const Case& k : cases) {
        Gdiplus::PointF ends[3];
        clock->HandEnds(k.time, ends);
        const double angles[3] = {k.hourAngle, k.minuteAngle, k.secondAngle};
        for (int i = 0; i < 3; ++i) {
            // A hand ends at the centre plus sin(a)·length across and minus cos(a)·length down,
            // with a = angle·π/6, since screen y grows downward.
            const double a = angles[i] * std::numbers::pi / 6;
            EXPECT_NEAR(ends[i].X, c.x + std::sin(a) * lengths[i], 0.01) << k.time.toString().toStdString() << i;
            EXPECT_NEAR(ends[i].Y, c.y - std::cos(a) * lengths[i], 0.01) << k.time.toString().toStdString() << i;
        }
    }
}

TEST_F(ClockTest, TheFullFormDrawsTheHandsAndTheDigitalTimeOfTheHeldClock)
{
    OpenClock();
    TestSetNow(At(3, 30, 15));
    const QImage picture = Tick();
    SavePicture(picture, QStringLiteral("clock-033015.png"));
    const POINT c = clock->ClockCentre;
    // The sample points sit on each hand at 15, 12 and 10 pixels from the centre; the three empty
    // points lie where no hand points at 3:30:15.
    EXPECT_TRUE(IsRed(picture.pixelColor(c.x, c.y + 15))) << "minute hand straight down";
    EXPECT_TRUE(IsRed(picture.pixelColor(c.x + 12, c.y))) << "second hand at 3";
    const double a = 3.5 * std::numbers::pi / 6;
    EXPECT_TRUE(
        IsRed(picture.pixelColor(int(std::lround(c.x + std::sin(a) * 10)), int(std::lround(c.y - std::cos(a) * 10)))))
        << "hour hand between 3 and 4";
    for (const QPoint empty : {QPoint(c.x, c.y - 15), QPoint(c.x - 15, c.y), QPoint(c.x - 10, c.y + 10)})
        EXPECT_FALSE(IsRed(picture.pixelColor(empty))) << empty.x() << "," << empty.y();
    // The digital time is written in the value colour right of its point.
    const QColor ink = QColor::fromRgb(CurrentStyle->ClockWindow.TimeFont.GetColor() & 0xFF,
                                       (CurrentStyle->ClockWindow.TimeFont.GetColor() >> 8) & 0xFF,
                                       (CurrentStyle->ClockWindow.TimeFont.GetColor() >> 16) & 0xFF);
    int inked = 0;
    // Counts the pixels within a summed channel difference of 60 from the ink in an 80 by 24 box
    // at DigitalPos; more than 20 means the time was written there.
    for (int y = clock->DigitalPos.y; y < clock->DigitalPos.y + 24; ++y)
        for (int x = clock->DigitalPos.x; x < std::min(clock->DigitalPos.x + 80, picture.width()); ++x) {
            const QColor p = picture.pixelColor(x, y);
            inked +=
                std::abs(p.red() - ink.red()) + std::abs(p.green() - ink.green()) + std::abs(p.blue() - ink.blue()) <
                60;
        }
    EXPECT_GT(inked, 20);
    // At another second the second hand has moved on.
    TestSetNow(At(3, 30, 45));
    const QImage later = Tick();
    // At 45 seconds the second hand points to 9, so the pixel right of the centre is no longer red
    // and the one left of it is.
    EXPECT_FALSE(IsRed(later.pixelColor(c.x + 12, c.y)));
    EXPECT_TRUE(IsRed(later.pixelColor(c.x - 12, c.y)));
}

TEST_F(ClockTest, TheMinimisedFormShowsNoHands)
{
    OpenClock(true);
    TestSetNow(At(3, 30, 15));
    const QImage picture = Tick();
    // The minimised form takes the ClockMinim width, draws no red pixel, hides the Set button and
    // shows DlgMaxim.png on the minimise button.
    EXPECT_EQ(picture.width(), CurrentStyle->ClockMinim.Size.cx);
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += IsRed(picture.pixelColor(x, y));
    EXPECT_EQ(red, 0);
    EXPECT_FALSE(clock->SetButton->Visible);
    EXPECT_EQ(clock->MinimButton->ImageName, QStringLiteral("DlgMaxim.png"));
}

TEST_F(ClockTest, ACountdownShowsElapsedAndRemainingMinutesUntilItsEnd)
{
    OpenClock();
    ASSERT_EQ(SetCountdown(QStringLiteral("1045")), IDOK);
    // Now is 10:00:20, so the start is 10:00 and the four typed digits give the end 10:45.
    EXPECT_EQ(countdown.Start, At(10, 0)) << "the start drops the seconds";
    EXPECT_EQ(countdown.End, At(10, 45));
    struct Case {
        QDateTime now;
        QString elapsed, remaining;
        bool running;
    };
    // Remaining time is floored. At 10:00:20 the end is 44 minutes 40 seconds away, shown as
    // 00:44, and at 10:44:59 one second is left, shown as 00:00. Reaching the end clears Start and
    // both texts.
    const Case cases[] = {
        {At(10, 0, 20), "00:00", "00:44", true},
        {At(10, 12, 40), "00:12", "00:32", true},
        {At(10, 44, 59), "00:44", "00:00", true},
        {At(10, 45, 0), "", "", false},  // the end has come: the countdown is over
        {At(10, 50, 0), "", "", false},
    };
    for (const Case& k : cases) {
        TestSetNow(k.now);
        Tick();
        EXPECT_EQ(clock->ElapsedText, k.elapsed) << k.now.toString().toStdString();
        EXPECT_EQ(clock->FinishText, k.remaining) << k.now.toString().toStdString();
        EXPECT_EQ(countdown.Start.isValid(), k.running) << k.now.toString().toStdString();
    }
    EXPECT_EQ(countdown.End, At(10, 45)) << "the end stays for the next edit";
}

TEST_F(ClockTest, TheCountdownValuesAreDrawnAtTheirPointsInBothForms)
{
    for (const bool minimised : {false, true}) {
        OpenClock(minimised);
        TestSetNow(At(10, 0, 20));
        const QImage before = Tick();
        // The countdown is set directly, skipping the dialog, so only the drawing is under test.
        countdown.Start = At(10, 0);
        countdown.End = At(11, 0);
        const QImage running = Tick();
        // The full window's style is read through its TStyleClockMinim base, which holds the same
        // ElapsedPos and FinishPos fields.
        const TStyleClockMinim& style =
            minimised ? CurrentStyle->ClockMinim : static_cast<TStyleClockMinim&>(CurrentStyle->ClockWindow);
        for (const POINT at : {style.ElapsedPos, style.FinishPos}) {
            // More than 20 changed pixels in a 50 by 24 box at each point means a value was drawn
            // there.
            int changed = 0;
            for (int y = at.y; y < at.y + 24 && y < running.height(); ++y)
                for (int x = at.x; x < at.x + 50 && x < running.width(); ++x)
                    changed += before.pixel(x, y) != running.pixel(x, y);
            EXPECT_GT(changed, 20) << minimised << " at " << at.x << "," << at.y;
        }
        delete clock;
        clock = nullptr;
        // Start is cleared so the next form's first picture shows no countdown.
        countdown.Start = QDateTime();
    }
}

TEST_F(ClockTest, AnEndTimeNotLaterThanNowCannotBeAccepted)
{
    OpenClock();
    struct Case {
        QString typed;
        bool accepts;
    };
    // Now is 10:00:20, so ends up to 10:00 are refused, while 2400 and 1075 name no time of day.
    const Case cases[] = {
        {"0930", false},                   // earlier today: refused, not taken as tomorrow
        {"1000", false},                   // this very minute has begun already
        {"1001", true},  {"930", false},   // an hour of one digit
        {"2359", true},  {"2400", false},  // no such time
        {"1075", false}, {"", false},
        {"18:42", true}, {"9:30", false},  // typed with the colon, as a time is written
        {"10:05", true},
    };
    for (const Case& k : cases) {
        // Starting from the opposite of the expected state makes the check fail if the dialog
        // never opened.
        bool enabled = !k.accepts;
        OnModal<TWndEditClock>([&](TWndEditClock& d) {
            Type(k.typed);
            enabled = d.AcceptButton->Enabled;
            TestKey(VK_RETURN, true);
            if (d.ModalResult == 0)
                TestKey(VK_ESCAPE, true);
        });
        clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockSetCountdown));
        EXPECT_EQ(enabled, k.accepts) << k.typed.toStdString();
        EXPECT_EQ(countdown.Start.isValid(), k.accepts) << k.typed.toStdString();
        // The countdown is cleared after each case so an accepted one cannot make the next case
        // look accepted.
        countdown.Start = QDateTime();
        countdown.End = QDateTime();
    }
}

TEST_F(ClockTest, TheDialogShowsTheEndAndOffersStopOnlyWhileACountdownRuns)
{
    OpenClock();
    ASSERT_EQ(SetCountdown(QStringLiteral("1130")), IDOK);
    bool stopVisible = false;
    QString shown;
    OnModal<TWndEditClock>([&](TWndEditClock& d) {
        // The first dialog opens while a countdown runs: Stop is offered, the edit shows the end
        // with a colon, and then Stop is clicked.
        stopVisible = d.StopButton->Visible;
        shown = d.TimeEdit->GetText();
        EXPECT_EQ(d.TitleLabel->Text, LanguageText(QStringLiteral("ClockEdit")));
        EXPECT_EQ(d.EndLabel->Text, LanguageText(QStringLiteral("ClockFinish3")));
        EXPECT_EQ(d.Width, 252);
        EXPECT_EQ(d.Height, 140);
        Click(d.Handle, d.StopButton->Left + 4, d.StopButton->Top + 4);
    });
    clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockSetCountdown));
    EXPECT_TRUE(stopVisible);
    EXPECT_EQ(shown, QStringLiteral("11:30"));
    EXPECT_FALSE(countdown.Start.isValid()) << "stop ends the countdown";
    EXPECT_TRUE(clock->ElapsedText.isEmpty());
    // The second dialog opens with no countdown: Stop is hidden, the last end is still shown, and
    // Escape leaves the countdown as it is.
    OnModal<TWndEditClock>([&](TWndEditClock& d) {
        stopVisible = d.StopButton->Visible;
        shown = d.TimeEdit->GetText();
        TestKey(VK_ESCAPE, true);
    });
    clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockSetCountdown));
    EXPECT_FALSE(stopVisible);
    EXPECT_EQ(shown, QStringLiteral("11:30")) << "the last end is offered again";
    EXPECT_FALSE(countdown.Start.isValid()) << "cancel changes nothing";
}

TEST_F(ClockTest, ACountdownOutlivesTheWindowButNotItsEnd)
{
    OpenClock();
    ASSERT_EQ(SetCountdown(QStringLiteral("1030")), IDOK);
    // The clock is deleted while the countdown in the fixture lives on, and a new clock built on
    // it picks it up.
    delete clock;
    clock = nullptr;
    TestSetNow(At(10, 10));
    OpenClock();
    Tick();
    EXPECT_EQ(clock->ElapsedText, QStringLiteral("00:10")) << "reopened, the countdown runs on";
    delete clock;
    clock = nullptr;
    // Its end passes while the clock is closed, here even past midnight.
    TestSetNow(QDateTime(kDay.addDays(1), QTime(10, 5)));
    OpenClock();
    Tick();
    EXPECT_FALSE(countdown.Start.isValid());
    EXPECT_TRUE(clock->ElapsedText.isEmpty());
    EXPECT_TRUE(clock->FinishText.isEmpty());
}

TEST_F(ClockTest, MinimisingKeepsTheRightEdgeAndTheWindowOnTheScreen)
{
    const int full = CurrentStyle->ClockWindow.Size.cx, fullHeight = CurrentStyle->ClockWindow.Size.cy;
    const int small = CurrentStyle->ClockMinim.Size.cx;
    struct Case {
        const char* says;
        bool startMinimised;
        POINT at;
        POINT expected;
    };
    // The screen in these tests is 1024 by 768. Toggling keeps the right edge, so left becomes old
    // left + old width − new width, and the window is then pulled back on screen. For example,
    // restoring at x 10 gives 10 + small − full, which is below 0, so the left edge becomes 0.
    const Case cases[] = {
        {"minimised at the right edge", false, {1024 - full, 100}, {1024 - small, 100}},
        {"restored at the right edge", true, {1024 - small, 100}, {1024 - full, 100}},
        {"restored near the left edge", true, {10, 100}, {0, 100}},
        {"restored near the bottom", true, {400, 720}, {400 + small - full, 768 - fullHeight}},
        {"minimised in the middle", false, {300, 300}, {300 + full - small, 300}},
    };
    for (const Case& k : cases) {
        OpenClock(k.startMinimised);
        clock->SetPosition(k.at.x, k.at.y);
        clock->HandleCommand(*std::make_unique<TWndCommand>(clock, kClockMinimise));
        EXPECT_EQ(clock->Minimised, !k.startMinimised) << k.says;
        EXPECT_EQ(clock->Left, k.expected.x) << k.says;
        EXPECT_EQ(clock->Top, k.expected.y) << k.says;
        RECT window;
        // The native window's rectangle must match the new position and width too.
        GetWindowRect(clock->Handle, &window);
        EXPECT_EQ(window.left, k.expected.x) << k.says;
        EXPECT_EQ(window.right - window.left, k.startMinimised ? full : small) << k.says;
        delete clock;
        clock = nullptr;
    }
}

TEST_F(ClockTest, ANewClockIsCentredAndItsButtonsSitAtTheTopRight)
{
    OpenClock();
    const TStyleClockWindow& style = CurrentStyle->ClockWindow;
    EXPECT_EQ(clock->Left, (1024 - style.Size.cx) / 2);
    EXPECT_EQ(clock->Top, (768 - style.Size.cy) / 2);
    const RECT& cl = clock->Background->BackInfo.ClRect;
    // Close ends 4 pixels short of the client area's right inset, Minimise sits just left of it,
    // and Set sits at the bottom-left corner of the client area.
    EXPECT_EQ(clock->CloseButton->Left, style.Size.cx - cl.right - clock->CloseButton->Width - 4);
    EXPECT_EQ(clock->CloseButton->Top, cl.top);
    EXPECT_EQ(clock->MinimButton->Left + clock->MinimButton->Width, clock->CloseButton->Left);
    EXPECT_EQ(clock->SetButton->Left, cl.left);
    EXPECT_EQ(clock->SetButton->Top + clock->SetButton->Height, style.Size.cy - cl.bottom);
    EXPECT_TRUE(clock->SetButton->Visible);
    // A single timer drives the clock, at the kClockTick interval.
    ASSERT_EQ(TestTimers(clock->Handle).size(), 1u);
    EXPECT_EQ(TestTimers(clock->Handle)[0].interval, kClockTick);
}

TEST_F(ClockTest, TheCloseButtonFreesTheClockThroughItsWindow)
{
    OpenClock();
    bool destroyed = false;
    // OnDestroy and the Liveness weak pointer show that the window freed the object itself; the
    // click posts its work, so the posted queue is processed first.
    clock->OnDestroy = [&] { destroyed = true; };
    const std::weak_ptr<const bool> life = clock->Liveness();
    Click(clock->Handle, clock->CloseButton->Left + 4, clock->CloseButton->Top + 4);
    TestProcessPosted();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsAlive(life));
    // The clock is already freed, so TearDown must not delete it again.
    clock = nullptr;
}

TEST(ClockTextTest, SpansAndTypedTimesRead)
{
    // Spans are whole seconds floored to minutes: 59 gives 00:00, and 3·3600 + 7·60 + 5 = 11225
    // gives 03:07.
    EXPECT_EQ(ClockSpanText(0), QStringLiteral("00:00"));
    EXPECT_EQ(ClockSpanText(59), QStringLiteral("00:00"));
    EXPECT_EQ(ClockSpanText(3 * 3600 + 7 * 60 + 5), QStringLiteral("03:07"));
    // A one-digit hour and a leading space are read, while 24:00, a one-digit minute, blanks and
    // letters give an invalid QTime.
    const std::pair<const char*, QTime> times[] = {
        {"9:05", QTime(9, 5)}, {" 9:05", QTime(9, 5)}, {"19:30", QTime(19, 30)}, {"00:00", QTime(0, 0)},
        {"24:00", QTime()},    {"9:5", QTime()},       {"  :  ", QTime()},       {"ab:cd", QTime()},
    };
    for (const auto& [text, time] : times)
        EXPECT_EQ(ReadClockTime(QString::fromLatin1(text)), time) << text;
}

}  // namespace
