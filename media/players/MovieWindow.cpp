#include "media/players/MovieWindow.h"

#include "controls/dialogs/WndFindMovie.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/AudioPlayer.h"
#include "media/players/MovieHostForm.h"
#include "media/players/WndTimeList.h"
#include "objects/GdiHelpers.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinTracking.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"

namespace {

Gdiplus::Color Opaque(TColor color)
{
    return Gdiplus::Color(255, BYTE(color & 0xFF), BYTE((color >> 8) & 0xFF), BYTE((color >> 16) & 0xFF));
}

std::unique_ptr<Gdiplus::Font> BarFont()
{
    const float size = float(ProgramFonts.InterfaceFontSize);
    if (ProgramFonts.InterfaceFontFamily)
        return std::make_unique<Gdiplus::Font>(ProgramFonts.InterfaceFontFamily.get(), size, Gdiplus::FontStyleBold,
                                               Gdiplus::UnitPixel);
    return std::make_unique<Gdiplus::Font>(QStringLiteral("Liberation Sans"), size, Gdiplus::FontStyleBold,
                                           Gdiplus::UnitPixel);
}

int PointX(LPARAM lParam) { return short(LOWORD(std::uintptr_t(lParam))); }
int PointY(LPARAM lParam) { return short(HIWORD(std::uintptr_t(lParam))); }

// The mouse went to another window (a dialog or menu a button opened, or simply away): a press
// on a bar's control ends away from it and the control under the mouse drops its hover and
// pressed look before the list forgets it, so that no button stays drawn lit.
void LeaveControls(TCtrlList& list)
{
    constexpr int kAway = -32768;
    if (TCtrlObject* control = list.CurrentControl) {
        if (list.Captured)
            control->MouseUp(kAway, kAway);
        control->MouseMove(kAway, kAway);
    }
    list.ResetMouse();
}

}  // namespace

bool FitVideo(int a, int b, int w, int h, bool native, RECT& out)
{
    if (w <= 0 || h <= 0 || a <= 0 || b <= 0)
        return false;
    if (native && a >= w && b >= h) {
        out = {(a - w) / 2, (b - h) / 2, w, h};
    } else if (double(b) / h >= double(a) / w) {
        const int height = int(std::int64_t(h) * a / w);
        out = {0, (b - height) / 2, a, height};
    } else {
        const int width = int(std::int64_t(w) * b / h);
        out = {(a - width) / 2, 0, width, b};
    }
    return true;
}

TMovieWindow::TMovieWindow()
    : player_(new TVideoPlayer), titleBrush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 32, 32, 32))),
      clockBrush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 32, 32, 32))), font_(BarFont())
{
    Width = 320;
    Height = 240;
    player_->OnState = [this](TVideoPlayer*, int state) { PlayerStateChanged(state); };
}

TMovieWindow::~TMovieWindow()
{
    Detach();
    OnControlEvent = nullptr;
    TMovieWindow::DestroyHandle();
    ClearControls();
    top_.Clear(true);
}

// The players and the list go before the window, so that none of them hears its own window go
// and frees itself a second time.
void TMovieWindow::DestroyHandle()
{
    StopTimer();
    timerOn_ = false;
    if (TWndTimeList* list = TimeList())
        delete list;
    timeList_ = nullptr;
    FreeSecondPlayer();
    if (player_) {
        player_->OnState = nullptr;
        delete player_;
        player_ = nullptr;
    }
    TWndBasic::DestroyHandle();
}

TVideoPlayer* TMovieWindow::SecondPlayer() const { return second_ && IsAlive(secondAlive_) ? second_ : nullptr; }

TWndTimeList* TMovieWindow::TimeList() const { return timeList_ && IsAlive(timeListAlive_) ? timeList_ : nullptr; }

void TMovieWindow::FreeSecondPlayer()
{
    if (TVideoPlayer* second = SecondPlayer())
        delete second;
    second_ = nullptr;
    pipRect_ = {};
}

TCtrlButton* TMovieWindow::Button(int command) const
{
    for (const TCtrlList* list : {&top_, &bottom_})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* button = dynamic_cast<TCtrlButton*>(list->GetControl(i)); button && button->Action == command)
                return button;
    return nullptr;
}

void TMovieWindow::CreateParams(DWORD& style, DWORD&) { style |= WS_CLIPCHILDREN; }

// ---- settings ----

