// The ASF reader over FFmpeg's demuxer: it reads the stream through IStream, describes each
// stream with its stored format, and on a thread of its own hands the packets, undecoded, to
// the callbacks, paced by the times its user grants.
#include "platform/dshow/DShowFormats.h"
#include "platform/dshow/WMReader.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <string>
#include <map>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Size of the read buffer handed to FFmpeg's AVIO context. It comes from av_malloc because FFmpeg
// may free or replace it, which is why CloseFormat frees it through io_->buffer and not through
// this pointer.
constexpr int kReaderIoBufferSize = 64 * 1024;

// Guards readerFactory, which SetWMReaderFactory and WMCreateReader may touch from different
// threads. While the factory is empty, WMCreateReader builds the FFmpeg reader.
std::mutex factoryMutex;
TWMReaderFactory readerFactory;

// Rescales a count in the given time base to 100-ns units. For example, 45 in base 1/90 is half a
// second, which gives kUnitsPerSecond / 2.
REFERENCE_TIME ToUnits(std::int64_t value, AVRational base)
{
    return av_rescale_q(value, base, AVRational{1, kUnitsPerSecond});
}

// av_codec_get_tag takes a null-terminated list of tables, so the single table is wrapped with a
// terminator. The result is 0 when the codec id has no tag in that table.
unsigned RiffTag(const AVCodecTag* table, AVCodecID id)
{
    const AVCodecTag* const tables[] = {table, nullptr};
    return av_codec_get_tag(tables, id);
}

// One object implements both interfaces, so a config handed out by GetStream also answers for the
// stream's media type.
class TAvStreamConfig : public IWMStreamConfig, public IWMMediaProps {
public:
    TAvStreamConfig(std::uint16_t number, std::u16string name, TMediaType type)
        : number_(number), name_(std::move(name)), type_(std::move(type))
    {
    }
    HRESULT GetStreamNumber(std::uint16_t* number) override
    {
        if (!number)
            return E_POINTER;
        *number = number_;
        return S_OK;
    }
    HRESULT GetStreamName(char16_t* name, std::uint16_t* length) override
    {
        if (!length)
            return E_POINTER;
        // The length counts the final zero: a seven-character name such as u"Audio 2" needs 8.
        const std::uint16_t needed = std::uint16_t(name_.size() + 1);
        if (!name) {
            *length = needed;
            return S_OK;
        }
        // The caller's length must hold the name plus its zero. On success the length is left as
        // the caller gave it.
        if (*length < needed)
            return E_INVALIDARG;
        std::copy(name_.begin(), name_.end(), name);
        name[name_.size()] = 0;
        return S_OK;
    }
    HRESULT GetMediaType(TMediaType* type, unsigned long* size) override
    {
        if (!size)
            return E_POINTER;
        // The record plus its format bytes. A record with a 30-byte Format needs
        // sizeof(TMediaType) + 30.
        const unsigned long needed = sizeof(TMediaType) + type_.Format.size();
        // Without a record only the needed size is reported. With one, the size is reported as
        // well as the copy made.
        if (type) {
            if (*size < needed)
                return E_INVALIDARG;
            *type = type_;
        }
        *size = needed;
        return S_OK;
    }

private:
    std::uint16_t number_;
    std::u16string name_;
    TMediaType type_;
};

// Index is FFmpeg's stream index and Number is the stream number users pass in. Describe sets
// Selected, and SetReceiveStreamSamples sets Receive; DeliverPacket hands out packets only when
// both are true.
struct TAvStream {
    int Index = 0;
    std::uint16_t Number = 0;
    bool Selected = false, Receive = false;
    unsigned long MaxSampleSize = 0;
    TComPtr<TAvStreamConfig> Config;
};

class TAvWMReader : public IWMReader, public IWMReaderAdvanced2, public IWMProfile, public IWMHeaderInfo {
public:
    // The streaming thread reads format_, so it is joined before the format is closed.
    ~TAvWMReader() override
    {
        EndThread();
        CloseFormat();
    }

