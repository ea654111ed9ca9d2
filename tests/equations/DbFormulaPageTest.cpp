// The demo book's page of formulas read from a real book database: both plots compute and draw
// their meshes, and the geometry plane comes back with its stored lines.
#include "tests/fixtures/DemoBookTest.h"

#include "controls/base/CtrlList.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "equations/CtrlDBFunc3D.h"
#include "equations/CtrlDBGeoPlane.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QImage>

using namespace kovtest;

namespace {

class DbFormulaPageTest : public ConnectedBookTest {};

TEST_F(DbFormulaPageTest, PlotsAndPlaneOfTheDemoPageAreDrawn)
{
    ConnectDemoBook();
    TPagina page;
    page.LoadFromDatabase(360);
    ASSERT_EQ(page.PageCode, 360);

    QImage canvas(648, 1000, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    Gdiplus::Graphics graphics(&canvas);
    std::vector<TCtrlDBFunc3D*> plots;
    TCtrlDBGeoPlane* plane = nullptr;
    for (int i = 0; i < page.Count(); ++i) {
        TCtrlObject* control = page.GetControl(i);
        if (auto* plot = dynamic_cast<TCtrlDBFunc3D*>(control))
            plots.push_back(plot);
        else if (auto* p = dynamic_cast<TCtrlDBGeoPlane*>(control))
            plane = p;
        control->Draw(&graphics, 0, 0, kLayerMiddle);
    }
    EXPECT_TRUE(ShownBoxes().empty());
    ASSERT_EQ(plots.size(), 2u);
    for (TCtrlDBFunc3D* plot : plots) {
        EXPECT_FALSE(plot->HasError()) << plot->ElementName.toStdString() << ": " << plot->ErrorMessage().toStdString();
        EXPECT_TRUE(plot->IsAnimated()) << plot->ElementName.toStdString();
        // Ink about the plot's centre.
        int ink = 0;
        for (int y = plot->Top; y < plot->Top + plot->Height; ++y)
            for (int x = plot->Left; x < plot->Left + plot->Width; ++x)
                ink += canvas.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 500) << plot->ElementName.toStdString();
    }
    EXPECT_EQ(plots[0]->ColumnCount() * plots[0]->RowCount(), 25 * 25);
    EXPECT_EQ(plots[1]->Type, 1);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->Cols, 8);
    EXPECT_EQ(plane->Width, 7 + 8 * 24 + 16);  // the buttons start 4 pixels into their 16
    ASSERT_EQ(plane->Lines.Count(), 2);
    EXPECT_EQ(plane->Line(1)->CoordX2, 7);
}

}  // namespace
