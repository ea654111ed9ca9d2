/*
 * A transform filter that decodes through FFmpeg: the input type's wave-format or video-info block
 * becomes codec parameters, a decoder is opened on connect, and each incoming sample becomes a
 * packet whose frames go out as 16-bit PCM or RGB32 pictures. All decoder state sits in
 * TAvDecoderState, built in CompleteConnect, dropped in BreakConnect and touched only under
 * codecMutex_. Packets carry their times in reference units with 1/kUnitsPerSecond as the codec's
 * packet time base, so frame timestamps come back in the same units with no conversion.
 */
#include "platform/dshow/DShowDecoder.h"

#include "platform/dshow/DShowFormats.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The time base that makes FFmpeg timestamps equal reference-time units.
constexpr AVRational kUnitBase{1, int(kUnitsPerSecond)};

AVCodecID CodecOf(const AVCodecTag* table, unsigned tag)
{
    // av_codec_get_id takes a null-terminated list of tag tables, here just the one.
    const AVCodecTag* const tables[] = {table, nullptr};
    return av_codec_get_id(tables, tag);
}

// The decoder's parameters from the type's format block; false when no decoder takes it.
bool ReadParameters(const TMediaType& type, AVCodecParameters* par)
{
    std::vector<std::uint8_t> extra;
    // Zero channels or a zero sample rate are refused before any decoder is looked for.
    if (type.MajorType == MEDIATYPE_Audio && type.FormatType == FORMAT_WaveFormatEx) {
        TWaveFormat wave;
        if (!ReadWaveFormat(type.Format, &wave) || wave.Channels == 0 || wave.SamplesPerSec == 0)
            return false;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = CodecOf(avformat_get_riff_audio_tags(), wave.FormatTag);
        par->codec_tag = wave.FormatTag;
        av_channel_layout_default(&par->ch_layout, wave.Channels);
        par->sample_rate = int(wave.SamplesPerSec);
        par->bit_rate = std::int64_t(wave.AvgBytesPerSec) * 8;
        par->block_align = wave.BlockAlign;
        par->bits_per_coded_sample = wave.BitsPerSample;
        extra = std::move(wave.Extra);
    } else if (type.MajorType == MEDIATYPE_Video && type.FormatType == FORMAT_VideoInfo) {
        TVideoInfo video;
        // Width must be positive; a negative height is allowed and its magnitude taken, only zero
        // is refused.
        if (!ReadVideoInfo(type.Format, &video) || video.Width <= 0 || video.Height == 0)
            return false;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = CodecOf(avformat_get_riff_video_tags(), video.Compression);
        par->codec_tag = video.Compression;
        par->width = video.Width;
        par->height = std::abs(video.Height);
        par->bit_rate = video.BitRate;
        par->bits_per_coded_sample = video.BitCount;
        extra = std::move(video.Extra);
    } else {
        return false;
    }
    // A tag FFmpeg knows but has no decoder for is refused here too, so CheckInputType never
    // accepts a type that CompleteConnect cannot open.
    if (par->codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(par->codec_id))
        return false;
    if (!extra.empty()) {
        // Zeroed and padded by AV_INPUT_BUFFER_PADDING_SIZE as FFmpeg requires of extradata;
        // avcodec_parameters_free releases it with the parameters.
        par->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return false;
        std::memcpy(par->extradata, extra.data(), extra.size());
        par->extradata_size = int(extra.size());
    }
    return true;
}

}  // namespace

struct TAvDecoderState {
    ~TAvDecoderState()
    {
        avcodec_free_context(&codec);
        swr_free(&resampler);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Length given to each video frame when the video type gives no AvgTimePerFrame.
    REFERENCE_TIME frameLength = 400'000;
    REFERENCE_TIME next = 0;  // where the next frame without a time starts
};

TAvDecoder::TAvDecoder()
{
    // The output pin's type stays empty until CompleteConnect knows the decoded format.
    input_ = AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("XForm In"));
    // The parsing filter upstream delivers each stream on a thread of its own.
    output_ = AddPin<TOutputPin>(QStringLiteral("XForm Out"), TMediaType{}, TOutputPin::TDelivery::OnCallersThread);
}

TAvDecoder::~TAvDecoder() = default;

