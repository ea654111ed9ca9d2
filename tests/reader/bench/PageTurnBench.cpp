// bench_page_turn [turns [page]]: how long a page turn takes on the demo book, warm. Each demo page and
// two generated pages (200 and 2,000 elements, copies of the last demo page's elements) is
// loaded, laid out and painted in a 1024 × 768 content window many times; the median and the
// 95th percentile of each stage and the SQL statements run (and prepared) per turn are printed
// per page, then how long each layer of the picture takes. As on screen, a control measures its
// text when it is first painted: layout is the page's placement, paint includes the text layout
// of the controls in view.
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmTurns = 10;
constexpr int kDemoPages[] = {101, 102, 103};
constexpr int kCopiedPage = 103;
constexpr int kColumns = 4;  // generated elements are tiled down the page in this many columns

struct TGenerated {
    int code;
    int elements;
};
constexpr TGenerated kGenerated[] = {{9200, 200}, {9201, 2000}};

// A page of its own block holding `elements` placements that copy the copied page's, in turn.
void AddGeneratedPage(TIBDatabase& database, const TGenerated& page)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);
    struct TSource {
        int element, width, height, flags;
    };
    std::vector<TSource> sources;
    sql.SetSQL(
        QStringLiteral("SELECT elemento, ancho, altura, flags FROM bloque_elemento WHERE bloque= :b ORDER BY orden"));
    sql.ParamByName(QStringLiteral("b")).SetInteger(kCopiedPage);
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        sources.push_back({sql.FieldByName(QStringLiteral("elemento")).AsInteger(),
                           sql.FieldByName(QStringLiteral("ancho")).AsInteger(),
                           sql.FieldByName(QStringLiteral("altura")).AsInteger(),
                           sql.FieldByName(QStringLiteral("flags")).AsInteger()});
    sql.Close();
    auto run = [&sql](const QString& text, const std::vector<int>& values) {
        sql.SetSQL(text);
        for (size_t i = 0; i < values.size(); ++i)
            sql.ParamByName(QStringLiteral("p%1").arg(i)).SetInteger(values[i]);
        sql.ExecQuery();
    };
    run(QStringLiteral("INSERT INTO bloque (codigo) VALUES (:p0)"), {page.code});
    run(QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (:p0, :p1, :p2, :p3)"),
        {page.code, page.code, 3, page.code});
    sql.SetSQL(
        QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, "
                       "flags) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)"));
    for (int i = 0; i < page.elements; ++i) {
        const TSource& s = sources[size_t(i) % sources.size()];
        const int values[] = {page.code * 10000 + i,     page.code, s.element, i + 1,  20 + (i % kColumns) * 250,
                              40 + (i / kColumns) * 160, 240,       150,       s.flags};
        for (int k = 0; k < 9; ++k)
            sql.ParamByName(QStringLiteral("p%1").arg(k)).SetInteger(values[k]);
        sql.ExecQuery();
    }
    transaction.Commit();
}

void BuildBook(const QString& folder)
{
    BuildDemoDatabases(folder);
    TIBDatabase database;
    database.SetDatabaseName(QDir(folder).absoluteFilePath(QStringLiteral("libro.fdb")));
    database.SetLogin(QStringLiteral("SYSDBA"), QStringLiteral("quillbent"));
    database.Open();
    for (const TGenerated& page : kGenerated)
        AddGeneratedPage(database, page);
    database.Close();
}

struct TStats {
    std::vector<double> load, layout, paint, total;
    std::vector<double> statements, prepares;
};

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double Ms(qint64 nanoseconds) { return double(nanoseconds) / 1e6; }

// One turn to the page, stage by stage, as the content window shows a block.
void Turn(TWndContent& content, TLstContent& view, int code, TStats* stats)
{
    QElapsedTimer clock;
    const TIBSQLCounters before = IBSQLCounters();
    clock.start();
    view.ClearPage();
    view.LoadPage(code);
    view.LoadReaderMarks(code);
    const qint64 loaded = clock.nsecsElapsed();
    view.LayoutControls();
    view.ComputeScale();
    view.AttachWindow(&content);
    view.StartControls();
    content.UpdateLayout();
    const qint64 laidOut = clock.nsecsElapsed();
    view.RepaintNow();
    const qint64 painted = clock.nsecsElapsed();
    const TIBSQLCounters after = IBSQLCounters();
    if (!stats)
        return;
    stats->load.push_back(Ms(loaded));
    stats->layout.push_back(Ms(laidOut - loaded));
    stats->paint.push_back(Ms(painted - laidOut));
    stats->total.push_back(Ms(painted));
    stats->statements.push_back(double(after.Runs - before.Runs));
    stats->prepares.push_back(double(after.Prepares - before.Prepares));
}

