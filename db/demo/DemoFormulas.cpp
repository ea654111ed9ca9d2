/*
 * Adds the formulas page: a bloque and a pagina both coded 360, then three elements, each stored
 * in elemento and placed on the page through bloque_elemento. Each element's content is a property
 * text built by PropertyText, a class block holding its keys. PlaneText also nests a list block of
 * two line blocks inside its class block. The header and footer bands are taken as given from the
 * caller and only written into the page row.
 */
#include "db/demo/DemoFormulas.h"

#include "db/demo/DemoSql.h"
#include "objects/Container.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>
#include <functional>
#include <utility>
#include <vector>

namespace {

// One code serves as the block, the page and the page's block.
constexpr int kPage = 360;
// Element codes. Each placement's code is its element's plus 100, giving 36101, 36102 and 36103.
constexpr int kSurface = 36001;
constexpr int kTorus = 36002;
constexpr int kPlane = 36003;

using TKeys = std::vector<std::pair<const char16_t*, QString>>;

// A property text: the class's block with its keys, and the nested blocks the writer adds.
QByteArray PropertyText(const QString& typeName, const TKeys& keys,
                        const std::function<void(TProjectSave&)>& children = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(typeName, QString());
    save->IncIndent();
    // Keys are written in the order listed, each through WriteValue.
    for (const auto& [key, value] : keys)
        save->WriteValue(QStringView(key), value);
    // Children come after the keys and before Unindent, so their blocks sit inside the class
    // block, ahead of its "[End]". Without a callback the block holds keys only.
    if (children)
        children(*save);
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    return buffer.data();
}

// z = sin x · cos y over [−π, π]², turning about the z axis.
QByteArray SurfaceText()
{
    // Type 0 takes one function of X and Y. With 25 nodes over each 2π span, neighbouring nodes
    // lie 2π/24, or π/12, apart.
    return PropertyText(QStringLiteral("TCtrlDBFunc3D"), {{u"Type", QStringLiteral("0")},
                                                          {u"Func2V", QStringLiteral("Sin(X)*Cos(Y)")},
                                                          {u"IntvX1", QStringLiteral("-pi")},
                                                          {u"IntvX2", QStringLiteral("pi")},
                                                          {u"IntvY1", QStringLiteral("-pi")},
                                                          {u"IntvY2", QStringLiteral("pi")},
                                                          {u"OrigX", QStringLiteral("0")},
                                                          {u"OrigY", QStringLiteral("0")},
                                                          {u"OrigZ", QStringLiteral("0")},
                                                          {u"ScaleX", QStringLiteral("4")},
                                                          {u"ScaleY", QStringLiteral("4")},
                                                          {u"ScaleZ", QStringLiteral("6")},
                                                          {u"AngleX", QStringLiteral("0")},
                                                          {u"AngleY", QStringLiteral("0")},
                                                          {u"AngleZ", QStringLiteral("0")},
                                                          {u"NodesX", QStringLiteral("25")},
                                                          {u"NodesY", QStringLiteral("25")},
                                                          {u"Rotate", QStringLiteral("3")},
                                                          {u"LineColor", QStringLiteral("$00803000")},
                                                          {u"LineWidth", QStringLiteral("1")},
                                                          {u"AntiAlias", QStringLiteral("1")},
                                                          {u"ClipRect", QStringLiteral("1")}});
}

// A torus from its two angles, turning about the y axis.
QByteArray TorusText()
{
    // Type 1 takes three functions of A and B. With both spans 0 to 2π, the factor (2 + Cos(B))
    // ranges from 1 to 3 and Sin(B) from −1 to 1. The surface is therefore a ring whose tube
    // centre stays 2 from the axis, with a tube radius of 1. NodesA sets 32 nodes round the ring
    // and NodesB 12 round the tube.
    return PropertyText(QStringLiteral("TCtrlDBFunc3D"), {{u"Type", QStringLiteral("1")},
                                                          {u"FuncX", QStringLiteral("(2 + Cos(B)) * Cos(A)")},
                                                          {u"FuncY", QStringLiteral("(2 + Cos(B)) * Sin(A)")},
                                                          {u"FuncZ", QStringLiteral("Sin(B)")},
                                                          {u"IntvA1", QStringLiteral("0")},
                                                          {u"IntvA2", QStringLiteral("2*pi")},
                                                          {u"IntvB1", QStringLiteral("0")},
                                                          {u"IntvB2", QStringLiteral("2*pi")},
                                                          {u"OrigX", QStringLiteral("0")},
                                                          {u"OrigY", QStringLiteral("0")},
                                                          {u"OrigZ", QStringLiteral("0")},
                                                          {u"ScaleX", QStringLiteral("5")},
                                                          {u"ScaleY", QStringLiteral("5")},
                                                          {u"ScaleZ", QStringLiteral("5")},
                                                          {u"AngleX", QStringLiteral("0")},
                                                          {u"AngleY", QStringLiteral("0")},
                                                          {u"AngleZ", QStringLiteral("0")},
                                                          {u"NodesA", QStringLiteral("32")},
                                                          {u"NodesB", QStringLiteral("12")},
                                                          {u"Rotate", QStringLiteral("2")},
                                                          {u"CoefRed", QStringLiteral("1")},
                                                          {u"LineColor", QStringLiteral("$00205080")},
                                                          {u"LineWidth", QStringLiteral("1")},
                                                          {u"AntiAlias", QStringLiteral("1")},
                                                          {u"ClipRect", QStringLiteral("1")}});
}

// Each line opens and closes its own block, so several calls in a row stack line blocks inside an
// open list block.
void WriteLine(TProjectSave& save, int x1, int y1, int x2, int y2)
{
    save.WriteHeader(QStringLiteral("TCtrlDBGeoLine"), QString());
    save.IncIndent();
    save.WriteInteger(u"CoordX1", x1);
    save.WriteInteger(u"CoordY1", y1);
    save.WriteInteger(u"CoordX2", x2);
    save.WriteInteger(u"CoordY2", y2);
    save.Unindent();
    save.WriteLine(u"[End]");
}

// A plane of 8 × 6 cells with the two legs of a right triangle drawn for the reader to close.
QByteArray PlaneText()
{
    return PropertyText(QStringLiteral("TCtrlDBGeoPlane"),
                        {{u"Rows", QStringLiteral("6")},
                         {u"Cols", QStringLiteral("8")},
                         {u"CellSize", QStringLiteral("24")},
                         {u"PointSize", QStringLiteral("7")},
                         {u"LineThin", QStringLiteral("3")}},
                        [](TProjectSave& save) {
                            // The list block named Lines holds both lines. It is written by the
                            // children callback, after the plane's five keys.
                            save.WriteHeader(QStringLiteral("TListObject"), QStringLiteral("Lines"));
                            save.IncIndent();
                            // Both lines start at (1, 5). One rises 4 to (1, 1) and the other runs
                            // 6 to (7, 5), so they meet at a right angle and leave the side from
                            // (1, 1) to (7, 5) open.
                            WriteLine(save, 1, 5, 1, 1);
                            WriteLine(save, 1, 5, 7, 5);
                            save.Unindent();
                            save.WriteLine(u"[End]");
                        });
}

}  // namespace