void TMovieWindow::SetStyle(const TStyleVideoPlayer* style)
{
    if (!style)
        return;
    style_ = style;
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
    FormView = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetZoomed(bool value)
{
    Zoomed = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetPlayerOpen(bool value)
{
    PlayerOpen = value;
    UpdateButtonVisibility();
}

void TMovieWindow::SetPlayerTile(bool value)
{
    PlayerTile = value;
    if (!value)
        PlayerOpen = false;
    UpdateButtonVisibility();
}

void TMovieWindow::SetNoControls(bool value)
{
    if (value == NoControls)
        return;
    NoControls = value;
    UpdateRegion();
    Layout();
}

void TMovieWindow::SetStretch(bool value)
{
    if (value == Stretch)
        return;
    Stretch = value;
    Layout();
}

void TMovieWindow::SetActive(bool value)
{
    if (value == Active)
        return;
    Active = value;
    LoadBackground();
}

void TMovieWindow::SetBarsHidden(bool hide)
{
    const bool hidden = hide && Zoomed && AutoHide;
    lastActivity_ = GetTickCount();
    if (hidden == BarsHidden)
        return;
    BarsHidden = hidden;
    Layout();
}

void TMovieWindow::SetTimePoints(const QString& text)
{
    if (text == TimePoints)
        return;
    TimePoints = text;
    if (TCtrlButton* times = Button(kMovTimes))
        times->SetVisible(!text.isEmpty());
    Resize(Width, Height);
}

void TMovieWindow::SetTitleColor(TColor color)
{
    TitleColor = color;
    titleBrush_ = std::make_unique<Gdiplus::SolidBrush>(Opaque(color));
}

void TMovieWindow::SetClockColor(TColor color)
{
    ClockColor = color;
    clockBrush_ = std::make_unique<Gdiplus::SolidBrush>(Opaque(color));
}

// ---- controls ----

TCtrlButton* TMovieWindow::AddBarButton(TCtrlList& list, int command, const TStyleButton& part)
{
    TCtrlButton* button = part.CreateButton(nullptr);
    button->SetAction(command);
    button->OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t, std::intptr_t phase) {
        ControlEvent(sender, code, phase, int(phase));
    };
    list.Add(button);
    return button;
}

TCtrlTrackBar* TMovieWindow::AddBarTrackBar(int command, const TStyleTrackBar& part)
{
    auto* bar = new TCtrlTrackBar;
    bar->SetName(part.Name);
    bar->SetCommand(0);
    part.ApplyTo(bar);
    bar->OnCommand = [this, command](TCtrlObject* sender, int, std::intptr_t phase, std::intptr_t) {
        // The bar's own 64-bit position: the event's copy is cut to 32 bits, too short for the
        // 100-ns units of a long movie.
        ControlEvent(sender, command, std::intptr_t(static_cast<TCtrlTrackBar*>(sender)->Position), int(phase));
    };
    bottom_.Add(bar);
    return bar;
}

void TMovieWindow::CreateControls()
{
    ClearControls();
    const TStyleVideoPlayer& s = *style_;
    if (top_.Count() == 0) {
        AddBarButton(top_, kMovClose, s.BtnClose);
        AddBarButton(top_, kMovMaximize, s.BtnMaximize);
        AddBarButton(top_, kMovRestore, s.BtnRestore);
        AddBarButton(top_, kMovArrange, s.BtnArrange);
        AddBarButton(top_, kMovStretch, s.BtnStretch);
    }
    const std::pair<int, const TStyleButton*> bottom[] = {
        {kMovOpen, &s.BtnOpen}, {kMovBack, &s.BtnBack}, {kMovPrev, &s.BtnPrev},
        {kMovPlay, &s.BtnPlay}, {kMovStop, &s.BtnStop}, {kMovPause, &s.BtnPause},
        {kMovNext, &s.BtnNext}, {kMovForw, &s.BtnForw}, {kMovTimes, &s.BtnTimes}};
    for (const auto& [command, part] : bottom) {
        TCtrlButton* button = AddBarButton(bottom_, command, *part);
        if (command == kMovForw || command == kMovBack)
            button->SetDownAction(true);
        if (command == kMovNext || command == kMovPrev || command == kMovTimes)
            button->SetVisible(false);
    }
    barSound_ = AddBarTrackBar(kMovSound, s.BarSound);
    barSound_->SetMax(kPlayerVolumeMax);
    barSound_->SetPosition(kPlayerVolumeMax);
    barPosition_ = AddBarTrackBar(kMovPosition, s.BarPosition);
    barPosition_->SetEnabled(false);
    if (TCtrlButton* times = Button(kMovTimes))
        times->SetVisible(!TimePoints.isEmpty());
    SetTitleColor(s.TitleColor);
    SetClockColor(s.ClockColor);
    SetBackgColor(s.BackgColor);
    Frame = s.FrameSizes;
    LoadBackground();
}

void TMovieWindow::ClearControls()
{
    bottom_.Clear(true);
    barPosition_ = barSound_ = nullptr;
}

void TMovieWindow::LoadBackground()
{
    FreeBackground();
    if (style_ && StylePackage) {
        const QString& name = Active || style_->InactImage.isEmpty() ? style_->BackgImage : style_->InactImage;
        if (!name.isEmpty())
            background_ = StylePackage->LoadImage(name);
    }
    UpdateButtonStates();
}

void TMovieWindow::FreeBackground() { background_.reset(); }

void TMovieWindow::UpdateButtonVisibility()
{
    const auto show = [this](int command, bool visible) {
        if (TCtrlButton* button = Button(command))
            button->SetVisible(visible);
    };
    show(kMovClose, FormView);
    show(kMovArrange, FormView && PlayerTile);
    show(kMovStretch, FormView && Zoomed);
    show(kMovRestore, FormView && Zoomed);
    show(kMovMaximize, FormView && !Zoomed);
    show(kMovOpen, FormView && PlayerOpen);
}

void TMovieWindow::UpdateButtonStates()
{
    const int s = player_ ? player_->State : kVideoClosed;
    const auto enable = [this](int command, bool enabled) {
        if (TCtrlButton* button = Button(command))
            button->SetEnabled(enabled);
    };
    for (int command : {kMovClose, kMovMaximize, kMovRestore, kMovArrange, kMovStretch, kMovOpen, kMovTimes})
        enable(command, Active);
    if (barSound_)
        barSound_->SetEnabled(Active);
    enable(kMovPlay, Active && s != kVideoPlaying);
    enable(kMovStop, Active && (s == kVideoPlaying || s == kVideoToggledPause));
    enable(kMovPause, Active && (s == kVideoPlaying || s == kVideoToggledPause));
    const bool stepping = Active && s == kVideoToggledPause;
    const bool pressing = savedState_ != 0;
    const bool rates = Active && player_ && player_->CanChangeRate;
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
    if (barPosition_)
        barPosition_->SetEnabled(Active && player_ && player_->Seekable);
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

// ---- geometry ----

void TMovieWindow::PlaceButton(int command, const TStyleButton& part, bool topBar)
{
    if (TCtrlButton* button = Button(command))
        part.PlaceControl(button, Width, topBar ? Frame[pfTop] : Frame[pfBottom]);
}

void TMovieWindow::Resize(int width, int height)
{
    TWndBasic::Resize(width, height);
    if (HostForm)
        SetZoomed(HostForm->WindowState == TWindowState::Maximized);
    if (style_ && width > 0 && height > 0) {
        const TStyleVideoPlayer& s = *style_;
        const std::pair<int, const TStyleButton*> tops[] = {{kMovClose, &s.BtnClose},
                                                            {kMovMaximize, &s.BtnMaximize},
                                                            {kMovRestore, &s.BtnRestore},
                                                            {kMovArrange, &s.BtnArrange},
                                                            {kMovStretch, &s.BtnStretch}};
        for (const auto& [command, part] : tops)
            PlaceButton(command, *part, true);
        const std::pair<int, const TStyleButton*> bottoms[] = {
            {kMovOpen, &s.BtnOpen}, {kMovBack, &s.BtnBack}, {kMovPrev, &s.BtnPrev},
            {kMovPlay, &s.BtnPlay}, {kMovStop, &s.BtnStop}, {kMovPause, &s.BtnPause},
            {kMovNext, &s.BtnNext}, {kMovForw, &s.BtnForw}, {kMovTimes, &s.BtnTimes}};
        for (const auto& [command, part] : bottoms)
            PlaceButton(command, *part, false);
        s.BarSound.PlaceControl(barSound_, width, Frame[pfBottom]);
        s.BarPosition.PlaceControl(barPosition_, width, Frame[pfBottom]);
        int titleX = 0, titleY = 0;
        s.Title.CalcPosition(titleX, titleY, width, Frame[pfTop]);
        const TCtrlButton* stretch = Button(kMovStretch);
        const TCtrlButton* arrange = Button(kMovArrange);
        const int right = stretch && stretch->Visible ? stretch->Left : arrange ? arrange->Left : width;
        titleRect_ = {titleX, titleY, right, Frame[pfTop]};
        s.ClockPos.CalcPosition(clockPos_.x, clockPos_.y, width, Frame[pfBottom]);
        s.ClockLen.CalcPosition(clockLen_.x, clockLen_.y, width, Frame[pfBottom]);
        if (barPosition_) {
            const TCtrlButton* times = Button(kMovTimes);
            const int timesWidth = times && times->Visible ? times->Width : 0;
            barPosition_->SetWidth(std::max(width - barPosition_->Left - Frame[pfBotRight] - timesWidth, 0));
        }
        if (!topBuffer_) {
            topBuffer_ = std::make_unique<TBmpBuffer>();
            bottomBuffer_ = std::make_unique<TBmpBuffer>();
        }
        topBuffer_->SetSize(width, std::max(Frame[pfTop], 1), 24);
        bottomBuffer_->SetSize(width, std::max(Frame[pfBottom], 1), 24);
    }
    Layout();
}

void TMovieWindow::Layout()
{
    if (BarsHidden || NoControls)
        videoArea_ = {0, 0, Width, Height};
    else
        videoArea_ = {Frame[pfLeft], Frame[pfTop], Width - Frame[pfLeft] - Frame[pfRight],
                      Height - Frame[pfTop] - Frame[pfBottom]};
    RECT fitted{};
    if (player_ && FitVideo(videoArea_.right, videoArea_.bottom, player_->VideoWidth, player_->VideoHeight,
                            !Stretch && !BarsHidden, fitted)) {
        if (!NoControls && !BarsHidden) {
            fitted.left += Frame[pfLeft];
            fitted.top += Frame[pfTop];
        }
        player_->SetBounds(fitted.left, fitted.top, fitted.right, fitted.bottom);
        videoRect_ = fitted;
        PlacePictureInPicture();
    }
    if (Handle)
        InvalidateRect(Handle, nullptr, 0);
}

void TMovieWindow::PlacePictureInPicture()
{
    TVideoPlayer* second = SecondPlayer();
    if (!second)
        return;
    // A second file without a picture (sound only) gets no picture-in-picture box.
    if (second->VideoWidth <= 0 || second->VideoHeight <= 0) {
        pipRect_ = {};
        second->SetBounds(0, 0, 0, 0);
        return;
    }
    const int c = std::min(second->VideoWidth, Width / 4);
    const int h = int(std::int64_t(second->VideoHeight) * c / second->VideoWidth);
    const int l = Frame[pfLeft], t = Frame[pfTop], r = Frame[pfRight], b = Frame[pfBottom];
    if (PipCorner < 0 || PipCorner > 3)
        PipCorner = 0;
    const POINT corners[] = {{l + 4, t + 4},
                             {Width - c - r - 4, t + 4},
                             {Width - c - r - 4, Height - h - b - 4},
                             {l + 4, Height - h - b - 4}};
    const POINT p = corners[PipCorner];
    second->SetBounds(p.x, p.y, c, h);
    pipRect_ = {p.x, p.y, p.x + c, p.y + h};
}

// ---- playback ----

bool TMovieWindow::OpenMovie(bool reportErrors)
{
    ErrorText.clear();
    if (FileName.isEmpty() || !player_)
        return false;
    bool opened = false;
    player_->NotifyMessage = int(kMsgMainGraph);
    player_->SetParentHandle(GetHandle());
    if (player_->Open(FileName)) {
        opened = true;
        if (!SecondFileName.isEmpty()) {
            if (!SecondPlayer()) {
                second_ = new TVideoPlayer;
                secondAlive_ = second_->Liveness();
            }
            second_->NotifyMessage = int(kMsgSecondGraph);
            second_->SetParentHandle(GetHandle());
            if (!second_->Open(SecondFileName)) {
                ErrorText = second_->ErrorText;
                FreeSecondPlayer();
            }
        }
        Layout();
    } else {
        ErrorText = player_->ErrorText;
    }
    if (!ErrorText.isEmpty()) {
        if (reportErrors)
            MessageBoxHook(GetHandle(), ErrorText, QStringLiteral("Error"), 0, MB_ICONERROR);
    } else if (AutoPlay) {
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
    if (player_->State == kVideoClosed)
        Play();
    player_->SetPosition(time);
    if (TVideoPlayer* second = SecondPlayer())
        second->SetPosition(time);
    UpdatePosition();
}

void TMovieWindow::SetRate(double rate)
{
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
    if (barPosition_ && position != barPosition_->Position) {
        barPosition_->SetPosition(position);
        barPosition_->MouseMove(lastMouse_.x, lastMouse_.y + Frame[pfBottom] - Height);
        RepaintBars(true, false);
    }
    if (player_->State != kVideoPlaying || BarsHidden || !Zoomed)
        return;
    const HWND active = GetActiveWindow();
    if (active != ParentHandle && active != Handle) {
        lastActivity_ = GetTickCount();
        return;
    }
    if (lastMouse_.y >= Frame[pfTop] && lastMouse_.y < Height - Frame[pfBottom] &&
        std::uint32_t(GetTickCount() - lastActivity_) > kBarsHideDelay)
        SetBarsHidden(true);
}

void TMovieWindow::PlayerStateChanged(int state)
{
    TVideoPlayer* second = SecondPlayer();
    switch (state) {
    case kVideoPaused:
        if (second)
            second->Pause();
        StopTimer();
        timerOn_ = false;
        UpdatePosition();
        SetPosition(0);
        break;
    case kVideoPlaying:
        if (barSound_) {
            SetVolume(int(barSound_->Position));
            barSound_->SetPosition(GetVolume());
        }
        if (barPosition_)
            barPosition_->SetMax(player_->Duration);
        if (second)
            second->Play();
        preview_ = nullptr;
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
        if (Loop)
            Restart();
        else
            Finish();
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
    Pause();
    SetBarsHidden(false);
    if (OnControlEvent)
        OnControlEvent(nullptr, kMovFinished, 0, 0);
}

// ---- commands ----

void TMovieWindow::ControlEvent(TCtrlObject* sender, int command, std::intptr_t value, int phase)
{
    const auto life = Liveness();
    if (command == kMovStretch) {
        SetStretch(!Stretch);
    } else if (command == kMovSound) {
        if (phase == kTrackMove)
            SetVolume(int(value));
    } else if (command == kMovPosition) {
        if (player_ && player_->State != kVideoPlaying) {
            Play();
            if (barPosition_)
                barPosition_->SetPosition(0);
        } else if (phase == kTrackPress) {
            savedState_ = kVideoPlaying;
            for (TVideoPlayer* p : {player_, SecondPlayer()})
                if (p)
                    p->Suspend();
        } else if (phase == kTrackRelease) {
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
        fastMotion_ = value != 0;
        SetRate(value == 0 ? 1.0 : command == kMovForw ? 4.0 : -4.0);
        break;
    case kMovNext: Step(GetKeyState(VK_CONTROL) < 0 ? 5 : 1); break;
    case kMovPrev: Step(GetKeyState(VK_CONTROL) < 0 ? -5 : -1); break;
    case kMovClose:
        if (value == 0) {
            Pause();
            SetBarsHidden(false);
            PostMessageW(ParentHandle, WM_CLOSE, 0, 0);
        }
        break;
    case kMovMaximize:
    case kMovRestore:
        if (HostForm) {
            SetCursor(nullptr);
            HostForm->SetWindowState(command == kMovMaximize ? TWindowState::Maximized : TWindowState::Normal);
        }
        break;
    case kMovArrange:
        if (HostForm)
            HostForm->TileForms();
        break;
    case kMovTimes: OpenTimeList(); break;
    default: break;
    }
}

void TMovieWindow::OpenAnotherMovie()
{
    if (!HostForm || !HostForm->CanOpenAnother())
        return;
    const auto life = Liveness();
    const bool played = player_ && player_->State == kVideoPlaying;
    AutoHide = false;
    CloseAtEnd = false;
    auto finder = std::make_unique<TWndFindMovie>();
    if (CurrentStyle)
        finder->ApplyStyle(CurrentStyle->InputDialog);
    if (played)
        PlayPause();
    finder->SetParentHandle(GetHandle());
    RECT parent{};
    GetWindowRect(ParentHandle ? ParentHandle : GetHandle(), &parent);
    finder->SetPosition(parent.left + (parent.right - parent.left - finder->Width) / 2,
                        parent.top + (parent.bottom - parent.top - finder->Height) / 2);
    const bool chosen = finder->ShowModal() == 1;
    if (!IsAlive(life))
        return;
    if (chosen && HostForm)
        HostForm->OpenAnotherMovie(OwnerHandle, finder->ElementCode, finder->ElementName, finder->ElementPath);
    if (played)
        PlayPause();
    finder.reset();
    lastActivity_ = GetTickCount();
    AutoHide = true;
    CloseAtEnd = true;
}

void TMovieWindow::OpenTimeList()
{
    if (TimeList())
        return;
    timeList_ = new TWndTimeList;
    timeListAlive_ = timeList_->Liveness();
    if (CurrentStyle)
        timeList_->ApplyStyle(CurrentStyle->InputDialog);
    timeList_->SetParentHandle(GetHandle());
    timeList_->MovieWindow = this;
    timeList_->TimePoints = TimePoints;
    timeList_->OnDestroy = [this] { timeList_ = nullptr; };
    timeList_->Show(true);
}

// ---- messages ----

bool TMovieWindow::InsideTopControl(int x, int y) { return top_.ControlAt(x, y) != nullptr; }

void TMovieWindow::HandleMouseMessage(UINT message, int x, int y)
{
    const bool fullHidden = BarsHidden && Zoomed;
    if (message == WM_MOUSEMOVE) {
        if (NoControls)
            return;
        const std::uint32_t now = GetTickCount();
        if (fullHidden) {
            if ((std::abs(x - lastMouse_.x) > 2 || std::abs(y - lastMouse_.y) > 2) &&
                std::uint32_t(now - lastActivity_) > kBarsShowDelay)
                SetBarsHidden(false);
        } else {
            lastActivity_ = now;
        }
        SetCursor(BarsHidden && Zoomed ? nullptr : LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
        MouseMove(x, y);
        return;
    }
    if (message == WM_LBUTTONDOWN && SecondPlayer() && x > pipRect_.left && x < pipRect_.right && y > pipRect_.top &&
        y < pipRect_.bottom) {
        PipCorner = (PipCorner + 1) % 4;
        PlacePictureInPicture();
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        SetFocus(Handle);
        if (NoControls)
            return;
        if (fullHidden) {
            SetBarsHidden(false);
            return;
        }
        lastActivity_ = GetTickCount();
        if (message == WM_LBUTTONDOWN)
            MouseDown(x, y);
        return;
    }
    if (message == WM_LBUTTONUP) {
        if (!NoControls)
            MouseUp(x, y);
        return;
    }
    if (message == WM_LBUTTONDBLCLK && FormView) {
        if (fullHidden)
            SetBarsHidden(false);
        else if (y < Frame[pfTop] && !InsideTopControl(x, y))
            ButtonCommand(Zoomed ? kMovRestore : kMovMaximize, 0);
        lastActivity_ = GetTickCount();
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
            LeaveControls(top_);
            LeaveControls(bottom_);
            RepaintBars(true, true);
        }
        return 0;
    }
    default: return TWndBasic::WndProc(hwnd, message, wParam, lParam);
    }
}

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
    const bool topChanged = top_.MouseMove(x, y);
    const bool bottomChanged = bottom_.MouseMove(x, y + Frame[pfBottom] - Height);
    RepaintBars(bottomChanged, topChanged);
    if (top_.Captured || bottom_.Captured)
        SetCapture(Handle);
    else if (GetCapture() == Handle)
        ReleaseCapture();
    if (top_.CurrentControl || bottom_.CurrentControl) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = Handle;
        TrackMouseEvent(&track);
    }
}

void TMovieWindow::MouseDown(int x, int y)
{
    const auto life = Liveness();
    const bool topHit = top_.MouseDown(x, y);
    if (!IsAlive(life))
        return;
    const bool bottomHit = bottom_.MouseDown(x, y + Frame[pfBottom] - Height);
    if (!IsAlive(life))
        return;
    RepaintBars(bottomHit, topHit);
    if (top_.Captured || bottom_.Captured) {
        SetCapture(Handle);
    } else if (FormView && !Zoomed && !dragging_ && ParentHandle) {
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
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
        return;
    }
    const auto life = Liveness();
    top_.MouseUp(x, y);
    if (!IsAlive(life))
        return;
    bottom_.MouseUp(x, y + Frame[pfBottom] - Height);
    if (!IsAlive(life))
        return;
    if (GetCapture() == Handle && !top_.Captured && !bottom_.Captured)
        ReleaseCapture();
    EndFastMotion();
    RepaintBars(true, true);
}

// A fast button let go away from it, or held while the window loses the mouse, fires no
// release: without this the movie would go on fast with no button held.
void TMovieWindow::EndFastMotion()
{
    if (!fastMotion_)
        return;
    fastMotion_ = false;
    SetRate(1.0);
}
