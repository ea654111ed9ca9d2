#include "db/demo/DemoBook.h"
#include "db/demo/DemoMedia.h"

#include "db/DatabaseBuilder.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QFile>
#include <QVariant>
#include <initializer_list>

namespace {

const QString kUser = QStringLiteral("SYSDBA");
const QString kPassword = QStringLiteral("quillbent");

struct Section {
    int code;
    int book;
    int parent;
    int order;
    int numbering;  // numbering word: style in bits 0-7, 0x100 set counter, 0x200 no prefix
    const char* name;
};

struct Page {
    int code;
    int section;
    int order;
    const char* name;
    const char* alias;
};

// Book 1 numbers in decimal with small letters below and an unnumbered annex; book 2 in
// Roman numerals and capital letters, with a counter set by the word and a section that goes
// without its parent's number. Sections hold either subsections or pages.
const Section kSections[] = {
    {1, 1, 0, 1, 2, "Los seres vivos"},
    {2, 1, 1, 1, 2, "Las plantas"},
    {3, 1, 1, 2, 2, "Los animales"},
    {4, 1, 0, 2, 2, "La materia"},
    {5, 1, 4, 1, 4, "Mezclas"},
    {6, 1, 4, 2, 4, "Disoluciones"},
    {7, 1, 0, 3, 0, "Anexos"},
    {8, 2, 0, 1, 5, "Prehistoria"},
    {9, 2, 0, 2, 1, "Edad Antigua"},
    {10, 2, 9, 1, 3, "Egipto"},
    {11, 2, 9, 2, 3 | 0x200, "Grecia"},
    {12, 2, 0, 3, 3 | 0x100 | (10 << 16), "Edad Media"},
};

const Page kPages[] = {
    {102, 2, 2, "La fotosíntesis", "fotosintesis"},
    {101, 2, 1, "Raíz, tallo y hoja", "raiz"},
    {103, 3, 1, "Vertebrados", "vertebrados"},
    {104, 5, 1, "Mezclas homogéneas", "homogeneas"},
    {105, 5, 2, "Mezclas heterogéneas", "heterogeneas"},
    {106, 6, 1, "Solubilidad", "solubilidad"},
    {107, 7, 1, "Glosario", "glosario"},
    {108, 7, 2, "Créditos", "creditos"},
    {201, 8, 1, "El Paleolítico", "paleolitico"},
    {202, 8, 2, "El Neolítico", "neolitico"},
    {203, 10, 1, "Las pirámides", "piramides"},
    {204, 11, 1, "La polis", "polis"},
    {205, 12, 1, "El feudalismo", "feudalismo"},
};

void Run(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values)
{
    sql.SetSQL(text);
    int k = 0;
    for (const QVariant& value : values) {
        TIBXSQLVAR& param = sql.ParamByName(QStringLiteral("p%1").arg(k++));
        if (value.typeId() == QMetaType::QString)
            param.SetString(value.toString());
        else if (value.typeId() == QMetaType::QByteArray)
            param.SetBlobData(value.toByteArray());
        else
            param.SetInteger(value.toInt());
    }
    sql.ExecQuery();
}

void ReplaceFile(const QString& built, const QString& target)
{
    if (QFile::exists(target) && !QFile::remove(target))
        throw EFCreateError(QStringLiteral("Cannot replace %1").arg(target));
    if (!QFile::rename(built, target))
        throw EFCreateError(QStringLiteral("Cannot create %1").arg(target));
}


// ---- page controls: frames, bands, linked, hinted and framed elements, backgrounds ----

// A container of object text: "KOV " and version "2010", the text length in UTF-16 units and
// the compressed size, little-endian, then the text compressed with zlib.
QByteArray Container(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray packed = qCompress(utf16, 9).mid(4);  // without Qt's own length prefix
    QByteArray bytes("KOV 2010", 8);
    char number[4];
    qToLittleEndian<qint32>(qint32(text.size()), number);
    bytes.append(number, 4);
    qToLittleEndian<qint32>(qint32(packed.size()), number);
    bytes.append(number, 4);
    return bytes + packed;
}

QByteArray FrameText(const QString& name, const QStringList& keys)
{
    QStringList lines{QStringLiteral("[TCtrlMarco:%1]").arg(name)};
    for (const QString& key : keys)
        lines << QStringLiteral("   ") + key;
    lines << QStringLiteral("[End]");
    return Container(lines);
}

// Vertical gradient from white to light blue, as every page of the demo shows behind its controls.
QByteArray PageBackgroundText()
{
    return Container({QStringLiteral("[TBackground]"), QStringLiteral("   BackMode=1"),
                      QStringLiteral("   GradColor1=$00FFFFFF"), QStringLiteral("   GradColor2=$00F0C8A0"),
                      QStringLiteral("   GradDirect=0"), QStringLiteral("[End]")});
}

struct DemoElement {
    int code;
    int type;
    const char* name;
    const char* description;  // the hint
};

struct DemoPlacement {
    int code;
    int block;
    int element;
    int order;
    int x, y, width, height;
    int flags;
    int llamapag, llamaele, marco;
};

constexpr int kHeaderBlock = 900;
constexpr int kFooterBlock = 901;

const DemoElement kElements[] = {
    {1001, 11, "Título del libro", ""},
    {1002, 11, "Volver al índice", "Vuelve a la primera página"},
    {1003, 4, "La raíz", "La raíz sujeta la planta y absorbe el agua"},
    {1004, 1, "Foto del tallo", ""},
    {1005, 8, "Recuadro de la hoja", "Las hojas respiran y hacen la fotosíntesis"},
    {1006, 0, "Ficha de actividades", ""},  // a file: no control on the page
    {1007, 4, "La luz del sol", ""},
    {1008, 13, "¿Tiene clorofila?", ""},
};

const DemoPlacement kPlacements[] = {
    {2001, kHeaderBlock, 1001, 1, 20, 8, 600, 28, 2, 0, 0, 2},
    {2002, kFooterBlock, 1002, 1, 20, 4, 200, 20, 2, 101, 0, 0},
    {2003, 101, 1003, 1, 40, 80, 300, 120, 2, 0, 0, 1},
    {2004, 101, 1004, 2, 380, 80, 200, 150, 2, 102, 0, 1},
    {2005, 101, 1005, 3, 40, 260, 540, 100, 2, 0, 0, 0},
    {2006, 101, 1006, 4, 600, 400, 20, 20, 2, 0, 0, 0},
    {2007, 102, 1007, 1, 40, 80, 400, 100, 2, 0, 1004, 3},
    {2008, 102, 1008, 2, 40, 220, 200, 24, 2, 0, 0, 0},
};

void FillDemoPageControls(TIBSQL& sql)
{
    // Frame 1: a dark blue 2-pixel border with a grey shadow around a cream mat.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {1, FrameText(QStringLiteral("Marco1"), {QStringLiteral("Type=0"), QStringLiteral("BorderSize=2"),
                                                QStringLiteral("ShadowSize=4"), QStringLiteral("ClientRect=6,6,6,6"),
                                                QStringLiteral("ClientColor=$00C8F0FF"),
                                                QStringLiteral("BorderColor=$00800000")})});
    // Frame 2: a left-to-right gradient from orange to yellow under the whole box, no border.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {2, FrameText(QStringLiteral("Marco2"), {QStringLiteral("Type=1"), QStringLiteral("BorderSize=0"),
                                                QStringLiteral("ClientRect=4,4,4,4"), QStringLiteral("GradDirect=1"),
                                                QStringLiteral("GradColor1=$000080FF"),
                                                QStringLiteral("GradColor2=$0000FFFF")})});
    // Frame 3: a white mat with a thin dark blue border, so that link colours stay legible.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {3, FrameText(QStringLiteral("Marco3"), {QStringLiteral("Type=0"), QStringLiteral("BorderSize=1"),
                                                QStringLiteral("ClientRect=6,6,6,6"),
                                                QStringLiteral("ClientColor=$00FFFFFF"),
                                                QStringLiteral("BorderColor=$00800000")})});
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kHeaderBlock, QStringLiteral("Cabecera"), QString()});
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kFooterBlock, QStringLiteral("Pie de página"), QString()});
    for (const DemoElement& e : kElements)
        Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion) VALUES (:p0, :p1, :p2, :p3)"),
            {e.code, e.type, QString::fromUtf8(e.name), QString::fromUtf8(e.description)});
    for (const DemoPlacement& p : kPlacements)
        Run(sql, QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                                "altura, flags, llamapag, llamaele, marco) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, "
                                ":p6, :p7, :p8, :p9, :p10, :p11)"),
            {p.code, p.block, p.element, p.order, p.x, p.y, p.width, p.height, p.flags, p.llamapag, p.llamaele,
             p.marco});
    // Every page of the first book carries the bands and the gradient background.
    Run(sql, QStringLiteral("UPDATE pagina SET cab_pagina= :p0, pie_pagina= :p1, pie_coory= :p2, propiedades= :p3 "
                            "WHERE codigo < 200"),
        {kHeaderBlock, kFooterBlock, 640, PageBackgroundText()});
}

