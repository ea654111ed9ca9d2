#pragma once
// Turns the formulas a book stores as text into numbers. Each formula is wrapped in a tiny
// script of the script engine: a single formula is compiled and run once; a surface or
// parametric formula is compiled once and then run for every node of a mesh, its inputs set
// through variable handles. Formulas come from a book, so they see only the mathematical
// functions and the constant pi, each run is held to a small step budget, and the runs of one
// mesh share a budget of their own.
#include "platform/script/ScriptEngine.h"

#include <QString>

class TExprEvaluate : public TScriptEngine {
public:
    TExprEvaluate();

    // The formula's value; false and 0 when it does not compile. A failure while it runs
    // (a division by zero, say) raises Exception.
    bool Evaluate(const QString& formula, double& value);
    // Z as a formula of X and Y.
    bool CompileSurface(const QString& formula);
    // X, Y and Z, in that order, as formulas of A and B: a later one may use an earlier result.
    bool CompileParametric(const QString& formulaX, const QString& formulaY, const QString& formulaZ);

    // Run the last compiled mesh formula; Exception when it fails or when nothing is compiled.
    // Every run draws on the mesh's budget: once it is spent, runs fail with ScriptStepLimitText.
    double CalcSurface(double x, double y);
    void CalcParametric(double a, double b, double& x, double& y, double& z);

    // Starts the budget of a whole mesh's runs (so does each compilation). A legitimate formula
    // takes a step per formula and node; one that loops inside each node's budget spends it
    // within a few hundred nodes instead of holding the page for seconds.
    static constexpr qint64 kMeshSteps = 2'000'000;
    void StartMesh() { meshStepsLeft_ = kMeshSteps; }
    qint64 MeshStepsLeft() const { return meshStepsLeft_; }

private:
    void Forget();
    void RunOrRaise();
    void RunMeshNode();

    TScriptVariable X, Y, Z, A, B;
    qint64 meshStepsLeft_ = kMeshSteps;
};
