// Text controls and tool-tip areas loaded from element rows of a real book database and painted
// with real fonts; and the demo book's text pages.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DatabaseTest.h"

#include "controls/base/CtrlFactory.h"
#include "controls/fields/CtrlDBText.h"
#include "controls/fields/CtrlDBTooltip.h"
#include "controls/records/Bloque.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "objects/SqlHandle.h"
#include "platform/win32/WinTest.h"
#include "windows/WndBase.h"

#include <QtEndian>

using namespace kovtest;

namespace {

// Builds the element content used below for a text row: each UTF-16 code unit becomes two bytes,
// low byte first, so "Hi" gives 48 00 69 00 and the array is always twice the string's length.
QByteArray Utf16Bytes(const QString& text)
{
    // Uninitialized is enough because the loop writes every one of the text.size() * 2 bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// The data module is not opened in SetUp, so each test can first write its rows or the demo book
// into bookPath and only then call Connect.
class DbTextControlsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        // A fixed 96 pixels per inch makes point sizes give the same pixel heights on any machine;
        // TearDown sets it back to 0.
        TestSetScreenPixelsPerInch(96);
    }
    void TearDown() override
    {
        // The data module is released first, so it no longer holds anything when the shared
        // resources and the database fixture are torn down.
        module.reset();
        TestSetScreenPixelsPerInch(0);
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    void Connect()
    {
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }
    // Needs Connect first, since it runs through module->SqlQueryA; each call commits its own row.
    void InsertElement(int code, int type, const QString& name, const QByteArray& content,
                       const QString& description = QString())
    {
        TIBSQL& statement = module->SqlQueryA;
        SqlHandle handle;
        BindSqlHandle(handle, statement);
        handle.SetSQL(QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                                     "VALUES (:codigo, :tipo, :nombre, :descripcion, :contenido)"));
        handle.SetParamInt(QStringLiteral("codigo"), code);
        handle.SetParamInt(QStringLiteral("tipo"), type);
        handle.SetParamString(QStringLiteral("nombre"), name);
        handle.SetParamString(QStringLiteral("descripcion"), description);
        // isNull rather than isEmpty: only a default-constructed QByteArray, as the empty text and
        // the tool-tip area pass, is stored as NULL; an empty but non-null array still goes
        // through SetBlobData.
        if (content.isNull())
            statement.ParamByName(QStringLiteral("contenido")).Clear();
        else
            statement.ParamByName(QStringLiteral("contenido")).SetBlobData(content);
        handle.Execute();
        handle.Commit();
    }
    std::unique_ptr<TModuloDatos> module;
};