// ---- page scripts: an element script and a named script that change the controls of page 102 ----

// Script sources are stored as UTF-16 text.
QByteArray ScriptText(const QString& source)
{
    QByteArray bytes(source.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < source.size(); ++i)
        qToLittleEndian<quint16>(source[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// The text about sunlight shows and hides itself; a PascalScript element opened by a button.
const char* const kShowLightScript = R"(var Luz: TCtrlObject;
begin
  Luz := FindCtrl('La luz del sol');
  if Luz <> nil then
  begin
    Luz.Visible := not Luz.Visible;
    Luz.Hint := 'La luz del sol da energía a la planta';
  end;
  Invalidate;
end.)";

// The check box moves down, turns light green and is worth two points; a named C++Script.
const char* const kMarkScript = R"({
  TCtrlDBTestObj Casilla = TCtrlDBTestObj(FindByType(etCheckBox));
  if (Casilla != nil) {
    Casilla.Top = Casilla.Top + 40;
    Casilla.Background = ColorRGB(200, 255, 200);
    Casilla.SuccessVal = 2;
  }
  Invalidate();
})";

// One state of a button element's picture: 0 normal, 1 hover, 2 pressed (shifted by a pixel).
QByteArray ButtonPicture(const QString& caption, int state)
{
    QImage image(160, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor faces[] = {QColor(0xDF, 0xEE, 0xEA), QColor(0xF6, 0xC4, 0x8F), QColor(0xF2, 0xA1, 0x54)};
    const QRectF box = QRectF(1, 1, 157, 29).translated(state == 2 ? 1 : 0, state == 2 ? 1 : 0);
    painter.setPen(QPen(QColor(0x2F, 0x5D, 0x62), 1.5));
    painter.setBrush(faces[state]);
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(QColor(0x1E, 0x2B, 0x2D));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    painter.drawText(box, Qt::AlignCenter, caption);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The button element's property text: its action and its normal, hover and pressed pictures.
QByteArray ButtonText(const QString& name, const QString& action)
{
    QStringList lines{QStringLiteral("[TCtrlDBButton:%1]").arg(name), QStringLiteral("   Action=") + action};
    for (int state = 0; state < 3; ++state) {
        const QByteArray picture = ButtonPicture(name, state);
        lines << QStringLiteral("   [TBufferObject:ImageFile%1]").arg(state)
              << QStringLiteral("      Size=%1").arg(picture.size());
        for (qsizetype at = 0; at < picture.size(); at += 1024)
            lines << QStringLiteral("      Data=") + QString::fromLatin1(picture.mid(at, 1024).toHex().toUpper());
        lines << QStringLiteral("   [End]");
    }
    lines << QStringLiteral("[End]");
    return Container(lines);
}

void FillDemoScripts(TIBSQL& sql)
{
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, opciones, contenido) VALUES (:p0, 33, :p1, 0, :p2)"),
        {1101, QStringLiteral("Mostrar la luz"), ScriptText(QString::fromUtf8(kShowLightScript))});
    Run(sql, QStringLiteral("INSERT INTO script (codigo, nombre, syntax, contenido) VALUES (:p0, :p1, :p2, :p3)"),
        {1, QStringLiteral("Marcar clorofila"), QStringLiteral("C++Script"), ScriptText(QString::fromUtf8(kMarkScript))});
    // Two buttons of page 102: the first follows its link to the script element, the second
    // runs the named script.
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 10, :p1, :p2)"),
        {1102, QStringLiteral("Botón de la luz"), ButtonText(QStringLiteral("Luz"), QStringLiteral("Ninguna"))});
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 10, :p1, :p2)"),
        {1103, QStringLiteral("Botón de la clorofila"), ButtonText(QStringLiteral("Clorofila"), QStringLiteral("Marcar clorofila"))});
    const QString placement = QStringLiteral(
        "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamaele) "
        "VALUES (:p0, 102, :p1, :p2, :p3, 320, 160, 32, 2, :p4)");
    Run(sql, placement, {2101, 1102, 3, 40, 1101});
    Run(sql, placement, {2102, 1103, 4, 220, 0});
}

