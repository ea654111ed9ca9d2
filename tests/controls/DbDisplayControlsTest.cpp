// The display controls read from element rows of a real book database: the demo book's page of
// links, labels, shapes, a panel and an image viewer, loaded and painted; and the viewer's tool
// bar with the demo style's pictures.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DemoBookTest.h"

#include "controls/display/CtrlDBImage.h"
#include "controls/display/CtrlDBLabel.h"
#include "controls/display/CtrlDBLink.h"
#include "controls/display/CtrlDBPanel.h"
#include "controls/display/CtrlDBShape.h"
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/fields/CtrlDBText.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "windows/FileListItem.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/MainStyleList.h"
#include "windows/Background.h"

#include <QBuffer>
#include <QImage>
#include <set>

using namespace kovtest;

namespace {

// Adds nothing to ConnectedBookTest; each test calls ConnectDemoBook itself before it loads any
// page.
class DbDisplayControlsTest : public ConnectedBookTest {};

TEST_F(DbDisplayControlsTest, TheDemoPageShowsEveryDisplayControl)
{
    ConnectDemoBook();
    TPagina page;
    // The assertion stops the test if the loaded page does not carry the requested code, since
    // every later check reads that page's controls.
    page.LoadFromDatabase(310);
    ASSERT_EQ(page.PageCode, 310);

    std::set<int> shapeTypes;
    int labels = 0, links = 0, panels = 0;
    TCtrlDBImage* viewer = nullptr;
    // Each control is counted only under the first cast that succeeds, and the set keeps distinct
    // ShapeType values, so a shape type used twice counts once.
    for (int i = 0; i < page.Count(); ++i) {
        TCtrlObject* control = page.GetControl(i);
        if (auto* shape = dynamic_cast<TCtrlDBShape*>(control))
            shapeTypes.insert(shape->ShapeType);
        else if (dynamic_cast<TCtrlDBLabel*>(control))
            ++labels;
        else if (dynamic_cast<TCtrlDBLink*>(control))
            ++links;
        else if (dynamic_cast<TCtrlDBPanel*>(control))
            ++panels;
        else if (auto* image = dynamic_cast<TCtrlDBImage*>(control))
            viewer = image;
    }
    // All seven shape types from 0 to 6 must appear on the page; extra shapes of the same type do
    // not change the set.
    EXPECT_EQ(shapeTypes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GE(labels, 2);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(panels, 1);
    // ASSERT rather than EXPECT, because the following lines dereference the viewer, its tool bar
    // and its picture.
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetToolBar(), nullptr);
    ASSERT_NE(viewer->CurrentPicture(), nullptr);
    EXPECT_EQ(viewer->CurrentPicture()->GetWidth(), 400u);
    EXPECT_TRUE(viewer->Proportional);

    // The cast gives null when the named control is missing or is not a label, and the assertion
    // catches that before any of its fields are read.
    auto* linked = dynamic_cast<TCtrlDBLabel*>(page.FindByName(QStringLiteral("Etiqueta con enlace")));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->LlamaBlq, 101);
    EXPECT_FALSE(linked->GetTransparent(kLinkOver));
    EXPECT_EQ(linked->Borders.left, 4);
    auto* hexagon = dynamic_cast<TCtrlDBShape*>(page.FindByName(QStringLiteral("Hexágono")));
    ASSERT_NE(hexagon, nullptr);
    EXPECT_EQ(hexagon->Vertices, 6);

    // The area and the anchors use the same size as the canvas below, so the controls sit where
    // the pixel checks expect them.
    constexpr int W = 640, H = 680;
    page.SetAreaSize(W, H);
    page.ApplyAnchors(W, H);
    page.AttachAll(nullptr, nullptr);
    // The canvas starts opaque black, so a checked pixel that stayed black would show that nothing
    // was painted there.
    TCanvas canvas(W, H, 0xFF000000);
    // The background is painted first so that the controls paint over it.
    page.GetBackground()->Paint(canvas.Graphics.get());
    page.Paint(canvas.Graphics.get(), 0, 0);
    // Takes the bits above bit 16; for the ellipse's 0xFFE080 that gives 0xFF.
    const auto red = [](quint32 rgb) { return int(rgb >> 16); };
    EXPECT_GT(red(canvas.Pixel(44, 190)), 0xF0) << "the gradient rectangle starts white at its left";
    EXPECT_LT(red(canvas.Pixel(154, 190)), 0x60) << "and ends blue at its right";
    EXPECT_EQ(canvas.Pixel(240, 191), 0xFFE080u) << "the ellipse's fill";
    EXPECT_EQ(canvas.Pixel(470, 180), 0x9CD3F5u) << "the garden's sky in the viewer";
    EXPECT_EQ(canvas.Pixel(470, 340), 0x6AB04Cu) << "its grass";

    // The labels of the bands carry their own texts.
    auto* title = dynamic_cast<TCtrlDBLabel*>(page.HeaderBand->FindByName(QStringLiteral("Título del libro")));
    // The title is looked up through HeaderBand, not through the page.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), u"Ciencias de la naturaleza");
    // Undoes the AttachAll above.
    page.DetachAll();
}

