/*
 * Adds page 320, "Ecuaciones", with the header and footer blocks it is given. The page holds ten
 * equation controls and one vector drawing, each stored as an element and then placed on the
 * page's block. Each equation's element content is the property text of a TCtrlDBEquation, written
 * by TProjectSave into a memory buffer. The drawing's content is an Enhanced Metafile assembled
 * record by record, preceded by its pixel width and height. DemoMetafileContent is also declared
 * for use outside this file.
 */
#include "db/demo/DemoEquations.h"

#include "objects/Container.h"
#include "db/demo/DemoSql.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <initializer_list>

namespace {

// Used as both the block code and the page code.
constexpr int kPage = 320;

struct TFormula {
    int code;
    const char* name;
    const char* equation;
    int x, y;
    int size;
};

// Each formula shows some of the constructs; together they use every opcode.
const TFormula kFormulas[] = {
    {32001, "Fórmula cuadrática", "='x'd  '-b'g'+-'q''-r'b'#2''*#4'ac'*#2'a'", 40, 90, 14},
    {32002, "Suma de cuadrados", "=s'n''i=1'r'i'#2''d*'n'*p+'n'#1p+*#2'n'#1#6", 40, 170, 14},
    {32003, "Regla de Barrow", "=i'b''a' f'f'p'x''dx'-f'F'p'b'f'F'p'a'", 40, 260, 14},
    {32004, "Límite notable", "=l'x'#0df'sen''x''x'#1", 360, 90, 14},
    {32005, "Determinante", "=c#2m#2#2'a''b''c''d'-*'a''d'*'b''c'", 360, 170, 14},
    {32006, "Matriz y conjunto", " c#0m#3#2#1#0#2#0#1#3='A'c#1'1, 2, 3'", 360, 260, 12},
    {32007, "Marcas", "  u#0'AB'u#1'BA'  u#2'CD'u#3'z' u#4'x'u#5'AB'", 40, 350, 14},
    {32008, "Raíz cúbica", "=q#3'8'#2", 360, 350, 14},
    {32009, "Símbolos", " g'paratodo' 'x' g'pertenece' g'reales' ', ' g'existe'g'alfa'", 40, 420, 14},
    {32010, "Índices", "=r'x'#2'i'+r'y'#3'j'r'z'''#0", 360, 420, 14},
};

// Its placement code is 32120, following the f.code + 100 pattern of the formulas.
constexpr int kMetafileElement = 32020;

constexpr auto Run = RunDemoStatement;

// The property text of an equation control: its code and its font.
QByteArray EquationText(const QString& equation, int size)
{
    // Writes into memory only. The returned bytes are whatever the buffer holds once Save has run.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Each WriteHeader and IncIndent pair is closed by Unindent and then [End]. The font section
    // is closed first because it is nested inside the control section.
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(QStringLiteral("TCtrlDBEquation"), QString());
    save->IncIndent();
    save->WriteString(u"Text", equation);
    save->WriteHeader(QStringLiteral("TTextFont"), QString());
    save->IncIndent();
    save->WriteString(u"Face", QStringLiteral("Times New Roman"));
    save->WriteInteger(u"Size", size);
    save->WriteColor(u"Color", 0x602000);
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    return buffer.data();
}

// Appends the value as four little-endian bytes, the byte order EMF uses.
void Append32(QByteArray& bytes, qint32 value)
{
    char number[4];
    qToLittleEndian<qint32>(value, number);
    bytes.append(number, 4);
}

// Writes an EMF record as its type, its total size and its parameters. The size counts the 8-byte
// type-and-size prefix plus 4 bytes per value, so the rectangle's four values give 24.
void AppendRecord(QByteArray& bytes, quint32 type, std::initializer_list<qint32> values)
{
    Append32(bytes, qint32(type));
    Append32(bytes, qint32(8 + 4 * values.size()));
    for (qint32 value : values)
        Append32(bytes, value);
}

}  // namespace

