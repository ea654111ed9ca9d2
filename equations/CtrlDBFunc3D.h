#pragma once
// A wire-mesh picture of a surface z = f(x, y) or of a parametric surface (x, y, z) = F(a, b),
// drawn in a fixed oblique parallel projection and, when asked, turning slowly about one axis.
// Every number it needs is itself a formula; the mesh formula is compiled once and run for every
// node. The work is split into stages that rerun only when a key they depend on changes, and an
// animation tick only projects the stored nodes again.
#include "controls/fields/CtrlDBField.h"
#include "equations/ExprEvaluate.h"
#include "platform/gdiplus/GdiPlusTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TCtrlDBFunc3D : public TCtrlDBField {
public:
    // The stages in the order they run; each has its mark, and the picture one more.
    // clang-format off
    enum TStage { stNodes, stFormulas, stIntervals, stOrigin, stScale, stAngles, stAxes, stMesh, stProjection,
                  kStageCount };
    // clang-format on
    static constexpr unsigned kRepaintMark = 1u << kStageCount;
    static constexpr unsigned kAllMarks = (kRepaintMark << 1) - 1;
    // Nodes along each direction are capped: the mesh is computed while the page paints.
    static constexpr int kMaxNodes = 500;

    struct TPoint3D {
        double X, Y, Z;
    };
    struct TPoint2D {
        double X, Y;
    };

    TCtrlDBFunc3D();
    ~TCtrlDBFunc3D() override;

    // ---- persisted keys ----
    int Type = 0;  // 0 surface, 1 parametric
    QString Func2V, FuncX, FuncY, FuncZ;
    QString IntvX1, IntvX2, IntvY1, IntvY2;
    QString IntvA1, IntvA2, IntvB1, IntvB2;
    QString OrigX, OrigY, OrigZ;
    QString ScaleX, ScaleY, ScaleZ;
    QString AngleX, AngleY, AngleZ;
    int NodesX = 0, NodesY = 0, NodesA = 0, NodesB = 0;
    int Rotate = 0;  // 0 still; 1, 2, 3 about the x, y, z axis
    int Perspective = 0;
    bool CoefRed = false;
    TColor LineColor = 0;
    int LineWidth = 0;
    bool AntiAlias = false;
    bool ClipRect = false;
    // Kept for scripts; the rotation does not read it.
    bool Pause = false;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // Every tick turns a rotating plot by 1.5 degrees; true while something is to be repainted.
    bool Animate(std::uint32_t milliseconds) override;
    bool IsAnimated() const override { return Rotate != 0; }

    // ---- TCtrlDBField ----
    // The element's columns first, then its property text.
    void ReadElement(const TElementRow& row) override;

    // ---- setters: each marks the stages that depend on the key ----
    void SetType(int value);
    void SetFunc2V(const QString& value) { SetFormula(Func2V, value); }
    void SetFuncX(const QString& value) { SetFormula(FuncX, value); }
    void SetFuncY(const QString& value) { SetFormula(FuncY, value); }
    void SetFuncZ(const QString& value) { SetFormula(FuncZ, value); }
    void SetInterval(QString& key, const QString& value) { Change(key, value, Marks(stIntervals)); }
    void SetOrigin(QString& key, const QString& value) { Change(key, value, Marks(stOrigin)); }
    void SetScale(QString& key, const QString& value) { Change(key, value, Marks(stScale)); }
    void SetAngle(QString& key, const QString& value) { Change(key, value, Marks(stAngles)); }
    void SetNodes(int& key, int value) { Change(key, value, Marks(stNodes) | Marks(stIntervals)); }
    void SetPerspective(int value) { Change(Perspective, value, AxesMarks()); }
    void SetCoefRed(bool value) { Change(CoefRed, value, AxesMarks()); }
    void SetRotate(int value) { Change(Rotate, value, kRepaintMark); }
    void SetLineColor(TColor value) { Change(LineColor, value, kRepaintMark); }
    void SetLineWidth(int value) { Change(LineWidth, value, kRepaintMark); }
    void SetAntiAlias(bool value) { Change(AntiAlias, value, kRepaintMark); }

    // Runs the marked stages (Paint does it first); the error text is then the picture.
    void RunStages();
    bool HasError() const { return error_; }
    const QString& ErrorMessage() const { return errorMessage_; }
    unsigned PendingMarks() const { return marks_; }
    // How often each stage has run, for checking that a change reruns only what it must.
    const std::array<int, kStageCount>& StageRuns() const { return stageRuns_; }
    // What the last mesh left of its formula's step budget.
    qint64 MeshStepsLeft() const;
    int ColumnCount() const { return nx_; }
    int RowCount() const { return ny_; }
    // Row by row, NX nodes each.
    const std::vector<TPoint3D>& MeshNodes() const { return nodes_; }
    const std::vector<TPoint2D>& Projected() const { return projected_; }
    double RotationAngle() const { return theta_; }

