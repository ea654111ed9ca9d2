// The way the formula evaluator uses the engine: a formula wrapped in a tiny script, compiled
// once and run for many inputs with variables set from outside.
#include "platform/script/ScriptEngine.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

// One engine serves every helper in a test. The pi constant is registered once in SetUp. Each
// helper clears the previous program before setting new source, and SingleFormulas relies on pi
// still being known after that.
class ScriptFormula : public ::testing::Test {
protected:
    void SetUp() override { engine.AddConstant(QStringLiteral("pi"), QStringLiteral("Double"), 3.141592653589793); }

    // Wraps the formula as an assignment to R, then compiles and executes it in one Run. On
    // failure it sets value to 0. The failing cases depend on this: they start v at -1 and expect
    // 0 back.
    bool Evaluate(const QString& f, double& value)
    {
        engine.Clear();
        engine.SetSource(QStringLiteral("var R: double; begin  R:= ") + f + QStringLiteral("; end."));
        if (!engine.Run()) {
            value = 0;
            return false;
        }
        value = engine.FindVariable(QStringLiteral("R")).Value().ToReal();
        return true;
    }

    // Compiles without running and keeps the X, Y and Z handles that CalcSurface uses. It must
    // succeed before CalcSurface is called.
    bool CompileSurface(const QString& f)
    {
        engine.Clear();
        engine.SetSource(QStringLiteral("var X, Y, Z: double; begin  Z:= ") + f + QStringLiteral("; end."));
        if (!engine.Compile())
            return false;
        x = engine.FindVariable(QStringLiteral("X"));
        y = engine.FindVariable(QStringLiteral("Y"));
        z = engine.FindVariable(QStringLiteral("Z"));
        return true;
    }

    // Runs the already compiled program on new inputs. A failed run becomes an Exception carrying
    // the engine's message, and ErrorMessage and ErrorPos stay readable afterwards.
    double CalcSurface(double xv, double yv)
    {
        x.SetValue(xv);
        y.SetValue(yv);
        if (!engine.Execute())
            throw Exception(engine.ErrorMessage());
        return z.Value().ToReal();
    }

    TScriptEngine engine;
    TScriptVariable x, y, z;
};

TEST_F(ScriptFormula, TwoPiIsExact)
{
    double v = 0;
    ASSERT_TRUE(Evaluate(QStringLiteral("2*pi"), v));
    // Exact comparison: 2*pi done in doubles must give the nearest double to 2π, with no precision
    // lost in the constant or the product.
    EXPECT_EQ(v, 6.283185307179586);
}

TEST_F(ScriptFormula, SingleFormulas)
{
    const struct {
        const char* formula;
        bool ok;
        double value;
    } cases[] = {
        {"Sqrt(16) + Sin(0) + Pi - pi", true, 4},
        {"3", true, 3},
        {"-1.5e2 / 3", true, -50},
        {"Power(2, 0.5) * Power(2, 0.5)", true, 2.0000000000000004},
        {"", false, 0},
        {"2 *", false, 0},
        {"Nope(1)", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(Evaluate(QString::fromLatin1(c.formula), v), c.ok) << c.formula;
        EXPECT_EQ(v, c.value) << c.formula;
    }
}

TEST_F(ScriptFormula, CompiledSurfaceRunsManyTimesWithoutRecompiling)
{
    ASSERT_TRUE(CompileSurface(QStringLiteral("Sin(X) * Cos(Y) + X*Y")));
    // Taken after compiling; the loop must not raise it.
    const int compilations = engine.CompileCount();
    for (int i = 0; i < 10000; ++i) {
        const double xv = i * 0.001, yv = 1 - i * 0.0005;
        // Exact equality with the C++ expression means the script must do the same double
        // operations and give the same result.
        ASSERT_EQ(CalcSurface(xv, yv), std::sin(xv) * std::cos(yv) + xv * yv) << i;
    }
    EXPECT_EQ(engine.CompileCount(), compilations);
}

// Formulas of reals run on a path of their own; it must give what the general one gives.
TEST_F(ScriptFormula, RealFormulasKeepTheLanguagesRules)
{
    const struct {
        const char* formula;
        double x, y, z;
    } cases[] = {
        {"sin(X)*cos(Y)+X*X/3", 0.5, 0.25, std::sin(0.5) * std::cos(0.25) + 0.5 * 0.5 / 3},
        {"-X + +Y - 1", 2, 3, 0},
        {"X / 2 + 7 div 2", 5, 0, 5.5},
        {"Sqrt(X) * Exp(Ln(Y))", 16, 2, 8},
        {"Round(X) + Trunc(Y) + Abs(-X)", 2.5, -1.5, 3.5},
        {"Power(X, Y) + Max(X, Y)", 2, 3, 11},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CompileSurface(QString::fromLatin1(c.formula))) << c.formula << engine.ErrorMessage().toStdString();
        EXPECT_DOUBLE_EQ(CalcSurface(c.x, c.y), c.z) << c.formula;
    }
}

