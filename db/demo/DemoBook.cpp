/*
 * Builds the demo's book and users databases in a folder and writes a reader configuration that
 * points at them. BuildDemoDatabases creates both files under ".new" names, fills the book in one
 * transaction through FillDemoBook, and only then renames them into place. FillDemoBook inserts
 * books, sections, and each page with a block of the same code; the Fill helpers then add elements
 * and their bloque_elemento placements on those blocks. Element contents are property texts built
 * line by line, UTF-16 markup or scripts, or PNG pictures drawn with QPainter. Codes are fixed by
 * hand so that links, frames, tool images and placements can name each other.
 */
#include "db/demo/DemoBook.h"
#include "db/demo/DemoMedia.h"
#include "db/demo/DemoViewers.h"

#include "db/DatabaseBuilder.h"
#include "objects/ConfigFile.h"
#include "db/demo/DemoDictionary.h"
#include "db/demo/DemoEquations.h"
#include "db/demo/DemoFormulas.h"
#include "db/demo/DemoExams.h"
#include "platform/ibx/IBDatabase.h"
#include "db/demo/DemoSql.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QtEndian>
#include <QFile>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace {

// The single account used to create, fill and open both demo databases.
const QString kUser = QStringLiteral("SYSDBA");
const QString kPassword = QStringLiteral("quillbent");

// One seccion row. Parent 0 marks a section directly under its book, and order sorts it among its
// siblings.
struct Section {
    int code;
    int book;
    int parent;
    int order;
    int numbering;  // numbering word: style in bits 0-7, 0x100 set counter, 0x200 no prefix
    const char* name;
};

// One pagina row. FillDemoBook also creates a block with the same code and name for it, and
// section names its kSections row.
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
    {1, 1, 0, 1, 2, "Los seres vivos"}, {2, 1, 1, 1, 2, "Las plantas"},
    {3, 1, 1, 2, 2, "Los animales"},    {4, 1, 0, 2, 2, "La materia"},
    {5, 1, 4, 1, 4, "Mezclas"},         {6, 1, 4, 2, 4, "Disoluciones"},
    {7, 1, 0, 3, 0, "Anexos"},          {8, 2, 0, 1, 5, "Prehistoria"},
    {9, 2, 0, 2, 1, "Edad Antigua"},    {10, 2, 9, 1, 3, "Egipto"},
    {11, 2, 9, 2, 3 | 0x200, "Grecia"}, {12, 2, 0, 3, 3 | 0x100 | (10 << 16), "Edad Media"},
};

// Codes carry the book: 1xx pages sit in book-1 sections and 2xx pages in book-2 sections. The
// UPDATEs later in this file select pages by these ranges (below 200, between 200 and 300).
// Listing order is irrelevant because each row carries its own order, so 102 keeps order 2 in
// section 2.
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

// Every call passes the statement with :p0, :p1, … placeholders and an initializer list whose
// values fill them in that order.
constexpr auto Run = RunDemoStatement;

// Removes the target first because QFile::rename does not overwrite an existing file. If either
// step throws, the built file stays behind for the caller's scope guard to remove.
void ReplaceFile(const QString& built, const QString& target)
{
    if (QFile::exists(target) && !QFile::remove(target))
        throw EFCreateError(QStringLiteral("Cannot replace %1").arg(target));
    if (!QFile::rename(built, target))
        throw EFCreateError(QStringLiteral("Cannot create %1").arg(target));
}

// ---- page controls: frames, bands, linked, hinted and framed elements, backgrounds ----

QByteArray Container(const QStringList& lines)
{
    // Each line gets CR LF, the last one included, before DemoContainer wraps the whole text.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return DemoContainer(text);
}

QByteArray FrameText(const QString& name, const QStringList& keys)
{
    // Name "Marco1" and key "Type=0" give the lines "[TCtrlMarco:Marco1]", "   Type=0" and
    // "[End]". Keys are indented three spaces, as in every property text here.
    QStringList lines{QStringLiteral("[TCtrlMarco:%1]").arg(name)};
    for (const QString& key : keys)
        lines << QStringLiteral("   ") + key;
    lines << QStringLiteral("[End]");
    return Container(lines);
}

// Vertical gradient from white to light blue, as every page of the demo shows behind its controls.
QByteArray PageBackgroundText()
{
    // Built anew on each call. The same text becomes the propiedades of the book-1 pages, the
    // book-2 pages and page 310.
    return Container({QStringLiteral("[TBackground]"), QStringLiteral("   BackMode=1"),
                      QStringLiteral("   GradColor1=$00FFFFFF"), QStringLiteral("   GradColor2=$00F0C8A0"),
                      QStringLiteral("   GradDirect=0"), QStringLiteral("[End]")});
}

// A row of elemento for the kPlacements table; name and description are UTF-8 and are converted on
// insertion.
struct DemoElement {
    int code;
    int type;
    const char* name;
    const char* description;  // the hint
};

// A row of bloque_elemento: the element placed on a block, its order there, its rectangle in
// pixels, its flags, and the page (llamapag), element (llamaele) and frame (marco) it refers to.
// Frame numbers name the marco rows that FillDemoPageControls inserts.
struct DemoPlacement {
    int code;
    int block;
    int element;
    int order;
    int x, y, width, height;
    int flags;
    int llamapag, llamaele, marco;
};

// Header and footer bands shared by many pages. 900 and 901 lie above every page code, so they
// never collide with the per-page blocks, which reuse page codes.
constexpr int kHeaderBlock = 900;
constexpr int kFooterBlock = 901;

// 1001 and 1002 fill the bands, and the rest sit on pages 101 and 102. Only names and hints are
// set here. FillDemoDisplayPage later fills 1001, 1002 and 1004, FillDemoTexts fills 1003 and
// 1007, and FillDemoPages fills 1008, all by UPDATE, so these rows must exist before those calls
// run.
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

// Each placement code here is its element code plus 1000. 2002 sets llamapag 101 on the footer
// label, 2004 sets llamapag 102 on the photo, and 2007 sets llamaele 1004 on the sunlight text.
// Frame 2 goes on the header, frame 1 on the root text and the photo, and frame 3 on the sunlight
// text.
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

