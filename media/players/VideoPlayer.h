#pragma once
// One video playback inside a window of its own: it builds the graph for a video file, keeps the
// graph's picture the size of the window and paints it, sends the graph's events to its parent
// window and reports every change of state. The movie window owns the buttons and bars and
// calls the operations below.
#include "platform/dshow/DShowInterfaces.h"
#include "windows/WndBasic.h"

#include <functional>

// States of a video player.
constexpr int kVideoClosed = 0;
constexpr int kVideoReady = 1;
constexpr int kVideoPaused = 2;
constexpr int kVideoPlaying = 3;
constexpr int kVideoToggledPause = 4;
constexpr int kVideoComplete = 5;

class TVideoPlayer : public TWndBasic {
public:
    TVideoPlayer();
    ~TVideoPlayer() override;

    std::function<void(TVideoPlayer* sender, int state)> OnState;
    REFERENCE_TIME Position = 0, Duration = 0;
    int VideoWidth = 0, VideoHeight = 0;
    int NotifyMessage = 0;  // above 0: the graph's events reach the parent window with it
    int State = kVideoClosed;
    bool Seekable = false;
    bool CanChangeRate = false;  // the graph plays fast forward and backwards
    QString ErrorText;
    TComPtr<IFilterGraph> Graph;
    TComPtr<IMediaControl> MediaControl;
    TComPtr<IMediaSeeking> MediaSeeking;
    TComPtr<IMediaEventEx> MediaEvent;
    TComPtr<IMediaPosition> MediaPosition;
    TComPtr<IBasicAudio> BasicAudio;
    TComPtr<IBasicVideo> BasicVideo;
    TComPtr<IVideoWindow> VideoWindow;

    bool Open(const QString& fileName);
    void Close();
    void Play();
    void Pause();
    void PlayPause();
    void Suspend();
    void Resume();
    void Restart();
    void SetPosition(REFERENCE_TIME time);
    REFERENCE_TIME GetPosition();
    void Step(std::int64_t count);
    bool SetRate(double rate);
    void SetVolume(int value);
    int GetVolume();
    void HandleGraphEvents();
    void AttachVideoWindow(bool attach);

    void SetBounds(int left, int top, int width, int height) override;
    void HandleCreated() override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool AcquireInterfaces();
    void ReleaseGraph();
    void SetState(int state);
    void PaintFrame();
};
