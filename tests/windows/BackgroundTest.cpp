// Backgrounds painted into an image and probed by pixel: gradients, solid colour, nine-grid
// pieces from a package of distinct colours, sampled centres, frame bands and plain images.
#include "tests/windows/WindowsTestSupport.h"

#include "objects/ProjectStream.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/FileListItem.h"

#include <QFile>
#include <gtest/gtest.h>

using kovtest::NineGridImage;

namespace {

// Fills the image with `before` first, so any pixel the background leaves unpainted shows that
// colour; several tests rely on this to tell "painted" from "skipped" (white by default, black in
// the first test). The Graphics object wraps the QImage itself, so the painted pixels are read
// straight back from the returned image.
QImage PaintInto(TBackground& background, QSize size, QColor before = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(before);
    Gdiplus::Graphics graphics(&image);
    background.Paint(&graphics);
    return image;
}

// Compares red, green and blue only; alpha is ignored. Each channel may differ by up to
// `tolerance`, inclusive: (128,128,128) against (140,120,128) differs by 12, 8 and 0, so it passes
// at the default of 12.
bool Near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Every test gets its own temporary folder holding one style package, written with wide directory
// entries. The package has a single entry "Marco.png", a PNG of the nine-grid test image.
// `NineGrid` then points a background at that entry.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.File(QStringLiteral("estilo.dat"));
        QFile file(path);
        // ASSERT inside SetUp stops the test before `package` is created, so no test body runs
        // with a null package.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::BuildPackage(kPackageWideVersion,
                                         {{QStringLiteral("Marco.png"), kovtest::EncodePng(NineGridImage())}}));
        file.close();
        package = std::make_unique<TFileList>(path);
    }
    // A nine-grid of 10-pixel corners and edges over a 100 × 80 area.
    void NineGrid(TBackground& background)
    {
        // Init sets the defaults first, so fields not assigned below do not hold leftover values.
        TBackInfo info;
        info.Init();
        // All four corners are 10 × 10. The probes in the nine-grid tests sit at 5 pixels, inside
        // a corner, or at the middle of an edge or the centre.
        info.SizeLT = info.SizeLB = info.SizeRT = info.SizeRB = SIZE{10, 10};
        info.StRect = RECT{10, 10, 10, 10};
        background.SetBackInfo(info);
        // The entry is stored as "Marco.png". The lookup ignores case, and the name is kept as
        // given here, so the persisted ImageName reads back as "MARCO.png".
        background.SetImage(package.get(), QStringLiteral("MARCO.png"));
        background.SetSize(100, 80);
    }
    // `dir` is declared before `package`, so members are destroyed in reverse order: the package
    // is closed before the temporary folder is removed.
    kovtest::TempDir dir;
    std::unique_ptr<TFileList> package;
};

// Painting over black means a pixel the gradient missed would fail the white check at the left
// edge. The last check compares top and bottom of one column with a tolerance of 2, which proves
// the gradient varies only across the width.
TEST_F(BackgroundTest, ANewBackgroundIsAHorizontalWhiteToGreyGradient)
{
    TBackground background;
    background.SetSize(100, 20);
    const QImage image = PaintInto(background, QSize(100, 20), Qt::black);
    EXPECT_TRUE(Near(image.pixelColor(0, 10), Qt::white));
    EXPECT_TRUE(Near(image.pixelColor(99, 10), QColor(128, 128, 128)));
    EXPECT_TRUE(Near(image.pixelColor(50, 0), image.pixelColor(50, 19), 2));
}

