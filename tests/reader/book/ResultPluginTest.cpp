// The outside result plug-in: found only in the program's "plugins" folder, loaded once, asked
// for the shown page's answers, which reach the page view; a library without the exports is
// given up for the run.
#include "tests/fixtures/TestSupport.h"

#include "controls/records/Pagina.h"
#include "objects/FileUtils.h"
#include "reader/book/ResultPlugin.h"
#include "reader/page/LstContent.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <array>
#include <gtest/gtest.h>
#include <stdexcept>

using kovtest::TempDir;

namespace {

class TAnswersView : public TLstContent {
public:
    QStringList Answers;
    bool Throw = false;
    // The text is recorded before any throw, so calls that fail are still counted.
    void LoadAnswers(const QString& text) override
    {
        Answers << text;
        if (Throw)
            throw std::runtime_error("bad answers");
    }
};

class ResultPluginTest : public ::testing::Test {
protected:
    // The program folder points at an empty temporary folder. Freeing the plug-in clears any
    // loaded or failed state left by an earlier test.
    void SetUp() override
    {
        previous = ProgramFolder();
        UseProgramFolder(dir.Path());
        FreeResultPlugin();
    }
    void TearDown() override
    {
        FreeResultPlugin();
        UseProgramFolder(previous);
    }
    // The library copied into the program's plug-in folder under the plug-in's name.
    void Install(const char* library)
    {
        ASSERT_TRUE(QDir().mkpath(dir.File("plugins")));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(dir.File("plugins/libPomerant.so"));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(library), dir.File("plugins/libPomerant.so")));
    }
    std::array<int, 5> Counters()
    {
        std::array<int, 5> out{};
        // This is the same file the program loaded. If the library lacks the counters export, or
        // no library is installed, every counter reads 0.
        QLibrary library(dir.File("plugins/libPomerant.so"));
        auto read = reinterpret_cast<void (*)(int*)>(library.resolve("ResultPluginCounters"));
        if (read)
            read(out.data());
        return out;
    }
    void ShowPage(TAnswersView& view, int code, const QString& alias)
    {
        view.Pagina = std::make_unique<TPagina>();
        view.Pagina->PageCode = code;
        view.Pagina->PageAlias = alias;
    }
    TempDir dir;
    QString previous;
};

TEST_F(ResultPluginTest, LoadedOnceAndItsAnswersReachThePage)
{
    Install(FAKE_RESULT_PLUGIN);
    // The reported path has no "lib" prefix and no ".so" suffix, unlike the installed file.
    EXPECT_EQ(ResultPluginPath(), dir.File("plugins/Pomerant"));
    TAnswersView view;
    ShowPage(view, 300, QStringLiteral("ejercicios"));
    int form = 0;
    // The second page has an empty alias, and its answer line ends with an empty value after "=".
    ApplyResultPlugin(view, &form);
    ShowPage(view, 301, QString());
    ApplyResultPlugin(view, &form);
    EXPECT_EQ(view.Answers, (QStringList{QStringLiteral("[Pregunta 1]=si\r\n[Página]=ejercicios"),
                                         QStringLiteral("[Pregunta 1]=si\r\n[Página]=")}));
    const auto counters = Counters();
    EXPECT_EQ(counters[0], 1) << "loaded once";
    EXPECT_EQ(counters[1], 2);
    EXPECT_EQ(counters[2], 2) << "every result is released";
    EXPECT_EQ(counters[4], 301);
}

// Page code 0 yields no answers, and an exception from LoadAnswers is caught inside
// ApplyResultPlugin. Both results are still released: two releases counted, one of them the null
// result.
TEST_F(ResultPluginTest, NoAnswersAndFailingAnswersStillReleaseTheResult)
{
    Install(FAKE_RESULT_PLUGIN);
    TAnswersView view;
    ShowPage(view, 0, QString());
    ApplyResultPlugin(view, nullptr);
    EXPECT_TRUE(view.Answers.isEmpty());
    ShowPage(view, 5, QStringLiteral("x"));
    view.Throw = true;
    EXPECT_NO_THROW(ApplyResultPlugin(view, nullptr));
    EXPECT_EQ(view.Answers.size(), 1);
    const auto counters = Counters();
    EXPECT_EQ(counters[2], 2);
    EXPECT_EQ(counters[3], 1) << "the null result is released too";
}

TEST_F(ResultPluginTest, AMissingOrIncompleteLibraryIsGivenUpForTheRun)
{
    EXPECT_FALSE(LoadResultPlugin()) << "nothing installed";
    Install(FAKE_RESULT_PLUGIN);
    // The earlier failure is remembered, so installing the library afterwards changes nothing
    // until FreeResultPlugin resets it.
    EXPECT_FALSE(LoadResultPlugin()) << "a failed load is not tried again";
    FreeResultPlugin();
    Install(FAKE_RESULT_PLUGIN_BARE);
    // The bare library loads as a file but lacks the exports, so it is given up, and applying it
    // afterwards loads no answers.
    EXPECT_FALSE(LoadResultPlugin());
    TAnswersView view;
    ShowPage(view, 7, QString());
    ApplyResultPlugin(view, nullptr);
    EXPECT_TRUE(view.Answers.isEmpty());
}

TEST_F(ResultPluginTest, TheWorkingFolderIsNeverSearched)
{
    // The plug-in sits only under the working folder. The program folder from SetUp has none, so
    // loading fails.
    TempDir work;
    ASSERT_TRUE(QDir().mkpath(work.File("plugins")));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(FAKE_RESULT_PLUGIN), work.File("plugins/libPomerant.so")));
    const QString current = QDir::currentPath();
    QDir::setCurrent(work.Path());
    EXPECT_FALSE(LoadResultPlugin());
    QDir::setCurrent(current);
}

}  // namespace
