// The image control: natural and scaled sizes from the element flags, the viewer's tool bar, the
// view arithmetic of its mouse tools and commands on known pictures, turning, animation, and
// printing into a PDF file whose pages and heading are checked.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/FakeTextMeasurer.h"
#include "tests/fixtures/PdfRead.h"
#include "tests/fixtures/TestSupport.h"

#include "controls/base/ControlClass.h"
#include "controls/display/CtrlDBImage.h"
#include "objects/BookRows.h"
#include "platform/win32/WinPrint.h"
#include "platform/win32/WinTest.h"
#include "tests/fixtures/Pixels.h"
#include "windows/WndBase.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <utility>
#include <zlib.h>

using namespace kovtest;

namespace {

// A PNG whose quarters are red (top left), green (top right), blue (bottom left) and yellow.
QByteArray QuarteredPicture(int width, int height)
{
    // The picture has no alpha; it is filled yellow and three quarters are overwritten, so the
    // bottom-right quarter stays yellow. For 400 × 300, red covers x < 200, y < 150.
    QImage image(width, height, QImage::Format_RGB32);
    const int hw = width / 2, hh = height / 2;
    image.fill(Qt::yellow);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y < hh)
                image.setPixel(x, y, x < hw ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
            else if (x < hw)
                image.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The cast assumes the control's picture is a Gdiplus::Bitmap; alpha is masked so the result
// compares with kRed, kGreen and the other colours.
quint32 PicturePixel(Gdiplus::Image* picture, int x, int y)
{
    Gdiplus::Color c;
    static_cast<Gdiplus::Bitmap*>(picture)->GetPixel(x, y, &c);
    return c.GetValue() & 0xFFFFFFu;
}

class ImageTest : public SharedResourcesTest {
protected:
    // A viewer of a width × height picture in a box at (20, 10).
    std::unique_ptr<TCtrlDBImage> Viewer(int width, int height, int boxWidth, int boxHeight, bool canModify = true)
    {
        // The box sits at (20, 10), so every point in the cases below is offset by it;
        // SetCanModify(true) is what gives the viewer its tool bar.
        auto image = std::make_unique<TCtrlDBImage>();
        image->Left = 20;
        image->Top = 10;
        image->Width = boxWidth;
        image->Height = boxHeight;
        image->SetPictureData(QuarteredPicture(width, height));
        image->SetCanModify(canModify);
        return image;
    }

    // A single MouseMove between press and release, so each tool sees only the final point.
    static void Drag(TCtrlDBImage& image, POINT from, POINT to)
    {
        image.MouseDown(from.x, from.y);
        image.MouseMove(to.x, to.y);
        image.MouseUp(to.x, to.y);
    }
};

// A tolerance of 0.01 picture pixels allows for float rounding in the view arithmetic.
void ExpectView(const TCtrlDBImage& image, float x, float y, float width, float height)
{
    EXPECT_NEAR(image.View.X, x, 0.01);
    EXPECT_NEAR(image.View.Y, y, 0.01);
    EXPECT_NEAR(image.View.Width, width, 0.01);
    EXPECT_NEAR(image.View.Height, height, 0.01);
}

TEST_F(ImageTest, MouseToolsMoveTheView)
{
    struct Case {
        const char* Name;
        int Tool;
        POINT From, To;  // relative to the box's corner
        float X, Y, Width, Height;
    };
    // The zoom cases expect the shown size to change by a factor of e for each 100 box pixels of
    // vertical drag. Zooming in keeps the centre (200, 150), so X = 200 − 200 / e. Moving by (−50,
    // −30) box pixels is (−100, −60) picture pixels, so the view moves by +100, +60. The 50 × 20
    // region at box (10, 20) is 100 × 40 picture pixels at (20, 40); it keeps the 4:3 box ratio,
    // so its height is 75.
    const float e = float(std::exp(1.0));
    // A 400 × 300 picture in a 200 × 150 box: two picture pixels to a box pixel.
    const Case cases[] = {
        {"zoom in: 100 down shows 1/e of the width, same centre",
         kToolZoom,
         {100, 20},
         {100, 120},
         200 - 200 / e,
         150 - 150 / e,
         400 / e,
         300 / e},
        {"zoom out: 100 up shows e times the width",
         kToolZoom,
         {100, 120},
         {100, 20},
         200 - 200 * e,
         150 - 150 * e,
         400 * e,
         300 * e},
        {"zoom sideways changes nothing", kToolZoom, {10, 50}, {190, 50}, 0, 0, 400, 300},
        {"move: the picture follows the pointer", kToolMove, {100, 100}, {50, 70}, 100, 60, 400, 300},
        {"region of 50 × 20 zooms to a quarter of the width", kToolRegion, {10, 20}, {60, 40}, 20, 40, 100, 75},
        {"region dragged backwards", kToolRegion, {60, 40}, {10, 20}, 20, 40, 100, 75},
        {"region click keeps the view", kToolRegion, {60, 40}, {60, 40}, 0, 0, 400, 300},
        {"region without height keeps the view", kToolRegion, {10, 40}, {90, 40}, 0, 0, 400, 300},
    };
    // Each case gets a fresh viewer, so no case starts from another's view or tool.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto image = Viewer(400, 300, 200, 150);
        image->Tool = c.Tool;
        Drag(*image, POINT{20 + c.From.x, 10 + c.From.y}, POINT{20 + c.To.x, 10 + c.To.y});
        // After the mouse is released, no drag may be left open.
        EXPECT_FALSE(image->Dragging);
        ExpectView(*image, c.X, c.Y, c.Width, c.Height);
    }
}

TEST_F(ImageTest, CommandsShowAllUnscaledAndTurnThePicture)
{
    auto image = Viewer(400, 300, 200, 150);
    // The odd starting view shows that NoScale ends at X 0, keeps Y 50 and shows 200 × 150 picture
    // pixels, one per box pixel.
    image->View = Gdiplus::RectF(-30, 50, 10, 10);
    image->ToolCommand(nullptr, kImageNoScale, 0, 0);
    ExpectView(*image, 0, 50, 200, 150);
    image->ToolCommand(nullptr, kImageShowAll, 0, 0);
    ExpectView(*image, 0, 0, 400, 300);

    struct Turn {
        int PictureWidth, PictureHeight, BoxWidth, BoxHeight;
        int TurnedBoxHeight;
    };
    // The box keeps its width and takes the turned picture's aspect ratio.
    for (const Turn t : {Turn{400, 300, 200, 150, 266}, Turn{200, 266, 200, 266, 150}, Turn{300, 300, 120, 90, 120}}) {
        SCOPED_TRACE(testing::Message() << t.PictureWidth << "x" << t.PictureHeight);
        auto turned = Viewer(t.PictureWidth, t.PictureHeight, t.BoxWidth, t.BoxHeight);
        turned->ToolCommand(nullptr, kImageRotate, 0, 0);
        EXPECT_EQ(turned->Width, t.BoxWidth);
        EXPECT_EQ(turned->Height, t.TurnedBoxHeight);
        Gdiplus::Image* picture = turned->CurrentPicture();
        ASSERT_EQ(int(picture->GetWidth()), t.PictureHeight);
        ASSERT_EQ(int(picture->GetHeight()), t.PictureWidth);
        ExpectView(*turned, 0, 0, float(t.PictureHeight), float(t.PictureWidth));
        // w and h are the turned picture's width and height.
        const int w = t.PictureHeight, h = t.PictureWidth;
        EXPECT_EQ(PicturePixel(picture, w - 5, 5), kRed) << "clockwise: the top left goes to the top right";
        EXPECT_EQ(PicturePixel(picture, w - 5, h - 5), kGreen);
        EXPECT_EQ(PicturePixel(picture, 5, 5), kBlue);
        EXPECT_EQ(PicturePixel(picture, 5, h - 5), kYellow);
        // A second turn gives a picture of the original size again, so the box height and the view
        // return to their starting values.
        turned->ToolCommand(nullptr, kImageRotate, 0, 0);
        EXPECT_EQ(turned->Height, t.BoxHeight) << "turning back restores the box";
        ExpectView(*turned, 0, 0, float(t.PictureWidth), float(t.PictureHeight));
    }
}

TEST_F(ImageTest, NoPictureOrNoBoxChangesNothingAndNeverCrashes)
{
    auto empty = std::make_unique<TCtrlDBImage>();
    empty->Width = 100;
    empty->Height = 80;
    // Bytes that are no picture leave CurrentPicture null, and every command and drag below must
    // then leave the box as it was.
    empty->SetPictureData(QByteArray("not a picture"));
    empty->SetCanModify(true);
    EXPECT_EQ(empty->CurrentPicture(), nullptr);
    for (const int code : {kImageNoScale, kImageRotate, kImagePrint, kImageShowAll})
        empty->ToolCommand(nullptr, code, 0, 0);
    EXPECT_EQ(empty->Height, 80);
    Drag(*empty, POINT{10, 10}, POINT{50, 50});
    TCanvas canvas;
    empty->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(50, 40), 0xDCDCDCu) << "a light-grey box";

