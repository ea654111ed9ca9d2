/*
 * Wraps each formula in a one-statement script, compiles it with the maths unit and runs it.
 * Evaluate compiles and runs once, while the surface and parametric compilers bind variable
 * handles that each Calc call sets and reads. Every run is capped at kFormulaSteps; mesh runs also
 * draw down meshStepsLeft_, which Forget refills at each compile.
 */
#include "equations/ExprEvaluate.h"

#include "platform/vcl/SysUtils.h"

#include <algorithm>

namespace {

// A formula is one statement; the budget only stops a run that would never end.
constexpr qint64 kFormulaSteps = 10'000;

// Example: the head "var R: double; begin  R:= " with the formula "2*pi" gives "var R: double;
// begin  R:= 2*pi; end.".
QString Wrap(const char* head, const QString& formula)
{
    return QString::fromLatin1(head) + formula + QStringLiteral("; end.");
}

}  // namespace

TExprEvaluate::TExprEvaluate() : TScriptEngine(ScriptMathsUnit())
{
    SetMaxSteps(kFormulaSteps);
    AddConstant(QStringLiteral("pi"), QStringLiteral("Double"), 3.141592653589793);
}

void TExprEvaluate::Forget()
{
    Clear();
    // Handles from an earlier compile are reset, so CalcSurface and CalcParametric throw until a
    // new compile binds them.
    X = Y = Z = A = B = TScriptVariable();
    StartMesh();
}

void TExprEvaluate::RunOrRaise()
{
    // The limit is set again before each run because RunMeshNode may have lowered it.
    SetMaxSteps(kFormulaSteps);
    if (!Execute())
        throw Exception(ErrorMessage());
}

void TExprEvaluate::RunMeshNode()
{
    // A node runs with the formula budget, or with what is left of the mesh budget when that is
    // less; the steps it took are subtracted whether or not it succeeded.
    SetMaxSteps(std::min(kFormulaSteps, meshStepsLeft_));
    const bool ran = Execute();
    meshStepsLeft_ -= LastRunSteps();
    if (!ran)
        throw Exception(ErrorMessage());
}

bool TExprEvaluate::Evaluate(const QString& formula, double& value)
{
    Forget();
    value = 0;
    SetSource(Wrap("var R: double; begin  R:= ", formula));
    if (!Compile())
        return false;
    RunOrRaise();
    value = FindVariable(QStringLiteral("R")).Value().ToReal();
    return true;
}

bool TExprEvaluate::CompileSurface(const QString& formula)
{
    Forget();
    SetSource(Wrap("var X, Y, Z: double; begin  Z:= ", formula));
    if (!Compile())
        return false;
    X = FindVariable(QStringLiteral("X"));
    Y = FindVariable(QStringLiteral("Y"));
    Z = FindVariable(QStringLiteral("Z"));
    return true;
}

bool TExprEvaluate::CompileParametric(const QString& formulaX, const QString& formulaY, const QString& formulaZ)
{
    Forget();
    SetSource(QStringLiteral("var X, Y, Z, A, B: double; begin  X:= ") + formulaX + QStringLiteral(";   Y:= ") +
              formulaY + QStringLiteral(";   Z:= ") + formulaZ + QStringLiteral("; end."));
    if (!Compile())
        return false;
    X = FindVariable(QStringLiteral("X"));
    Y = FindVariable(QStringLiteral("Y"));
    Z = FindVariable(QStringLiteral("Z"));
    A = FindVariable(QStringLiteral("A"));
    B = FindVariable(QStringLiteral("B"));
    return true;
}

double TExprEvaluate::CalcSurface(double x, double y)
{
    if (!X)
        throw Exception(QStringLiteral("No formula is compiled"));
    X.SetValue(x);
    Y.SetValue(y);
    RunMeshNode();
    return Z.Value().ToReal();
}

void TExprEvaluate::CalcParametric(double a, double b, double& x, double& y, double& z)
{
    if (!A)
        throw Exception(QStringLiteral("No formula is compiled"));
    A.SetValue(a);
    B.SetValue(b);
    RunMeshNode();
    x = X.Value().ToReal();
    y = Y.Value().ToReal();
    z = Z.Value().ToReal();
}
