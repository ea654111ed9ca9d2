// Shapes and panels: the sizes a recalculation fits, polygon corners worked out by hand, and the
// lines, borders, fills and gradients probed by pixel.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"

#include "controls/base/ControlClass.h"
#include "controls/display/CtrlDBPanel.h"
#include "controls/display/CtrlDBShape.h"
#include "objects/ProjectStream.h"

#include <QBuffer>
#include <cmath>

using namespace kovtest;

namespace {

// Take the bits 16..23 and 0..7 of a pixel value; the gradient checks compare single channels
// because a blended pixel never equals a pure colour.
int Red(quint32 rgb) { return int(rgb >> 16) & 0xFF; }
int Blue(quint32 rgb) { return int(rgb) & 0xFF; }

// Every shape is 20 pixels in from the canvas corner, so a box of width w spans x 20..20+w, and
// each shape has a blue border and a red background.
class ShapeTest : public SharedResourcesTest {
protected:
    // A shape at (20, 20) of the given size, attached so that it takes its colours.
    std::unique_ptr<TCtrlDBShape> Make(int type, int width, int height, int border)
    {
        auto shape = std::make_unique<TCtrlDBShape>();
        shape->SetShapeType(type);
        shape->Left = 20;
        shape->Top = 20;
        shape->Width = width;
        shape->Height = height;
        shape->BrdSize = border;
        shape->BorderColor = kStoredBlue;
        shape->Background = kStoredRed;
        return shape;
    }