// Every mathematical function of the library can be used in a book's formula.
TEST_F(ScriptFormula, MathsFunctionsCompileInFormulas)
{
    const double x = 0.75, y = 0.5;
    const struct {
        const char* formula;
        double z;
    } cases[] = {
        {"Floor(X * 10) + Ceil(Y * 3)", 7 + 2},
        {"ArcSin(X) + ArcCos(Y) + ArcTan(X) + ArcTan2(Y, X)",
         std::asin(x) + std::acos(y) + std::atan(x) + std::atan2(y, x)},
        {"Log10(X) + Ln(Y) + Log2(X) + Exp(Y) + Power(X, Y) + Sqrt(X) + Sqr(Y)",
         std::log10(x) + std::log(y) + std::log2(x) + std::exp(y) + std::pow(x, y) + std::sqrt(x) + y * y},
        {"Sinh(X) + Cosh(Y) + Tanh(X) + ArcSinh(X) + ArcCosh(X + 1) + ArcTanh(Y)",
         std::sinh(x) + std::cosh(y) + std::tanh(x) + std::asinh(x) + std::acosh(x + 1) + std::atanh(y)},
        {"Sin(X) + Cos(Y) + Tan(X) + Abs(-X) + Int(X * 3) + Frac(X * 3) + Round(Y) + Trunc(X) + Max(X, Y) + Min(X, Y) + Pi",
         std::sin(x) + std::cos(y) + std::tan(x) + x + 2 + 0.25 + 0 + 0 + x + y + M_PI},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CompileSurface(QString::fromLatin1(c.formula))) << c.formula << engine.ErrorMessage().toStdString();
        EXPECT_DOUBLE_EQ(CalcSurface(x, y), c.z) << c.formula;
    }
}

TEST_F(ScriptFormula, RealFormulaFailuresKeepTheirPlace)
{
    const struct {
        const char* formula;
        const char* error;
    } cases[] = {
        {"1 + 1 / X", "Division by zero @ 1:39"},
        {"Sqrt(X - 1)", "Invalid floating point operation @ 1:33"},
        {"Ln(X)", "Invalid floating point operation @ 1:33"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CompileSurface(QString::fromLatin1(c.formula))) << c.formula;
        EXPECT_THROW(CalcSurface(0, 0), Exception) << c.formula;
        EXPECT_EQ((engine.ErrorMessage() + QStringLiteral(" @ ") + engine.ErrorPos()).toStdString(), c.error);
    }
}

TEST_F(ScriptFormula, SurfaceSeesOnlyItsVariables)
{
    // The wrapper declares only X, Y and Z, so any other name fails to compile.
    EXPECT_FALSE(CompileSurface(QStringLiteral("A + X")));
    EXPECT_EQ(engine.ErrorMessage(), QStringLiteral("Undeclared identifier: 'A'"));
}

TEST_F(ScriptFormula, ParametricFormulasSeeEarlierResults)
{
    // The statements run in order in one execution, so Z is computed from the X and Y just set
    // from A and B: 1 + 2 gives 3.
    engine.SetSource(QStringLiteral("var X, Y, Z, A, B: double; begin  X:= A;   Y:= B;   Z:= X+Y; end."));
    ASSERT_TRUE(engine.Compile());
    engine.FindVariable(QStringLiteral("A")).SetValue(1);
    engine.FindVariable(QStringLiteral("B")).SetValue(2);
    ASSERT_TRUE(engine.Execute());
    EXPECT_EQ(engine.FindVariable(QStringLiteral("X")).Value().ToReal(), 1);
    EXPECT_EQ(engine.FindVariable(QStringLiteral("Y")).Value().ToReal(), 2);
    EXPECT_EQ(engine.FindVariable(QStringLiteral("Z")).Value().ToReal(), 3);
}

TEST_F(ScriptFormula, RunFailureReachesTheCaller)
{
    ASSERT_TRUE(CompileSurface(QStringLiteral("1 / X")));
    // 1 / 2 gives 0.5. With X = 0 the run fails and CalcSurface throws. ErrorMessage holds the
    // message alone, without the position.
    EXPECT_EQ(CalcSurface(2, 0), 0.5);
    EXPECT_THROW(CalcSurface(0, 0), Exception);
    EXPECT_EQ(engine.ErrorMessage(), QStringLiteral("Division by zero"));
}

}  // namespace
