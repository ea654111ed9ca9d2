// A page of a small hostile book, made at test time, within its budgets: stored texts that
// inflate to tens of megabytes, texts far larger than their controls, and large pictures placed
// many times. Each case loads and paints the page twice and at another zoom, and the page's own
// counters show what it inflated, laid out and decoded stayed within the budgets stated here.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DatabaseTest.h"

#include "controls/answers/CtrlDBBlock.h"
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/base/CtrlFactory.h"
#include "controls/base/SharedResources.h"
#include "controls/display/CtrlDBImage.h"
#include "controls/display/CtrlDBLabel.h"
#include "controls/records/Pagina.h"
#include "objects/ElementType.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>
#include <functional>

using namespace kovtest;

namespace {

constexpr int kPage = 50;
constexpr int kBlock = 10;

// The stored form of a control, as a book keeps it in an element's content.
QByteArray Stored(const TBaseObject& control)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    control.SaveToStream(buffer);
    return buffer.data();
}

// A text of that many characters: words of seven letters, a line feed every `lineEvery` words
// (never when 0).
QString BigText(qsizetype chars, int lineEvery)
{
    QString text;
    text.reserve(chars);
    for (int word = 1; text.size() < chars; ++word)
        text += (lineEvery > 0 && word % lineEvery == 0) ? QStringLiteral("palabra\n") : QStringLiteral("palabra ");
    text.truncate(chars);
    return text;
}

QByteArray Png(int side, quint32 colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

class DbPageBudgetTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        RunScript(bookPath, QStringLiteral("INSERT INTO bloque (codigo, nombre) VALUES (%1, 'Hostil');\n"
                                           "INSERT INTO pagina (codigo, bloque) VALUES (%2, %1);\n")
                                .arg(kBlock)
                                .arg(kPage));
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }
    void TearDown() override
    {
        module.reset();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    // An element of that type and content placed `placements` times on the page, 300 x 200 each.
    void Place(int element, int type, const QByteArray& content, int placements)
    {
        Run(QStringLiteral(
                "INSERT INTO elemento (codigo, nombre, tipo_elem, contenido) VALUES (%1, 'e%1', %2, :contenido)")
                .arg(element)
                .arg(type),
            content);
        for (int n = 0; n < placements; ++n)
            Run(QStringLiteral(
                    "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
                    "VALUES (%1, %2, %3, %4, %5, %6, 300, 200, 2)")
                    .arg(element * 1000 + n)
                    .arg(kBlock)
                    .arg(element)
                    .arg(n)
                    .arg(10 * n)
                    .arg(10 * n),
                {});
    }
    void Run(const QString& sql, const QByteArray& blob)
    {
        TIBSQL& statement = module->SqlQueryA;
        SqlHandle handle;
        BindSqlHandle(handle, statement);
        handle.SetSQL(sql);
        if (sql.contains(u":contenido"))
            statement.ParamByName(QStringLiteral("contenido")).SetBlobData(blob);
        handle.Execute();
        handle.Commit();
    }
    // Every layer of the page onto a surface of that size, at that zoom.
    static void Paint(TPagina& page, int width, int height, float zoom = 1)
    {
        TCanvas canvas(width, height);
        page.SetViewport(0, 0, zoom);
        canvas.Graphics->ScaleTransform(zoom, zoom);
        for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
            page.PaintLayer(canvas.Graphics.get(), 0, 0, layer);
    }
    // Paints, clicks and zooms the page as a reader would.
    static void Visit(TPagina& page)
    {
        Paint(page, 800, 600);
        page.MouseMove(20, 20);
        page.MouseDown(20, 20);
        page.MouseUp(20, 20);
        Paint(page, 800, 600, 2.5f);
        Paint(page, 800, 600, 0.5f);
    }
    std::unique_ptr<TModuloDatos> module;
};

// ---- texts ----

struct TTextCase {
    const char* what;
    int type;
    QByteArray (*content)();
    int placements;
    // How many of the placements keep their whole stored text: the rest found the page's
    // budget for inflated text spent and were read as damaged rows.
    int wholeTexts;
    QString (*textOf)(TCtrlObject*);
    int (*layoutsOf)(TCtrlObject*);
};

QString LabelText(TCtrlObject* c) { return dynamic_cast<TCtrlDBLabel*>(c)->GetText(); }
int LabelLayouts(TCtrlObject* c) { return dynamic_cast<TCtrlDBLabel*>(c)->GetPaintedLines().Layouts(); }
QString CaptionText(TCtrlObject* c) { return dynamic_cast<TCtrlDBCheckBox*>(c)->GetCaption(); }
int CaptionLayouts(TCtrlObject* c) { return dynamic_cast<TCtrlDBCheckBox*>(c)->GetCaptionLines().Layouts(); }
QString BlockText(TCtrlObject* c) { return dynamic_cast<TCtrlDBBlock*>(c)->Text; }
int BlockLayouts(TCtrlObject* c) { return dynamic_cast<TCtrlDBBlock*>(c)->GetTextLines().Layouts(); }

constexpr qsizetype kBig = 4 << 20;  // characters: 8 MB of text, from a stored content of kilobytes

QByteArray WrappedLabel()
{
    TCtrlDBLabel label;
    label.SetText(BigText(kBig, 0));
    return Stored(label);
}

QByteArray OneLineLabel()
{
    TCtrlDBLabel label;
    label.SetSingleLine(true);
    label.SetText(QString(kBig, u'x'));
    return Stored(label);
}

QByteArray LongCaption()
{
    TCtrlDBCheckBox box;
    box.SetCaption(BigText(kBig, 0));
    return Stored(box);
}

QByteArray ManyLinesBlock()
{
    TCtrlDBBlockA block;
    block.SetText(BigText(kBig, 3));
    return Stored(block);
}

