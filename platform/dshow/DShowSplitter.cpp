/*
 * Reads a byte stream through the upstream pin's IAsyncReader with FFmpeg, picks the best audio
 * and video streams, and turns their frames into timed samples: audio as interleaved 16-bit PCM
 * with at most two channels, video as 32-bit RGB at the decoder's size. CompleteConnect opens the
 * source and creates one output pin per usable stream. Leaving the stopped state starts a worker
 * thread and entering it stops that thread. SeekTo runs while stopped and sets segmentStart_, from
 * which StreamTime measures every delivered time. A forward rate decodes everything and ends with
 * end-of-stream; a negative rate only steps back through key frames.
 */
#include "platform/dshow/DShowSplitter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <limits>

namespace {

// Size of the AVIO read buffer. The context keeps the current buffer, so the destructor frees
// io->buffer rather than this allocation.
constexpr int kIoBufferSize = 32768;

// Rescales to 100-ns units, rounding to nearest; for example 3003 in a 1/30000 base gives
// 1,001,000 units (0.1001 s).
REFERENCE_TIME ToMediaTime(std::int64_t value, AVRational base)
{
    return av_rescale_q(value, base, AVRational{1, int(kUnitsPerSecond)});
}

// Declared ahead of TAvSource, whose Open hands them to avio_alloc_context; they are defined after
// it because they use its members.
int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);

}  // namespace

// The FFmpeg side of the splitter: the parsing context reading through the source pin, and
// one decoder with its converter per stream used.
struct TAvSource {
    // Obtained by QueryInterface on the connecting pin in CompleteConnect. position is the byte
    // offset of the next read: ReadPacket advances it and SeekPacket sets it.
    TComPtr<IAsyncReader> reader;
    std::int64_t position = 0;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    // Negative means no such stream, or its decoder or resampler failed to open; every later step
    // tests these indices.
    int audioStream = -1, videoStream = -1;
    AVCodecContext* audioCodec = nullptr;
    AVCodecContext* videoCodec = nullptr;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    // Output channel count, 1 or 2, fixed by OpenResampler and advertised on the audio pin.
    int channels = 0;
    std::int64_t audioSamples = 0;  // delivered since the segment's start, for frames without times

    // Each free call accepts null, so a source that failed halfway through Open is torn down the
    // same way. io is freed separately because custom I/O is not closed by avformat_close_input.
    ~TAvSource()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&audioCodec);
        avcodec_free_context(&videoCodec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // On failure, whatever was allocated stays in the members for the destructor. The only
    // exception is a buffer that no AVIO context took over, which is freed here.
    bool Open()
    {
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        io = avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadPacket, nullptr, SeekPacket);
        format = avformat_alloc_context();
        if (!io || !format) {
            if (!io)
                av_free(buffer);
            return false;
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
            return false;  // avformat_open_input freed the context
        // Catches ASF content that arrived under a subtype other than the one CheckInputType
        // refuses.
        if (std::strcmp(format->iformat->name, "asf") == 0)
            return false;
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A stream whose decoder or resampler fails is dropped on its own. Open fails only when
        // neither stream remains.
        if (audioStream >= 0 && !OpenDecoder(audioStream, &audioCodec))
            audioStream = -1;
        if (videoStream >= 0 && !OpenDecoder(videoStream, &videoCodec))
            videoStream = -1;
        if (audioStream >= 0 && !OpenResampler())
            audioStream = -1;
        return audioStream >= 0 || videoStream >= 0;
    }

    bool OpenDecoder(int stream, AVCodecContext** codec)
    {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        if (!decoder)
            return false;
        *codec = avcodec_alloc_context3(decoder);
        return *codec && avcodec_parameters_to_context(*codec, par) >= 0 &&
               avcodec_open2(*codec, decoder, nullptr) >= 0;
    }

    // Converts to interleaved signed 16-bit at the source rate and downmixes to at most two
    // channels: 5.1 audio at 48000 Hz becomes stereo at 48000 Hz.
    bool OpenResampler()
    {
        if (audioCodec->sample_rate <= 0 || audioCodec->ch_layout.nb_channels <= 0)
            return false;
        channels = std::min(audioCodec->ch_layout.nb_channels, 2);
        AVChannelLayout out;
        av_channel_layout_default(&out, channels);
        return swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, audioCodec->sample_rate, &audioCodec->ch_layout,
                                   audioCodec->sample_fmt, audioCodec->sample_rate, 0, nullptr) >= 0 &&
               swr_init(resampler) >= 0;
    }
};