    // A picture wider than the drawing layer's limit is refused before it is decoded.
    QImage wide(Gdiplus::MaxImageSide + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray wideBytes;
    QBuffer wideBuffer(&wideBytes);
    wideBuffer.open(QIODevice::WriteOnly);
    wide.save(&wideBuffer, "PNG");
    TCtrlDBImage capped;
    capped.SetPictureData(wideBytes);
    EXPECT_EQ(capped.CurrentPicture(), nullptr);

    // A 0 × 0 box gives no scale between box and picture; each tool, dragged zero distance, must
    // still leave finite view numbers.
    auto flat = Viewer(400, 300, 0, 0);
    for (const int tool : {kToolMove, kToolZoom, kToolRegion}) {
        flat->Tool = tool;
        Drag(*flat, POINT{20, 10}, POINT{20, 10});
        EXPECT_TRUE(std::isfinite(flat->View.X) && std::isfinite(flat->View.Width));
    }
}

// Twenty placements of one large picture on a page hold one decoded copy between them.
TEST_F(ImageTest, PlacementsOfOnePictureShareOneDecodedCopy)
{
    // Dropping the source image after encoding leaves only the PNG bytes, so any decoded pixels
    // are the controls' own.
    QImage large(5000, 5000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&buffer, "PNG"));
    large = QImage();
    // Only the change in the counter is checked, so decodes from earlier tests do not count.
    const qint64 before = Gdiplus::GetDecodedCacheStats().Decodes;
    std::vector<std::unique_ptr<TCtrlDBImage>> placements;
    for (int i = 0; i < 20; ++i) {
        auto image = std::make_unique<TCtrlDBImage>();
        image->Left = 10 * i;
        image->Width = 100;
        image->Height = 100;
        image->SetPictureData(bytes);
        ASSERT_NE(image->CurrentPicture(), nullptr) << i;
        TCanvas canvas(300, 150);
        image->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // 10 * i + 50 is the centre of placement i's 100 × 100 box.
        EXPECT_EQ(canvas.Pixel(10 * i + 50, 50), kBlue) << i;
        placements.push_back(std::move(image));
    }
    EXPECT_EQ(Gdiplus::GetDecodedCacheStats().Decodes - before, 1);
    // EXPECT_EQ compares pointers to the pixel data, so the placements pass only if they share one
    // pixel buffer.
    const auto pixelsOf = [](const TCtrlDBImage& image) {
        return kovtest::Picture(std::as_const(*image.CurrentPicture())).constBits();
    };
    for (const auto& image : placements)
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*placements.front()));
}

