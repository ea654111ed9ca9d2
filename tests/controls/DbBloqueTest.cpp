// Blocks and pages loaded from a real book database: the element rows become controls in their
// order, frames come from the frame cache, pages bring their bands and background, and the demo
// book's first page paints.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DatabaseTest.h"

#include "controls/base/CtrlFactory.h"
#include "controls/base/CtrlMarco.h"
#include "controls/records/Bloque.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "objects/BookRows.h"
#include "objects/SqlHandle.h"
#include "objects/ValueText.h"
#include "platform/ibx/IBSQL.h"
#include "windows/Background.h"

#include <QBuffer>

using namespace kovtest;

namespace {

// A panel that reads a number from its element path: a path that is no number is malformed
// element data.
class TStubPanel : public TStubField {
public:
    TStubPanel() : TStubField(etPanel) {}
    int Number = 0;
    void ReadElement(const TElementRow& row) override
    {
        TStubField::ReadElement(row);
        Number = ParseIntText(ElementPath);
    }
};

const std::pair<const char*, TCtrlCreateFunc> kStubs[] = {
    {"TCtrlDBImage", [] { return static_cast<TCtrlObject*>(new TStubField(etImage)); }},
    {"TCtrlDBText", [] { return static_cast<TCtrlObject*>(new TStubField(etText)); }},
    {"TCtrlDBLabel", [] { return static_cast<TCtrlObject*>(new TStubField(etLabel)); }},
    {"TCtrlDBPanel", [] { return static_cast<TCtrlObject*>(new TStubPanel); }},
    {"TCtrlDBCheckBox", [] { return static_cast<TCtrlObject*>(new TStubAnswer); }},
};

QByteArray FrameContainer(TCtrlMarco& frame)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    frame.SaveToStream(buffer);
    return buffer.data();
}

class DbBloqueTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        for (const auto& [name, create] : kStubs)
            ASSERT_TRUE(SetControlCreator(QString::fromLatin1(name), create));
    }
    void TearDown() override
    {
        for (const auto& [name, create] : kStubs)
            SetControlCreator(QString::fromLatin1(name), nullptr);
        module.reset();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    void Connect()
    {
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }
    // Runs SQL with blob parameters on the data module and makes it durable.
    void Insert(const QString& sql, std::initializer_list<std::pair<QString, QByteArray>> blobs)
    {
        TIBSQL& statement = module->SqlQueryA;
        SqlHandle handle;
        BindSqlHandle(handle, statement);
        handle.SetSQL(sql);
        for (const auto& [name, bytes] : blobs)
            statement.ParamByName(name).SetBlobData(bytes);
        handle.Execute();
        handle.Commit();
    }
    void PlantBlockFixture()
    {
        RunScript(
            bookPath,
            QStringLiteral(
                "INSERT INTO bloque (codigo, nombre, descripcion, tipo, opciones) VALUES (10, 'Bloque diez', 'Prueba', 3, 256);\n"
                "INSERT INTO bloque (codigo, nombre) VALUES (30, 'Cabecera');\n"
                "INSERT INTO bloque (codigo, nombre) VALUES (31, 'Pie');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, descripcion) VALUES (1, 'Foto', 1, 0, 'foto.png', NULL);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, descripcion) VALUES (2, 'Texto', 4, 272, NULL, 'Una pista');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (3, 'Marcado', 4);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (4, 'Archivo', 0);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (5, 'Guion', 33);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (6, 'Lista', 15);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (7, 'Desconocido', 99);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, ruta) VALUES (8, 'Roto', 8, 'ocho');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, ruta) VALUES (9, 'Panel', 8, '42');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (11, 'Titulo', 11);\n"
                // Block 10: order 1 the linked photo; order 2 twice, by placement code; then the rest.
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag, llamaele, marco) VALUES (105, 10, 3, 2, 50, 60, 70, 80, 3, 0, 0, 7);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag, llamaele, marco) VALUES (101, 10, 1, 1, 10, 20, 30, 40, 2, 20, 0, 0);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag, llamaele, marco) VALUES (102, 10, 2, 2, 11, 21, 31, 41, 0, 0, 0, 99);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (106, 10, 4, 3);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (107, 10, 5, 3);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (108, 10, 6, 3);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (109, 10, 7, 3);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (110, 10, 8, 4);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, flags) VALUES (111, 10, 9, 5, 2);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (112, 30, 11, 1, 5, 6, 100, 20, 2);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, marco) VALUES (113, 31, 1, 1, 7, 8, 100, 20, 2, 7);\n"
                "INSERT INTO pagina (codigo, bloque, seccion, orden, alias, cab_pagina, cab_coorx, cab_coory, cab_flags, pie_pagina, pie_coorx, pie_coory, pie_flags) "
                "VALUES (50, 10, 4, 6, 'pagina-cincuenta', 30, 0, 0, 2, 31, 3, 600, 1);\n"
                "INSERT INTO pagina (codigo, bloque, cab_pagina, pie_pagina) VALUES (51, 10, 0, 31);\n"));
    }
    std::unique_ptr<TModuloDatos> module;
};

