// bench_equation_page [passes]: how long the demo book's page of equations takes to parse, lay
// out and paint, warm. The page is loaded once from a demo book built in a temporary folder; each
// pass gives every formula its code again (so it is parsed anew), lays the page out and paints
// it into a page-sized picture with the real text layer. Prints the median and the 95th
// percentile per pass and per stage (ms).
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "equations/CtrlDBEquation.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPage = 320;
constexpr int kWarmPasses = 10;

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double Ms(qint64 nanoseconds) { return double(nanoseconds) / 1e6; }

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    QTemporaryDir folder;
    BuildDemoDatabases(folder.path());
    UseProgramFolder(folder.path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    TModuloDatos module;
    if (!ConnectDatabases(nullptr)) {
        std::fprintf(stderr, "bench_equation_page: the demo book cannot be opened\n");
        return 1;
    }
    CreateSharedResources();
    {
        TPagina page;
        page.LoadFromDatabase(kPage);
        std::vector<TCtrlDBEquation*> equations;
        for (int i = 0; i < page.Count(); ++i)
            if (auto* equation = dynamic_cast<TCtrlDBEquation*>(page.GetControl(i)))
                equations.push_back(equation);
        QImage picture(648, 1000, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> parse, layout, paint, total;
        QElapsedTimer clock;
        for (int pass = 0; pass < kWarmPasses + passes; ++pass) {
            picture.fill(Qt::white);
            Gdiplus::Graphics graphics(&picture);
            clock.start();
            for (TCtrlDBEquation* equation : equations) {
                equation->Parser->ClearTree();
                equation->Parser->GetTree();
            }
            const qint64 parsed = clock.nsecsElapsed();
            for (TCtrlDBEquation* equation : equations)
                equation->Recalc(&graphics);
            const qint64 laidOut = clock.nsecsElapsed();
            for (int i = 0; i < page.Count(); ++i)
                page.GetControl(i)->Paint(&graphics, 0, 0, kLayerMiddle);
            const qint64 painted = clock.nsecsElapsed();
            if (pass < kWarmPasses)
                continue;
            parse.push_back(Ms(parsed));
            layout.push_back(Ms(laidOut - parsed));
            paint.push_back(Ms(painted - laidOut));
            total.push_back(Ms(painted));
        }
        std::printf("page %d: %zu formulas and %d controls, %d passes after %d warm ones; ms (median p95)\n", kPage,
                    equations.size(), page.Count(), passes, kWarmPasses);
        std::printf("parse %7.3f %7.3f  layout %7.3f %7.3f  paint %7.3f %7.3f  per page %7.3f %7.3f\n",
                    Percentile(parse, 0.5), Percentile(parse, 0.95), Percentile(layout, 0.5), Percentile(layout, 0.95),
                    Percentile(paint, 0.5), Percentile(paint, 0.95), Percentile(total, 0.5), Percentile(total, 0.95));
    }
    FreeSharedResources();
    return 0;
}
