/*
 * Wraps a media graph in a child window. Open releases any earlier graph, builds a new one and
 * acquires its interfaces, binding the graph's video window to this window and its events to the
 * parent. Every state change goes through SetState, which fires OnState. ReleaseGraph stops the
 * graph, unhooks it and drops every interface. The transport methods do nothing without the
 * interfaces they need, and painting copies the current frame with GDI+.
 */
#include "media/players/VideoPlayer.h"

#include "media/players/AudioPlayer.h"
#include "media/players/MediaGraph.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

namespace {

constexpr long kVideoStyle = long(WS_CHILD | WS_CLIPCHILDREN);
// REFERENCE_TIME counts 100-nanosecond units, so 1,000,000 is 0.1 s.
constexpr REFERENCE_TIME kTenthOfSecond = 1'000'000;

}  // namespace

TVideoPlayer::TVideoPlayer() = default;

TVideoPlayer::~TVideoPlayer() { ReleaseGraph(); }

// The graph pointer is kept even when building fails. The result depends on ErrorText alone: a
// build failure stores the builder's text and returns false, while a failed interface step leaves
// the state closed with empty text.
bool TVideoPlayer::Open(const QString& fileName)
{
    ReleaseGraph();
    QString error;
    IFilterGraph* graph = nullptr;
    const HRESULT hr = BuildVideoGraph(fileName, &error, &graph);
    Graph = TComPtr<IFilterGraph>::Attach(graph);
    if (SUCCEEDED(hr)) {
        ErrorText.clear();
        SetState(AcquireInterfaces() ? kVideoReady : kVideoClosed);
    } else {
        ErrorText = error;
    }
    return ErrorText.isEmpty();
}

void TVideoPlayer::Close() { ReleaseGraph(); }

// Stops at the first failing step, keeping the interfaces already acquired until the next
// ReleaseGraph. The graph counts as seekable if it can seek either way, and CanChangeRate needs
// the CanPlayBackwards capability. Events are routed to the parent only when NotifyMessage is
// above 0. Size, duration and position are read, then the video fills the window.
bool TVideoPlayer::AcquireInterfaces()
{
    if (FAILED(Graph->QueryInterface(MediaControl.Out())) || FAILED(Graph->QueryInterface(MediaEvent.Out())) ||
        FAILED(Graph->QueryInterface(MediaSeeking.Out())) || FAILED(Graph->QueryInterface(BasicAudio.Out())) ||
        FAILED(Graph->QueryInterface(MediaPosition.Out())) || FAILED(Graph->QueryInterface(VideoWindow.Out())))
        return false;
    if (FAILED(VideoWindow->put_Owner(GetHandle())) || FAILED(VideoWindow->put_WindowStyle(kVideoStyle)) ||
        FAILED(VideoWindow->put_MessageDrain(ParentHandle)))
        return false;
    if (FAILED(Graph->QueryInterface(BasicVideo.Out())))
        return false;
    long forward = OAFALSE, backward = OAFALSE;
    MediaPosition->CanSeekForward(&forward);
    MediaPosition->CanSeekBackward(&backward);
    Seekable = forward == OATRUE || backward == OATRUE;
    unsigned capabilities = 0;
    CanChangeRate =
        SUCCEEDED(MediaSeeking->GetCapabilities(&capabilities)) && (capabilities & AM_SEEKING_CanPlayBackwards) != 0;
    if (NotifyMessage > 0 && FAILED(MediaEvent->SetNotifyWindow(ParentHandle, NotifyMessage, 0)))
        return false;
    long width = 0, height = 0;
    if (FAILED(BasicVideo->GetVideoSize(&width, &height)) || FAILED(MediaSeeking->GetDuration(&Duration)) ||
        FAILED(MediaSeeking->GetCurrentPosition(&Position)))
        return false;
    VideoWidth = int(width);
    VideoHeight = int(height);
    VideoWindow->SetWindowPosition(0, 0, Width, Height);
    return true;
}

