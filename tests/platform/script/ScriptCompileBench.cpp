// Compiling a long script, in both dialects: the time per statement must stay the same from a
// thousand statements to the 700,000 of a 10 MB script.
#include "platform/script/ScriptEngine.h"
#include <benchmark/benchmark.h>

namespace {

// Builds a program of the given size in either dialect. Even n assigns a string and odd n adds n
// to i, so 2 statements give "s := 'abc'" then "i := i + 1". The reserve uses 24 characters per
// statement as an estimate, to avoid regrowing the text while appending.
QString LongScript(bool cpp, int statements)
{
    QString text =
        cpp ? QStringLiteral("int i = 0;\nstring s;\n{\n") : QStringLiteral("var i: Integer; s: string;\nbegin\n");
    text.reserve(text.size() + qsizetype(statements) * 24);
    for (int n = 0; n < statements; ++n)
        text += n % 2 ? (cpp ? QStringLiteral("  i = i + %1;\n") : QStringLiteral("  i := i + %1;\n")).arg(n)
                      : (cpp ? QStringLiteral("  s = \"abc\";\n") : QStringLiteral("  s := 'abc';\n"));
    text += cpp ? QStringLiteral("}\n") : QStringLiteral("end.\n");
    return text;
}

// The source is set once and compiled again in every timed iteration. A compile error stops the
// run with the engine's message. statements/s is iterations times statements divided by elapsed
// time, so a per-statement slowdown at 700,000 shows as a lower rate.
void BM_Compile(benchmark::State& state, bool cpp)
{
    const int statements = int(state.range(0));
    TScriptEngine engine;
    engine.SetSyntaxType(cpp ? QStringLiteral("C++Script") : QStringLiteral("PascalScript"));
    engine.SetSource(LongScript(cpp, statements));
    for (auto _ : state)
        if (!engine.Compile()) {
            state.SkipWithError(qPrintable(engine.ErrorMessage()));
            return;
        }
    state.counters["bytes"] = double(engine.Source().size());
    state.counters["statements/s"] =
        benchmark::Counter(double(state.iterations()) * statements, benchmark::Counter::kIsRate);
}

}  // namespace

// Each Arg is a statement count, from 1,000 up to 700,000.
BENCHMARK_CAPTURE(BM_Compile, Pascal, false)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(700'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compile, Cpp, true)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(700'000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