    // Attaching with no parents comes before each draw, because attaching is where the shape picks
    // up its current colours.
    static void Show(TCanvas& canvas, TCtrlDBShape& shape, int layer = kLayerMiddle)
    {
        shape.Attach(nullptr, nullptr);
        shape.Draw(canvas.Graphics.get(), 0, 0, layer);
    }
};

TEST_F(ShapeTest, RecalcFitsLinesToTheirThicknessAndKeepsOtherShapesAtLeastTwiceIt)
{
    // For types that are not lines, Recalc raises each side to at least twice the border: a 15 ×
    // 30 rectangle with a border of 10 becomes 20 × 30, and a 4 × 4 polygon with a border of 3
    // becomes 6 × 6. A vertical line becomes as wide as its border, a horizontal line as high as
    // its border, an arrow keeps its box, and a diagonal with 0 × −3 ends at 1 × 1. Dirty is
    // cleared in every case.
    struct Case {
        int Type, Width, Height, Border;
        int ExpectedWidth, ExpectedHeight;
    };
    const Case cases[] = {
        {kShapeVertLine, 50, 3, 3, 3, 50},  // thickness reaches the length: the width becomes it
        {kShapeVertLine, 0, 2, 3, 3, 128},  // and with no width, 128
        {kShapeVertLine, 50, 90, 3, 3, 90}, {kShapeHorzLine, 4, 60, 4, 60, 4},     {kShapeHorzLine, 4, 0, 5, 128, 5},
        {kShapeDiagLine, 0, -3, 2, 1, 1},   {kShapeRectangle, 15, 30, 10, 20, 30}, {kShapeEllipse, 40, 10, 5, 40, 10},
        {kShapePolygon, 4, 4, 3, 6, 6},     {kShapeArrow, 5, 7, 9, 5, 7},  // an arrow is never widened by its thickness
    };
    for (const Case& c : cases) {
        auto shape = Make(c.Type, c.Width, c.Height, c.Border);
        shape->Recalc(nullptr);
        EXPECT_EQ(shape->Width, c.ExpectedWidth) << "type " << c.Type << " " << c.Width << "x" << c.Height;
        EXPECT_EQ(shape->Height, c.ExpectedHeight) << "type " << c.Type << " " << c.Width << "x" << c.Height;
        EXPECT_FALSE(shape->Dirty);
    }
    // Changing between horizontal and vertical lines swaps width and height; changing to any other
    // type leaves the 2 × 128 box as it is.
    auto line = Make(kShapeHorzLine, 128, 2, 2);
    line->SetShapeType(kShapeVertLine);
    EXPECT_EQ(line->Width, 2) << "a turned line turns its box";
    EXPECT_EQ(line->Height, 128);
    line->SetShapeType(kShapeRectangle);
    EXPECT_EQ(line->Width, 2) << "other types keep the box";
}

TEST_F(ShapeTest, PolygonCornersLieOnTheInscribedEllipseClockwiseFromTheAngle)
{
    // The 100 × 60 box at (20, 20) has its centre at (70, 50) and radii of 50 and 30. With the
    // default angle the apex is at the top, (70, 20). The next corner, 120° clockwise, is at x 70
    // + 50·sin 120° ≈ 113.3 and y 50 + 30·0.5 = 65.
    auto triangle = Make(kShapePolygon, 100, 60, 2);
    triangle->Recalc(nullptr);
    const auto& t = triangle->GetVertices();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0].X, 70, 1e-3) << "apex at the middle of the top edge";
    EXPECT_NEAR(t[0].Y, 20, 1e-3);
    EXPECT_NEAR(t[1].X, 70 + 50 * std::sqrt(3.0) / 2, 1e-3) << "next corner clockwise, lower right";
    EXPECT_NEAR(t[1].Y, 50 + 30 * 0.5, 1e-3);
    EXPECT_NEAR(t[2].X, 70 - 50 * std::sqrt(3.0) / 2, 1e-3);

    // In the 80 × 80 box the centre is (60, 60) and the radius is 40. Starting at 45° puts the
    // four corners on the diagonals, each offset by 40/√2 ≈ 28.28 along both axes, listed
    // clockwise from the upper right.
    auto square = Make(kShapePolygon, 80, 80, 2);
    square->SetAngle(45);
    square->SetVertices(4);
    const auto& s = square->GetVertices();
    ASSERT_EQ(s.size(), 4u);
    const double r = 40 / std::sqrt(2.0);
    const double expected[4][2] = {{60 + r, 60 - r}, {60 + r, 60 + r}, {60 - r, 60 + r}, {60 - r, 60 - r}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s[std::size_t(i)].X, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(s[std::size_t(i)].Y, expected[i][1], 1e-3) << i;
    }
    // Moving the shape leaves the stored corners where they were, but Show rebuilds them. With
    // Left at 100 the centre moves to x 140, so (140, 60) is filled and the old centre is empty.
    square->Left = 100;
    EXPECT_NEAR(square->GetVertices()[0].X, 60 + r, 1e-3) << "the corners move only with a recalculation";

    TCanvas canvas;
    Show(canvas, *square);
    EXPECT_EQ(canvas.Pixel(60, 60), kWhite) << "recalculated at the new place";
    EXPECT_EQ(canvas.Pixel(140, 60), kRed);
}

TEST_F(ShapeTest, PolygonWithoutCornersDrawsNothing)
{
    // Zero or a negative count leaves the corner list empty, and neither the fill nor the border
    // reaches the centre or the box corner.
    for (const int vertices : {0, -2}) {
        auto shape = Make(kShapePolygon, 80, 80, 2);
        shape->SetVertices(vertices);
        TCanvas canvas;
        Show(canvas, *shape);
        EXPECT_TRUE(shape->GetVertices().empty());
        EXPECT_EQ(canvas.Pixel(60, 60), kWhite);
        EXPECT_EQ(canvas.Pixel(20, 20), kWhite);
    }
}

TEST_F(ShapeTest, APolygonsCornerCountFromTheBookIsBounded)
{
    auto shape = Make(kShapePolygon, 80, 80, 2);
    // A stored count this large gives only kMaxShapeVertices corners, while the Vertices field
    // keeps the value as read.
    shape->ReadProperty(u"Vertices", u"2000000000");
    EXPECT_EQ(shape->GetVertices().size(), std::size_t(kMaxShapeVertices));
    EXPECT_EQ(shape->Vertices, 2000000000);  // stored back as the book has it
}

