#pragma once
// Decodes one compressed audio or video stream that arrives on its input with its stored
// format block (as a parsing filter delivers it) and delivers 16-bit PCM or 32-bit RGB frames,
// stamped with the times of the samples they came from.
#include "platform/dshow/DShowFilter.h"

struct TAvDecoderState;

class TAvDecoder : public TBaseFilter {
public:
    TAvDecoder();

    HRESULT CheckInputType(TBasePin* pin, const TMediaType& type) override;
    HRESULT CompleteConnect(TBasePin* pin, IPin* connector, const TMediaType& type) override;
    void BreakConnect(TBasePin* pin) override;
    HRESULT ReceiveSample(TBasePin* pin, IMediaSample* sample) override;
    HRESULT ReceiveEndOfStream(TBasePin* pin) override;
    HRESULT ReceiveFlush(TBasePin* pin, bool begin) override;

protected:
    ~TAvDecoder() override;
    void StateChanged(FILTER_STATE previous) override;

private:
    HRESULT Decode(const void* packet);
    bool DeliverFrame(void* frame);

    std::mutex codecMutex_;
    std::unique_ptr<TAvDecoderState> state_;
    TBasePin* input_ = nullptr;
    TOutputPin* output_ = nullptr;
};
