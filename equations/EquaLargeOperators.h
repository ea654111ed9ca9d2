#pragma once
// The nodes that carry a large operator or a grid: the limit, the sum, the integral and the
// matrix (whose brackets come from an enclosing bracket node).
#include "equations/EquaNode.h"

// "lim" with the variable, an arrow and the target (both shrunk) below it, the body to the right.
class ECPLimite : public ECPObject3 {
public:
    ECPLimite(ECPObject* variable, ECPObject* target, ECPObject* body, const TTextFont& font);

    std::unique_ptr<TTextFont> Font;  // of the "lim" label, which shrinking leaves as it is

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

// A sigma with the bounds (shrunk) above and below, the body to the right.
class ECPSumatorio : public ECPObject3 {
public:
    ECPSumatorio(ECPObject* upper, ECPObject* lower, ECPObject* body);

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

private:
    double SigmaWidth(double band) const;
};

// An integral sign with the bounds (shrunk) at its upper and lower right, the integrand after it.
class ECPIntegral : public ECPObject3 {
public:
    ECPIntegral(ECPObject* upper, ECPObject* lower, ECPObject* integrand);

    void SetPosition(double x, double y) override;
    // The width follows the height of the pass before, so a pass that changes the height is
    // brought in line by the next one.
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

private:
    double SignHeight() const;
};

// A grid of cells, row by row, each centred in its column and row; columns stand apart. Counts that do
// not match the cells (none, or more than the code can hold) leave the grid empty.
class ECPMatriz : public ECPObjectN {
public:
    ECPMatriz(qint32 columns, qint32 rows, std::vector<ECPObject*> cells);

    qint32 Columns;
    qint32 Rows;

    // Places the cells whether or not the position changed.
    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

private:
    bool HasGrid() const;
    std::vector<double> ColumnWidths() const;
    // Columns stand apart by half the lowest row's height, so that cells read as columns.
    static double ColumnGap(const std::vector<double>& heights);
    std::vector<double> RowHeights() const;
};
