#pragma once
// The skinned audio strip: stop, play and pause buttons, a volume bar, a position bar, the time
// and the plays left, playing one program stream on a graph. It is no window: its host paints
// it, hands it the mouse and repaints it when it reports a change. Graph events and the end of
// play reach it through a hidden window of its own.
#include "controls/base/CtrlList.h"
#include "platform/dshow/DShowInterfaces.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/vcl/Classes.h"

#include <QIODevice>
#include <functional>
#include <memory>

class TCtrlButton;
class TCtrlTrackBar;
class TWndBasic;
namespace Gdiplus {
class Bitmap;
class Graphics;
class SolidBrush;
}  // namespace Gdiplus

// Messages of the hidden window: a graph event, and the end of play.
constexpr UINT kMsgGraphEvent = 1124;  // WM_USER + 100
constexpr UINT kMsgPlayEnded = 1125;   // WM_USER + 101

// Commands of the strip's controls.
constexpr int kCmdAudioStop = 200;
constexpr int kCmdAudioPlay = 201;
constexpr int kCmdAudioPause = 202;
constexpr int kCmdAudioPosition = 204;
constexpr int kCmdAudioVolume = 205;

// The players' volume scale: 0..4000, the graph's volume (hundredths of a decibel) minus 4000.
constexpr int kPlayerVolumeMax = 4000;

class TAudioPlayer : public TObject {
public:
    TAudioPlayer();
    ~TAudioPlayer() override;

    TComPtr<IFilterGraph> Graph;
    TComPtr<IMediaControl> MediaControl;
    TComPtr<IMediaSeeking> MediaSeeking;
    TComPtr<IMediaEventEx> MediaEvent;
    TComPtr<IMediaPosition> MediaPosition;
    TComPtr<IBasicAudio> BasicAudio;
    std::unique_ptr<Gdiplus::Bitmap> StripImage;
    std::unique_ptr<TWndBasic> HiddenWindow;
    TCtrlList Controls;
    TCtrlButton* BtnStop = nullptr;
    TCtrlButton* BtnPlay = nullptr;
    TCtrlButton* BtnPause = nullptr;
    TCtrlTrackBar* BarSound = nullptr;
    TCtrlTrackBar* BarPosition = nullptr;
    int LeftCap = 0, RightCap = 0;
    REFERENCE_TIME Position = 0, Duration = 0;
    int Width = 144, Height = 0;
    bool LoopPlay = false;
    bool CloseAtEnd = false;
    int MaxCount = 0;
    int PlayCount = 0;
    bool NotPause = false;
    QString Name;
    std::function<void(TAudioPlayer* sender)> OnChange;
    std::function<void(TAudioPlayer* sender)> OnEnd;
    // The stream to play and its display name; the player keeps it while its graph lives.
    std::function<std::unique_ptr<QIODevice>(TAudioPlayer* sender, QString& name)> OnGetStream;
    int State = 0;  // 0 stopped, 1 playing, 2 paused
    int StateAtPress = 0;
    bool Seekable = false;
    QString TimeText;

    bool Attach(TObject* owner, HWND host);
    void Detach();
    void Layout(int& width, int& height);
    void PaintStrip(Gdiplus::Graphics* graphics, int x, int y);
    void PaintAll(Gdiplus::Graphics* graphics, int x, int y);
    void Paint(Gdiplus::Graphics* graphics, int x, int layer, int y);
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y);
    bool MouseUp(int x, int y);
    bool Play();
    void Pause();
    bool Stop();
    void Seek(REFERENCE_TIME position);
    void SetVolume(int value);
    int GetVolume();
    void Open(const QString& name, std::unique_ptr<QIODevice> stream);
    void ReleaseGraph();
    void UpdateButtons();
    void UpdateTime();
    LRESULT HandleMessage(UINT message);

private:
    HRESULT AcquireInterfaces();
    void ControlEvent(TCtrlObject* sender, int command, std::intptr_t phase);
    void Finish();
    void Changed();

    std::unique_ptr<QIODevice> stream_;  // read by the graph's threads while the graph lives
    std::unique_ptr<Gdiplus::Font> font_;
    std::unique_ptr<Gdiplus::SolidBrush> textBrush_;
};
