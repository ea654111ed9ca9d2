#pragma once
// The two skinned bars of a movie window: the title and the window buttons on top; transport,
// position, sound and the two clocks below. They own their controls, the style's background
// picture that skins them and the window's margins, the font and brushes, and one buffer each,
// so that the position updates repaint only the bottom bar. They also keep the mouse-activity
// clock that hides them in full screen.
#include "controls/base/CtrlList.h"
#include "platform/dshow/DShowTypes.h"
#include "platform/win32/WinTypes.h"
#include "windows/OffscreenBuffer.h"
#include "windows/StyleWindow.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TCtrlButton;
class TCtrlTrackBar;
namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
class SolidBrush;
}  // namespace Gdiplus

// Commands of the bar controls, and the end of the movie.
// clang-format off
enum TMovieCommand : int {
    kMovPlay = 201, kMovStop = 202, kMovPause = 203, kMovOpen = 204, kMovForw = 205, kMovBack = 206,
    kMovNext = 207, kMovPrev = 208, kMovPosition = 209, kMovSound = 210, kMovClose = 211, kMovPopup = 212,
    kMovMaximize = 213, kMovRestore = 214, kMovStretch = 215, kMovArrange = 216, kMovFinished = 217,
    kMovTimes = 218,
};
// clang-format on

constexpr std::uint32_t kBarsHideDelay = 4000;  // ms of stillness before the bars hide
constexpr std::uint32_t kBarsShowDelay = 1000;  // ms after hiding before a move shows them

// "   mm:ss" below an hour of duration, "hh:mm:ss" from one hour on; at most 8 characters.
QString FormatMovieClock(REFERENCE_TIME time, REFERENCE_TIME duration);

class TMovieBars {
public:
    // What every bar control reports: the sender, its command, its value and the phase.
    using TControlEvent = std::function<void(TCtrlObject* sender, int command, std::intptr_t value, int phase)>;

    explicit TMovieBars(TControlEvent onControl);
    ~TMovieBars();
    TMovieBars(const TMovieBars&) = delete;
    TMovieBars& operator=(const TMovieBars&) = delete;

    TCtrlList& Top() { return top_; }
    TCtrlList& Bottom() { return bottom_; }
    TCtrlButton* Button(int command) const;
    TCtrlTrackBar* BarPosition() const { return barPosition_; }
    TCtrlTrackBar* BarSound() const { return barSound_; }
    TCtrlButton* AddButton(TCtrlList& list, int command, const TStyleButton& part);

    // The style's controls (the top ones only once, the bottom ones again), colours and
    // geometry; the time-points button shows when asked.
    void Create(const TStyleVideoPlayer& style, bool showTimes);
    void ClearBottom();
    void LoadBackground(const TStyleVideoPlayer* style, bool active);
    void FreeBackground();
    bool HasBackground() const { return background_ != nullptr; }

    // Places every control, the title and the clocks for a client of that width, and sizes the
    // bar buffers.
    void Place(const TStyleVideoPlayer& style, int width);
    void PlaceButton(int command, const TStyleButton& part, int width, bool topBar);
    void SetTitleRight(int right) { titleRect_.right = right; }

    const std::array<int, pfCount>& Frame() const { return frame_; }
    TColor BackgColor() const { return backgColor_; }
    void SetTitleColor(TColor color);
    void SetClockColor(TColor color);
    void SetBackgColor(TColor color) { backgColor_ = color; }

    void PaintTop(Gdiplus::Graphics& graphics, int width, const QString& title);
    void PaintBottom(Gdiplus::Graphics& graphics, int width, REFERENCE_TIME position, REFERENCE_TIME duration);
    // The background's margin strips beside a video area (left, top, width, height).
    void PaintMargins(Gdiplus::Graphics& graphics, const RECT& area);
    // Paints the named bars into their buffers and copies each to its place on a client of that
    // height; nothing for a bar without buffer or height.
    void Repaint(HDC dc, int height, bool bottom, bool top, const QString& title, REFERENCE_TIME position,
                 REFERENCE_TIME duration);
    const TOffscreenBuffer& TopBuffer() const { return topBuffer_; }
    const TOffscreenBuffer& BottomBuffer() const { return bottomBuffer_; }

    // Either list holds a pressed control, or a control under the mouse.
    bool Captured() const { return top_.Captured || bottom_.Captured; }
    bool Hovered() const { return top_.CurrentControl || bottom_.CurrentControl; }
    // The mouse went elsewhere: no control stays drawn lit or pressed.
    void Leave();

    bool Hidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool AutoHide() const { return autoHide_; }
    void SetAutoHide(bool value) { autoHide_ = value; }
    std::uint32_t LastActivity() const { return lastActivity_; }
    // The mouse or the viewer did something now.
    void Touch();
    // The mouse stood still over the video, between the bars, for longer than the delay.
    bool IdleOverVideo(int y, int height) const;
    // A move of more than two pixels, long enough after the bars hid, brings them back.
    bool MoveShows(int dx, int dy) const;

private:
    TCtrlTrackBar* AddTrackBar(int command, const TStyleTrackBar& part);
    void PaintImage(Gdiplus::Graphics& graphics, int width, int rows, int sourceTop, int leftEnd, int rightEnd);

    TControlEvent onControl_;
    TCtrlList top_, bottom_;
    TCtrlTrackBar* barPosition_ = nullptr;
    TCtrlTrackBar* barSound_ = nullptr;
    TOffscreenBuffer topBuffer_{24}, bottomBuffer_{24};
    std::unique_ptr<Gdiplus::Bitmap> background_;
    std::unique_ptr<Gdiplus::SolidBrush> titleBrush_, clockBrush_;
    std::unique_ptr<Gdiplus::Font> font_;
    std::array<int, pfCount> frame_{};  // the style's bar geometry (BackInfo)
    TColor backgColor_ = 0;
    RECT titleRect_{};
    POINT clockPos_{}, clockLen_{};
    bool hidden_ = false;
    bool autoHide_ = true;
    std::uint32_t lastActivity_ = 0;
};