TEST_F(DbTextControlsTest, ATextRowPaintsItsMarkupWithTheLinkWhereItIsHit)
{
    // Flag value 2097154 is 2 + 2^21, so the second text has bit 21 set and keeps anti-aliasing;
    // the third row's llamapag 7 is what the tool-tip area reports as LlamaBlq.
    RunScript(
        bookPath,
        QStringLiteral(
            "INSERT INTO bloque (codigo, nombre) VALUES (10, 'Bloque');\n"
            // The text's row says 320 × 240; anti-aliasing off (flag bit 21 clear).
            "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
            "VALUES (101, 10, 1, 1, 20, 30, 320, 240, 2);\n"
            "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
            "VALUES (102, 10, 2, 2, 20, 200, 100, 50, 2097154);\n"
            "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag) "
            "VALUES (103, 10, 3, 3, 350, 30, 40, 40, 2, 7);\n"));
    // Connect comes after the script, so the block and placement rows are already in the file, and
    // before InsertElement, which needs the module's statement.
    Connect();
    InsertElement(1, etText, QStringLiteral("Texto"),
                  Utf16Bytes(QStringLiteral("<A L><S 24><B>Hola <L 5>IIII<l> y adiós")));
    InsertElement(2, etText, QStringLiteral("Vacío"), QByteArray());
    InsertElement(3, etTooltip, QStringLiteral("Zona"), QByteArray(), QStringLiteral("Una pista rápida"));

    TBloque block;
    block.LoadFromDatabase(10);
    ASSERT_EQ(block.Count(), 3);
    // The items are expected in the rows' orden: text, empty text, then the tool-tip area.
    auto* text = dynamic_cast<TCtrlDBText*>(block.GetItem(0));
    auto* empty = dynamic_cast<TCtrlDBText*>(block.GetItem(1));
    auto* area = dynamic_cast<TCtrlDBTooltip*>(block.GetItem(2));
    ASSERT_TRUE(text && empty && area);
    EXPECT_EQ(text->GetText(), u"<A L><S 24><B>Hola <L 5>IIII<l> y adiós");
    EXPECT_FALSE(text->GetAntiAlias());
    EXPECT_TRUE(empty->GetText().isEmpty());
    EXPECT_TRUE(empty->GetAntiAlias());
    EXPECT_EQ(area->GetHint(), u"Una pista rápida");
    EXPECT_TRUE(area->GetShowHint());
    EXPECT_EQ(area->LlamaBlq, 7);

    // The heights are checked only after this paint, because the controls take their heights from
    // the laid-out text here, not from the rows' 240 and 50.
    TCanvas canvas(400, 300);
    block.Paint(canvas.Graphics.get(), 0, 0);
    // Heights follow the text, not the rows: one line of a 24-point face; nothing for no text.
    EXPECT_GT(text->Height, 20);
    EXPECT_LT(text->Height, 50);
    EXPECT_EQ(empty->Height, 2);

    // Find the link through the owner window's eyes: the first point of each row that the link
    // answers, then its painted pixels.
    struct TSink : TWndBase {
        std::vector<int> Codes;
        void HandleCommand(TWndCommand& command) override { Codes.push_back(int(command.Value)); }
    } window;
    block.SetOwnerWindow(&window);
    // The rectangle starts inverted (left 400, right 0), so the first hit point collapses it onto
    // that pixel, and if nothing is hit, left < right stays false and the assertion below fails.
    RECT link{400, 300, 0, 0};
    for (int y = text->Top; y < text->Top + text->Height; ++y)
        for (int x = text->Left; x < text->Left + text->Width; ++x)
            if (text->ContainsPoint(x, y)) {
                link = RECT{std::min<int>(link.left, x), std::min<int>(link.top, y), std::max<int>(link.right, x + 1),
                            std::max<int>(link.bottom, y + 1)};
            }
    ASSERT_LT(link.left, link.right) << "no link node was hit";
    EXPECT_GT(link.left, text->Left + 30) << "the link follows \"Hola \"";
    // Press and release at the centre of the link's bounding box of hit points.
    text->MouseDown((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    text->MouseUp((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    EXPECT_EQ(window.Codes, std::vector<int>{5});
    // The window is a local declared after the block, so it is destroyed first; detaching it keeps
    // the block from holding a pointer to it.
    block.SetOwnerWindow(nullptr);

    // Alpha is masked off so the colour compares with the 0xRRGGBB values that canvas.Pixel
    // returns.
    const quint32 linkRgb = ColorToGdiColor(TextSettings.ColorLink, 255) & 0xFFFFFFu;
    int linkPixels = 0, strayLinkPixels = 0, darkPixels = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const quint32 pixel = canvas.Pixel(x, y);
            const bool inLink = x >= link.left && x < link.right && y >= link.top && y < link.bottom;
            if (pixel == linkRgb)
                ++(inLink ? linkPixels : strayLinkPixels);
            // With anti-aliasing off, glyph pixels are exactly black or exactly the link colour,
            // so exact comparisons can count them; black pixels inside the link box are not
            // counted.
            if (pixel == 0x000000u && !inLink)
                ++darkPixels;
        }
    EXPECT_GT(linkPixels, 20) << "the link's letters are drawn in the link colour";
    EXPECT_EQ(strayLinkPixels, 0);
    EXPECT_GT(darkPixels, 20) << "the rest of the text is black";
}

TEST_F(DbTextControlsTest, TheDemoBookPagesCarryTheirTexts)
{
    // The demo book must be written before Connect opens the file.
    FillDemoBookFile(bookPath, kDbUser, kDbPassword);
    Connect();
    struct Case {
        int page;
        const char* name;
        // Marks are separated by '|' and split at the loop below, so "<D \"|<N \"" asks for both
        // <D " and <N " in the text.
        const char* marks;  // tags its markup must use
    };
    const Case cases[] = {
        {101, "La raíz", "<M \"|<L 102>|<W 1004"},
        {102, "La luz del sol", "<D \"|<N \"|<E 1004|<X>"},
        {103, "Los vertebrados", "<T 0>|<J>|<G alfa>|<<>|<Y>"},
    };
    for (const Case& c : cases) {
        TPagina page;
        page.LoadFromDatabase(c.page);
        // fromUtf8 because the control names carry accented letters.
        auto* text = dynamic_cast<TCtrlDBText*>(page.FindByName(QString::fromUtf8(c.name)));
        ASSERT_NE(text, nullptr) << c.name;
        for (const QString& mark : QString::fromUtf8(c.marks).split(u'|'))
            EXPECT_TRUE(text->GetText().contains(mark)) << c.name << " " << mark.toStdString();
        TCanvas canvas(640, 680);
        page.Paint(canvas.Graphics.get(), 0, 0);
        EXPECT_GT(text->Height, 30) << c.name;
        EXPECT_GT(text->GetMaxWidth(), 100) << c.name;
    }
    // Page 103 is loaded again to find its tool-tip area, which calls page 101.
    TPagina page;
    page.LoadFromDatabase(103);
    auto* area = dynamic_cast<TCtrlDBTooltip*>(page.FindByName(QStringLiteral("Zona de la pista")));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->LlamaBlq, 101);
    EXPECT_TRUE(area->GetShowHint());
}

}  // namespace