    // IWMReaderAdvanced2
    HRESULT OpenStream(IStream* stream, IWMReaderCallback* callback, void* context) override;
    HRESULT SetUserProvidedClock(bool on) override
    {
        std::lock_guard lock(mutex_);
        userClock_ = on;
        return S_OK;
    }
    // Each grant replaces the previous one, and the notify wakes a thread blocked in WaitForGrant
    // so it can re-check the new time.
    HRESULT DeliverTime(QWORD time) override
    {
        {
            std::lock_guard lock(mutex_);
            granted_ = REFERENCE_TIME(time);
        }
        changed_.notify_all();
        return S_OK;
    }
    // Not taken under the mutex; the streaming thread reads Receive in DeliverPacket and
    // DeliverKeyFrameBefore.
    HRESULT SetReceiveStreamSamples(std::uint16_t number, bool on) override
    {
        TAvStream* s = Find(number);
        if (!s)
            return E_INVALIDARG;
        s->Receive = on;
        return S_OK;
    }
    // Buffers always come from AllocateForStream in DeliverPacket, whatever is set here; the call
    // only checks that the stream number exists.
    HRESULT SetAllocateForStream(std::uint16_t number, bool) override { return Find(number) ? S_OK : E_INVALIDARG; }
    HRESULT GetStreamSelected(std::uint16_t number, WMT_STREAM_SELECTION* selection) override
    {
        TAvStream* s = Find(number);
        // An unknown stream number gives E_INVALIDARG even when the pointer is also null.
        if (!s || !selection)
            return s ? E_POINTER : E_INVALIDARG;
        *selection = s->Selected ? WMT_ON : WMT_OFF;
        return S_OK;
    }
    HRESULT GetMaxStreamSampleSize(std::uint16_t number, unsigned long* size) override
    {
        TAvStream* s = Find(number);
        if (!s || !size)
            return s ? E_POINTER : E_INVALIDARG;
        *size = s->MaxSampleSize;
        return S_OK;
    }

    // IWMProfile
    HRESULT GetStreamCount(unsigned long* count) override
    {
        if (!count)
            return E_POINTER;
        *count = streams_.size();
        return S_OK;
    }
    HRESULT GetStream(unsigned long index, IWMStreamConfig** config) override
    {
        if (!config)
            return E_POINTER;
        if (index >= streams_.size())
            return E_INVALIDARG;
        *config = TComPtr<IWMStreamConfig>::Share(streams_[index].Config.Get()).Detach();
        return S_OK;
    }

    // IWMHeaderInfo: the play duration, in 100-ns units.
    HRESULT GetAttributeByName(std::uint16_t*, const char16_t* name, WMT_ATTR_DATATYPE* type, std::uint8_t* value,
                               std::uint16_t* length) override
    {
        // Only the name "Duration" is answered; the stream argument is ignored.
        if (!name || !type || !length)
            return E_POINTER;
        // A duration of -1 (unknown) is refused like an unknown name.
        const REFERENCE_TIME duration = Duration();
        if (std::u16string_view(name) != u"Duration" || duration < 0)
            return E_INVALIDARG;
        *type = WMT_TYPE_QWORD;
        if (value) {
            if (*length < 8)
                return E_INVALIDARG;
            // The 8 bytes of the REFERENCE_TIME are copied in host byte order.
            std::memcpy(value, &duration, 8);
        }
        *length = 8;
        return S_OK;
    }

