// Book scripts are outside content: endless loops, slow host calls, endless message boxes,
// runaway recursion, nested runs, long sleeps and runaway memory all stop with a script error
// instead of hanging or crashing the reader.
#include "ScriptTestSupport.h"
#include <QElapsedTimer>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using scripttest::TPrintingEngine;

namespace {

// Checks that the script engine stops runaway scripts with an error instead of hanging or
// crashing, covering the step, time, call-depth, nested-run, sleep, message-box and memory limits,
// plus compile-time refusal of deep or overlong expressions. Table rows give a name, a dialect
// name, the source and the exact expected output, and parameterised suites run them on a
// TPrintingEngine after setting limits on its engine member. Standalone tests drive the engine
// directly with SetSource, Compile, Execute and FindVariable to show which budgets reset and which
// carry between runs. They register host functions with AddFunction to stand in for slow calls,
// dialogs and sleeps.
struct TLimitCase {
    const char* name;
    const char* syntax;
    const char* source;
    const char* expected;
};

// Makes gtest print a failing row by its name only.
void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.name; }

// Each source loops or recurses forever, and the expected line:col points at the statement or call
// where the budget ran out. The try, finally and catch rows show the limit error passes through
// script handlers without running their Print('no').
const TLimitCase kLimits[] = {
    {"PascalWhile", "PascalScript", "begin\n  Print(1);\n  while True do ;\nend.",
     "error: El script ha superado su límite de pasos @ 3:3"},
    {"PascalRepeat", "PascalScript", "var i: Integer;\nbegin\n  repeat\n    i := i + 1;\n  until False;\nend.",
     "error: El script ha superado su límite de pasos @ 4:5"},
    {"CppFor", "C++Script", "{\n  for (;;) {}\n}", "error: El script ha superado su límite de pasos @ 2:3"},
    {"CppDoWhile", "C++Script", "{\n  int i = 0;\n  do i++; while (i > 0 || i <= 0);\n}",
     "error: El script ha superado su límite de pasos @ 3:3"},
    {"PascalRecursion", "PascalScript", "procedure R;\nbegin\n  R;\nend;\nbegin R; end.",
     "error: El script ha superado su límite de llamadas anidadas @ 3:3"},
    {"CppRecursion", "C++Script", "int F(int n) { return F(n + 1); }\n{ F(0); }",
     "error: El script ha superado su límite de llamadas anidadas @ 1:23"},
    // A script's own try does not catch the limits.
    {"PascalTryAroundEndlessLoop", "PascalScript",
     "begin\n  try\n    while True do ;\n  except Print('no'); end;\nend.",
     "error: El script ha superado su límite de pasos @ 3:5"},
    {"PascalFinallyAroundRecursion", "PascalScript",
     "procedure R; begin try R; finally Print('no'); end; end;\nbegin R; end.",
     "error: El script ha superado su límite de llamadas anidadas @ 1:24"},
    {"CppCatchAroundRecursion", "C++Script", "void R() { try { R(); } catch { Print(\"no\"); } }\n{ R(); }",
     "error: El script ha superado su límite de llamadas anidadas @ 1:18"},
};