namespace {

// Any bytes read count as success, even when the read also failed. No bytes means end of file when
// the read succeeded, and an I/O error otherwise.
int ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* source = static_cast<TAvSource*>(opaque);
    long read = 0;
    const HRESULT hr = source->reader->SyncRead(source->position, size, buffer, &read);
    if (read > 0) {
        source->position += read;
        return int(read);
    }
    return FAILED(hr) ? AVERROR(EIO) : AVERROR_EOF;
}

// AVSEEK_FORCE is masked off and AVSEEK_SIZE returns the total length. With a length of 5000, an
// offset of -100 from SEEK_END gives 4900. A negative result is refused and leaves position
// unchanged.
std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<TAvSource*>(opaque);
    std::int64_t total = 0;
    source->reader->Length(&total, nullptr);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return total;
    case SEEK_SET: break;
    case SEEK_CUR: offset += source->position; break;
    case SEEK_END: offset += total; break;
    default: return -1;
    }
    if (offset < 0)
        return -1;
    source->position = offset;
    return offset;
}

}  // namespace

TAvSplitter::TAvSplitter()
{
    // Damaged packets are skipped on purpose; FFmpeg need not say so on the terminal.
    av_log_set_level(AV_LOG_FATAL);
    // Only the input pin exists at first; CompleteConnect adds the output pins once the stream has
    // been parsed.
    AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("Input"));
}

// The worker thread uses source_ and the pins, so it is joined before the members are destroyed.
TAvSplitter::~TAvSplitter() { StopStreaming(); }