    // IWMReader
    HRESULT Start(QWORD start, QWORD, float rate, void*) override;
    HRESULT Stop() override
    {
        if (!callback_)
            return E_POINTER;
        bool running;
        {
            std::lock_guard lock(mutex_);
            // The thread stays joinable after leaving its loop until EndThread joins it, so abort_
            // tells whether it was already told to stop.
            running = thread_.joinable() && !abort_;
            abort_ = true;
        }
        changed_.notify_all();
        // The streaming thread reports the stop when it has left its loop.
        if (!running)
            callback_->OnStatus(WMT_STOPPED, S_OK, nullptr);
        return S_OK;
    }
    HRESULT Close() override
    {
        if (!callback_)
            return E_POINTER;
        // The thread is ended before the format is closed, because the thread reads format_.
        EndThread();
        CloseFormat();
        // callback_ is emptied before WMT_CLOSED is sent. Any call made from within that callback,
        // or afterwards, that needs callback_ then returns E_POINTER.
        TComPtr<IWMReaderCallback> callback = std::move(callback_);
        advanced_.Reset();
        callback->OnStatus(WMT_CLOSED, S_OK, nullptr);
        return S_OK;
    }

private:
    TAvStream* Find(std::uint16_t number)
    {
        for (TAvStream& s : streams_)
            if (s.Number == number)
                return &s;
        return nullptr;
    }
    HRESULT Parse();
    // The file's play time, from its header: the longest of its streams; -1 when unknown.
    REFERENCE_TIME Duration() const
    {
        if (!format_)
            return -1;
        if (format_->duration != AV_NOPTS_VALUE)
            return ToUnits(format_->duration, AVRational{1, AV_TIME_BASE});
        REFERENCE_TIME longest = -1;
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (const AVStream* s = format_->streams[i]; s->duration != AV_NOPTS_VALUE)
                longest = std::max(longest, ToUnits(s->duration, s->time_base));
        return longest;
    }
    void Describe(AVStream* stream, TAvStream* into);
    void StreamLoop();
    void StreamBackLoop();
    HRESULT DeliverKeyFrameBefore(REFERENCE_TIME target, REFERENCE_TIME shownBefore, REFERENCE_TIME* keyTime);
    bool Aborted()
    {
        std::lock_guard lock(mutex_);
        return abort_;
    }
    bool WaitForGrant(REFERENCE_TIME time);
    HRESULT DeliverPacket(AVPacket* packet, bool first);
    // abort_ stays true after this, and Start clears it. The join is skipped when this runs on the
    // streaming thread itself, for example from one of its callbacks, because a thread cannot join
    // itself.
    void EndThread()
    {
        {
            std::lock_guard lock(mutex_);
            abort_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }
    // Because of AVFMT_FLAG_CUSTOM_IO, avformat_close_input leaves the AVIO context alone, so it
    // and its current buffer are freed here. Stream configs are released with streams_.
    void CloseFormat()
    {
        if (format_)
            avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        source_.Reset();
        streams_.clear();
    }
    // FFmpeg's read callback, with the IStream as opaque. A read of 0 bytes is turned into
    // AVERROR_EOF, which is how FFmpeg expects the end of the data to be signalled.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size)
    {
        unsigned long read = 0;
        const HRESULT hr = static_cast<IStream*>(opaque)->Read(buffer, unsigned(size), &read);
        if (FAILED(hr))
            return AVERROR(EIO);
        return read == 0 ? AVERROR_EOF : int(read);
    }
    // AVSEEK_SIZE asks for the stream's total size, which comes from Stat. The AVSEEK_FORCE bit is
    // masked off before the origin is matched, and -1 reports a failure to FFmpeg.
    static std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence)
    {
        auto* stream = static_cast<IStream*>(opaque);
        if (whence & AVSEEK_SIZE) {
            STATSTG stat;
            return SUCCEEDED(stream->Stat(&stat, 0)) ? std::int64_t(stat.cbSize) : -1;
        }
        std::uint64_t position = 0;
        const unsigned origin = (whence & ~AVSEEK_FORCE) == SEEK_END   ? STREAM_SEEK_END
                                : (whence & ~AVSEEK_FORCE) == SEEK_CUR ? STREAM_SEEK_CUR
                                                                       : STREAM_SEEK_SET;
        return SUCCEEDED(stream->Seek(offset, origin, &position)) ? std::int64_t(position) : -1;
    }

    TComPtr<IWMReaderCallback> callback_;
    // Empty when the callback does not implement the advanced interface; DeliverPacket then
    // delivers nothing.
    TComPtr<IWMReaderCallbackAdvanced> advanced_;
    TComPtr<IStream> source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    std::vector<TAvStream> streams_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool userClock_ = false;
    bool abort_ = false;
    REFERENCE_TIME granted_ = 0;
    // The start position of the current run; the backward loop steps down from it.
    REFERENCE_TIME segmentStart_ = 0;
    float rate_ = 1.0f;
    bool streamed_ = false;  // reading has moved on from the start of the data
    std::thread thread_;
};