// Needs the pages and blocks that FillDemoBook inserts first: the closing UPDATE changes only
// existing pagina rows, and the placements go on blocks 101 and 102.
void FillDemoPageControls(TIBSQL& sql)
{
    // Frame 1: a dark blue 2-pixel border with a grey shadow around a cream mat.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {1, FrameText(QStringLiteral("Marco1"),
                      {QStringLiteral("Type=0"), QStringLiteral("BorderSize=2"), QStringLiteral("ShadowSize=4"),
                       QStringLiteral("ClientRect=6,6,6,6"), QStringLiteral("ClientColor=$00C8F0FF"),
                       QStringLiteral("BorderColor=$00800000")})});
    // Frame 2: a left-to-right gradient from orange to yellow under the whole box, no border.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {2, FrameText(QStringLiteral("Marco2"),
                      {QStringLiteral("Type=1"), QStringLiteral("BorderSize=0"), QStringLiteral("ClientRect=4,4,4,4"),
                       QStringLiteral("GradDirect=1"), QStringLiteral("GradColor1=$000080FF"),
                       QStringLiteral("GradColor2=$0000FFFF")})});
    // Frame 3: a white mat with a thin dark blue border, so that link colours stay legible.
    Run(sql, QStringLiteral("INSERT INTO marco (codigo, contenido) VALUES (:p0, :p1)"),
        {3, FrameText(QStringLiteral("Marco3"),
                      {QStringLiteral("Type=0"), QStringLiteral("BorderSize=1"), QStringLiteral("ClientRect=6,6,6,6"),
                       QStringLiteral("ClientColor=$00FFFFFF"), QStringLiteral("BorderColor=$00800000")})});
    // The bands need block rows of their own, since placements 2001 and 2002 put elements on them.
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kHeaderBlock, QStringLiteral("Cabecera"), QString()});
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kFooterBlock, QStringLiteral("Pie de página"), QString()});
    // Elements are inserted before the placements that name them.
    for (const DemoElement& e : kElements)
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion) VALUES (:p0, :p1, :p2, :p3)"),
            {e.code, e.type, QString::fromUtf8(e.name), QString::fromUtf8(e.description)});
    for (const DemoPlacement& p : kPlacements)
        Run(sql,
            QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                           "altura, flags, llamapag, llamaele, marco) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, "
                           ":p6, :p7, :p8, :p9, :p10, :p11)"),
            {p.code, p.block, p.element, p.order, p.x, p.y, p.width, p.height, p.flags, p.llamapag, p.llamaele,
             p.marco});
    // Every page of the first book carries the bands and the gradient background.
    Run(sql,
        QStringLiteral("UPDATE pagina SET cab_pagina= :p0, pie_pagina= :p1, pie_coory= :p2, propiedades= :p3 "
                       "WHERE codigo < 200"),
        {kHeaderBlock, kFooterBlock, 640, PageBackgroundText()});
}

// ---- page scripts: an element script and a named script that change the controls of page 102 ----

// Script sources are stored as UTF-16 text.
QByteArray ScriptText(const QString& source)
{
    // Writes two bytes per UTF-16 code unit, low byte first, with no byte-order mark or
    // terminator. "A" (U+0041) becomes 41 00, and a character outside the BMP stays as its two
    // surrogate units.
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
    // 160×32 and transparent, the same size as the placements the buttons get in FillDemoScripts
    // and FillDemoExercises.
    QImage image(160, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Indexed by state, so state must be 0, 1 or 2; ButtonText passes only these.
    const QColor faces[] = {QColor(0xDF, 0xEE, 0xEA), QColor(0xF6, 0xC4, 0x8F), QColor(0xF2, 0xA1, 0x54)};
    // The pressed face shifts one pixel right and down. At 157×29 from (1,1), even the shifted box
    // stays inside the 160×32 image.
    const QRectF box = QRectF(1, 1, 157, 29).translated(state == 2 ? 1 : 0, state == 2 ? 1 : 0);
    painter.setPen(QPen(QColor(0x2F, 0x5D, 0x62), 1.5));
    painter.setBrush(faces[state]);
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(QColor(0x1E, 0x2B, 0x2D));
    // The caption asks for a fixed family at 11 points; Qt substitutes another family when this
    // one is not installed.
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    painter.drawText(box, Qt::AlignCenter, caption);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PNG is written straight into bytes through a QBuffer.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The button element's property text: its action and its normal, hover and pressed pictures.
QByteArray ButtonText(const QString& name, const QString& action)
{
    // Each state's picture becomes a TBufferObject child named ImageFile0, ImageFile1 or
    // ImageFile2, holding its byte count and the bytes as upper-case hex at 1024 bytes (2048
    // characters) per Data line. A 2500-byte PNG gives Data lines of 1024, 1024 and 452 bytes.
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
    // Element 1101 holds the Pascal source as UTF-16. No placement here puts it on a block;
    // placement 2101 reaches it through llamaele.
    Run(sql,
        QStringLiteral(
            "INSERT INTO elemento (codigo, tipo_elem, nombre, opciones, contenido) VALUES (:p0, 33, :p1, 0, :p2)"),
        {1101, QStringLiteral("Mostrar la luz"), ScriptText(QString::fromUtf8(kShowLightScript))});
    // The named script's nombre must equal the action that ButtonText gives button 1103, "Marcar
    // clorofila".
    Run(sql, QStringLiteral("INSERT INTO script (codigo, nombre, syntax, contenido) VALUES (:p0, :p1, :p2, :p3)"),
        {1, QStringLiteral("Marcar clorofila"), QStringLiteral("C++Script"),
         ScriptText(QString::fromUtf8(kMarkScript))});
    // Two buttons of page 102: the first follows its link to the script element, the second
    // runs the named script.
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 10, :p1, :p2)"),
        {1102, QStringLiteral("Botón de la luz"), ButtonText(QStringLiteral("Luz"), QStringLiteral("Ninguna"))});
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, 10, :p1, :p2)"),
        {1103, QStringLiteral("Botón de la clorofila"),
         ButtonText(QStringLiteral("Clorofila"), QStringLiteral("Marcar clorofila"))});
    // Both buttons go on block 102 at y 320, 160×32 like their pictures. Orders 3 and 4 follow
    // placements 2007 and 2008 on that block.
    const QString placement = QStringLiteral(
        "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamaele) "
        "VALUES (:p0, 102, :p1, :p2, :p3, 320, 160, 32, 2, :p4)");
    // These placement codes are 2101 and 2102 for elements 1102 and 1103, not the element code
    // plus 1000, so new placements must avoid both.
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

// Fills 1003 and 1007, which kElements inserted without content, and adds the vertebrates text
// 1201 with the hint area 1202 on block 103. The markup names pages and elements by code (<L 102>,
// <W 1004 …>, <E 1004 …>), so those codes must not change.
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
    // Orders 1 and 2 on block 103. The text's flags add bit 21 to the plain 2, and the hint area's
    // llamapag is page 101.
    Run(sql, placement, {2201, 1201, 1, 40, 60, 560, 300, 2 | (1 << 21), 0});
    Run(sql, placement, {2202, 1202, 2, 40, 60, 200, 20, 2, 101});
}

// ---- display controls: links, labels, every shape, a panel and an image viewer on page 310 ----