const TTextCase kTextCases[] = {
    {"wrapped label of 4M characters, 14 times", etLabel, WrappedLabel, 14, 11, LabelText, LabelLayouts},
    {"single-line label of one 4M-character word, 3 times", etLabel, OneLineLabel, 3, 3, LabelText, LabelLayouts},
    {"check box with a 4M-character caption, 3 times", etCheckBox, LongCaption, 3, 3, CaptionText, CaptionLayouts},
    {"joining block of 4M characters in 1.3M lines, 3 times", etBlockA, ManyLinesBlock, 3, 3, BlockText, BlockLayouts},
};

TEST_F(DbPageBudgetTest, LargeTextsStayWithinThePageBudgetsAndAreLaidOutOnce)
{
    for (int i = 0; i < int(std::size(kTextCases)); ++i) {
        const TTextCase& c = kTextCases[i];
        SCOPED_TRACE(c.what);
        RunScript(bookPath, QStringLiteral("DELETE FROM bloque_elemento;\nDELETE FROM elemento;\n"));
        Place(100 + i, c.type, c.content(), c.placements);
        TPagina page;
        page.LoadFromDatabase(kPage);
        ASSERT_EQ(page.Count(), c.placements);
        int whole = 0;
        for (int n = 0; n < page.Count(); ++n)
            whole += c.textOf(page.GetControl(n)).size() == kBig ? 1 : 0;
        EXPECT_EQ(whole, c.wholeTexts);
        EXPECT_LE(page.Budget.InflatedUsed(), TPageBudget::kInflatedBytes);

        Visit(page);
        EXPECT_LE(page.Budget.LaidOutUsed(), TPageBudget::kLaidOutChars);
        Paint(page, 800, 600);
        std::vector<int> layouts;
        for (int n = 0; n < page.Count(); ++n)
            layouts.push_back(c.layoutsOf(page.GetControl(n)));
        // Painting again lays nothing out again.
        Paint(page, 800, 600);
        for (int n = 0; n < page.Count(); ++n)
            EXPECT_EQ(c.layoutsOf(page.GetControl(n)), layouts[n]) << "control " << n;
        // A control that changes size lays its text out once more, within the same budget.
        page.GetControl(0)->SetSize(page.GetControl(0)->Width / 2 + 1, page.GetControl(0)->Height / 2 + 1);
        Paint(page, 800, 600);
        Paint(page, 800, 600);
        EXPECT_LE(c.layoutsOf(page.GetControl(0)), layouts[0] + 1);
        EXPECT_LE(page.Budget.LaidOutUsed(), TPageBudget::kLaidOutChars);
    }
}

TEST(LaidOutTextTest, ALargeTextIsLaidOutOnlyAsFarAsItsBoxShowsIt)
{
    CreateSharedResources();
    TCanvas canvas(400, 300);
    Gdiplus::Font font(QStringLiteral("Arial"), 12);
    const QString text = BigText(TLaidOutText::kLargeText * 8, 0);
    const QString small = BigText(2000, 0);
    struct TCase {
        const char* what;
        const QString* text;
        float height;
        bool whole;
    } cases[] = {
        {"a large text in a box of 100 units shows a few lines", &text, 100, false},
        {"a text of ordinary size is laid out whole however small its box", &small, 10, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TLaidOutText laidOut;
        const QString lines = laidOut.Lines(canvas.Graphics.get(), *c.text, &font, 300, c.height, true);
        QString words = lines;
        words.replace(u'\n', u' ');
        if (c.whole) {
            EXPECT_EQ(words.simplified(), c.text->simplified());
        } else {
            EXPECT_LT(lines.count(u'\n'), 20);
            EXPECT_TRUE(c.text->startsWith(words.left(200)));
        }
    }
    FreeSharedResources();
}

// ---- pictures ----

struct TPictureCase {
    const char* what;
    int distinct;    // pictures of 4096 x 4096 (64 MB decoded each)...
    int placements;  // ...each placed this many times
    int shown;       // placements that show their picture; the rest are over the budget
};

const TPictureCase kPictureCases[] = {
    {"one picture placed 20 times is decoded once", 1, 20, 20},
    {"six different pictures: the first three fit the page", 6, 1, 3},
};

TEST_F(DbPageBudgetTest, PicturesAreDecodedOnceAndWithinThePageBudget)
{
    for (int i = 0; i < int(std::size(kPictureCases)); ++i) {
        const TPictureCase& c = kPictureCases[i];
        SCOPED_TRACE(c.what);
        RunScript(bookPath, QStringLiteral("DELETE FROM bloque_elemento;\nDELETE FROM elemento;\n"));
        for (int p = 0; p < c.distinct; ++p)
            Place(200 + 10 * i + p, etImage, Png(4096, 0xFF000000u | quint32(0x102030 * (i * 8 + p + 1))),
                  c.placements);
        const qint64 decodesBefore = Gdiplus::GetDecodedCacheStats().Decodes;
        TPagina page;
        page.LoadFromDatabase(kPage);
        ASSERT_EQ(page.Count(), c.distinct * c.placements);
        int shown = 0;
        for (int n = 0; n < page.Count(); ++n)
            shown += dynamic_cast<TCtrlDBImage*>(page.GetControl(n))->CurrentPicture() ? 1 : 0;
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(Gdiplus::GetDecodedCacheStats().Decodes - decodesBefore, c.shown);
        EXPECT_LE(page.Budget.Pictures().Used(), Gdiplus::PagePicturePixels);
        EXPECT_EQ(page.Budget.Pictures().Refused(), c.distinct * c.placements - c.shown);
        Visit(page);
        EXPECT_LE(page.Budget.Pictures().Used(), Gdiplus::PagePicturePixels);
    }
}

}  // namespace