// The seven records add up to 24 + 12 + 28 + 12 + 24 + 24 + 20 = 144 bytes. With the 108-byte
// header that makes 252, and the 8-byte width and height prefix brings the returned content to
// 260.
QByteArray DemoMetafileContent()
{
    constexpr int kWidth = 160, kHeight = 120;
    QByteArray records;
    AppendRecord(records, 39, {1, 0, 0x0080FF, 0});                  // a solid orange brush, object 1
    AppendRecord(records, 37, {1});                                  // selected
    AppendRecord(records, 38, {2, 0, 3, 0, 0x800000});               // a dark blue pen 3 wide, object 2
    AppendRecord(records, 37, {2});                                  // selected
    AppendRecord(records, 43, {4, 4, kWidth - 4, kHeight - 4});      // the rectangle
    AppendRecord(records, 42, {20, 16, kWidth - 20, kHeight - 16});  // the ellipse inside it
    AppendRecord(records, 14, {0, 16, 20});                          // the end
    // The seven records above plus the header record.
    const int recordCount = 8;
    // The fields written below add up to exactly 108 bytes.
    constexpr int kHeaderSize = 108;
    QByteArray header;
    Append32(header, 1);  // the header record
    Append32(header, kHeaderSize);
    for (qint32 v : {0, 0, kWidth - 1, kHeight - 1})  // bounds in pixels
        Append32(header, v);
    // 160 × 1000 / 32 = 5000 and 120 × 1000 / 32 = 3750, that is 50 × 37.5 mm.
    for (qint32 v : {0, 0, kWidth * 100 * 10 / 32, kHeight * 100 * 10 / 32})  // frame, 0.01 mm at 3.2 px/mm
        Append32(header, v);
    Append32(header, 0x464D4520);  // " EMF"
    Append32(header, 0x10000);
    // The whole metafile in bytes, header included.
    Append32(header, kHeaderSize + records.size());
    Append32(header, recordCount);
    Append32(header, 3);  // handles (16 bits: the table's own and two objects), 16 bits reserved
    Append32(header, 0);  // no description
    Append32(header, 0);
    Append32(header, 0);                    // no palette
    for (qint32 v : {1024, 768, 320, 240})  // the reference device in pixels and millimetres
        Append32(header, v);
    for (qint32 v : {0, 0, 0})  // no pixel format, no OpenGL
        Append32(header, v);
    for (qint32 v : {320000, 240000})  // the device in micrometres
        Append32(header, v);
    // Width and height in pixels come before the metafile itself.
    QByteArray content;
    Append32(content, kWidth);
    Append32(content, kHeight);
    return content + header + records;
}

void FillDemoEquations(TIBSQL& sql, int headerBlock, int footerBlock)
{
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kPage, QStringLiteral("Ecuaciones"), QString()});
    Run(sql,
        QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias, cab_pagina, pie_pagina, "
                       "pie_coory) VALUES (:p0, :p1, 7, 11, :p2, :p3, :p4, 640)"),
        {kPage, kPage, QStringLiteral("ecuaciones"), headerBlock, footerBlock});
    const QString element = QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                                           "VALUES (:p0, :p1, :p2, :p3, :p4)");
    const QString placement = QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, "
                                             "coory, ancho, altura, flags) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, "
                                             ":p6, :p7, :p8)");
    constexpr int kVisible = 2;
    int order = 0;
    // order numbers the placements 1 to 10 for the formulas and 11 for the drawing. Each formula
    // control gets a 100 × 40 box.
    for (const TFormula& f : kFormulas) {
        // The equation codes are plain ASCII, so decoding them as Latin-1 keeps every byte.
        Run(sql, element,
            {f.code, 22, QString::fromUtf8(f.name), QString(), EquationText(QString::fromLatin1(f.equation), f.size)});
        Run(sql, placement, {f.code + 100, kPage, f.code, ++order, f.x, f.y, 100, 40, kVisible});
    }
    // The drawing starts at y 460 and is 180 tall, so it ends at 640, exactly where pie_coory sets
    // the footer.
    Run(sql, element, {kMetafileElement, 5, QStringLiteral("Dibujo vectorial"), QString(), DemoMetafileContent()});
    // Above the footer band, which starts at 640.
    Run(sql, placement, {kMetafileElement + 100, kPage, kMetafileElement, ++order, 40, 460, 240, 180, kVisible});
}