// A small garden under the sun: the picture of the stem on page 101 and of the image viewer.
QByteArray GardenPicture(int width, int height)
{
    // Every shape is sized as a fraction of the image, so the 200×150 photo and the 400×300 viewer
    // picture look alike: the top 60% is sky and the rest is grass.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width, height * 0.6), QColor(0x9C, 0xD3, 0xF5));
    painter.fillRect(QRectF(0, height * 0.6, width, height * 0.4), QColor(0x6A, 0xB0, 0x4C));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD2, 0x3F));
    // Both radii come from the width, so the sun stays round at any aspect. For 200×150 the radius
    // is 16, centred at (164, 30).
    painter.drawEllipse(QPointF(width * 0.82, height * 0.2), width * 0.08, width * 0.08);
    painter.setBrush(QColor(0x7A, 0x4E, 0x2D));
    // The trunk is drawn before the crown, so the crown covers its top.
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
    // Type "TCtrlDBShape" with key "ShapeType=3" gives "[TCtrlDBShape]", "   ShapeType=3" and
    // "[End]". A non-empty font list adds a "[TTextFont]" child indented three spaces, with its
    // keys at six. Keys that are themselves block lines, as StringsBlock returns, become children
    // the same way.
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

// One element of page 310 together with its single placement; content holds the bytes to be
// stored.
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

// Page 310 gets its block and page rows here, in section 7 (Anexos) at order 10. Its header,
// footer and background are written directly, because the book-1 UPDATE covers only codes below
// 200.
void FillDemoDisplayPage(TIBSQL& sql)
{
    constexpr int kPage = 310;
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kPage, QStringLiteral("Enlaces, formas e imágenes"), QString()});
    Run(sql,
        QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias, cab_pagina, pie_pagina, "
                       "pie_coory, propiedades) VALUES (:p0, :p1, 7, 10, :p2, :p3, :p4, 640, :p5)"),
        {kPage, kPage, QStringLiteral("formas"), kHeaderBlock, kFooterBlock, PageBackgroundText()});
    // The band labels and the photo of page 101.
    const QString update = QStringLiteral("UPDATE elemento SET contenido= :p0 WHERE codigo= :p1");
    // The contents of the band labels and the photo, which kElements inserted empty.
    Run(sql, update,
        {PropertyText(QStringLiteral("TCtrlDBLabel"),
                      {QStringLiteral("Text=Ciencias de la naturaleza"), QStringLiteral("VertAlign=1"),
                       QStringLiteral("HorzAlign=1"), QStringLiteral("BorderWidth1=0"),
                       QStringLiteral("BorderWidth2=0")},
                      {QStringLiteral("Face=Arial"), QStringLiteral("Size=14"), QStringLiteral("Style=1")}),
         1001});
    Run(sql, update,
        {PropertyText(QStringLiteral("TCtrlDBLabel"),
                      {QStringLiteral("Text=Volver al índice"), QStringLiteral("SingleLine=1"),
                       QStringLiteral("TextColor0=$00800000"), QStringLiteral("TextColor1=$000000C0"),
                       QStringLiteral("HorzOffset2=1"), QStringLiteral("VertOffset2=1")},
                      {QStringLiteral("Face=Arial"), QStringLiteral("Size=10")}),
         1002});
    // 200×150, the size of placement 2004 and of the <W 1004 200 150> tool image in the root text.
    Run(sql, update, {GardenPicture(200, 150), 1004});

    const int viewer = 2 | (1 << 17) | (1 << 19);  // proportional, with its tool bar
    // Codes 1910–1922; the loop places each one at its code plus 1000, with its code as its order.
    // The link zone 1919 surrounds the ellipse 1916 with 4 pixels to spare on each side (176 = 180
    // − 4, 128 = 120 + 8). The text 1921 sits 12 pixels inside the panel 1920 on every side.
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
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=0"), QStringLiteral("BrdSize=4"),
                       QStringLiteral("BorderColor=$00804000"), QStringLiteral("LineCapIni=2"),
                       QStringLiteral("LineCapEnd=20")}),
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
        {1922, 1, "Mapa del jardín", "NUMERO=3\r\nTITULO=Mapa del jardín\r\nFECHA=2026", GardenPicture(400, 300), 330,
         156, 280, 210, viewer, 0},
    };
    // Each element is inserted before its placement.
    for (const DisplayElement& e : elements) {
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {e.code, e.type, QString::fromUtf8(e.name), QString::fromUtf8(e.description), e.content});
        Run(sql,
            QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                           "altura, flags, llamapag) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
            {e.code + 1000, kPage, e.code, e.code, e.x, e.y, e.width, e.height, e.flags, e.llamapag});
    }
}

// ---- the exercise page: every kind of answer, marked by its "Corregir" button ----

constexpr int kExercisePage = 300;

// The property text of one control: its block with the keys given, child blocks included.
QByteArray ControlText(const char* type, const QString& name, const QStringList& keys)
{
    // Heads the block "[type:name]", so ("TCtrlDBEdit", "Pi", …) gives "[TCtrlDBEdit:Pi]". No font
    // block is added.
    return PropertyText(QStringLiteral("%1:%2").arg(QString::fromLatin1(type), name), keys);
}

QStringList StringsBlock(const QString& name, const QStringList& strings)
{
    // Returned as lines to append to a control's keys, so PropertyText indents them and they
    // become a child block. An empty name gives "[TStringsObject:]".
    QStringList lines{QStringLiteral("[TStringsObject:%1]").arg(name)};
    for (const QString& s : strings)
        lines << QStringLiteral("   String=") + s;
    lines << QStringLiteral("[End]");
    return lines;
}

// A framed block of the joining activity; a source names its destination.
QByteArray BlockText(const char* type, const QString& name, const QString& text, const QString& destination)
{
    // SuccessVal and FailedVal use a decimal comma, like every fractional value in this file.
    QStringList keys{QStringLiteral("Text=") + text,          QStringLiteral("SuccessVal=1,5"),
                     QStringLiteral("FailedVal=0,5"),         QStringLiteral("Type=0"),
                     QStringLiteral("BorderSize=2"),          QStringLiteral("ShadowSize=3"),
                     QStringLiteral("ClientColor=$00E0FFFF"), QStringLiteral("BorderColor=$00800000")};
    // Only the TCtrlDBBlockA sources below pass a destination, and it must be the control name of
    // a TCtrlDBBlockB block, such as Pez to Branquias.
    if (!destination.isEmpty())
        keys << QStringLiteral("BlockName=") + destination;
    return ControlText(type, name, keys);
}

