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

const QString kPageSql = QStringLiteral(
    "SELECT codigo, bloque, seccion, cab_pagina, cab_coorx, cab_coory, cab_flags, pie_pagina, pie_coorx, "
    "pie_coory, pie_flags, propiedades, orden, alias FROM pagina WHERE codigo= :codigo");
const QString kBlockSql =
    QStringLiteral("SELECT codigo, nombre, descripcion, tipo, opciones FROM bloque WHERE codigo= :codigo");
// A block's (or a question's) placements and, once each, the elements they place. The engine's
// cost of a fetched row grows with every column's declared width, null or not, and with each
// content blob it hands out: a join gave every placement its element's 13 KB of text columns
// and its blob again. Here a placement row carries only its own numbers, and an element row its
// texts up to kNarrowText bytes, or whole in a blob when a text is longer.
constexpr int kNarrowText = 256;  // bytes of UTF-8

// The element's text column twice: narrow, and whole only when it is longer.
QString ElementTextColumns(const QString& column)
{
    return QStringLiteral("CAST(IIF(OCTET_LENGTH(EL.%1) <= %2, EL.%1, NULL) AS VARCHAR(%2) CHARACTER SET OCTETS), "
                          "CAST(IIF(OCTET_LENGTH(EL.%1) > %2, EL.%1, NULL) AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8)")
        .arg(column)
        .arg(kNarrowText);
}

QString ElementRowsSql(const QString& placements, const QString& owner)
{
    const QString noText = QStringLiteral("CAST(NULL AS VARCHAR(%1) CHARACTER SET OCTETS)").arg(kNarrowText);
    const QString noLongText = QStringLiteral("CAST(NULL AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8)");
    return QStringLiteral(
               "SELECT P.codigo as codigo, P.elemento as elemento, P.orden as orden, P.coorx as coorx, "
               "P.coory as coory, P.altura as altura, P.ancho as ancho, P.flags as flags, P.llamapag as llamapag, "
               "P.llamaele as llamaele, P.marco as marco, %3 as nombre, %4 as nombre_largo, "
               "CAST(NULL AS INTEGER) as opciones, CAST(NULL AS INTEGER) as tipo_elem, %3 as ruta, %4 as ruta_larga, "
               "%3 as descripcion, %4 as descripcion_larga, CAST(NULL AS BLOB SUB_TYPE 0) as contenido "
               "FROM %1 P WHERE P.%2= :codigo "
               "UNION ALL SELECT NULL, EL.codigo, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %5, "
               "EL.opciones, EL.tipo_elem, %6, %7, EL.contenido "
               "FROM (SELECT DISTINCT elemento FROM %1 WHERE %2= :codigo) D INNER JOIN elemento EL ON EL.codigo= D.elemento")
        .arg(placements, owner, noText, noLongText, ElementTextColumns(QStringLiteral("nombre")),
             ElementTextColumns(QStringLiteral("ruta")), ElementTextColumns(QStringLiteral("descripcion")));
}

const QString kElementsSql = ElementRowsSql(QStringLiteral("bloque_elemento"), QStringLiteral("bloque"));
const QString kQuestionElementsSql = ElementRowsSql(QStringLiteral("pregunta_elemento"), QStringLiteral("pregunta"));
const QString kFrameSql = QStringLiteral("SELECT contenido FROM marco WHERE codigo= :codigo");
const QString kImageSql =
    QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo and tipo_elem= :tipo_elem");
constexpr int kImageElement = 1;
const QString kElementContentSql = QStringLiteral("SELECT contenido FROM elemento WHERE codigo= :codigo");
const QString kElementScriptSql = QStringLiteral("SELECT contenido, opciones FROM elemento WHERE codigo= :codigo");
const QString kNamedScriptSql = QStringLiteral("SELECT contenido, syntax FROM script WHERE nombre= :nombre");
const QString kScriptUnitSql =
    QStringLiteral("SELECT contenido FROM elemento WHERE nombre= :nombre and tipo_elem= :tipo_elem");
