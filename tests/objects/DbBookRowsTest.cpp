// The book-row layer's own contract: every read runs its statement to the end and closes it
// before the caller sees a row, found or not, so whatever the caller does with the rows (build a
// control that looks up its frame, read another block) never meets an open cursor.
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "tests/fixtures/DatabaseTest.h"

#include <functional>

namespace {

// Fixture for the book-row reads. SetUp writes one fixed set of rows and then connects, so each
// test starts on the same data with a connected module whose statements ExpectNoCursorOpen can
// inspect.
class BookRowsTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the script below writes to its bookPath, and the rows
        // are in place before the module connects.
        DatabaseTest::SetUp();
        // The tests trace this data. Block 1 places elements 10, 11 and 12 as placements 100, 101
        // and 102 with orden 3, 1 and 2, and only 100 and 101 name marco 7. Block 2 holds
        // placement 103 alone. Block 3 places element 20 twice (300 and 302) around element 11
        // (301). Page 2 names blocks 2 and 3 in cab_pagina and pie_pagina, while page 1 names
        // neither.
        kovtest::RunScript(
            bookPath,
            QStringLiteral(
                "INSERT INTO bloque (codigo, nombre) VALUES (1, 'Portada');\n"
                "INSERT INTO bloque (codigo, nombre) VALUES (2, 'Segunda');\n"
                "INSERT INTO pagina (codigo, bloque, alias) VALUES (1, 1, 'portada');\n"
                "INSERT INTO marco (codigo, contenido) VALUES (7, 'marco');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, contenido) VALUES (10, 'Foto', 1, 'png');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (11, 'Texto', 4);\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (12, 'Boton', 10);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, marco) VALUES (100, 1, 10, 3, 7);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, marco) VALUES (101, 1, 11, 1, 7);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (102, 1, 12, 2);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (103, 2, 11, 1);\n"
                "INSERT INTO bloque (codigo, nombre) VALUES (3, 'Repetida');\n"
                "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, descripcion, contenido) "
                "VALUES (20, 'Sello', 1, 5, 'img/sello.png', 'Un sello', 'datos');\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx) VALUES (300, 3, 20, 1, 10);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx) VALUES (301, 3, 11, 2, 20);\n"
                "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, llamapag) VALUES (302, 3, 20, 3, 30, 4);\n"
                "INSERT INTO script (codigo, nombre, syntax) VALUES (1, 'Marcar', 'PascalScript');\n"
                "INSERT INTO pagina (codigo, bloque, cab_pagina, pie_pagina, alias) VALUES (2, 1, 2, 3, 'bandas');\n"));
        // A fatal failure here ends SetUp, and Google Test then skips the test body, so no test
        // reads from an unconnected module.
        ASSERT_TRUE(ConnectDatabases(nullptr));
    }

    // Only the six module statements listed are checked, and what labels each failure with the
    // read that ran last.
    void ExpectNoCursorOpen(const char* what)
    {
        for (const TIBSQL* statement : {&module.SqlMaster, &module.SqlDetail, &module.SqlSubdet, &module.SqlQuery1,
                                        &module.SqlQueryA, &module.SqlQuery2})
            EXPECT_FALSE(statement->CursorOpen()) << what;
    }

    // It is built with the fixture, before SetUp. ConnectDatabases and the Read functions take no
    // module, and constructing a TModuloDatos makes it the global ModuloDatos, as
    // ConnectsBothDatabasesWithTheirVersions checks.
    TModuloDatos module;
};

