/*
 * Drives a skinned audio strip over a media graph. Attach makes the buttons and bars once and
 * hands them to the host, Layout sizes the strip from the style's background image and places the
 * controls, and the host then calls the Paint and Mouse methods. Play opens the stream from
 * OnGetStream when no graph exists, runs it and starts a 50 ms timer that refreshes the time and
 * position bar. Graph events reach the hidden window and count plays, loop or finish. State (0
 * stopped, 1 playing, 2 paused), with MaxCount, PlayCount and NotPause, decides which controls are
 * enabled, and each change is reported through OnChange.
 */
#include "media/players/AudioPlayer.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "media/players/MediaGraph.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/dshow/DShowAudioOut.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"
#include "windows/WndBasic.h"

namespace {

// Layout never makes the strip narrower than this.
constexpr int kMinWidth = 144;
// Tag and period of the hidden window's timer that refreshes the time while playing: 50 ms, about
// twenty updates a second.
constexpr int kTimeTimerTag = 1020;
constexpr UINT kTimeInterval = 50;
// TimeText keeps at most this many characters of the formatted time.
constexpr int kMaxTimeText = 15;

const TStyleAudioPlayer& Style()
{
    static TStyleAudioPlayer defaults;
    // Without a current style list the default style values apply; the static outlives every
    // caller, so the returned reference stays valid.
    return CurrentStyle ? CurrentStyle->AudioPlayer : defaults;
}

QString ErrorCaption()
{
    const QString caption = LanguageText(QStringLiteral("DialogError"));
    // Falls back to an English caption when the language has no text for it.
    return caption.isEmpty() ? QStringLiteral("Error") : caption;
}

std::unique_ptr<Gdiplus::Font> TimeFont()
{
    // The program's interface font at 13 pixels when there is one, otherwise a fixed family at 12
    // pixels, both bold.
    if (ProgramFonts.InterfaceFontFamily)
        return std::make_unique<Gdiplus::Font>(ProgramFonts.InterfaceFontFamily.get(), 13.0f, Gdiplus::FontStyleBold,
                                               Gdiplus::UnitPixel);
    return std::make_unique<Gdiplus::Font>(QStringLiteral("Liberation Sans"), 12.0f, Gdiplus::FontStyleBold,
                                           Gdiplus::UnitPixel);
}

}  // namespace

TAudioPlayer::TAudioPlayer()
    : HiddenWindow(std::make_unique<TWndBasic>()), font_(TimeFont()),
      textBrush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 32, 32, 32)))
{
    // The hidden window only receives graph notifications, the timer and the end message; it is
    // never shown.
    HiddenWindow->Visible = false;
    HiddenWindow->Width = 0;
    HiddenWindow->Height = 0;
    // Every message of the hidden window goes to HandleMessage, which returns 0 for the ones it
    // does not handle.
    HiddenWindow->OnMessage = [this](TWndBasic*, UINT message, WPARAM, LPARAM) { return HandleMessage(message); };
}

TAudioPlayer::~TAudioPlayer()
{
    // The host is going too: it hears nothing more.
    OnChange = nullptr;
    OnEnd = nullptr;
    // Detach stops play, ends the timer and cuts graph notification, so no event or tick reaches
    // the player as it is destroyed.
    Detach();
}