// The open's result reaches the user only through the HRESULT of WMT_OPENED. The call itself
// succeeds whenever both pointers are given.
HRESULT TAvWMReader::OpenStream(IStream* stream, IWMReaderCallback* callback, void*)
{
    if (!stream || !callback)
        return E_POINTER;
    EndThread();
    CloseFormat();
    callback_ = TComPtr<IWMReaderCallback>::Share(callback);
    // callback_ and advanced_ are set before Parse, so Close works even after a failed open.
    advanced_ = callback_.As<IWMReaderCallbackAdvanced>();
    source_ = TComPtr<IStream>::Share(stream);
    callback_->OnStatus(WMT_OPENED, Parse(), nullptr);
    return S_OK;
}

HRESULT TAvWMReader::Parse()
{
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReaderIoBufferSize));
    // The context is read-only (write flag 0) and gets the raw IStream as opaque, which stays
    // valid while source_ holds it.
    io_ = buffer ? avio_alloc_context(buffer, kReaderIoBufferSize, 0, source_.Get(), ReadPacket, nullptr, SeekStream)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    format_ = avformat_alloc_context();
    // io_ stays allocated here and is freed by CloseFormat.
    if (!format_)
        return E_OUTOFMEMORY;
    format_->pb = io_;
    // Marks the AVIO context as the caller's, so closing the input does not free it.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only ASF is this reader's format: anything else fails to open.
    if (avformat_open_input(&format_, nullptr, av_find_input_format("asf"), nullptr) < 0) {
        format_ = nullptr;  // freed by the failed open
        return VFW_E_UNKNOWN_FILE_TYPE;
    }
    // streams_ is built in FFmpeg's index order, which lets DeliverPacket find a packet's stream
    // with streams_[stream_index].
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        TAvStream s;
        Describe(format_->streams[i], &s);
        streams_.push_back(std::move(s));
    }
    return streams_.empty() ? VFW_E_UNKNOWN_FILE_TYPE : S_OK;
}

