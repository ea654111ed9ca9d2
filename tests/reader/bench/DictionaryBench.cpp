// bench_dictionary [runs [words ...]]: how the dictionary pane and the index rows grow with the
// size of a book. The demo book gets generated dictionary words (200,000 unless given); for each
// size, largest first, the pane is filled as the book window fills it before its first page
// (hidden), then opened, then filtered by one typed letter; apart from the pane, the letter and
// word rows are built and measured, and an outline of sections and pages of the same size is
// measured as the subjects index measures its rows. Printed per size and stage: the median, the
// least and the most (in ms) over the runs. Linear growth: four times the words within five times
// the time.
#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlEdit.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kFirstCode = 500000;  // above the demo's own words

// Spanish-looking words: syllables with accents, "ñ" and capitals now and then, most distinct.
QString MakeWord(std::mt19937& random)
{
    static const char* const syllables[] = {"ca", "lo", "ñu",  "ré", "ta", "mi", "Ár", "bo", "lí", "qui",
                                            "zo", "pe", "Ñan", "dú", "sa", "ve", "cé", "gu", "ho", "fí"};
    QString word;
    const int count = 2 + int(random() % 4);
    for (int i = 0; i < count; ++i)
        word += QString::fromUtf8(syllables[random() % std::size(syllables)]);
    return word;
}

void AddWords(const QString& folder, int count)
{
    TIBDatabase database;
    database.SetDatabaseName(QDir(folder).absoluteFilePath(QStringLiteral("libro.fdb")));
    database.SetLogin(QStringLiteral("SYSDBA"), QStringLiteral("quillbent"));
    database.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);
    sql.SetSQL(QStringLiteral("INSERT INTO diccionario (codigo, palabra, definicion) VALUES (:c, :p, 'Definición.')"));
    std::mt19937 random(47);
    for (int i = 0; i < count; ++i) {
        sql.ParamByName(QStringLiteral("c")).SetInteger(kFirstCode + i);
        sql.ParamByName(QStringLiteral("p")).SetString(MakeWord(random));
        sql.ExecQuery();
    }
    transaction.Commit();
    database.Close();
}

// Keeps the demo's words and the first `count` generated ones.
void KeepWords(const QString& folder, int count)
{
    TIBDatabase database;
    database.SetDatabaseName(QDir(folder).absoluteFilePath(QStringLiteral("libro.fdb")));
    database.SetLogin(QStringLiteral("SYSDBA"), QStringLiteral("quillbent"));
    database.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);
    sql.SetSQL(QStringLiteral("DELETE FROM diccionario WHERE codigo >= :c"));
    sql.ParamByName(QStringLiteral("c")).SetInteger(kFirstCode + count);
    sql.ExecQuery();
    transaction.Commit();
    database.Close();
}

class TBenchHost : public TWndBase {
public:
    TBenchHost() { SetBounds(0, 0, 1280, 1024); }
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
};

// An outline as large as the dictionary: books of sections of 50 pages.
void FillOutline(TWndIndexer& pane, int rows)
{
    for (int i = 0; i < rows; ++i) {
        auto* row = new TIndexRow;
        const int level = i % 2500 == 0 ? 0 : i % 51 == 1 ? 1 : 2;
        row->SetData(level == 2 ? i + 1 : 0, level, level == 1 ? QStringLiteral("%1.").arg(i / 51 + 1) : QString(),
                     QStringLiteral("Página %1").arg(i));
        pane.Rows->Add(row);
    }
}

double Ms(qint64 nanoseconds) { return double(nanoseconds) / 1e6; }

struct TStage {
    const char* name;
    std::map<int, std::vector<double>> times;  // by size
};

void Report(const std::vector<TStage>& stages, const std::vector<int>& sizes)
{
    std::printf("%-34s", "stage \\ words");
    for (int size : sizes)
        std::printf(" %28d", size);
    std::printf("\n");
    for (const TStage& stage : stages) {
        std::printf("%-34s", stage.name);
        for (int size : sizes) {
            std::vector<double> t = stage.times.at(size);
            std::sort(t.begin(), t.end());
            const double median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
            std::printf(" %10.1f [%7.1f-%7.1f]", median, t.front(), t.back());
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {200000, 50000, 25000, 12500};
    std::sort(sizes.rbegin(), sizes.rend());
    QTemporaryDir folder;
    BuildDemoDatabases(folder.path());
    AddWords(folder.path(), sizes.front());
    UseProgramFolder(folder.path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    CreateSharedResources();
    InstallProgramFonts();  // the rows are measured in the interface fonts, as in the reader
    const QString package = QDir(folder.path()).absoluteFilePath(QStringLiteral("estilo.dat"));
    BuildDemoStylePackage(package);
    TMainStyleList styles(package);
    styles.SelectStyle(0);
    TBenchHost host;
    host.GetHandle();
    std::vector<TStage> stages = {{"pane filled before the first page", {}},
                                  {"pane opened", {}},
                                  {"one letter typed", {}},
                                  {"word rows built", {}},
                                  {"word rows measured", {}},
                                  {"outline rows built and measured", {}}};
    for (int size : sizes) {
        KeepWords(folder.path(), size);
        TModuloDatos module;
        if (!ConnectDatabases(nullptr)) {
            std::fprintf(stderr, "bench_dictionary: the book cannot be opened\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            auto* pane = new TWndIdxDiccion;  // the host frees it
            pane->SetOwner(&host);
            pane->SetBounds(0, 0, 380, 900);
            pane->ApplyStyle(CurrentStyle->DictionIndex);
            pane->SetVisible(false);
            clock.start();
            pane->Reload(-1);
            stages[0].times[size].push_back(Ms(clock.nsecsElapsed()));
            clock.start();
            pane->SetVisible(true);
            stages[1].times[size].push_back(Ms(clock.nsecsElapsed()));
            pane->FindEdit->SetText(QStringLiteral("a"));
            clock.start();
            pane->ApplyFilter();
            stages[2].times[size].push_back(Ms(clock.nsecsElapsed()));
            pane->FindEdit->SetText(QString());
            pane->ApplyFilter();
            clock.start();
            BuildDictionaryRows(pane->Words, *pane->Rows);
            stages[3].times[size].push_back(Ms(clock.nsecsElapsed()));
            clock.start();
            pane->MeasureRows();
            stages[4].times[size].push_back(Ms(clock.nsecsElapsed()));
            pane->ClearRows();
            clock.start();
            FillOutline(*pane, int(pane->Words.size()));
            pane->MeasureRows();
            stages[5].times[size].push_back(Ms(clock.nsecsElapsed()));
            delete pane;
        }
    }
    std::printf("%d runs per size; ms: median [least-most]\n", runs);
    Report(stages, std::vector<int>(sizes.rbegin(), sizes.rend()));
    FreeSharedResources();
    return 0;
}