// The picture the puzzle cuts: a sun over green hills under a blue sky.
QByteArray PuzzlePicture()
{
    // 300×240. The hills' ellipses reach past the bottom edge, so only their tops show: the left
    // one is centred at y 260 with vertical radius 110, so its top is at y 150.
    QImage image(300, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sky darkens towards the top: the first colour is at y 0 and the lighter one at y 240.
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

// The puzzle picture 1399 is inserted before the puzzle that names it through llamaele. Page 300
// and its block share that code; the page sits in section 3 at order 2, after Vertebrados at order
// 1.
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
    // Prompts are left-aligned rich text, stored as UTF-16 like the other texts.
    const auto prompt = [](const char16_t* text) {
        return ScriptText(QStringLiteral("<A L>") + QString::fromUtf16(text));
    };
    // 36 letters, one for each cell of the Rows=6 by Cols=6 word search.
    const QString grid = QStringLiteral("PEZQRTOSOLMAAVENURRANABICLMNSDTUVWXY");
    // The 26 entries take element codes 1301–1326 and placements 2301–2326 by position, clear of
    // 1399 and of the 1400 range where FillDemoPages starts. Inserting an entry in the middle
    // renumbers every entry after it. Only "Seis" in group 1 carries Correct=1, and the three
    // entries with empty content store an empty contenido.
    const Element elements[] = {
        {4, "Enunciado", prompt(u"<B><S 14>Repasa lo aprendido<s><b> y pulsa Corregir"), 40, 16, 560, 30, 0},
        {13, "Las plantas hacen la fotosíntesis",
         ControlText(
             "TCtrlDBCheckBox", "Fotosíntesis",
             {"Caption=Las plantas hacen la fotosíntesis", "Group=0", "Correct=1", "SuccessVal=2", "FailedVal=0,5"}),
         40, 56, 300, 24, 0},
        {4, "Pregunta de las patas", prompt(u"¿Cuántas patas tiene un insecto?"), 40, 88, 300, 22, 0},
        {13, "Cuatro patas",
         ControlText("TCtrlDBCheckBox", "Cuatro", {"Caption=Cuatro", "Group=1", "SuccessVal=3", "FailedVal=1"}), 40,
         112, 100, 24, 0},
        {13, "Seis patas",
         ControlText("TCtrlDBCheckBox", "Seis",
                     {"Caption=Seis", "Group=1", "Correct=1", "SuccessVal=3", "FailedVal=1"}),
         160, 112, 100, 24, 0},
        {13, "Ocho patas",
         ControlText("TCtrlDBCheckBox", "Ocho", {"Caption=Ocho", "Group=1", "SuccessVal=3", "FailedVal=1"}), 280, 112,
         100, 24, 0},
        {4, "Pregunta de la capital", prompt(u"Capital de Francia:"), 40, 150, 180, 22, 0},
        {12, "Capital de Francia", ControlText("TCtrlDBEdit", "Capital", {"Value=París", "Tildes=0"}), 250, 148, 120,
         25, 0},
        {4, "Pregunta de la araña", prompt(u"Patas de una araña:"), 40, 182, 180, 22, 0},
        {12, "Patas de una araña", ControlText("TCtrlDBEdit", "Arana", {"Value=8", "Type=1", "FailedVal=0,5"}), 250,
         180, 60, 25, 0},
        {4, "Pregunta de pi", prompt(u"Pi con dos decimales:"), 40, 214, 200, 22, 0},
        {12, "Número pi",
         ControlText("TCtrlDBEdit", "Pi", {"Value=3,14", "Error=0,005", "Type=2", "SuccessVal=2", "FailedVal=1"}), 250,
         212, 80, 25, 0},
        {4, "Pregunta de la gallina", prompt(u"La gallina es un:"), 40, 246, 180, 22, 0},
        {14, "La gallina es un",
         ControlText("TCtrlDBComboBox", "Gallina",
                     QStringList{"OptIndex=2", "SuccessVal=2", "FailedVal=0,5"} +
                         StringsBlock("Options", {"Mamífero", "Ave", "Reptil"})),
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
         ControlText("TCtrlDBWordSearch", "Sopa",
                     QStringList{"Rows=6", "Cols=6", "BorderColor=$00800000", "Text=" + grid} +
                         StringsBlock(QString(), {"PEZ", "OSO", "AVE", "RANA"})),
         40, 436, 131, 131, 0},
        {30, "Puzle del paisaje", QByteArray(), 220, 436, 150, 120, kPuzzlePicture},
        {31, "Puzle reservado", QByteArray(), 390, 436, 10, 10, 0},
        {10, "Botón de corregir", ButtonText(QStringLiteral("Corregir"), QStringLiteral("Corregir")), 460, 580, 160, 32,
         0},
    };
    // Counts from 1 and sets the element code, placement code and order together.
    int order = 0;
    for (const Element& e : elements) {
        ++order;
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, :p1, :p2, :p3)"),
            {1300 + order, e.type, e.name, e.content});
        Run(sql,
            QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                           "altura, flags, llamaele) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, 2, :p8)"),
            {2300 + order, kExercisePage, 1300 + order, order, e.x, e.y, e.width, e.height, e.llamaele});
    }
}

// ---- every other page: a title and content that shows what the reader does with it ----

QByteArray Png(const QImage& image)
{
    // Encodes the image as PNG in memory; Drawing and the page pictures below go through it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture drawn on a light background by the painter given.
QByteArray Drawing(int width, int height, QColor background, const std::function<void(QPainter&)>& paint)
{
    // Opaque RGB32, filled with the background before the painter runs, unlike the transparent
    // button pictures.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return Png(image);
}

// A glass seen from the side, filled by the painter given inside its outline.
QByteArray GlassPicture(const std::function<void(QPainter&, const QRectF&)>& fill)
{
    // The inside is 100×140 from (50, 40). The outline is drawn over it afterwards and is open at
    // the top, with walls at x 46 and 154 and the bottom at y 184.
    return Drawing(200, 200, QColor(0xF4, 0xFA, 0xFF), [&](QPainter& p) {
        const QRectF inside(50, 40, 100, 140);
        fill(p, inside);
        p.setPen(QPen(QColor(0x40, 0x50, 0x60), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(46, 20), QPointF(46, 184), QPointF(154, 184), QPointF(154, 20)}));
    });
}

QByteArray SaltWaterPicture()
{
    // Water from 20 pixels below the inside's top down to its bottom, a 100×120 block.
    return GlassPicture(
        [](QPainter& p, const QRectF& r) { p.fillRect(r.adjusted(0, 20, 0, 0), QColor(0xA8, 0xD8, 0xF0)); });
}

