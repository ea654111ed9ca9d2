/*
 * Builds, lays out and paints a movie window's two bars and tracks mouse activity for hiding them.
 * Create fills the control lists from a style, and Place positions the controls and sizes one
 * offscreen buffer per bar. Repaint then draws each bar into its buffer and copies it to the
 * window. Every button and track bar reports through the single onControl_ callback, and
 * lastActivity_ drives the timing of IdleOverVideo and MoveShows.
 */
#include "media/players/MovieBars.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/AudioPlayer.h"
#include "media/players/MediaGraph.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// TColor keeps red in the low byte, then green, then blue; alpha is forced to 255. For example,
// 0x0000FF gives opaque pure red.
Gdiplus::Color Opaque(TColor color)
{
    return Gdiplus::Color(255, BYTE(color & 0xFF), BYTE((color >> 8) & 0xFF), BYTE((color >> 16) & 0xFF));
}

// Bold, sized in pixels from the interface font size; a fixed family is the fallback when the
// program has none set.
std::unique_ptr<Gdiplus::Font> BarFont()
{
    const float size = float(ProgramFonts.InterfaceFontSize);
    if (ProgramFonts.InterfaceFontFamily)
        return std::make_unique<Gdiplus::Font>(ProgramFonts.InterfaceFontFamily.get(), size, Gdiplus::FontStyleBold,
                                               Gdiplus::UnitPixel);
    return std::make_unique<Gdiplus::Font>(QStringLiteral("Liberation Sans"), size, Gdiplus::FontStyleBold,
                                           Gdiplus::UnitPixel);
}

// The mouse went to another window (a dialog or menu a button opened, or simply away): a press
// on a bar's control ends away from it and the control under the mouse drops its hover and
// pressed look before the list forgets it, so that no button stays drawn lit.
void LeaveControls(TCtrlList& list)
{
    // A point far outside any control, so the control sees the mouse leave it.
    constexpr int kAway = -32768;
    if (TCtrlObject* control = list.CurrentControl) {
        // A held press is released first, at that outside point, then the hover is dropped.
        if (list.Captured)
            control->MouseUp(kAway, kAway);
        control->MouseMove(kAway, kAway);
    }
    list.ResetMouse();
}

// Layers paint bottom to top, so higher layers cover lower ones.
void PaintControls(TCtrlList& list, Gdiplus::Graphics& graphics)
{
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
        list.PaintLayer(&graphics, 0, 0, layer);
}

}  // namespace

// The layout follows the duration, not the time, so both clocks keep one width. With a 30-minute
// duration, 5 min 7 s gives "   05:07". With 1 h 10 min it gives "00:05:07".
QString FormatMovieClock(REFERENCE_TIME time, REFERENCE_TIME duration)
{
    const TMediaTimeParts t = SplitMediaTime(time);
    const QString text = SplitMediaTime(duration).Hours == 0
                             ? QString::asprintf("   %02i:%02i", int(t.Minutes), int(t.Seconds))
                             : QString::asprintf("%02i:%02i:%02i", int(t.Hours), int(t.Minutes), int(t.Seconds));
    // Cuts anything longer, such as a three-digit hour count, to 8 characters.
    return text.left(8);
}

// Both brushes start dark grey until Create applies the style's colours.
TMovieBars::TMovieBars(TControlEvent onControl)
    : onControl_(std::move(onControl)),
      titleBrush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 32, 32, 32))),
      clockBrush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 32, 32, 32))), font_(BarFont())
{
}

TMovieBars::~TMovieBars()
{
    ClearBottom();
    top_.Clear(true);
}

// ---- controls ----

TCtrlButton* TMovieBars::Button(int command) const
{
    // Top buttons are searched before bottom ones, and the first match wins. Controls that are not
    // buttons are skipped by the cast.
    for (const TCtrlList* list : {&top_, &bottom_})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* button = dynamic_cast<TCtrlButton*>(list->GetControl(i)); button && button->Action == command)
                return button;
    return nullptr;
}

TCtrlButton* TMovieBars::AddButton(TCtrlList& list, int command, const TStyleButton& part)
{
    TCtrlButton* button = part.CreateButton(nullptr);
    button->SetAction(command);
    // Forwards the button's own code and passes the event's fourth argument as both value and
    // phase.
    button->OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t, std::intptr_t phase) {
        onControl_(sender, code, phase, int(phase));
    };
    list.Add(button);
    return button;
}

