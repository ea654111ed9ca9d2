// A 50 × 50 surface plot: computing its mesh from the formula and painting it, and one animation
// frame of the turning plot (a tick, the projection and the painting), which the page's 40 ms
// timer must hold with room to spare.
#include "equations/CtrlDBFunc3D.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>

namespace {

// Both benchmarks configure their plot here, so their timings differ only in what each loop does.
// The formula, the intervals, the origins, the angles and the scales are all passed as text.
void MakePlot(TCtrlDBFunc3D& plot, bool antiAlias)
{
    plot.SetNodes(plot.NodesX, 50);
    plot.SetNodes(plot.NodesY, 50);
    plot.SetFunc2V(QStringLiteral("Sin(X)*Cos(Y) + Sqrt(X*X + Y*Y) / 4"));
    plot.SetInterval(plot.IntvX1, QStringLiteral("-pi"));
    plot.SetInterval(plot.IntvX2, QStringLiteral("pi"));
    plot.SetInterval(plot.IntvY1, QStringLiteral("-pi"));
    plot.SetInterval(plot.IntvY2, QStringLiteral("pi"));
    // Each loop goes over pointers to the plot's own key members, so all three axes get the same
    // value from one call per axis.
    for (QString* key : {&plot.OrigX, &plot.OrigY, &plot.OrigZ})
        plot.SetOrigin(*key, QStringLiteral("0"));
    for (QString* key : {&plot.AngleX, &plot.AngleY, &plot.AngleZ})
        plot.SetAngle(*key, QStringLiteral("0"));
    for (QString* key : {&plot.ScaleX, &plot.ScaleY, &plot.ScaleZ})
        plot.SetScale(*key, QStringLiteral("5"));
    plot.SetRotate(3);
    plot.SetLineWidth(1);
    plot.SetAntiAlias(antiAlias);
    plot.SetWidth(400);
    plot.SetHeight(400);
}

// The plot is created, configured and painted inside the timed loop, so each iteration pays both
// for computing the mesh from the formula and for painting it.
void BM_SurfaceComputedAndPainted(benchmark::State& state)
{
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TCtrlDBFunc3D plot;
        // range(0) is 0 or 1, coming from Arg(0) and Arg(1) on the registration below, and any
        // nonzero value turns anti-aliasing on.
        MakePlot(plot, state.range(0) != 0);
        Gdiplus::Graphics graphics(&canvas);
        plot.Paint(&graphics, 0, 0, kLayerMiddle);
        // A plot that reports an error stops this benchmark with a message, instead of timing a
        // paint that shows nothing useful.
        if (plot.HasError())
            state.SkipWithError("the plot shows an error");
    }
}
BENCHMARK(BM_SurfaceComputedAndPainted)->Arg(0)->Arg(1)->ArgName("antialias")->Unit(benchmark::kMillisecond);

// The mesh is computed and painted once before the loop, so the timed part is a single frame: one
// tick, one clear and one repaint.
void BM_AnimationFrame(benchmark::State& state)
{
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    TCtrlDBFunc3D plot;
    MakePlot(plot, state.range(0) != 0);
    Gdiplus::Graphics graphics(&canvas);
    plot.Paint(&graphics, 0, 0, kLayerMiddle);
    for (auto _ : state) {
        // The 40 passed here is the same 40 ms as the page's timer interval, so one iteration
        // stands for one real frame.
        plot.Animate(40);
        // Clearing first makes every frame paint onto the same blank canvas instead of over the
        // previous frame.
        canvas.fill(Qt::white);
        plot.Paint(&graphics, 0, 0, kLayerMiddle);
    }
}
BENCHMARK(BM_AnimationFrame)->Arg(0)->Arg(1)->ArgName("antialias")->Unit(benchmark::kMillisecond);

}  // namespace

// The offscreen platform is chosen only when none is set, so the benchmark runs without a display,
// and the QGuiApplication exists before any Qt painting.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
