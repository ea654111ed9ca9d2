/*
 * Reads the book database into plain row structures: pages with their body, header and footer
 * blocks and the elements placed on them, element contents and scripts, lookups by alias, and
 * dictionary, media and exam lists. Each function binds a SqlHandle to one of the data module's
 * shared statements, runs one query and closes it through a scope guard, so an exception or an
 * early return leaves the statement closed. The page road keeps its three queries prepared on
 * SqlSubdet, SqlMaster and SqlDetail. Element rows are sorted in memory, and an element placed
 * twice shares one content. Without a data module, most functions answer empty, nullopt or 0;
 * ReadElementScript raises EDatabaseError instead.
 */
#include "objects/BookRows.h"

#include "objects/BaseDatos.h"
#include "objects/ElementType.h"
#include "objects/ListObject.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace {

// Every page column that PageRow reads, looked up by the page code.
const QString kPageSql = QStringLiteral(
    "SELECT codigo, bloque, seccion, cab_pagina, cab_coorx, cab_coory, cab_flags, pie_pagina, pie_coorx, "
    "pie_coory, pie_flags, propiedades, orden, alias FROM pagina WHERE codigo= :codigo");
const QString kBlockSql =
    QStringLiteral("SELECT codigo, nombre, descripcion, tipo, opciones FROM bloque WHERE codigo= :codigo");
// Every placement of a block joined to its element, with no ORDER BY; OrderedElementRows sorts the
// rows.
const QString kElementsSql = QStringLiteral(
    "SELECT EL.codigo as elemento, EL.nombre as nombre, EL.opciones as opciones, EL.contenido as contenido, "
    "EL.tipo_elem as tipo_elem, EL.ruta as ruta, EL.descripcion as descripcion, BE.codigo as codigo, "
    "BE.bloque as bloque, BE.coorx as coorx, BE.coory as coory, BE.altura as altura, BE.ancho as ancho, "
    "BE.flags as flags, BE.llamapag as llamapag, BE.llamaele as llamaele, BE.marco as marco, BE.orden as orden "
    "FROM bloque_elemento BE INNER JOIN elemento EL ON BE.elemento= EL.codigo "
    "WHERE BE.bloque= :codigo");
// The same columns as kElementsSql except bloque, here for the placements of a question, so
// TElementColumns fits both queries.
const QString kQuestionElementsSql = QStringLiteral(
    "SELECT EL.codigo as elemento, EL.nombre as nombre, EL.opciones as opciones, EL.contenido as contenido, "
    "EL.tipo_elem as tipo_elem, EL.ruta as ruta, EL.descripcion as descripcion, PE.codigo as codigo, "
    "PE.coorx as coorx, PE.coory as coory, PE.altura as altura, PE.ancho as ancho, "
    "PE.flags as flags, PE.llamapag as llamapag, PE.llamaele as llamaele, PE.marco as marco, PE.orden as orden "
    "FROM pregunta_elemento PE INNER JOIN elemento EL ON PE.elemento= EL.codigo "
    "WHERE PE.pregunta= :codigo");
const QString kFrameSql = QStringLiteral("SELECT contenido FROM marco WHERE codigo= :codigo");
const QString kImageSql =
    QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo and tipo_elem= :tipo_elem");
// The element type the image query requires, so an element of another type with that code yields
// no content.
constexpr int kImageElement = 1;
const QString kElementContentSql = QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo");
const QString kElementScriptSql = QStringLiteral("SELECT contenido, opciones FROM elemento WHERE codigo= :codigo");
const QString kNamedScriptSql = QStringLiteral("SELECT contenido, syntax FROM script WHERE nombre= :nombre");
const QString kScriptUnitSql =
    QStringLiteral("SELECT contenido FROM elemento WHERE nombre= :nombre and tipo_elem= :tipo_elem");
