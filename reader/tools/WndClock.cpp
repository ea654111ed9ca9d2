/*
 * Runs a small always-on-top clock window that draws an analogue face, the time in digits and an
 * optional countdown, plus the dialog that sets the countdown's end. A one-second window timer
 * refreshes CurrentTime and repaints. Each paint first recomputes the countdown texts, ending the
 * countdown once its end has come. The countdown lives in a TClockCountdown the window only
 * references, and EditCountdown writes into it from the dialog's result. ApplyStyle must run
 * before the window is shown, since it copies both forms' sizes and backgrounds that SetMinimised
 * and painting read.
 */
#include "reader/tools/WndClock.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/ModalDialog.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kHourHand = 20, kMinuteHand = 25, kSecondHand = 28;
constexpr int kEditClockWidth = 252, kEditClockHeight = 140;
constexpr int kTimeEditWidth = 80;
constexpr float kTimeEditFontSize = 18;
// Hours from the right, so that "9:30" and "19:30" both fill the field.
const QString kTimeMask = QStringLiteral("!90:00;1;_");

// Takes the parts both forms share; the full form's clock centre and digital position are read
// separately in ApplyStyle.
void CopyForm(TWndClock::TClockForm& form, const TStyleClockMinim& style)
{
    form.BackgImage = style.BackgImage;
    form.BackInfo = style.BackInfo;
    form.Size = style.Size;
    form.ElapsedPos = style.ElapsedPos;
    form.FinishPos = style.FinishPos;
    form.ValueFont.AssignFont(style.TimeFont);
}

// Every hand ends in an arrow; the round start is asked for only by the hour hand.
std::unique_ptr<Gdiplus::Pen> HandPen(Gdiplus::ARGB colour, float width, bool roundStart)
{
    auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(colour), width);
    pen->SetEndCap(Gdiplus::LineCapArrowAnchor);
    if (roundStart)
        pen->SetStartCap(Gdiplus::LineCapRoundAnchor);
    return pen;
}

// An empty text draws nothing, so clearing ElapsedText and FinishText is enough to make the
// countdown disappear.
void DrawValue(Gdiplus::Graphics* graphics, const QString& text, TTextFont& font, POINT at)
{
    if (!text.isEmpty())
        Gdiplus::DrawString(graphics, text, font.GetFont(), Gdiplus::PointF(float(at.x), float(at.y)), nullptr,
                            font.GetBrush());
}

}  // namespace

// Negative spans show as 00:00, and seconds below a whole minute are dropped, e.g. 3725 seconds
// gives 1 hour and 125 / 60 = 2 minutes, "01:02".
QString ClockSpanText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    return QString::asprintf("%02i:%02i", int(seconds / 3600), int(seconds % 3600 / 60));
}

// The pattern only checks the shape, so "25:00" still matches, but QTime(25, 0) is invalid and so
// is the result, as it is for "9:60".
QTime ReadClockTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QTime();
    return QTime(match.captured(1).toInt(), match.captured(2).toInt());
}

// ---- TWndClock ----

TWndClock::TWndClock(TClockCountdown& countdown) : Countdown(countdown)
{
    TopMost = true;
    CloseButton = AddButton(kClockClose, QStringLiteral("DlgCerrar.png"));
    MinimButton = AddButton(kClockMinimise, QStringLiteral("DlgMinim.png"));
    SetButton = AddButton(kClockSetCountdown, QStringLiteral("DlgRelojCambiar.png"));
    // All three hands start black; ApplyStyle recolours them with the style's arrow colour.
    const Gdiplus::ARGB black = ColorToGdiColor(0, 255);
    SecondPen = HandPen(black, 1.0f, false);
    MinutePen = HandPen(black, 3.0f, false);
    HourPen = HandPen(black, 3.0f, true);
}

TWndClock::~TWndClock() = default;