TEST_F(ImageTest, PaintShowsTheViewAndTheRubberBand)
{
    auto image = Viewer(400, 300, 200, 150);
    // (200, 150, 200, 150) is the bottom-right quarter, so both canvas points, inside the box at
    // (20, 10), must be yellow.
    image->View = Gdiplus::RectF(200, 150, 200, 150);  // the yellow quarter
    {
        TCanvas canvas(300, 200);
        image->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(30, 20), kYellow);
        EXPECT_EQ(canvas.Pixel(200, 150), kYellow);
    }
    image->Tool = kToolRegion;
    // With the region tool, a drag from box point (40, 40) to (80, 80) leaves the band drawn, with
    // a black outline at its start corner.
    image->MouseDown(60, 50);
    image->MouseMove(100, 90);
    {
        TCanvas canvas(300, 200);
        image->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(60, 50), 0u) << "the band's dotted outline while dragging";
    }
    image->MouseUp(100, 90);
    {
        TCanvas canvas(300, 200);
        // The snapshot ignores the zoomed view: near the box's top left is red, near its bottom
        // right yellow.
        image->PaintSnapshot(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(30, 20), kRed) << "a snapshot shows the whole picture, as printed pages do";
        EXPECT_EQ(canvas.Pixel(210, 150), kYellow);
    }

    // Without CanModify, the 400 × 300 picture fits the 200 × 150 box exactly; (225, 15) lies
    // beyond the box's last column, 219, so it shows the white canvas.
    auto plain = Viewer(400, 300, 200, 150, false);
    TCanvas canvas(300, 200);
    plain->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(25, 15), kRed) << "without a tool bar the whole picture is scaled into the box";
    EXPECT_EQ(canvas.Pixel(215, 155), kYellow);
    EXPECT_EQ(canvas.Pixel(225, 15), 0xFFFFFFu);
}

