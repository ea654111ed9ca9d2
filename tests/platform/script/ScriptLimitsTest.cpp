// Book scripts are outside content: endless loops, runaway recursion, nested runs and long
// sleeps all stop with a script error instead of hanging or crashing the reader.
#include "ScriptTestSupport.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

using scripttest::TPrintingEngine;

namespace {

struct TLimitCase {
    const char* name;
    const char* syntax;
    const char* source;
    const char* expected;
};

void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.name; }

const TLimitCase kLimits[] = {
    {"PascalWhile", "PascalScript", "begin\n  Print(1);\n  while True do ;\nend.", "error: Step limit exceeded @ 3:3"},
    {"PascalRepeat", "PascalScript", "var i: Integer;\nbegin\n  repeat\n    i := i + 1;\n  until False;\nend.",
     "error: Step limit exceeded @ 4:5"},
    {"CppFor", "C++Script", "{\n  for (;;) {}\n}", "error: Step limit exceeded @ 2:3"},
    {"CppDoWhile", "C++Script", "{\n  int i = 0;\n  do i++; while (i > 0 || i <= 0);\n}", "error: Step limit exceeded @ 3:3"},
    {"PascalRecursion", "PascalScript", "procedure R;\nbegin\n  R;\nend;\nbegin R; end.", "error: Stack overflow @ 3:3"},
    {"CppRecursion", "C++Script", "int F(int n) { return F(n + 1); }\n{ F(0); }", "error: Stack overflow @ 1:23"},
    // A script's own try does not catch the limits.
    {"PascalTryAroundEndlessLoop", "PascalScript", "begin\n  try\n    while True do ;\n  except Print('no'); end;\nend.",
     "error: Step limit exceeded @ 3:5"},
    {"PascalFinallyAroundRecursion", "PascalScript",
     "procedure R; begin try R; finally Print('no'); end; end;\nbegin R; end.", "error: Stack overflow @ 1:24"},
    {"CppCatchAroundRecursion", "C++Script", "void R() { try { R(); } catch { Print(\"no\"); } }\n{ R(); }",
     "error: Stack overflow @ 1:18"},
};

class ScriptLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(ScriptLimits, StopWithAScriptError)
{
    TPrintingEngine e;
    e.engine.SetMaxSteps(20000);
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptLimits, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLimitsDefaults, AnEndlessLoopStopsWithoutSettingAnything)
{
    TPrintingEngine e;
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin\n  repeat until False;\nend.")),
              QStringLiteral("error: Step limit exceeded @ 2:3"));
}

TEST(ScriptLimitsDefaults, EachRunHasItsOwnStepBudget)
{
    TPrintingEngine e;
    e.engine.SetMaxSteps(1000);
    e.engine.SetSource(QStringLiteral("var i: Integer; begin for i := 1 to 300 do ; end."));
    ASSERT_TRUE(e.engine.Compile());
    for (int run = 0; run < 10; ++run)
        ASSERT_TRUE(e.engine.Execute()) << e.engine.ErrorMessage().toStdString();
}

TEST(ScriptLimitsDefaults, DeepRecursionStopsBeforeTheNativeStackRunsOut)
{
    TPrintingEngine e;
    e.engine.SetMaxCallDepth(10'000'000);
    e.engine.SetMaxSteps(1'000'000'000);
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"),
                    QStringLiteral("function F(n: Integer): Integer;\nbegin\n  Result := F(n + 1) + 1;\nend;\n"
                                   "begin F(0); end.")),
              QStringLiteral("error: Stack overflow @ 3:13"));
}

// A script that starts a script from inside its run (as showing its own element does).
TEST(ScriptLimitsDefaults, NestedRunsStopAtTheDepthLimit)
{
    int deepest = 0;
    int depth = 0;
    QStringList innermostErrors;
    std::function<void()> runNested = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        TScriptEngine engine;
        engine.AddFunction(QStringLiteral("procedure RunAgain"), [&](TScriptCall&) {
            runNested();
            return TScriptValue();
        });
        engine.SetSource(QStringLiteral("begin RunAgain; end."));
        if (!engine.Run())
            innermostErrors << engine.ErrorMessage();
        --depth;
    };
    runNested();
    EXPECT_EQ(deepest, TScriptEngine::MaxRunDepth() + 1);
    EXPECT_EQ(innermostErrors, QStringList{QStringLiteral("Too many nested script runs")});
}

TEST(ScriptLimitsDefaults, SleepIsCappedPerRun)
{
    TPrintingEngine e;
    e.engine.SetMaxSleepPerRun(100);
    e.engine.AddFunction(QStringLiteral("procedure Sleep(Time: integer)"), [](TScriptCall& c) {
        c.Engine->Sleep(int(c.Params[0].ToInteger()));
        return TScriptValue();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Sleep(60000); Sleep(60000); Sleep(-5); end.")),
              QString());
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(ScriptLimitsDefaults, MalformedInputIsACompileError)
{
    TPrintingEngine e;
    const QString deep = QString(QLatin1Char('(')).repeated(5000) + QLatin1Char('1')
                         + QString(QLatin1Char(')')).repeated(5000);
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(%1); end.").arg(deep))
                    .startsWith(QStringLiteral("error: Nesting too deep")));
    EXPECT_TRUE(e.Run(QStringLiteral("C++Script"), QStringLiteral("{ Print(%1); }").arg(deep))
                    .startsWith(QStringLiteral("error: Nesting too deep")));
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("{ never closed\nbegin end."))
                    .startsWith(QStringLiteral("error: Unterminated comment @ 1:1")));
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(99999999999999999999999); end."))
                    == QStringLiteral("1E23"));
}

}  // namespace