// Plain parameterised fixture; the step limit is set in the test body.
class ScriptLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(ScriptLimits, StopWithAScriptError)
{
    TPrintingEngine e;
    // A small step budget makes the endless loops fail quickly, while the recursion rows still
    // expect the call-depth message, so that limit fires before 20000 steps are used.
    e.engine.SetMaxSteps(20000);
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

// Tests are named after the row's name field, which must be unique and identifier-like.
INSTANTIATE_TEST_SUITE_P(Table, ScriptLimits, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLimitsDefaults, AnEndlessLoopStopsWithoutSettingAnything)
{
    TPrintingEngine e;
    // Which limit comes first depends on the machine's speed.
    EXPECT_THAT(
        e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin\n  repeat until False;\nend.")).toStdString(),
        testing::AnyOf("error: El script ha superado su límite de pasos @ 2:3",
                       "error: El script ha superado su límite de tiempo @ 2:3"));
}

// ---- time: a reader waits seconds, not minutes ----

// A host call that takes long counts with its time, however few steps the loop makes.
TEST(ScriptLimitsTime, ALoopOfSlowHostCallsStopsAtTheTimeLimit)
{
    TPrintingEngine e;
    // 300 ms of run time against 40 ms per Repaint lets only a handful of calls through, far fewer
    // than the steps such a loop could take.
    e.engine.SetMaxRunTime(300);
    int calls = 0;
    // The handler sleeps inside the script's call, so its time is charged to the run.
    e.engine.AddFunction(QStringLiteral("procedure Repaint"), [&](TScriptCall&) {
        ++calls;
        QThread::msleep(40);
        return TScriptValue();
    });
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin\n  while True do\n    Repaint;\nend.")),
              QStringLiteral("error: El script ha superado su límite de tiempo @ 3:5"));
    // At 40 ms a call, 300 ms allows roughly 8 calls; the bound of 1000 leaves room for slow
    // machines and still fails if the loop ran on unchecked.
    EXPECT_LT(calls, 1000);
    // The next run has its time again.
    EXPECT_EQ(e.Run(QStringLiteral("C++Script"), QStringLiteral("{ Repaint(); Print(1); }")), QStringLiteral("1"));
}

// The reader reading a message box is not the script's time; but a script cannot show boxes
// without end: a run waits for the reader a bounded number of times.
TEST(ScriptLimitsTime, MessageBoxesDoNotCountAsTimeButAreCountedThemselves)
{
    TPrintingEngine e;
    // 400 ms of run time is less than three 150 ms waits (450 ms), so the first run only finishes
    // because time spent waiting for the reader is not charged.
    e.engine.SetMaxRunTime(400);
    int shown = 0;
    e.engine.AddFunction(QStringLiteral("function ShowDialog(const Msg: string): integer"), [&](TScriptCall& c) {
        // WaitForReader wraps the reader's time on the dialog; each such wait counts against the
        // reader-wait cap instead of the time limit.
        c.Engine->WaitForReader([&] {
            ++shown;
            QThread::msleep(150);  // the reader takes a while
        });
        return TScriptValue(1);
    });
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"),
                    QStringLiteral("begin ShowDialog('a'); ShowDialog('b'); ShowDialog('c'); Print(3); end.")),
              QStringLiteral("3"));
    EXPECT_EQ(shown, 3);

    // With the cap at 5, the endless loop stops with shown at exactly 5, reporting the error at
    // the ShowDialog call, 2:17.
    e.engine.SetMaxReaderWaits(5);
    // Reset so that the count covers only the second run.
    shown = 0;
    EXPECT_EQ(
        e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin\n  while True do ShowDialog('otra vez');\nend."))
            .toStdString(),
        "error: Too many message boxes @ 2:17");
    EXPECT_EQ(shown, 5);
}

TEST(ScriptLimitsTime, ShowMessageInALoopStopsAfterAHundredBoxes)
{
    TPrintingEngine e;
    // With no cap set, the default lets a ShowMessage loop reach its limit, reported at the call's
    // position inside the for statement.
    EXPECT_EQ(e.Run(QStringLiteral("C++Script"), QStringLiteral("{\n  for (;;) ShowMessage(\"x\");\n}")).toStdString(),
              "error: Too many message boxes @ 2:12");
    // Runs the Pascal form through the engine directly so the printed list can be counted: Run
    // returns false, and exactly 100 boxes were recorded before it stopped.
    e.engine.SetSource(QStringLiteral("begin while True do ShowMessage('x'); end."));
    EXPECT_FALSE(e.engine.Run());
    EXPECT_EQ(e.printed.size(), 100);
}

// ---- memory: strings and arrays of one run share one budget ----

