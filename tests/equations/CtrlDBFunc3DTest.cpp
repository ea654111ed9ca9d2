// The 3D function plot: its stages and the keys that rerun them, the error pictures, the mesh and
// its projection against values worked out by hand, the rotation, painting and its object text.
#include "controls/base/ControlClass.h"
#include "equations/CtrlDBFunc3D.h"
#include "objects/BookRows.h"
#include "objects/Container.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <array>
#include <cmath>
#include <functional>

namespace {

using F = TCtrlDBFunc3D;
using Runs = std::array<int, F::kStageCount>;

// sin 120°, the share of each horizontal mesh axis that shows on the screen's X in the oblique
// view. For example, node (5, 0, 5) lands at X = 5 × 0.866 ≈ 4.33.
constexpr double kSin120 = 0.8660254037844387;

// z = X + Y over x 0 .. 1 and y 0 .. 2 on 2 × 2 nodes, unit scale, no offset.
void MakeSurface(F& plot)
{
    // Each setter takes the field it changes, so it knows which stages to mark. Two nodes each way
    // give a mesh of four nodes; the later tests expect those nodes at five times the function's
    // values.
    plot.SetNodes(plot.NodesX, 2);
    plot.SetNodes(plot.NodesY, 2);
    plot.SetFunc2V(QStringLiteral("X + Y"));
    plot.SetInterval(plot.IntvX1, QStringLiteral("0"));
    plot.SetInterval(plot.IntvX2, QStringLiteral("1"));
    plot.SetInterval(plot.IntvY1, QStringLiteral("0"));
    plot.SetInterval(plot.IntvY2, QStringLiteral("2"));
    // Pointers to the key fields let one loop call the setter with each field in turn.
    for (QString* key : {&plot.OrigX, &plot.OrigY, &plot.OrigZ})
        plot.SetOrigin(*key, QStringLiteral("0"));
    for (QString* key : {&plot.ScaleX, &plot.ScaleY, &plot.ScaleZ})
        plot.SetScale(*key, QStringLiteral("1"));
    for (QString* key : {&plot.AngleX, &plot.AngleY, &plot.AngleZ})
        plot.SetAngle(*key, QStringLiteral("0"));
}

// Returns how many more times each stage ran since the snapshot `before`. For example, after {2,
// 1, …} and before {1, 1, …} give {1, 0, …}.
Runs Delta(const Runs& after, const Runs& before)
{
    // Starts at zero, so a stage that did not run reads 0.
    Runs d{};
    for (int i = 0; i < F::kStageCount; ++i)
        d[i] = after[i] - before[i];
    return d;
}

// Writes the object's block through a project save into memory and returns the bytes. The text
// test passes these bytes back to ReadElement as a row's content.
QByteArray PropertyText(const TBaseObject& object)
{
    QBuffer buffer;
    // The buffer has to be open for writing before the save writes into it.
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteObjectBlock(object);
    save->Save();
    return buffer.data();
}

// A default plot starts with every stage marked. Its default node count fails the first stage.
TEST(CtrlDBFunc3D, ANewControlShowsTheNodeError)
{
    F plot;
    EXPECT_EQ(plot.GetTypeName(), u"TCtrlDBFunc3D");
    EXPECT_EQ(plot.ElementType, etFunc3D);
    EXPECT_EQ(plot.PendingMarks(), F::kAllMarks);
    plot.RunStages();
    EXPECT_TRUE(plot.HasError());
    EXPECT_EQ(plot.ErrorMessage(), QString::fromUtf8("El número de nodos es incorrecto."));
    // Every mark is cleared after the run, even for the stages that were skipped.
    EXPECT_EQ(plot.PendingMarks(), 0u);
    // Only the nodes stage ran: the others wait for a sound node count.
    EXPECT_EQ(plot.StageRuns(), (Runs{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Each change from a working surface plot, and the picture it leaves.
TEST(CtrlDBFunc3D, FailingStagesShowTheirText)
{
    // Each case starts from a working surface, so only its own change can cause the picture it
    // expects.
    const struct {
        const char* what;
        std::function<void(F&)> change;
        // An empty text stands for no error, as checked below by `*c.error != 0`.
        const char* error;  // empty: the plot is drawn
    } cases[] = {
        {"one column", [](F& p) { p.SetNodes(p.NodesX, 1); }, "El número de nodos es incorrecto."},
        {"one row",
         [](F& p) {
             // A row count of 1 fails even though the column count of 20 is valid.
             p.SetNodes(p.NodesY, 1);
             p.SetNodes(p.NodesX, 20);
         },
         "El número de nodos es incorrecto."},
        {"bad surface", [](F& p) { p.SetFunc2V(QStringLiteral("X +")); }, "Error en la función de 2 variables"},
        {"surface with A", [](F& p) { p.SetFunc2V(QStringLiteral("A")); }, "Error en la función de 2 variables"},
        {"surface 1/0", [](F& p) { p.SetFunc2V(QStringLiteral("1/(X*Y)")); }, "Error durante los cálculos"},
        {"equal bounds", [](F& p) { p.SetInterval(p.IntvX1, QStringLiteral("1")); }, "Error en los intervalos"},
        {"bounds 0.0001 apart", [](F& p) { p.SetInterval(p.IntvY1, QStringLiteral("1.9999")); },
         "Error en los intervalos"},
        {"bound 1/0", [](F& p) { p.SetInterval(p.IntvY2, QStringLiteral("1/0")); }, "Error en los intervalos"},
        {"empty bound", [](F& p) { p.SetInterval(p.IntvX2, QString()); }, "Error en los intervalos"},
        {"reversed bounds", [](F& p) { p.SetInterval(p.IntvX1, QStringLiteral("3")); }, ""},
        {"origin", [](F& p) { p.SetOrigin(p.OrigZ, QStringLiteral("Q")); }, "Error en las coordenadas del Origen"},
        {"origin 1/0", [](F& p) { p.SetOrigin(p.OrigX, QStringLiteral("1/0")); },
         "Error en las coordenadas del Origen"},
        {"scale", [](F& p) { p.SetScale(p.ScaleY, QStringLiteral("(")); }, "Error en la Escala"},
        {"scale ln(0)", [](F& p) { p.SetScale(p.ScaleX, QStringLiteral("Ln(0)")); }, "Error en la Escala"},
        {"angle", [](F& p) { p.SetAngle(p.AngleX, QString()); }, "Error en el Ángulo de giro"},
        {"angle 1/0", [](F& p) { p.SetAngle(p.AngleZ, QStringLiteral("1/0")); }, "Error en el Ángulo de giro"},
        {"parametric",
         [](F& p) {
             // The parametric formulas are valid except FuncZ, whose "X*" is incomplete.
             p.SetType(1);
             p.SetNodes(p.NodesA, 3);
             p.SetNodes(p.NodesB, 3);
             p.SetFuncX(QStringLiteral("A"));
             p.SetFuncY(QStringLiteral("B"));
             p.SetFuncZ(QStringLiteral("X*"));
         },
         "Error en las ecuaciones paramétricas"},
        {"parametric bounds",
         [](F& p) {
             // The formulas are valid here but IntvA1..IntvB2 were never set. The intervals stage
             // therefore fails.
             p.SetType(1);
             p.SetNodes(p.NodesA, 3);
             p.SetNodes(p.NodesB, 3);
             p.SetFuncX(QStringLiteral("A"));
             p.SetFuncY(QStringLiteral("B"));
             p.SetFuncZ(QStringLiteral("0"));
         },
         "Error en los intervalos"},  // the a and b ranges are still empty
    };
    // A fresh plot for each case, so no marks or errors carry over between cases.
    for (const auto& c : cases) {
        F plot;
        MakeSurface(plot);
        plot.RunStages();
        // Guards the starting point: a failing base plot would make every case meaningless.
        ASSERT_FALSE(plot.HasError()) << plot.ErrorMessage().toStdString();
        c.change(plot);
        plot.RunStages();
        EXPECT_EQ(plot.ErrorMessage(), QString::fromUtf8(c.error)) << c.what;
        // "reversed bounds" expects no error: swapped X bounds still give a drawn plot.
        EXPECT_EQ(plot.HasError(), *c.error != 0) << c.what;
    }
}

// Every key marks exactly the stages that depend on it; running them once reruns those alone.
TEST(CtrlDBFunc3D, EachKeyRerunsExactlyItsStages)
{
    //                      nodes formulas intervals origin scale angles axes mesh projection
    const struct {
        const char* key;
        std::function<void(F&)> change;
        // How many more times each stage runs in one RunStages after the change, in the order of
        // the column header above.
        Runs reruns;
    } cases[] = {
        {"Type",
         [](F& p) {
             // The parametric keys are filled in first, so that switching to type 1 gives a valid
             // plot. The type change alone then reruns all nine stages.
             p.SetNodes(p.NodesA, 2);
             p.SetNodes(p.NodesB, 2);
             p.SetFuncX(QStringLiteral("A"));
             p.SetFuncY(QStringLiteral("B"));
             p.SetFuncZ(QStringLiteral("A*B"));
             for (QString* key : {&p.IntvA1, &p.IntvB1})
                 p.SetInterval(*key, QStringLiteral("-1"));
             for (QString* key : {&p.IntvA2, &p.IntvB2})
                 p.SetInterval(*key, QStringLiteral("1"));
             p.SetType(1);
         },
         {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Func2V", [](F& p) { p.SetFunc2V(QStringLiteral("X - Y")); }, {0, 1, 0, 0, 0, 0, 0, 1, 1}},
        {"FuncZ", [](F& p) { p.SetFuncZ(QStringLiteral("A")); }, {0, 1, 0, 0, 0, 0, 0, 1, 1}},
        {"IntvX2", [](F& p) { p.SetInterval(p.IntvX2, QStringLiteral("4")); }, {0, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"IntvB1", [](F& p) { p.SetInterval(p.IntvB1, QStringLiteral("4")); }, {0, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"OrigY", [](F& p) { p.SetOrigin(p.OrigY, QStringLiteral("1")); }, {0, 0, 0, 1, 0, 0, 0, 1, 1}},
        {"ScaleZ", [](F& p) { p.SetScale(p.ScaleZ, QStringLiteral("2")); }, {0, 0, 0, 0, 1, 0, 0, 1, 1}},
        {"AngleY", [](F& p) { p.SetAngle(p.AngleY, QStringLiteral("30")); }, {0, 0, 0, 0, 0, 1, 0, 1, 1}},
        {"NodesY", [](F& p) { p.SetNodes(p.NodesY, 5); }, {1, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"NodesA", [](F& p) { p.SetNodes(p.NodesA, 5); }, {1, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"Perspective", [](F& p) { p.SetPerspective(1); }, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
        {"CoefRed", [](F& p) { p.SetCoefRed(true); }, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
        {"Rotate", [](F& p) { p.SetRotate(2); }, {}},
        {"LineColor", [](F& p) { p.SetLineColor(0xFF); }, {}},
        {"LineWidth", [](F& p) { p.SetLineWidth(3); }, {}},
        {"AntiAlias", [](F& p) { p.SetAntiAlias(true); }, {}},
        {"same value",
         [](F& p) {
             // Each key gets the value it already holds. Nothing may be marked, and no repaint may
             // be asked for.
             p.SetFunc2V(QStringLiteral("X + Y"));
             p.SetNodes(p.NodesX, 2);
         },
         {}},
    };
    for (const auto& c : cases) {
        F plot;
        MakeSurface(plot);
        plot.RunStages();
        // Snapshot taken after a clean run, so the Delta calls count only what the change causes.
        const Runs before = plot.StageRuns();
        c.change(plot);
        // A change counts as a repaint if stages ran inside the setter or the repaint mark is
        // pending. Rotate, LineColor, LineWidth and AntiAlias rerun no stage, so they pass through
        // the mark alone.
        const bool repaint = Delta(plot.StageRuns(), before) != Runs{} || (plot.PendingMarks() & F::kRepaintMark);
        EXPECT_EQ(repaint, std::string(c.key) != "same value") << c.key;
        plot.RunStages();
        // Checks the stages rerun by the one RunStages above, counted from the snapshot.
        EXPECT_EQ(Delta(plot.StageRuns(), before), c.reruns) << c.key;
    }
    // ClipRect is read when painting and marks nothing.
    F plot;
    // The first run clears every mark. The plain assignment to ClipRect that follows goes through
    // no setter.
    plot.RunStages();
    plot.ClipRect = true;
    EXPECT_EQ(plot.PendingMarks(), 0u);
}

// The mesh of z = X + Y and its projection at θ = 0, worked out by hand: screen offsets
// X = k sin 120° (x − y) and Y = k/2 (x + y) − k z.
TEST(CtrlDBFunc3D, TheMeshIsProjectedObliquely)
{
    const struct {
        bool coefRed;
        int rotate;
        double k;
        // With Rotate 3 at θ = 0 the expected y is negated before projecting. The other cases keep
        // it.
        double mirror;  // Rotate 3 at θ = 0 turns y into −y
    } cases[] = {{false, 0, 1.0, 1}, {true, 0, 0.81649658, 1}, {false, 3, 1.0, -1}};
    for (const auto& c : cases) {
        F plot;
        MakeSurface(plot);
        plot.SetCoefRed(c.coefRed);
        plot.SetRotate(c.rotate);
        plot.RunStages();
        ASSERT_FALSE(plot.HasError());
        ASSERT_EQ(plot.ColumnCount(), 2);
        ASSERT_EQ(plot.RowCount(), 2);
        // Nodes row by row: x = 5u, y = 5v, z = 5(u + v).
        const F::TPoint3D nodes[] = {{0, 0, 0}, {5, 0, 5}, {0, 10, 10}, {5, 10, 15}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(plot.MeshNodes()[i].X, nodes[i].X) << i;
            EXPECT_DOUBLE_EQ(plot.MeshNodes()[i].Y, nodes[i].Y) << i;
            EXPECT_DOUBLE_EQ(plot.MeshNodes()[i].Z, nodes[i].Z) << i;
            // Node 3 (5, 10, 15) at k = 1 gives X = 0.866 × (5 − 10) ≈ −4.33 and Y = 0.5 × 15 − 15
            // = −7.5. Mirrored, y = −10 gives X ≈ 12.99 and Y = −17.5.
            const double x = nodes[i].X, y = c.mirror * nodes[i].Y, z = nodes[i].Z;
            EXPECT_NEAR(plot.Projected()[i].X, c.k * kSin120 * (x - y), 1e-12) << i;
            EXPECT_NEAR(plot.Projected()[i].Y, c.k / 2 * (x + y) - c.k * z, 1e-12) << i;
        }
    }
}

TEST(CtrlDBFunc3D, AReversedRangeIsPutInOrder)
{
    F plot;
    MakeSurface(plot);
    // Three columns over the range 3 down to 1, once ordered, sit at x = 1, 2, 3. Scaled by 5 and
    // offset by 0.5, they give 5.5, 10.5 and 15.5.
    plot.SetNodes(plot.NodesX, 3);
    plot.SetInterval(plot.IntvX1, QStringLiteral("3"));
    plot.SetInterval(plot.IntvX2, QStringLiteral("1"));
    plot.SetOrigin(plot.OrigX, QStringLiteral("0.5"));
    plot.RunStages();
    ASSERT_FALSE(plot.HasError());
    // Columns at x = 1, 2, 3, each × 5 and moved by the origin.
    EXPECT_DOUBLE_EQ(plot.MeshNodes()[0].X, 5.5);
    EXPECT_DOUBLE_EQ(plot.MeshNodes()[1].X, 10.5);
    EXPECT_DOUBLE_EQ(plot.MeshNodes()[2].X, 15.5);
    // OrderInterval swaps the two bounds in place. It returns true for this pair.
    double low = 3, high = 1;
    EXPECT_TRUE(OrderInterval(low, high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3);
    // The expected result of AxisVector(120, 2) is X = 1 and Y = 2 × kSin120 ≈ 1.732.
    const F::TPoint2D axis = AxisVector(120, 2);
    EXPECT_NEAR(axis.X, 1, 1e-15);
    EXPECT_NEAR(axis.Y, 2 * kSin120, 1e-15);
}

// Three A nodes over 0..2 give a = 0, 1, 2, and two B nodes over 1..3 give b = 1, 3. That makes
// six mesh nodes.
TEST(CtrlDBFunc3D, ParametricSurfacesRunAAndB)
{
    F plot;
    MakeSurface(plot);
    plot.SetType(1);
    plot.SetNodes(plot.NodesA, 3);
    plot.SetNodes(plot.NodesB, 2);
    plot.SetFuncX(QStringLiteral("A"));
    plot.SetFuncY(QStringLiteral("B"));
    // Z reads X and Y as the values FuncX and FuncY give at the same node. At a = 2, b = 3 that is
    // 2 × 3 = 6, or 30 once scaled by 5.
    plot.SetFuncZ(QStringLiteral("X*Y"));
    plot.SetInterval(plot.IntvA1, QStringLiteral("0"));
    plot.SetInterval(plot.IntvA2, QStringLiteral("2"));
    plot.SetInterval(plot.IntvB1, QStringLiteral("1"));
    plot.SetInterval(plot.IntvB2, QStringLiteral("3"));
    plot.RunStages();
    ASSERT_FALSE(plot.HasError()) << plot.ErrorMessage().toStdString();
    ASSERT_EQ(plot.MeshNodes().size(), 6u);
    const F::TPoint3D last = plot.MeshNodes()[5];  // a = 2, b = 3
    EXPECT_DOUBLE_EQ(last.X, 10);
    EXPECT_DOUBLE_EQ(last.Y, 15);
    EXPECT_DOUBLE_EQ(last.Z, 30);
}

// A formula that loops inside each node's step budget stops once the whole plot's budget is
// spent, whatever the node count, and shows like a formula that fails.
TEST(CtrlDBFunc3D, ALoopingFormulaStopsWithinThePlotsBudget)
{
    // Each node runs 9000 loop steps. Together with the largest node counts, this spends the whole
    // plot's budget on either type.
    const QString loop = QStringLiteral("0; while Z < 9000 do Z := Z + 1");
    for (const int type : {0, 1}) {
        F plot;
        MakeSurface(plot);
        plot.SetType(type);
        // All four counts are set to kMaxNodes, so both the surface and the parametric types get
        // the largest mesh.
        for (int* nodes : {&plot.NodesX, &plot.NodesY, &plot.NodesA, &plot.NodesB})
            plot.SetNodes(*nodes, F::kMaxNodes);
        plot.SetFunc2V(loop);
        plot.SetFuncX(QStringLiteral("A"));
        plot.SetFuncY(QStringLiteral("B"));
        plot.SetFuncZ(loop);
        plot.SetInterval(plot.IntvA1, QStringLiteral("0"));
        plot.SetInterval(plot.IntvA2, QStringLiteral("1"));
        plot.SetInterval(plot.IntvB1, QStringLiteral("0"));
        plot.SetInterval(plot.IntvB2, QStringLiteral("1"));
        plot.RunStages();
        EXPECT_EQ(plot.ErrorMessage(), QString::fromUtf8("Error durante los cálculos")) << type;
        // The budget ends at exactly zero, not below it.
        EXPECT_EQ(plot.MeshStepsLeft(), 0) << type;
    }
}

// A corrected formula shows once a node count (or the type) changes.
TEST(CtrlDBFunc3D, AnErrorStaysUntilTheNodesChange)
{
    F plot;
    MakeSurface(plot);
    plot.SetFunc2V(QStringLiteral("X +"));
    plot.RunStages();
    ASSERT_TRUE(plot.HasError());
    // The corrected formula alone leaves the old error in place.
    plot.SetFunc2V(QStringLiteral("2*X"));
    plot.RunStages();
    EXPECT_EQ(plot.ErrorMessage(), u"Error en la función de 2 variables");
    // A new node count reruns the stages, and the corrected formula is then evaluated.
    plot.SetNodes(plot.NodesX, 3);
    plot.RunStages();
    ASSERT_FALSE(plot.HasError()) << plot.ErrorMessage().toStdString();
    // With three columns, index 2 is x = 1 in row 0. z = 2 × 1 × 5 = 10.
    EXPECT_DOUBLE_EQ(plot.MeshNodes()[2].Z, 10);  // x = 1: z = 2 × 5
}

TEST(CtrlDBFunc3D, NodeCountsAreCapped)
{
    F plot;
    MakeSurface(plot);
    // The count of two billion is capped to kMaxNodes. The mesh then holds kMaxNodes × 3 nodes,
    // not a huge allocation.
    plot.SetNodes(plot.NodesX, 2'000'000'000);
    plot.SetNodes(plot.NodesY, 3);
    plot.RunStages();
    ASSERT_FALSE(plot.HasError());
    EXPECT_EQ(plot.ColumnCount(), F::kMaxNodes);
    EXPECT_EQ(plot.MeshNodes().size(), size_t(F::kMaxNodes) * 3);
}

// A tick turns a rotating plot by 1.5 degrees and projects the stored nodes again, evaluating
// nothing; a still plot does not change.
TEST(CtrlDBFunc3D, AnimationTicksTurnWithoutEvaluating)
{
    F plot;
    MakeSurface(plot);
    plot.RunStages();
    EXPECT_FALSE(plot.IsAnimated());
    // With Rotate at 0 a tick changes nothing and returns false.
    EXPECT_FALSE(plot.Animate(40));
    plot.SetRotate(3);
    EXPECT_TRUE(plot.IsAnimated());
    plot.RunStages();
    const Runs before = plot.StageRuns();
    // Each tick adds 1.5° = 0.02617993877991494 rad. The ticks at 40 and 80 add one step each.
    EXPECT_TRUE(plot.Animate(40));
    EXPECT_DOUBLE_EQ(plot.RotationAngle(), 0.02617993877991494);
    EXPECT_TRUE(plot.Animate(80));
    plot.RunStages();
    // Only the projection stage reruns: the stored nodes are turned, not evaluated again.
    EXPECT_EQ(Delta(plot.StageRuns(), before), (Runs{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const double t = 2 * 0.02617993877991494, c = std::cos(t), s = std::sin(t);
    EXPECT_DOUBLE_EQ(plot.RotationAngle(), t);
    // Node (5, 10, 15) about z: x' = x c + y s, y' = x s − y c.
    const double x = 5 * c + 10 * s, y = 5 * s - 10 * c, z = 15;
    EXPECT_NEAR(plot.Projected()[3].X, kSin120 * (x - y), 1e-12);
    EXPECT_NEAR(plot.Projected()[3].Y, 0.5 * (x + y) - z, 1e-12);
    // A new mesh starts turning from 0 again.
    plot.SetScale(plot.ScaleZ, QStringLiteral("2"));
    plot.RunStages();
    EXPECT_EQ(plot.RotationAngle(), 0);
}

// Paints onto a white 300 × 300 RGB32 canvas and inspects its pixels.
class CtrlDBFunc3DPaint : public ::testing::Test {
protected:
    // Counts the pixels that are not white in the area. Both edges of the area are included.
    int CountInk(QRect area) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += canvas.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    // A red pixel at the point or next to it.
    bool HasRed(QPoint p) const
    {
        // Looks at the 3 × 3 pixels around the point, so a line end rounded by one pixel still
        // counts.
        for (int y = p.y() - 1; y <= p.y() + 1; ++y)
            for (int x = p.x() - 1; x <= p.x() + 1; ++x)
                if (canvas.pixel(x, y) == qRgb(255, 0, 0))
                    return true;
        return false;
    }
    // dx and dy are the page offset: the control is drawn at its position minus them. Only the
    // middle layer is painted.
    void Paint(F& plot, int dx = 0, int dy = 0)
    {
        canvas.fill(Qt::white);
        Gdiplus::Graphics graphics(&canvas);
        plot.Paint(&graphics, dx, dy, kLayerMiddle);
    }
    QImage canvas{300, 300, QImage::Format_RGB32};
};

TEST_F(CtrlDBFunc3DPaint, TheMeshIsDrawnAboutTheCentreInItsColour)
{
    F plot;
    MakeSurface(plot);
    plot.SetFunc2V(QStringLiteral("0"));
    plot.SetLineColor(0x0000FF);  // red
    plot.SetLineWidth(1);
    // The control sits at (100, 120), 80 × 60. With the offset (10, 20) it appears on the canvas
    // from (90, 100).
    plot.SetLeft(100);
    plot.SetTop(120);
    plot.SetWidth(80);
    plot.SetHeight(60);
    Paint(plot, 10, 20);
    // Centre (100 − 10 + 40, 120 − 20 + 30) = (130, 130); the node (5, 0, 0) is drawn at
    // (trunc(130 + 4.33), trunc(130 − 2.5)) and (0, 10, 0) at (trunc(130 − 8.66), 130 − 5).
    for (const QPoint node : {QPoint(130, 130), QPoint(134, 127), QPoint(121, 125)})
        EXPECT_TRUE(HasRed(node)) << node.x() << "," << node.y();
    // The control's top edge falls at canvas row 100, so the flat mesh leaves no ink above it.
    EXPECT_EQ(CountInk(QRect(0, 0, 300, 100)), 0);
}

TEST_F(CtrlDBFunc3DPaint, ClipRectKeepsTheMeshInsideTheControl)
{
    for (bool clip : {false, true}) {
        F plot;
        MakeSurface(plot);
        plot.SetFunc2V(QStringLiteral("0"));
        // A scale of 20 makes the mesh larger than the 100-pixel control, so without clipping it
        // spills past the edges.
        plot.SetScale(plot.ScaleX, QStringLiteral("20"));
        plot.SetScale(plot.ScaleY, QStringLiteral("20"));
        plot.SetLeft(100);
        plot.SetTop(100);
        plot.SetWidth(100);
        plot.SetHeight(100);
        plot.ClipRect = clip;
        Paint(plot);
        // Four bands around the control's pixels 100..199. Rows and columns 99 and 200 are left
        // out of the bands.
        const int outside = CountInk(QRect(0, 0, 300, 99)) + CountInk(QRect(0, 0, 99, 300)) +
                            CountInk(QRect(201, 0, 99, 300)) + CountInk(QRect(0, 201, 300, 99));
        EXPECT_EQ(outside == 0, clip) << clip;
        EXPECT_GT(CountInk(QRect(100, 100, 100, 100)), 0) << clip;
    }
}

TEST_F(CtrlDBFunc3DPaint, AnErrorIsShownAsTextInsideTheControl)
{
    // Left at its default node count, this plot fails and shows the node error as text.
    F plot;
    plot.SetLineColor(0x00FF00);
    plot.SetLeft(20);
    plot.SetTop(20);
    plot.SetWidth(260);
    plot.SetHeight(100);
    Paint(plot);
    // The text is drawn within 4 pixels of the control's edges and inks more than 20 pixels there.
    EXPECT_GT(CountInk(QRect(24, 24, 252, 92)), 20);
    // Rows 0..22 and 120..299 stay white: nothing is drawn above the control or below its bottom
    // edge at 120.
    EXPECT_EQ(CountInk(QRect(0, 0, 300, 23)) + CountInk(QRect(0, 120, 300, 180)), 0);
}

TEST(CtrlDBFunc3DText, KeysAreWrittenInOrderAndReadBack)
{
    F written;
    MakeSurface(written);
    written.SetFuncZ(QStringLiteral("Sin(A) * 2"));
    written.SetRotate(2);
    written.SetPerspective(1);
    written.SetCoefRed(true);
    written.SetLineColor(0x123456);
    written.SetLineWidth(2);
    written.SetAntiAlias(true);
    // ClipRect is set directly, yet it is still written.
    written.ClipRect = true;
    TProjectStream stream;
    stream.WriteObjectBlock(written);
    const QString decoded = stream.Text();
    const char* order[] = {"Type=",    "Func2V=",    "FuncX=",     "FuncY=",     "FuncZ=",   "IntvX1=", "IntvX2=",
                           "IntvY1=",  "IntvY2=",    "IntvA1=",    "IntvA2=",    "IntvB1=",  "IntvB2=", "OrigX=",
                           "OrigY=",   "OrigZ=",     "ScaleX=",    "ScaleY=",    "ScaleZ=",  "AngleX=", "AngleY=",
                           "AngleZ=",  "NodesX=",    "NodesY=",    "NodesA=",    "NodesB=",  "Rotate=", "Perspective=",
                           "CoefRed=", "LineColor=", "LineWidth=", "AntiAlias=", "ClipRect="};
    // Each key is searched for after the previous one's position, so the keys must appear in
    // exactly this order.
    qsizetype at = -1;
    for (const char* key : order) {
        const qsizetype next = decoded.indexOf(QLatin1String(key), at + 1);
        EXPECT_GT(next, at) << key;
        at = next;
    }
    // Pause is a script-only property and is not written with the keys.
    EXPECT_FALSE(decoded.contains(QStringLiteral("Pause="))) << "scripts only";
    EXPECT_FALSE(decoded.contains(QStringLiteral("ErrorMessage=")));
    // The same object written through a project save, as the text to read back.
    const QByteArray text = PropertyText(written);

    F read;
    // ReadElement takes the element's name from the row and the keys from its content.
    TElementRow row;
    row.Type = etFunc3D;
    row.Name = QStringLiteral("superficie");
    row.Content = text;
    read.ReadElement(row);
    EXPECT_EQ(read.ElementName, u"superficie");
    EXPECT_EQ(read.Func2V, u"X + Y");
    EXPECT_EQ(read.FuncZ, u"Sin(A) * 2");
    EXPECT_EQ(read.IntvY2, u"2");
    EXPECT_EQ(read.NodesX, 2);
    EXPECT_EQ(read.Rotate, 2);
    EXPECT_EQ(read.Perspective, 1);
    EXPECT_TRUE(read.CoefRed);
    EXPECT_EQ(read.LineColor, TColor(0x123456));
    EXPECT_EQ(read.LineWidth, 2);
    EXPECT_TRUE(read.AntiAlias);
    EXPECT_TRUE(read.ClipRect);
    // Every key came back, so the read plot draws with no error.
    read.RunStages();
    EXPECT_FALSE(read.HasError());
}

TEST(CtrlDBFunc3DText, FactoryAndScriptsKnowTheClass)
{
    const TControlClass* cls = FindControlClassForElement(etFunc3D);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, u"TCtrlDBFunc3D");
    EXPECT_FALSE(cls->Pending);
    EXPECT_TRUE(cls->Scripted);
    // Create returns a new TCtrlObject. The unique_ptr frees it when the test ends.
    std::unique_ptr<TCtrlObject> made(cls->Create());
    auto* plot = dynamic_cast<F*>(made.get());
    ASSERT_NE(plot, nullptr);
    MakeSurface(*plot);
    plot->RunStages();
    // Finds a published property by name. If there is none, it throws, which fails the test.
    const auto property = [&](const char* name) -> const TPublishedProperty& {
        for (const TPublishedProperty& p : cls->Properties)
            if (p.Name == QLatin1String(name))
                return p;
        throw std::runtime_error(name);
    };
    // A script's new formula goes through the setter and marks the stages that depend on it.
    property("Func2V").Set(*plot, TScriptValue(QStringLiteral("X*Y")));
    EXPECT_NE(plot->PendingMarks() & (1u << F::stFormulas), 0u);
    property("ScaleY").Set(*plot, TScriptValue(QStringLiteral("3")));
    EXPECT_NE(plot->PendingMarks() & (1u << F::stScale), 0u);
    // Pause exists as a published property, and setting it changes the field.
    property("Pause").Set(*plot, TScriptValue(true));
    EXPECT_TRUE(plot->Pause);
    // A node count of 0 fails the nodes stage. The message then reads back through the property's
    // getter.
    plot->SetNodes(plot->NodesX, 0);
    plot->RunStages();
    EXPECT_EQ(property("ErrorMessage").Get(*plot, nullptr).ToString(),
              QString::fromUtf8("El número de nodos es incorrecto."));
    // ErrorMessage has no setter, so scripts can read it but not change it.
    EXPECT_FALSE(property("ErrorMessage").Set);
}

}  // namespace