TEST_F(BookRowsTest, EveryReadClosesItsStatementFoundOrNot)
{
    const struct {
        const char* what;
        // Each read folds its own return type (an optional, a vector, an element type, a code)
        // into one bool, so all cases share one check.
        std::function<bool()> read;
        // This is the expected bool. For the reads that return a code, it is the result of the
        // comparison inside read, so "missing alias" expects ReadElementByAlias to give 0 for a
        // name no inserted element has.
        bool found;
    } cases[] = {
        {"page", [] { return ReadPageRow(1).has_value(); }, true},
        {"missing page", [] { return ReadPageRow(99).has_value(); }, false},
        {"block", [] { return ReadBlockRow(1).has_value(); }, true},
        {"missing block", [] { return ReadBlockRow(99).has_value(); }, false},
        {"elements", [] { return !ReadElementRows(1).empty(); }, true},
        {"elements of a missing block", [] { return !ReadElementRows(99).empty(); }, false},
        {"frame", [] { return ReadFrameContent(7).has_value(); }, true},
        {"missing frame", [] { return ReadFrameContent(99).has_value(); }, false},
        {"image", [] { return ReadImageContent(10).has_value(); }, true},
        {"an element that is no image", [] { return ReadImageContent(11).has_value(); }, false},
        {"element type", [] { return ReadElementType(12) == etButton; }, true},
        {"missing element type", [] { return ReadElementType(99).has_value(); }, false},
        {"a type the book holds", [] { return BookHoldsElementType(etText); }, true},
        {"a type the book does not hold", [] { return BookHoldsElementType(etFlash); }, false},
        {"named script", [] { return ReadNamedScript(QStringLiteral("Marcar")).has_value(); }, true},
        {"missing named script", [] { return ReadNamedScript(QStringLiteral("Otro")).has_value(); }, false},
        {"script unit", [] { return ReadScriptUnit(QStringLiteral("Foto")).has_value(); }, false},
        {"page alias", [] { return ReadPageByAlias(QStringLiteral("portada")) == 1; }, true},
        {"element alias", [] { return ReadElementByAlias(QStringLiteral("Boton")) == 12; }, true},
        {"missing alias", [] { return ReadElementByAlias(QStringLiteral("nadie")) != 0; }, false},
        {"language", [] { return ReadLanguageDocument().has_value(); }, false},
    };
    // The cursor check follows every case, found or not, so a read that stops early on an empty
    // result is held to the same rule as one that returns a row.
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(), c.found) << c.what;
        ExpectNoCursorOpen(c.what);
    }
}

// Every placement is read before the rows are handed back, so reads made while using them (a
// control's frame, a second block) change neither the rows nor what those reads find.
TEST_F(BookRowsTest, ABlocksRowsAreWholeBeforeTheyAreUsed)
{
    const std::vector<TElementRow> rows = ReadElementRows(1);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<int> placements;
    for (const TElementRow& row : rows) {
        placements.push_back(row.Placement);
        // Frame is 7 for placements 100 and 101 and 0 for 102, so the frame is read on two of the
        // three passes.
        if (row.Frame)
            EXPECT_EQ(ReadFrameContent(row.Frame), QByteArray("marco"));
        // A second block is read on every pass and must give only placement 103 each time, while
        // rows, already read, stays as checked at the end.
        const std::vector<TElementRow> other = ReadElementRows(2);
        ASSERT_EQ(other.size(), 1u);
        EXPECT_EQ(other[0].Placement, 103);
    }
    // The order follows orden, not codigo: 101 (orden 1), 102 (2), 100 (3).
    EXPECT_EQ(placements, (std::vector<int>{101, 102, 100}));
    // rows[2] is placement 100 of element 10, whose contenido 'png' comes with the row.
    EXPECT_EQ(rows[2].Content, QByteArray("png"));
    ExpectNoCursorOpen("after the block's rows were used");
}