// Stops the graph and unhooks notifications and the video window before the interfaces are
// released. It ends in the closed state, firing OnState, on every call, including from Open and
// the destructor.
void TVideoPlayer::ReleaseGraph()
{
    if (MediaControl)
        MediaControl->Stop();
    if (MediaEvent)
        MediaEvent->SetNotifyWindow(nullptr, 0, 0);
    if (VideoWindow) {
        VideoWindow->put_MessageDrain(nullptr);
        VideoWindow->put_Visible(OAFALSE);
        VideoWindow->put_Owner(nullptr);
    }
    BasicAudio.Reset();
    BasicVideo.Reset();
    VideoWindow.Reset();
    MediaSeeking.Reset();
    MediaEvent.Reset();
    MediaControl.Reset();
    MediaPosition.Reset();
    Graph.Reset();
    Position = Duration = 0;
    CanChangeRate = false;
    SetState(kVideoClosed);
}

void TVideoPlayer::SetState(int state)
{
    State = state;
    if (OnState)
        OnState(this, state);
}

void TVideoPlayer::Play()
{
    if (MediaControl && SUCCEEDED(MediaControl->Run()))
        SetState(kVideoPlaying);
}

void TVideoPlayer::Pause()
{
    if (MediaControl && SUCCEEDED(MediaControl->Pause()))
        SetState(kVideoPaused);
}

// Runs from any state other than playing. While playing it pauses with kVideoToggledPause, so
// listeners can tell a toggle from Pause.
void TVideoPlayer::PlayPause()
{
    if (!MediaControl)
        return;
    if (State != kVideoPlaying)
        Play();
    else if (SUCCEEDED(MediaControl->Pause()))
        SetState(kVideoToggledPause);
}

// Suspend and Resume drive the graph without changing State or firing OnState.
void TVideoPlayer::Suspend()
{
    if (MediaControl)
        MediaControl->Pause();
}

void TVideoPlayer::Resume()
{
    if (MediaControl)
        MediaControl->Run();
}

// Seeks to the key frame at the start and runs again; State is left unchanged.
void TVideoPlayer::Restart()
{
    if (!MediaSeeking)
        return;
    REFERENCE_TIME start = 0;
    MediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                               AM_SEEKING_NoPositioning);
    if (MediaControl)
        MediaControl->Run();
}

// Refreshes the cached Position; gives 0 without a seeking interface or if the query fails.
REFERENCE_TIME TVideoPlayer::GetPosition()
{
    if (!MediaSeeking || FAILED(MediaSeeking->GetCurrentPosition(&Position)))
        return 0;
    return Position;
}