TEST_F(ImageTest, FlagsChooseSizeToolBarAndInterpolation)
{
    auto image = std::make_unique<TCtrlDBImage>();
    image->SetPictureData(QuarteredPicture(64, 48));
    // The natural-size flag turns off Stretch and Proportional, and 5 << kImageInterpolationShift
    // stores interpolation mode 5.
    image->SetFlags(kFlagVisible | kImageFlagNaturalSize | (5 << kImageInterpolationShift));
    EXPECT_FALSE(image->Stretch);
    EXPECT_FALSE(image->Proportional);
    EXPECT_EQ(image->GetToolBar(), nullptr);
    EXPECT_EQ(image->Interpolation, 5);
    // Recalc with natural size takes the box from the picture: 64 × 48.
    image->Recalc(nullptr);
    EXPECT_EQ(image->Width, 64);
    EXPECT_EQ(image->Height, 48);

    image->SetFlags(kFlagVisible | kImageFlagProportional | kImageFlagCanModify);
    image->Width = 300;
    image->Height = 240;
    image->Recalc(nullptr);
    EXPECT_TRUE(image->Stretch && image->Proportional && image->CanModify);
    EXPECT_EQ(image->Width, 300) << "stretched pictures keep the element's box";
    TCtrlButtonBar* bar = image->GetToolBar();
    ASSERT_NE(bar, nullptr);
    // Codes and hints are listed in the bar's order, one per button.
    const int codes[] = {kImageBack,   kImagePrint, kImageShowAll, kImageNoScale,
                         kImageRotate, kImageMove,  kImageZoom,    kImageRegion};
    const char16_t* hints[] = {u"Volver",
                               u"Imprimir",
                               u"Ver la imagen completa",
                               u"Ver la imagen sin escalar",
                               u"Girar la imagen 90º",
                               u"Desplazar la imagen",
                               u"Ampliar o reducir la imagen",
                               u"Ampliar una zona de la imagen"};
    ASSERT_EQ(bar->Buttons.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        auto* button = dynamic_cast<TCtrlButton*>(bar->Buttons.GetControl(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Action, codes[i]);
        EXPECT_EQ(button->Hint, QString::fromUtf16(hints[i]));
        EXPECT_EQ(button->Gap, codes[i] == kImagePrint || codes[i] == kImageRotate ? 4 : 0) << codes[i];
        // The first five buttons act once; Move, Zoom and Region are toggles, because they choose
        // the mouse tool.
        EXPECT_EQ(button->Kind, i < 5 ? kButtonPush : kButtonToggle);
        EXPECT_EQ(button->Down, codes[i] == kImageZoom) << "the zoom tool starts chosen";
    }
    EXPECT_EQ(bar->Left, image->Left + image->Width - bar->Width) << "at the top-right corner";
    EXPECT_EQ(bar->Top, image->Top);

    // The bar slides down with the scrolled page, never below the picture's bottom.
    image->Top = 100;
    image->Height = 400;
    struct Slide {
        int ScrollY;
        float Zoom;
        int Top;
    };
    for (const Slide s :
         {Slide{0, 1, 100}, Slide{150, 1, 150}, Slide{300, 2, 150}, Slide{1000, 1, 500 - bar->Height}}) {
        image->SetViewport(0, s.ScrollY, s.Zoom);
        EXPECT_EQ(bar->Top, s.Top) << s.ScrollY;
    }
    // 0x7F is not a mode the layer knows; without CanModify, the bar is gone.
    image->SetFlags(kFlagVisible | (0x7F << kImageInterpolationShift));
    EXPECT_EQ(image->GetToolBar(), nullptr);
    EXPECT_EQ(image->Interpolation, 0x7F);
    TCanvas canvas(400, 700);
    image->Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    // (5, 105) is just inside the picture's top-left corner, whose quarter is red.
    EXPECT_EQ(canvas.Pixel(5, 105), kRed) << "a mode the layer does not know still draws the picture";
}

TEST_F(ImageTest, ToolButtonsChooseTheTool)
{
    auto image = Viewer(400, 300, 200, 150);
    for (const auto& [code, tool] :
         {std::pair{kImageMove, kToolMove}, std::pair{kImageRegion, kToolRegion}, std::pair{kImageZoom, kToolZoom}}) {
        image->ToolCommand(nullptr, code, 0, 0);
        EXPECT_EQ(image->Tool, tool);
    }
    // The box covers x 20 to 219, so x 220 is just outside it.
    EXPECT_TRUE(image->ContainsPoint(20, 10)) << "the viewer takes every point of its box";
    EXPECT_FALSE(image->ContainsPoint(220, 10));
    auto plain = Viewer(400, 300, 200, 150, false);
    EXPECT_FALSE(plain->ContainsPoint(30, 20)) << "a plain picture without link or hint lets points through";
}

TEST_F(ImageTest, EveryButtonOfABarTallerThanThePictureTakesTheMouse)
{
    auto image = Viewer(400, 300, 200, 100);
    TCtrlButtonBar* bar = image->GetToolBar();
    // The loop assumes the button codes run without gaps from kImageBack to kImageRegion; eight
    // 24-pixel buttons no longer fit beside a picture 100 pixels high.
    for (int code = kImageBack; code <= kImageRegion; ++code)
        bar->FindButton(code)->SetSize(24, 24);
    // The second layout places the buttons in the bar where the first put it.
    image->Recalc(nullptr);
    image->Recalc(nullptr);
    TCtrlButton* region = bar->FindButton(kImageRegion);
    const int x = region->Left + 12, y = region->Top + 12;
    ASSERT_GE(y, image->Top + image->Height) << "the last button hangs below the picture";
    // HitTest accepts a point under the hanging button even though it lies below the picture's
    // box.
    EXPECT_TRUE(image->HitTest(x, y));
    image->MouseMove(x, y);
    image->MouseDown(x, y);
    image->MouseUp(x, y);
    EXPECT_EQ(image->Tool, kToolRegion);
    // 30 pixels left of the button's centre is beside the bar, so the point is not taken.
    EXPECT_FALSE(image->HitTest(x - 30, y)) << "beside the bar, below the picture, the page keeps the point";
}

// Remembers the commands posted to it.
class TCommandSink : public TWndBase {
public:
    // One entry per command the sink handles, kept in arrival order.
    struct Seen {
        int Code;
        TBaseObject* Sender;
        std::intptr_t Value;
    };
    std::vector<Seen> Commands;
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    void HandleCommand(TWndCommand& command) override
    {
        Commands.push_back({command.Code, command.Sender, command.Value});
    }
};

TEST_F(ImageTest, BackAsksTheOwnerWindowToGoBackAndTheBarGivesTheHints)
{
    TCommandSink sink;
    auto image = Viewer(400, 300, 200, 150);
    image->SetHint(QStringLiteral("NUMERO=1"));
    image->OwnerWindow = &sink;
    image->ToolCommand(nullptr, kImageBack, 0, 0);
    // The back command is posted, not handled at once, so the sink sees it only after posted
    // messages are processed.
    TestProcessPosted();
    ASSERT_EQ(sink.Commands.size(), 1u);
    EXPECT_EQ(sink.Commands[0].Code, cmHistoryBack);
    EXPECT_EQ(sink.Commands[0].Sender, &sink) << "the book window goes back on its own behalf";
    EXPECT_EQ(sink.Commands[0].Value, 0);

    // Recalc is called before the print button's position is read for the mouse move.
    image->Recalc(nullptr);
    TCtrlButtonBar* bar = image->GetToolBar();
    TCtrlButton* print = bar->FindButton(kImagePrint);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(image->GetHint().isEmpty()) << "no button under the pointer: no hint, not the description";
    image->MouseMove(print->Left + 1, print->Top + 1);
    EXPECT_EQ(image->GetHint(), u"Imprimir");
    EXPECT_TRUE(image->GetShowHint());
    image->OwnerWindow = nullptr;
}

TEST_F(ImageTest, EditModeResizingKeepsTheAspectOfAProportionalPicture)
{
    struct Case {
        bool EditMode, Proportional;
        int Width, Height;
        int ExpectedWidth, ExpectedHeight;
    };
    // A 400 × 300 picture in a 200 × 150 box.
    const Case cases[] = {
        {true, true, 100, 150, 100, 75},   // the width changed: the height follows
        {true, true, 200, 30, 40, 30},     // the height changed: the width follows
        {true, true, 100, 100, 100, 100},  // both changed: as asked
        {true, false, 100, 150, 100, 150}, {false, true, 100, 150, 100, 150},
    };
    // The aspect is kept only when the list is in edit mode and the picture is proportional; in
    // the last two cases one of them is off, so the size is taken as asked.
    for (const Case& c : cases) {
        TCtrlList list;
        list.SetEditMode(c.EditMode);
        auto image = Viewer(400, 300, 200, 150, false);
        image->Proportional = c.Proportional;
        // After release, the unique_ptr no longer deletes the control; the raw pointer goes to the
        // list.
        TCtrlDBImage* placed = image.release();
        list.Add(placed);
        // SetSize comes after Add, so the control is resizing inside a list whose edit mode is
        // set.
        placed->SetSize(c.Width, c.Height);
        EXPECT_EQ(placed->Width, c.ExpectedWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(placed->Height, c.ExpectedHeight) << c.Width << "x" << c.Height;
    }
}

TEST_F(ImageTest, AnimatedPicturesAskForRepaintsOnlyWhenTheFrameChanges)
{
    QFile gif(FixturePath(QStringLiteral("anim3.gif")));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    TCtrlDBImage image;
    EXPECT_FALSE(image.IsAnimated()) << "no picture";
    image.SetPictureData(gif.readAll());
    EXPECT_TRUE(image.IsAnimated());
    // Animate returns true only when the given time falls in a different frame: 150 ms moves past
    // the first frame, 250 stays in the second, and 320 reaches another.
    EXPECT_FALSE(image.Animate(50)) << "still the first frame (100 ms)";
    EXPECT_TRUE(image.Animate(150));
    EXPECT_FALSE(image.Animate(250));
    EXPECT_TRUE(image.Animate(320));

    TCtrlDBImage still;
    still.SetPictureData(QuarteredPicture(8, 8));
    EXPECT_FALSE(still.IsAnimated());
    // A still picture never asks for a repaint, however much time passes.
    for (const std::uint32_t ms : {0u, 40u, 1000u, 99999u})
        EXPECT_FALSE(still.Animate(ms));
}

TEST(PrintHeadingTest, KeysGiveTheTextAfterThemWhereverTheyStand)
{
    struct Case {
        const char16_t* Hint;
        const char16_t* Number;
        const char16_t* Title;
        const char16_t* Date;
        QStringList Lines;
    };
    // Keys are found anywhere in a line and take the text after them; a line with no key, like
    // "Una nota", goes to Lines, and "FECHA=" gives an empty date without adding a line.
    const Case cases[] = {
        {u"NUMERO=12\r\nTITULO=Mapa\r\nFECHA=2005", u"12", u"Mapa", u"2005", {}},
        {u"Lámina NUMERO=7\nvista TITULO=Río", u"7", u"Río", u"", {}},
        {u"Una nota\nFECHA=", u"", u"", u"", {"Una nota"}},
        {u"TITULO=a NUMERO=b", u"b", u"", u"", {}},  // the number is looked for first
    };
    for (const Case& c : cases) {
        const TPrintHeading h = ParsePrintHeading(QString::fromUtf16(c.Hint));
        EXPECT_EQ(h.Number, QString::fromUtf16(c.Number));
        EXPECT_EQ(h.Title, QString::fromUtf16(c.Title));
        EXPECT_EQ(h.Date, QString::fromUtf16(c.Date));
        EXPECT_EQ(h.Lines, c.Lines);
    }
}

// The print dialog is answered with Answer as the output path; an empty Answer acts as a cancelled
// dialog. TearDown puts the previous hook back.
class ImagePrintTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        // The lambda reads Answer when the dialog is shown, so each test can set it after SetUp.
        previous_ = SetPrintDialogHook([this] { return Answer; });
    }
    void TearDown() override
    {
        SetPrintDialogHook(previous_);
        ImageTest::TearDown();
    }
    QString Answer;
    TPrintDialogHook previous_;
};