QByteArray OilWaterPicture()
{
    // Oil fills a 45-pixel band from 20 below the top, and water runs from 65 below the top to the
    // bottom. Seven sand grains lie 13 pixels apart along the bottom, every other one 4 pixels
    // higher.
    return GlassPicture([](QPainter& p, const QRectF& r) {
        p.fillRect(QRectF(r.left(), r.top() + 20, r.width(), 45), QColor(0xF0, 0xC8, 0x40));
        p.fillRect(QRectF(r.left(), r.top() + 65, r.width(), r.height() - 65), QColor(0xA8, 0xD8, 0xF0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x9A, 0x70, 0x40));
        for (int i = 0; i < 7; ++i)
            p.drawEllipse(QPointF(r.left() + 12 + i * 13, r.bottom() - 6 - (i % 2) * 4), 5, 4);
    });
}

QByteArray CavePicture()
{
    // Three hands, each a palm ellipse with four fingers 8 pixels apart above it and a thumb to
    // its right.
    return Drawing(240, 180, QColor(0xD9, 0xB8, 0x8A), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (const auto& [x, y] : {std::pair{50, 60}, std::pair{120, 100}, std::pair{185, 55}}) {
            p.setBrush(QColor(0x9C, 0x3B, 0x1E));
            p.drawEllipse(QPointF(x, y + 12), 16, 20);
            for (int finger = 0; finger < 4; ++finger)
                p.drawRoundedRect(QRectF(x - 15 + finger * 8, y - 30, 6, 30), 3, 3);
            p.drawRoundedRect(QRectF(x + 12, y, 16, 6), 3, 3);
        }
    });
}

QByteArray PyramidsPicture()
{
    // Sand fills everything below y 130 under the sky background, then the sun is drawn.
    return Drawing(280, 180, QColor(0x9C, 0xD3, 0xF5), [](QPainter& p) {
        p.fillRect(QRectF(0, 130, 280, 50), QColor(0xE8, 0xC8, 0x7A));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xD2, 0x3F));
        p.drawEllipse(QPointF(240, 34), 18, 18);
        // From the farthest to the nearest: the great pyramid behind, two smaller ones in front.
        const std::tuple<qreal, qreal, qreal> pyramids[] = {{70, 95, 126}, {10, 60, 140}, {180, 50, 144}};
        for (const auto& [left, height, base] : pyramids) {
            const qreal width = height * 1.6;
            p.setBrush(QColor(0xD2, 0xA6, 0x5A));
            p.drawPolygon(QPolygonF(
                {QPointF(left, base), QPointF(left + width / 2, base - height), QPointF(left + width, base)}));
            p.setBrush(QColor(0xB0, 0x84, 0x40));
            p.drawPolygon(QPolygonF({QPointF(left + width / 2, base - height), QPointF(left + width, base),
                                     QPointF(left + width * 0.62, base)}));
        }
    });
}

QByteArray TemplePicture()
{
    // A pediment, the beam under it, six columns 36 pixels apart and two wider steps at the
    // bottom.
    return Drawing(260, 180, QColor(0xC8, 0xE6, 0xFA), [](QPainter& p) {
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        p.setBrush(QColor(0xF2, 0xEE, 0xE4));
        p.drawPolygon(QPolygonF({QPointF(20, 50), QPointF(130, 14), QPointF(240, 50)}));
        p.drawRect(QRectF(22, 50, 216, 14));
        for (int column = 0; column < 6; ++column)
            p.drawRect(QRectF(34 + column * 36, 64, 14, 86));
        p.drawRect(QRectF(16, 150, 228, 10));
        p.drawRect(QRectF(8, 160, 244, 10));
    });
}

// An element shown on a page: its row and where it stands.
struct PageElement {
    // PlaceOnPage frames only types 4 and 1; any other type is placed without a frame.
    int type;
    QString name;
    QString description;  // the hint
    QByteArray content;
    int x, y, width, height;
    int llamapag = 0;
    int code = 0;  // a fixed code, for an element that rich text names; else the next free one
};

// Pictures that rich text shows as tool images.
constexpr int kOilWaterPicture = 1490;

// Markup is stored as UTF-16 through ScriptText.
QByteArray RichText(const char16_t* markup) { return ScriptText(QString::fromUtf16(markup)); }

// The page's title, large and bold in the colour of the display page's title.
PageElement Title(const QString& text, int y = 44, int size = 18)
{
    // 560×30 at x 40, at y 44 and 18 points unless given. The element's name gets the "Título: "
    // prefix, while the label shows the bare text.
    return {
        11,
        QStringLiteral("Título: ") + text,
        QString(),
        PropertyText(QStringLiteral("TCtrlDBLabel"),
                     {QStringLiteral("Text=") + text, QStringLiteral("AutoSize=1"), QStringLiteral("SingleLine=1"),
                      QStringLiteral("TextColor0=$00602000")},
                     {QStringLiteral("Face=Arial"), QStringLiteral("Size=%1").arg(size), QStringLiteral("Style=1")}),
        40,
        y,
        560,
        30};
}

// A filled rectangle, as the bars of a chart or the steps of a pyramid.
PageElement Bar(const QString& name, const QString& colour, int x, int y, int width, int height)
{
    // A rectangle with a 1-pixel grey border, filled with a colour given in the same $00… form as
    // the other colours here.
    return {9,
            name,
            QString(),
            PropertyText(QStringLiteral("TCtrlDBShape"),
                         {QStringLiteral("ShapeType=3"), QStringLiteral("BrdSize=1"),
                          QStringLiteral("BorderColor=$00404040"), QStringLiteral("Background=") + colour}),
            x,
            y,
            width,
            height};
}

// A short one-line label.
PageElement Caption(const QString& name, const QString& text, int x, int y, int width, int size = 11,
                    bool centred = false)
{
    // Borderless, single-line and 22 high; centred adds HorzAlign=1.
    QStringList keys{QStringLiteral("Text=") + text, QStringLiteral("SingleLine=1"), QStringLiteral("BorderWidth1=0"),
                     QStringLiteral("BorderWidth2=0"), QStringLiteral("TextColor0=$00202020")};
    if (centred)
        keys << QStringLiteral("HorzAlign=1");
    return {11,
            name,
            QString(),
            PropertyText(QStringLiteral("TCtrlDBLabel"), keys,
                         {QStringLiteral("Face=Arial"), QStringLiteral("Size=%1").arg(size)}),
            x,
            y,
            width,
            22};
}

// Places the elements on the block; those without a fixed code take the next free one.
void PlaceOnPage(TIBSQL& sql, int& nextElement, int block, const std::vector<PageElement>& elements, int frame = 0)
{
    // Orders start at 101, after the orders 1–4 that kPlacements and FillDemoScripts use on blocks
    // 101 and 102. Each placement code is its element code plus 1000: with nextElement at 1400, a
    // Title gets 1400 and placement 2400, and the next element gets 1401.
    int order = 100;
    for (const PageElement& e : elements) {
        const int code = e.code ? e.code : nextElement++;
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, descripcion, contenido) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {code, e.type, e.name, e.description, e.content});
        // Rich text and pictures stand on a white mat; labels and shapes straight on the page.
        const bool framed = e.type == 4 || e.type == 1;
        Run(sql,
            QStringLiteral("INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, "
                           "altura, flags, llamapag, marco) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, 2, "
                           ":p8, :p9)"),
            {code + 1000, block, code, ++order, e.x, e.y, e.width, e.height, e.llamapag, framed ? frame : 0});
    }
}