const QString kPageByAliasSql = QStringLiteral("SELECT codigo FROM pagina WHERE alias= :alias");
// Tried in order, block placements first and then question placements. Each finds a placement of
// an element of the given type named by the alias, and returns the element that placement calls
// (llamaele).
const QString kReferenceSql[] = {
    QStringLiteral("SELECT P.llamaele as elemento FROM bloque_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
    QStringLiteral("SELECT P.llamaele as elemento FROM pregunta_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
};
const QString kElementByNameSql = QStringLiteral("SELECT codigo as elemento FROM elemento WHERE nombre= :alias");
const QString kLanguageSql = QStringLiteral("SELECT guid, contenido FROM idioma");

// Copies the current row of the page query; Properties stays empty when propiedades is NULL.
TPageRow PageRow(SqlHandle& sql)
{
    TPageRow row;
    row.Block = sql.FieldInt(QStringLiteral("bloque"));
    row.Header = sql.FieldInt(QStringLiteral("cab_pagina"));
    row.Footer = sql.FieldInt(QStringLiteral("pie_pagina"));
    row.HeaderX = sql.FieldInt(QStringLiteral("cab_coorx"));
    row.HeaderY = sql.FieldInt(QStringLiteral("cab_coory"));
    row.FooterX = sql.FieldInt(QStringLiteral("pie_coorx"));
    row.FooterY = sql.FieldInt(QStringLiteral("pie_coory"));
    row.HeaderFlags = sql.FieldInt(QStringLiteral("cab_flags"));
    row.FooterFlags = sql.FieldInt(QStringLiteral("pie_flags"));
    row.Section = sql.FieldInt(QStringLiteral("seccion"));
    row.Alias = sql.FieldString(QStringLiteral("alias"));
    row.Order = sql.FieldInt(QStringLiteral("orden"));
    if (!sql.IsNull(QStringLiteral("propiedades")))
        row.Properties = sql.Field(QStringLiteral("propiedades")).AsBytes();
    return row;
}

// Declared ahead because ReadElementRows and ReadQuestionElementRows call it before its
// definition.
std::vector<TElementRow> OrderedElementRows(SqlHandle& sql);

// The element queries' columns, found by name once for all the rows of a run: a page of many
// elements spent a good part of its loading looking up the same names for every row.
struct TElementColumns {
    explicit TElementColumns(SqlHandle& sql)
        : Element(sql.Field(QStringLiteral("elemento"))), Placement(sql.Field(QStringLiteral("codigo"))),
          Type(sql.Field(QStringLiteral("tipo_elem"))), Options(sql.Field(QStringLiteral("opciones"))),
          Name(sql.Field(QStringLiteral("nombre"))), Path(sql.Field(QStringLiteral("ruta"))),
          Description(sql.Field(QStringLiteral("descripcion"))), Content(sql.Field(QStringLiteral("contenido"))),
          LlamaPag(sql.Field(QStringLiteral("llamapag"))), LlamaEle(sql.Field(QStringLiteral("llamaele"))),
          Frame(sql.Field(QStringLiteral("marco"))), X(sql.Field(QStringLiteral("coorx"))),
          Y(sql.Field(QStringLiteral("coory"))), Width(sql.Field(QStringLiteral("ancho"))),
          Height(sql.Field(QStringLiteral("altura"))), Flags(sql.Field(QStringLiteral("flags"))),
          Order(sql.Field(QStringLiteral("orden")))
    {
    }
    TIBXSQLVAR &Element, &Placement, &Type, &Options, &Name, &Path, &Description, &Content, &LlamaPag, &LlamaEle,
        &Frame, &X, &Y, &Width, &Height, &Flags, &Order;
};

// The placement's own columns; the element's come from ReadElement or an earlier row.
TElementRow PlacementRow(const TElementColumns& c)
{
    TElementRow row;
    row.Element = c.Element.AsInteger();
    row.Placement = c.Placement.AsInteger();
    row.LlamaPag = c.LlamaPag.AsInteger();
    row.LlamaEle = c.LlamaEle.AsInteger();
    row.Frame = c.Frame.AsInteger();
    row.X = c.X.AsInteger();
    row.Y = c.Y.AsInteger();
    row.Width = c.Width.AsInteger();
    row.Height = c.Height.AsInteger();
    row.Flags = c.Flags.AsInteger();
    return row;
}

// Reads the element's own columns, the content blob among them. Only the first row of each element
// comes here.
void ReadElement(const TElementColumns& c, TElementRow& row)
{
    row.Type = c.Type.AsInteger();
    row.Options = c.Options.AsInteger();
    row.Name = c.Name.AsString();
    row.Path = c.Path.AsString();
    row.Description = c.Description.AsString();
    row.Content = c.Content.AsBytes();
}

void CopyElement(const TElementRow& from, TElementRow& row)
{
    row.Type = from.Type;
    row.Options = from.Options;
    row.Name = from.Name;
    row.Path = from.Path;
    row.Description = from.Description;
    row.Content = from.Content;  // shared, not copied
}

// The page road's three queries each keep a statement of the data module prepared between
// turns: only the code changes. Another use of the statement prepares it again.
void OpenKept(SqlHandle& sql, TIBSQL& statement, const QString& text, int code)
{
    BindSqlHandle(sql, statement);
    // On a repeated page turn the text matches, so SetSQL is skipped and only the code parameter
    // changes. Text left by another user of the statement is set again.
    if (statement.SQL() != text)
        sql.SetSQL(text);
    sql.SetParamInt(QStringLiteral("codigo"), code);
    sql.Open();
}

// The first row's code of a lookup by alias (of elements of the type, when one is given).
std::optional<int> LookUpCode(const QString& text, const QString& column, const QString& alias, int type = 0)
{
    // Callers check ModuloDatos before calling; this function uses it directly.
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(text);
    // A type of 0 sets no tipo_elem parameter, for the query that has none.
    if (type)
        sql.SetParamInt(QStringLiteral("tipo_elem"), type);
    sql.SetParamString(QStringLiteral("alias"), alias);
    sql.Open();
    // Closes the query on every exit, including an empty result and a FieldInt that throws.
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldInt(column);
}

}  // namespace

// nullopt when the module is missing or no page has the code.
std::optional<TPageRow> ReadPageRow(int pageCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlSubdet, kPageSql, pageCode);
    // Closes the statement itself while its text stays set, so the next page turn finds kPageSql
    // already in place.
    const auto close = qScopeGuard([] { ModuloDatos->SqlSubdet.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return PageRow(sql);
}

// Name, description, type and options of one block, read on the kept SqlMaster statement.
std::optional<TBlockRow> ReadBlockRow(int blockCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlMaster, kBlockSql, blockCode);
    const auto close = qScopeGuard([] { ModuloDatos->SqlMaster.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return TBlockRow{sql.FieldString(QStringLiteral("nombre")), sql.FieldString(QStringLiteral("descripcion")),
                     sql.FieldInt(QStringLiteral("tipo")), sql.FieldInt(QStringLiteral("opciones"))};
}

// The elements of one block in the order OrderedElementRows gives, read on SqlDetail.
std::vector<TElementRow> ReadElementRows(int blockCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlDetail, kElementsSql, blockCode);
    const auto close = qScopeGuard([] { ModuloDatos->SqlDetail.Close(); });
    return OrderedElementRows(sql);
}

namespace {

// A code of 0 or below, or the code the caller already holds, gives empty rows with Code 0 and
// runs no query. With heldCode 12, a page whose header is 12 reads no header. A missing block
// still sets Code, with Block empty and no elements read.
TBlockRows ReadBlockRows(int blockCode, int heldCode = 0)
{
    TBlockRows rows;
    if (blockCode <= 0 || blockCode == heldCode)
        return rows;
    rows.Block = ReadBlockRow(blockCode);
    if (rows.Block)
        rows.Elements = ReadElementRows(blockCode);
    rows.Code = blockCode;
    return rows;
}

}  // namespace

// nullopt only when the page row is missing. The blocks are read after the page query has closed:
// body, then header, then footer.
std::optional<TPageRows> ReadPageRows(int pageCode, int heldHeader, int heldFooter)
{
    std::optional<TPageRow> page = ReadPageRow(pageCode);
    if (!page)
        return std::nullopt;
    TPageRows rows;
    rows.Body = ReadBlockRows(page->Block);
    rows.Header = ReadBlockRows(page->Header, heldHeader);
    rows.Footer = ReadBlockRows(page->Footer, heldFooter);
    // Moved last, because the block reads above use the page's codes.
    rows.Page = std::move(*page);
    return rows;
}

// Shares SqlDetail with ReadElementRows, so switching between a block and a question sets the
// query text again.
std::vector<TElementRow> ReadQuestionElementRows(int questionCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlDetail, kQuestionElementsSql, questionCode);
    const auto close = qScopeGuard([] { ModuloDatos->SqlDetail.Close(); });
    return OrderedElementRows(sql);
}

namespace {

std::vector<TElementRow> OrderedElementRows(SqlHandle& sql)
{
    std::vector<TElementRow> rows;
    // Ordered here rather than by the database: its sort copies every row with its text
    // columns at their full declared width, which made loading a large page grow many times
    // faster than its rows. The order is the database's: "orden" with empty ones first, then
    // the placement code.
    struct TKeyed {
        // False for a NULL orden. Since false sorts before true, those rows come first.
        bool hasOrder;
        int order;
        TElementRow row;
    };
    std::vector<TKeyed> keyed;
    const TElementColumns columns(sql);
    // An element placed many times on a page is read once: its content blob and texts are the
    // same in every row of one run, and reading them again was most of what such a row cost.
    std::unordered_map<int, size_t> firstRow;
    for (; !sql.Eof(); sql.Next()) {
        TKeyed& k =
            keyed.emplace_back(TKeyed{!columns.Order.IsNull(), columns.Order.AsInteger(), PlacementRow(columns)});
        // Indexes, not pointers, because emplace_back may reallocate keyed. try_emplace keeps the
        // first row's index when the element was seen before.
        const auto [found, first] = firstRow.try_emplace(k.row.Element, keyed.size() - 1);
        if (first)
            ReadElement(columns, k.row);
        else
            CopyElement(keyed[found->second].row, k.row);
    }
    // Example: a NULL orden on placement 5, orden 2 on placement 3 and orden 1 on placement 9 come
    // out in the order 5, 9, 3.
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        return std::tie(a.hasOrder, a.order, a.row.Placement) < std::tie(b.hasOrder, b.order, b.row.Placement);
    });
    // The rows are moved out of keyed rather than copied.
    rows.reserve(keyed.size());
    for (TKeyed& k : keyed)
        rows.push_back(std::move(k.row));
    return rows;
}

}  // namespace