QStringList Names(const TCtrlList& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.GetItem(i)->Name;
    return names;
}

TEST_F(DbBloqueTest, ABlockBecomesItsControlsInElementOrder)
{
    PlantBlockFixture();
    Connect();
    TCtrlMarco stored;
    stored.SetShadowSize(3);
    stored.SetBorderColor(0x0000FF);
    Insert(QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (7, :contenido)"),
           {{QStringLiteral("contenido"), FrameContainer(stored)}});

    TBloque block;
    block.LoadFromDatabase(10);
    EXPECT_EQ(block.BlockCode, 10);
    EXPECT_EQ(block.BlockName, u"Bloque diez");
    EXPECT_EQ(block.BlockDescription, u"Prueba");
    EXPECT_EQ(block.BlockType, 3);
    EXPECT_TRUE(block.HasCopyrightOption());
    // Types 0, 33, 15 and 99 make no control; the malformed panel is skipped with its message.
    EXPECT_EQ(Names(block), (QStringList{"Foto", "Texto", "Marcado", "Panel"}));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].text.startsWith(u"Se ha producido un error al crear el elemento \"Roto\":\r\n\r\n"))
        << ShownBoxes()[0].text.toStdString();
    EXPECT_EQ(ShownBoxes()[0].caption, u"Error");

    auto* photo = dynamic_cast<TCtrlDBField*>(block.GetControl(0));
    auto* text = dynamic_cast<TCtrlDBField*>(block.GetControl(1));
    auto* framed = dynamic_cast<TCtrlDBField*>(block.GetControl(2));
    ASSERT_TRUE(photo && text && framed);
    struct Row {
        int element, placement, owner, left, top, width, height, llamaBlq;
        bool visible, locked;
    };
    auto row = [](TCtrlDBField* c) {
        return std::vector<int>{c->ElementCode, c->PlacementCode, c->OwnerBlockCode, c->Left,    c->Top,
                                c->Width,       c->Height,        c->LlamaBlq,       c->Visible, c->Locked};
    };
    EXPECT_EQ(row(photo), (std::vector<int>{1, 101, 10, 10, 20, 30, 40, 20, 1, 0}));
    EXPECT_EQ(row(text), (std::vector<int>{2, 102, 10, 11, 21, 31, 41, 0, 0, 0}));
    EXPECT_EQ(row(framed), (std::vector<int>{3, 105, 10, 50, 60, 70, 80, 0, 1, 1}));
    EXPECT_EQ(photo->ElementPath, u"foto.png");
    EXPECT_EQ(photo->ElementType, etImage);
    EXPECT_EQ(text->Hint, u"Una pista");
    EXPECT_TRUE(text->GetShowHint());
    EXPECT_TRUE(text->Utf8Content && text->CopyrightNotice);
    EXPECT_EQ(photo->PosLT.x, 10);
    EXPECT_EQ(photo->Dimen.cy, 40);

    // The framed control carries the stored frame; a code with no row gives none.
    ASSERT_NE(framed->Frame, nullptr);
    EXPECT_EQ(framed->Frame->Code, 7);
    EXPECT_EQ(framed->Frame->ShadowSize, 3);
    EXPECT_EQ(text->FrameCode, 99);
    EXPECT_EQ(text->Frame, nullptr);
    const RECT hit = framed->GetHitRect();
    EXPECT_EQ((std::vector<int>{hit.left, hit.top, hit.right, hit.bottom}), (std::vector<int>{40, 50, 130, 150}));

    // Marked and unmarked controls: the modified notice.
    EXPECT_TRUE(block.HasMarkedControls && block.HasUnmarkedControls);
    EXPECT_FALSE(block.CopyrightText().isEmpty());

    // Loading again replaces everything; a missing block leaves the record empty.
    block.LoadFromDatabase(12345);
    EXPECT_EQ(block.Count(), 0);
    EXPECT_EQ(block.BlockCode, 0);
    EXPECT_TRUE(block.BlockName.isEmpty());
}