// ---- rich text: every kind of markup, links, tool tips, tool images, dictionary words, a text button ----

// The root text of page 101: justified, with a tool tip, a link to the next page's block and
// the photo of the stem shown over the words after a short rest of the pointer.
const char16_t* const kRootText =
    u"<A J><B>La raíz<b> sujeta la planta al suelo y absorbe el <M \"El agua lleva disueltas las sales "
    u"minerales que la planta necesita\">agua<m> y las sales minerales. Sigue por el tallo en la "
    u"<L 102>página siguiente<l> o mira la <W 1004 200 150>foto del tallo<w> que está al lado.";

// The sunlight text of page 102: a centred, larger, coloured title, a dictionary word, subscripts,
// italics, a link to a web page and an inline button that opens the photo.
const char16_t* const kLightText =
    u"<A C><S 14><C 0080FF>La luz del sol<c><s><P 4><A J>Las plantas verdes hacen la "
    u"<D \"fotosíntesis\">fotosíntesis<d>: con la luz, el CO<X>2<x> del aire y el H<X>2<x>O del suelo "
    u"fabrican su alimento. <I>Más información<i> en <N \"https://es.wikipedia.org/wiki/Fotosíntesis\">la "
    u"enciclopedia<n>. Ver la foto <E 1004 200 150>";