TEST_F(ShapeTest, PolygonIsFilledAndOutlinedInside)
{
    auto shape = Make(kShapePolygon, 100, 100, 4);
    // In the 100 × 100 box the left corner of the diamond is (20, 70); the 4-pixel border runs
    // inward from it, so x 22 is blue and x 19 is white.
    shape->SetVertices(4);  // a diamond with corners at the edges' middles
    TCanvas canvas;
    Show(canvas, *shape);
    EXPECT_EQ(canvas.Pixel(70, 70), kRed);
    EXPECT_EQ(canvas.Pixel(22, 70), kBlue) << "the border runs inside the left corner";
    EXPECT_EQ(canvas.Pixel(19, 70), kWhite) << "and not outside it";
    EXPECT_EQ(canvas.Pixel(25, 25), kWhite) << "the box's corners stay empty";
}

TEST_F(ShapeTest, RectangleBordersStayInsideTheBox)
{
    // Box edges are exclusive: 100 wide from x 20 means the last pixel is x 119 and the last row
    // is y 79, and the 1-pixel border sits on both.
    auto thin = Make(kShapeRectangle, 100, 60, 1);
    {
        TCanvas canvas;
        Show(canvas, *thin);
        EXPECT_EQ(canvas.Pixel(20, 50), kBlue);
        EXPECT_EQ(canvas.Pixel(119, 50), kBlue) << "one pixel inside the right edge";
        EXPECT_EQ(canvas.Pixel(120, 50), kWhite);
        EXPECT_EQ(canvas.Pixel(70, 79), kBlue) << "one pixel inside the bottom edge";
        EXPECT_EQ(canvas.Pixel(70, 80), kWhite);
        EXPECT_EQ(canvas.Pixel(70, 50), kRed);
    }
    // A border of 4 fills x 20..23 and x 116..119, and rows 76..79 at the bottom; the red fill
    // starts at x 24 and ends at x 115.
    auto wide = Make(kShapeRectangle, 100, 60, 4);
    TCanvas canvas;
    Show(canvas, *wide);
    for (const int x : {20, 23, 116, 119})
        EXPECT_EQ(canvas.Pixel(x, 50), kBlue) << x;
    EXPECT_EQ(canvas.Pixel(24, 50), kRed);
    EXPECT_EQ(canvas.Pixel(115, 50), kRed);
    EXPECT_EQ(canvas.Pixel(19, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(120, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(70, 76), kBlue);
    EXPECT_EQ(canvas.Pixel(70, 80), kWhite);
}

TEST_F(ShapeTest, GradientFillsTheWholeBoxSolidLeavesTheBorderBandAndOtherModesFillNothing)
{
    struct Case {
        int FillMode;
        int GradDirect;
    };
    // Direction 0 runs from the first colour at the top to the second at the bottom, and direction
    // 1 runs from left to right. Fill mode 2 is neither solid nor gradient, so it lands in the
    // default branch.
    for (const Case c :
         {Case{kShapeFillSolid, 0}, Case{kShapeFillGradient, 0}, Case{kShapeFillGradient, 1}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "fill " << c.FillMode << " direction " << c.GradDirect);
        auto shape = Make(kShapeRectangle, 100, 100, 6);
        shape->FillMode = c.FillMode;
        shape->GradDirect = c.GradDirect;
        shape->GradColor1 = kStoredRed;
        shape->GradColor2 = kStoredBlue;
        shape->BorderAlpha = 0;  // an invisible border shows what the fill covers
        TCanvas canvas;
        Show(canvas, *shape);
        // The box spans x 20..120 with a 6-pixel band. (22, 70) lies in the band; the other four
        // probes lie 7 pixels in from each edge, just inside the band.
        const quint32 band = canvas.Pixel(22, 70), top = canvas.Pixel(70, 27), bottom = canvas.Pixel(70, 113),
                      left = canvas.Pixel(27, 70), right = canvas.Pixel(113, 70);
        switch (c.FillMode) {
        case kShapeFillSolid:
            EXPECT_EQ(band, kWhite);
            EXPECT_EQ(top, kRed);
            break;
        case kShapeFillGradient:
            EXPECT_NE(band, kWhite);
            if (c.GradDirect == 0) {
                EXPECT_GT(Red(top), 200);
                EXPECT_GT(Blue(bottom), 200);
                EXPECT_EQ(left, right) << "vertical: the same colour across";
            } else {
                EXPECT_GT(Red(left), 200);
                EXPECT_GT(Blue(right), 200);
                EXPECT_EQ(top, bottom);
            }
            break;
        default: EXPECT_EQ(top, kWhite); EXPECT_EQ(band, kWhite);
        }
    }
    // Fill mode 2 fills nothing, but the border is still drawn, so only the 3-pixel ring shows.
    auto outlined = Make(kShapeRectangle, 100, 100, 3);
    outlined->FillMode = 2;
    TCanvas canvas;
    Show(canvas, *outlined);
    EXPECT_EQ(canvas.Pixel(21, 70), kBlue) << "fill mode 2 still draws the border";
    EXPECT_EQ(canvas.Pixel(70, 70), kWhite);
}

TEST_F(ShapeTest, EllipseFillsInsideItsBorder)
{
    // The ellipse fills its 100 × 60 box, centred at (70, 50). Its 4-pixel border sits inside the
    // box at the left end and the top, and the box corner (23, 23) lies outside the curve.
    auto shape = Make(kShapeEllipse, 100, 60, 4);
    TCanvas canvas;
    Show(canvas, *shape);
    EXPECT_EQ(canvas.Pixel(70, 50), kRed);
    EXPECT_EQ(canvas.Pixel(21, 50), kBlue) << "the border at the left end, inside the box";
    EXPECT_EQ(canvas.Pixel(19, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(70, 22), kBlue);
    EXPECT_EQ(canvas.Pixel(23, 23), kWhite) << "the box's corners stay empty";
}

TEST_F(ShapeTest, LinesHaveTheBorderThicknessAndTheirCaps)
{
    // A horizontal line of thickness 4 in a 4-high box fills rows 20..23, and its flat end stops
    // at x 120.
    auto horizontal = Make(kShapeHorzLine, 100, 4, 4);
    {
        TCanvas canvas;
        Show(canvas, *horizontal);
        for (const int y : {20, 21, 22, 23})
            EXPECT_EQ(canvas.Pixel(70, y), kBlue) << y;
        EXPECT_EQ(canvas.Pixel(70, 19), kWhite);
        EXPECT_EQ(canvas.Pixel(70, 24), kWhite);
        EXPECT_EQ(canvas.Pixel(123, 21), kWhite) << "a flat end stops at the box";
    }
    // With a thickness of 8 in an 8-high box the centre row is 24. The round end reaches 4 pixels
    // past x 120, which covers (122, 24). The start cap draws from x 20 and reaches y 18, above
    // the line's top row at 20.
    horizontal->BrdSize = 8;
    horizontal->Height = 8;
    horizontal->LineCapEnd = 2;     // round
    horizontal->LineCapIni = 0x14;  // arrow anchor
    {
        TCanvas canvas;
        Show(canvas, *horizontal);
        EXPECT_EQ(canvas.Pixel(122, 24), kBlue) << "a round end reaches half the width beyond";
        EXPECT_EQ(canvas.Pixel(20, 24), kBlue) << "the anchor's tip at the start";
        EXPECT_EQ(canvas.Pixel(35, 18), kBlue) << "the anchor is wider than the line";
    }
    // A vertical line of thickness 4 fills columns 20..23.
    auto vertical = Make(kShapeVertLine, 4, 80, 4);
    {
        TCanvas canvas;
        Show(canvas, *vertical);
        EXPECT_EQ(canvas.Pixel(20, 60), kBlue);
        EXPECT_EQ(canvas.Pixel(23, 60), kBlue);
        EXPECT_EQ(canvas.Pixel(24, 60), kWhite);
    }
    // By default the diagonal runs from the top-left corner to the bottom-right one and passes
    // (30, 30); inverted it runs from the bottom-left corner to the top-right one and passes (110,
    // 30). Both pass the centre (70, 70).
    for (const bool invert : {false, true}) {
        auto diagonal = Make(kShapeDiagLine, 100, 100, 2);
        diagonal->LineInvert = invert;
        TCanvas canvas;
        Show(canvas, *diagonal);
        EXPECT_EQ(canvas.Pixel(70, 70), kBlue);
        EXPECT_EQ(canvas.Pixel(30, 30), invert ? kWhite : kBlue);
        EXPECT_EQ(canvas.Pixel(110, 30), invert ? kBlue : kWhite);
    }
}

// After the first attach the border colour is changed without attaching again, and the type is
// switched to an ellipse.
TEST_F(ShapeTest, ColoursAreTakenAtAttachAndTypeChangesAtTheNextPaint)
{
    auto shape = Make(kShapeRectangle, 100, 60, 4);
    TCanvas first;
    Show(first, *shape);
    shape->BorderColor = kStoredGreen;
    shape->SetShapeType(kShapeEllipse);
    {
        TCanvas canvas;
        // Drawing without attaching keeps the old blue, but the ellipse shape is used at once, so
        // the corner (22, 22) is now empty.
        shape->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(70, 21), kBlue) << "the old border colour until attached again";
        EXPECT_EQ(canvas.Pixel(22, 22), kWhite) << "but already an ellipse";
    }
    TCanvas canvas;
    Show(canvas, *shape);
    EXPECT_EQ(canvas.Pixel(70, 21), 0x00FF00u);
}

TEST_F(ShapeTest, ArrowPaintsInTheLayersOfTheArrowPainterAndGrowsItsPaintRectangle)
{
    // An arrow paints in all three layers. Its paint rectangle goes 6 pixels past the 20..120 box
    // on each side, from x 14 to x 126.
    auto arrow = Make(kShapeArrow, 100, 0, 6);
    EXPECT_EQ(arrow->LayerMask, kLayerBottom | kLayerMiddle | kLayerTop);
    arrow->ShadowSize = 4;
    arrow->ShadowColor = kStoredGreen;
    arrow->ShadowAlpha = 255;
    const RECT paint = arrow->GetPaintRect();
    EXPECT_EQ(paint.left, 14);
    EXPECT_EQ(paint.right, 126);
    {
        TCanvas canvas;
        Show(canvas, *arrow, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(60, 20), kWhite) << "nothing in the middle layer";
    }
    {
        TCanvas canvas;
        Show(canvas, *arrow, kLayerTop);
        EXPECT_EQ(canvas.Pixel(60, 20), kRed) << "the arrow's body in the background colour";
    }
    // The shadow is drawn only in the bottom layer, at (64, 24), 4 pixels down and right of the
    // body probe at (60, 20).
    TCanvas canvas;
    Show(canvas, *arrow, kLayerBottom);
    EXPECT_EQ(canvas.Pixel(64, 24), 0x00FF00u) << "its shadow below";
    // Detaching releases the arrow painter, so GetArrow returns null afterwards.
    arrow->Detach();
    EXPECT_EQ(arrow->GetArrow(), nullptr);
}

TEST_F(ShapeTest, KeysTravelInOrderAndScriptsSeeEveryProperty)
{
    TCtrlDBShape shape;
    shape.SetShapeType(kShapePolygon);
    shape.FillMode = 1;
    shape.BorderColor = kStoredRed;
    shape.ShadowColor = kStoredBlue;
    shape.ShadowSize = 3;
    shape.ShadowAlpha = 40;
    shape.GradColor1 = kStoredGreen;
    shape.GradColor2 = kStoredRed;
    shape.GradDirect = 2;
    shape.SetAngle(30);
    shape.SetVertices(6);
    shape.BorderAlpha = 77;
    shape.GradAlpha1 = 10;
    shape.GradAlpha2 = 20;
    shape.LineCapIni = 2;
    shape.LineCapEnd = 3;
    shape.LineInvert = true;
    shape.AntiAlias = true;
    shape.GammaCorrect = true;
    shape.ArrowType = 2;
    TProjectStream stream;
    shape.WriteProperties(stream);
    const QString text = stream.Text();
    const QStringList order = {"ShapeType",   "FillMode",    "BorderColor", "ShadowColor",  "ShadowSize",
                               "ShadowAlpha", "GradColor1",  "GradColor2",  "GradDirect",   "Angle",
                               "Vertices",    "BorderAlpha", "GradAlpha1",  "GradAlpha2",   "LineCapIni",
                               "LineCapEnd",  "LineInvert",  "AntiAlias",   "GammaCorrect", "ArrowType"};
    // Each key is searched with a newline before it and "=" after it, so a name is matched only at
    // the start of a line. Starting from BrdSize proves these keys come after it and in this exact
    // order.
    qsizetype last = text.indexOf(u"BrdSize=");
    for (const QString& key : order) {
        const qsizetype at = text.indexOf(u'\n' + key + u'=');
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    shape.SaveToStream(saved);
    saved.seek(0);
    TCtrlDBShape back;
    back.LoadFromStream(saved);
    TProjectStream again;
    back.WriteProperties(again);
    // Loading and writing again gives the same text, and the six corners are rebuilt from the
    // loaded count.
    EXPECT_EQ(again.Text(), text);
    EXPECT_EQ(back.GetVertices().size(), 6u);

    const TControlClass* cls = FindControlClass(u"TCtrlDBShape");
    ASSERT_NE(cls, nullptr);
    QStringList names;
    for (const TPublishedProperty& p : cls->Properties)
        names << p.Name;
    // Scripts see the same twenty names, in the same order as the written keys.
    EXPECT_EQ(names, (QStringList{"ShapeType",   "FillMode",    "BorderColor", "ShadowColor",  "ShadowSize",
                                  "ShadowAlpha", "GradColor1",  "GradColor2",  "GradDirect",   "Angle",
                                  "Vertices",    "BorderAlpha", "GradAlpha1",  "GradAlpha2",   "LineCapIni",
                                  "LineCapEnd",  "LineInvert",  "AntiAlias",   "GammaCorrect", "ArrowType"}));
    EXPECT_EQ(FindControlClassForElement(etShape), cls);
}

// ---------------------------------------------------------------- panels

class PanelTest : public SharedResourcesTest {};

// A new panel is 120 × 80. Placed at (10, 10) it spans x 10..130 and y 10..90 on a canvas filled
// with green.
TEST_F(PanelTest, NewPanelIsAFramedBoxFilledWithTheWindowColour)
{
    TCtrlDBPanel panel;
    EXPECT_EQ(panel.Width, 120);
    EXPECT_EQ(panel.Height, 80);
    panel.Left = 10;
    panel.Top = 10;
    panel.Attach(nullptr, nullptr);
    TCanvas canvas(200, 150, 0xFF00FF00);
    panel.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    // The black border covers x 10 and 11, white starts at x 12, (129, 89) is the last black
    // corner pixel, and x 130 is already outside the box.
    EXPECT_EQ(canvas.Pixel(10, 50), kBlack);
    EXPECT_EQ(canvas.Pixel(11, 50), kBlack) << "2 pixels of border";
    EXPECT_EQ(canvas.Pixel(12, 50), kWhite) << "the whole inside in the window colour";
    EXPECT_EQ(canvas.Pixel(70, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(129, 89), kBlack);
    EXPECT_EQ(canvas.Pixel(130, 50), 0x00FF00u);
}

TEST_F(PanelTest, MinimumSizeFollowsTheImageCornersAndTwiceTheBorder)
{
    struct Case {
        int Type, Brd, Width, Height;
        int ExpectedWidth, ExpectedHeight;
    };
    // The client rect leaves 20 on each side. For an image frame the minimum is 20 + 20 +
    // 2·BrdSize: 42 with a border of 1 and 46 with a border of 3, so a width of 60 is kept. A
    // solid frame needs only 2·1 = 2.
    const Case cases[] = {
        {kFrameImage, 1, 10, 100, 42, 100},
        {kFrameImage, 1, 5, 5, 42, 42},
        {kFrameImage, 3, 60, 20, 60, 46},
        {kFrameSolid, 1, 1, 1, 2, 2},  // only image frames have corners
    };
    for (const Case& c : cases) {
        TCtrlDBPanel panel;
        panel.Panel.SetType(c.Type);
        panel.Panel.SetClientRect(RECT{20, 20, 20, 20});
        panel.BrdSize = c.Brd;
        panel.Width = c.Width;
        panel.Height = c.Height;
        panel.Recalc(nullptr);
        EXPECT_EQ(panel.Width, c.ExpectedWidth) << c.Type << " " << c.Width;
        EXPECT_EQ(panel.Height, c.ExpectedHeight) << c.Type << " " << c.Height;
    }
}

TEST_F(PanelTest, StoredBodyKeysReachTheFrameAndTheShadowWidensThePaintRectangle)
{
    TCtrlDBPanel panel;
    // These stored keys are passed on to the embedded frame: FillMode 1 becomes the gradient type,
    // and the panel's own BrdSize and Background keep their defaults of 1 and clBtnFace.
    panel.ReadProperty(u"FillMode", u"1");
    panel.ReadProperty(u"Background", u"$000000FF");
    panel.ReadProperty(u"BrdSize", u"5");
    panel.ReadProperty(u"ShadowSize", u"6");
    panel.ReadProperty(u"GradColor1", u"$00FF0000");
    EXPECT_EQ(panel.Panel.Type, kFrameGradient);
    EXPECT_EQ(panel.Panel.ClientColor, kStoredRed);
    EXPECT_EQ(panel.Panel.BorderSize, 5);
    EXPECT_EQ(panel.Panel.GradColor1, kStoredBlue);
    EXPECT_EQ(panel.BrdSize, 1) << "the control's own keys keep their defaults";
    EXPECT_EQ(panel.Background, clBtnFace);
    panel.Left = 10;
    panel.Top = 20;
    // The shadow of 6 widens only the right and bottom edges, to 10 + 120 + 6 and 20 + 80 + 6; the
    // left edge stays at 10.
    const RECT r = panel.GetPaintRect();
    EXPECT_EQ(r.right, 10 + 120 + 6);
    EXPECT_EQ(r.bottom, 20 + 80 + 6);
    EXPECT_EQ(r.left, 10);

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    panel.SaveToStream(saved);
    saved.seek(0);
    TCtrlDBPanel back;
    back.LoadFromStream(saved);
    EXPECT_EQ(back.Panel.Type, kFrameGradient);
    EXPECT_EQ(back.Panel.ClientColor, kStoredRed) << "the frame's own keys come after the control's";
    EXPECT_EQ(back.Panel.BorderSize, 5);
    EXPECT_EQ(back.Panel.ShadowSize, 6);

    // The frame rebuilds its brushes when changed, as a script's change through Panel does.
    back.Attach(nullptr, nullptr);
    // A solid frame with no border and no shadow, with its client colour changed, shows blue at
    // (60, 60), inside the 20..140 by 20..100 box.
    back.Panel.SetType(kFrameSolid);
    back.Panel.SetBorderSize(0);
    back.Panel.SetShadowSize(0);
    back.Panel.SetClientColor(kStoredBlue);
    TCanvas canvas;
    back.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(60, 60), kBlue);

    const TControlClass* cls = FindControlClass(u"TCtrlDBPanel");
    ASSERT_NE(cls, nullptr);
    // The panel publishes a single property, Panel, which has no setter.
    ASSERT_EQ(cls->Properties.size(), 1u);
    EXPECT_EQ(cls->Properties[0].Name, u"Panel");
    EXPECT_FALSE(cls->Properties[0].Set) << "read only";
}

}  // namespace