// Placements without an order come first, then by order, equal orders by placement code,
// whatever order the rows were stored in.
TEST_F(DbBloqueTest, PlacementsWithoutAnOrderComeFirst)
{
    PlantBlockFixture();
    RunScript(
        bookPath,
        QStringLiteral("INSERT INTO bloque (codigo, nombre) VALUES (40, 'Orden');\n"
                       "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (41, 'Dos', 4);\n"
                       "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (42, 'Sin orden', 4);\n"
                       "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (43, 'Menos uno', 4);\n"
                       "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (44, 'Dos antes', 4);\n"
                       "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (131, 40, 41, 2);\n"
                       "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (132, 40, 42, NULL);\n"
                       "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (133, 40, 43, -1);\n"
                       "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (130, 40, 44, 2);\n"));
    Connect();
    TBloque block;
    block.LoadFromDatabase(40);
    EXPECT_EQ(Names(block), (QStringList{"Sin orden", "Menos uno", "Dos antes", "Dos"}));
}

TEST_F(DbBloqueTest, TheFrameCacheReadsEachCodeOnceAndRemembersMissingOnes)
{
    Connect();
    ResetDBMarcoCache();
    TCtrlMarco stored;
    stored.SetType(kFrameGradient);
    Insert(QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (3, :contenido)"),
           {{QStringLiteral("contenido"), FrameContainer(stored)}});
    Insert(QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (0, :contenido)"),
           {{QStringLiteral("contenido"), FrameContainer(stored)}});
    TCtrlDBMarco* first = FindDBMarco(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type, kFrameGradient);
    EXPECT_FALSE(first->IsDirty());
    EXPECT_EQ(FindDBMarco(3), first);    // shared
    EXPECT_EQ(FindDBMarco(0), nullptr);  // code 0 is no frame, whatever the table holds

    EXPECT_EQ(FindDBMarco(4), nullptr);
    Insert(QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (4, :contenido)"),
           {{QStringLiteral("contenido"), FrameContainer(stored)}});
    EXPECT_EQ(FindDBMarco(4), nullptr);  // remembered as absent until the cache is reset
    ResetDBMarcoCache();
    EXPECT_NE(FindDBMarco(4), nullptr);
}