HRESULT TAvSplitter::CheckInputType(TBasePin*, const TMediaType& type)
{
    if (!(type.MajorType == MEDIATYPE_Stream) || type.SubType == MEDIASUBTYPE_Asf)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

// The source is opened in a local and moved into source_ only on success, so a file that cannot be
// parsed leaves the filter as it was and adds no pins.
HRESULT TAvSplitter::CompleteConnect(TBasePin*, IPin* connector, const TMediaType&)
{
    auto source = std::make_unique<TAvSource>();
    if (FAILED(connector->QueryInterface(source->reader.Out())) || !source->Open())
        return VFW_E_UNKNOWN_FILE_TYPE;
    if (source->audioStream >= 0) {
        TMediaType audio{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
        audio.SampleRate = source->audioCodec->sample_rate;
        audio.Channels = source->channels;
        audio.BitsPerSample = 16;
        audioPin_ = AddPin<TOutputPin>(QStringLiteral("Audio"), audio);
    }
    if (source->videoStream >= 0) {
        TMediaType video{MEDIATYPE_Video, MEDIASUBTYPE_RGB32};
        video.Width = source->videoCodec->width;
        video.Height = source->videoCodec->height;
        videoPin_ = AddPin<TOutputPin>(QStringLiteral("Video"), video);
    }
    source_ = std::move(source);
    return S_OK;
}

// Only losing the input tears down the source. The thread is stopped first because it reads
// source_.
void TAvSplitter::BreakConnect(TBasePin* pin)
{
    if (pin->QueryDirection() == PINDIR_INPUT) {
        StopStreaming();
        source_.reset();
    }
}

// Seeking needs a seekable reader and a known duration above zero.
bool TAvSplitter::Seekable() const { return source_ && source_->io->seekable && Duration() > 0; }

// Prefers the container duration, in microseconds: 90,000,000 µs gives 900,000,000 units.
// Otherwise it takes the longer of the two chosen streams' durations, and 0 when neither is known.
REFERENCE_TIME TAvSplitter::Duration() const
{
    if (!source_)
        return 0;
    if (source_->format->duration != AV_NOPTS_VALUE && source_->format->duration > 0)
        return ToMediaTime(source_->format->duration, AVRational{1, AV_TIME_BASE});
    REFERENCE_TIME longest = 0;
    for (int s : {source_->audioStream, source_->videoStream})
        if (s >= 0 && source_->format->streams[s]->duration != AV_NOPTS_VALUE)
            longest = std::max(
                longest, ToMediaTime(source_->format->streams[s]->duration, source_->format->streams[s]->time_base));
    return longest;
}

// Position 0 with nothing read since opening skips the seek, because the parser already stands at
// the start. The backward seek lands on a key frame at or before the target. AVSEEK_FLAG_ANY is a
// second try that accepts any frame. Flushing drops frames decoded before the seek. audioSamples
// restarts the fallback audio clock at the new segment.
void TAvSplitter::SeekTo(REFERENCE_TIME position)
{
    if (!source_)
        return;
    position = std::max<REFERENCE_TIME>(position, 0);
    if (streamed_ || position > 0) {
        // Microseconds for the default stream: 25,000,000 units (2.5 s) become 2,500,000.
        const std::int64_t target = av_rescale(position, AV_TIME_BASE, kUnitsPerSecond);
        if (av_seek_frame(source_->format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(source_->format, -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        for (AVCodecContext* codec : {source_->audioCodec, source_->videoCodec})
            if (codec)
                avcodec_flush_buffers(codec);
        streamed_ = false;
    }
    segmentStart_ = position;
    source_->audioSamples = 0;
}

// Moves between paused and running leave the worker thread alone; only entering or leaving the
// stopped state stops or starts it.
void TAvSplitter::StateChanged(FILTER_STATE previous)
{
    FILTER_STATE now;
    GetState(0, &now);
    if (now == State_Stopped)
        StopStreaming();
    else if (previous == State_Stopped)
        StartStreaming();
}

// rate_ is read once here: a negative rate picks the backward loop for this whole run. streamed_
// is set so that a later SeekTo(0) really seeks.
void TAvSplitter::StartStreaming()
{
    if (!source_ || thread_.joinable())
        return;
    abort_ = false;
    for (TOutputPin* pin : {audioPin_, videoPin_})
        if (pin)
            pin->StartQueue();
    streamed_ = true;
    thread_ = std::thread([this] { rate_ < 0 ? StreamBackLoop() : StreamLoop(); });
}

// abort_ is set before the queues stop, so the loops end at their next check. Calling it with no
// thread running is harmless, as the destructor and BreakConnect rely on.
void TAvSplitter::StopStreaming()
{
    abort_ = true;
    for (TOutputPin* pin : {audioPin_, videoPin_})
        if (pin)
            pin->StopQueue();
    if (thread_.joinable())
        thread_.join();
}

// Packets of other streams are skipped. At end of file each decoder is drained with a null packet.
// End-of-stream goes out only when reading, draining and every delivery finished without an abort.
void TAvSplitter::StreamLoop()
{
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (ok && !abort_) {
        const int read = av_read_frame(source_->format, packet);
        if (read < 0)
            break;
        if (packet->stream_index == source_->audioStream || packet->stream_index == source_->videoStream)
            ok = DecodePacket(packet->stream_index, packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (abort_ || !ok)
        return;
    for (int s : {source_->audioStream, source_->videoStream})
        if (s >= 0 && !DecodePacket(s, nullptr))
            return;
    for (TOutputPin* pin : {audioPin_, videoPin_})
        if (pin)
            pin->DeliverEndOfStream();
}

// One picture for every step back, each shown when the clock reaches its key frame. At the
// start of the movie its first picture stays: there is no end to report going backwards.
void TAvSplitter::StreamBackLoop()
{
    // Without video, frame is null and nothing is delivered. step is the media time per clock
    // step: at rate -2 it is 2 × 1,250,000 = 2,500,000 units.
    AVFrame* frame = source_->videoStream >= 0 ? av_frame_alloc() : nullptr;
    const REFERENCE_TIME step = REFERENCE_TIME(-rate_ * double(kBackStepClock));
    REFERENCE_TIME target = segmentStart_, shown = std::numeric_limits<REFERENCE_TIME>::max(), key = 0;
    while (frame && !abort_ && DecodeKeyFrameBefore(target, frame, &key)) {
        if (key < shown && !DeliverStill(frame, key))
            break;
        shown = std::min(shown, key);
        if (target <= 0 || key <= 0)
            break;
        // Stepping back from the earlier of target and key reaches the previous key frame. With
        // key frames every 2 s, a start at 10 s and a 0.25 s step, the targets run 10, 9.75, 7.75
        // and so on, and the pictures shown are those at 10, 8, 6 and so on.
        target = std::max<REFERENCE_TIME>(std::min(target, key) - step, 0);
    }
    av_frame_free(&frame);
}

// The key frame at or before the target, decoded, and its time (never after the target). False
// when the movie cannot be read there.
bool TAvSplitter::DecodeKeyFrameBefore(REFERENCE_TIME target, void* data, REFERENCE_TIME* keyTime)
{
    auto* frame = static_cast<AVFrame*>(data);
    const int stream = source_->videoStream;
    // target counts from the movie's start, so the container start time is added to reach the
    // stream's own clock. With origin 0 and a 1/90000 base, 5 s becomes 450,000.
    const AVRational base = source_->format->streams[stream]->time_base;
    const REFERENCE_TIME origin = source_->format->start_time == AV_NOPTS_VALUE
                                      ? 0
                                      : ToMediaTime(source_->format->start_time, AVRational{1, AV_TIME_BASE});
    const std::int64_t at = av_rescale_q(target + origin, AVRational{1, int(kUnitsPerSecond)}, base);
    if (av_seek_frame(source_->format, stream, at, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    AVCodecContext* codec = source_->videoCodec;
    AVPacket* packet = av_packet_alloc();
    bool found = false;
    av_frame_unref(frame);
    while (packet && !found && !abort_ && av_read_frame(source_->format, packet) >= 0) {
        if (packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_KEY)) {
            // A decoder that has been drained must be flushed before it accepts packets again. The
            // flush here and the one after the loop leave it usable for the next call and for
            // forward play.
            avcodec_flush_buffers(codec);
            avcodec_send_packet(codec, packet);
            avcodec_send_packet(codec, nullptr);  // a decoder that holds frames back gives this one now
            found = avcodec_receive_frame(codec, frame) >= 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avcodec_flush_buffers(codec);
    if (found)
        *keyTime = frame->best_effort_timestamp == AV_NOPTS_VALUE
                       ? target
                       : std::min(ToMediaTime(frame->best_effort_timestamp, base) - origin, target);
    return found;
}

// A picture shown at the stream time of its media time; false once delivery stops.
bool TAvSplitter::DeliverStill(void* frame, REFERENCE_TIME time)
{
    auto sample = TComPtr<IMediaSample>::Attach(new TMediaSample);
    sample->Picture() = Picture(frame);
    // Clamping to segmentStart_ keeps the offset at or below zero, and dividing by a negative rate
    // turns it positive. A key at 8 s from a start at 10 s at rate -2 is shown at 1 s.
    const REFERENCE_TIME start = StreamTime(std::min(time, segmentStart_));
    sample->SetTime(start, start + 1);
    return videoPin_->Deliver(std::move(sample));
}

// Times in the stream run at the rate: forward from the segment's start, or back from it.
REFERENCE_TIME TAvSplitter::StreamTime(REFERENCE_TIME mediaTime) const
{
    const REFERENCE_TIME offset = mediaTime - segmentStart_;
    // Rate 1 keeps exact integer times. At rate 2, media 14 s from a start at 10 s becomes 2 s.
    return rate_ == 1.0 ? offset : REFERENCE_TIME(double(offset) / rate_);
}

// Sends the packet (none: drain) and delivers every frame it gives; false once delivery stops.
bool TAvSplitter::DecodePacket(int stream, const void* packet)
{
    AVCodecContext* codec = stream == source_->audioStream ? source_->audioCodec : source_->videoCodec;
    // When draining (no packet), a send failure still goes on to collect the frames the decoder
    // holds.
    if (avcodec_send_packet(codec, static_cast<const AVPacket*>(packet)) < 0 && packet)
        return true;  // a damaged packet is skipped
    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    while (ok && avcodec_receive_frame(codec, frame) >= 0) {
        ok = DeliverFrame(stream, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return ok;
}

bool TAvSplitter::DeliverFrame(int stream, void* data)
{
    auto* frame = static_cast<AVFrame*>(data);
    const AVRational base = source_->format->streams[stream]->time_base;
    // -1 marks a frame without a timestamp. Any negative start, the marker included, later takes
    // the fallback time.
    REFERENCE_TIME start =
        frame->best_effort_timestamp == AV_NOPTS_VALUE
            ? REFERENCE_TIME(-1)
            : ToMediaTime(frame->best_effort_timestamp, base) -
                  ToMediaTime(source_->format->start_time == AV_NOPTS_VALUE ? 0 : source_->format->start_time,
                              AVRational{1, AV_TIME_BASE});
    auto sample = TComPtr<IMediaSample>::Attach(new TMediaSample);
    REFERENCE_TIME stop;
    if (stream == source_->audioStream) {
        const int rate = source_->audioCodec->sample_rate;
        const int capacity = swr_get_out_samples(source_->resampler, frame->nb_samples);
        QByteArray& bytes = sample->Data();
        // Sized for the resampler's worst case and then cut to the frames it produced. 1152 stereo
        // frames end up as 4608 bytes.
        bytes.resize(qsizetype(capacity) * source_->channels * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
        const int got = swr_convert(source_->resampler, &out, capacity,
                                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got <= 0)
            return true;
        bytes.resize(qsizetype(got) * source_->channels * 2);
        // At 48000 Hz, 96,000 samples already delivered from a 10 s start give 12 s.
        if (start < 0)
            start = segmentStart_ + source_->audioSamples * kUnitsPerSecond / rate;
        source_->audioSamples += got;
        // 1024 samples at 48000 Hz last 213,333 units. Audio that ends before the segment's start,
        // left over after a key-frame seek, is dropped.
        stop = start + REFERENCE_TIME(got) * kUnitsPerSecond / rate;
        if (stop <= segmentStart_)
            return true;
    } else {
        QImage picture = Picture(frame);
        if (picture.isNull())
            return true;
        sample->Picture() = std::move(picture);
        const AVRational rate = source_->format->streams[stream]->avg_frame_rate;
        // At 30000/1001 frames per second this is 333,666 units. Without a frame rate it is
        // 400,000 units (0.04 s).
        const REFERENCE_TIME length = rate.num > 0 && rate.den > 0 ? kUnitsPerSecond * rate.den / rate.num : 400'000;
        if (start < 0)
            start = segmentStart_;
        stop = start + length;
        if (stop <= segmentStart_)
            return true;
    }
    sample->SetTime(StreamTime(start), StreamTime(stop));
    TOutputPin* pin = stream == source_->audioStream ? audioPin_ : videoPin_;
    return pin->Deliver(std::move(sample));
}

// The frame in 32-bit RGB at the stream's size; null when it cannot be converted.
QImage TAvSplitter::Picture(void* data)
{
    auto* frame = static_cast<AVFrame*>(data);
    AVCodecContext* codec = source_->videoCodec;
    // The cached context is rebuilt only when the frame's size or format changes. Every picture is
    // scaled to the decoder's size, which is the size the video pin announced.
    source_->scaler =
        sws_getCachedContext(source_->scaler, frame->width, frame->height, AVPixelFormat(frame->format), codec->width,
                             codec->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!source_->scaler)
        return QImage();
    QImage picture(codec->width, codec->height, QImage::Format_RGB32);
    std::uint8_t* planes[1] = {picture.bits()};
    const int strides[1] = {int(picture.bytesPerLine())};
    sws_scale(source_->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return picture;
}
