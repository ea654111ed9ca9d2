// A compiled surface formula evaluated a million times with new inputs each time, and the same
// expression written in C++ in the same run, for the ratio between the two.
#include "platform/script/ScriptEngine.h"
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Evaluations in each timed iteration. Both benchmarks use this value so their rates can be
// compared directly.
constexpr int kEvaluations = 1'000'000;

// Reports evaluations per second as iterations times kEvaluations over elapsed time.
void Rate(benchmark::State& state)
{
    state.counters["evaluations/s"] =
        benchmark::Counter(double(state.iterations()) * kEvaluations, benchmark::Counter::kIsRate);
}

void BM_CompiledFormulaMillionRuns(benchmark::State& state)
{
    TScriptEngine engine;
    engine.AddConstant(QStringLiteral("pi"), QStringLiteral("Double"), 3.141592653589793);
    engine.SetSource(QStringLiteral("var X, Y, Z: double; begin  Z:= sin(X)*cos(Y)+X*X/3; end."));
    if (!engine.Compile()) {
        state.SkipWithError("formula does not compile");
        return;
    }
    // The handles are looked up once after compiling. Each pass only sets X and Y, executes the
    // compiled program and reads Z, with no recompiling.
    TScriptVariable x = engine.FindVariable(QStringLiteral("X"));
    TScriptVariable y = engine.FindVariable(QStringLiteral("Y"));
    TScriptVariable z = engine.FindVariable(QStringLiteral("Z"));
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEvaluations; ++i) {
            // The inputs change every pass: X rises from 0 towards 1 and Y falls from 1 towards 0.
            x.SetValue(i * 1e-6);
            y.SetValue(1 - i * 1e-6);
            engine.Execute();
            sum += z.Value().ToReal();
        }
    }
    // Using sum keeps the loop's results from being discarded as unused.
    benchmark::DoNotOptimize(sum);
    Rate(state);
}
BENCHMARK(BM_CompiledFormulaMillionRuns)->Unit(benchmark::kMillisecond);

void BM_SameFormulaInCpp(benchmark::State& state)
{
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEvaluations; ++i) {
            double x = i * 1e-6, y = 1 - i * 1e-6;
            // Hiding x and y from the optimiser makes the compiler evaluate the expression each
            // pass, rather than computing it ahead of time.
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            sum += std::sin(x) * std::cos(y) + x * x / 3;
        }
    }
    benchmark::DoNotOptimize(sum);
    Rate(state);
}
BENCHMARK(BM_SameFormulaInCpp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