bool TAudioPlayer::Attach(TObject* owner, HWND host)
{
    const TStyleAudioPlayer& style = Style();
    // The controls are made on the first Attach only; a later Attach after Detach reuses them and
    // just attaches them again.
    if (!BtnStop) {
        const auto button = [this](const TStyleButton& s, int command) {
            TCtrlButton* b = s.CreateButton(nullptr);
            b->SetAction(command);
            // Buttons pass v1 on as the phase; ControlEvent reads the phase only for the two bars.
            b->OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t v1, std::intptr_t) {
                ControlEvent(sender, code, v1);
            };
            Controls.Add(b);
            return b;
        };
        const auto bar = [this](const TStyleTrackBar& s, int command) {
            auto* b = new TCtrlTrackBar;
            b->SetName(s.Name);
            b->SetCommand(command);
            s.ApplyTo(b);
            b->OnCommand = [this](TCtrlObject* sender, int code, std::intptr_t phase, std::intptr_t) {
                ControlEvent(sender, code, phase);
            };
            Controls.Add(b);
            return b;
        };
        BtnStop = button(style.BtnStop, kCmdAudioStop);
        BtnPlay = button(style.BtnPlay, kCmdAudioPlay);
        BtnPause = button(style.BtnPause, kCmdAudioPause);
        BarSound = bar(style.BarSound, kCmdAudioVolume);
        // The volume bar starts at the top of the scale, which Play turns into graph volume 0, the
        // loudest.
        BarSound->SetMax(kPlayerVolumeMax);
        BarSound->SetPosition(kPlayerVolumeMax);
        BarPosition = bar(style.BarPosition, kCmdAudioPosition);
        // The position bar stays disabled until a seekable graph is open; UpdateButtons then
        // enables it from Seekable.
        BarPosition->SetEnabled(false);
    }
    Controls.AttachAll(owner, host);
    UpdateButtons();
    return true;
}

void TAudioPlayer::Detach()
{
    // Stop first ends the timer and rewinds, then the graph and its stream go, then the controls
    // leave the host.
    Stop();
    ReleaseGraph();
    Controls.DetachAll();
}

void TAudioPlayer::Layout(int& width, int& height)
{
    const TStyleAudioPlayer& style = Style();
    // The background is loaded once, at the first layout that has a style package.
    if (!StripImage && StylePackage)
        StripImage = StylePackage->LoadImage(style.BackgImage);
    LeftCap = std::max(style.LeftCap, 0);
    RightCap = std::max(style.RightCap, 0);
    width = std::max(width, kMinWidth);
    // The strip is as high as its image; with no image it is 0.
    height = StripImage ? int(StripImage->GetHeight()) : 0;
    Width = width;
    Height = height;
    // Before the first Attach there are no controls to place.
    if (!BarPosition)
        return;
    style.BarPosition.PlaceControl(BarPosition, width, height);
    style.BtnStop.PlaceControl(BtnStop, width, height);
    style.BtnPlay.PlaceControl(BtnPlay, width, height);
    style.BtnPause.PlaceControl(BtnPause, width, height);
    style.BarSound.PlaceControl(BarSound, width, height);
    // The position bar reaches from its placed left edge to the right cap: with width 300, Left 60
    // and RightCap 10 it is 230 wide, and never less than 0.
    BarPosition->SetWidth(std::max(width - BarPosition->Left - RightCap, 0));
}

void TAudioPlayer::PaintStrip(Gdiplus::Graphics* graphics, int x, int y)
{
    const int w = Width, h = Height, l = LeftCap, r = RightCap;
    if (StripImage) {
        const int iw = int(StripImage->GetWidth());
        // The image is drawn in three slices: both caps at their own width and the image's middle
        // stretched over the rest, so the ends keep their shape at any width.
        graphics->DrawImage(StripImage.get(), Gdiplus::Rect(x, y, l, h), 0, 0, l, h, Gdiplus::UnitPixel);
        graphics->DrawImage(StripImage.get(), Gdiplus::Rect(x + w - r, y, r, h), iw - r, 0, r, h, Gdiplus::UnitPixel);
        graphics->DrawImage(StripImage.get(), Gdiplus::Rect(x + l, y, w - l - r, h), l, 0, std::max(iw - l - r, 0), h,
                            Gdiplus::UnitPixel);
    }
    // With a play limit the plays left show at the top left: MaxCount 3 after one play shows 2.
    if (MaxCount > 0)
        Gdiplus::DrawString(graphics, QString::number(MaxCount - PlayCount), font_.get(),
                            Gdiplus::PointF(float(x + l), float(y + 8)), nullptr, textBrush_.get());
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    Gdiplus::DrawString(graphics, TimeText, font_.get(), Gdiplus::PointF(float(x + l), float(y + h - 16)), nullptr,
                        &black);
}

