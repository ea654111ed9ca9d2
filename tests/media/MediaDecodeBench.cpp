// The media fixtures decoded and rendered through the graphs beside FFmpeg decoding the same
// files directly (tests/fixtures/DecodeBench.h). Give the clip length in seconds (default 10).
#include "tests/fixtures/DecodeBench.h"

#include <QElapsedTimer>

namespace {

double ThroughGraph(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    TComPtr<IFilterGraph> graph;
    if (FAILED(CreateFilterGraph(graph.Out())) || FAILED(graph.As<IGraphBuilder>()->RenderFile(path, QString())))
        return -1;
    PlayToEnd(graph);
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunDecodeBench(argc, argv,
                          {{media_fixtures::kWav, "tono.wav"},
                           {media_fixtures::kMp3, "tono.mp3"},
                           {media_fixtures::kMpeg, "clip.mpg"},
                           {media_fixtures::kAvi, "clip.avi"},
                           {media_fixtures::kFlv, "clip.flv"}},
                          "graph (x rt)", ThroughGraph);
}