// A frame's content by its code; nullopt when the module is missing or no frame has that code.
std::optional<QByteArray> ReadFrameContent(int frameCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(kFrameSql, QStringLiteral("codigo"), frameCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.Field(QStringLiteral("contenido")).AsBytes();
}

// nullopt also when the code names an element that is not an image.
std::optional<QByteArray> ReadImageContent(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kImageSql);
    sql.SetParamInt(QStringLiteral("codigo"), elementCode);
    sql.SetParamInt(QStringLiteral("tipo_elem"), kImageElement);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.Field(QStringLiteral("contenido")).AsBytes();
}

// Any element type, unlike ReadImageContent.
std::optional<QByteArray> ReadElementContent(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kElementContentSql);
    sql.SetParamInt(QStringLiteral("codigo"), elementCode);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.Field(QStringLiteral("contenido")).AsBytes();
}

std::optional<int> ReadElementType(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT tipo_elem FROM elemento WHERE codigo= :codigo"), QStringLiteral("codigo"),
                      elementCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldInt(QStringLiteral("tipo_elem"));
}

// FIRST 1 stops at one row, because only whether any element of the type exists matters.
bool BookHoldsElementType(int elementType)
{
    if (!ModuloDatos)
        return false;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT FIRST 1 codigo FROM elemento WHERE tipo_elem= :tipo_elem"),
                      QStringLiteral("tipo_elem"), elementType);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return !sql.Eof();
}