void TAudioPlayer::PaintAll(Gdiplus::Graphics* graphics, int x, int y)
{
    PaintStrip(graphics, x, y);
    // PaintAll draws every layer from bottom to top; Paint draws the strip and only the given
    // layer.
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
        Controls.PaintLayer(graphics, -x, -y, layer);
}

void TAudioPlayer::Paint(Gdiplus::Graphics* graphics, int x, int layer, int y)
{
    PaintStrip(graphics, x, y);
    Controls.PaintLayer(graphics, -x, -y, layer);
}

bool TAudioPlayer::MouseMove(int x, int y) { return Controls.MouseMove(x, y); }

bool TAudioPlayer::MouseDown(int x, int y) { return Controls.MouseDown(x, y); }

bool TAudioPlayer::MouseUp(int x, int y) { return Controls.MouseUp(x, y); }

bool TAudioPlayer::Play()
{
    // Without a sound output the sound would play unheard: nothing starts, no play is counted.
    if (!HasAudioDevice())
        return false;
    // At the limit the reader is told and nothing plays; MaxCount 0 means no limit.
    if (MaxCount > 0 && PlayCount >= MaxCount) {
        MessageBoxHook(nullptr, LanguageText(QStringLiteral("CantPlayAgain")), ErrorCaption(), 0, MB_ICONERROR);
        return false;
    }
    // A stream is asked for only when no graph exists, so a paused or stopped graph is run again
    // rather than rebuilt.
    if (!Graph && OnGetStream) {
        QString name;
        if (std::unique_ptr<QIODevice> stream = OnGetStream(this, name))
            Open(name, std::move(stream));
    }
    bool running = false;
    // With no control (Open failed) or a failed Run, State stays as it was and false is returned,
    // though the buttons and host are still updated.
    if (MediaControl && SUCCEEDED(MediaControl->Run())) {
        if (MediaSeeking)
            MediaSeeking->GetDuration(&Duration);
        if (BarPosition)
            BarPosition->SetMax(Duration);
        if (BarSound) {
            // The bar's volume is applied to the new graph, then the bar is set from what the
            // graph reports, so the two agree.
            SetVolume(int(BarSound->Position));
            BarSound->SetPosition(GetVolume());
        }
        State = 1;
        HiddenWindow->StartTimer(kTimeInterval, kTimeTimerTag, [this](int) { UpdateTime(); });
        running = true;
    }
    UpdateButtons();
    Changed();
    return running;
}

void TAudioPlayer::Pause()
{
    // Pause toggles: while playing it pauses, otherwise it calls Play, which also resumes from a
    // pause.
    if (State == 1) {
        if (MediaControl && SUCCEEDED(MediaControl->Pause()))
            State = 2;
    } else {
        Play();
    }
    UpdateButtons();
    Changed();
}

bool TAudioPlayer::Stop()
{
    bool paused = false;
    // Stop pauses the graph and rewinds it to 0 rather than stopping it, so the graph stays built
    // and the next Play starts from the beginning.
    if (MediaControl && SUCCEEDED(MediaControl->Pause())) {
        paused = true;
        HiddenWindow->StopTimer();
        State = 0;
        REFERENCE_TIME start = 0;
        if (MediaSeeking)
            MediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        UpdateTime();
    }
    UpdateButtons();
    Changed();
    return paused;
}

void TAudioPlayer::Seek(REFERENCE_TIME position)
{
    // Seeking with no graph opens and runs one first; when that fails too, nothing happens.
    if (!MediaSeeking)
        Play();
    if (!MediaSeeking)
        return;
    MediaSeeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    UpdateTime();
}

void TAudioPlayer::SetVolume(int value)
{
    // The 0..4000 scale maps to graph volume -4000..0 after clamping: 1500 gives -2500, and 5000
    // gives 0.
    if (BasicAudio)
        BasicAudio->put_Volume(std::clamp(value, 0, kPlayerVolumeMax) - kPlayerVolumeMax);
}

