// The geometry plane: its size, the button and grid-point hit tests, drawing lines by dragging,
// the two buttons, its keys and lines written and read back, the lines taken by another plane,
// and painting.
#include "controls/base/ControlClass.h"
#include "equations/CtrlDBGeoPlane.h"
#include "objects/BookRows.h"
#include "objects/Container.h"
#include "objects/ObjectFactory.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <memory>

namespace {

using P = TCtrlDBGeoPlane;

// A default plane at (100, 50), laid out.
class CtrlDBGeoPlaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plane.SetLeft(100);
        plane.SetTop(50);
        plane.RecalcNow();
    }
    // Drags between two grid points, pressed and released at their centres' corner (page units).
    void Drag(int c1, int r1, int c2, int r2)
    {
        const int cell = plane.CellSize;
        plane.MouseDown(plane.Left + c1 * cell + 1, plane.Top + r1 * cell + 1);
        plane.MouseMove(plane.Left + c2 * cell, plane.Top + r2 * cell);
        plane.MouseUp(plane.Left + c2 * cell + 2, plane.Top + r2 * cell + 2);
    }
    bool HasLine(int index, int x1, int y1, int x2, int y2) const
    {
        const TGeoPlaneLine* l = plane.Line(index);
        return l && l->CoordX1 == x1 && l->CoordY1 == y1 && l->CoordX2 == x2 && l->CoordY2 == y2;
    }
    P plane;
};

TEST_F(CtrlDBGeoPlaneTest, TheSizeFollowsTheGridAndTheButtons)
{
    EXPECT_EQ(plane.GetTypeName(), u"TCtrlDBGeoPlane");
    EXPECT_EQ(plane.Width, 85);  // 5 + 4 × 16, then 16 for the buttons, which start 4 pixels in
    EXPECT_EQ(plane.Height, 69);
    plane.ReadOnly = true;
    plane.RecalcNow();
    EXPECT_EQ(plane.Width, 69);
    EXPECT_EQ(plane.Height, 69);
    // Invalid counts and cell sizes are ignored.
    plane.SetRows(1);
    plane.SetCols(0);
    plane.SetCellSize(3);
    plane.SetRows(P::kMaxCells + 1);
    EXPECT_EQ(plane.Rows, 4);
    EXPECT_EQ(plane.Cols, 4);
    EXPECT_EQ(plane.CellSize, 16);
    plane.SetRows(2);
    plane.SetCellSize(4);
    EXPECT_TRUE(plane.Dirty);
    plane.RecalcNow();
    EXPECT_EQ(plane.Height, 5 + 2 * 4);
}