TEST_F(ImagePrintTest, PrintsOnePageWithTheHeadingFromTheHint)
{
    TempDir dir;
    Answer = dir.File(QStringLiteral("imagen.pdf"));
    auto image = Viewer(400, 300, 200, 150);
    image->SetHint(QStringLiteral("NUMERO=12\r\nTITULO=Mapa\r\nFECHA=2005"));
    // The fake measurer records the texts drawn while it is alive, so it must exist before the
    // print command.
    TFakeTextMeasurer measurer;
    image->ToolCommand(nullptr, kImagePrint, 0, 0);

    QFile file(Answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 1);

    // Exactly three draws, in the order number, date, title.
    ASSERT_EQ(measurer.Draws.size(), 3u) << "the heading and no other text";
    const auto& number = measurer.Draws[0];
    const auto& date = measurer.Draws[1];
    const auto& title = measurer.Draws[2];
    EXPECT_EQ(number.Text, u"12");
    EXPECT_EQ(date.Text, u"2005");
    EXPECT_EQ(title.Text, u"Mapa");
    EXPECT_FLOAT_EQ(number.Y, date.Y) << "one heading line";
    EXPECT_FLOAT_EQ(number.Y, title.Y);
    EXPECT_LT(number.X, title.X) << "the title after the number";
    const float size = number.Size;  // u(3), which is also the gap
    // The title starts one size plus two half-sizes after the number: with a size of 10, at
    // number.X + 20.
    EXPECT_FLOAT_EQ(title.X, number.X + size + 2 * (size / 2));
    EXPECT_GT(date.X, title.X + 4 * (size / 2)) << "the date right-aligned, after the title";
    EXPECT_EQ(number.Style & 1, 1) << "bold";
}

