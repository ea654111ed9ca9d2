#pragma once
// The reader's video window: one movie in a video player child, optionally a second movie shown
// small in a corner of it, and two skinned bars drawn by the window itself (title and window
// buttons on top; transport, position, sound and the two clocks below). In full screen the bars
// hide after four seconds without mouse activity. Graph events come back as window messages.
#include "controls/base/CtrlList.h"
#include "media/players/VideoPlayer.h"
#include "platform/win32/WinGdi.h"
#include "windows/StyleWindow.h"

#include <array>
#include <functional>
#include <memory>

class TCtrlButton;
class TCtrlTrackBar;
class TBmpBuffer;
class TMovieHostForm;
class TWndTimeList;
namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
class Image;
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

// Graph-event messages of the main and the second player.
constexpr UINT kMsgMainGraph = 1124;            // WM_USER + 100
constexpr UINT kMsgSecondGraph = 1125;          // WM_USER + 101
constexpr std::uint32_t kBarsHideDelay = 4000;  // ms of stillness before the bars hide
constexpr std::uint32_t kBarsShowDelay = 1000;  // ms after hiding before a move shows them
constexpr UINT kPositionInterval = 50;

// The video rectangle (left, top, width, height in RECT fields right = width, bottom = height)
// inside an area given as (0, 0, width, height); false when the movie has no size.
bool FitVideo(int areaWidth, int areaHeight, int videoWidth, int videoHeight, bool native, RECT& out);
// "   mm:ss" below an hour of duration, "hh:mm:ss" from one hour on; at most 8 characters.
QString FormatMovieClock(REFERENCE_TIME time, REFERENCE_TIME duration);

// The window's shape from an 8-bit indexed mask (pixels above 128 are inside), scaled to the
// client size the way the bars scale their background: the fixed strips keep their size, the
// middle stretches. Owned by the caller; none for any other picture, or for a mask that leaves
// nothing to stretch.
HRGN BuildMaskRegion(Gdiplus::Bitmap& mask, const std::array<int, pfCount>& frame, int width, int height);

class TMovieWindow : public TWndBasic {
public:
    TMovieWindow();
    ~TMovieWindow() override;

    QString Title, FileName, SecondFileName, TimePoints;
    bool FormView = true;
    bool Zoomed = false;
    bool PlayerOpen = true;
    bool PlayerTile = true;
    bool NoControls = false;
    bool Stretch = false;
    bool Loop = false;
    bool AutoPlay = false;
    bool Active = true;
    bool BarsHidden = false;
    bool AutoHide = true;
    bool CloseAtEnd = true;
    int PipCorner = 2;
    std::array<int, pfCount> Frame{};  // the style's bar geometry (BackInfo)
    TColor TitleColor = 0, ClockColor = 0, BackgColor = 0;
    std::function<void(TCtrlObject* sender, int command, std::intptr_t value, int phase)> OnControlEvent;
    // The form that hosts the window, when one does; the window buttons act on it and, through
    // it, on the other movie forms.
    TMovieHostForm* HostForm = nullptr;
    // The window that owns the reader's forms (the main form): new movie forms belong to it.
    HWND OwnerHandle = nullptr;
    QString ErrorText;

    TVideoPlayer* Player() const { return player_; }
    TVideoPlayer* SecondPlayer() const;
    TWndTimeList* TimeList() const;
    const TStyleVideoPlayer* Style() const { return style_; }
    RECT VideoArea() const { return videoArea_; }  // left, top, width, height
    RECT VideoRect() const { return videoRect_; }  // left, top, width, height
    RECT PipRect() const { return pipRect_; }      // left, top, right, bottom
    std::uint32_t LastActivity() const { return lastActivity_; }
    TCtrlList& TopControls() { return top_; }
    TCtrlList& BottomControls() { return bottom_; }
    TCtrlButton* Button(int command) const;
    TCtrlTrackBar* BarPosition() const { return barPosition_; }
    TCtrlTrackBar* BarSound() const { return barSound_; }