const TLimitCase kMemory[] = {
    {"DoublingAString", "PascalScript",
     "var s: string; i: Integer;\nbegin\n  s := 'x';\n  for i := 1 to 40 do\n    s := s + s;\nend.",
     "error: El script ha superado su límite de memoria @ 5:12"},
    {"ManyLargeArrays", "PascalScript",
     "var a: array of array of Integer; i: Integer;\nbegin\n  SetLength(a, 1000);\n"
     "  for i := 0 to 999 do\n    SetLength(a[i], 1000000);\nend.",
     "error: El script ha superado su límite de memoria @ 5:5"},
    {"ManyLargeStrings", "PascalScript",
     "var a: array of string; i: Integer;\nbegin\n  SetLength(a, 10000);\n"
     "  for i := 0 to 9999 do\n    a[i] := StringOfChar('x', 100000) + IntToStr(i);\nend.",
     "error: El script ha superado su límite de memoria @ 5:13"},
    {"AHugeStringAtOnce", "PascalScript", "begin\n  Print(Length(StringOfChar('x', 2000000000)));\nend.",
     "error: El script ha superado su límite de memoria @ 2:16"},
    {"LargeLocalsInRecursion", "PascalScript",
     "procedure R;\nvar a: array[1..1000000] of Integer;\nbegin\n  a[1] := 1;\n  R;\nend;\nbegin R; end.",
     "error: El script ha superado su límite de memoria @ 5:3"},
    {"CppStringsInAList", "C++Script",
     "string a[];\n{\n  SetLength(a, 10000);\n  for (int i = 0; i < 10000; i++)\n    a[i] = StringOfChar(\"y\", 100000) + IntToStr(i);\n}",
     "error: El script ha superado su límite de memoria @ 5:12"},
    {"StringsInAStringList", "PascalScript",
     "var l: TStringList; i: Integer;\nbegin\n  l := TStringList.Create;\n"
     "  for i := 0 to 9999 do\n    l.Add(StringOfChar('x', 100000) + IntToStr(i));\nend.",
     "error: El script ha superado su límite de memoria @ 5:11"},
    {"ConstantsThatDouble", "PascalScript",
     "const a = 'xxxxxxxxxxxxxxxx';\n  b = a + a; c = b + b; d = c + c; e = d + d; f = e + e; g = f + f; h = g + g; i = h + h; j = i + i; k = j + j; l = k + k; m = l + l;\n  n = m + m; o = n + n; p = o + o; q = p + p; r = q + q; s = r + r; t = s + s; u = t + t; v = u + u; w = v + v; x = w + w; y = x + x;\nbegin end.",
     "error: El script ha superado su límite de memoria @ 3:108"},
    {"ManyStaticGlobals", "PascalScript", "var a, b, c, d, e, f, g, h: array[1..1000000] of Integer;\nbegin end.",
     "error: El script ha superado su límite de memoria @ "},
    // What the run lets go of is not counted: the budget is what it holds.
    {"BuildingAndDroppingStrings", "PascalScript",
     "var s, t: string; i: Integer;\nbegin\n  t := StringOfChar('z', 1000);\n"
     "  for i := 1 to 400 do s := s + t;\n  s := ''; for i := 1 to 400 do s := s + t;\n  Print(Length(s));\nend.",
     "400000"},
};

