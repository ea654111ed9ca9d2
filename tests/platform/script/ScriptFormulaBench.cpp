// A compiled surface formula evaluated a million times with new inputs each time.
#include "platform/script/ScriptEngine.h"
#include <benchmark/benchmark.h>

static void BM_CompiledFormulaMillionRuns(benchmark::State& state)
{
    TScriptEngine engine;
    engine.AddConstant(QStringLiteral("pi"), QStringLiteral("Double"), 3.141592653589793);
    engine.SetSource(QStringLiteral("var X, Y, Z: double; begin  Z:= Sin(X) * Cos(Y) + X*Y/pi; end."));
    if (!engine.Compile()) {
        state.SkipWithError("formula does not compile");
        return;
    }
    TScriptVariable x = engine.FindVariable(QStringLiteral("X"));
    TScriptVariable y = engine.FindVariable(QStringLiteral("Y"));
    TScriptVariable z = engine.FindVariable(QStringLiteral("Z"));
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            x.SetValue(i * 1e-6);
            y.SetValue(1 - i * 1e-6);
            engine.Execute();
            sum += z.Value().ToReal();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["evaluations/s"] =
        benchmark::Counter(double(state.iterations()) * 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompiledFormulaMillionRuns)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