void FillDemoFormulas(TIBSQL& sql, int headerBlock, int footerBlock)
{
    // The description is bound as an empty string, not as null.
    RunDemoStatement(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
                     {kPage, QString::fromUtf8("Fórmulas y gráficas"), QString()});
    // Section 7, order 12 and a footer at y 640 are fixed in the statement text; only the codes,
    // the alias and the two bands are bound.
    RunDemoStatement(
        sql,
        QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias, cab_pagina, pie_pagina, "
                       "pie_coory) VALUES (:p0, :p1, 7, 12, :p2, :p3, :p4, 640)"),
        {kPage, kPage, QStringLiteral("formulas"), headerBlock, footerBlock});
    // Both statements are built once and reused for the three elements.
    const QString element = QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                                           "VALUES (:p0, :p1, :p2, :p3, :p4)");
    const QString placement = QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, "
                                             "coory, ancho, altura, flags) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, "
                                             ":p6, :p7, :p8)");
    constexpr int kVisible = 2;
    // tipo_elem is 25 for the two function controls and 36 for the plane. The content of each
    // element is built while the table is initialised.
    const struct {
        int code, type;
        const char* name;
        QByteArray content;
        int x, y, width, height;
    } elements[] = {
        {kSurface, 25, "Superficie", SurfaceText(), 40, 90, 280, 240},
        {kTorus, 25, "Toro", TorusText(), 340, 90, 280, 240},
        {kPlane, 36, "Plano", PlaneText(), 40, 360, 220, 160},
    };
    int order = 0;
    // The surfaces sit side by side at y 90, the first ending at 320 and the second starting at
    // 340. The plane goes below them at y 360, after both end at 330. order numbers the three
    // placements 1, 2, 3 in table order.
    for (const auto& e : elements) {
        RunDemoStatement(sql, element, {e.code, e.type, QString::fromUtf8(e.name), QString(), e.content});
        RunDemoStatement(sql, placement, {e.code + 100, kPage, e.code, ++order, e.x, e.y, e.width, e.height, kVisible});
    }
}