// Fixture for kMemory, whose rows grow strings, arrays, string lists, constants or recursive
// locals past the budget. The last row clears its first string and rebuilds 400 × 1000 = 400000
// characters, staying under because only what is held counts.
class ScriptMemory : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(ScriptMemory, StopsWithAScriptErrorOverTheBudget)
{
    TPrintingEngine e;
    // A 64 MiB budget, with the time limit off and a billion steps, so memory is the limit these
    // scripts reach.
    e.engine.SetMaxMemory(64 * 1024 * 1024);
    e.engine.SetMaxRunTime(0);
    e.engine.SetMaxSteps(1'000'000'000);
    // After the failure, a second run must still fit a one-million-character string, which shows
    // the failed run's allocations were taken off the count.
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
    // A script's own try does not catch it, and the next run of the engine works.
    EXPECT_EQ(
        e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(Length(StringOfChar('a', 1000000))); end.")),
        QStringLiteral("1000000"));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptMemory, ::testing::ValuesIn(kMemory),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptMemoryDefaults, TryDoesNotCatchTheBudget)
{
    TPrintingEngine e;
    // 16 MiB; doubling s from 'x' passes it within a few dozen iterations, and the expected output
    // has only the error, so the except branch never prints.
    e.engine.SetMaxMemory(16 * 1024 * 1024);
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"),
                    QStringLiteral("var s: string;\nbegin\n  s := 'x';\n  try\n    while True do s := s + s;\n"
                                   "  except\n    Print('caught');\n  end;\nend.")),
              QStringLiteral("error: El script ha superado su límite de memoria @ 5:26"));
}

// The budget's count carries from run to run: what an earlier run let go of is free again, and
// what the host put into the program's variables counts.
TEST(ScriptMemoryDefaults, TheCountCarriesFromRunToRun)
{
    TPrintingEngine e;
    e.engine.SetMaxMemory(64 * 1024 * 1024);
    // The program alternates: a run that finds s empty fills it with 20,000,000 characters, and
    // the next clears it. Six runs only stay under 64 MiB if each cleared string gives its share
    // of the budget back.
    e.engine.SetSource(QStringLiteral(
        "var s: string;\nbegin\n  if Length(s) > 0 then s := '' else s := StringOfChar('x', 20000000);\nend."));
    ASSERT_TRUE(e.engine.Compile());
    // Execute reruns the compiled program without recompiling, so s keeps its value from one run
    // to the next.
    for (int run = 0; run < 6; ++run)
        ASSERT_TRUE(e.engine.Execute()) << run << ": " << e.engine.ErrorMessage().toStdString();

    e.engine.SetSource(QStringLiteral("var kept, t: string;\nbegin\n  t := StringOfChar('y', 5000000);\nend."));
    ASSERT_TRUE(e.engine.Compile());
    ASSERT_TRUE(e.engine.Execute()) << e.engine.ErrorMessage().toStdString();
    e.engine.FindVariable(QStringLiteral("kept")).SetValue(QString(25'000'000, QLatin1Char('h')));
    EXPECT_FALSE(e.engine.Execute());
    EXPECT_EQ(e.engine.ErrorMessage(), u"El script ha superado su límite de memoria");
    EXPECT_EQ(e.engine.ErrorLine(), 3);
}

TEST(ScriptLimitsDefaults, EachRunHasItsOwnStepBudget)
{
    TPrintingEngine e;
    // 300 iterations fit in 1000 steps but ten runs total 3000, so every run passing shows the
    // step count restarts with each Execute.
    e.engine.SetMaxSteps(1000);
    e.engine.SetSource(QStringLiteral("var i: Integer; begin for i := 1 to 300 do ; end."));
    ASSERT_TRUE(e.engine.Compile());
    for (int run = 0; run < 10; ++run)
        ASSERT_TRUE(e.engine.Execute()) << e.engine.ErrorMessage().toStdString();
}

TEST(ScriptLimitsDefaults, DeepRecursionStopsBeforeTheNativeStackRunsOut)
{
    TPrintingEngine e;
    // Even an enormous call-depth setting cannot lift the stop: the recursion still ends with the
    // call-depth error rather than exhausting the native stack.
    e.engine.SetMaxCallDepth(10'000'000);
    e.engine.SetMaxSteps(1'000'000'000);
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"),
                    QStringLiteral("function F(n: Integer): Integer;\nbegin\n  Result := F(n + 1) + 1;\nend;\n"
                                   "begin F(0); end.")),
              QStringLiteral("error: El script ha superado su límite de llamadas anidadas @ 3:13"));
}

