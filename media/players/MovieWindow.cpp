/*
 * Hosts the main movie in a video player child, an optional second movie through pip_, and the two
 * bars in bars_, and fits the video into whatever area the bars leave. Bar control events enter
 * through the bars_ callback into ControlEvent. That method handles the stretch, sound and
 * position controls itself, passes other commands to the virtual ButtonCommand, and then forwards
 * every event to OnControlEvent. Player state changes come back through OnState into
 * PlayerStateChanged, which keeps the second player, the position timer and the buttons in step.
 * Handlers that can run modal loops or close the window check Liveness() before touching members
 * again.
 */
#include "media/players/MovieWindow.h"

#include "controls/dialogs/WndFindMovie.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/MovieHostForm.h"
#include "media/players/WndTimeList.h"
#include "objects/MsgUtils.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTracking.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

namespace {

// The word is cast to short so that coordinates left of or above the window stay negative: a low
// word of 0xFFF6 gives -10.
int PointX(LPARAM lParam) { return short(LOWORD(std::uintptr_t(lParam))); }
int PointY(LPARAM lParam) { return short(HIWORD(std::uintptr_t(lParam))); }

}  // namespace

// a and b are the area's width and height, and w and h are the video's. For a 1280x720 video in a
// 640x480 area, native cannot apply because 640 < 1280. Then 480/720 is at least 640/1280, so
// height = 720*640/1280 = 360 and out = {0, 60, 640, 360}.
bool FitVideo(int a, int b, int w, int h, bool native, RECT& out)
{
    // On false, out is left untouched and Layout keeps the video's previous bounds.
    if (w <= 0 || h <= 0 || a <= 0 || b <= 0)
        return false;
    // Native size is used only when the whole video fits on both axes: a 320x240 video in 640x480
    // gives {160, 120, 320, 240}.
    if (native && a >= w && b >= h) {
        out = {(a - w) / 2, (b - h) / 2, w, h};
    } else if (double(b) / h >= double(a) / w) {
        // The product goes through 64 bits so that large sizes cannot overflow int before the
        // division.
        const int height = int(std::int64_t(h) * a / w);
        out = {0, (b - height) / 2, a, height};
    } else {
        const int width = int(std::int64_t(w) * b / h);
        out = {(a - width) / 2, 0, width, b};
    }
    return true;
}

// The window owns player_ and deletes it in DestroyHandle. bars_ reports every control event back
// into ControlEvent.
TMovieWindow::TMovieWindow()
    : player_(new TVideoPlayer), bars_([this](TCtrlObject* sender, int command, std::intptr_t value, int phase) {
          ControlEvent(sender, command, value, phase);
      })
{
    Width = 320;
    Height = 240;
    // DestroyHandle clears this callback before deleting the player, so a player being freed never
    // calls into the window.
    player_->OnState = [this](TVideoPlayer*, int state) { PlayerStateChanged(state); };
}

TMovieWindow::~TMovieWindow()
{
    Detach();
    // The owner's callback is dropped first, so teardown raises no events in the owner.
    OnControlEvent = nullptr;
    // The call is qualified, so this class's teardown runs; from a destructor no derived override
    // would be reached anyway.
    TMovieWindow::DestroyHandle();
}

// The players and the list go before the window, so that none of them hears its own window go
// and frees itself a second time.
void TMovieWindow::DestroyHandle()
{
    // The timer goes first, so UpdatePosition cannot run against a player that is being deleted.
    StopTimer();
    timerOn_ = false;
    // TimeList() returns null once the list has destroyed itself, so a list that is already gone
    // is not deleted again.
    if (TWndTimeList* list = TimeList())
        delete list;
    timeList_ = nullptr;
    pip_.Free();
    if (player_) {
        player_->OnState = nullptr;
        delete player_;
        player_ = nullptr;
    }
    TWndBasic::DestroyHandle();
}

// The raw pointer counts only while the list's liveness token is still alive.
TWndTimeList* TMovieWindow::TimeList() const { return timeList_ && IsAlive(timeListAlive_) ? timeList_ : nullptr; }

// The child video window is clipped out, so painting the bars and the background never draws over
// the movie.
void TMovieWindow::CreateParams(DWORD& style, DWORD&) { style |= WS_CLIPCHILDREN; }

// ---- settings ----

