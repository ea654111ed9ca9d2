// bench_equation_matrix [runs] [sizes...]: how long an equation holding one square matrix takes
// from its code to its painted glyphs, for matrices of n × n cells (default 25, 50 and 100, each
// four times the cells of the one before). Each run gives the control the code again, so it is
// parsed anew, lays it out and paints it into a page-sized picture with the real text layer.
// Prints the median [min-max] per size (ms) and its ratio to the size before: a layout that
// grows with the cells keeps that ratio near 4.
#include "equations/CtrlDBEquation.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int NoMessage(HWND, const QString&, const QString&, int, UINT) { return 1; }

// A matrix of n × n one-digit numbers.
QString MatrixCode(int n)
{
    QString code = QStringLiteral("m#%1#%1").arg(n);
    code.reserve(code.size() + 2 * n * n);
    for (int i = 0; i < n * n; ++i)
        code += QStringLiteral("#%1").arg(i % 10);
    return code;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    MessageBoxHook = NoMessage;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {25, 50, 100};
    QImage picture(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    std::printf("matrix      cells  glyphs   ms median [min-max] over %d runs   ratio to the size before\n", runs);
    double before = 0;
    for (const int n : sizes) {
        const QString code = MatrixCode(n);
        std::vector<double> times;
        int glyphs = 0;
        for (int run = 0; run < runs + 1; ++run) {  // the first run warms the fonts up
            TCtrlDBEquation control;
            picture.fill(Qt::white);
            Gdiplus::Graphics graphics(&picture);
            QElapsedTimer clock;
            clock.start();
            control.SetText(code);
            control.Recalc(&graphics);
            control.Paint(&graphics, 0, 0, 0);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            glyphs = control.Visor->Symbols.Count();
            if (run > 0)
                times.push_back(ms);
        }
        const double median = Median(times);
        std::printf("%4d x %-4d %6d  %6d   %9.2f [%.2f-%.2f]", n, n, n * n, glyphs, median,
                    *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
        if (before > 0)
            std::printf("   %.2f", median / before);
        std::printf("\n");
        before = median;
    }
    return 0;
}