const char16_t* const kHomogeneousText =
    u"<A J>En una <B>mezcla homogénea<b> no se distinguen sus componentes, ni siquiera con una lupa: "
    u"toda ella tiene el mismo aspecto. El agua del mar es agua con sal "
    u"<M \"Sobre todo cloruro de sodio, la sal de cocina\">disuelta<m>; el aire es una mezcla de gases.<P 6>"
    u"<B>Ejemplos<b><P 4>"
    u"<T 0>Agua con azúcar o con sal.<P>"
    u"<T 0>El aire que respiramos.<P>"
    u"<T 0>El bronce, mezcla de cobre y estaño.<P 6>"
    u"Compara con las <L 105>mezclas heterogéneas<l> de la página siguiente.";

const char16_t* const kHeterogeneousText =
    u"<A J>En una <B>mezcla heterogénea<b> se ven sus componentes a simple vista. Si echas aceite en "
    u"agua, el aceite flota porque es menos denso; la arena se queda en el fondo.<P 6>"
    u"<B>Cómo se separan<b><P 4>"
    u"<T 0><I>Decantación<i>: se deja reposar y se vierte la capa de arriba.<P>"
    u"<T 0><I>Filtración<i>: un filtro retiene la arena y deja pasar el agua.<P>"
    u"<T 0><I>Imantación<i>: un imán separa las limaduras de hierro.<P 6>"
    u"Pasa el puntero por la <W 1490 200 200>foto del vaso<w> para verla de cerca.";

const char16_t* const kSolubilityText =
    u"<A J>La <B>solubilidad<b> es la mayor cantidad de una sustancia que se disuelve en 100 g de agua. "
    u"Con más soluto la disolución está <M \"Ya no admite más soluto: el resto se queda en el fondo\">saturada<m>. "
    u"El gráfico compara tres sustancias a 20 °C: el azúcar se disuelve mucho más que la sal.";

const char16_t* const kGlossaryText =
    u"<A L><B>Clorofila<b>: sustancia verde de las hojas que capta la luz. Ver <L 102>La fotosíntesis<l>.<P 6>"
    u"<B>Disolución<b>: mezcla homogénea de un soluto en un disolvente. Ver <L 104>Mezclas homogéneas<l>.<P 6>"
    u"<B>Raíz<b>: parte de la planta que la sujeta al suelo y absorbe el agua. Ver <L 101>Raíz, tallo y hoja<l>.<P 6>"
    u"<B>Solubilidad<b>: cuánto soluto admite un disolvente. Ver <L 106>Solubilidad<l>.<P 6>"
    u"<B>Vertebrado<b>: animal con columna vertebral. Ver <L 103>Vertebrados<l>.<P 6>"
    u"<I>Cada término lleva a su página; vuelve con el botón de la historia.<i>";

const char16_t* const kCreditsText =
    u"<A L><B><S 13>Un libro de demostración<s><b><P 6>"
    u"Este libro muestra lo que el lector sabe hacer: texto con enlaces y notas, imágenes con su barra "
    u"de herramientas, formas, ejercicios que se corrigen y guiones que cambian la página.<P 6>"
    u"<B>Teclas<b><P 4>"
    u"<T 0>Av Pág y Re Pág pasan la página; Ctrl con ellas, el tema.<P>"
    u"<T 0>F4 muestra el índice, F5 las barras, F3 cambia el ajuste de la página.<P>"
    u"<T 0>F6, F7 y F8 cambian el zoom; F9 abre la lupa.<P>"
    u"<T 0>Ctrl+F12 abre la configuración.<P 6>"
    u"<B>Más páginas<b><P 4>"
    u"<T 0><L 330>Sonido e imagen<l>, <L 340>palabras del diccionario<l> y <L 370>una página web, dos documentos, dos películas y un mundo en 3D<l>.<P 6>"
    u"<A R><I>Textos e ilustraciones hechos para esta demostración<i>";

const char16_t* const kPaleolithicText =
    u"<A J>En el <B>Paleolítico<b> los seres humanos eran <M \"Se movían de un lugar a otro siguiendo a los animales\">nómadas<m>: "
    u"cazaban, pescaban y recogían frutos. Tallaban la piedra para hacer herramientas y dominaron el fuego.<P 6>"
    u"En las cuevas pintaron animales y dejaron la huella de sus manos, como en el dibujo de al lado.";

const char16_t* const kNeolithicText =
    u"<A J>Hace unos 10 000 años empezó el <B>Neolítico<b>: las personas aprendieron a cultivar la "
    u"tierra y a criar animales. Se hicieron <M \"Vivían siempre en el mismo lugar\">sedentarias<m>, construyeron "
    u"poblados, pulieron la piedra y fabricaron cerámica.<P 6>La línea del tiempo resume las etapas.";

const char16_t* const kPyramidsText =
    u"<A J>Las <B>pirámides<b> de Guiza eran las tumbas de los faraones. La mayor, la de Keops, medía "
    u"unos <M \"Como un edificio de casi cincuenta pisos\">146 metros<m> de altura y se construyó con más de dos "
    u"millones de bloques de piedra.<P 6>Dentro se guardaba la momia del faraón con sus tesoros.";

const char16_t* const kPolisText =
    u"<A J>Grecia no era un solo país: cada ciudad con sus tierras era una <B>polis<b>, con su propio "
    u"gobierno y sus leyes. En Atenas nació la <M \"El gobierno del pueblo\">democracia<m>; Esparta era una "
    u"polis de guerreros.<P 6>En lo alto de la ciudad, la acrópolis reunía los templos, como el Partenón.";

const char16_t* const kFeudalText =
    u"<A J>En la Edad Media el rey entregaba tierras, los <B>feudos<b>, a los nobles; a cambio ellos le "
    u"juraban fidelidad y le daban soldados. Los campesinos trabajaban la tierra del señor y le pagaban con parte "
    u"de la cosecha.<P 6>La pirámide muestra los grupos de la sociedad feudal, de arriba abajo.";