// A page's rows come whole in one read, before anything is built from them: its own block and
// both bands with their elements; a band whose block the caller holds is not read again.
TEST_F(BookRowsTest, APagesRowsComeWholeInOneRead)
{
    const auto placements = [](const TBlockRows& rows) {
        std::vector<int> codes;
        for (const TElementRow& row : rows.Elements)
            codes.push_back(row.Placement);
        return codes;
    };
    // The two zeros hold no band, so page 2's body block 1, header block 2 and footer block 3 are
    // all read.
    const std::optional<TPageRows> rows = ReadPageRows(2, 0, 0);
    // This is checked before any row is touched, since the whole page is read in this one call.
    ExpectNoCursorOpen("page rows");
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->Page.Alias, QStringLiteral("bandas"));
    const struct {
        const char* what;
        const TBlockRows& band;
        int code;
        QString name;
        std::vector<int> placements;
    } bands[] = {
        {"body", rows->Body, 1, QStringLiteral("Portada"), {101, 102, 100}},
        {"header", rows->Header, 2, QStringLiteral("Segunda"), {103}},
        {"footer", rows->Footer, 3, QStringLiteral("Repetida"), {300, 301, 302}},
    };
    for (const auto& band : bands) {
        EXPECT_EQ(band.band.Code, band.code) << band.what;
        ASSERT_TRUE(band.band.Block.has_value()) << band.what;
        EXPECT_EQ(band.band.Block->Name, band.name) << band.what;
        EXPECT_EQ(placements(band.band), band.placements) << band.what;
    }

    // The held codes 2 and 3 match page 2's bands, so neither is read. Each comes back with Code
    // 0, no Block and no elements, as for a page without bands, while the body is still read.
    const std::optional<TPageRows> held = ReadPageRows(2, 2, 3);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->Body.Code, 1);
    for (const TBlockRows* band : {&held->Header, &held->Footer}) {
        EXPECT_EQ(band->Code, 0);
        EXPECT_FALSE(band->Block.has_value());
        EXPECT_TRUE(band->Elements.empty());
    }
    // Page 1 names no header or footer, so both codes are 0 while the page itself is found.
    const std::optional<TPageRows> bare = ReadPageRows(1, 0, 0);
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->Header.Code, 0);
    EXPECT_EQ(bare->Footer.Code, 0);
    EXPECT_FALSE(ReadPageRows(99, 0, 0).has_value());
    ExpectNoCursorOpen("page rows of a missing page");
}

// An element placed more than once is read once per block: every placement still carries the
// element's whole row beside its own place.
TEST_F(BookRowsTest, AnElementPlacedTwiceGivesEachPlacementTheWholeElement)
{
    const std::vector<TElementRow> rows = ReadElementRows(3);
    ASSERT_EQ(rows.size(), 3u);
    // Indices 0 and 2 are the two placements of element 20, and each must carry every element
    // column, not only the first copy read.
    for (int i : {0, 2}) {
        EXPECT_EQ(rows[size_t(i)].Element, 20);
        EXPECT_EQ(rows[size_t(i)].Type, 1);
        EXPECT_EQ(rows[size_t(i)].Options, 5);
        EXPECT_EQ(rows[size_t(i)].Name, QStringLiteral("Sello"));
        EXPECT_EQ(rows[size_t(i)].Path, QStringLiteral("img/sello.png"));
        EXPECT_EQ(rows[size_t(i)].Description, QStringLiteral("Un sello"));
        EXPECT_EQ(rows[size_t(i)].Content, QByteArray("datos"));
    }
    // The second copy keeps its own placement columns: coorx 30 and llamapag 4, where placement
    // 300 has coorx 10 and no llamapag.
    EXPECT_EQ(rows[2].Placement, 302);
    EXPECT_EQ(rows[2].X, 30);
    EXPECT_EQ(rows[2].LlamaPag, 4);
    // The row between the copies reads back its own name and an empty Content, since element 11
    // has no contenido.
    EXPECT_EQ(rows[1].Name, QStringLiteral("Texto"));
    EXPECT_TRUE(rows[1].Content.isEmpty());
}

