// The demo book's page of equations read from a real book database: every formula parses,
// lays out and paints, and the metafile beside them is drawn scaled into its box. The metafile
// control on its own: data too short or malformed draws nothing, and the edit-mode sizing.
#include "tests/fixtures/DemoBookTest.h"

#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/display/CtrlDBMetafile.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoEquations.h"
#include "equations/CtrlDBEquation.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QImage>
#include <QtEndian>

using namespace kovtest;

namespace {

// The fixture adds nothing of its own; it gives the page test ConnectDemoBook and ShownBoxes from
// ConnectedBookTest.
class DbEquationPageTest : public ConnectedBookTest {};

// Colours are judged by channel ranges rather than exact values, so blended pixels of the scaled
// drawing still pass: orange needs strong red, middling green and little blue, and dark blue needs
// blue above 90 with little red or green.
bool Orange(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 90 && qGreen(pixel) < 170 && qBlue(pixel) < 60; }
bool DarkBlue(QRgb pixel) { return qBlue(pixel) > 90 && qRed(pixel) < 60 && qGreen(pixel) < 60; }

TEST_F(DbEquationPageTest, EveryFormulaOfTheDemoPageIsDrawn)
{
    ConnectDemoBook();
    TPagina page;
    // Checking PageCode afterwards confirms that the load found page 320.
    page.LoadFromDatabase(320);
    ASSERT_EQ(page.PageCode, 320);

    // Every control is drawn at offset 0,0, so each control's Left and Top are canvas pixels, and
    // on the white fill any pixel with a gray under 160 is ink of some control.
    QImage canvas(648, 1000, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    Gdiplus::Graphics graphics(&canvas);
    std::vector<TCtrlDBEquation*> equations;
    TCtrlDBMetafile* metafile = nullptr;
    for (int i = 0; i < page.Count(); ++i) {
        TCtrlObject* control = page.GetControl(i);
        if (auto* equation = dynamic_cast<TCtrlDBEquation*>(control))
            equations.push_back(equation);
        else if (auto* picture = dynamic_cast<TCtrlDBMetafile*>(control))
            metafile = picture;
        // Every control of the page is drawn, not only the equations, so the metafile is painted
        // as well.
        control->Draw(&graphics, 0, 0, kLayerMiddle);
    }
    // The streamed text is only built when the expectation fails, which is when the list has a
    // first entry.
    EXPECT_TRUE(ShownBoxes().empty()) << ShownBoxes().front().text.toStdString();
    ASSERT_EQ(equations.size(), 10u);
    // Every opcode appears in some formula.
    QString codes;
    for (TCtrlDBEquation* equation : equations) {
        SCOPED_TRACE(equation->ElementName.toStdString());
        ASSERT_NE(equation->Parser->GetTree(), nullptr);
        // Writing the parsed tree back must give the stored code exactly, so parsing loses
        // nothing.
        EXPECT_EQ(equation->Parser->GetTree()->WriteCode(), equation->Parser->Code);
        EXPECT_GT(equation->Visor->Symbols.Count(), 2);
        EXPECT_EQ(equation->GetFont().GetSize() >= 12, true);
        // At least 21 pixels darker than gray 160 must fall inside each equation's own box.
        int inked = 0;
        for (int y = equation->Top; y < equation->Top + equation->Height; ++y)
            for (int x = equation->Left; x < equation->Left + equation->Width; ++x)
                inked += qGray(canvas.pixel(x, y)) < 160;
        EXPECT_GT(inked, 20);
        codes += equation->GetText();
    }
    // Each character of this string, the space included, must occur in the text of at least one of
    // the ten formulas.
    for (QChar opcode : QStringLiteral("#'gf +-*=dqruopclsim"))
        EXPECT_TRUE(codes.contains(opcode)) << QString(opcode).toStdString();

    // The metafile is stretched from 160 × 120 into its 240 × 180 box.
    ASSERT_NE(metafile, nullptr);
    // From a natural 160 × 120 to the 240 × 180 box is a factor of 1.5 both ways; Left + 120 and
    // Top + 90 is the box's middle.
    EXPECT_EQ(metafile->NaturalWidth, 160);
    EXPECT_EQ(metafile->NaturalHeight, 120);
    ASSERT_FALSE(metafile->Metafile->IsEmpty());
    const QPoint centre(metafile->Left + 120, metafile->Top + 90);
    EXPECT_TRUE(Orange(canvas.pixel(centre))) << std::hex << canvas.pixel(centre);
    EXPECT_TRUE(DarkBlue(canvas.pixel(metafile->Left + 6, metafile->Top + 90)))
        << std::hex << canvas.pixel(metafile->Left + 6, metafile->Top + 90);
    // Six pixels in from the left edge must be dark blue, while two pixels in is still white.
    EXPECT_EQ(canvas.pixel(metafile->Left + 2, metafile->Top + 90), qRgb(255, 255, 255)) << "outside the frame";
}

// Only Type, Name and Content are set, which is all ReadElement needs here to build the metafile.
TElementRow MetafileRow(const QByteArray& content)
{
    TElementRow row;
    row.Type = etMetafile;
    row.Name = QStringLiteral("Dibujo");
    row.Content = content;
    return row;
}

TEST(MetafileControl, DataThatIsNoMetafileDrawsNothing)
{
    const QByteArray good = DemoMetafileContent();
    QByteArray noEnd = good;
    // Each damaged copy starts from the good content, so every case differs from valid data in one
    // way only.
    noEnd.chop(20);  // the end record
    QByteArray overlong = good;
    qToLittleEndian<qint32>(0x7FFFFFF0, overlong.data() + 8 + 108 + 4);  // a record past the data
    QByteArray badSignature = good;
    badSignature[8 + 40] = 'X';
    // Empty data, five bytes, the first 8 or 60 bytes, the end cut off, a size pointing past the
    // data, a changed byte, and 8 zero bytes followed by 200 bytes of 0xFF.
    const QByteArray cases[] = {QByteArray(), QByteArray(5, '\x01'),
                                good.left(8), good.left(60),
                                noEnd,        overlong,
                                badSignature, QByteArray(8, '\0') + QByteArray(200, '\xFF')};
    for (const QByteArray& content : cases) {
        // A fresh control for each case, so no metafile from an earlier case carries over.
        TCtrlDBMetafile control;
        control.ReadElement(MetafileRow(content));
        // Bad data still leaves a metafile object, which must be empty, and painting it must leave
        // the middle of the canvas white.
        ASSERT_NE(control.Metafile, nullptr);
        EXPECT_TRUE(control.Metafile->IsEmpty()) << content.size();
        QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        Gdiplus::Graphics graphics(&canvas);
        control.Paint(&graphics, 0, 0, kLayerMiddle);
        EXPECT_EQ(canvas.pixel(160, 120), qRgb(255, 255, 255));
    }
    // The untouched content, read from byte 8 on, does pass the check, so each failure above comes
    // from the damage done to it.
    EXPECT_TRUE(Gdiplus::IsEnhancedMetafile(QByteArrayView(good).sliced(8)));
}

TEST(MetafileControl, EditModeKeepsToTheNaturalSize)
{
    TEditList list;
    list.EditMode = true;
    auto* control = new TCtrlDBMetafile;
    list.Add(control);
    // Before any content is read, a control added to an edit-mode list is 320 × 240.
    EXPECT_EQ(control->Width, 320);
    EXPECT_EQ(control->Height, 240);
    control->ReadElement(MetafileRow(DemoMetafileContent()));
    control->SetFlags(2 | kFlagMetafileProportional);
    EXPECT_TRUE(control->Stretch);
    EXPECT_TRUE(control->Proportional);
    // Proportional: a new width brings the height along, and the other way round.
    control->SetSize(320, 240);
    // Only the width changed, so the height follows: 80 × 3 / 4 = 60. The next call changes only
    // the height, and the width becomes 90 × 4 / 3 = 120.
    control->SetSize(80, 240);
    EXPECT_EQ(control->Width, 80);
    EXPECT_EQ(control->Height, 60);
    control->SetSize(80, 90);
    EXPECT_EQ(control->Width, 120);
    EXPECT_EQ(control->Height, 90);
    // Without Stretch the box snaps to the natural size when laid out in edit mode only.
    control->SetFlags(2 | kFlagMetafileFixed);
    EXPECT_FALSE(control->Stretch);
    EXPECT_FALSE(control->Proportional);
    // In edit mode, Recalc without graphics snaps the box to the natural 160 × 120.
    control->Recalc(nullptr);
    EXPECT_EQ(control->Width, 160);
    EXPECT_EQ(control->Height, 120);
    // Out of edit mode, Recalc keeps whatever size was set, here 300 × 50.
    list.EditMode = false;
    control->SetSize(300, 50);
    control->Recalc(nullptr);
    EXPECT_EQ(control->Width, 300);
    EXPECT_EQ(control->Height, 50);
}

}  // namespace