// The vertebrates text of page 103: bullets with hanging indents, plain tabs, a tab width, a
// narrower column, faces, underline, raised text, Greek and mathematical symbols, escaped
// brackets and right alignment.
const char16_t* const kVertebratesText =
    u"<A L><K 32><B><S 13>Los cinco grupos<s><b><P 6>"
    u"<T 0>Mamíferos: tienen pelo y maman de pequeños.<P>"
    u"<T 1>Aves: tienen plumas y pico.<P>"
    u"<T 2>Reptiles: tienen escamas.<P>"
    u"<T 3>Anfibios: viven en el agua y en la tierra.<P>"
    u"<T 4>Peces: respiran por <U>branquias<u>.<P 6>"
    u"Grupo<T>ejemplo<T>tamaño<P>Ave<T>águila<T>grande<P 6>"
    u"<J>Una clasificación con sangría colgante: las líneas que siguen empiezan en el tabulador.<P 6>"
    u"<Z 360>Una ballena azul pesa más de 10<Y>5<y> kilos; sus células miden unos 20 <G mu>m y "
    u"guardan el <F \"Courier New\">ADN<f>. Temperatura del cuerpo <G menorigual> 42 <G grados>C, "
    u"<G alfa>, <G beta> y <G SIGMA>; la etiqueta <<>vertebrado<>> se escribe así.<Z 0><P 6>"
    u"<A R><I>Fuente: atlas escolar<i>";

void FillDemoTexts(TIBSQL& sql)
{
    // Markup is stored as UTF-16 text, as script sources are.
    const QString update = QStringLiteral("UPDATE elemento SET contenido= :p0 WHERE codigo= :p1");
    Run(sql, update, {ScriptText(QString::fromUtf16(kRootText)), 1003});
    Run(sql, update, {ScriptText(QString::fromUtf16(kLightText)), 1007});
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 4, :p1, :p2)"),
        {1201, QStringLiteral("Los vertebrados"), ScriptText(QString::fromUtf16(kVertebratesText))});
    // An invisible area over the title of page 103: a quick hint and a link back to page 101.
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion) VALUES (:p0, 32, :p1, :p2)"),
        {1202, QStringLiteral("Zona de la pista"), QStringLiteral("Vuelve a la raíz")});
    const QString placement = QStringLiteral(
        "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag) "
        "VALUES (:p0, 103, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)");
    Run(sql, placement, {2201, 1201, 1, 40, 60, 560, 300, 2 | (1 << 21), 0});
    Run(sql, placement, {2202, 1202, 2, 40, 60, 200, 20, 2, 101});
}

// ---- display controls: links, labels, every shape, a panel and an image viewer on page 310 ----

// A small garden under the sun: the picture of the stem on page 101 and of the image viewer.
QByteArray GardenPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width, height * 0.6), QColor(0x9C, 0xD3, 0xF5));
    painter.fillRect(QRectF(0, height * 0.6, width, height * 0.4), QColor(0x6A, 0xB0, 0x4C));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD2, 0x3F));
    painter.drawEllipse(QPointF(width * 0.82, height * 0.2), width * 0.08, width * 0.08);
    painter.setBrush(QColor(0x7A, 0x4E, 0x2D));
    painter.drawRect(QRectF(width * 0.3, height * 0.35, width * 0.06, height * 0.4));
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    painter.drawEllipse(QPointF(width * 0.33, height * 0.3), width * 0.16, height * 0.18);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An element's property text: one block of the class with its keys.
QByteArray PropertyText(const QString& type, const QStringList& keys, const QStringList& font = {})
{
    QStringList lines{QStringLiteral("[%1]").arg(type)};
    for (const QString& key : keys)
        lines << QStringLiteral("   ") + key;
    if (!font.isEmpty()) {
        lines << QStringLiteral("   [TTextFont]");
        for (const QString& key : font)
            lines << QStringLiteral("      ") + key;
        lines << QStringLiteral("   [End]");
    }
    lines << QStringLiteral("[End]");
    return Container(lines);
}