TEST_F(ImagePrintTest, TheHeadingIsWrittenIntoThePdfAsText)
{
    TempDir dir;
    auto image = Viewer(400, 300, 200, 150);
    for (const bool withHeading : {false, true}) {
        Answer = dir.File(withHeading ? QStringLiteral("con.pdf") : QStringLiteral("sin.pdf"));
        image->SetHint(withHeading ? QStringLiteral("NUMERO=12\r\nTITULO=Mapa\r\nFECHA=2005") : QString());
        image->PrintImage();
        QFile file(Answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        EXPECT_EQ(PdfPageCount(pdf), 1);
        // Strings come out in the order they are drawn: number, date, title. Without a hint, no
        // text at all is written.
        const QStringList expected = withHeading ? QStringList{"12", "2005", "Mapa"} : QStringList();
        EXPECT_EQ(PdfStrings(pdf), expected);
    }
}

TEST_F(ImagePrintTest, OtherHintLinesGoOverThePictureAndACancelledDialogPrintsNothing)
{
    TempDir dir;
    Answer = dir.File(QStringLiteral("notas.pdf"));
    auto image = Viewer(400, 300, 200, 150);
    image->SetHint(QStringLiteral("Primera\nSegunda"));
    {
        TFakeTextMeasurer measurer;
        image->PrintImage();
        ASSERT_EQ(measurer.Draws.size(), 2u);
        EXPECT_EQ(measurer.Draws[0].Text, u"Primera");
        EXPECT_EQ(measurer.Draws[1].Text, u"Segunda");
        // Lines are 6/5 of the font size apart: with size 10, the second line is 12 units lower.
        EXPECT_FLOAT_EQ(measurer.Draws[1].Y - measurer.Draws[0].Y, measurer.Draws[0].Size * 6 / 5)
            << "one under the other";
        EXPECT_FLOAT_EQ(measurer.Draws[0].X, measurer.Draws[1].X);
    }
    EXPECT_TRUE(QFile::exists(Answer));

    // An empty answer cancels the dialog, so nothing is drawn.
    Answer.clear();
    TFakeTextMeasurer measurer;
    image->PrintImage();
    EXPECT_TRUE(measurer.Draws.empty());
}

TEST_F(ImageTest, RegisteredForImageElementsWithItsScriptProperties)
{
    const TControlClass* cls = FindControlClassForElement(etImage);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, u"TCtrlDBImage");
    QStringList names;
    for (const TPublishedProperty& p : cls->Properties)
        names << p.Name;
    EXPECT_EQ(names, (QStringList{"Stretch", "Proportional", "CanModify"}));
    TCtrlDBImage image;
    // Setting CanModify through the published property must have the same effect as SetCanModify:
    // the image gets a tool bar.
    for (const TPublishedProperty& p : cls->Properties)
        if (p.Name == u"CanModify")
            p.Set(image, TScriptValue(true));
    EXPECT_NE(image.GetToolBar(), nullptr);
}

}  // namespace
