#pragma once
// Parses a stream read through the source filter's IAsyncReader, decodes its first audio and
// first video stream with FFmpeg and delivers decoded audio (16-bit PCM) and video (32-bit RGB)
// on one output pin each. ASF streams are refused: they play through the decoder library.
#include "platform/dshow/DShowFilter.h"

struct TAvSource;

class TAvSplitter : public TBaseFilter {
public:
    TAvSplitter();

    HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) override;
    HRESULT CompleteConnect(TBasePin* pin, IPin* connector, const TMediaType& type) override;
    void BreakConnect(TBasePin* pin) override;

    // Seeking, asked by the graph while the graph is stopped.
    bool Seekable() const;
    REFERENCE_TIME Duration() const;
    void SeekTo(REFERENCE_TIME position);
    // Media time per stream time from the next start on. Backwards, the picture steps back
    // from key frame to key frame, without sound.
    void SetRate(double rate) { rate_ = rate; }

protected:
    ~TAvSplitter() override;
    void StateChanged(FILTER_STATE previous) override;

private:
    void StartStreaming();
    void StopStreaming();
    void StreamLoop();
    void StreamBackLoop();
    bool DecodeKeyFrameBefore(REFERENCE_TIME target, void* frame, REFERENCE_TIME* keyTime);
    bool DeliverStill(void* frame, REFERENCE_TIME time);
    bool DecodePacket(int stream, const void* packet);
    bool DeliverFrame(int stream, void* frame);
    QImage Picture(void* frame);
    REFERENCE_TIME StreamTime(REFERENCE_TIME mediaTime) const;

    std::unique_ptr<TAvSource> source_;
    TOutputPin* audioPin_ = nullptr;
    TOutputPin* videoPin_ = nullptr;
    std::thread thread_;
    std::atomic<bool> abort_{false};
    REFERENCE_TIME segmentStart_ = 0;
    double rate_ = 1.0;
    bool streamed_ = false;  // reading has moved on from where opening left it
};