struct DisplayElement {
    int code;
    int type;
    const char* name;
    const char* description;
    QByteArray content;
    int x, y, width, height;
    int flags;
    int llamapag;
};

void FillDemoDisplayPage(TIBSQL& sql)
{
    constexpr int kPage = 310;
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kPage, QStringLiteral("Enlaces, formas e imágenes"), QString()});
    Run(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias, cab_pagina, pie_pagina, "
                            "pie_coory, propiedades) VALUES (:p0, :p1, 7, 10, :p2, :p3, :p4, 640, :p5)"),
        {kPage, kPage, QStringLiteral("formas"), kHeaderBlock, kFooterBlock, PageBackgroundText()});
    // The band labels and the photo of page 101.
    const QString update = QStringLiteral("UPDATE elemento SET contenido= :p0 WHERE codigo= :p1");
    Run(sql, update, {PropertyText(QStringLiteral("TCtrlDBLabel"),
                                   {QStringLiteral("Text=Ciencias de la naturaleza"), QStringLiteral("VertAlign=1"),
                                    QStringLiteral("HorzAlign=1"), QStringLiteral("BorderWidth1=0"),
                                    QStringLiteral("BorderWidth2=0")},
                                   {QStringLiteral("Face=Arial"), QStringLiteral("Size=14"), QStringLiteral("Style=1")}),
                      1001});
    Run(sql, update, {PropertyText(QStringLiteral("TCtrlDBLabel"),
                                   {QStringLiteral("Text=Volver al índice"), QStringLiteral("SingleLine=1"),
                                    QStringLiteral("TextColor0=$00800000"), QStringLiteral("TextColor1=$000000C0"),
                                    QStringLiteral("HorzOffset2=1"), QStringLiteral("VertOffset2=1")},
                                   {QStringLiteral("Face=Arial"), QStringLiteral("Size=10")}),
                      1002});
    Run(sql, update, {GardenPicture(200, 150), 1004});

    const int viewer = 2 | (1 << 17) | (1 << 19);  // proportional, with its tool bar
    const DisplayElement elements[] = {
        {1910, 11, "Título de las formas", "",
         PropertyText(QStringLiteral("TCtrlDBLabel"),
                      {QStringLiteral("Text=Enlaces, formas e imágenes"), QStringLiteral("AutoSize=1"),
                       QStringLiteral("SingleLine=1"), QStringLiteral("TextColor0=$00602000")},
                      {QStringLiteral("Face=Arial"), QStringLiteral("Size=18"), QStringLiteral("Style=1")}),
         40, 50, 400, 30, 2, 0},
        {1911, 11, "Etiqueta con enlace", "Vuelve a la raíz",
         PropertyText(QStringLiteral("TCtrlDBLabel"),
                      {QStringLiteral("Text=Volver a «Raíz, tallo y hoja»"), QStringLiteral("SingleLine=1"),
                       QStringLiteral("Borders=4,2,4,2"), QStringLiteral("TextColor0=$00A04000"),
                       QStringLiteral("TextColor1=$000000C0"), QStringLiteral("BackTrans1=0"),
                       QStringLiteral("BackColor1=$00C0F0FF"), QStringLiteral("BackTrans2=0"),
                       QStringLiteral("BackColor2=$0080D0FF"), QStringLiteral("HorzOffset2=1"),
                       QStringLiteral("VertOffset2=1")},
                      {QStringLiteral("Face=Arial"), QStringLiteral("Size=11")}),
         40, 92, 260, 24, 2, 101},
        {1912, 9, "Línea horizontal", "",
         PropertyText(QStringLiteral("TCtrlDBShape"), {QStringLiteral("ShapeType=0"), QStringLiteral("BrdSize=4"),
                                                       QStringLiteral("BorderColor=$00804000"),
                                                       QStringLiteral("LineCapIni=2"), QStringLiteral("LineCapEnd=20")}),
         40, 134, 260, 4, 2, 0},
        {1913, 9, "Línea vertical", "",
         PropertyText(QStringLiteral("TCtrlDBShape"), {QStringLiteral("ShapeType=1"), QStringLiteral("BrdSize=3"),
                                                       QStringLiteral("BorderColor=$00008000")}),
         460, 50, 3, 90, 2, 0},
        {1914, 9, "Línea diagonal", "",
         PropertyText(QStringLiteral("TCtrlDBShape"), {QStringLiteral("ShapeType=2"), QStringLiteral("BrdSize=2"),
                                                       QStringLiteral("AntiAlias=1"), QStringLiteral("LineInvert=1")}),
         490, 50, 90, 90, 2, 0},
        {1915, 9, "Rectángulo degradado", "",
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=3"), QStringLiteral("FillMode=1"), QStringLiteral("BrdSize=3"),
                       QStringLiteral("BorderColor=$00800000"), QStringLiteral("GradColor1=$00FFFFFF"),
                       QStringLiteral("GradColor2=$00FF9040"), QStringLiteral("GradDirect=1")}),
         40, 156, 120, 70, 2, 0},
        {1916, 9, "Elipse", "",
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=4"), QStringLiteral("BrdSize=2"), QStringLiteral("AntiAlias=1"),
                       QStringLiteral("Background=$0080E0FF"), QStringLiteral("BorderColor=$00006080")}),
         180, 156, 120, 70, 2, 0},
        {1917, 9, "Hexágono", "",
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=5"), QStringLiteral("Vertices=6"), QStringLiteral("Angle=30"),
                       QStringLiteral("FillMode=1"), QStringLiteral("GradColor1=$00C0FFC0"),
                       QStringLiteral("GradColor2=$00409040"), QStringLiteral("AntiAlias=1"),
                       QStringLiteral("BrdSize=2"), QStringLiteral("BorderColor=$00205020")}),
         40, 244, 100, 90, 2, 0},
        {1918, 9, "Flecha", "",
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=6"), QStringLiteral("ArrowType=2"), QStringLiteral("BrdSize=5"),
                       QStringLiteral("Background=$000080FF"), QStringLiteral("BorderColor=$00004080"),
                       QStringLiteral("ShadowSize=3"), QStringLiteral("ShadowAlpha=96")}),
         160, 260, 140, 60, 2, 0},
        {1919, 7, "Zona de la elipse", "Lleva a «La fotosíntesis»",
         PropertyText(QStringLiteral("TCtrlDBLink"),
                      {QStringLiteral("BorderWidth1=2"), QStringLiteral("BorderColor1=$000080FF"),
                       QStringLiteral("BorderWidth2=2"), QStringLiteral("BorderColor2=$000040C0"),
                       QStringLiteral("HorzOffset2=1"), QStringLiteral("VertOffset2=1")}),
         176, 152, 128, 78, 2, 102},
        {1920, 8, "Recuadro", "",
         PropertyText(QStringLiteral("TCtrlDBPanel"),
                      {QStringLiteral("Type=1"), QStringLiteral("BorderSize=2"), QStringLiteral("ShadowSize=5"),
                       QStringLiteral("BorderColor=$00804000"), QStringLiteral("GradColor1=$00FFF8F0"),
                       QStringLiteral("GradColor2=$00F0D0B0"), QStringLiteral("GradDirect=0")}),
         40, 356, 260, 130, 2, 0},
        {1921, 11, "Texto del recuadro", "",
         PropertyText(QStringLiteral("TCtrlDBLabel"),
                      {QStringLiteral("Text=Un recuadro con borde, degradado y sombra. La elipse de arriba lleva a "
                                      "«La fotosíntesis»; la etiqueta azul, a la raíz."),
                       QStringLiteral("TextColor0=$00402000")},
                      {QStringLiteral("Face=Arial"), QStringLiteral("Size=11")}),
         52, 368, 236, 106, 2, 0},
        {1922, 1, "Mapa del jardín", "NUMERO=3\r\nTITULO=Mapa del jardín\r\nFECHA=2026", GardenPicture(400, 300),
         330, 156, 280, 210, viewer, 0},
    };
    for (const DisplayElement& e : elements) {
        Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                                "VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {e.code, e.type, QString::fromUtf8(e.name), QString::fromUtf8(e.description), e.content});
        Run(sql, QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                                "altura, flags, llamapag) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
            {e.code + 1000, kPage, e.code, e.code, e.x, e.y, e.width, e.height, e.flags, e.llamapag});
    }
}