// Where a paint goes: each layer of the picture painted on its own, medians in ms.
void PaintParts(TWndContent& content, TLstContent& view, int turns)
{
    Gdiplus::Graphics* graphics = view.Buffer.Canvas();
    if (!graphics)
        return;
    const HDC dc = GetDC(view.Handle);
    const std::vector<std::pair<const char*, std::function<void()>>> parts = {
        {"book background",
         [&] {
             content.PaintBehind(graphics);  // only around the page when the page's own is opaque
             graphics->ResetClip();
         }},
        {"page background", [&] { view.PaintPageBackground(graphics); }},
        {"controls", [&] { view.PaintPage(graphics); }},
        {"frame", [&] { content.PaintOver(graphics); }},
        {"copyright", [&] { view.GetPagina()->PaintCopyright(graphics, view.BitmapHeight - view.Margins.bottom); }},
        {"copy to window", [&] { view.Buffer.CopyTo(dc); }},
    };
    std::printf("        paint parts:");
    for (const auto& [name, paint] : parts) {
        std::vector<double> times;
        QElapsedTimer clock;
        for (int i = 0; i < turns; ++i) {
            clock.start();
            paint();
            times.push_back(Ms(clock.nsecsElapsed()));
        }
        std::printf(" %s %.3f;", name, Percentile(times, 0.5));
    }
    std::printf("\n");
    ReleaseDC(view.Handle, dc);
}

void Report(const char* name, int controls, const TStats& s)
{
    std::printf("%-6s %6d  %7.3f %7.3f  %7.3f %7.3f  %7.3f %7.3f  %7.3f %7.3f  %5.1f %5.1f\n", name, controls,
                Percentile(s.load, 0.5), Percentile(s.load, 0.95), Percentile(s.layout, 0.5),
                Percentile(s.layout, 0.95), Percentile(s.paint, 0.5), Percentile(s.paint, 0.95),
                Percentile(s.total, 0.5), Percentile(s.total, 0.95), Percentile(s.statements, 0.5),
                Percentile(s.prepares, 0.5));
}

int ControlCount(TPagina& page) { return page.Count() + page.HeaderBand->Count() + page.FooterBand->Count(); }

// The top-level window the content window lives in, as the main form is.
class TBenchHost : public TWndBase {
public:
    TBenchHost() { SetBounds(0, 0, 1024, 768); }
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir folder;
    BuildBook(folder.path());
    UseProgramFolder(folder.path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    TModuloDatos module;
    if (!ConnectDatabases(nullptr)) {
        std::fprintf(stderr, "bench_page_turn: the demo book cannot be opened\n");
        return 1;
    }
    CreateSharedResources();
    const QString package = QDir(folder.path()).absoluteFilePath(QStringLiteral("estilo.dat"));
    BuildDemoStylePackage(package);
    {
        TMainStyleList styles(package);
        styles.SelectStyle(0);
        auto owned = std::make_unique<TLstPagina>();
        TLstPagina& view = *owned;
        TBenchHost host;
        auto* window = new TWndContent(owned.release());  // the host owns it
        TWndContent& content = *window;
        content.SetOwner(&host);
        content.SetBounds(0, 0, 1024, 768);
        host.GetHandle();
        content.ApplyStyle(CurrentStyle->PageContent);
        std::printf("%d turns per page after %d warm ones; times in ms (median p95), statements per turn\n", turns,
                    kWarmTurns);
        std::printf("%-6s %6s  %15s  %15s  %15s  %15s  %5s %5s\n", "page", "ctrls", "load", "layout", "paint", "total",
                    "sql", "prep");
        std::vector<std::pair<QString, int>> pages;
        for (int code : kDemoPages)
            pages.emplace_back(QString::number(code), code);
        for (const TGenerated& g : kGenerated)
            pages.emplace_back(QStringLiteral("gen%1").arg(g.elements), g.code);
        for (const auto& [name, code] : pages) {
            if (!only.isEmpty() && name != only)
                continue;
            const int count = code >= kGenerated[0].code ? turns / 10 + 1 : turns;
            for (int i = 0; i < kWarmTurns; ++i) {
                Turn(content, view, kDemoPages[i % 3] == code ? 101 : kDemoPages[i % 3], nullptr);
                Turn(content, view, code, nullptr);
            }
            TStats stats;
            for (int i = 0; i < count; ++i) {
                // Every measured turn comes from another page, as a reader turns pages.
                Turn(content, view, code == 101 ? 102 : 101, nullptr);
                Turn(content, view, code, &stats);
            }
            Report(qPrintable(name), ControlCount(*view.GetPagina()), stats);
            PaintParts(content, view, count);
        }
    }
    FreeSharedResources();
    return 0;
}
