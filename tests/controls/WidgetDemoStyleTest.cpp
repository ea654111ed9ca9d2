// Widgets dressed from the demo's default style package and painted into images probed by
// pixel: a dialog button in each state, the list box's scroll bar, a player's track bar and a
// panel filled with a dialog frame.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/TestSupport.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlPanel.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "db/demo/DemoStyle.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"

#include <QColor>

using namespace kovtest;

namespace {

// The expected hover colour is the base colour made 30% lighter by QColor::lighter(130), masked to
// 24 bits to match what Pixel returns.
const quint32 kHover = QColor(0xF2, 0xA1, 0x54).lighter(130).rgb() & 0xFFFFFF;

class DemoStyleWidgetTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        // The shared resources free the current package at the end of the test.
        StylePackage = new TFileList(path);
        ASSERT_GT(StylePackage->Count(), 0);
    }
    quint32 Probe(TCtrlObject& control, int x, int y)
    {
        // A fresh white canvas for each probe, so nothing drawn by an earlier probe can show
        // through.
        TCanvas canvas(300, 200);
        control.Draw(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        return canvas.Pixel(x, y);
    }
    TempDir dir;
};

TEST_F(DemoStyleWidgetTest, ADialogButtonShowsEachStateFrame)
{
    TCtrlButton button;
    button.SetImageName(QStringLiteral("DlgAceptar.png"));
    ASSERT_NE(button.GetImage(), nullptr);
    EXPECT_EQ(button.Width, 64);
    EXPECT_EQ(button.Height, 24);
    button.MoveTo(20, 30);
    // The button is 64×24 at (20,30), so (28,42) lies inside its frame while (10,42) is left of
    // it.
    EXPECT_EQ(Probe(button, 28, 42), kSurface);
    button.MouseMove(40, 40);
    EXPECT_EQ(Probe(button, 28, 42), kHover);
    button.MouseDown(40, 40);
    EXPECT_EQ(Probe(button, 28, 42), kAccent);
    button.SetEnabled(false);
    EXPECT_EQ(Probe(button, 28, 42), kDisabled);
    EXPECT_EQ(Probe(button, 10, 42), 0xFFFFFFu);
}

TEST_F(DemoStyleWidgetTest, AListBoxScrollBarShowsTrackAndThumb)
{
    TCtrlListBox list;
    TCtrlScrollBar* bar = list.GetScrollBar();
    ASSERT_NE(bar->GetImage(), nullptr);
    list.MoveTo(10, 10);
    list.SetSize(150, 160);
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("Fila %1").arg(i);
    list.SetItems(rows);
    // The list works out its page only when drawn, so the scroll bar's visibility and layout are
    // read after one draw.
    Probe(list, 0, 0);  // learns the page
    ASSERT_TRUE(bar->Visible);
    EXPECT_EQ(bar->Width, 14);
    const int x = bar->Left + 7;
    const int thumbMiddle = bar->Top + bar->ThumbOffset + bar->ThumbLength / 2;
    EXPECT_EQ(Probe(list, x, thumbMiddle), kFrame);
    // The bottom 14 pixels hold the second arrow, so going 6 pixels further up lands on the bare
    // track.
    EXPECT_EQ(Probe(list, x, bar->Top + bar->Height - 14 - 6), kMid);  // the track above the second arrow
}

TEST_F(DemoStyleWidgetTest, APlayersTrackBarShowsTrackAndThumbFrames)
{
    TCtrlTrackBar bar;
    bar.SetThumbFrames(4);
    bar.LoadImages(StylePackage, QStringLiteral("VideoBarra.png"), QStringLiteral("VideoCursor.png"));
    bar.SetWidth(200);
    bar.RecalcNow();
    bar.MoveTo(10, 10);
    bar.SetMax(100);
    bar.SetPosition(50);  // thumb at 10 + 94
    // The probe row y 16 is 6 pixels into the 12-pixel bar at top 10.
    EXPECT_EQ(bar.Height, 12);
    EXPECT_EQ(Probe(bar, 110, 16), kSurface);
    EXPECT_EQ(Probe(bar, 40, 16), kMid);
    bar.MouseMove(110, 16);
    EXPECT_EQ(Probe(bar, 110, 16), kAccent);
    bar.SetEnabled(false);
    // A disabled thumb is drawn light grey, whatever its frames hold.
    EXPECT_EQ(Probe(bar, 110, 16), QColor(Qt::lightGray).rgb() & 0xFFFFFF);
}

TEST_F(DemoStyleWidgetTest, APanelFilledWithADialogFrame)
{
    TCtrlPanel panel;
    panel.SetFillMode(kFillImage);
    panel.LoadImage(StylePackage, QStringLiteral("DialogoA.png"));
    panel.SetBrdSize(0);
    panel.MoveTo(10, 10);
    panel.RecalcNow();
    // With fill mode image and no border, the panel takes its width from the dialog frame picture.
    EXPECT_EQ(panel.Width, 96);
    EXPECT_EQ(Probe(panel, 58, 80), kSurface);
    EXPECT_EQ(Probe(panel, 58, 25), kFrame);
}

}  // namespace