TEST_F(DbBloqueTest, APageLoadsItsBandsFlagsAndBackground)
{
    PlantBlockFixture();
    Connect();
    TBackground background;
    background.SetBackMode(bmGradient);
    background.SetGradColor1(0x0000FF);
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    background.SaveToStream(saved);
    Insert(QStringLiteral("UPDATE pagina SET propiedades= :propiedades WHERE codigo= 50"),
           {{QStringLiteral("propiedades"), saved.data()}});

    TPagina page;
    page.LoadFromDatabase(50);
    EXPECT_EQ(page.PageCode, 50);
    EXPECT_EQ(page.GetCode(), 50);
    EXPECT_EQ(page.BlockCode, 10);
    EXPECT_EQ(page.SectionCode, 4);
    EXPECT_EQ(page.PageOrder, 6);
    EXPECT_EQ(page.PageAlias, u"pagina-cincuenta");
    EXPECT_EQ(Names(page), (QStringList{"Foto", "Texto", "Marcado", "Panel"}));
    EXPECT_EQ(Names(*page.HeaderBand), (QStringList{"Titulo"}));
    EXPECT_EQ(Names(*page.FooterBand), (QStringList{"Foto"}));
    // cab_flags 2: printed, not shown; pie_flags 1: shown, not printed.
    EXPECT_EQ((std::vector<bool>{page.HeaderShown, page.HeaderPrinted, page.FooterShown, page.FooterPrinted}),
              (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(page.GetBackground()->BackMode, bmGradient);
    EXPECT_EQ(page.GetBackground()->GradColor1, 0x0000FF);

    // A page's own controls belong to the page's block, a band's to the band.
    EXPECT_EQ(dynamic_cast<TCtrlDBField*>(page.GetControl(0))->OwnerBlockCode, 10);
    EXPECT_EQ(dynamic_cast<TCtrlDBField*>(page.HeaderBand->GetControl(0))->OwnerBlockCode, 30);
    EXPECT_EQ(dynamic_cast<TCtrlDBField*>(page.FooterBand->GetControl(0))->OwnerBlockCode, 31);

    // The footer sits at 3,600: its controls move there when the anchors are applied.
    EXPECT_EQ(page.FooterBand->BandX, 3);
    EXPECT_EQ(page.FooterBand->BandY, 600);
    TCtrlObject* footerPhoto = page.FooterBand->GetControl(0);
    EXPECT_EQ(footerPhoto->Top, 8);
    page.ApplyAnchors(800, 700);
    EXPECT_EQ((std::vector<int>{footerPhoto->Left, footerPhoto->Top}), (std::vector<int>{10, 608}));
    EXPECT_EQ(page.HeaderBand->GetControl(0)->Top, 6);

    // The header is not shown: it takes no input, and the extent leaves it out.
    EXPECT_EQ(page.ControlAt(6, 7), nullptr);
    page.FooterBand->GetControl(0)->SetHint(QStringLiteral("pie"));
    EXPECT_EQ(page.ControlAt(12, 610), page.FooterBand->GetControl(0));
    const RECT extent = page.GetExtent();
    EXPECT_EQ(extent.bottom, 628);  // the footer photo's bottom edge
    page.SetEditMode(true);
    EXPECT_EQ(page.ControlAt(6, 7), nullptr);  // edit mode belongs to the page's own list

    // A page without a header band; then a page code of 0 clears everything.
    page.LoadFromDatabase(51);
    EXPECT_EQ(page.HeaderBand->Count(), 0);
    EXPECT_EQ(page.FooterBand->BandY, 0);
    EXPECT_EQ(page.GetBackground()->BackMode, bmSolid);  // no stored background: plain white
    page.LoadFromDatabase(0);
    EXPECT_EQ(page.Count() + page.HeaderBand->Count() + page.FooterBand->Count(), 0);
    EXPECT_EQ(page.PageCode, 0);
    EXPECT_TRUE(page.PageAlias.isEmpty());
}

TEST_F(DbBloqueTest, PagesShowingTheSameBandsReadOnlyTheirOwnRowsAndBuildTheBandsAfresh)
{
    PlantBlockFixture();
    RunScript(
        bookPath,
        QStringLiteral(
            "INSERT INTO pagina (codigo, bloque, cab_pagina, cab_coorx, cab_coory, cab_flags, pie_pagina, pie_coorx, pie_coory, pie_flags) "
            "VALUES (52, 10, 30, 0, 0, 2, 31, 3, 600, 1);\n"));
    Connect();
    TPagina page;
    page.LoadFromDatabase(50);
    TCtrlObject* header = page.HeaderBand->GetControl(0);
    TCtrlObject* footer = page.FooterBand->GetControl(0);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);

    // The same blocks: a turn is the page's three rows, and the bands are built afresh from the
    // kept rows, so what happened to a band's control on one page does not follow to the next.
    header->Visible = false;
    footer->Left += 50;
    const TIBSQLCounters before = IBSQLCounters();
    page.LoadFromDatabase(52);
    EXPECT_EQ(IBSQLCounters().Runs - before.Runs, 3u);
    EXPECT_EQ(IBSQLCounters().Prepares - before.Prepares, 0u);
    EXPECT_EQ(page.PageCode, 52);
    ASSERT_EQ(page.HeaderBand->Count(), 1);
    ASSERT_EQ(page.FooterBand->Count(), 1);
    EXPECT_TRUE(page.HeaderBand->GetControl(0)->Visible);
    EXPECT_EQ(page.FooterBand->BandY, 600);
    TPagina fresh;
    fresh.LoadFromDatabase(52);
    EXPECT_EQ(page.FooterBand->GetControl(0)->Left, fresh.FooterBand->GetControl(0)->Left);
    EXPECT_EQ(Names(page), (QStringList{"Foto", "Texto", "Marcado", "Panel"}));

    // The footer block elsewhere is read again; no header leaves the band empty.
    page.LoadFromDatabase(51);
    EXPECT_EQ(page.HeaderBand->Count(), 0);
    EXPECT_EQ(page.FooterBand->BandY, 0);
    EXPECT_EQ(Names(*page.FooterBand), (QStringList{"Foto"}));
    EXPECT_EQ(page.FooterBand->GetControl(0)->Top, 8);

    // A cleared page shows nothing of its bands until a page brings them back.
    page.Clear(true);
    EXPECT_EQ(page.HeaderBand->Count() + page.FooterBand->Count(), 0);
    EXPECT_EQ(page.GetExtent().bottom, 0);
    page.LoadFromDatabase(50);
    EXPECT_EQ(Names(*page.HeaderBand), (QStringList{"Titulo"}));
    EXPECT_EQ(Names(*page.FooterBand), (QStringList{"Foto"}));
}

// Notes, when its placement has been read (frame included), whether any statement of the data
// module still had a cursor open: rows are read whole before controls are built from them.
class TCursorProbe : public TStubField {
public:
    TCursorProbe() : TStubField(etText) {}
    void ReadPosition(const TElementRow& row) override
    {
        TStubField::ReadPosition(row);
        ++Probed;
        for (const TIBSQL* sql :
             {&ModuloDatos->SqlMaster, &ModuloDatos->SqlDetail, &ModuloDatos->SqlSubdet, &ModuloDatos->SqlQuery1})
            OpenCursors += sql->CursorOpen() ? 1 : 0;
    }
    static inline int Probed = 0;
    static inline int OpenCursors = 0;
};

TEST_F(DbBloqueTest, ControlsAreBuiltFromRowsWithNoCursorOpen)
{
    PlantBlockFixture();
    Connect();
    ASSERT_TRUE(
        SetControlCreator(QStringLiteral("TCtrlDBText"), [] { return static_cast<TCtrlObject*>(new TCursorProbe); }));
    TPagina page;
    page.LoadFromDatabase(50);
    EXPECT_EQ(TCursorProbe::Probed, 2);  // the two texts of block 10, one of them framed
    EXPECT_EQ(TCursorProbe::OpenCursors, 0);
}

TEST_F(DbBloqueTest, ErrorsOfTheDatabaseItselfReachTheCaller)
{
    PlantBlockFixture();
    Connect();
    module->CloseDatabases();
    TPagina page;
    EXPECT_THROW(page.LoadFromDatabase(50), EDatabaseError);
    TBloque block;
    EXPECT_THROW(block.LoadFromDatabase(10), EDatabaseError);
}

TEST_F(DbBloqueTest, TheDemoPagePaintsItsBackgroundBandsAndFramedControls)
{
    FillDemoBookFile(bookPath, kDbUser, kDbPassword);
    Connect();
    TPagina page;
    page.LoadFromDatabase(101);
    ASSERT_EQ(page.PageCode, 101);
    // The file element makes no control; the header and footer bands carry one each.
    EXPECT_EQ(Names(page), (QStringList{"La raíz", "Foto del tallo", "Recuadro de la hoja",
                                        "Título: Raíz, tallo y hoja", "Texto de la hoja"}));
    EXPECT_EQ(page.HeaderBand->Count(), 1);
    EXPECT_EQ(page.FooterBand->Count(), 1);
    auto* photo = dynamic_cast<TCtrlDBField*>(page.GetControl(1));
    EXPECT_EQ(photo->LlamaBlq, 102);
    EXPECT_TRUE(page.GetControl(2)->GetShowHint());

    constexpr int W = 640, H = 680;
    page.SetAreaSize(W, H);
    page.ApplyAnchors(W, H);
    TCanvas canvas(W, H, 0xFF000000);
    page.GetBackground()->Paint(canvas.Graphics.get());
    page.Paint(canvas.Graphics.get(), 0, 0);

    struct Probe {
        const char* what;
        int x, y;
        quint32 colour;
        int tolerance;
    };
    const Probe probes[] = {
        {"background at the top is white", 630, 1, 0xFFFFFF, 6},
        {"background at the bottom is light blue", 630, 678, 0xA0C8F0, 6},
        {"frame 1 border of the text", 32, 150, 0x000080, 0},
        {"frame 1 mat of the text", 36, 150, 0xFFF0C8, 0},
        {"frame 1 shadow below the text", 200, 210, 0x000000, -1},
        {"the text's own raised border", 40, 150, 0xC0C0C0, 0},
        {"frame 1 border of the linked photo", 372, 100, 0x000080, 0},
        {"the header's gradient frame starts orange", 17, 20, 0xFF8000, 40},
        {"the header's gradient frame ends yellow", 622, 20, 0xFFFF00, 40},
        {"the footer band sits at 640", 20, 650, 0xC0C0C0, 0},
    };
    for (const Probe& p : probes) {
        const quint32 got = canvas.Pixel(p.x, p.y);
        if (p.tolerance < 0) {
            // Only a region that is not the background: darker than the gradient there.
            EXPECT_LT(int((got >> 8) & 0xFF), 0xC0) << p.what;
            continue;
        }
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((p.colour >> shift) & 0xFF), p.tolerance)
                << p.what << QStringLiteral(" got %1").arg(got, 6, 16, QChar('0')).toStdString();
    }
    // The unframed panel has no mat: beside it, the background of its row.
    EXPECT_EQ(canvas.Pixel(39, 300), canvas.Pixel(630, 300));
    EXPECT_EQ(canvas.Pixel(40, 300), 0xC0C0C0u);
}

}  // namespace
