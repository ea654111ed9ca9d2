#pragma once
// The two renderers: each holds a sample until the graph's clock reaches its time, then plays
// it; at the end of the stream, once the last sample's time has passed, each reports it to the
// graph.
#include "platform/dshow/DShowAudioOut.h"
#include "platform/dshow/DShowFilter.h"

class TBaseRenderer : public TBaseFilter {
public:
    TBaseRenderer();
    HRESULT ReceiveSample(TBasePin* pin, IMediaSample* sample) override;
    HRESULT ReceiveEndOfStream(TBasePin* pin) override;

protected:
    void StateChanged(FILTER_STATE previous) override;
    // False when the filter was stopped before the stream time came.
    bool WaitForTime(REFERENCE_TIME streamTime);
    virtual void Present(IMediaSample* sample) = 0;
    virtual REFERENCE_TIME Lead() { return 0; }

private:
    std::atomic<bool> interrupted_{false};
    std::atomic<REFERENCE_TIME> lastStop_{0};
};

class TAudioRenderer : public TBaseRenderer, public IBasicAudio {
public:
    HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) override;
    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    // The rate the graph streams at: sound is heard only at its own speed, muted at any other.
    void SetRate(double rate) { muted_ = rate != 1.0; }

protected:
    void StateChanged(FILTER_STATE previous) override;
    void Present(IMediaSample* sample) override;
    REFERENCE_TIME Lead() override;

private:
    std::atomic<long> volume_{0};
    std::atomic<bool> muted_{false};
    std::mutex outputMutex_;
    std::unique_ptr<TAudioOutput> output_;
    TMediaType format_;
};

class TVideoRenderer : public TBaseRenderer, public IBasicVideo, public IVideoWindow {
public:
    HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) override;
    HRESULT GetVideoSize(long* width, long* height) override;
    HRESULT GetCurrentImage(QImage* image) override;
    HRESULT GetCurrentBits(PIXELBITS* bits) override;
    HRESULT put_Owner(HWND owner) override;
    HRESULT get_Owner(HWND* owner) override;
    HRESULT put_WindowStyle(long style) override;
    HRESULT put_MessageDrain(HWND drain) override;
    HRESULT put_Visible(long visible) override;
    HRESULT get_Visible(long* visible) override;
    HRESULT SetWindowPosition(long left, long top, long width, long height) override;
    HRESULT GetWindowPosition(long* left, long* top, long* width, long* height) override;

protected:
    void Present(IMediaSample* sample) override;
    HRESULT ReceiveSample(TBasePin* pin, IMediaSample* sample) override;

private:
    std::mutex frameMutex_;
    QImage frame_;
    int width_ = 0, height_ = 0;
    HWND owner_ = nullptr;
    long visible_ = OATRUE;
    long left_ = 0, top_ = 0, windowWidth_ = 0, windowHeight_ = 0;
};