int TAudioPlayer::GetVolume()
{
    long volume = 0;
    if (!BasicAudio || FAILED(BasicAudio->get_Volume(&volume)))
        return 0;
    // The inverse of SetVolume: graph volume -2500 gives 1500. It is 0 with no audio interface or
    // when the query fails.
    return int(volume) + kPlayerVolumeMax;
}

void TAudioPlayer::Open(const QString& name, std::unique_ptr<QIODevice> stream)
{
    const QString file = ExtractFileName(name);
    // The old graph and its stream go before a new one is built; a name with no file part leaves
    // the player without a graph.
    ReleaseGraph();
    if (file.isEmpty())
        return;
    // The stream is kept as a member because the graph reads it after this call returns.
    stream_ = std::move(stream);
    QString error;
    IFilterGraph* graph = nullptr;
    HRESULT hr = BuildAudioGraph(file, stream_.get(), &graph, &error);
    // The graph is taken over even when building failed partway, so ReleaseGraph frees what was
    // made.
    Graph = TComPtr<IFilterGraph>::Attach(graph);
    if (SUCCEEDED(hr))
        hr = AcquireInterfaces();
    if (FAILED(hr)) {
        ReleaseGraph();
        // Build failures carry a text and are shown; a failure to get the interfaces has none and
        // is silent.
        if (!error.isEmpty())
            MessageBoxHook(nullptr, error, ErrorCaption(), 0, MB_ICONERROR);
    }
}

HRESULT TAudioPlayer::AcquireInterfaces()
{
    // Each interface is asked for only while the previous ones succeeded; the first failure is
    // returned, and Open then releases the graph.
    HRESULT hr = Graph->QueryInterface(MediaControl.Out());
    if (SUCCEEDED(hr))
        hr = Graph->QueryInterface(MediaEvent.Out());
    if (SUCCEEDED(hr))
        hr = MediaEvent->SetNotifyWindow(HiddenWindow->GetHandle(), kMsgGraphEvent, 0);
    if (SUCCEEDED(hr))
        hr = Graph->QueryInterface(MediaSeeking.Out());
    if (SUCCEEDED(hr))
        hr = Graph->QueryInterface(BasicAudio.Out());
    if (SUCCEEDED(hr))
        hr = Graph->QueryInterface(MediaPosition.Out());
    if (FAILED(hr))
        return hr;
    long forward = OAFALSE, backward = OAFALSE;
    MediaPosition->CanSeekForward(&forward);
    MediaPosition->CanSeekBackward(&backward);
    // The position bar is usable when the graph can seek in either direction.
    Seekable = forward == OATRUE || backward == OATRUE;
    MediaSeeking->GetDuration(&Duration);
    MediaSeeking->GetCurrentPosition(&Position);
    return S_OK;
}

void TAudioPlayer::ReleaseGraph()
{
    // The timer and the graph stop and notification is cut before any interface is dropped, so no
    // event arrives for a graph that is going.
    HiddenWindow->StopTimer();
    if (MediaControl)
        MediaControl->Stop();
    if (MediaEvent)
        MediaEvent->SetNotifyWindow(nullptr, 0, 0);
    BasicAudio.Reset();
    MediaSeeking.Reset();
    MediaEvent.Reset();
    MediaControl.Reset();
    MediaPosition.Reset();
    Graph.Reset();
    stream_.reset();  // only once the graph that reads it is gone
    Position = Duration = 0;
    State = 0;
    Seekable = false;
}