// Endless recursion stops after the same number of calls in every build, however much native
// stack each call takes there.
struct TDepthCase {
    const char* name;
    const char* syntax;
    const char* source;
    int maxDepth;  // 0: the default
    // Expected value of d, the number of routine entries that ran before the limit refused the
    // next call.
    qint64 calls;
};

// Makes gtest print a failing row by its name only.
void PrintTo(const TDepthCase& c, std::ostream* os) { *os << c.name; }

// Each row counts entries in d: the default allows 1024 script calls whether the recursion is a
// statement, sits inside an expression or is wrapped in try, and a set depth of 50 allows exactly
// 50.
const TDepthCase kDepths[] = {
    {"Pascal", "PascalScript", "var d: Integer;\nprocedure R; begin d := d + 1; R; end;\nbegin R; end.", 0, 1024},
    {"PascalFunctionInAnExpression", "PascalScript",
     "var d: Integer;\nfunction F(n: Integer): Integer; begin d := d + 1; Result := F(n + 1) + 1; end;\nbegin F(0); end.",
     0, 1024},
    {"PascalInsideTryFinally", "PascalScript",
     "var d: Integer;\nprocedure R; begin d := d + 1; try R; finally d := d; end; end;\nbegin R; end.", 0, 1024},
    {"CppInsideTryCatch", "C++Script", "int d;\nvoid R() { d++; try { R(); } catch { d = 0; } }\n{ R(); }", 0, 1024},
    {"PascalSetDepth", "PascalScript", "var d: Integer;\nprocedure R; begin d := d + 1; R; end;\nbegin R; end.", 50,
     50},
};

class ScriptCallDepth : public ::testing::TestWithParam<TDepthCase> {};