// ---- the exercise page: every kind of answer, marked by its "Corregir" button ----

constexpr int kExercisePage = 300;

// The property text of one control: its block with the keys given, child blocks included.
QByteArray ControlText(const char* type, const QString& name, const QStringList& keys)
{
    return PropertyText(QStringLiteral("%1:%2").arg(QString::fromLatin1(type), name), keys);
}

QStringList StringsBlock(const QString& name, const QStringList& strings)
{
    QStringList lines{QStringLiteral("[TStringsObject:%1]").arg(name)};
    for (const QString& s : strings)
        lines << QStringLiteral("   String=") + s;
    lines << QStringLiteral("[End]");
    return lines;
}

// A framed block of the joining activity; a source names its destination.
QByteArray BlockText(const char* type, const QString& name, const QString& text, const QString& destination)
{
    QStringList keys{QStringLiteral("Text=") + text, QStringLiteral("SuccessVal=1,5"), QStringLiteral("FailedVal=0,5"),
                     QStringLiteral("Type=0"), QStringLiteral("BorderSize=2"), QStringLiteral("ShadowSize=3"),
                     QStringLiteral("ClientColor=$00E0FFFF"), QStringLiteral("BorderColor=$00800000")};
    if (!destination.isEmpty())
        keys << QStringLiteral("BlockName=") + destination;
    return ControlText(type, name, keys);
}