// The stream's media type as its header stores it; streams of other kinds are not selected.
void TAvWMReader::Describe(AVStream* stream, TAvStream* into)
{
    const AVCodecParameters* par = stream->codecpar;
    into->Index = stream->index;
    // The container's id becomes the number when it lies between 1 and 127; otherwise index + 1 is
    // used. For example, id 0 at index 2 gives number 3.
    into->Number = stream->id > 0 && stream->id < 128 ? std::uint16_t(stream->id) : std::uint16_t(stream->index + 1);
    std::u16string name;
    if (const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0))
        name = QString::fromUtf8(title->value).toStdU16String();
    TMediaType type;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        // The container's own tag is preferred. When that is zero, the RIFF table gives one from
        // the codec id, and a stream still without a tag is left unselected.
        const unsigned tag = par->codec_tag ? par->codec_tag : RiffTag(avformat_get_riff_audio_tags(), par->codec_id);
        TWaveFormat wave;
        wave.FormatTag = std::uint16_t(tag);
        wave.Channels = std::uint16_t(par->ch_layout.nb_channels);
        wave.SamplesPerSec = std::uint32_t(par->sample_rate);
        // bit_rate is in bits per second; the wave format wants bytes per second.
        wave.AvgBytesPerSec = std::uint32_t(par->bit_rate / 8);
        wave.BlockAlign = std::uint16_t(par->block_align);
        wave.BitsPerSample = std::uint16_t(par->bits_per_coded_sample);
        wave.Extra.assign(par->extradata, par->extradata + par->extradata_size);
        type = TMediaType{MEDIATYPE_Audio, MediaSubtypeOf(tag), par->sample_rate, wave.Channels, wave.BitsPerSample};
        type.FormatType = FORMAT_WaveFormatEx;
        type.Format = WriteWaveFormat(wave);
        into->MaxSampleSize = std::max<unsigned long>(64 * 1024, unsigned(par->block_align));
        into->Selected = tag != 0;
        if (name.empty())
            name = u"Audio " + QString::number(into->Number).toStdU16String();
    } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        const unsigned tag = par->codec_tag ? par->codec_tag : RiffTag(avformat_get_riff_video_tags(), par->codec_id);
        TVideoInfo video;
        video.Width = par->width;
        video.Height = par->height;
        video.Compression = tag;
        // An unknown coded bit depth is written as 24.
        video.BitCount = std::uint16_t(par->bits_per_coded_sample ? par->bits_per_coded_sample : 24);
        video.BitRate = std::uint32_t(par->bit_rate);
        // Frame time in 100-ns units: 25/1 frames per second gives kUnitsPerSecond / 25, which is
        // 400,000.
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            video.AvgTimePerFrame = kUnitsPerSecond * stream->avg_frame_rate.den / stream->avg_frame_rate.num;
        video.Extra.assign(par->extradata, par->extradata + par->extradata_size);
        type = TMediaType{MEDIATYPE_Video, MediaSubtypeOf(tag)};
        type.Width = par->width;
        type.Height = par->height;
        type.FormatType = FORMAT_VideoInfo;
        type.Format = WriteVideoInfo(video);
        // A compressed frame is smaller than the same frame uncompressed.
        into->MaxSampleSize =
            std::max<unsigned long>(64 * 1024, static_cast<unsigned long>(par->width) * unsigned(par->height) * 4);
        into->Selected = tag != 0;
        if (name.empty())
            name = u"Video " + QString::number(into->Number).toStdU16String();
    } else {
        // Other kinds keep an empty media type and stay unselected.
        into->MaxSampleSize = 64 * 1024;
        if (name.empty())
            name = u"Stream " + QString::number(into->Number).toStdU16String();
    }
    into->Config =
        TComPtr<TAvStreamConfig>::Attach(new TAvStreamConfig(into->Number, std::move(name), std::move(type)));
}

HRESULT TAvWMReader::Start(QWORD start, QWORD, float rate, void*)
{
    if (!callback_ || !format_)
        return E_POINTER;
    // A running thread is joined first, so only one thread ever reads format_.
    EndThread();
    const REFERENCE_TIME position = REFERENCE_TIME(start);
    // The first start at position 0 reads on from where the open left off. Every later start
    // seeks, even back to 0. The target is in microseconds: 20,000,000 units (2 s) gives
    // 2,000,000.
    if (streamed_ || position > 0) {
        const std::int64_t target = av_rescale(position, AV_TIME_BASE, kUnitsPerSecond);
        if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    }
    streamed_ = true;
    {
        std::lock_guard lock(mutex_);
        abort_ = false;
        // Granting the start position lets packets up to it pass WaitForGrant without waiting.
        granted_ = position;
        segmentStart_ = position;
    }
    // Written before the thread is created and only read on it afterwards. A negative rate plays
    // backwards.
    rate_ = rate;
    thread_ = std::thread([this] { rate_ < 0 ? StreamBackLoop() : StreamLoop(); });
    return S_OK;
}

