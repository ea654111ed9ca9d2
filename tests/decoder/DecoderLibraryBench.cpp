// The ASF fixtures decoded and rendered through the built decoder library in the reader's audio
// graph beside FFmpeg decoding the same files directly (tests/fixtures/DecodeBench.h). Give the
// clip length in seconds (default 10).
#include "media/players/MediaGraph.h"
#include "objects/FileUtils.h"
#include "tests/fixtures/DecodeBench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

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
    PlayToEnd(graph);
    graph.Reset();
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    UseProgramFolder(QFileInfo(QString::fromUtf8(KOV_BRUMOLT)).absolutePath());
    const int result =
        RunDecodeBench(argc, argv, {{media_fixtures::kAsfAudio, "voz.wma"}, {media_fixtures::kAsf, "clip.wmv"}},
                       "library (x rt)", ThroughLibrary);
    ReleaseDecoderLibraries();
    return result;
}