// A tool window with a caption, the strip it is moved by: a window the desktop raises and
// focuses, not a pop-up.
void TWndClock::CreateParams(DWORD& style, DWORD& exStyle)
{
    style = WS_POPUP | WS_CAPTION;
    exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

void TWndClock::ApplyStyle(const TStyleClockWindow& full, const TStyleClockMinim& minim)
{
    // Both forms are copied on every style change, so switching between them later needs no style
    // at hand.
    CopyForm(FullForm, full);
    CopyForm(MinimForm, minim);
    ClockCentre = full.OrgPoint;
    DigitalPos = full.HotPoint;
    const Gdiplus::ARGB colour = ColorToGdiColor(full.ArrowColor, 255);
    for (Gdiplus::Pen* pen : {SecondPen.get(), MinutePen.get(), HourPen.get()})
        pen->SetColor(Gdiplus::Color(colour));
    // Centres on the screen only while no window handle exists; a restyle of an open clock leaves
    // it where the user put it.
    if (!Handle)
        SetPosition((GetSystemMetrics(SM_CXSCREEN) - full.Size.cx) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - full.Size.cy) / 2);
    // Called with the current value, so the change test in SetMinimised is false and the active
    // form's background and size are applied without moving the window sideways.
    SetMinimised(Minimised);
}

// Changing the form keeps the right edge where it was, so the buttons stay under the mouse; the
// window never leaves the screen on either side.
void TWndClock::SetMinimised(bool value)
{
    const int oldWidth = Width;
    const bool changed = value != Minimised;
    Minimised = value;
    const TClockForm& form = Form();
    Background->SetBackInfo(form.BackInfo);
    Background->SetImage(StylePackage, form.BackgImage);
    Background->SetBackMode(bmNineGrid);
    const int width = form.Size.cx, height = form.Size.cy;
    // Example: a full width of 300 shrinking to 120 at Left 500 gives left 680, so the right edge
    // stays at 800.
    int left = changed ? Left + oldWidth - width : Left;
    int top = Top;
    // Clamps after the shift, so the window is pulled back inside the screen on each side; a form
    // wider than the screen ends at 0.
    left = std::max(std::min(left, GetSystemMetrics(SM_CXSCREEN) - width), 0);
    top = std::max(std::min(top, GetSystemMetrics(SM_CYSCREEN) - height), 0);
    SetBounds(left, top, width, height);
    Background->SetSize(width, height);
    // Buttons are placed after the new size and background, since their positions come from Width,
    // Height and the client rect.
    LayoutButtons();
    Update();
}

void TWndClock::Resize(int width, int height)
{
    // A resize from outside also re-places the buttons against the new width and height.
    TWndDialog::Resize(width, height);
    LayoutButtons();
}

void TWndClock::LayoutButtons()
{
    const RECT& cl = Background->BackInfo.ClRect;
    // The close button sits 4 pixels inside the client rect's right inset, the minimise button
    // directly to its left.
    CloseButton->MoveTo(Width - cl.right - CloseButton->Width - 4, cl.top);
    const QString minimImage = Minimised ? QStringLiteral("DlgMaxim.png") : QStringLiteral("DlgMinim.png");
    // The image is only set when it differs, so repeated layouts do not reload it.
    if (MinimButton->ImageName != minimImage)
        MinimButton->SetImageName(minimImage);
    MinimButton->MoveTo(CloseButton->Left - MinimButton->Width, cl.top);
    SetButton->MoveTo(cl.left, Height - cl.bottom - SetButton->Height);
    // The set button stands at the bottom left and only the full form offers it.
    SetButton->SetVisible(!Minimised);
}

void TWndClock::HandleCreated()
{
    // CurrentTime is set before the first paint so the hands never draw from an empty time.
    CurrentTime = Now();
    SetTimer(Handle, kClockTimer, kClockTick, nullptr);
    TWndDialog::HandleCreated();
}

void TWndClock::Timer(UINT_PTR id)
{
    // Any other timer belongs to the base dialog.
    if (id == kClockTimer)
        Tick();
    else
        TWndDialog::Timer(id);
}

void TWndClock::Tick()
{
    CurrentTime = Now();
    Update();
}

