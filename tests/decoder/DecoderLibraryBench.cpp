// The ASF fixture decoded and rendered through the built decoder library in the reader's audio
// graph, as fast as the driven clock lets it run, beside FFmpeg decoding the same file
// directly; printed as multiples of real time (the clip's length over the wall time). Give
// the clip length in seconds (default 10).
#include "media/MediaGraph.h"
#include "objects/FileUtils.h"
#include "platform/dshow/DShowAudioOut.h"
#include "platform/dshow/DShowClock.h"
#include "platform/dshow/DShowGraph.h"
#include "tests/fixtures/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Every frame of every stream decoded, nothing converted or played.
double DecodeDirectly(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodec* decoder = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
        if (!decoder)
            continue;
        codecs[i] = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codecs[i], format->streams[i]->codecpar);
        avcodec_open2(codecs[i], decoder, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (AVCodecContext* codec = codecs[std::size_t(packet->stream_index)]) {
            avcodec_send_packet(codec, packet);
            while (avcodec_receive_frame(codec, frame) >= 0)
                av_frame_unref(frame);
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& codec : codecs)
        avcodec_free_context(&codec);
    avformat_close_input(&format);
    return double(timer.nsecsElapsed()) / 1e9;
}

// The reader's audio graph: source filter, decoder library, decoders and renderers.
double ThroughLibrary(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    TComPtr<IFilterGraph> graph;
    QString error;
    if (FAILED(BuildAudioGraph(QFileInfo(path).fileName(), &file, graph.Out(), &error)))
        return -1;
    graph.As<IMediaControl>()->Run();
    auto events = graph.As<IMediaEventEx>();
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (SUCCEEDED(events->GetEvent(&code, &p1, &p2, 60000)) && code != EC_COMPLETE) {
    }
    graph.As<IMediaControl>()->Stop();
    graph.Reset();
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    auto clock = TComPtr<TDrivenClock>::Attach(new TDrivenClock(true));
    SetGraphClockFactory([clock] { return TComPtr<IReferenceClock>::Share(clock.Get()); });
    UseNullAudioOutput(true);
    QTemporaryDir dir;
    const struct {
        TMediaFixture Fixture;
        const char* Name;
    } clips[] = {{media_fixtures::kAsfAudio, "voz.wma"}, {media_fixtures::kAsf, "clip.wmv"}};
    std::printf("%-10s %10s %16s %14s\n", "clip", "seconds", "library (x rt)", "ffmpeg (x rt)");
    for (const auto& c : clips) {
        TMediaFixture fixture = c.Fixture;
        fixture.Seconds = seconds;
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        if (!WriteMediaFixture(path, fixture)) {
            std::printf("%-10s cannot be written\n", c.Name);
            continue;
        }
        ClearNullAudioPlayed();
        const double library = ThroughLibrary(path);
        const double direct = DecodeDirectly(path);
        std::printf("%-10s %10.1f %16.1f %14.1f\n", c.Name, seconds, library > 0 ? seconds / library : 0.0,
                    direct > 0 ? seconds / direct : 0.0);
    }
    SetGraphClockFactory(nullptr);
    ReleaseDecoderLibraries();
    return 0;
}