void FillDemoPages(TIBSQL& sql)
{
    // Automatic codes here run from 1400 to 1449, below the fixed 1490 of kOilWaterPicture; any
    // added elements must stay clear of it.
    int next = 1400;
    // Pages 101 and 102 get their titles; the leaf's panel on 101 gets its text.
    PlaceOnPage(sql, next, 101,
                {Title(QStringLiteral("Raíz, tallo y hoja")),
                 {4, QStringLiteral("Texto de la hoja"), QString(),
                  RichText(u"<A J><B>La hoja<b> capta la luz del sol. Por sus poros, los estomas, entra el aire y "
                           u"sale el vapor de agua. Pasa el puntero por el recuadro para leer su nota."),
                  52, 272, 516, 76}});
    PlaceOnPage(sql, next, 102, {Title(QStringLiteral("La fotosíntesis"))});
    // The text of 103 starts high: a smaller title between it and the header.
    PlaceOnPage(sql, next, 103, {Title(QStringLiteral("Vertebrados"), 37, 13)});
    // Element 1008 was inserted by kElements on block 102 and gets its check box here.
    Run(sql, QStringLiteral("UPDATE elemento SET contenido= :p0 WHERE codigo= :p1"),
        {ControlText("TCtrlDBCheckBox", QStringLiteral("Clorofila"),
                     {QStringLiteral("Caption=Las hojas verdes tienen clorofila"), QStringLiteral("Group=0"),
                      QStringLiteral("Correct=1")}),
         1008});

    // Frame 3 goes on the text and the picture; the title stays unframed.
    PlaceOnPage(
        sql, next, 104,
        {Title(QStringLiteral("Mezclas homogéneas")),
         {4, QStringLiteral("Qué es una mezcla homogénea"), QString(), RichText(kHomogeneousText), 40, 90, 330, 250},
         {1, QStringLiteral("Agua con sal"), QStringLiteral("Agua con sal disuelta: no se ve la sal"),
          SaltWaterPicture(), 400, 90, 200, 200}},
        3);
    // The picture takes the fixed code 1490 because kHeterogeneousText shows it through <W 1490
    // 200 200>, which matches its 200×200 placement.
    PlaceOnPage(sql, next, 105,
                {Title(QStringLiteral("Mezclas heterogéneas")),
                 {4, QStringLiteral("Qué es una mezcla heterogénea"), QString(), RichText(kHeterogeneousText), 40, 90,
                  330, 270},
                 {1, QStringLiteral("Agua, aceite y arena"), QStringLiteral("El aceite flota; la arena se hunde"),
                  OilWaterPicture(), 400, 90, 200, 200, 0, kOilWaterPicture}},
                3);
    // The chart: grams that dissolve in 100 g of water at 20 °C, one pixel to the gram.
    std::vector<PageElement> solubility{
        Title(QStringLiteral("Solubilidad")),
        {4, QStringLiteral("Qué es la solubilidad"), QString(), RichText(kSolubilityText), 40, 90, 560, 100}};
    // Each bar is grams × 2 pixels wide from x 200, with rows 50 apart from y 230 and captions 4
    // pixels lower. Sugar, at 200 g, is 400 pixels wide and ends at x 600.
    const std::tuple<const char*, int, const char*> substances[] = {
        {"Sal: 36 g", 36, "$003060E0"}, {"Bicarbonato: 10 g", 10, "$0000A0E0"}, {"Azúcar: 200 g", 200, "$0060B030"}};
    int row = 0;
    for (const auto& [label, grams, colour] : substances) {
        const int y = 230 + row++ * 50;
        solubility.push_back(Caption(QString::fromUtf8(label), QString::fromUtf8(label), 40, y + 4, 150));
        solubility.push_back(Bar(QStringLiteral("Barra ") + QString::fromUtf8(label), QString::fromLatin1(colour), 200,
                                 y, grams * 2, 30));
    }
    solubility.push_back(Caption(QStringLiteral("Unidad del gráfico"),
                                 QStringLiteral("Gramos en 100 g de agua a 20 °C"), 200, 384, 400, 9));
    PlaceOnPage(sql, next, 106, solubility, 3);
    PlaceOnPage(sql, next, 107,
                {Title(QStringLiteral("Glosario")),
                 {4, QStringLiteral("Términos"), QString(), RichText(kGlossaryText), 40, 90, 560, 300}},
                3);
    PlaceOnPage(sql, next, 108,
                {Title(QStringLiteral("Créditos")),
                 {4, QStringLiteral("Sobre este libro"), QString(), RichText(kCreditsText), 40, 90, 560, 330}},
                3);

    // The history book's pages have the same light background as the science book's.
    Run(sql, QStringLiteral("UPDATE pagina SET propiedades= :p0 WHERE codigo > 200 AND codigo < 300"),
        {PageBackgroundText()});
    // Book-2 pages get only the background from the UPDATE above, with no header or footer bands.
    PlaceOnPage(
        sql, next, 201,
        {Title(QStringLiteral("El Paleolítico")),
         {4, QStringLiteral("La vida en el Paleolítico"), QString(), RichText(kPaleolithicText), 40, 90, 300, 220},
         {1, QStringLiteral("Manos en la cueva"), QStringLiteral("Manos pintadas en la pared de una cueva"),
          CavePicture(), 360, 90, 240, 180}},
        3);
    // A time line: an arrow with the stages above it.
    std::vector<PageElement> neolithic{
        Title(QStringLiteral("El Neolítico")),
        {4, QStringLiteral("La vida en el Neolítico"), QString(), RichText(kNeolithicText), 40, 90, 560, 130},
        {9, QStringLiteral("Línea del tiempo"), QString(),
         PropertyText(QStringLiteral("TCtrlDBShape"),
                      {QStringLiteral("ShapeType=0"), QStringLiteral("BrdSize=4"),
                       QStringLiteral("BorderColor=$00804000"), QStringLiteral("LineCapEnd=20")}),
         40, 300, 560, 4}};
    // Each stage gets a 4×20 mark crossing the 4-pixel line at y 300 (from 292 to 312) and a
    // caption 8 pixels to its right at y 264.
    const std::pair<const char*, int> stages[] = {
        {"Paleolítico", 40}, {"Neolítico", 240}, {"Edad de los Metales", 420}};
    for (const auto& [stage, x] : stages) {
        neolithic.push_back(
            Bar(QStringLiteral("Marca ") + QString::fromUtf8(stage), QStringLiteral("$00804000"), x, 292, 4, 20));
        neolithic.push_back(Caption(QString::fromUtf8(stage), QString::fromUtf8(stage), x + 8, 264, 170));
    }
    PlaceOnPage(sql, next, 202, neolithic, 3);
    PlaceOnPage(
        sql, next, 203,
        {Title(QStringLiteral("Las pirámides")),
         {4, QStringLiteral("Las tumbas de los faraones"), QString(), RichText(kPyramidsText), 40, 90, 290, 220},
         {1, QStringLiteral("Pirámides de Guiza"), QStringLiteral("Las tres grandes pirámides de Guiza"),
          PyramidsPicture(), 350, 90, 280, 180}},
        3);
    PlaceOnPage(sql, next, 204,
                {Title(QStringLiteral("La polis")),
                 {4, QStringLiteral("Las ciudades griegas"), QString(), RichText(kPolisText), 40, 90, 300, 220},
                 {1, QStringLiteral("Un templo griego"), QStringLiteral("Frontón y columnas de un templo"),
                  TemplePicture(), 360, 90, 260, 180}},
                3);
    // The feudal pyramid: wider steps further down.
    std::vector<PageElement> feudal{
        Title(QStringLiteral("El feudalismo")),
        {4, QStringLiteral("Señores y vasallos"), QString(), RichText(kFeudalText), 40, 90, 560, 130}};
    // Steps widen by 110 and drop by 44 from y 250, centred on x 320: the king's step spans
    // 260–380 and the peasants' step 95–545. The 40-pixel steps leave 4-pixel gaps, and the
    // 140-wide captions are centred on the same x.
    const std::pair<const char*, const char*> classes[] = {{"Rey", "$0040C0F0"},
                                                           {"Nobles y clero", "$0070D0F0"},
                                                           {"Caballeros", "$00A0E0F0"},
                                                           {"Campesinos", "$00D0F0F8"}};
    int step = 0;
    for (const auto& [group, colour] : classes) {
        const int width = 120 + step * 110;
        const int y = 250 + step * 44;
        feudal.push_back(Bar(QStringLiteral("Escalón ") + QString::fromUtf8(group), QString::fromLatin1(colour),
                             320 - width / 2, y, width, 40));
        feudal.push_back(Caption(QString::fromUtf8(group), QString::fromUtf8(group), 320 - 70, y + 9, 140, 11, true));
        ++step;
    }
    PlaceOnPage(sql, next, 205, feudal, 3);
}

}  // namespace