void TMovieWindow::SetStyle(const TStyleVideoPlayer* style)
{
    // A null style keeps the current one and its controls.
    if (!style)
        return;
    style_ = style;
    // The controls must exist before UpdateButtonVisibility, because it finds each button by its
    // command.
    CreateControls();
    UpdateButtonVisibility();
}

void TMovieWindow::SetPreviewImage(Gdiplus::Image* image)
{
    preview_ = image;
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

void TMovieWindow::SetFormView(bool value)
{
    formView_ = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetZoomed(bool value)
{
    zoomed_ = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetPlayerOpen(bool value)
{
    playerOpen_ = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetPlayerTile(bool value)
{
    playerTile_ = value;
    // Switching tiling off also drops the open flag, so the open button hides with the arrange
    // button.
    if (!value)
        playerOpen_ = false;
    UpdateButtonVisibility();
}

void TMovieWindow::SetNoControls(bool value)
{
    // Nothing is rebuilt when the value is unchanged.
    if (value == noControls_)
        return;
    noControls_ = value;
    UpdateRegion();
    Layout();
}

void TMovieWindow::SetStretch(bool value)
{
    if (value == stretch_)
        return;
    stretch_ = value;
    Layout();
}

void TMovieWindow::SetActive(bool value)
{
    if (value == active_)
        return;
    active_ = value;
    LoadBackground();
}

void TMovieWindow::SetBarsHidden(bool hide)
{
    // The bars hide only when asked to, in zoomed mode, and with auto-hide on; any other request
    // shows them. Touch runs on every call, even when the state stays as it is.
    const bool hidden = hide && zoomed_ && bars_.AutoHide();
    bars_.Touch();
    if (hidden == bars_.Hidden())
        return;
    bars_.SetHidden(hidden);
    Layout();
}

void TMovieWindow::SetTimePoints(const QString& text)
{
    if (text == timePoints_)
        return;
    timePoints_ = text;
    // The times button shows only when there are time points, and Resize then places the bars
    // again.
    if (TCtrlButton* times = Button(kMovTimes))
        times->SetVisible(!text.isEmpty());
    Resize(Width, Height);
}

void TMovieWindow::SetTitleColor(TColor color) { bars_.SetTitleColor(color); }

void TMovieWindow::SetClockColor(TColor color) { bars_.SetClockColor(color); }

// ---- controls ----

TCtrlButton* TMovieWindow::AddBarButton(TCtrlList& list, int command, const TStyleButton& part)
{
    return bars_.AddButton(list, command, part);
}

void TMovieWindow::CreateControls()
{
    bars_.Create(*style_, !timePoints_.isEmpty());
    LoadBackground();
}

void TMovieWindow::ClearControls() { bars_.ClearBottom(); }

void TMovieWindow::LoadBackground()
{
    bars_.LoadBackground(style_, active_);
    UpdateButtonStates();
}

void TMovieWindow::FreeBackground() { bars_.FreeBackground(); }

void TMovieWindow::UpdateButtonVisibility()
{
    // Every window button needs form view. Maximise and restore exclude each other through
    // zoomed_, and stretch shows only when zoomed.
    const auto show = [this](int command, bool visible) {
        if (TCtrlButton* button = Button(command))
            button->SetVisible(visible);
    };
    show(kMovClose, formView_);
    show(kMovArrange, formView_ && playerTile_);
    show(kMovStretch, formView_ && zoomed_);
    show(kMovRestore, formView_ && zoomed_);
    show(kMovMaximize, formView_ && !zoomed_);
    show(kMovOpen, formView_ && playerOpen_);
}

void TMovieWindow::UpdateButtonStates()
{
    // With no player the state counts as closed: play is enabled, and stop and pause are not.
    const int s = player_ ? player_->State : kVideoClosed;
    const auto enable = [this](int command, bool enabled) {
        if (TCtrlButton* button = Button(command))
            button->SetEnabled(enabled);
    };
    // An inactive window disables every control.
    for (int command : {kMovClose, kMovMaximize, kMovRestore, kMovArrange, kMovStretch, kMovOpen, kMovTimes})
        enable(command, active_);
    if (TCtrlTrackBar* sound = BarSound())
        sound->SetEnabled(active_);
    enable(kMovPlay, active_ && s != kVideoPlaying);
    // Stop and pause work both while playing and while in a toggled pause.
    enable(kMovStop, active_ && (s == kVideoPlaying || s == kVideoToggledPause));
    enable(kMovPause, active_ && (s == kVideoPlaying || s == kVideoToggledPause));
    // Each step button shares its place with a fast button. The step button shows only in a
    // toggled pause while the position bar is not held, and the fast button shows whenever its
    // step button does not.
    const bool stepping = active_ && s == kVideoToggledPause;
    // savedState_ is non-zero only between a press and a release on the position bar (see
    // ControlEvent).
    const bool pressing = savedState_ != 0;
    const bool rates = active_ && player_ && player_->CanChangeRate;
    for (const auto& [step, fast] : {std::pair{kMovNext, kMovForw}, std::pair{kMovPrev, kMovBack}}) {
        TCtrlButton* stepButton = Button(step);
        TCtrlButton* fastButton = Button(fast);
        if (stepButton) {
            stepButton->SetEnabled(stepping);
            stepButton->SetVisible(stepping && !pressing);
        }
        if (fastButton) {
            fastButton->SetEnabled(rates);
            fastButton->SetVisible(!(stepButton && stepButton->Visible));
        }
    }
    if (TCtrlTrackBar* position = BarPosition())
        position->SetEnabled(active_ && player_ && player_->Seekable);
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

// ---- geometry ----

void TMovieWindow::PlaceButton(int command, const TStyleButton& part, bool topBar)
{
    bars_.PlaceButton(command, part, Width, topBar);
}

void TMovieWindow::Resize(int width, int height)
{
    TWndBasic::Resize(width, height);
    // The zoomed flag follows the host form's maximised state, so the window buttons switch with
    // it.
    if (hostForm_)
        SetZoomed(hostForm_->WindowState == TWindowState::Maximized);
    // The bars are placed only with a style and a positive size; Layout still runs either way.
    if (style_ && width > 0 && height > 0)
        bars_.Place(*style_, width);
    Layout();
}

void TMovieWindow::Layout()
{
    const std::array<int, pfCount>& frame = bars_.Frame();
    const bool hidden = bars_.Hidden();
    // Hidden bars or no controls give the video the whole window; otherwise it gets the client
    // area minus the style's frame.
    if (hidden || noControls_)
        videoArea_ = {0, 0, Width, Height};
    else
        videoArea_ = {frame[pfLeft], frame[pfTop], Width - frame[pfLeft] - frame[pfRight],
                      Height - frame[pfTop] - frame[pfBottom]};
    RECT fitted{};
    // Native size is allowed only with stretch off and the bars shown, so a full screen with
    // hidden bars always scales the movie.
    if (player_ && FitVideo(videoArea_.right, videoArea_.bottom, player_->VideoWidth, player_->VideoHeight,
                            !stretch_ && !hidden, fitted)) {
        // FitVideo works relative to the area, so the frame's offset is added back. For example,
        // with a left frame of 10, a top frame of 30 and a fit of {0, 20, 300, 160}, the result is
        // {10, 50, 300, 160}.
        if (!noControls_ && !hidden) {
            fitted.left += frame[pfLeft];
            fitted.top += frame[pfTop];
        }
        player_->SetBounds(fitted.left, fitted.top, fitted.right, fitted.bottom);
        videoRect_ = fitted;
        PlacePictureInPicture();
    }
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

void TMovieWindow::PlacePictureInPicture() { pip_.Place(Width, Height, bars_.Frame()); }

// ---- playback ----

bool TMovieWindow::OpenMovie(bool reportErrors)
{
    // Clearing the text means an earlier failure neither blocks autoplay nor gets reported again.
    errorText_.clear();
    if (fileName_.isEmpty() || !player_)
        return false;
    bool opened = false;
    // The player posts its graph events to this window as kMsgMainGraph, and WndProc passes them
    // back to HandleGraphEvents.
    player_->NotifyMessage = int(kMsgMainGraph);
    player_->SetParentHandle(GetHandle());
    if (player_->Open(fileName_)) {
        opened = true;
        // The second movie opens only when the main one did. A failure here fills errorText_,
        // which both reports the error and blocks autoplay, while the method still returns true.
        if (!secondFileName_.isEmpty())
            pip_.Open(GetHandle(), kMsgSecondGraph, secondFileName_, errorText_);
        Layout();
    } else {
        errorText_ = player_->ErrorText;
    }
    if (!errorText_.isEmpty()) {
        if (reportErrors)
            MessageBoxHook(GetHandle(), errorText_, QStringLiteral("Error"), 0, MB_ICONERROR);
    } else if (autoPlay_) {
        Play();
    }
    return opened;
}

void TMovieWindow::CloseMovie()
{
    if (player_)
        player_->Close();
    if (TVideoPlayer* second = SecondPlayer())
        second->Close();
}

void TMovieWindow::Play()
{
    if (!player_)
        return;
    // A closed movie is opened first, with its errors reported. OpenMovie may show a modal message
    // box, and DestroyHandle nulls player_, hence the second check.
    if (player_->State == kVideoClosed)
        OpenMovie(true);
    if (player_)
        player_->Play();
}

void TMovieWindow::Pause()
{
    if (player_)
        player_->Pause();
}

void TMovieWindow::PlayPause()
{
    if (player_)
        player_->PlayPause();
}

void TMovieWindow::SetPosition(REFERENCE_TIME time)
{
    if (!player_)
        return;
    // Seeking a closed movie starts it first.
    if (player_->State == kVideoClosed)
        Play();
    player_->SetPosition(time);
    // The second movie seeks to the same time, and UpdatePosition moves the bar.
    if (TVideoPlayer* second = SecondPlayer())
        second->SetPosition(time);
    UpdatePosition();
}

void TMovieWindow::SetRate(double rate)
{
    // Rate, volume, step and restart always go to both players, so the corner movie keeps pace.
    for (TVideoPlayer* p : {player_, SecondPlayer()})
        if (p)
            p->SetRate(rate);
}

void TMovieWindow::SetVolume(int value)
{
    for (TVideoPlayer* p : {player_, SecondPlayer()})
        if (p)
            p->SetVolume(value);
}

void TMovieWindow::Step(int count)
{
    for (TVideoPlayer* p : {player_, SecondPlayer()})
        if (p)
            p->Step(count);
}

int TMovieWindow::GetVolume() const { return player_ ? player_->GetVolume() : 0; }

REFERENCE_TIME TMovieWindow::GetPosition() const { return player_ ? player_->GetPosition() : 0; }

REFERENCE_TIME TMovieWindow::GetDuration() const { return player_ ? player_->Duration : 0; }

void TMovieWindow::UpdatePosition()
{
    if (!player_)
        return;
    const REFERENCE_TIME position = player_->GetPosition();
    // The bar moves only when the position changed. The last mouse point is replayed, so the bar's
    // hover state follows a thumb moving under the cursor.
    if (TCtrlTrackBar* bar = BarPosition(); bar && position != bar->Position) {
        bar->SetPosition(position);
        bar->MouseMove(lastMouse_.x, BarY(lastMouse_.y));
        RepaintBars(true, false);
    }
    // The auto-hide check below runs only while playing in zoomed mode with the bars shown.
    if (player_->State != kVideoPlaying || bars_.Hidden() || !zoomed_)
        return;
    const HWND active = GetActiveWindow();
    // While another window is active, the idle time keeps being renewed, so the bars never hide
    // behind the user's back.
    if (active != ParentHandle && active != Handle) {
        bars_.Touch();
        return;
    }
    if (bars_.IdleOverVideo(lastMouse_.y, Height))
        SetBarsHidden(true);
}

void TMovieWindow::PlayerStateChanged(int state)
{
    TVideoPlayer* second = SecondPlayer();
    switch (state) {
    // Stop also arrives here (the stop button calls Pause): the timer stops and the movie returns
    // to 0.
    case kVideoPaused:
        if (second)
            second->Pause();
        StopTimer();
        timerOn_ = false;
        UpdatePosition();
        SetPosition(0);
        break;
    case kVideoPlaying:
        if (TCtrlTrackBar* sound = BarSound()) {
            // The sound bar's value is pushed to the player, then read back, so the bar shows the
            // volume the player really took.
            SetVolume(int(sound->Position));
            sound->SetPosition(GetVolume());
        }
        if (TCtrlTrackBar* bar = BarPosition())
            bar->SetMax(player_->Duration);
        if (second)
            second->Play();
        preview_ = nullptr;
        // The position timer is started once and fires every kPositionInterval (50) ms; timerOn_
        // prevents a second timer.
        if (!timerOn_) {
            StartTimer(kPositionInterval, 0, [this](int) { UpdatePosition(); });
            timerOn_ = true;
        }
        break;
    case kVideoToggledPause:
        if (second)
            second->PlayPause();
        break;
    case kVideoComplete:
        if (loop_)
            Restart();
        else
            Finish();
        // This return skips UpdateButtonStates for the complete state.
        return;
    default: break;
    }
    UpdateButtonStates();
}

void TMovieWindow::Restart()
{
    for (TVideoPlayer* p : {player_, SecondPlayer()})
        if (p)
            p->Restart();
}

void TMovieWindow::Finish()
{
    // The owner learns of the end through kMovFinished with a null sender, after the bars are
    // shown again.
    Pause();
    SetBarsHidden(false);
    if (OnControlEvent)
        OnControlEvent(nullptr, kMovFinished, 0, 0);
}

// ---- commands ----

void TMovieWindow::ControlEvent(TCtrlObject* sender, int command, std::intptr_t value, int phase)
{
    // The token is taken first because handlers below can run modal loops or close the window; the
    // owner is told only if the window survived.
    const auto life = Liveness();
    if (command == kMovStretch) {
        SetStretch(!stretch_);
    } else if (command == kMovSound) {
        if (phase == kTrackMove)
            SetVolume(int(value));
    } else if (command == kMovPosition) {
        // Touching the position bar of a movie that is not playing starts it and snaps the bar to
        // 0 instead of seeking.
        if (player_ && player_->State != kVideoPlaying) {
            Play();
            if (TCtrlTrackBar* bar = BarPosition())
                bar->SetPosition(0);
        } else if (phase == kTrackPress) {
            // While the thumb is held, both players are suspended, and savedState_ records the
            // press for the release.
            savedState_ = kVideoPlaying;
            for (TVideoPlayer* p : {player_, SecondPlayer()})
                if (p)
                    p->Suspend();
        } else if (phase == kTrackRelease) {
            // Both players resume only after a recorded press; savedState_ is then cleared, which
            // shows the step buttons again.
            if (savedState_ == kVideoPlaying)
                for (TVideoPlayer* p : {player_, SecondPlayer()})
                    if (p)
                        p->Resume();
            savedState_ = 0;
        } else if (phase == kTrackMove) {
            SetPosition(REFERENCE_TIME(value));
        }
    } else {
        ButtonCommand(command, value);
    }
    if (IsAlive(life) && OnControlEvent)
        OnControlEvent(sender, command, value, phase);
}

void TMovieWindow::ButtonCommand(int command, std::intptr_t value)
{
    switch (command) {
    case kMovPlay:
        // For these buttons only a value of 0 acts.
        if (value == 0)
            Play();
        break;
    case kMovStop:
        if (value == 0)
            Pause();
        break;
    case kMovPause:
        if (value == 0)
            PlayPause();
        break;
    case kMovOpen: OpenAnotherMovie(); break;
    case kMovForw:
    case kMovBack:
        // A non-zero value means the fast button is held: the rate becomes 4 forward or -4 back,
        // and returns to 1 on 0. fastMotion_ lets EndFastMotion undo a lost release.
        fastMotion_ = value != 0;
        SetRate(value == 0 ? 1.0 : command == kMovForw ? 4.0 : -4.0);
        break;
    // GetKeyState is negative while Ctrl is held, which makes a step of 5 frames instead of 1.
    case kMovNext: Step(GetKeyState(VK_CONTROL) < 0 ? 5 : 1); break;
    case kMovPrev: Step(GetKeyState(VK_CONTROL) < 0 ? -5 : -1); break;
    case kMovClose:
        if (value == 0) {
            Pause();
            SetBarsHidden(false);
            // Close is posted rather than sent, so the parent closes after this click's handling
            // has returned.
            PostMessageW(ParentHandle, WM_CLOSE, 0, 0);
        }
        break;
    case kMovMaximize:
    case kMovRestore:
        if (hostForm_) {
            SetCursor(nullptr);
            hostForm_->SetWindowState(command == kMovMaximize ? TWindowState::Maximized : TWindowState::Normal);
        }
        break;
    case kMovArrange:
        if (hostForm_)
            hostForm_->TileForms();
        break;
    case kMovTimes: OpenTimeList(); break;
    default: break;
    }
}

void TMovieWindow::OpenAnotherMovie()
{
    // Only a host form that accepts another movie opens the finder.
    if (!hostForm_ || !hostForm_->CanOpenAnother())
        return;
    const auto life = Liveness();
    const bool played = player_ && player_->State == kVideoPlaying;
    // While the dialog is open, the bars neither auto-hide nor close the window at the end, and a
    // playing movie is paused.
    bars_.SetAutoHide(false);
    closeAtEnd_ = false;
    auto finder = std::make_unique<TWndFindMovie>();
    if (CurrentStyle)
        finder->ApplyStyle(CurrentStyle->InputDialog);
    if (played)
        PlayPause();
    finder->SetParentHandle(GetHandle());
    RECT parent{};
    GetWindowRect(ParentHandle ? ParentHandle : GetHandle(), &parent);
    // The finder is centred on the parent. For example, with a parent spanning 100 to 900 and a
    // finder 400 wide, its left edge is 100 + (800 - 400)/2 = 300.
    finder->SetPosition(parent.left + (parent.right - parent.left - finder->Width) / 2,
                        parent.top + (parent.bottom - parent.top - finder->Height) / 2);
    const bool chosen = finder->ShowModal() == 1;
    // The modal loop may have destroyed the window; if so, nothing else is touched.
    if (!IsAlive(life))
        return;
    if (chosen && hostForm_)
        hostForm_->OpenAnotherMovie(ownerHandle_, finder->ElementCode, finder->ElementName, finder->ElementPath);
    if (played)
        PlayPause();
    finder.reset();
    bars_.Touch();
    bars_.SetAutoHide(true);
    closeAtEnd_ = true;
}

void TMovieWindow::OpenTimeList()
{
    // Only one time list is open at a time.
    if (TimeList())
        return;
    timeList_ = new TWndTimeList;
    timeListAlive_ = timeList_->Liveness();
    if (CurrentStyle)
        timeList_->ApplyStyle(CurrentStyle->InputDialog);
    timeList_->SetParentHandle(GetHandle());
    timeList_->MovieWindow = this;
    timeList_->TimePoints = timePoints_;
    // The list clears the pointer when it goes, and the liveness token covers the case where it is
    // freed without that callback.
    timeList_->OnDestroy = [this] { timeList_ = nullptr; };
    timeList_->Show(true);
}

// ---- messages ----

void TMovieWindow::HandleMouseMessage(UINT message, int x, int y)
{
    // The bars are fully hidden only in zoomed mode; in that state mouse activity first has to
    // bring them back.
    const bool fullHidden = bars_.Hidden() && zoomed_;
    if (message == WM_MOUSEMOVE) {
        if (noControls_)
            return;
        if (!fullHidden)
            bars_.Touch();
        else if (bars_.MoveShows(x - lastMouse_.x, y - lastMouse_.y))
            SetBarsHidden(false);
        // The cursor disappears while the bars are hidden in full screen.
        SetCursor(bars_.Hidden() && zoomed_ ? nullptr : LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
        MouseMove(x, y);
        return;
    }
    // A click on the corner movie moves it to the next corner and goes no further.
    if (message == WM_LBUTTONDOWN && pip_.Contains(x, y)) {
        pip_.NextCorner(Width, Height, bars_.Frame());
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        SetFocus(Handle);
        if (noControls_)
            return;
        // In hidden full screen a click only shows the bars again.
        if (fullHidden) {
            SetBarsHidden(false);
            return;
        }
        bars_.Touch();
        if (message == WM_LBUTTONDOWN)
            MouseDown(x, y);
        return;
    }
    if (message == WM_LBUTTONUP) {
        if (!noControls_)
            MouseUp(x, y);
        return;
    }
    // A double click on the top strip outside any control toggles maximise and restore, the same
    // as the buttons.
    if (message == WM_LBUTTONDBLCLK && formView_) {
        if (fullHidden)
            SetBarsHidden(false);
        else if (y < bars_.Frame()[pfTop] && !bars_.Top().ControlAt(x, y))
            ButtonCommand(zoomed_ ? kMovRestore : kMovMaximize, 0);
        bars_.Touch();
    }
}

LRESULT TMovieWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgMainGraph:
        if (player_)
            player_->HandleGraphEvents();
        return 0;
    case kMsgSecondGraph:
        if (TVideoPlayer* second = SecondPlayer())
            second->HandleGraphEvents();
        return 0;
    case WM_MOVE: {
        // Moves made by others (the page placing its child) keep the bounds true.
        Left = PointX(lParam);
        Top = PointY(lParam);
        const LRESULT result = TWndBasic::WndProc(hwnd, message, wParam, lParam);
        Layout();
        return result;
    }
    // The background is not erased because PaintWindow paints the whole client area, which avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        PaintWindow(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        // The handler can close the window, so lastMouse_ is written only if it survived.
        const auto life = Liveness();
        const int x = PointX(lParam), y = PointY(lParam);
        HandleMouseMessage(message, x, y);
        if (!IsAlive(life))
            return 0;
        lastMouse_ = {x, y};
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CAPTURECHANGED:
    case WM_MOUSELEAVE: {
        // A fast-motion button loses its release once the mouse is lost: the movie goes back to
        // its own speed whenever the capture leaves this window.
        if (message == WM_CAPTURECHANGED && HWND(lParam) != hwnd)
            EndFastMotion();
        // The capture taken by another window, or the mouse over another window while this one
        // does not hold it: the bars' controls no longer see the mouse. A capture the window let
        // go itself changes nothing: the mouse is still over it and its moves go on.
        const bool away = message == WM_CAPTURECHANGED ? HWND(lParam) && HWND(lParam) != hwnd : GetCapture() != hwnd;
        if (away) {
            bars_.Leave();
            RepaintBars(true, true);
        }
        return 0;
    }
    default: return TWndBasic::WndProc(hwnd, message, wParam, lParam);
    }
}

// The drag uses screen coordinates from GetCursorPos, because the client coordinates move along
// with the dragged parent.
void TMovieWindow::MouseMove(int x, int y)
{
    if (dragging_) {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (ParentHandle) {
            RECT r{};
            GetWindowRect(ParentHandle, &r);
            SetWindowPos(ParentHandle, nullptr, dragLeft_ + cursor.x - dragCursor_.x,
                         dragTop_ + cursor.y - dragCursor_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    }
    const bool topChanged = bars_.Top().MouseMove(x, y);
    // The bottom bar works in its own coordinates, hence BarY.
    const bool bottomChanged = bars_.Bottom().MouseMove(x, BarY(y));
    RepaintBars(bottomChanged, topChanged);
    // The capture follows the bars: it is held while a control holds the mouse and is released
    // otherwise.
    if (bars_.Captured())
        SetCapture(Handle);
    else if (GetCapture() == Handle)
        ReleaseCapture();
    // A hovered control needs WM_MOUSELEAVE, so that it can drop its hover state when the mouse
    // leaves.
    if (bars_.Hovered()) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = Handle;
        TrackMouseEvent(&track);
    }
}

void TMovieWindow::MouseDown(int x, int y)
{
    const auto life = Liveness();
    // Either bar's MouseDown can fire a command that destroys the window, so liveness is checked
    // after each one.
    const bool topHit = bars_.Top().MouseDown(x, y);
    if (!IsAlive(life))
        return;
    const bool bottomHit = bars_.Bottom().MouseDown(x, BarY(y));
    if (!IsAlive(life))
        return;
    RepaintBars(bottomHit, topHit);
    if (bars_.Captured()) {
        SetCapture(Handle);
    } else if (formView_ && !zoomed_ && !dragging_ && ParentHandle) {
        dragging_ = true;
        GetCursorPos(&dragCursor_);
        RECT r{};
        GetWindowRect(ParentHandle, &r);
        dragLeft_ = r.left;
        dragTop_ = r.top;
        SetCapture(Handle);
    }
}

void TMovieWindow::MouseUp(int x, int y)
{
    // The end of a drag is not passed on to the bars.
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
        return;
    }
    const auto life = Liveness();
    bars_.Top().MouseUp(x, y);
    if (!IsAlive(life))
        return;
    bars_.Bottom().MouseUp(x, BarY(y));
    if (!IsAlive(life))
        return;
    if (GetCapture() == Handle && !bars_.Captured())
        ReleaseCapture();
    // A fast button released away from itself still ends fast motion here.
    EndFastMotion();
    RepaintBars(true, true);
}

// A fast button let go away from it, or held while the window loses the mouse, fires no
// release: without this the movie would go on fast with no button held.
void TMovieWindow::EndFastMotion()
{
    // For example, with a Height of 240 and a bottom frame of 40, BarY maps window y 210 to 10 in
    // the bottom bar.
    if (!fastMotion_)
        return;
    fastMotion_ = false;
    SetRate(1.0);
}

// A window point in the bottom bar's own coordinates.
int TMovieWindow::BarY(int y) const { return y + bars_.Frame()[pfBottom] - Height; }
