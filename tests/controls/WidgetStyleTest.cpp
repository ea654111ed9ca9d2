// Element styles dressing widgets: a button made from its style and owned by its window, a
// control placed for a parent size, and a track bar given its images, frames and size.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/controls/WidgetTestSupport.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/StyleObject.h"
#include "windows/WndBase.h"

using namespace kovtest;

namespace {

class StyleWidgetTest : public SharedResourcesTest {
protected:
    // The button widths below match a quarter of the picture length rounded down: 88 / 4 = 22 and
    // 30 / 4 = 7. The heights follow the strip thickness.
    TStylePackageScope style{{{QStringLiteral("Ayuda.png"), PieceStrip({{88, 0xFF0000}}, 21)},
                              {QStringLiteral("Pista.png"), PieceStrip({{150, 0x0000FF}}, 6)},
                              {QStringLiteral("Mando.png"), PieceStrip({{30, 0x00FF00}}, 14)}}};
};

// The built-in language supplies the "Ayuda" hint. It is unhooked right after the button is made,
// so ProgramLanguage never points at the local object once the test ends. Left stays −7 until
// PlaceControl. Right alignment in a parent 300 wide then gives 300 − (−7) = 307.
TEST_F(StyleWidgetTest, AButtonFromItsStyleBelongsToTheWindow)
{
    TLanguage language;
    language.LoadBuiltIn();
    ProgramLanguage = &language;
    TStyleButton styleButton(QStringLiteral("BtnHelp"));
    styleButton.Left = -7;
    styleButton.Top = 3;
    styleButton.HorzAlign = kStyleHorzRight;
    styleButton.ImageFile = QStringLiteral("Ayuda.png");
    styleButton.Action = cmHelp;
    styleButton.DrawBack = true;
    styleButton.Background = 0xC6E8F1;
    TWndBase window;
    TCtrlButton* button = styleButton.CreateButton(&window);
    ProgramLanguage = nullptr;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name, u"BtnHelp");
    EXPECT_EQ(button->Left, -7);  // as it stands, without alignment
    EXPECT_EQ(button->Top, 3);
    EXPECT_EQ(button->Action, cmHelp);
    EXPECT_EQ(button->Width, 22);
    EXPECT_EQ(button->Height, 21);
    EXPECT_EQ(button->GetHint(), u"Ayuda");
    EXPECT_TRUE(button->DrawBack);
    EXPECT_EQ(button->Background, TColor(0xC6E8F1));
    EXPECT_EQ(button->OwnerWindow, &window);
    EXPECT_TRUE(window.GetControls()->Contains(button));
    // Right alignment measures Left back from the parent's width; the button's own width is not
    // subtracted.
    styleButton.PlaceControl(button, 300, 100);
    EXPECT_EQ(button->Left, 307);
    EXPECT_EQ(button->Top, 3);
    styleButton.ImageFile = QStringLiteral("Mando.png");
    styleButton.ApplyImage(button);
    EXPECT_EQ(button->Width, 7);
    EXPECT_EQ(button->ImageName, u"Mando.png");
}

struct TPlaceCase {
    int HorzAlign, Left, VertAlign, Top, Width, Height;
    POINT Place;
};

// The table's numbers: a right offset of 53 in 300 gives 247, a bottom offset of 20 in 90 gives
// 70, and centring gives 200 / 2 − 30 = 70, 90 / 2 − 4 = 41 and 201 / 2 = 100 rounded down.
// Horizontal 16 and vertical 1 leave the offsets as they stand.
TEST_F(StyleWidgetTest, PlacementTable)
{
    const TPlaceCase cases[] = {
        {kStyleHorzCentre, -30, 1, 5, 200, 50, {70, 5}},
        {kStyleHorzRight, 53, kStyleVertBottom, 20, 300, 90, {247, 70}},
        {16, 12, kStyleVertCentre, -4, 300, 90, {12, 41}},
        {kStyleHorzCentre, 0, 1, 0, 201, 10, {100, 0}},
    };
    for (const TPlaceCase& row : cases) {
        TStyleObject element;
        element.HorzAlign = row.HorzAlign;
        element.Left = row.Left;
        element.VertAlign = row.VertAlign;
        element.Top = row.Top;
        TCtrlObject control;
        element.PlaceControl(&control, row.Width, row.Height);
        EXPECT_EQ(control.Left, row.Place.x);
        EXPECT_EQ(control.Top, row.Place.y);
    }
    // A null control must be accepted without effect.
    TStyleObject().PlaceControl(nullptr, 10, 10);
}

// The 150-long track sets the width and the 14-thick thumb the height. Travel is the width less
// one thumb frame: 150 − 30 / 3 = 140. With a width of 90 and one frame, it becomes 90 − 30 = 60
// after the recalculation. Even disabled, the bar draws its thumb at the start, where (5, 7) is
// probed.
TEST_F(StyleWidgetTest, ATrackBarTakesItsImagesFramesAndSize)
{
    TStyleTrackBar styleBar(QStringLiteral("BarSound"));
    styleBar.ImageFile = QStringLiteral("Pista.png");
    styleBar.ThumbFile = QStringLiteral("Mando.png");
    styleBar.NumGlyphs = 3;
    styleBar.HorzBar = true;
    styleBar.MinSize = 4;
    styleBar.MaxSize = 6;
    TCtrlTrackBar bar;
    styleBar.ApplyTo(&bar);
    EXPECT_EQ(bar.ThumbFrames, 3);
    EXPECT_TRUE(bar.Horizontal);
    EXPECT_EQ(bar.StartCap, 4);
    EXPECT_EQ(bar.EndCap, 6);
    EXPECT_EQ(bar.Width, 150);  // the track's, as Width 0 leaves it
    EXPECT_EQ(bar.Height, 14);
    EXPECT_EQ(bar.Travel, 140);
    styleBar.Width = 90;
    styleBar.NumGlyphs = 0;  // a style without frames: one
    styleBar.ApplyTo(&bar);
    EXPECT_EQ(bar.Width, 90);
    EXPECT_EQ(bar.ThumbFrames, 1);
    bar.RecalcNow();
    EXPECT_EQ(bar.Travel, 60);
    bar.SetEnabled(false);
    TCanvas canvas(200, 40);
    bar.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(5, 7), 0x00FF00u);
}

}  // namespace