// The picture the puzzle cuts: a sun over green hills under a blue sky.
QByteArray PuzzlePicture()
{
    QImage image(300, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    sky.setColorAt(1, QColor(0xBF, 0xE3, 0xFF));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD2, 0x3F));
    painter.drawEllipse(QPointF(220, 60), 34, 34);
    painter.setBrush(QColor(0x4C, 0xA6, 0x3A));
    painter.drawEllipse(QPointF(60, 260), 160, 110);
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    painter.drawEllipse(QPointF(260, 270), 150, 100);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void FillDemoExercises(TIBSQL& sql)
{
    constexpr int kPuzzlePicture = 1399;  // an image element that no page shows by itself
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 1, :p1, :p2)"),
        {kPuzzlePicture, QStringLiteral("Dibujo del puzle"), PuzzlePicture()});
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kExercisePage, QStringLiteral("Ejercicios de repaso"), QString()});
    Run(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, 3, 2, :p2)"),
        {kExercisePage, kExercisePage, QStringLiteral("ejercicios")});
    struct Element {
        int type;
        QString name;
        QByteArray content;
        int x, y, width, height, llamaele;
    };
    const auto prompt = [](const char16_t* text) { return ScriptText(QStringLiteral("<A L>") + QString::fromUtf16(text)); };
    const QString grid = QStringLiteral("PEZQRTOSOLMAAVENURRANABICLMNSDTUVWXY");
    const Element elements[] = {
        {4, "Enunciado", prompt(u"<B><S 14>Repasa lo aprendido<s><b> y pulsa Corregir"), 40, 16, 560, 30, 0},
        {13, "Las plantas hacen la fotosíntesis",
         ControlText("TCtrlDBCheckBox", "Fotosíntesis", {"Caption=Las plantas hacen la fotosíntesis", "Group=0",
                                                        "Correct=1", "SuccessVal=2", "FailedVal=0,5"}),
         40, 56, 300, 24, 0},
        {4, "Pregunta de las patas", prompt(u"¿Cuántas patas tiene un insecto?"), 40, 88, 300, 22, 0},
        {13, "Cuatro patas", ControlText("TCtrlDBCheckBox", "Cuatro", {"Caption=Cuatro", "Group=1", "SuccessVal=3", "FailedVal=1"}), 40, 112, 100, 24, 0},
        {13, "Seis patas", ControlText("TCtrlDBCheckBox", "Seis", {"Caption=Seis", "Group=1", "Correct=1", "SuccessVal=3", "FailedVal=1"}), 160, 112, 100, 24, 0},
        {13, "Ocho patas", ControlText("TCtrlDBCheckBox", "Ocho", {"Caption=Ocho", "Group=1", "SuccessVal=3", "FailedVal=1"}), 280, 112, 100, 24, 0},
        {4, "Pregunta de la capital", prompt(u"Capital de Francia:"), 40, 150, 180, 22, 0},
        {12, "Capital de Francia", ControlText("TCtrlDBEdit", "Capital", {"Value=París", "Tildes=0"}), 250, 148, 120, 25, 0},
        {4, "Pregunta de la araña", prompt(u"Patas de una araña:"), 40, 182, 180, 22, 0},
        {12, "Patas de una araña", ControlText("TCtrlDBEdit", "Arana", {"Value=8", "Type=1", "FailedVal=0,5"}), 250, 180, 60, 25, 0},
        {4, "Pregunta de pi", prompt(u"Pi con dos decimales:"), 40, 214, 200, 22, 0},
        {12, "Número pi", ControlText("TCtrlDBEdit", "Pi", {"Value=3,14", "Error=0,005", "Type=2", "SuccessVal=2", "FailedVal=1"}), 250, 212, 80, 25, 0},
        {4, "Pregunta de la gallina", prompt(u"La gallina es un:"), 40, 246, 180, 22, 0},
        {14, "La gallina es un",
         ControlText("TCtrlDBComboBox", "Gallina", QStringList{"OptIndex=2", "SuccessVal=2", "FailedVal=0,5"}
                                                       + StringsBlock("Options", {"Mamífero", "Ave", "Reptil"})),
         250, 244, 120, 24, 0},
        {4, "Pregunta del vertebrado", prompt(u"Explica qué es un vertebrado:"), 40, 280, 280, 22, 0},
        {35, "Qué es un vertebrado", QByteArray(), 40, 304, 280, 88, 0},
        {4, "Pregunta de la respiración", prompt(u"Une cada animal y cómo respira:"), 360, 280, 270, 22, 0},
        {18, "Pez", BlockText("TCtrlDBBlockA", "Pez", "Pez", "Branquias"), 360, 304, 90, 40, 0},
        {18, "Perro", BlockText("TCtrlDBBlockA", "Perro", "Perro", "Pulmones"), 360, 356, 90, 40, 0},
        {19, "Pulmones", BlockText("TCtrlDBBlockB", "Pulmones", "Pulmones", QString()), 520, 304, 100, 40, 0},
        {19, "Branquias", BlockText("TCtrlDBBlockB", "Branquias", "Branquias", QString()), 520, 356, 100, 40, 0},
        {4, "Pregunta de la sopa", prompt(u"Busca PEZ, OSO, AVE y RANA:"), 40, 410, 320, 22, 0},
        {28, "Sopa de letras",
         ControlText("TCtrlDBWordSearch", "Sopa", QStringList{"Rows=6", "Cols=6", "BorderColor=$00800000", "Text=" + grid}
                                                      + StringsBlock(QString(), {"PEZ", "OSO", "AVE", "RANA"})),
         40, 436, 131, 131, 0},
        {30, "Puzle del paisaje", QByteArray(), 220, 436, 150, 120, kPuzzlePicture},
        {31, "Puzle reservado", QByteArray(), 390, 436, 10, 10, 0},
        {10, "Botón de corregir", ButtonText(QStringLiteral("Corregir"), QStringLiteral("Corregir")), 460, 580, 160, 32, 0},
    };
    int order = 0;
    for (const Element& e : elements) {
        ++order;
        Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, :p1, :p2, :p3)"),
            {1300 + order, e.type, e.name, e.content});
        Run(sql, QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                                "altura, flags, llamaele) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, 2, :p8)"),
            {2300 + order, kExercisePage, 1300 + order, order, e.x, e.y, e.width, e.height, e.llamaele});
    }
}

}  // namespace

