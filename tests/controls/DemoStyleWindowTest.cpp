// Windows painted in the look of the demo's default style package, loaded as style 0 the way the
// reader loads it: a panel over the textured book background with a button from its style, and
// a window framed by the input dialog's nine-grid.
#include "tests/controls/PixelColours.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/TestSupport.h"

#include "controls/widgets/CtrlButton.h"
#include "db/demo/DemoStyle.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndContainer.h"
#include "windows/WndPanel.h"

#include <QColor>

using namespace kovtest;

namespace {

class DemoStyleWindowTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        TestSetScreenSize(1024, 768);
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        styles = std::make_unique<TMainStyleList>(path);
        ASSERT_TRUE(styles->SelectStyle(0));
        ASSERT_NE(StylePackage, nullptr);
    }
    void TearDown() override
    {
        styles.reset();
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
        SharedResourcesTest::TearDown();
    }
    TempDir dir;
    std::unique_ptr<TMainStyleList> styles;
};

// A top-level panel: the base makes child windows, which need a parent.
class TTopPanel : public TWndPanel {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
};

class TTopWindow : public TWndContainer {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
};

quint32 Rgb(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

TEST_F(DemoStyleWindowTest, APanelShowsTheTexturedBookBackgroundAndAStyledButton)
{
    const QImage texture = QImage::fromData(StylePackage->ExtractStream(QStringLiteral("FondoTextura.png"))->data());
    ASSERT_FALSE(texture.isNull());
    auto* panel = new TTopPanel;
    CurrentStyle->MainPanel.BtnBookIndex.CreateButton(panel);
    panel->SetBounds(40, 50, 400, 90);
    panel->Show(true);
    UpdateWindow(panel->Handle);
    const QImage picture = TestWindowPicture(panel->Handle);
    ASSERT_EQ(picture.size(), QSize(400, 90));
    // The texture runs on from the screen's origin: the window shows the part under it.
    for (const QPoint at : {QPoint(3, 4), QPoint(70, 10), QPoint(300, 80), QPoint(31, 60)})
        EXPECT_EQ(Rgb(picture, at.x(), at.y()),
                  texture.pixel((at.x() + 40) % texture.width(), (at.y() + 50) % texture.height()) & 0xFFFFFF)
            << at.x() << "," << at.y();
    // The index button stands where its style puts it, in its normal frame.
    const TStyleButton& index = CurrentStyle->MainPanel.BtnBookIndex;
    EXPECT_EQ(Rgb(picture, index.Left + 6, index.Top + 24), kSurface);
    DestroyWindow(panel->Handle);
}

TEST_F(DemoStyleWindowTest, ADialogFrameStretchesItsTitleBandAndFillsItsCentre)
{
    auto* window = new TTopWindow;
    const TStyleInputDialog& dialog = CurrentStyle->InputDialog;
    window->Background->SetBackInfo(dialog.BackInfo);
    window->Background->SetImage(StylePackage, dialog.BackgImage);
    ASSERT_EQ(window->Background->BackMode, bmNineGrid);
    window->SetBounds(0, 0, 320, 200);
    window->Show(true);
    UpdateWindow(window->Handle);
    const QImage picture = TestWindowPicture(window->Handle);
    // The title band along the whole top edge, the surface in the middle, the frame's border
    // down both sides.
    for (int x : {20, 160, 300})
        EXPECT_EQ(Rgb(picture, x, 15), kFrame) << x;
    for (const QPoint at : {QPoint(160, 100), QPoint(30, 180), QPoint(290, 60)})
        EXPECT_EQ(Rgb(picture, at.x(), at.y()), kSurface) << at.x() << "," << at.y();
    EXPECT_EQ(Rgb(picture, 1, 100), kFrame);
    EXPECT_EQ(Rgb(picture, 318, 100), kFrame);
    DestroyWindow(window->Handle);
}

}  // namespace