// The bar's own command stays 0; the lambda reports the given command instead. Track bars always
// go to the bottom list.
TCtrlTrackBar* TMovieBars::AddTrackBar(int command, const TStyleTrackBar& part)
{
    auto* bar = new TCtrlTrackBar;
    bar->SetName(part.Name);
    bar->SetCommand(0);
    part.ApplyTo(bar);
    bar->OnCommand = [this, command](TCtrlObject* sender, int, std::intptr_t phase, std::intptr_t) {
        // The bar's own 64-bit position: the event's copy is cut to 32 bits, too short for the
        // 100-ns units of a long movie.
        onControl_(sender, command, std::intptr_t(static_cast<TCtrlTrackBar*>(sender)->Position), int(phase));
    };
    bottom_.Add(bar);
    return bar;
}

// The bottom bar is rebuilt on every call, but the top buttons are made only while the top list is
// empty. A restyle therefore keeps the top controls, including any a derived window added there.
void TMovieBars::Create(const TStyleVideoPlayer& s, bool showTimes)
{
    ClearBottom();
    if (top_.Count() == 0) {
        AddButton(top_, kMovClose, s.BtnClose);
        AddButton(top_, kMovMaximize, s.BtnMaximize);
        AddButton(top_, kMovRestore, s.BtnRestore);
        AddButton(top_, kMovArrange, s.BtnArrange);
        AddButton(top_, kMovStretch, s.BtnStretch);
    }
    const std::pair<int, const TStyleButton*> bottom[] = {
        {kMovOpen, &s.BtnOpen}, {kMovBack, &s.BtnBack}, {kMovPrev, &s.BtnPrev},
        {kMovPlay, &s.BtnPlay}, {kMovStop, &s.BtnStop}, {kMovPause, &s.BtnPause},
        {kMovNext, &s.BtnNext}, {kMovForw, &s.BtnForw}, {kMovTimes, &s.BtnTimes}};
    for (const auto& [command, part] : bottom) {
        TCtrlButton* button = AddButton(bottom_, command, *part);
        // Forward and back get the down action; next, previous and time points start hidden.
        if (command == kMovForw || command == kMovBack)
            button->SetDownAction(true);
        if (command == kMovNext || command == kMovPrev || command == kMovTimes)
            button->SetVisible(false);
    }
    // The sound bar starts at full volume; the position bar stays disabled until enabled
    // elsewhere.
    barSound_ = AddTrackBar(kMovSound, s.BarSound);
    barSound_->SetMax(kPlayerVolumeMax);
    barSound_->SetPosition(kPlayerVolumeMax);
    barPosition_ = AddTrackBar(kMovPosition, s.BarPosition);
    barPosition_->SetEnabled(false);
    // The time-points button is shown only when asked.
    if (TCtrlButton* times = Button(kMovTimes))
        times->SetVisible(showTimes);
    SetTitleColor(s.TitleColor);
    SetClockColor(s.ClockColor);
    SetBackgColor(s.BackgColor);
    frame_ = s.FrameSizes;
}

void TMovieBars::ClearBottom()
{
    bottom_.Clear(true);
    // Both bars lived in the bottom list, so their pointers must not outlive it.
    barPosition_ = barSound_ = nullptr;
}

// The old picture is freed in every case. The inactive image is used only when the window is
// inactive and the style names one; otherwise the normal background is used. Nothing loads without
// a style package.
void TMovieBars::LoadBackground(const TStyleVideoPlayer* style, bool active)
{
    FreeBackground();
    if (style && StylePackage) {
        const QString& name = active || style->InactImage.isEmpty() ? style->BackgImage : style->InactImage;
        if (!name.isEmpty())
            background_ = StylePackage->LoadImage(name);
    }
}

void TMovieBars::FreeBackground() { background_.reset(); }

void TMovieBars::SetTitleColor(TColor color) { titleBrush_ = std::make_unique<Gdiplus::SolidBrush>(Opaque(color)); }

void TMovieBars::SetClockColor(TColor color) { clockBrush_ = std::make_unique<Gdiplus::SolidBrush>(Opaque(color)); }

// ---- geometry ----