private:
    // A key's own stage, then what follows from it: the mesh, the projection, the picture.
    static unsigned Marks(TStage stage) { return (1u << stage) | (1u << stMesh) | (1u << stProjection) | kRepaintMark; }
    static unsigned AxesMarks() { return (1u << stAxes) | (1u << stProjection) | kRepaintMark; }
    template <class V>
    void Change(V& key, const V& value, unsigned marks)
    {
        if (key == value)
            return;
        key = value;
        marks_ |= marks;
    }
    void SetFormula(QString& key, const QString& value) { Change(key, value, Marks(stFormulas)); }

    bool RunStage(TStage stage);
    bool RunStageWork(TStage stage);
    bool StageNodes();
    bool StageFormulas();
    bool StageIntervals();
    bool StageOrigin();
    bool StageScale();
    bool StageAngles();
    bool StageAxes();
    bool StageMesh();
    bool StageProjection();
    bool Fail(const char* message);
    // The formulas' values in order; false when one does not compile or fails while it runs.
    bool EvaluateEach(std::initializer_list<const QString*> formulas, double* out);
    void PaintMesh(Gdiplus::Graphics* graphics, int offsetX, int offsetY);
    void PaintError(Gdiplus::Graphics* graphics, int offsetX, int offsetY);

    std::unique_ptr<TExprEvaluate> single_;  // single formulas
    std::unique_ptr<TExprEvaluate> mesh_;    // the compiled mesh formula
    unsigned marks_ = kAllMarks;
    unsigned deferred_ = 0;  // marked while an error was shown
    std::array<int, kStageCount> stageRuns_{};
    bool error_ = false;
    QString errorMessage_;
    int nx_ = 0, ny_ = 0;
    double lowA_ = 0, highA_ = 0, stepA_ = 0, lowB_ = 0, highB_ = 0, stepB_ = 0;
    double origin_[3] = {0, 0, 0};
    double scale_[3] = {0, 0, 0};
    double angles_[3] = {0, 0, 0};
    double axisA1_ = 0, axisA2_ = 0, axisB1_ = 0, axisB2_ = 0;
    double zFactor_ = 1.0;
    double theta_ = 0;
    std::vector<TPoint3D> nodes_;
    std::vector<TPoint2D> projected_;
    std::vector<Gdiplus::Point> line_;
};

// (−cos t × length, sin t × length), t the angle in degrees.
TCtrlDBFunc3D::TPoint2D AxisVector(double degrees, double length);
// Puts the range in order; false when its bounds are 0.0001 or less apart.
bool OrderInterval(double& low, double& high);
// The point turned by θ about the axis of Rotate (1 x, 2 y, 3 z; anything else leaves it).
TCtrlDBFunc3D::TPoint3D RotatePoint(TCtrlDBFunc3D::TPoint3D point, int rotate, double cosTheta, double sinTheta);