// An element's texts come back whole and exact at every length the columns hold, around the
// width at which the rows carry them narrow too (a character of several bytes across it
// included), placed once, twice and in a question, empty and missing ones kept apart.
TEST_F(BookRowsTest, ElementTextsOfEveryLengthAreReadWhole)
{
    const QString n = QStringLiteral("\u00f1");     // two bytes in UTF-8
    const QString euro = QStringLiteral("\u20ac");  // three
    // Sizes are UTF-8 bytes. In "256 bytes" there are 128 ñ, 256 a's, and 255 b's plus c, and "257
    // bytes" adds one byte to each. In "a character across 256 bytes", the path (a plus 128 ñ)
    // ends with a ñ on bytes 256 and 257. The description (ab plus 85 euro signs) ends with a euro
    // sign on bytes 255 to 257. The longest case is 750, 3000 and 6000 bytes.
    const struct {
        const char* what;
        QString name, path, description;
    } cases[] = {
        {"short", QStringLiteral("Sello"), QStringLiteral("img/sello.png"), QStringLiteral("Un sello")},
        {"256 bytes", n.repeated(128), QString(256, u'a'), QString(255, u'b') + QStringLiteral("c")},
        {"257 bytes", n.repeated(128) + QStringLiteral("x"), QString(257, u'a'), QString(257, u'd')},
        {"a character across 256 bytes", QStringLiteral("a") + euro.repeated(85) + QStringLiteral("z"),
         QStringLiteral("a") + n.repeated(128), QStringLiteral("ab") + euro.repeated(85)},
        {"as long as the columns hold", euro.repeated(250), euro.repeated(1000), euro.repeated(2000)},
        {"empty", QString(), QStringLiteral(""), QString()},
    };
    QString script;
    // A null QString becomes SQL NULL and any other text a quoted literal, so the empty case
    // stores a NULL name, an empty path and a NULL description. The texts are spliced in
    // unescaped, so none may hold a single quote.
    const auto literal = [](const QString& text) {
        return text.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + text + QStringLiteral("'");
    };
    // Case i becomes element 50+i, with contenido 'c' plus that code. For example, i = 2 gives
    // element 52, placements 504 and 505, and question row 602.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int element = 50 + i;
        script += QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, ruta, descripcion, contenido) "
                                 "VALUES (%1, %2, 4, %3, %4, 'c%1');\n")
                      .arg(element)
                      .arg(literal(cases[i].name), literal(cases[i].path), literal(cases[i].description));
        // Each placement's orden equals its codigo, so block 5 reads back in case order, with the
        // two copies of case i at 2i and 2i+1.
        for (int copy : {0, 1})
            script += QStringLiteral(
                          "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (%1, 5, %2, %1);\n")
                          .arg(500 + 2 * i + copy)
                          .arg(element);
        script += QStringLiteral(
                      "INSERT INTO pregunta_elemento (codigo, pregunta, elemento, orden) VALUES (%1, 6, %2, %1);\n")
                      .arg(600 + i)
                      .arg(element);
    }
    // A placement of an element that is gone places nothing.
    script +=
        QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden) VALUES (599, 5, 98, 0);\n"
                       "INSERT INTO pregunta_elemento (codigo, pregunta, elemento, orden) VALUES (699, 6, 98, 0);\n");
    kovtest::RunScript(bookPath, script);

    // Element 98 was never inserted, so its placements 599 and 699 must drop out: 12 placed rows
    // and 6 asked rows, not 13 and 7.
    const std::vector<TElementRow> placed = ReadElementRows(5);
    const std::vector<TElementRow> asked = ReadQuestionElementRows(6);
    ASSERT_EQ(placed.size(), 2 * std::size(cases));
    ASSERT_EQ(asked.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const TElementRow* row : {&placed[2 * i], &placed[2 * i + 1], &asked[i]}) {
            EXPECT_EQ(row->Element, int(50 + i)) << cases[i].what;
            EXPECT_EQ(row->Name, cases[i].name) << cases[i].what;
            // QString's == counts a null and an empty string as equal, so this line is what tells
            // a NULL name from an empty one.
            EXPECT_EQ(row->Name.isNull(), cases[i].name.isNull()) << cases[i].what;
            EXPECT_EQ(row->Path, cases[i].path) << cases[i].what;
            EXPECT_EQ(row->Description, cases[i].description) << cases[i].what;
            EXPECT_EQ(row->Description.isNull(), cases[i].description.isNull()) << cases[i].what;
            // For example, the last case, element 55, must read back "c55", tying each row to its
            // own element.
            EXPECT_EQ(row->Content, QByteArray("c") + QByteArray::number(int(50 + i))) << cases[i].what;
        }
    ExpectNoCursorOpen("after texts of every length");
}

}  // namespace