void TMovieBars::PlaceButton(int command, const TStyleButton& part, int width, bool topBar)
{
    // A missing button is skipped; the bar's height comes from the top or bottom frame size.
    if (TCtrlButton* button = Button(command))
        part.PlaceControl(button, width, topBar ? frame_[pfTop] : frame_[pfBottom]);
}

void TMovieBars::Place(const TStyleVideoPlayer& s, int width)
{
    const std::pair<int, const TStyleButton*> tops[] = {{kMovClose, &s.BtnClose},
                                                        {kMovMaximize, &s.BtnMaximize},
                                                        {kMovRestore, &s.BtnRestore},
                                                        {kMovArrange, &s.BtnArrange},
                                                        {kMovStretch, &s.BtnStretch}};
    for (const auto& [command, part] : tops)
        PlaceButton(command, *part, width, true);
    const std::pair<int, const TStyleButton*> bottoms[] = {
        {kMovOpen, &s.BtnOpen}, {kMovBack, &s.BtnBack}, {kMovPrev, &s.BtnPrev},
        {kMovPlay, &s.BtnPlay}, {kMovStop, &s.BtnStop}, {kMovPause, &s.BtnPause},
        {kMovNext, &s.BtnNext}, {kMovForw, &s.BtnForw}, {kMovTimes, &s.BtnTimes}};
    for (const auto& [command, part] : bottoms)
        PlaceButton(command, *part, width, false);
    s.BarSound.PlaceControl(barSound_, width, frame_[pfBottom]);
    s.BarPosition.PlaceControl(barPosition_, width, frame_[pfBottom]);
    int titleX = 0, titleY = 0;
    s.Title.CalcPosition(titleX, titleY, width, frame_[pfTop]);
    const TCtrlButton* stretch = Button(kMovStretch);
    const TCtrlButton* arrange = Button(kMovArrange);
    // The title ends at the stretch button if it shows, else at the arrange button, else at the
    // right edge.
    const int right = stretch && stretch->Visible ? stretch->Left : arrange ? arrange->Left : width;
    titleRect_ = {titleX, titleY, right, frame_[pfTop]};
    s.ClockPos.CalcPosition(clockPos_.x, clockPos_.y, width, frame_[pfBottom]);
    s.ClockLen.CalcPosition(clockLen_.x, clockLen_.y, width, frame_[pfBottom]);
    if (barPosition_) {
        const TCtrlButton* times = Button(kMovTimes);
        const int timesWidth = times && times->Visible ? times->Width : 0;
        // The position bar fills the rest of the bottom bar, less the right end and a visible
        // times button. For example, width 640, left 200, right end 10 and times 40 give 390. The
        // result is never negative.
        barPosition_->SetWidth(std::max(width - barPosition_->Left - frame_[pfBotRight] - timesWidth, 0));
    }
    // Each buffer is at least one pixel tall even when the style gives a bar no height.
    topBuffer_.Ensure(width, std::max(frame_[pfTop], 1));
    bottomBuffer_.Ensure(width, std::max(frame_[pfBottom], 1));
}

// ---- painting ----

void TMovieBars::PaintImage(Gdiplus::Graphics& graphics, int width, int rows, int sourceTop, int leftEnd, int rightEnd)
{
    const int iw = int(background_->GetWidth());
    graphics.DrawImage(background_.get(), Gdiplus::Rect(0, 0, leftEnd, rows), 0, sourceTop, leftEnd, rows,
                       Gdiplus::UnitPixel);
    graphics.DrawImage(background_.get(), Gdiplus::Rect(width - rightEnd, 0, rightEnd, rows), iw - rightEnd, sourceTop,
                       rightEnd, rows, Gdiplus::UnitPixel);
    graphics.DrawImage(background_.get(), Gdiplus::Rect(leftEnd, 0, width - leftEnd - rightEnd, rows), leftEnd,
                       sourceTop, std::max(iw - leftEnd - rightEnd, 0), rows, Gdiplus::UnitPixel);
}