// Each case gives the two end points and the midpoint of one direction. Direction 0 runs top to
// bottom, 1 left to right, 2 from the top-left corner to the bottom-right, and 3 from the
// top-right to the bottom-left. For the diagonals the opposite corner, (99,0) for 2 and (0,0) for
// 3, lies halfway along the gradient, so it should be the mixed (128,0,128). The looser tolerances
// of 16 and 20 allow for the rounding of edge pixels.
TEST_F(BackgroundTest, GradientDirectionsAndOutOfRangeValues)
{
    const QColor red(255, 0, 0), blue(0, 0, 255), middle(128, 0, 128);
    struct Case {
        int direct;
        QPoint redAt, blueAt, middleAt;
    } cases[] = {
        {0, {50, 0}, {50, 99}, {50, 50}},  {1, {0, 50}, {99, 50}, {50, 50}}, {2, {0, 0}, {99, 99}, {99, 0}},
        {3, {99, 0}, {0, 99}, {0, 0}},     {9, {99, 0}, {0, 99}, {0, 0}},  // taken as 3
        {-4, {50, 0}, {50, 99}, {50, 50}},                                 // taken as 0
    };
    // A fresh background per case, so no direction or colour carries over from the previous case.
    for (const Case& c : cases) {
        TBackground background;
        background.SetGradColor1(0x0000FF);
        background.SetGradColor2(0xFF0000);
        background.SetGradDirect(c.direct);
        background.SetSize(100, 100);
        const QImage image = PaintInto(background, QSize(100, 100));
        EXPECT_TRUE(Near(image.pixelColor(c.redAt), red, 16)) << "direction " << c.direct;
        EXPECT_TRUE(Near(image.pixelColor(c.blueAt), blue, 16)) << "direction " << c.direct;
        EXPECT_TRUE(Near(image.pixelColor(c.middleAt), middle, 20)) << "direction " << c.direct;
    }
}

// The test image gives every one of the nine pieces its own colour. Each probe sits inside one
// piece of the 100 × 80 area: corners at 5 pixels from each side, edges at their midpoints, the
// centre at (50,40). A piece drawn in the wrong place shows up as the wrong colour.
TEST_F(BackgroundTest, NineGridPiecesLandWhereTheyBelong)
{
    TBackground background;
    NineGrid(background);
    // Setting an image together with back info is what switches the background to nine-grid mode;
    // the probes below would mean nothing in another mode.
    ASSERT_EQ(background.BackMode, bmNineGrid);
    const QImage image = PaintInto(background, QSize(100, 80));
    const struct {
        QPoint at;
        QColor colour;
    } probes[] = {
        {{5, 5}, Qt::red},
        {{95, 5}, Qt::green},
        {{5, 75}, Qt::blue},
        {{95, 75}, Qt::yellow},
        {{50, 5}, Qt::magenta},
        {{50, 75}, Qt::cyan},
        {{5, 40}, QColor(255, 128, 0)},
        {{95, 40}, QColor(128, 0, 255)},
        {{50, 40}, QColor(0, 128, 128)},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(image.pixelColor(p.at), p.colour)) << p.at.x() << "," << p.at.y();
}

// `Color` names a source pixel, (5,7) in the red corner, and the centre is filled with it exactly,
// hence EXPECT_EQ with no tolerance. With BkRect at 20 and the edges at 10, x = 15 falls between
// the left edge and the sampled centre. That band takes BackColor, (64,64,64) for 0x404040. With
// clNone the band is left unpainted and shows the white fill from PaintInto.
TEST_F(BackgroundTest, SampledCentreAndFrameBands)
{
    struct Case {
        TColor backColor;
        QColor band;
    } cases[] = {{0x404040, QColor(64, 64, 64)}, {clNone, Qt::white}};
    for (const Case& c : cases) {
        TBackground background;
        NineGrid(background);
        // A copy of the current info is changed and set back, so the corner sizes and StRect set
        // by NineGrid stay in force.
        TBackInfo info = background.BackInfo;
        info.Color = POINT{5, 7};            // a pixel of the red corner
        info.BkRect = RECT{20, 20, 20, 20};  // wider than the edges: bands show inside them
        background.SetBackInfo(info);
        background.SetBackColor(c.backColor);
        const QImage image = PaintInto(background, QSize(100, 80));
        EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(15, 40), c.band) << "band";
        // The left edge at x = 5 keeps its own colour: the bands lie inside the edges and do not
        // cover them.
        EXPECT_TRUE(Near(image.pixelColor(5, 40), QColor(255, 128, 0)));
    }
}