void TWndClock::HandEnds(const QTime& time, Gdiplus::PointF ends[3]) const
{
    constexpr double pi = std::numbers::pi;
    const int h = time.hour(), m = time.minute(), s = time.second();
    // Angles run clockwise from twelve; the hour hand also advances with the minutes, e.g. 3:30
    // gives (3 + 0.5) · π/6.
    const double angles[3] = {(h % 12 + m / 60.0) * pi / 6, m * pi / 30, s * pi / 30};
    const float lengths[3] = {kHourHand, kMinuteHand, kSecondHand};
    // Screen y grows downward, hence the minus: at 3:00 the hour angle is π/2 and the end is the
    // centre plus 20 pixels to the right.
    for (int i = 0; i < 3; ++i)
        ends[i] = Gdiplus::PointF(float(ClockCentre.x + std::sin(angles[i]) * lengths[i]),
                                  float(ClockCentre.y - std::cos(angles[i]) * lengths[i]));
}

void TWndClock::UpdateCountdown()
{
    // An invalid start means no countdown, and nothing is changed.
    if (!Countdown.Start.isValid())
        return;
    // Comparing full moments means an end past midnight is still seen as passed.
    if (CurrentTime >= Countdown.End) {
        Countdown.Start = QDateTime();
        ElapsedText.clear();
        FinishText.clear();
        return;
    }
    // Example: start 10:00, now 10:25:30, end 11:00 gives 1530 seconds "00:25" elapsed and 2070
    // seconds "00:34" left.
    ElapsedText = ClockSpanText(Countdown.Start.secsTo(CurrentTime));
    FinishText = ClockSpanText(CurrentTime.secsTo(Countdown.End));
}

void TWndClock::PaintControls(Gdiplus::Graphics* graphics)
{
    TWndDialog::PaintControls(graphics);
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    // The minimised form draws neither hands nor digital time, only the countdown at its own
    // positions.
    TClockForm& form = Minimised ? MinimForm : FullForm;
    if (!Minimised) {
        const QTime time = CurrentTime.time();
        Gdiplus::PointF ends[3];
        HandEnds(time, ends);
        const Gdiplus::Pen* pens[3] = {HourPen.get(), MinutePen.get(), SecondPen.get()};
        for (int i = 0; i < 3; ++i)
            graphics->DrawLine(pens[i], float(ClockCentre.x), float(ClockCentre.y), ends[i].X, ends[i].Y);
        DrawValue(graphics, QString::asprintf("%02i:%02i:%02i", time.hour(), time.minute(), time.second()),
                  form.ValueFont, DigitalPos);
    }
    // The countdown is refreshed here, once per paint, so a countdown that ends is cleared at the
    // next tick's repaint.
    UpdateCountdown();
    if (!Countdown.Start.isValid())
        return;
    DrawValue(graphics, ElapsedText, form.ValueFont, form.ElapsedPos);
    DrawValue(graphics, FinishText, form.ValueFont, form.FinishPos);
}

void TWndClock::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case kClockSetCountdown: EditCountdown(); break;
    // The window's going frees the clock; its destroy callback remembers where it was.
    case kClockClose: PostMessageW(Handle, WM_CLOSE, 0, 0); break;
    // Minimising toggles between the forms; SetMinimised keeps the right edge under the mouse.
    case kClockMinimise: SetMinimised(!Minimised); break;
    default: TWndDialog::HandleCommand(command); break;
    }
}

void TWndClock::EditCountdown()
{
    auto* dialog = new TWndEditClock;
    // The clock may be gone when the modal loop returns; the callback checks this before touching
    // any member.
    const std::weak_ptr<const bool> clockAlive = Liveness();
    dialog->SetTopMost(true);
    if (Countdown.End.isValid())
        dialog->SetEndTime(Countdown.End.time());
    dialog->SetStopVisible(Countdown.Start.isValid());
    // Set only when the callback ran against a living clock, so Update is never called on a freed
    // window.
    bool read = false;
    RunModalDialog(dialog, this, [&](TWndEditClock& edit, int result) {
        if (!IsAlive(clockAlive))
            return;
        read = true;
        if (result == IDOK) {
            const QDateTime now = Now();
            const QTime end = edit.GetEndTime();
            // The start is cut to the whole minute, so the elapsed span counts from the minute the
            // countdown was set.
            Countdown.Start = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
            // The end takes today's date; the dialog only accepts a time later than now, so the
            // end lies ahead on the same day.
            Countdown.End = QDateTime(now.date(), end);
        } else if (result == kClockStopResult) {
            Countdown.Start = QDateTime();
            ElapsedText.clear();
            FinishText.clear();
        }
    });
    if (read)
        Update();
}

