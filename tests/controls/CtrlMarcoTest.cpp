// Frames painted and probed by pixel, their property text and their image.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"

#include "controls/base/CtrlMarco.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusCodecs.h"

#include <QBuffer>
#include <QImage>

using namespace kovtest;

namespace {

using CtrlMarcoTest = SharedResourcesTest;

// Checks frames by reading single pixels after painting on a canvas: the default inset border and
// mat, border widths, shadows, which layer paints, gradient direction, and nine-piece images split
// by the client rectangle. Then it saves and reloads the properties with the embedded image,
// copies a frame, and feeds data that does not decode. Rgb, RingPng and the shared pixel colours
// are used only to build inputs and expected values; each case makes a fresh canvas, so pixels
// from one case never leak into another.
quint32 Rgb(TColor color) { return ColorToGdiColor(color, 255) & 0xFFFFFFu; }

// A PNG of 4 x 4 pixels: a red 1-pixel ring around a blue centre.
QByteArray RingPng()
{
    // The ring's corners and edges are red and the centre blue, so a one-pixel client rectangle
    // splits it into nine pieces that can each be seen in the output.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    for (int i = 0; i < 4; ++i) {
        image.setPixelColor(i, 0, Qt::red);
        image.setPixelColor(i, 3, Qt::red);
        image.setPixelColor(0, i, Qt::red);
        image.setPixelColor(3, i, Qt::red);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(CtrlMarcoTest, ADefaultFrameHasABlackInsetBorderAndAWindowColouredMat)
{
    TCanvas canvas(200, 150, 0xFF00FF00);  // green shows what was left untouched
    TCtrlMarco frame;
    // PaintAround treats the box as the client area and paints outside it: a margin of 10 on each
    // side gives the outer 40,30 - 160,100.
    frame.PaintAround(canvas.Graphics.get(), 50, 40, 100, 50, kLayerMiddle);  // outer 40,30 - 160,100
    struct Probe {
        int x, y;
        quint32 colour;
    };
    // Left side: 39 untouched, 40 - 41 a 2-pixel black border, 42 - 49 mat, 50 the client box; the
    // right side mirrors this from 159 inward.
    const Probe probes[] = {
        {39, 60, 0x00FF00},       {40, 60, kBlack},         {41, 60, kBlack},
        {42, 60, Rgb(clWindow)},  {49, 60, Rgb(clWindow)},  {50, 60, 0x00FF00},
        {149, 60, 0x00FF00},      {150, 60, Rgb(clWindow)}, {158, 60, kBlack},
        {159, 60, kBlack},        {160, 60, 0x00FF00},      {100, 30, kBlack},
        {100, 32, Rgb(clWindow)}, {100, 99, kBlack},        {100, 100, 0x00FF00},
        {100, 65, 0x00FF00},  // the client box stays as it was
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    RECT r{50, 40, 150, 90};
    // ExpandRect grows a client rectangle by the same 10-pixel margin that PaintAround uses.
    frame.ExpandRect(r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{40, 30, 160, 100}));
}

TEST_F(CtrlMarcoTest, BorderWidthsShadowsAndLayersByPixel)
{
    struct Case {
        const char* what;
        int type, border, shadow;
        int layer;
        int x, y;
        quint32 colour;
    };
    // Outer rectangle 20,20 - 120,80 on white; border red, fill blue, shadow black at alpha 128.
    const Case cases[] = {
        {"border 1 is one pixel", kFrameBorder, 1, 0, kLayerMiddle, 20, 50, 0xFF0000},
        {"border 1 inner", kFrameBorder, 1, 0, kLayerMiddle, 21, 50, kWhite},
        {"border 1 right", kFrameBorder, 1, 0, kLayerMiddle, 119, 50, 0xFF0000},
        {"border 3 inner", kFrameBorder, 3, 0, kLayerMiddle, 22, 50, 0xFF0000},
        {"border 3 inside", kFrameBorder, 3, 0, kLayerMiddle, 23, 50, kWhite},
        {"border 0 paints no line", kFrameBorder, 0, 4, kLayerMiddle, 20, 50, kWhite},
        {"shadow below", kFrameBorder, 0, 4, kLayerMiddle, 60, 82, 0x7F7F7F},
        {"shadow right", kFrameBorder, 0, 4, kLayerMiddle, 122, 50, 0x7F7F7F},
        {"shadow starts offset", kFrameBorder, 0, 4, kLayerMiddle, 21, 82, kWhite},
        {"shadow outside only", kFrameBorder, 0, 4, kLayerMiddle, 118, 78, kWhite},
        {"solid fill with client", kFrameSolid, 2, 0, kLayerMiddle, 70, 50, 0x0000FF},
        {"bottom layer paints nothing", kFrameSolid, 2, 4, kLayerBottom, 20, 50, kWhite},
        {"top layer paints nothing", kFrameSolid, 2, 4, kLayerTop, 70, 50, kWhite},
        {"image type without image", kFrameImage, 2, 0, kLayerMiddle, 20, 50, kWhite},
    };
    for (const Case& k : cases) {
        TCanvas canvas;
        TCtrlMarco frame;
        frame.SetType(k.type);
        frame.SetBorderSize(k.border);
        frame.SetShadowSize(k.shadow);
        frame.SetShadowColor(clBlack);
        frame.SetBorderColor(0x0000FF);  // red in the stored order
        frame.SetClientColor(0xFF0000);  // blue
        frame.SetPaintClient(true);
        // Outer box 20,20 with size 100 x 60, so the right column is 119 and the bottom row 79; a
        // 4-pixel shadow shifted by its size covers rows 80 - 83 and columns 120 - 123 but not
        // column 21 below.
        frame.PaintFrame(canvas.Graphics.get(), 20, 20, 100, 60, k.layer);
        const quint32 got = canvas.Pixel(k.x, k.y);
        // The shadow is black at alpha 128 over white, so only a mid grey near 0x7F is checked,
        // within 2 and on the low byte.
        if (k.colour == 0x7F7F7F)
            EXPECT_NEAR(int(got & 0xFF), 0x7F, 2) << k.what;
        else
            EXPECT_EQ(got, k.colour) << k.what;
    }
}

TEST_F(CtrlMarcoTest, GradientsRunInTheirDirection)
{
    struct Case {
        int direct;
        int x1, y1, x2, y2;  // a pixel near the start colour, one near the end colour
    };
    // Direction 0 runs top to bottom and 1 left to right; 7 paints like 0.
    const Case cases[] = {{0, 60, 21, 60, 78}, {1, 21, 40, 118, 40}, {7, 60, 21, 60, 78}};
    for (const Case& k : cases) {
        TCanvas canvas;
        TCtrlMarco frame;
        frame.SetType(kFrameGradient);
        frame.SetBorderSize(0);
        frame.SetGradColor1(0x000000);
        frame.SetGradColor2(0xFFFFFF);
        frame.SetGradDirect(k.direct);
        frame.PaintFrame(canvas.Graphics.get(), 20, 20, 100, 60, kLayerMiddle);
        // Black to white, so the low byte alone tells the brightness; the probes sit one pixel
        // inside the outer box at each end.
        const int start = int(canvas.Pixel(k.x1, k.y1) & 0xFF);
        const int end = int(canvas.Pixel(k.x2, k.y2) & 0xFF);
        EXPECT_LT(start, 40) << "direction " << k.direct;
        EXPECT_GT(end, 215) << "direction " << k.direct;
    }
}

TEST_F(CtrlMarcoTest, NinePieceImagesKeepCornersAndStretchTheMiddle)
{
    TCtrlMarco frame;
    frame.SetType(kFrameImage);
    // One pixel cut from each side of the 4 x 4 image leaves a 2 x 2 middle, and the left and
    // right cuts add up to the minimum width of 2.
    frame.SetClientRect(RECT{1, 1, 1, 1});
    QByteArray png = RingPng();
    QBuffer data(&png);
    data.open(QIODevice::ReadOnly);
    frame.SetImageStream(&data);
    ASSERT_NE(frame.GetImage(), nullptr);
    EXPECT_EQ(frame.GetMinWidth(), 2);

    for (bool snapshot : {false, true}) {
        for (bool client : {false, true}) {
            TCanvas canvas;
            frame.SetPaintClient(client);
            if (snapshot)
                frame.PaintFrameSnapshot(canvas.Graphics.get(), 10, 10, 40, 30, kLayerMiddle);
            else
                frame.PaintFrame(canvas.Graphics.get(), 10, 10, 40, 30, kLayerMiddle);
            // The frame covers 10,10 - 49,39: corners stay red, and the red edges stretch along
            // the sides.
            EXPECT_EQ(canvas.Pixel(10, 10), 0xFF0000u) << snapshot;
            EXPECT_EQ(canvas.Pixel(49, 39), 0xFF0000u) << snapshot;
            EXPECT_EQ(canvas.Pixel(30, 10), 0xFF0000u) << snapshot;
            EXPECT_EQ(canvas.Pixel(10, 25), 0xFF0000u) << snapshot;  // the left edge, stretched
            // The stretched blue middle is drawn only when the client is painted.
            EXPECT_EQ(canvas.Pixel(30, 25), client ? 0x0000FFu : kWhite) << snapshot << client;
            // Column 50 lies just outside the 40-pixel width.
            EXPECT_EQ(canvas.Pixel(50, 25), kWhite);
        }
    }
    EXPECT_EQ(frame.GetType(), kFrameImage);  // the snapshot gives the type back

    // Another fill type drops the image; coming back shows nothing until new data comes.
    frame.SetType(kFrameGradient);
    EXPECT_EQ(frame.GetImage(), nullptr);
    frame.SetType(kFrameImage);
    TCanvas canvas;
    frame.PaintFrame(canvas.Graphics.get(), 10, 10, 40, 30, kLayerMiddle);
    // After going back to the image type without new data nothing is drawn, yet the minimum width
    // still follows the client rectangle; a solid frame has none.
    EXPECT_EQ(canvas.Pixel(10, 10), kWhite);
    EXPECT_EQ(frame.GetMinWidth(), 2);
    frame.SetType(kFrameSolid);
    EXPECT_EQ(frame.GetMinWidth(), 0);
}

TEST_F(CtrlMarcoTest, PropertyTextRoundTripsWithTheImage)
{
    TCtrlMarco frame;
    frame.SetType(kFrameImage);
    frame.SetBorderSize(5);
    frame.SetShadowSize(3);
    frame.SetClientRect(RECT{1, 2, 3, 4});
    frame.SetGradColor1(0x112233);
    frame.SetGradAlpha2(77);
    frame.SetStretch(true);
    frame.ImageName = QStringLiteral("marco uno");
    QByteArray png = RingPng();
    QBuffer data(&png);
    data.open(QIODevice::ReadOnly);
    frame.SetImageStream(&data);

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    frame.SaveToStream(saved);
    saved.seek(0);
    TCtrlMarco back;
    back.LoadFromStream(saved);
    // Type is stored as 3 for kFrameImage; the reload must bring back each value and the image,
    // which keeps its width of 4.
    EXPECT_EQ((std::vector<int>{back.Type, back.BorderSize, back.ShadowSize, back.ClientRect.left,
                                back.ClientRect.bottom, back.GradColor1, back.GradAlpha2}),
              (std::vector<int>{3, 5, 3, 1, 4, 0x112233, 77}));
    EXPECT_TRUE(back.Stretch);
    EXPECT_EQ(back.ImageName, u"marco uno");
    ASSERT_NE(back.GetImage(), nullptr);
    EXPECT_EQ(back.GetImage()->GetWidth(), 4u);

    TCtrlMarco copy;
    copy.Assign(back);
    EXPECT_EQ(copy.BorderSize, 5);
    ASSERT_NE(copy.GetImage(), nullptr);
    // Assign gives the copy its own image data rather than sharing the source's, and the copy
    // starts out not dirty.
    EXPECT_NE(copy.GetImageData(), back.GetImageData());
    EXPECT_FALSE(copy.IsDirty());
}

TEST_F(CtrlMarcoTest, UndecodableImageDataLeavesNoImage)
{
    TCtrlMarco frame;
    QByteArray junk("not a picture");
    QBuffer data(&junk);
    data.open(QIODevice::ReadOnly);
    frame.SetImageStream(&data);
    // Data that does not decode keeps neither an image nor the raw data.
    EXPECT_EQ(frame.GetImage(), nullptr);
    EXPECT_EQ(frame.GetImageData(), nullptr);
}

}  // namespace