void FillDemoBook(TIBDatabase& database)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);

    Run(sql, QStringLiteral("INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {1, QStringLiteral("Ciencias de la naturaleza"), 1, 101, 0});
    Run(sql, QStringLiteral("INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {2, QStringLiteral("Historia"), 2, 201, 0});
    for (const Section& s : kSections) {
        Run(sql, QStringLiteral("INSERT INTO seccion (codigo, libro, seccion, orden, numerar, nombre) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
            {s.code, s.book, s.parent, s.order, s.numbering, QString::fromUtf8(s.name)});
    }
    for (const Page& p : kPages) {
        // Each page shows a block of its own, named as the page.
        Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
            {p.code, QString::fromUtf8(p.name), QString()});
        Run(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {p.code, p.code, p.section, p.order, QString::fromUtf8(p.alias)});
    }
    FillDemoPageControls(sql);
    FillDemoScripts(sql);
    FillDemoTexts(sql);
    FillDemoExercises(sql);
    FillDemoDisplayPage(sql);
    FillDemoMedia(sql);
    transaction.Commit();
}

void FillDemoBookFile(const QString& path, const QString& user, const QString& password)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetLogin(user, password);
    database.Open();
    FillDemoBook(database);
    database.Close();
}

void BuildDemoDatabases(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    const QString book = dir.absoluteFilePath(QStringLiteral("libro.fdb"));
    const QString users = dir.absoluteFilePath(QStringLiteral("usuarios.fdb"));
    const QString bookNew = book + QStringLiteral(".new");
    const QString usersNew = users + QStringLiteral(".new");
    QFile::remove(bookNew);
    QFile::remove(usersNew);

    CreateBookDatabase(bookNew, kUser, kPassword);
    FillDemoBookFile(bookNew, kUser, kPassword);
    CreateUsersDatabase(usersNew, kUser, kPassword);
    ReplaceFile(bookNew, book);
    ReplaceFile(usersNew, users);
}