TEST_F(CtrlDBGeoPlaneTest, HitTests)
{
    const struct {
        int x, y;
        bool near;
        int column, row;
        bool exists;
    } points[] = {
        {38, 0, true, 2, 0, true},    // 38 mod 16 = 6 ≤ 6
        {39, 0, false, 0, 0, false},  // 7 > 6
        {0, 0, true, 0, 0, true},    {64 + 6, 64 + 6, true, 4, 4, true},
        {80, 3, true, 5, 0, false},  // beyond the last column
        {3, 10, false, 0, 0, false}, {-2, 3, false, 0, 0, false},
    };
    for (const auto& p : points) {
        int column = -1, row = -1;
        EXPECT_EQ(plane.NearGridPoint(p.x, p.y, column, row), p.near) << p.x << "," << p.y;
        if (p.near) {
            EXPECT_EQ(column, p.column) << p.x;
            EXPECT_EQ(row, p.row) << p.y;
            EXPECT_EQ(plane.HasGridPoint(column, row), p.exists) << p.x << "," << p.y;
        }
    }
    // The button column starts at 69 + 4 = 73 and is 16 wide.
    const struct {
        int x, y;
        P::TPlaneButton button;
    } buttons[] = {
        {73, 0, P::pbClearAll},    {88, 11, P::pbClearAll}, {73, 12, P::pbNone}, {80, 14, P::pbRemoveLast},
        {80, 25, P::pbRemoveLast}, {80, 26, P::pbNone},     {72, 5, P::pbNone},  {89, 5, P::pbNone},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(plane.ButtonAt(b.x, b.y), b.button) << b.x << "," << b.y;
}

TEST_F(CtrlDBGeoPlaneTest, DraggingAddsEachLineOnce)
{
    Drag(0, 0, 2, 1);
    EXPECT_FALSE(plane.IsDragging());
    Drag(2, 1, 0, 0);  // the same two points the other way
    Drag(0, 0, 2, 1);  // the same line again
    Drag(3, 3, 3, 3);  // released on its start
    ASSERT_EQ(plane.Lines.Count(), 1);
    EXPECT_TRUE(HasLine(0, 0, 0, 2, 1));
    Drag(4, 4, 1, 3);
    ASSERT_EQ(plane.Lines.Count(), 2);
    EXPECT_TRUE(HasLine(1, 4, 4, 1, 3));
    // A release between grid points or beyond the grid adds nothing.
    plane.MouseDown(plane.Left + 1, plane.Top + 1);
    EXPECT_TRUE(plane.IsDragging());
    EXPECT_TRUE(plane.MouseUp(plane.Left + 10, plane.Top + 10));
    EXPECT_FALSE(plane.IsDragging());
    plane.MouseDown(plane.Left + 1, plane.Top + 1);
    plane.MouseUp(plane.Left + 80, plane.Top + 1);
    // A press away from grid points starts nothing.
    EXPECT_FALSE(plane.MouseDown(plane.Left + 10, plane.Top + 10));
    EXPECT_EQ(plane.Lines.Count(), 2);
}

TEST_F(CtrlDBGeoPlaneTest, TheButtonsClearAllOrRemoveTheLast)
{
    const auto press = [&](P::TPlaneButton button) {
        const int y = plane.Top + (button == P::pbClearAll ? 5 : 20);
        plane.MouseDown(plane.Left + 75, y);
        EXPECT_TRUE(plane.MouseUp(plane.Left + 75, y));
    };
    press(P::pbRemoveLast);  // nothing to remove
    EXPECT_EQ(plane.Lines.Count(), 0);
    Drag(0, 0, 1, 0);
    Drag(0, 0, 0, 1);
    Drag(1, 1, 2, 2);
    press(P::pbRemoveLast);
    ASSERT_EQ(plane.Lines.Count(), 2);
    EXPECT_TRUE(HasLine(1, 0, 0, 0, 1));
    press(P::pbClearAll);
    EXPECT_EQ(plane.Lines.Count(), 0);
}

TEST_F(CtrlDBGeoPlaneTest, AReadOnlyPlaneIgnoresTheMouse)
{
    Drag(0, 0, 1, 1);
    plane.ReadOnly = true;
    plane.RecalcNow();
    EXPECT_FALSE(plane.MouseDown(plane.Left + 1, plane.Top + 1));
    EXPECT_FALSE(plane.MouseMove(plane.Left + 17, plane.Top + 17));
    EXPECT_FALSE(plane.MouseUp(plane.Left + 17, plane.Top + 17));
    EXPECT_FALSE(plane.MouseUp(plane.Left + 75, plane.Top + 5));
    EXPECT_EQ(plane.Lines.Count(), 1);
}

TEST_F(CtrlDBGeoPlaneTest, AttachingTurnsTheGridOnWhenNothingWouldShow)
{
    plane.SetDrawGrid(false);
    plane.SetDrawPoints(false);
    plane.Attach(nullptr, nullptr);
    EXPECT_TRUE(plane.DrawGrid);
    P points;
    points.SetDrawGrid(false);
    points.Attach(nullptr, nullptr);
    EXPECT_FALSE(points.DrawGrid);
    EXPECT_TRUE(points.DrawPoints);
}

// The same plane on another view of the page (the page printed) takes the lines drawn here, in
// their order, in place of its own.
TEST_F(CtrlDBGeoPlaneTest, AnotherPlaneTakesTheLinesDrawnHere)
{
    Drag(0, 0, 2, 1);
    Drag(4, 4, 1, 3);
    P printed;
    printed.Lines.Add(new TGeoPlaneLine(1, 1, 1, 2));
    printed.CopyAnswer(plane);
    ASSERT_EQ(printed.Lines.Count(), 2);
    EXPECT_EQ(printed.Line(0)->CoordX2, 2);
    EXPECT_EQ(printed.Line(1)->CoordX1, 4);
    EXPECT_EQ(printed.Line(1)->CoordY2, 3);
    EXPECT_NE(printed.Line(0), plane.Line(0));
}

TEST_F(CtrlDBGeoPlaneTest, ItAnswersWithoutScoring)
{
    double maximum = 2, obtained = 1;
    EXPECT_TRUE(plane.Evaluate(maximum, obtained));
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(obtained, 1);
}

// The stored lines come back with the plane: the object factory makes "TCtrlDBGeoLine" blocks.
TEST_F(CtrlDBGeoPlaneTest, KeysAndLinesAreReadBack)
{
    plane.SetRows(3);
    plane.SetCols(6);
    plane.SetCellSize(20);
    plane.SetPointSize(7);
    plane.SetLineThin(2);
    plane.SetAntiAlias(false);
    plane.SetDrawPoints(false);
    plane.SetLineColor(0x0000FF);
    plane.SetGridColor(0x00FF00);
    plane.SetPointColor(0xFF0000);
    plane.Lines.Add(new TGeoPlaneLine(0, 0, 6, 3));
    plane.Lines.Add(new TGeoPlaneLine(2, 1, 2, 0));
    TProjectStream stream;
    stream.WriteObjectBlock(plane);
    const QString text = stream.Text();
    qsizetype at = -1;
    for (const char* key :
         {"ReadOnly=", "Rows=", "Cols=", "CellSize=", "PointSize=", "LineThin=", "AntiAlias=", "DrawGrid=",
          "DrawPoints=", "LineColor=", "GridColor=", "PointColor=", "[TListObject:Lines]", "[TCtrlDBGeoLine]",
          "CoordX1=", "CoordY1=", "CoordX2=", "CoordY2=", "[TCtrlDBGeoLine]"}) {
        const qsizetype next = text.indexOf(QLatin1String(key), at + 1);
        EXPECT_GT(next, at) << key;
        at = next;
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteObjectBlock(plane);
    save->Save();
    P read;
    read.Lines.Add(new TGeoPlaneLine(1, 1, 1, 2));  // replaced by the stored list
    TElementRow row;
    row.Type = etGeoPlane;
    row.Content = buffer.data();
    read.ReadElement(row);
    EXPECT_EQ(read.Rows, 3);
    EXPECT_EQ(read.Cols, 6);
    EXPECT_EQ(read.CellSize, 20);
    EXPECT_EQ(read.PointSize, 7);
    EXPECT_EQ(read.LineThin, 2);
    EXPECT_FALSE(read.AntiAlias);
    EXPECT_FALSE(read.DrawPoints);
    EXPECT_EQ(read.LineColor, TColor(0x0000FF));
    EXPECT_EQ(read.GridColor, TColor(0x00FF00));
    EXPECT_EQ(read.PointColor, TColor(0xFF0000));
    ASSERT_EQ(read.Lines.Count(), 2);
    EXPECT_EQ(read.Line(0)->CoordX2, 6);
    EXPECT_EQ(read.Line(0)->CoordY2, 3);
    EXPECT_EQ(read.Line(1)->CoordX1, 2);
    EXPECT_EQ(read.Line(1)->CoordY2, 0);

    std::unique_ptr<TBaseObject> made(CreateObjectByTypeName(QStringLiteral("TCtrlDBGeoLine"), QStringLiteral("l")));
    EXPECT_NE(dynamic_cast<TGeoPlaneLine*>(made.get()), nullptr);
    const TControlClass* cls = FindControlClassForElement(etGeoPlane);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, u"TCtrlDBGeoPlane");
    EXPECT_FALSE(cls->Pending);
}

TEST_F(CtrlDBGeoPlaneTest, LinesGridAndPointsArePaintedInTheirColours)
{
    plane.SetAntiAlias(false);
    plane.SetLineColor(0x0000FF);   // red
    plane.SetGridColor(0x00FF00);   // green
    plane.SetPointColor(0xFF0000);  // blue
    plane.SetLineThin(3);
    Drag(0, 0, 4, 0);
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    Gdiplus::Graphics graphics(&canvas);
    plane.Paint(&graphics, 50, 20, kLayerMiddle);
    // The grid starts at (100 − 50 + 2.5, 50 − 20 + 2.5).
    const int gx = 52, gy = 32;
    EXPECT_EQ(canvas.pixel(gx + 40, gy), qRgb(255, 0, 0)) << "the drawn line along row 0";
    // Grid row 1 lies on the pixel boundary y = 48.5.
    EXPECT_TRUE(canvas.pixel(gx + 8, gy + 16) == qRgb(0, 255, 0) || canvas.pixel(gx + 8, gy + 17) == qRgb(0, 255, 0))
        << "grid row 1";
    EXPECT_EQ(canvas.pixel(gx + 16, gy + 32), qRgb(0, 0, 255)) << "grid point (1, 2)";
    EXPECT_EQ(canvas.pixel(gx + 8, gy + 8), qRgb(255, 255, 255));
}

// A large plane paints only the rows and columns near the clip; what shows there is what the whole
// plane would show. The plane is 600 cells a side, its surface 96 pixels.
TEST_F(CtrlDBGeoPlaneTest, OnlyWhatTheClipReachesIsPaintedAndItShowsAsTheWholePlaneWould)
{
    plane.SetAntiAlias(false);
    plane.SetDrawGrid(true);
    plane.SetDrawPoints(true);
    plane.SetCellSize(7);
    plane.SetPointSize(4);
    plane.SetRows(600);
    plane.SetCols(600);
    plane.RecalcNow();
    const auto paint = [&](int width, int height, int offsetX, int offsetY, const QRect* clip) {
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        Gdiplus::Graphics graphics(&canvas);
        if (clip)
            graphics.SetClip(Gdiplus::Rect(clip->x(), clip->y(), clip->width(), clip->height()));
        plane.Paint(&graphics, offsetX, offsetY, kLayerMiddle);
        return canvas;
    };
    // The whole plane's corner and the same corner seen through a 96-pixel window far inside it.
    const QImage whole = paint(500, 500, 100 + 2000, 50 + 2000, nullptr);
    const QRect window(40, 30, 96, 96);
    const QImage clipped = paint(500, 500, 100 + 2000, 50 + 2000, &window);
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(clipped.pixel(window.right() + 20, window.top()), qRgb(255, 255, 255)) << "nothing outside the clip";
}

}  // namespace