// Every page of the demo book shows its title and something beside it; no control shows a
// default caption or stands empty.
TEST_F(DbDisplayControlsTest, EveryDemoPageHasItsTitleAndContent)
{
    ConnectDemoBook();
    // Each entry pairs a page code with the exact title that page must show.
    const std::pair<int, const char*> pages[] = {{101, "Raíz, tallo y hoja"}, {102, "La fotosíntesis"},
                                                 {103, "Vertebrados"},        {300, "Repasa lo aprendido"},
                                                 {104, "Mezclas homogéneas"}, {105, "Mezclas heterogéneas"},
                                                 {106, "Solubilidad"},        {107, "Glosario"},
                                                 {108, "Créditos"},           {310, "Enlaces, formas e imágenes"},
                                                 {201, "El Paleolítico"},     {202, "El Neolítico"},
                                                 {203, "Las pirámides"},      {204, "La polis"},
                                                 {205, "El feudalismo"}};
    for (const auto& [code, title] : pages) {
        // The trace adds the page code to any failure, and an ASSERT inside the loop ends the
        // whole test.
        SCOPED_TRACE(code);
        TPagina page;
        page.LoadFromDatabase(code);
        ASSERT_EQ(page.PageCode, code);
        bool titled = false;
        int content = 0;
        for (int i = 0; i < page.Count(); ++i) {
            TCtrlObject* control = page.GetControl(i);
            // A label whose text equals the title, or a text control whose text contains it, marks
            // the page as titled; any other control, including a label with different text, counts
            // as content.
            if (auto* label = dynamic_cast<TCtrlDBLabel*>(control);
                label && label->GetText() == QString::fromUtf8(title))
                titled = true;
            else if (auto* text = dynamic_cast<TCtrlDBText*>(control);
                     text && text->GetText().contains(QString::fromUtf8(title)))
                titled = true;
            else
                ++content;
            // These checks run apart from the classification above, so they also cover the control
            // that supplied the title.
            if (auto* box = dynamic_cast<TCtrlDBCheckBox*>(control))
                EXPECT_NE(box->GetCaption(), u"Opción") << "a check box without its own caption";
            if (auto* text = dynamic_cast<TCtrlDBText*>(control))
                EXPECT_FALSE(text->GetText().isEmpty()) << "an empty text";
        }
        EXPECT_TRUE(titled) << title;
        EXPECT_GE(content, 1) << "only a title";
    }
}

// The viewer's buttons with the pictures of the demo style, driven by the mouse.
class DemoStyleImageTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        // The dir member is constructed before SetUp runs, so the package file can be built inside
        // it.
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        // The shared resources free the current package at the end of the test.
        StylePackage = new TFileList(path);
    }
    TempDir dir;
};

TEST_F(DemoStyleImageTest, TheToolBarsButtonsTurnThePictureAndChooseTheTool)
{
    TCtrlList list;
    auto* image = new TCtrlDBImage;
    list.Add(image);
    image->Left = 20;
    image->Top = 10;
    image->Width = 200;
    image->Height = 150;
    // A 400 × 300 red PNG encoded in memory becomes the viewer's picture data.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    image->SetPictureData(bytes);
    image->SetCanModify(true);
    TCanvas canvas(300, 400);
    // The list is painted once before the tool bar is looked up and its geometry checked.
    list.Paint(canvas.Graphics.get(), 0, 0);

    TCtrlButtonBar* bar = image->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Width, 24);
    // The bar's right edge is the image's Left + Width, 20 + 200 = 220, so with a width of 24 its
    // Left is 196.
    EXPECT_EQ(bar->Left + bar->Width, 220) << "at the picture's right edge";
    const auto click = [&](int code) {
        TCtrlButton* button = bar->FindButton(code);
        // The click lands 5 pixels inside the button's corner, and a move comes before the press,
        // as a real mouse would give.
        const int x = button->Left + 5, y = button->Top + 5;
        list.MouseMove(x, y);
        list.MouseDown(x, y);
        list.MouseUp(x, y);
    };
    // After the rotation the picture is 300 wide and 400 tall, and the height 266 is 200 × 400 /
    // 300 = 266.67 rounded down.
    click(kImageRotate);
    EXPECT_EQ(image->Height, 266);
    EXPECT_EQ(image->CurrentPicture()->GetWidth(), 300u);
    click(kImageMove);
    EXPECT_EQ(image->Tool, kToolMove);
    EXPECT_TRUE(bar->FindButton(kImageMove)->Down);
    EXPECT_FALSE(bar->FindButton(kImageZoom)->Down) << "the tools are one group";
    // A 20-pixel drag to the left across a 200-wide control showing a 300-wide picture moves the
    // view by 20 × 300 / 200 = 30 picture pixels.
    list.MouseMove(60, 100);
    list.MouseDown(60, 100);
    list.MouseMove(40, 100);
    list.MouseUp(40, 100);
    EXPECT_NEAR(image->View.X, 20 * 300 / 200.0, 0.01) << "a drag on the picture moves it";
    // The drag stays at x 60 to 40, well left of the bar at x 196, so the height is unchanged.
    EXPECT_EQ(image->Height, 266) << "the drag did not reach the buttons";
}

}  // namespace