// Areas narrower or shorter than two corners, an empty area, a negative width, and a bottom-right
// corner of -5 × 1000. The painted pixels are not checked, only the derived pieces: no destination
// width or height may go negative, and the source corner may not reach below 30, the bound the
// test takes for the source image.
TEST_F(BackgroundTest, AreasSmallerThanTheirCornersAreClamped)
{
    for (QSize area : {QSize(20, 20), QSize(12, 5), QSize(0, 0), QSize(-30, 4)}) {
        TBackground background;
        NineGrid(background);
        TBackInfo info = background.BackInfo;
        info.SizeRB = SIZE{-5, 1000};
        background.SetBackInfo(info);
        background.SetSize(area.width(), area.height());
        // The image is 40 × 40 whatever the area, so painting itself must cope with areas larger,
        // smaller or negative relative to it.
        PaintInto(background, QSize(40, 40));
        EXPECT_GE(background.BackInfo.DstEdge[0].Width, 0);
        EXPECT_GE(background.BackInfo.DstCentre.Height, 0);
        EXPECT_LE(background.BackInfo.SrcCorner[3].GetBottom(), 30);
    }
    // Exactly the two top corners wide: the top edge has no width and the corners meet.
    TBackground exact;
    NineGrid(exact);
    exact.SetSize(20, 40);
    const QImage image = PaintInto(exact, QSize(20, 40));
    EXPECT_EQ(exact.BackInfo.DstEdge[0].Width, 0);
    EXPECT_TRUE(Near(image.pixelColor(9, 5), Qt::red));
    EXPECT_TRUE(Near(image.pixelColor(10, 5), Qt::green));
}

// A name the package lacks leaves the background solid, so it paints BackColor. A name that
// exists, given here in lower case, switches it to image mode.
TEST_F(BackgroundTest, SolidPlainImageAndMissingImage)
{
    TBackground background;
    background.SetBackColor(0x00FF00);
    background.SetImage(package.get(), QStringLiteral("NoExiste.png"));
    EXPECT_EQ(background.BackMode, bmSolid);
    background.SetSize(10, 10);
    EXPECT_EQ(PaintInto(background, QSize(20, 20)).pixelColor(5, 5), QColor(Qt::green));

    background.SetImage(package.get(), QStringLiteral("marco.png"));
    EXPECT_EQ(background.BackMode, bmImage);
    // At position (5,5) the image's top-left red corner covers (10,10). Drawn unstretched, the
    // image is 30 pixels wide and ends before (50,50), which keeps the white fill.
    background.SetPosition(5, 5);
    QImage image = PaintInto(background, QSize(60, 60));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));  // drawn at its own size
    // Stretched to 55 × 55 from (5,5), the image spans up to x = 60, so (55,55) falls in its
    // yellow bottom-right corner.
    background.Stretch = true;
    background.SetSize(55, 55);
    image = PaintInto(background, QSize(60, 60));
    EXPECT_TRUE(Near(image.pixelColor(55, 55), Qt::yellow));

    // bmNone paints nothing, so the white fill shows everywhere.
    background.SetBackMode(bmNone);
    EXPECT_EQ(PaintInto(background, QSize(60, 60)).pixelColor(30, 30), QColor(Qt::white));
}