// Type, path, options and name of one element; nullopt when no element has the code.
std::optional<TElementInfo> ReadElementInfo(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT tipo_elem, ruta, opciones, nombre FROM elemento WHERE codigo= :codigo"),
                      QStringLiteral("codigo"), elementCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return TElementInfo{sql.FieldInt(QStringLiteral("tipo_elem")), sql.FieldString(QStringLiteral("ruta")),
                        sql.FieldInt(QStringLiteral("opciones")), sql.FieldString(QStringLiteral("nombre"))};
}

// Raises EDatabaseError without the module, where its siblings answer empty. Returns the content
// as blob text together with the options.
TElementScript ReadElementScript(int elementCode)
{
    if (!ModuloDatos)
        throw EDatabaseError(QStringLiteral("The book database is not open"));
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kElementScriptSql);
    sql.SetParamInt(QStringLiteral("codigo"), elementCode);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return TElementScript{sql.FieldBlobText(QStringLiteral("contenido")), sql.FieldInt(QStringLiteral("opciones"))};
}

// A script row found by name, with its syntax text; nullopt when none exists.
std::optional<TNamedScript> ReadNamedScript(const QString& name)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kNamedScriptSql);
    sql.SetParamString(QStringLiteral("nombre"), name);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return TNamedScript{sql.FieldBlobText(QStringLiteral("contenido")), sql.FieldString(QStringLiteral("syntax"))};
}