    void SetStyle(const TStyleVideoPlayer* style);
    void SetPreviewImage(Gdiplus::Image* image);
    void SetFormView(bool value);
    void SetZoomed(bool value);
    void SetPlayerOpen(bool value);
    void SetPlayerTile(bool value);
    void SetNoControls(bool value);
    void SetStretch(bool value);
    void SetActive(bool value);
    void SetLoop(bool value) { Loop = value; }
    void SetAutoPlay(bool value) { AutoPlay = value; }
    void SetBarsHidden(bool hide);
    void SetTimePoints(const QString& text);
    void SetTitleColor(TColor color);
    void SetClockColor(TColor color);
    void SetBackgColor(TColor color) { BackgColor = color; }

    bool OpenMovie(bool reportErrors);
    void CloseMovie();
    void Play();
    void Pause();
    void PlayPause();
    using TWndBasic::SetPosition;
    void SetPosition(REFERENCE_TIME time);
    void SetRate(double rate);
    void SetVolume(int value);
    void Step(int count);
    int GetVolume() const;
    REFERENCE_TIME GetPosition() const;
    REFERENCE_TIME GetDuration() const;
    void UpdatePosition();
    void Layout();
    void PlacePictureInPicture();
    void ControlEvent(TCtrlObject* sender, int command, std::intptr_t value, int phase);
    void PaintTo(Gdiplus::Graphics* graphics);
    void RepaintBars(bool bottom, bool top);
    void UpdateRegion();

    virtual void MouseMove(int x, int y);
    virtual void MouseDown(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void Restart();
    virtual void Finish();
    virtual void UpdateButtonVisibility();
    virtual void ButtonCommand(int command, std::intptr_t value);
    virtual void CreateControls();
    virtual void ClearControls();
    virtual void LoadBackground();
    virtual void FreeBackground();
    virtual void UpdateButtonStates();

    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Resize(int width, int height) override;
    void DestroyHandle() override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    TCtrlButton* AddBarButton(TCtrlList& list, int command, const TStyleButton& part);
    void PlaceButton(int command, const TStyleButton& part, bool topBar);
    RECT titleRect_{};
    const TStyleVideoPlayer* style_ = nullptr;

private:
    TCtrlTrackBar* AddBarTrackBar(int command, const TStyleTrackBar& part);
    void PlayerStateChanged(int state);
    void PaintWindow(HDC dc);
    void RepaintBarsOn(HDC dc, bool bottom, bool top);
    void PaintTopBar(Gdiplus::Graphics& graphics, int width);
    void PaintBottomBar(Gdiplus::Graphics& graphics, int width);
    void PaintVideoArea(Gdiplus::Graphics& graphics);
    void PaintBarImage(Gdiplus::Graphics& graphics, int width, int rows, int sourceTop, int leftEnd, int rightEnd);
    void HandleMouseMessage(UINT message, int x, int y);
    void OpenAnotherMovie();
    void OpenTimeList();
    bool InsideTopControl(int x, int y);
    void FreeSecondPlayer();
    void EndFastMotion();

    TVideoPlayer* player_ = nullptr;
    TVideoPlayer* second_ = nullptr;
    std::weak_ptr<const bool> secondAlive_;
    TWndTimeList* timeList_ = nullptr;
    std::weak_ptr<const bool> timeListAlive_;
    TCtrlList top_, bottom_;
    TCtrlTrackBar* barPosition_ = nullptr;
    TCtrlTrackBar* barSound_ = nullptr;
    std::unique_ptr<TBmpBuffer> topBuffer_, bottomBuffer_;
    std::unique_ptr<Gdiplus::Bitmap> background_;
    Gdiplus::Image* preview_ = nullptr;
    std::unique_ptr<Gdiplus::SolidBrush> titleBrush_, clockBrush_;
    std::unique_ptr<Gdiplus::Font> font_;
    RECT videoArea_{}, videoRect_{}, pipRect_{};
    POINT clockPos_{}, clockLen_{};
    POINT lastMouse_{};
    std::uint32_t lastActivity_ = 0;
    bool dragging_ = false;
    POINT dragCursor_{};
    int dragLeft_ = 0, dragTop_ = 0;
    int savedState_ = 0;
    bool timerOn_ = false;
    bool fastMotion_ = false;  // a fast button's press set the rate
};