// ---- TWndEditClock ----

TWndEditClock::TWndEditClock()
{
    Width = kEditClockWidth;
    Height = kEditClockHeight;
    TopMost = true;
    // The label's text, font and place come in ApplyStyle.
    EndLabel = AddLabel(0, 0);
    StopButton = AddButton(kClockStop, QStringLiteral("DlgDetener.png"));
    TimeEdit = new TCtrlEdit;
    TimeEdit->Width = kTimeEditWidth;
    TimeEdit->SetVisible(true);
    TimeEdit->SetEditMask(kTimeMask);
    // Each edit re-checks the typed time, enabling Accept only for a future time.
    TimeEdit->OnChange = [this](TCtrlEdit*) { TimeChanged(); };
    TimeEdit->SetOwnerWindow(this);
}

void TWndEditClock::ApplyStyle(const TStyleInputDialog& style)
{
    TWndInputDialog::ApplyStyle(style);
    const RECT& cl = Background->BackInfo.ClRect;
    TitleLabel->SetText(LanguageText(QStringLiteral("ClockEdit")));
    EndLabel->SetFont(style.LabelFont);
    EndLabel->SetText(LanguageText(QStringLiteral("ClockFinish3")));
    // The label's place comes from the client rect, and the time field sits 4 pixels under it.
    EndLabel->MoveTo(cl.left, cl.top + 8);
    TTextFont font(style.EditFont);
    font.SetSize(kTimeEditFontSize);
    TimeEdit->SetFont(font);
    TimeEdit->MoveTo(cl.left, EndLabel->Top + EndLabel->Height + 4);
    // Stop stands left of the close button, on its row.
    StopButton->MoveTo(CloseButton->Left - StopButton->Width - 4, CloseButton->Top);
}

void TWndEditClock::HandleCreated()
{
    TWndInputDialog::HandleCreated();
    // An end time given before the handle existed is written now, since SetEndTime could not reach
    // the edit then.
    if (EndTime.isValid())
        TimeEdit->SetText(EndTime.toString(QStringLiteral("hh:mm")));
    // Sets Accept's state for the text the dialog opens with.
    TimeChanged();
    SetFocusedControl(TimeEdit);
}

void TWndEditClock::SetEndTime(const QTime& time)
{
    EndTime = time;
    // Without a handle the time is only stored and HandleCreated writes it.
    if (EndTime.isValid() && Handle)
        TimeEdit->SetText(EndTime.toString(QStringLiteral("hh:mm")));
}

QTime TWndEditClock::GetEndTime() const
{
    const QTime time = ReadClockTime(TimeEdit->GetText());
    if (!time.isValid())
        throw Exception(LanguageText(QStringLiteral("ClockTimeError")));
    return time;
}

void TWndEditClock::SetStopVisible(bool value) { StopButton->SetVisible(value); }

bool TWndEditClock::IsFutureTime(const QString& text)
{
    const QTime time = ReadClockTime(text);
    // Compares times of day only: an end at 23:00 typed at 22:00 counts, one at 01:00 does not.
    return time.isValid() && time > Now().time();
}

void TWndEditClock::TimeChanged()
{
    AcceptButton->SetEnabled(IsFutureTime(TimeEdit->GetText()));
    Update();
}

// An end that has passed while the dialog stood open is refused like one typed in the past.
void TWndEditClock::HandleCommand(TWndCommand& command)
{
    if (command.Code == kClockStop) {
        // Ends the dialog with the result that EditCountdown reads as stop.
        ModalResult = kClockStopResult;
        return;
    }
    if (command.Code == kDialogAccept && !IsFutureTime(TimeEdit->GetText())) {
        // Disables Accept again and keeps the dialog open instead of accepting.
        TimeChanged();
        return;
    }
    TWndInputDialog::HandleCommand(command);
}
