#pragma once
// A grid of points on which the reader draws straight lines between grid points by dragging with
// the mouse; two small buttons beside the grid clear all lines or remove the last one. It takes
// part in marking as an answered control that adds nothing.
#include "controls/fields/CtrlDBTestObj.h"
#include "equations/GeoPlaneLine.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusPen.h"

#include <memory>

class TCtrlDBGeoPlane : public TCtrlDBTestObj {
public:
    enum TPlaneButton { pbNone = -1, pbClearAll = 0, pbRemoveLast = 1 };
    // A grid larger than any page is a book's mistake, not a plane to draw.
    static constexpr int kMaxCells = 1000;
    static constexpr int kMaxPixels = 1000;

    TCtrlDBGeoPlane();
    ~TCtrlDBGeoPlane() override;

    int Rows = 4;
    int Cols = 4;
    int CellSize = 16;
    int PointSize = 5;
    int LineThin = 3;
    bool AntiAlias = true;
    bool DrawGrid = true;
    bool DrawPoints = true;
    TColor LineColor = 0x00C60000;
    TColor GridColor = clGray;
    TColor PointColor = clBlack;
    // The drawn lines, in drawing order.
    TListObject Lines;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    // The lines drawn on the other plane.
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // ---- setters ----
    void SetRows(int value);
    void SetCols(int value);
    void SetCellSize(int value);
    void SetPointSize(int value);
    void SetLineThin(int value);
    void SetLineColor(TColor value);
    void SetGridColor(TColor value);
    void SetPointColor(TColor value);
    void SetAntiAlias(bool value) { AntiAlias = value; }
    void SetDrawGrid(bool value) { DrawGrid = value; }
    void SetDrawPoints(bool value) { DrawPoints = value; }

    // x and y from the control's top-left corner.
    TPlaneButton ButtonAt(int x, int y) const;
    // The grid point near the position, whether or not the grid has it; false when none is near.
    bool NearGridPoint(int x, int y, int& column, int& row) const;
    bool HasGridPoint(int column, int row) const { return column <= Cols && row <= Rows; }
    bool IsDragging() const { return dragging_; }
    TGeoPlaneLine* Line(int index) const { return static_cast<TGeoPlaneLine*>(Lines.GetItem(index)); }

private:
    bool HasLine(int x1, int y1, int x2, int y2) const;
    void PaintGrid(Gdiplus::Graphics* graphics, float gx, float gy);

    Gdiplus::Pen linePen_;
    Gdiplus::Pen gridPen_;
    Gdiplus::SolidBrush pointBrush_;
    bool dragging_ = false;
    int startColumn_ = 0, startRow_ = 0;
    float freeX_ = 0, freeY_ = 0;
    int buttonX_ = 0;
};