void TAvWMReader::StreamLoop()
{
    callback_->OnStatus(WMT_STARTED, S_OK, nullptr);
    AVPacket* packet = av_packet_alloc();
    // operator[] yields false for a stream not yet seen, so each stream's first delivered packet
    // is flagged as a discontinuity.
    std::map<int, bool> started;  // streams that delivered since the start
    bool ended = false;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (abort_)
                break;
        }
        // After the end or an error the thread waits for Stop or Close, so WMT_STOPPED comes only
        // after a stop.
        if (ended) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return abort_; });
            break;
        }
        const int read = av_read_frame(format_, packet);
        if (read < 0) {
            ended = true;
            // The normal end reports WMT_EOF with S_OK; any other read failure reports WMT_ERROR
            // with E_FAIL.
            callback_->OnStatus(read == AVERROR_EOF ? WMT_EOF : WMT_ERROR, read == AVERROR_EOF ? S_OK : E_FAIL,
                                nullptr);
            continue;
        }
        const AVStream* stream = format_->streams[packet->stream_index];
        // The time is the packet's pts, else its dts, else 0.
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const REFERENCE_TIME time = pts == AV_NOPTS_VALUE ? 0 : ToUnits(pts, stream->time_base);
        // False only when the reader was stopped; the packet is then dropped, and the loop leaves
        // at its next check.
        if (WaitForGrant(time)) {
            const bool first = !started[packet->stream_index];
            started[packet->stream_index] = true;
            // A buffer or sample refused for a stop ends quietly; any other failure ends with an
            // error, so that the user does not wait for an end that never comes.
            if (const HRESULT hr = DeliverPacket(packet, first); FAILED(hr) && hr != VFW_E_WRONG_STATE) {
                ended = true;
                callback_->OnStatus(WMT_ERROR, hr, nullptr);
            }
        }
        // av_read_frame fills a new reference each time, so it is released on every pass.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    callback_->OnStatus(WMT_STOPPED, S_OK, nullptr);
}

// Backwards only the key frames of the video go out, one for every step back, each stamped
// with its own time. At the start of the movie the reader waits to be stopped: there is no end
// to report going backwards.
void TAvWMReader::StreamBackLoop()
{
    callback_->OnStatus(WMT_STARTED, S_OK, nullptr);
    // The step back grows with the speed: a rate of -2 steps back 2 * kBackStepClock per frame.
    const REFERENCE_TIME step = REFERENCE_TIME(-double(rate_) * double(kBackStepClock));
    // shown starts at the largest time, so the first key frame found is always delivered.
    REFERENCE_TIME target = segmentStart_, shown = std::numeric_limits<REFERENCE_TIME>::max();
    for (;;) {
        REFERENCE_TIME key = 0;
        if (DeliverKeyFrameBefore(target, shown, &key) != S_OK)
            break;
        shown = std::min(shown, key);
        // Once time 0 is reached there is nothing earlier to step to.
        if (target <= 0 || key <= 0)
            break;
        // The next target is one step before the earlier of the target and the key frame found,
        // never below 0. For example, target 100, key 80 and step 10 give 70.
        target = std::max<REFERENCE_TIME>(std::min(target, key) - step, 0);
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return abort_; });
    }
    callback_->OnStatus(WMT_STOPPED, S_OK, nullptr);
}