std::optional<QString> ReadScriptUnit(const QString& name)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kScriptUnitSql);
    sql.SetParamString(QStringLiteral("nombre"), name);
    // Limits the name to script elements, so an element of another type with the same name is not
    // returned.
    sql.SetParamInt(QStringLiteral("tipo_elem"), etScript);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldBlobText(QStringLiteral("contenido"));
}

// 0 without the module or when no page has the alias; the first row returned decides when several
// match.
int ReadPageByAlias(const QString& alias)
{
    if (!ModuloDatos)
        return 0;
    return LookUpCode(kPageByAliasSql, QStringLiteral("codigo"), alias).value_or(0);
}

// Tries the two reference queries in order and falls back on an element whose name is the alias.
// Returns 0 when nothing matches.
int ReadElementByAlias(const QString& alias)
{
    if (!ModuloDatos)
        return 0;
    // A reference row found decides, even when it links to nothing.
    for (const QString& text : kReferenceSql)
        if (const std::optional<int> element = LookUpCode(text, QStringLiteral("elemento"), alias, etReference))
            return *element;
    return LookUpCode(kElementByNameSql, QStringLiteral("elemento"), alias).value_or(0);
}

// The content of the first row of idioma; nullopt when the table is empty.
std::optional<QByteArray> ReadLanguageDocument()
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kLanguageSql);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.Field(QStringLiteral("contenido")).AsBytes();
}

// ---- Dictionary and media indexes ----

std::vector<TDictionaryWord> ReadDictionaryWords()
{
    // Every word, sorted by the database; empty without the module.
    std::vector<TDictionaryWord> words;
    if (!ModuloDatos)
        return words;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(QStringLiteral("SELECT codigo, palabra FROM diccionario ORDER BY palabra"));
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    for (; !sql.Eof(); sql.Next())
        words.push_back({sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(QStringLiteral("palabra"))});
    return words;
}

// STARTING WITH compares literally, where LIKE would read "%" and "_" as patterns.
std::vector<TDictionaryWord> ReadDictionaryWordsStarting(const QString& lowerInitial, const QString& upperInitial)
{
    // Words beginning with either initial, in whatever order the database returns them.
    std::vector<TDictionaryWord> words;
    if (!ModuloDatos)
        return words;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(QStringLiteral("SELECT codigo, palabra FROM diccionario WHERE palabra STARTING WITH :lower "
                              "or palabra STARTING WITH :upper"));
    sql.SetParamString(QStringLiteral("lower"), lowerInitial);
    sql.SetParamString(QStringLiteral("upper"), upperInitial);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    for (; !sql.Eof(); sql.Next())
        words.push_back({sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(QStringLiteral("palabra"))});
    return words;
}

// The word, its definition and the page and element it calls, found by code.
std::optional<TDictionaryEntry> ReadDictionaryEntry(int code)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(
        QStringLiteral("SELECT palabra, definicion, llamapag, llamaele FROM diccionario WHERE codigo= :codigo"),
        QStringLiteral("codigo"), code);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return TDictionaryEntry{sql.FieldString(QStringLiteral("palabra")), sql.FieldString(QStringLiteral("definicion")),
                            sql.FieldInt(QStringLiteral("llamapag")), sql.FieldInt(QStringLiteral("llamaele"))};
}

std::optional<QString> ReadDictionaryDefinition(int code)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    // Runs on SqlQueryA rather than SqlQuery1, leaving what SqlQuery1 holds untouched.
    BindSqlHandle(sql, ModuloDatos->SqlQueryA);
    sql.SetSQL(QStringLiteral("SELECT definicion FROM diccionario WHERE codigo= :codigo"));
    sql.SetParamInt(QStringLiteral("codigo"), code);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldString(QStringLiteral("definicion"));
}