// WriteProperties emits one "key=value" line per property, separated by CRLF. Each line is split
// at its first '='; only the key is trimmed. Reading restores the names, the mode, the gradient
// and all the back info. The checks show that reading alone loads no image.
TEST_F(BackgroundTest, PersistedKeysComeBackAndAssignCopiesTheImage)
{
    TBackground source;
    NineGrid(source);
    source.SetGammaCorrect(true);
    source.SetGradDirect(3);
    TBackInfo info = source.BackInfo;
    info.Color = POINT{5, 7};
    info.BkRect = RECT{1, 2, 3, 4};
    info.BkType = 1;
    source.SetBackInfo(info);
    source.SetMaskName(QStringLiteral("Máscara.png"));

    TProjectStream stream;
    source.WriteProperties(stream);
    TBackground read;
    // SkipEmptyParts drops the empty piece after the final CRLF.
    for (const QString& line : stream.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        read.ReadProperty(QStringView(line).left(eq).trimmed(), QStringView(line).mid(eq + 1));
    }
    EXPECT_EQ(read.ImageName, QStringLiteral("MARCO.png"));
    EXPECT_EQ(read.MaskName, QStringLiteral("Máscara.png"));
    EXPECT_EQ(read.BackMode, bmNineGrid);
    EXPECT_EQ(read.GradDirect, 3);
    EXPECT_TRUE(read.GammaCorrect);
    EXPECT_EQ(read.BackInfo.Color.y, 7);
    EXPECT_EQ(read.BackInfo.BkRect.bottom, 4);
    EXPECT_EQ(read.BackInfo.BkType, 1);
    EXPECT_EQ(read.BackInfo.SizeLT.cx, 10);
    EXPECT_EQ(read.Image, nullptr);

    // The original is on the heap so it can be destroyed before the copy paints. The copy then
    // shows it holds an image of its own, 30 pixels wide, and still paints the yellow corner at
    // (95,75).
    auto* original = new TBackground;
    NineGrid(*original);
    TBackground copy;
    copy.Assign(*original);
    delete original;
    ASSERT_NE(copy.Image, nullptr);
    EXPECT_EQ(copy.Image->GetWidth(), 30u);
    EXPECT_TRUE(Near(PaintInto(copy, QSize(100, 80)).pixelColor(95, 75), Qt::yellow));
}

// Keys are only accepted with the "BackInfo." prefix. The bare "SizeLT" returns false and changes
// nothing, so SizeLT.cy is still 32 from the first key. GetMinWidth moves from 96 to 98 once
// SizeLT and StRect change.
TEST_F(BackgroundTest, BackInfoKeysAndMinimumWidth)
{
    TBackInfo info;
    info.Init();
    EXPECT_EQ(info.GetMinWidth(), 96);
    EXPECT_TRUE(info.ReadProperty(u"BackInfo.SizeLT", u"12,32"));
    EXPECT_TRUE(info.ReadProperty(u"BackInfo.StRect", u"8,32,90,16"));
    EXPECT_FALSE(info.ReadProperty(u"SizeLT", u"1,1"));
    EXPECT_EQ(info.SizeLT.cy, 32);
    EXPECT_EQ(info.GetMinWidth(), 98);
}

// A frame's metrics given at once land in their fields, as the keys would set them, and the
// pieces wait for Prepare.
TEST_F(BackgroundTest, BackInfoFromItsMetrics)
{
    // One info is built from keys and one from the constructor, with the same numbers in the order
    // LT, LB, RT, RB, StRect, ClRect, BkRect, Color. They are compared through their written text,
    // so every persisted field must agree.
    TBackInfo keyed;
    keyed.Init();
    for (const auto& [key, value] : {std::pair{u"BackInfo.SizeLT", u"1,2"},
                                     {u"BackInfo.SizeLB", u"3,4"},
                                     {u"BackInfo.SizeRT", u"5,6"},
                                     {u"BackInfo.SizeRB", u"7,8"},
                                     {u"BackInfo.StRect", u"9,10,11,12"},
                                     {u"BackInfo.ClRect", u"13,14,15,16"},
                                     {u"BackInfo.BkRect", u"17,18,19,20"},
                                     {u"BackInfo.Color", u"21,22"}})
        ASSERT_TRUE(keyed.ReadProperty(QStringView(key), QStringView(value))) << QString::fromUtf16(key).toStdString();
    const TBackInfo given(SIZE{1, 2}, SIZE{3, 4}, SIZE{5, 6}, SIZE{7, 8}, RECT{9, 10, 11, 12}, RECT{13, 14, 15, 16},
                          RECT{17, 18, 19, 20}, POINT{21, 22});
    TBackground a, b;
    a.SetBackInfo(keyed);
    b.SetBackInfo(given);
    TProjectStream wa, wb;
    a.WriteProperties(wa);
    b.WriteProperties(wb);
    EXPECT_EQ(wa.Text(), wb.Text());
    // BkType is not a constructor argument and stays 0.
    EXPECT_EQ(given.BkType, 0);
    EXPECT_EQ(given.DstCentre.Width, 0);
    EXPECT_EQ(given.SrcCorner[3].Height, 0);
}

}  // namespace