void TAudioPlayer::ControlEvent(TCtrlObject*, int command, std::intptr_t phase)
{
    switch (command) {
    case kCmdAudioStop: Stop(); break;
    case kCmdAudioPlay:
        // The reader pressed play and would hear nothing: each press is answered.
        if (!Play() && !HasAudioDevice())
            MessageBoxHook(nullptr, LanguageText(QStringLiteral("CantPlaySound")), ErrorCaption(), 0, MB_ICONERROR);
        break;
    case kCmdAudioPause: Pause(); break;
    case kCmdAudioPosition:
        // Touching the position bar with no graph runs one; when none can be made the bar snaps
        // back to 0.
        if (!MediaSeeking)
            Play();
        if (!MediaSeeking) {
            BarPosition->SetPosition(0);
            break;
        }
        // A drag while playing pauses at the press, seeks at each move, and plays again at release
        // only when it was playing at the press.
        if (phase == kTrackPress) {
            StateAtPress = State;
            if (State == 1)
                Pause();
        } else if (phase == kTrackMove) {
            Seek(BarPosition->Position);
        } else if (phase == kTrackRelease && StateAtPress == 1) {
            Play();
        }
        break;
    case kCmdAudioVolume:
        if (phase == kTrackMove)
            SetVolume(int(BarSound->Position));
        break;
    default: break;
    }
}

void TAudioPlayer::UpdateButtons()
{
    if (!BtnPlay)
        return;
    BtnPlay->SetEnabled(State != 1);
    // Stop is offered only while playing or paused, with no play limit and pausing allowed; Pause
    // needs the same except the limit.
    BtnStop->SetEnabled(State != 0 && MaxCount == 0 && !NotPause);
    BtnPause->SetEnabled(State != 0 && !NotPause);
    BarSound->SetEnabled(true);
    BarPosition->SetEnabled(Seekable);
    // With a play limit or no pausing the reader cannot drag the position, though the bar still
    // shows it.
    BarPosition->MouseLocked = MaxCount > 0 || NotPause;
}

void TAudioPlayer::UpdateTime()
{
    if (!MediaSeeking || !BarPosition)
        return;
    MediaSeeking->GetCurrentPosition(&Position);
    if (BarPosition->Position != Position)
        BarPosition->SetPosition(Position);
    const TMediaTimeParts now = SplitMediaTime(Position);
    const TMediaTimeParts length = SplitMediaTime(Duration);
    // The length decides the format: under an hour the current time shows as minutes and seconds
    // after three spaces, so 1,250,000,000 units (125 s) reads "   02:05"; otherwise hours come
    // first.
    const QString text = length.Hours < 1
                             ? QString::asprintf("   %02i:%02i", int(now.Minutes), int(now.Seconds))
                             : QString::asprintf("%02i:%02i:%02i", int(now.Hours), int(now.Minutes), int(now.Seconds));
    const bool changed = text.left(kMaxTimeText) != TimeText;
    if (changed)
        TimeText = text.left(kMaxTimeText);
    // The host is told only when the text changed or the bar reports a change of its own.
    if (BarPosition->TakeChanged() || changed)
        Changed();
}

LRESULT TAudioPlayer::HandleMessage(UINT message)
{
    if (message == kMsgGraphEvent) {
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // All queued events are drained without waiting, and each event's parameters are freed
        // before its code is looked at.
        while (MediaEvent && SUCCEEDED(MediaEvent->GetEvent(&code, &p1, &p2, 0))) {
            MediaEvent->FreeEventParams(code, p1, p2);
            if (code != EC_COMPLETE)
                continue;
            // Every completed play counts, looped or not.
            ++PlayCount;
            // Looping rewinds and runs again until the limit: with MaxCount 3 the third completion
            // finishes instead.
            if (LoopPlay && (MaxCount == 0 || PlayCount < MaxCount)) {
                REFERENCE_TIME start = 0;
                if (MediaSeeking)
                    MediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame,
                                               nullptr, AM_SEEKING_NoPositioning);
                MediaControl->Run();
            } else {
                Finish();
            }
        }
        return 1;
    }
    if (message == kMsgPlayEnded) {
        if (OnEnd)
            OnEnd(this);
        return 1;
    }
    return 0;
}

// The end is announced by a posted message, so that OnEnd runs after the graph event.
void TAudioPlayer::Finish()
{
    Stop();
    Changed();
    // OnEnd runs when the hidden window handles this message, after the graph event has been
    // handled.
    PostMessageW(HiddenWindow->GetHandle(), kMsgPlayEnded, 0, 0);
}

void TAudioPlayer::Changed()
{
    if (OnChange)
        OnChange(this);
}