HRESULT TAvDecoder::CheckInputType(TBasePin* pin, const TMediaType& type)
{
    if (pin != input_)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // The parameters are built only to test whether a decoder takes the type, then freed.
    AVCodecParameters* par = avcodec_parameters_alloc();
    const bool known = par && ReadParameters(type, par);
    avcodec_parameters_free(&par);
    return known ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TAvDecoder::CompleteConnect(TBasePin* pin, IPin*, const TMediaType& type)
{
    if (pin != input_)
        return S_OK;
    // The new state is built apart and swapped in under the lock only on success; on any failure
    // its destructor frees whatever was allocated and the old state stays.
    auto state = std::make_unique<TAvDecoderState>();
    AVCodecParameters* par = avcodec_parameters_alloc();
    bool ok = par && state->frame && state->packet && ReadParameters(type, par);
    const AVCodec* decoder = ok ? avcodec_find_decoder(par->codec_id) : nullptr;
    state->codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    ok = state->codec && avcodec_parameters_to_context(state->codec, par) >= 0;
    avcodec_parameters_free(&par);
    if (!ok)
        return VFW_E_TYPE_NOT_ACCEPTED;
    state->codec->pkt_timebase = kUnitBase;
    if (avcodec_open2(state->codec, decoder, nullptr) < 0)
        return VFW_E_TYPE_NOT_ACCEPTED;
    TMediaType out;
    if (type.MajorType == MEDIATYPE_Audio) {
        AVChannelLayout layout;
        // The output keeps the same channel count and sample rate; the resampler only converts the
        // sample format and layout to interleaved 16-bit.
        av_channel_layout_default(&layout, state->codec->ch_layout.nb_channels);
        if (swr_alloc_set_opts2(&state->resampler, &layout, AV_SAMPLE_FMT_S16, state->codec->sample_rate,
                                &state->codec->ch_layout, state->codec->sample_fmt, state->codec->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(state->resampler) < 0)
            return VFW_E_TYPE_NOT_ACCEPTED;
        out = TMediaType{MEDIATYPE_Audio, MEDIASUBTYPE_PCM, state->codec->sample_rate, layout.nb_channels, 16};
    } else {
        TVideoInfo video;
        // Same block ReadParameters already read successfully, so the frame length can be taken
        // from it.
        ReadVideoInfo(type.Format, &video);
        if (video.AvgTimePerFrame > 0)
            state->frameLength = video.AvgTimePerFrame;
        out = TMediaType{MEDIATYPE_Video, MEDIASUBTYPE_RGB32};
        // The offered picture size is the codec's size at connect time.
        out.Width = state->codec->width;
        out.Height = state->codec->height;
    }
    output_->SetOfferedType(out);
    std::lock_guard lock(codecMutex_);
    state_ = std::move(state);
    return S_OK;
}

void TAvDecoder::BreakConnect(TBasePin* pin)
{
    if (pin != input_)
        return;
    std::lock_guard lock(codecMutex_);
    state_.reset();
}

void TAvDecoder::StateChanged(FILTER_STATE previous)
{
    FILTER_STATE now;
    GetState(0, &now);
    // Stopping halts the output queue, flushes the decoder and resets next, so a restart begins
    // clean; leaving Stopped restarts the queue, and pause and run in either order change nothing
    // here.
    if (now == State_Stopped) {
        output_->StopQueue();
        std::lock_guard lock(codecMutex_);
        if (state_) {
            avcodec_flush_buffers(state_->codec);
            state_->next = 0;
        }
    } else if (previous == State_Stopped) {
        output_->StartQueue();
    }
}

HRESULT TAvDecoder::ReceiveSample(TBasePin*, IMediaSample* sample)
{
    FILTER_STATE state;
    GetState(0, &state);
    // Samples that arrive while stopped are refused.
    if (state == State_Stopped)
        return VFW_E_WRONG_STATE;
    std::lock_guard lock(codecMutex_);
    if (!state_)
        return VFW_E_NOT_CONNECTED;
    AVPacket* packet = state_->packet;
    const QByteArray& data = sample->Data();
    // av_new_packet sizes the packet and adds the padding FFmpeg reads past the end.
    if (av_new_packet(packet, int(data.size())) < 0)
        return E_OUTOFMEMORY;
    std::memcpy(packet->data, data.constData(), std::size_t(data.size()));
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    packet->pts = start;
    packet->duration = stop > start ? stop - start : 0;
    if (sample->IsSyncPoint())
        packet->flags |= AV_PKT_FLAG_KEY;
    // After a discontinuity, frames without a time count on from this sample's start.
    if (sample->IsDiscontinuity())
        state_->next = start;
    const HRESULT hr = Decode(packet);
    // Unreferenced after each use, so the one packet is reused for the next sample.
    av_packet_unref(packet);
    return hr;
}

HRESULT TAvDecoder::ReceiveEndOfStream(TBasePin*)
{
    {
        // The decoder is drained under the lock; end-of-stream is passed on only after the lock is
        // released.
        std::lock_guard lock(codecMutex_);
        if (state_)
            Decode(nullptr);
    }
    output_->DeliverEndOfStream();
    return S_OK;
}

HRESULT TAvDecoder::ReceiveFlush(TBasePin*, bool begin)
{
    std::lock_guard lock(codecMutex_);
    // Only the start of a flush discards the decoder's buffered frames; its end needs nothing.
    if (begin && state_)
        avcodec_flush_buffers(state_->codec);
    return S_OK;
}

// Sends the packet (none: drains the decoder) and delivers every frame it gives back.
HRESULT TAvDecoder::Decode(const void* data)
{
    const auto* packet = static_cast<const AVPacket*>(data);
    const int sent = avcodec_send_packet(state_->codec, packet);
    // AVERROR_EOF comes when a drained decoder is sent more; its frames are still collected below.
    // Any other error skips this packet and keeps the stream going.
    if (sent < 0 && sent != AVERROR_EOF)
        return S_OK;  // a damaged packet is skipped, as a decoder of a live stream would
    while (avcodec_receive_frame(state_->codec, state_->frame) >= 0) {
        const bool delivered = DeliverFrame(state_->frame);
        av_frame_unref(state_->frame);
        // A refused delivery stops collecting; frames left in the decoder are dropped by the next
        // flush.
        if (!delivered)
            return VFW_E_WRONG_STATE;
    }
    // After draining, a flush makes the decoder take packets again.
    if (!packet)
        avcodec_flush_buffers(state_->codec);
    return S_OK;
}

bool TAvDecoder::DeliverFrame(void* data)
{
    auto* frame = static_cast<AVFrame*>(data);
    // A frame without a timestamp starts where the previous frame ended.
    REFERENCE_TIME start = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : state_->next;
    auto sample = TComPtr<IMediaSample>::Attach(new TMediaSample);
    REFERENCE_TIME stop;
    if (state_->codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        const int channels = state_->codec->ch_layout.nb_channels;
        // An upper bound on the output samples; each 16-bit sample takes 2 bytes per channel.
        const int capacity = swr_get_out_samples(state_->resampler, frame->nb_samples);
        QByteArray& bytes = sample->Data();
        bytes.resize(qsizetype(capacity) * channels * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
        const int got = swr_convert(state_->resampler, &out, capacity,
                                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        // Nothing came out yet, which is not a failure: the stream goes on.
        if (got <= 0)
            return true;
        bytes.resize(qsizetype(got) * channels * 2);
        // Example: 1,024 samples at 44,100 Hz last 1024 / 44100 of kUnitsPerSecond units.
        stop = start + REFERENCE_TIME(got) * kUnitsPerSecond / state_->codec->sample_rate;
    } else {
        AVCodecContext* codec = state_->codec;
        // The cached context is reused while the frame's size and format stay the same; every
        // frame is scaled to the size offered at connect.
        state_->scaler =
            sws_getCachedContext(state_->scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                 codec->width, codec->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!state_->scaler)
            return true;
        // On little-endian machines RGB32 has the BGRA byte order the scaler writes.
        QImage picture(codec->width, codec->height, QImage::Format_RGB32);
        std::uint8_t* planes[1] = {picture.bits()};
        const int strides[1] = {int(picture.bytesPerLine())};
        sws_scale(state_->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sample->Picture() = std::move(picture);
        stop = start + state_->frameLength;
    }
    // next moves even for frames that are not delivered, so timing carries on past them.
    state_->next = stop;
    if (stop <= 0)
        return true;  // primes the decoder only: before the segment
    sample->SetTime(start, stop);
    // The output's answer goes back to Decode, where false stops the loop.
    return output_->Deliver(std::move(sample));
}