const QString kPageByAliasSql = QStringLiteral("SELECT codigo FROM pagina WHERE alias= :alias");
const QString kReferenceSql[] = {
    QStringLiteral("SELECT P.llamaele as elemento FROM bloque_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
    QStringLiteral("SELECT P.llamaele as elemento FROM pregunta_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
};
const QString kElementByNameSql = QStringLiteral("SELECT codigo as elemento FROM elemento WHERE nombre= :alias");
const QString kLanguageSql = QStringLiteral("SELECT guid, contenido FROM idioma");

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

std::vector<TElementRow> OrderedElementRows(SqlHandle& sql);

// The element queries' columns, found by name once for all the rows of a run: a page of many
// elements spent a good part of its loading looking up the same names for every row.
struct TElementColumns {
    explicit TElementColumns(SqlHandle& sql)
        : Element(sql.Field(QStringLiteral("elemento"))), Placement(sql.Field(QStringLiteral("codigo"))),
          Type(sql.Field(QStringLiteral("tipo_elem"))), Options(sql.Field(QStringLiteral("opciones"))),
          Name(sql.Field(QStringLiteral("nombre"))), LongName(sql.Field(QStringLiteral("nombre_largo"))),
          Path(sql.Field(QStringLiteral("ruta"))), LongPath(sql.Field(QStringLiteral("ruta_larga"))),
          Description(sql.Field(QStringLiteral("descripcion"))),
          LongDescription(sql.Field(QStringLiteral("descripcion_larga"))),
          Content(sql.Field(QStringLiteral("contenido"))), LlamaPag(sql.Field(QStringLiteral("llamapag"))),
          LlamaEle(sql.Field(QStringLiteral("llamaele"))), Frame(sql.Field(QStringLiteral("marco"))),
          X(sql.Field(QStringLiteral("coorx"))), Y(sql.Field(QStringLiteral("coory"))),
          Width(sql.Field(QStringLiteral("ancho"))), Height(sql.Field(QStringLiteral("altura"))),
          Flags(sql.Field(QStringLiteral("flags"))), Order(sql.Field(QStringLiteral("orden")))
    {
    }
    TIBXSQLVAR &Element, &Placement, &Type, &Options, &Name, &LongName, &Path, &LongPath, &Description,
        &LongDescription, &Content, &LlamaPag, &LlamaEle, &Frame, &X, &Y, &Width, &Height, &Flags, &Order;
};

// The placement's own columns; the element's come from its element row.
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

// A text that came narrow, or whole when it was longer than the narrow column.
QString ElementText(const TIBXSQLVAR& narrow, const TIBXSQLVAR& whole)
{
    return whole.IsNull() ? narrow.AsString() : whole.AsString();
}

TElementRow ElementRow(const TElementColumns& c)
{
    TElementRow row;
    row.Type = c.Type.AsInteger();
    row.Options = c.Options.AsInteger();
    row.Name = ElementText(c.Name, c.LongName);
    row.Path = ElementText(c.Path, c.LongPath);
    row.Description = ElementText(c.Description, c.LongDescription);
    row.Content = c.Content.AsBytes();
    return row;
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
    if (statement.SQL() != text)
        sql.SetSQL(text);
    sql.SetParamInt(QStringLiteral("codigo"), code);
    sql.Open();
}

// The first row's code of a lookup by alias (of elements of the type, when one is given).
std::optional<int> LookUpCode(const QString& text, const QString& column, const QString& alias, int type = 0)
{
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(text);
    if (type)
        sql.SetParamInt(QStringLiteral("tipo_elem"), type);
    sql.SetParamString(QStringLiteral("alias"), alias);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldInt(column);
}

}  // namespace

std::optional<TPageRow> ReadPageRow(int pageCode)
{
    if (!ModuloDatos)
        return std::nullopt;
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlSubdet, kPageSql, pageCode);
    const auto close = qScopeGuard([] { ModuloDatos->SqlSubdet.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return PageRow(sql);
}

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

std::vector<TElementRow> ReadElementRows(int blockCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    OpenKept(sql, ModuloDatos->SqlDetail, kElementsSql, blockCode);
    const auto close = qScopeGuard([] { ModuloDatos->SqlDetail.Close(); });
    return OrderedElementRows(sql);
}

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
    // Ordered here rather than by the database: its sort copies every row with its text
    // columns at their full declared width, which made loading a large page grow many times
    // faster than its rows. The order is the database's: "orden" with empty ones first, then
    // the placement code.
    struct TKeyed {
        bool hasOrder;
        int order;
        TElementRow row;
    };
    std::vector<TKeyed> keyed;
    std::unordered_map<int, TElementRow> elements;
    const TElementColumns columns(sql);
    for (; !sql.Eof(); sql.Next()) {
        if (columns.Placement.IsNull())
            elements.emplace(columns.Element.AsInteger(), ElementRow(columns));
        else
            keyed.push_back(TKeyed{!columns.Order.IsNull(), columns.Order.AsInteger(), PlacementRow(columns)});
    }
    // A placement of an element that does not exist places nothing.
    std::erase_if(keyed, [&elements](const TKeyed& k) { return !elements.contains(k.row.Element); });
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        return std::tie(a.hasOrder, a.order, a.row.Placement) < std::tie(b.hasOrder, b.order, b.row.Placement);
    });
    std::vector<TElementRow> rows;
    rows.reserve(keyed.size());
    for (TKeyed& k : keyed) {
        CopyElement(elements.at(k.row.Element), k.row);
        rows.push_back(std::move(k.row));
    }
    return rows;
}

}  // namespace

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
    sql.SetParamInt(QStringLiteral("tipo_elem"), etScript);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    if (sql.Eof())
        return std::nullopt;
    return sql.FieldBlobText(QStringLiteral("contenido"));
}

int ReadPageByAlias(const QString& alias)
{
    if (!ModuloDatos)
        return 0;
    return LookUpCode(kPageByAliasSql, QStringLiteral("codigo"), alias).value_or(0);
}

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
    return sql.Eof() ? QString() : sql.FieldString(QStringLiteral("nombre"));
}

std::vector<TNamedRow> ReadExamQuestionRows(int examCode)
{
    if (!ModuloDatos)
        return {};
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.OpenWithParam(QStringLiteral("SELECT P.codigo, P.nombre FROM pregunta_examen PE INNER JOIN pregunta P ON "
                                     "PE.pregunta= P.codigo WHERE PE.examen= :examen ORDER BY PE.orden"),
                      QStringLiteral("examen"), examCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return NamedRows(sql);
}