// Delivers the key frame of the first video stream received at or before the target, unless it
// is not before the one shown last; its time goes out. S_FALSE when there is none or the reader
// was stopped, a failure when the sample was refused.
HRESULT TAvWMReader::DeliverKeyFrameBefore(REFERENCE_TIME target, REFERENCE_TIME shownBefore, REFERENCE_TIME* keyTime)
{
    // Only the first video stream that is both selected and received is used; audio is never sent
    // backwards.
    const auto video = std::find_if(streams_.begin(), streams_.end(), [this](const TAvStream& s) {
        return s.Selected && s.Receive && format_->streams[s.Index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    });
    if (video == streams_.end())
        return S_FALSE;
    const AVStream* stream = format_->streams[video->Index];
    // Converts the target from 100-ns units into the stream's own time base for the seek.
    const std::int64_t at = av_rescale_q(target, AVRational{1, kUnitsPerSecond}, stream->time_base);
    if (av_seek_frame(format_, video->Index, at, AVSEEK_FLAG_BACKWARD) < 0)
        return S_FALSE;
    AVPacket* packet = av_packet_alloc();
    HRESULT hr = S_FALSE;
    // Reads until a key frame of that stream settles hr, the reader is stopped, or the data ends.
    // The last two leave S_FALSE.
    while (packet && hr == S_FALSE && !Aborted() && av_read_frame(format_, packet) >= 0) {
        if (packet->stream_index == video->Index && (packet->flags & AV_PKT_FLAG_KEY)) {
            const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            *keyTime = std::min(pts == AV_NOPTS_VALUE ? target : ToUnits(pts, stream->time_base), target);
            // A key frame not earlier than the last one shown is not sent again. S_OK still lets
            // the caller step further back.
            hr = *keyTime < shownBefore ? DeliverPacket(packet, true) : S_OK;
            // OnStreamSample's S_FALSE counts as delivered, so the caller does not take it for
            // "none found".
            if (hr == S_FALSE)
                hr = S_OK;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return hr;
}

// With the user's clock, waits until the time is granted, telling the user each time the
// granted time has been reached. False when stopped meanwhile.
bool TAvWMReader::WaitForGrant(REFERENCE_TIME time)
{
    std::unique_lock lock(mutex_);
    // -1 never equals a grant, so the current grant is reported on the first pass.
    REFERENCE_TIME reported = -1;
    // Without the user's clock this returns at once, and packets are read as fast as they are
    // taken.
    while (!abort_ && userClock_ && time > granted_) {
        if (reported != granted_) {
            reported = granted_;
            // The lock is dropped during OnTime so the user can call DeliverTime from inside it.
            // Afterwards the loop re-checks, since the grant may have moved.
            lock.unlock();
            advanced_->OnTime(QWORD(reported), nullptr);
            lock.lock();
            continue;
        }
        // Woken by DeliverTime, Stop or EndThread; spurious wakeups just go round the loop again.
        changed_.wait(lock);
    }
    return !abort_;
}

// The first packet of each stream after a start carries the discontinuity mark.
HRESULT TAvWMReader::DeliverPacket(AVPacket* packet, bool first)
{
    TAvStream& s = streams_[std::size_t(packet->stream_index)];
    // Packets of streams not selected or not received are dropped with S_OK.
    if (!s.Selected || !s.Receive || !advanced_)
        return S_OK;
    TComPtr<INSSBuffer> buffer;
    // The user supplies a buffer for the packet's size. A success without a buffer is treated as a
    // failure.
    HRESULT hr = advanced_->AllocateForStream(s.Number, unsigned(packet->size), buffer.Out(), nullptr);
    if (FAILED(hr) || !buffer)
        return FAILED(hr) ? hr : E_FAIL;
    std::uint8_t* data = nullptr;
    unsigned long capacity = 0;
    buffer->GetMaxLength(&capacity);
    hr = buffer->GetBuffer(&data);
    // The buffer must hold the whole packet, or nothing is copied.
    if (FAILED(hr) || capacity < unsigned(packet->size))
        return FAILED(hr) ? hr : E_FAIL;
    std::memcpy(data, packet->data, std::size_t(packet->size));
    buffer->SetLength(unsigned(packet->size));
    const AVStream* stream = format_->streams[packet->stream_index];
    const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const REFERENCE_TIME time = pts == AV_NOPTS_VALUE ? 0 : ToUnits(pts, stream->time_base);
    // A packet without a duration goes out with duration 0.
    const REFERENCE_TIME duration = packet->duration > 0 ? ToUnits(packet->duration, stream->time_base) : 0;
    unsigned long flags = 0;
    if (packet->flags & AV_PKT_FLAG_KEY)
        flags |= WM_SF_CLEANPOINT;
    if (first)
        flags |= WM_SF_DISCONTINUITY;
    // Negative times are clamped to 0 before the cast to the unsigned QWORD.
    return advanced_->OnStreamSample(s.Number, QWORD(std::max<REFERENCE_TIME>(time, 0)), QWORD(duration), flags,
                                     buffer.Get(), nullptr);
}

}  // namespace

HRESULT WMCreateReader(void*, unsigned long, IWMReader** reader)
{
    if (!reader)
        return E_POINTER;
    // The factory is copied under the lock and called outside it, so the lock is not held while it
    // runs.
    TWMReaderFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = readerFactory;
    }
    *reader = factory ? factory().Detach() : static_cast<IWMReader*>(new TAvWMReader);
    // A factory returning an empty pointer gives E_FAIL.
    return *reader ? S_OK : E_FAIL;
}

void SetWMReaderFactory(TWMReaderFactory factory)
{
    std::lock_guard lock(factoryMutex);
    readerFactory = std::move(factory);
}
