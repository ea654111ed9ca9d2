// The formula evaluator: single formulas, compiled surface and parametric formulas, the scope a
// book's formulas see and the failures that reach the caller.
#include "equations/ExprEvaluate.h"
#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(ExprEvaluate, SingleFormulas)
{
    const struct {
        const char* formula;
        bool ok;
        double value;
    } cases[] = {
        {"2*pi", true, 6.283185307179586},
        {"", false, 0},  // "R:= ;" does not compile
        {"Sqrt(2) * Sqrt(2) + Sin(0) - Pi + pi", true, std::sqrt(2.0) * std::sqrt(2.0)},
        {"-3", true, -3},
        {"2 +", false, 0},
        {"X", false, 0},  // a single formula has no inputs
    };
    TExprEvaluate evaluator;
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(evaluator.Evaluate(QString::fromLatin1(c.formula), value), c.ok) << c.formula;
        EXPECT_EQ(value, c.value) << c.formula;
    }
}

// A book's formulas reach the mathematical functions and nothing else of the library.
TEST(ExprEvaluate, FormulasSeeOnlyMathematics)
{
    TExprEvaluate evaluator;
    double value = 0;
    for (const char* outside : {"Length('abc')", "StrToFloat('2')", "Now", "Ord('a')"})
        EXPECT_FALSE(evaluator.Evaluate(QString::fromLatin1(outside), value)) << outside;
    EXPECT_FALSE(evaluator.CompileSurface(QStringLiteral("X + Length('ab')")));
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("Max(Abs(-2), Power(2, 0.5)) + Round(2.6) + ArcTan2(0, 1)"), value));
    EXPECT_EQ(value, 5);
}

TEST(ExprEvaluate, ParametricFormulasSeeAAndBAndEarlierResults)
{
    TExprEvaluate evaluator;
    ASSERT_TRUE(evaluator.CompileParametric(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X+Y")));
    double x = 0, y = 0, z = 0;
    evaluator.CalcParametric(1, 2, x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    evaluator.CalcParametric(-0.5, 4, x, y, z);
    EXPECT_EQ(z, 3.5);
    // Z is not yet known when X is computed; a formula cannot use an input it does not have.
    EXPECT_FALSE(evaluator.CompileParametric(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
}

TEST(ExprEvaluate, SurfaceSeesOnlyXAndY)
{
    TExprEvaluate evaluator;
    EXPECT_FALSE(evaluator.CompileSurface(QStringLiteral("A + X")));
    EXPECT_FALSE(evaluator.CompileSurface(QStringLiteral("B")));
    EXPECT_FALSE(evaluator.CompileSurface(QString()));
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("X*X - Y")));
    EXPECT_EQ(evaluator.CalcSurface(3, 1), 8);
}

TEST(ExprEvaluate, AMeshFormulaIsCompiledOnce)
{
    TExprEvaluate evaluator;
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("sin(X)*cos(Y)")));
    const int compilations = evaluator.CompileCount();
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(evaluator.CalcSurface(i * 0.01, 1 - i * 0.01), std::sin(i * 0.01) * std::cos(1 - i * 0.01)) << i;
    EXPECT_EQ(evaluator.CompileCount(), compilations);
}

TEST(ExprEvaluate, RunFailuresReachTheCaller)
{
    TExprEvaluate evaluator;
    double value = 7;
    EXPECT_THROW(evaluator.Evaluate(QStringLiteral("1/0"), value), Exception);
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("1/X")));
    EXPECT_EQ(evaluator.CalcSurface(4, 0), 0.25);
    try {
        evaluator.CalcSurface(0, 0);
        ADD_FAILURE() << "1/0 gave a value";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"Division by zero");
    }
    ASSERT_TRUE(evaluator.CompileParametric(QStringLiteral("Ln(A)"), QStringLiteral("B"), QStringLiteral("0")));
    double x = 0, y = 0, z = 0;
    EXPECT_THROW(evaluator.CalcParametric(-1, 0, x, y, z), Exception);
}

// A formula that loops inside each node's step budget spends the mesh's budget within a few
// hundred nodes and then fails like any failing formula; the next mesh has its budget again.
TEST(ExprEvaluate, TheRunsOfAMeshShareOneStepBudget)
{
    TExprEvaluate evaluator;
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("0; while Z < 9000 do Z := Z + 1")));
    constexpr qint64 kNodeSteps = 9002;  // its two statements, then a step per turn
    int computed = 0;
    QString error;
    try {
        for (; computed < 500 * 500; ++computed)
            if (evaluator.CalcSurface(computed, 0) != 9000)
                break;
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_EQ(error, u"El script ha superado su límite de pasos");
    EXPECT_EQ(computed, TExprEvaluate::kMeshSteps / kNodeSteps);
    EXPECT_EQ(evaluator.MeshStepsLeft(), 0);
    evaluator.StartMesh();
    EXPECT_EQ(evaluator.CalcSurface(0, 0), 9000);
    EXPECT_EQ(evaluator.MeshStepsLeft(), TExprEvaluate::kMeshSteps - kNodeSteps);

    // A formula takes a step per node: the largest meshes, of three formulas, stay well inside.
    ASSERT_TRUE(evaluator.CompileParametric(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X*Y")));
    double x = 0, y = 0, z = 0;
    for (int node = 0; node < 1000; ++node)
        evaluator.CalcParametric(node, 2, x, y, z);
    EXPECT_EQ(z, 1998);
    EXPECT_EQ(evaluator.MeshStepsLeft(), TExprEvaluate::kMeshSteps - 3 * 1000);
    EXPECT_LT(3 * 500 * 500, TExprEvaluate::kMeshSteps);
}

// A failed compilation leaves nothing to run: running then is an error, not a stale formula.
TEST(ExprEvaluate, NothingRunsAfterAFailedCompilation)
{
    TExprEvaluate evaluator;
    EXPECT_THROW(evaluator.CalcSurface(1, 1), Exception);
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("X")));
    ASSERT_FALSE(evaluator.CompileSurface(QStringLiteral("X +")));
    EXPECT_THROW(evaluator.CalcSurface(1, 1), Exception);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(evaluator.CompileSurface(QStringLiteral("X")));
    EXPECT_THROW(evaluator.CalcParametric(1, 1, x, y, z), Exception);  // a surface has no A and B
    double value = 0;
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("1"), value));
    EXPECT_THROW(evaluator.CalcSurface(1, 1), Exception);
}

}  // namespace