void TMovieBars::PaintTop(Gdiplus::Graphics& graphics, int width, const QString& title)
{
    if (background_)
        PaintImage(graphics, width, frame_[pfTop], 0, frame_[pfTopLeft], frame_[pfTopRight]);
    else
        graphics.Clear(Opaque(backgColor_));
    if (!title.isEmpty()) {
        Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintAntiAlias);
        // Clipped to the title rectangle so a long title does not run under the buttons; the clip
        // is reset afterwards.
        graphics.SetClip(Gdiplus::Rect(titleRect_.left, titleRect_.top, titleRect_.right - titleRect_.left,
                                       titleRect_.bottom - titleRect_.top));
        Gdiplus::DrawString(&graphics, title, font_.get(),
                            Gdiplus::PointF(float(titleRect_.left), float(titleRect_.top)), nullptr, titleBrush_.get());
        graphics.ResetClip();
    }
    PaintControls(top_, graphics);
}

void TMovieBars::PaintBottom(Gdiplus::Graphics& graphics, int width, REFERENCE_TIME position, REFERENCE_TIME duration)
{
    if (background_)
        PaintImage(graphics, width, frame_[pfBottom], int(background_->GetHeight()) - frame_[pfBottom],
                   frame_[pfBotLeft], frame_[pfBotRight]);
    else
        graphics.Clear(Opaque(backgColor_));
    Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::DrawString(&graphics, FormatMovieClock(position, duration), font_.get(),
                        Gdiplus::PointF(float(clockPos_.x), float(clockPos_.y)), nullptr, clockBrush_.get());
    // The second clock shows the duration itself, formatted against itself.
    Gdiplus::DrawString(&graphics, FormatMovieClock(duration, duration), font_.get(),
                        Gdiplus::PointF(float(clockLen_.x), float(clockLen_.y)), nullptr, clockBrush_.get());
    PaintControls(bottom_, graphics);
}

// Stretches the image's middle rows (between the top and bottom frames) down the left and right
// margins. The area's right and bottom fields are used as width and height.
void TMovieBars::PaintMargins(Gdiplus::Graphics& graphics, const RECT& a)
{
    if (!background_)
        return;
    const int ih = int(background_->GetHeight()), iw = int(background_->GetWidth());
    const int rows = ih - frame_[pfTop] - frame_[pfBottom];
    graphics.DrawImage(background_.get(), Gdiplus::Rect(0, frame_[pfTop], frame_[pfLeft], a.bottom), 0, frame_[pfTop],
                       frame_[pfLeft], rows, Gdiplus::UnitPixel);
    graphics.DrawImage(background_.get(),
                       Gdiplus::Rect(frame_[pfLeft] + a.right, frame_[pfTop], frame_[pfRight], a.bottom),
                       iw - frame_[pfRight], frame_[pfTop], frame_[pfRight], rows, Gdiplus::UnitPixel);
}

void TMovieBars::Repaint(HDC dc, int height, bool bottom, bool top, const QString& title, REFERENCE_TIME position,
                         REFERENCE_TIME duration)
{
    if (top && frame_[pfTop] > 0)
        if (Gdiplus::Graphics* canvas = topBuffer_.Canvas()) {
            PaintTop(*canvas, topBuffer_.Width(), title);
            topBuffer_.CopyTo(dc);
        }
    if (bottom && frame_[pfBottom] > 0)
        if (Gdiplus::Graphics* canvas = bottomBuffer_.Canvas()) {
            PaintBottom(*canvas, bottomBuffer_.Width(), position, duration);
            // The bottom buffer is blitted so that it sits flush with the client's bottom edge.
            BitBlt(dc, 0, height - bottomBuffer_.Height(), bottomBuffer_.Width(), bottomBuffer_.Height(),
                   bottomBuffer_.DC(), 0, 0, SRCCOPY);
        }
}

// ---- mouse ----

void TMovieBars::Leave()
{
    LeaveControls(top_);
    LeaveControls(bottom_);
}

void TMovieBars::Touch() { lastActivity_ = GetTickCount(); }

// Only the band between the two bars counts. The unsigned difference of tick counts stays right
// across GetTickCount's wrap-around.
bool TMovieBars::IdleOverVideo(int y, int height) const
{
    return y >= frame_[pfTop] && y < height - frame_[pfBottom] &&
           std::uint32_t(GetTickCount() - lastActivity_) > kBarsHideDelay;
}

bool TMovieBars::MoveShows(int dx, int dy) const
{
    // Moves of up to two pixels on either axis count as jitter and are ignored.
    return (std::abs(dx) > 2 || std::abs(dy) > 2) && std::uint32_t(GetTickCount() - lastActivity_) > kBarsShowDelay;
}