void TVideoPlayer::SetPosition(REFERENCE_TIME time)
{
    // Play itself does nothing without MediaControl.
    if (!MediaSeeking)
        Play();
    if (MediaSeeking)
        MediaSeeking->SetPositions(&time, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void TVideoPlayer::Step(std::int64_t count)
{
    GUID format;
    if (!MediaSeeking || FAILED(MediaSeeking->GetTimeFormat(&format)))
        return;
    if (MediaSeeking->IsFormatSupported(TIME_FORMAT_FRAME) == S_OK &&
        SUCCEEDED(MediaSeeking->SetTimeFormat(TIME_FORMAT_FRAME))) {
        REFERENCE_TIME frames = count;
        MediaSeeking->SetPositions(&frames, AM_SEEKING_RelativePositioning, nullptr, AM_SEEKING_NoPositioning);
        MediaSeeking->SetTimeFormat(format);
        return;
    }
    REFERENCE_TIME target = GetPosition() + count * kTenthOfSecond;
    target = std::max<REFERENCE_TIME>(target, 0);
    MediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

// Returns true whenever the interface exists, whatever put_Rate reports.
bool TVideoPlayer::SetRate(double rate)
{
    if (!MediaPosition)
        return false;
    MediaPosition->put_Rate(rate);
    return true;
}

// IBasicAudio takes attenuation in hundredths of a decibel, with 0 as full volume. The clamped
// value is turned into an offset below full, so kPlayerVolumeMax gives 0 and 0 gives
// -kPlayerVolumeMax; GetVolume adds it back.
void TVideoPlayer::SetVolume(int value)
{
    if (BasicAudio)
        BasicAudio->put_Volume(std::clamp(value, 0, kPlayerVolumeMax) - kPlayerVolumeMax);
}

int TVideoPlayer::GetVolume()
{
    long volume = 0;
    if (!BasicAudio || FAILED(BasicAudio->get_Volume(&volume)))
        return 0;
    return int(volume) + kPlayerVolumeMax;
}

// Drains every queued event without waiting and frees each one's parameters; only EC_COMPLETE
// changes the state.
void TVideoPlayer::HandleGraphEvents()
{
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (MediaEvent && SUCCEEDED(MediaEvent->GetEvent(&code, &p1, &p2, 0))) {
        MediaEvent->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE)
            SetState(kVideoComplete);
    }
}

// Attaching rebinds the renderer's window to this window and shows it filling the client; events
// go to the parent when NotifyMessage is at least 1. Detaching hides the renderer window and drops
// its owner.
void TVideoPlayer::AttachVideoWindow(bool attach)
{
    if (attach) {
        if (VideoWindow) {
            VideoWindow->put_Owner(GetHandle());
            VideoWindow->put_WindowStyle(kVideoStyle);
            VideoWindow->put_MessageDrain(ParentHandle);
            VideoWindow->put_Visible(OATRUE);
            VideoWindow->SetWindowPosition(0, 0, Width, Height);
        }
        if (MediaEvent && NotifyMessage >= 1)
            MediaEvent->SetNotifyWindow(ParentHandle, NotifyMessage, 0);
    } else {
        if (VideoWindow) {
            VideoWindow->put_Visible(OAFALSE);
            VideoWindow->put_Owner(nullptr);
        }
        if (MediaEvent && NotifyMessage > 0)
            MediaEvent->SetNotifyWindow(nullptr, 0, 0);
    }
}

// The renderer's window is positioned inside this window, so its origin is always 0,0.
void TVideoPlayer::SetBounds(int left, int top, int width, int height)
{
    TWndBasic::SetBounds(left, top, width, height);
    if (VideoWindow)
        VideoWindow->SetWindowPosition(0, 0, width, height);
}

// Attaches the renderer's window to the handle just created.
void TVideoPlayer::HandleCreated()
{
    TWndBasic::HandleCreated();
    AttachVideoWindow(true);
}

LRESULT TVideoPlayer::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returning 1 marks the background as erased, so the frame is painted without an erase first.
    if (message == WM_ERASEBKGND)
        return 1;  // the picture covers the window
    if (message == WM_PAINT) {
        PaintFrame();
        return 0;
    }
    return TWndBasic::WndProc(hwnd, message, wParam, lParam);
}

// The graph's current frame fills the video window's place.
void TVideoPlayer::PaintFrame()
{
    // The guard pairs BeginPaint with EndPaint on every return. A frame is drawn only when both
    // interfaces exist, the renderer window is visible and its position and current bits can be
    // read.
    PAINTSTRUCT ps;
    const HWND hwnd = GetHandle();
    const HDC dc = BeginPaint(hwnd, &ps);
    const auto end = qScopeGuard([&] { EndPaint(hwnd, &ps); });
    PIXELBITS frame;
    long visible = OAFALSE, left = 0, top = 0, width = 0, height = 0;
    if (!BasicVideo || !VideoWindow || FAILED(VideoWindow->get_Visible(&visible)) || visible == OAFALSE ||
        FAILED(VideoWindow->GetWindowPosition(&left, &top, &width, &height)) ||
        FAILED(BasicVideo->GetCurrentBits(&frame)))
        return;
    Gdiplus::Graphics graphics(dc);
    if (graphics.GetLastStatus() != Gdiplus::Ok)
        return;
    // The frame is drawn from the renderer's own pixels, which the bitmap only reads.
    Gdiplus::Bitmap picture(frame.Width, frame.Height, frame.Stride, Gdiplus::PixelFormat32bppARGB,
                            const_cast<BYTE*>(frame.Scan0));
    graphics.DrawImage(&picture, int(left), int(top), int(width), int(height));
}