// Every row goes in through one transaction, committed only after all the helpers return; an
// exception skips the commit.
void FillDemoBook(TIBDatabase& database)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    // The statement is bound to the transaction, so every Run below shares it.
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);

    // Book 1 starts on page 101 and book 2 on page 201.
    Run(sql,
        QStringLiteral(
            "INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {1, QStringLiteral("Ciencias de la naturaleza"), 1, 101, 0});
    Run(sql,
        QStringLiteral(
            "INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {2, QStringLiteral("Historia"), 2, 201, 0});
    // Sections go in before the pages that name them, and parents before their children.
    for (const Section& s : kSections) {
        Run(sql,
            QStringLiteral(
                "INSERT INTO seccion (codigo, libro, seccion, orden, numerar, nombre) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
            {s.code, s.book, s.parent, s.order, s.numbering, QString::fromUtf8(s.name)});
    }
    for (const Page& p : kPages) {
        // Each page shows a block of its own, named as the page.
        Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
            {p.code, QString::fromUtf8(p.name), QString()});
        Run(sql,
            QStringLiteral(
                "INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {p.code, p.code, p.section, p.order, QString::fromUtf8(p.alias)});
    }
    // FillDemoPageControls runs first because the text, display and page helpers update elements
    // 1001–1008 that it inserts. The others follow on the same transaction.
    FillDemoPageControls(sql);
    FillDemoScripts(sql);
    FillDemoTexts(sql);
    FillDemoExercises(sql);
    FillDemoDisplayPage(sql);
    FillDemoPages(sql);
    FillDemoEquations(sql, kHeaderBlock, kFooterBlock);
    FillDemoFormulas(sql, kHeaderBlock, kFooterBlock);
    FillDemoMedia(sql);
    FillDemoDictionary(sql);
    FillDemoExams(sql);
    FillDemoViewers(sql);
    // The only commit, so nothing is kept unless every helper above completed.
    transaction.Commit();
}

// Close is reached only when filling succeeds.
void FillDemoBookFile(const QString& path, const QString& user, const QString& password)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetLogin(user, password);
    database.Open();
    FillDemoBook(database);
    database.Close();
}

// Builds both databases under ".new" names and renames them over libro.fdb and usuarios.fdb only
// after both are ready, then writes the movie clip. A folder "/d" builds "/d/libro.fdb.new" first.
void BuildDemoDatabases(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    const QString book = dir.absoluteFilePath(QStringLiteral("libro.fdb"));
    const QString users = dir.absoluteFilePath(QStringLiteral("usuarios.fdb"));
    const QString bookNew = book + QStringLiteral(".new");
    const QString usersNew = users + QStringLiteral(".new");
    const auto removeHalfWritten = [&] {
        QFile::remove(bookNew);
        QFile::remove(usersNew);
    };
    // Clears leftovers of an interrupted run, since creation needs a file that does not exist yet.
    removeHalfWritten();
    // A failure half-way leaves neither half-written database behind; after the replacements
    // there is nothing left to remove.
    const auto atEnd = qScopeGuard(removeHalfWritten);

    // The book is created from the schema and filled before the users database is made.
    CreateBookDatabase(bookNew, kUser, kPassword);
    FillDemoBookFile(bookNew, kUser, kPassword);
    CreateUsersDatabase(usersNew, kUser, kPassword);
    ReplaceFile(bookNew, book);
    ReplaceFile(usersNew, users);
    // The movie element plays its clip from the data folder, which is this folder.
    QFile clip(dir.absoluteFilePath(QStringLiteral("paisaje.avi")));
    // WriteOnly truncates an existing clip. A failed open or write throws after both databases are
    // already in place.
    if (!clip.open(QIODevice::WriteOnly) || clip.write(DemoLandscapeVideo()) < 0)
        throw EFCreateError(QStringLiteral("Cannot write %1").arg(clip.fileName()));
}

// The file names must match those BuildDemoDatabases writes in the same folder.
void WriteDemoReaderConfig(const QString& file, const QString& folder)
{
    const QDir dir(folder);
    TConfigBase config;
    // Absolute paths, so the configuration works whatever the reader's working directory.
    config.WriteString(u"Database.FileName", dir.absoluteFilePath(QStringLiteral("libro.fdb")));
    config.WriteString(u"Usuarios.FileName", dir.absoluteFilePath(QStringLiteral("usuarios.fdb")));
    // Links, tips, tool images and dictionary words in dark blue: legible on the demo's light pages.
    for (const char16_t* key : {u"ColorLink", u"ColorToolTip", u"ColorToolImg", u"ColorDiction"})
        config.WriteString(key, QStringLiteral("$00A04000"));
    // The demo shows its exams pane and lets its pages be printed.
    config.WriteBool(u"ShowAutoEval", true);
    config.WriteBool(u"PrintPages", true);
    // Movies play their files from the demo's folder.
    config.WriteString(u"DataFolder", dir.absolutePath());
    config.SaveFile(file);
}