TEST_P(ScriptCallDepth, IsACountOfScriptCalls)
{
    TPrintingEngine e;
    // A huge step budget and no time limit leave call depth as the limit that ends these runs.
    e.engine.SetMaxSteps(1'000'000'000);
    e.engine.SetMaxRunTime(0);
    if (GetParam().maxDepth > 0)
        e.engine.SetMaxCallDepth(GetParam().maxDepth);
    EXPECT_TRUE(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source))
                    .startsWith(QStringLiteral("error: El script ha superado su límite de llamadas anidadas @ 2:")));
    // Read after the failed run: the global keeps the value it had reached when the limit fired.
    EXPECT_EQ(e.engine.FindVariable(QStringLiteral("d")).Value().ToInteger(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptCallDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

// A script that starts a script from inside its run (as showing its own element does).
TEST(ScriptLimitsDefaults, NestedRunsStopAtTheDepthLimit)
{
    // deepest records the most runNested frames open at once; depth tracks the current count.
    int deepest = 0;
    int depth = 0;
    QStringList innermostErrors;
    // Each level builds its own TScriptEngine whose RunAgain host function calls runNested again,
    // so runs nest inside host calls until one is refused. The lambda captures runNested by
    // reference, which works because the std::function already exists when it is called.
    std::function<void()> runNested = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        TScriptEngine engine;
        engine.AddFunction(QStringLiteral("procedure RunAgain"), [&](TScriptCall&) {
            runNested();
            return TScriptValue();
        });
        engine.SetSource(QStringLiteral("begin RunAgain; end."));
        // Only a failing Run records its message; the outer runs succeed because RunAgain returns
        // normally after the inner refusal.
        if (!engine.Run())
            innermostErrors << engine.ErrorMessage();
        --depth;
    };
    runNested();
    // The refused run's frame counts too, so the deepest level is one more than MaxRunDepth, and
    // the only error collected is the nested-run limit.
    EXPECT_EQ(deepest, TScriptEngine::MaxRunDepth() + 1);
    EXPECT_EQ(innermostErrors, QStringList{QStringLiteral("El script ha superado su límite de ejecuciones anidadas")});
}

TEST(ScriptLimitsDefaults, SleepIsCappedPerRun)
{
    TPrintingEngine e;
    // Caps total sleep per run at 100 ms, so two 60-second requests together end quickly, and a
    // negative request must not fail the run; nothing is printed, hence the empty string.
    e.engine.SetMaxSleepPerRun(100);
    e.engine.AddFunction(QStringLiteral("procedure Sleep(Time: integer)"), [](TScriptCall& c) {
        // Sleep goes through the engine, not straight to the thread, so the per-run cap applies.
        c.Engine->Sleep(int(c.Params[0].ToInteger()));
        return TScriptValue();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(
        e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Sleep(60000); Sleep(60000); Sleep(-5); end.")),
        QString());
    // At least 90 ms shows it slept close to the cap; under 5000 ms shows the 60-second requests
    // were cut short.
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 5000);
}

// Chains read in a loop make trees as deep as they are long; a long one is refused before it
// can exhaust the native stack when it runs or is freed.
TEST(ScriptLimitsDefaults, OverlongChainsAreACompileError)
{
    TPrintingEngine e;
    // x followed by 20000 ' + x' terms builds a tree 20000 deep, which must be refused at compile
    // time, at a column partway through the chain.
    const QString sum = QStringLiteral("x") + QStringLiteral(" + x").repeated(20000);
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"), QStringLiteral("var x: Integer;\nbegin\n  x := %1;\nend.").arg(sum))
                  .toStdString(),
              "error: Expression too complex @ 3:1030");
    EXPECT_EQ(e.Run(QStringLiteral("C++Script"), QStringLiteral("int x;\n{\n  x = %1;\n}").arg(sum)).toStdString(),
              "error: Expression too complex @ 3:1029");
    // Member access chains the same way and is refused alike.
    const QString members = QStringLiteral("l") + QStringLiteral(".Text.Length").repeated(20000);
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"),
                      QStringLiteral("var l: TStringList;\nbegin\n  Print(%1);\nend.").arg(members))
                    .startsWith(QStringLiteral("error: Expression too complex @ 3:")));
    // As casts are refused the same way, while a 200-term sum still compiles and, with x = 1,
    // prints 1 + 200 = 201.
    const QString casts = QStringLiteral("l") + QStringLiteral(" as TStringList").repeated(20000);
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"),
                      QStringLiteral("var l: TStringList;\nbegin\n  Print(%1);\nend.").arg(casts))
                    .startsWith(QStringLiteral("error: Expression too complex @ 3:")));
    // A long but shallow chain still runs.
    EXPECT_EQ(e.Run(QStringLiteral("PascalScript"),
                    QStringLiteral("var x: Integer;\nbegin\n  x := 1;\n  x := %1;\n  Print(x);\nend.")
                        .arg(QStringLiteral("x") + QStringLiteral(" + x").repeated(200))),
              QStringLiteral("201"));
}

TEST(ScriptLimitsDefaults, MalformedInputIsACompileError)
{
    TPrintingEngine e;
    // 5000 nested parentheses must trip the nesting limit in both dialects.
    const QString deep =
        QString(QLatin1Char('(')).repeated(5000) + QLatin1Char('1') + QString(QLatin1Char(')')).repeated(5000);
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(%1); end.").arg(deep))
                    .startsWith(QStringLiteral("error: Nesting too deep")));
    EXPECT_TRUE(e.Run(QStringLiteral("C++Script"), QStringLiteral("{ Print(%1); }").arg(deep))
                    .startsWith(QStringLiteral("error: Nesting too deep")));
    // An unclosed brace comment is reported at its opening position, 1:1.
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("{ never closed\nbegin end."))
                    .startsWith(QStringLiteral("error: Unterminated comment @ 1:1")));
    // An integer literal too big for 64 bits is read as a real and prints as 1E23 instead of
    // failing.
    EXPECT_TRUE(e.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(99999999999999999999999); end.")) ==
                QStringLiteral("1E23"));
}

}  // namespace
