#pragma once
// The reader's video window: one movie in a video player child, optionally a second movie shown
// small in a corner of it (TPictureInPicture), and two skinned bars (TMovieBars: title and window
// buttons on top; transport, position, sound and the two clocks below). In full screen the bars
// hide after four seconds without mouse activity. Graph events come back as window messages.
#include "media/players/MovieBars.h"
#include "media/players/PictureInPicture.h"
#include "media/players/VideoPlayer.h"
#include "platform/win32/WinGdi.h"
#include "windows/StyleWindow.h"

#include <array>
#include <functional>
#include <memory>

class TCtrlButton;
class TCtrlTrackBar;
class TMovieHostForm;
class TWndTimeList;
namespace Gdiplus {
class Bitmap;
class Graphics;
class Image;
}  // namespace Gdiplus

// Graph-event messages of the main and the second player.
constexpr UINT kMsgMainGraph = 1124;    // WM_USER + 100
constexpr UINT kMsgSecondGraph = 1125;  // WM_USER + 101
constexpr UINT kPositionInterval = 50;

// The video rectangle (left, top, width, height in RECT fields right = width, bottom = height)
// inside an area given as (0, 0, width, height); false when the movie has no size.
bool FitVideo(int areaWidth, int areaHeight, int videoWidth, int videoHeight, bool native, RECT& out);

// The window's shape from an 8-bit indexed mask (pixels above 128 are inside), scaled to the
// client size the way the bars scale their background: the fixed strips keep their size, the
// middle stretches. Owned by the caller; none for any other picture, or for a mask that leaves
// nothing to stretch.
HRGN BuildMaskRegion(Gdiplus::Bitmap& mask, const std::array<int, pfCount>& frame, int width, int height);

class TMovieWindow : public TWndBasic {
public:
    TMovieWindow();
    ~TMovieWindow() override;

    std::function<void(TCtrlObject* sender, int command, std::intptr_t value, int phase)> OnControlEvent;

    const QString& FileName() const { return fileName_; }
    const QString& TimePoints() const { return timePoints_; }
    const QString& ErrorText() const { return errorText_; }
    bool FormView() const { return formView_; }
    bool Zoomed() const { return zoomed_; }
    bool PlayerOpen() const { return playerOpen_; }
    bool PlayerTile() const { return playerTile_; }
    bool NoControls() const { return noControls_; }
    bool Stretch() const { return stretch_; }
    bool Loop() const { return loop_; }
    bool AutoPlay() const { return autoPlay_; }
    bool BarsHidden() const { return bars_.Hidden(); }
    bool AutoHide() const { return bars_.AutoHide(); }
    bool CloseAtEnd() const { return closeAtEnd_; }
    int PipCorner() const { return pip_.Corner(); }
    const std::array<int, pfCount>& Frame() const { return bars_.Frame(); }  // the style's bar geometry
    // The form that hosts the window, when one does; the window buttons act on it and, through
    // it, on the other movie forms.
    TMovieHostForm* HostForm() const { return hostForm_; }
    // The window that owns the reader's forms (the main form): new movie forms belong to it.
    HWND OwnerHandle() const { return ownerHandle_; }

    TVideoPlayer* Player() const { return player_; }
    TVideoPlayer* SecondPlayer() const { return pip_.Player(); }
    TWndTimeList* TimeList() const;
    const TStyleVideoPlayer* Style() const { return style_; }
    RECT VideoArea() const { return videoArea_; }  // left, top, width, height
    RECT VideoRect() const { return videoRect_; }  // left, top, width, height
    RECT PipRect() const { return pip_.Rect(); }   // left, top, right, bottom
    std::uint32_t LastActivity() const { return bars_.LastActivity(); }
    TCtrlList& TopControls() { return bars_.Top(); }
    TCtrlList& BottomControls() { return bars_.Bottom(); }
    TCtrlButton* Button(int command) const { return bars_.Button(command); }
    TCtrlTrackBar* BarPosition() const { return bars_.BarPosition(); }
    TCtrlTrackBar* BarSound() const { return bars_.BarSound(); }

    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    void SetSecondFileName(const QString& fileName) { secondFileName_ = fileName; }
    void SetHostForm(TMovieHostForm* form) { hostForm_ = form; }
    void SetOwnerHandle(HWND owner) { ownerHandle_ = owner; }
    void SetAutoHide(bool value) { bars_.SetAutoHide(value); }
    void SetPipCorner(int corner) { pip_.SetCorner(corner); }
    void SetStyle(const TStyleVideoPlayer* style);
    void SetPreviewImage(Gdiplus::Image* image);
    void SetFormView(bool value);
    void SetZoomed(bool value);
    void SetPlayerOpen(bool value);
    void SetPlayerTile(bool value);
    void SetNoControls(bool value);
    void SetStretch(bool value);
    void SetActive(bool value);
    void SetLoop(bool value) { loop_ = value; }
    void SetAutoPlay(bool value) { autoPlay_ = value; }
    void SetBarsHidden(bool hide);
    void SetTimePoints(const QString& text);
    void SetTitleColor(TColor color);
    void SetClockColor(TColor color);
    void SetBackgColor(TColor color) { bars_.SetBackgColor(color); }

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
    TMovieBars& Bars() { return bars_; }
    TCtrlButton* AddBarButton(TCtrlList& list, int command, const TStyleButton& part);
    void PlaceButton(int command, const TStyleButton& part, bool topBar);
    const TStyleVideoPlayer* style_ = nullptr;

private:
    void PlayerStateChanged(int state);
    void PaintWindow(HDC dc);
    void RepaintBarsOn(HDC dc, bool bottom, bool top);
    void PaintVideoArea(Gdiplus::Graphics& graphics);
    void HandleMouseMessage(UINT message, int x, int y);
    void OpenAnotherMovie();
    void OpenTimeList();
    void EndFastMotion();
    int BarY(int y) const;

    QString title_, fileName_, secondFileName_, timePoints_, errorText_;
    bool formView_ = true;
    bool zoomed_ = false;
    bool playerOpen_ = true;
    bool playerTile_ = true;
    bool noControls_ = false;
    bool stretch_ = false;
    bool loop_ = false;
    bool autoPlay_ = false;
    bool active_ = true;
    bool closeAtEnd_ = true;
    TMovieHostForm* hostForm_ = nullptr;
    HWND ownerHandle_ = nullptr;
    TVideoPlayer* player_ = nullptr;
    TPictureInPicture pip_;
    TWndTimeList* timeList_ = nullptr;
    std::weak_ptr<const bool> timeListAlive_;
    TMovieBars bars_;
    Gdiplus::Image* preview_ = nullptr;
    RECT videoArea_{}, videoRect_{};
    POINT lastMouse_{};
    bool dragging_ = false;
    POINT dragCursor_{};
    int dragLeft_ = 0, dragTop_ = 0;
    int savedState_ = 0;
    bool timerOn_ = false;
    bool fastMotion_ = false;  // a fast button's press set the rate
};