std::vector<TMediaElementRow> ReadMediaElements(int elementType)
{
    std::vector<TMediaElementRow> rows;
    if (!ModuloDatos)
        return rows;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQueryA);
    // DISTINCT removes duplicate rows, and elements whose opciones is 0 are left out.
    sql.SetSQL(QStringLiteral("SELECT DISTINCT codigo, nombre, opciones, ruta, categoria FROM elemento "
                              "WHERE tipo_elem= :tipo_elem and opciones<> 0"));
    sql.SetParamInt(QStringLiteral("tipo_elem"), elementType);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    for (; !sql.Eof(); sql.Next())
        rows.push_back({sql.FieldInt(QStringLiteral("codigo")), sql.FieldNameText(QStringLiteral("nombre")),
                        sql.FieldInt(QStringLiteral("opciones")), sql.FieldString(QStringLiteral("ruta")),
                        sql.FieldInt(QStringLiteral("categoria"))});
    return rows;
}

std::vector<TMediaElementRow> ReadElementsOfType(int elementType)
{
    std::vector<TMediaElementRow> rows;
    if (!ModuloDatos)
        return rows;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT codigo, nombre, opciones FROM elemento WHERE tipo_elem= :tipo_elem"),
                      QStringLiteral("tipo_elem"), elementType);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    for (; !sql.Eof(); sql.Next())
        rows.push_back({sql.FieldInt(QStringLiteral("codigo")), sql.FieldNameText(QStringLiteral("nombre")),
                        sql.FieldInt(QStringLiteral("opciones")), QString(), 0});
    return rows;
}

QString ReadCategoryName(int categoryCode)
{
    if (!ModuloDatos)
        return QString();
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    // The nombre of the categoria row with that codigo, through the handle's lookup; empty without
    // the module.
    return sql.LookupField(QStringLiteral("categoria"), QStringLiteral("nombre"), QStringLiteral("codigo"),
                           categoryCode);
}

std::optional<QString> ReadElementPath(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT ruta FROM elemento WHERE codigo= :codigo"), QStringLiteral("codigo"),
                      elementCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldString(QStringLiteral("ruta"));
}

std::optional<TAttachedFile> ReadAttachedFile(int elementCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    // archivo links an element to the element that is its file. The file element's code and path
    // are returned, from the first row only.
    sql.OpenWithParam(QStringLiteral("SELECT E.codigo, ruta FROM elemento E, archivo A WHERE E.codigo= A.archivo "
                                     "and A.elemento= :elemento"),
                      QStringLiteral("elemento"), elementCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return TAttachedFile{sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(QStringLiteral("ruta"))};
}

// ---- end of dictionary and media indexes ----

namespace {

// Reads every remaining row of an open query that has codigo and nombre columns; the caller's
// guard closes it.
std::vector<TNamedRow> NamedRows(SqlHandle& sql)
{
    std::vector<TNamedRow> rows;
    for (; !sql.Eof(); sql.Next())
        rows.push_back(TNamedRow{sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(QStringLiteral("nombre"))});
    return rows;
}

}  // namespace

std::vector<TNamedRow> ReadExamRows()
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQueryA);
    // Every exam, read on SqlQueryA, in the order the database returns.
    sql.SetSQL(QStringLiteral("SELECT codigo, nombre FROM examen"));
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return NamedRows(sql);
}

QString ReadExamName(int examCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT nombre FROM examen WHERE codigo= :codigo"), QStringLiteral("codigo"),
                      examCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    // An empty name when no exam has the code.
    return sql.Eof() ? QString() : sql.FieldString(QStringLiteral("nombre"));
}

std::vector<TNamedRow> ReadExamQuestionRows(int examCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    // The exam's questions in the exam's own order, pregunta_examen.orden.
    sql.OpenWithParam(QStringLiteral("SELECT P.codigo, P.nombre FROM pregunta_examen PE INNER JOIN pregunta P ON "
                                     "PE.pregunta= P.codigo WHERE PE.examen= :examen ORDER BY PE.orden"),
                      QStringLiteral("examen"), examCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return NamedRows(sql);
}
