/*
 * Adds the demo book's dictionary, media index and dictionary page through one TIBSQL, running the
 * inserts in a fixed order: words, categories, copied movies, generated media, then the page, its
 * text element and the placement that joins them. The movies copy the row of an existing video
 * element, so the function needs that element already present. The media content is built here:
 * the two Flash animations come from the DemoSwf shape and placement helpers, and web files become
 * a small HTML page titled with their name. The page text is stored as UTF-16 bytes.
 */
#include "db/demo/DemoDictionary.h"

#include "db/demo/DemoSql.h"
#include "db/demo/DemoSwf.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace {

// Used as both the block code and the page code, and as the bloque column of the text element's
// placement.
constexpr int kPage = 340;
constexpr int kTextElement = 34001;
constexpr int kVisible = 2;
constexpr int kTypeText = 4, kTypeMovie = 2, kTypeFlash = 3, kTypeWebFile = 6;
constexpr int kPlants = 341, kHistory = 342;
// Element codes that kWords links to through its element field. All four rows are inserted by
// FillDemoDictionary itself.
constexpr int kLandscapeMovie = 34200, kWaterCycle = 34210, kUnnumberedFlash = 34211, kGreeceMap = 34220;

constexpr auto Run = RunDemoStatement;

// One dictionary row. page and element go into llamapag and llamaele exactly as given, so 0 is
// stored as 0.
struct TWord {
    int code;
    const char* word;
    const char* definition;
    int page;
    int element;
};

// Initials mix case, accents and ñ ("Álamo", "élitro", "ñandú", "Ñu"), and some definitions carry
// inline tags such as <B>…<b> or <X>2<x>.
const TWord kWords[] = {
    {34100, "abeja", "Insecto que vive en colmenas y fabrica miel y cera.", 0, 0},
    {34101, "agua", "Líquido sin color ni olor; la <B>disolución<b> más común la tiene como disolvente.", 104, 0},
    {34102, "Álamo", "Árbol de ribera, alto y de hojas temblonas.", 0, 0},
    {34103, "árbol", "Planta de tronco leñoso que se ramifica a cierta altura.", 101, 0},
    {34104, "célula", "La unidad más pequeña de un ser vivo.", 0, 0},
    {34105, "clorofila", "Sustancia verde de las hojas que capta la luz.", 102, 0},
    {34106, "disolución", "Mezcla homogénea de un soluto en un disolvente.", 104, 0},
    {34107, "ecosistema", "Los seres vivos de un lugar y el medio en que viven.", 0, 0},
    {34108, "élitro", "Ala dura de algunos insectos que protege la de volar.", 0, 0},
    {34109, "Estoma", "Poro de la hoja por donde entra el aire y sale el vapor de agua.", 101, 0},
    {34110, "fotosíntesis", "Con la luz, la planta fabrica su alimento con el CO<X>2<x> y el agua.", 102, 0},
    {34111, "hoja", "Órgano verde de la planta que capta la luz.", 101, 0},
    {34112, "índice", "Lista ordenada de lo que contiene un libro.", 0, 0},
    {34113, "Isla", "Tierra rodeada de agua por todas partes.", 0, 0},
    {34114, "mamífero", "Vertebrado cuyas crías se alimentan de leche.", 103, 0},
    {34115, "mezcla", "Unión de varias sustancias que no reaccionan entre sí.", 105, 0},
    {34116, "Neolítico", "Edad de la piedra pulida, de la agricultura y la ganadería.", 202, 0},
    {34117, "ñandú", "Ave corredora de América del Sur, parecida al avestruz.", 0, 0},
    {34118, "Ñu", "Antílope africano de cabeza grande y cuernos curvos.", 0, 0},
    {34119, "órgano", "Parte de un ser vivo que cumple una función.", 0, 0},
    {34120, "oxígeno", "Gas del aire que respiran los seres vivos.", 0, 0},
    {34121, "paisaje", "Lo que se ve de un lugar. Mira el vídeo.", 0, kLandscapeMovie},
    {34122, "Paleolítico", "Edad de la piedra tallada.", 201, 0},
    {34123, "pirámide", "Tumba de los faraones de Egipto, de base cuadrada.", 203, kUnnumberedFlash},
    {34124, "polis", "Ciudad estado de la antigua Grecia.", 204, kGreeceMap},
    {34125, "raíz", "Parte de la planta que la sujeta al suelo y absorbe el agua.", 101, 0},
    {34126, "solubilidad", "Cuánto soluto admite un disolvente.", 106, 0},
    {34127, "tallo", "Parte de la planta que sostiene las hojas.", 101, 0},
    {34128, "único", "Solo uno de su especie.", 0, 0},
    {34129, "vapor", "Agua en forma de gas.", 0, 0},
    {34130, "vertebrado", "Animal con columna vertebral.", 103, 0},
    {34131, "zigoto", "La célula que resulta de la fecundación.", 0, 0},
};

// A generated media element. MediaContent turns it into the bytes stored in contenido. Category 0
// matches neither inserted category.
struct TMedia {
    int code;
    int type;
    const char* name;
    int options;
    const char* path;
    int category;
};

// Bit 0 lists an element; bit 3 leaves it unnumbered; the top byte orders a category's items.
const TMedia kMedia[] = {
    {kWaterCycle, kTypeFlash, "Ciclo del agua", 1, "ciclo.swf", kPlants},
    {kUnnumberedFlash, kTypeFlash, "Construcción de una pirámide", 9, "piramide.swf", kHistory},
    {kGreeceMap, kTypeWebFile, "Mapa de Grecia", 1, "grecia.html", kHistory},
    {34221, kTypeWebFile, "Línea del tiempo", 1, "tiempo.html", 0},
    {34222, kTypeWebFile, "Borrador de la línea del tiempo", 0, "borrador.html", 0},
};

// The movies share the media page's video, so they play.
struct TMovie {
    int code;
    const char* name;
    int options;
    int category;
};
// Only "Prueba sin publicar" has options 0, with bit 0 clear. No entry sets the top byte.
const TMovie kMovies[] = {
    {kLandscapeMovie, "Paisaje en movimiento", 1, kPlants},
    {34201, "Crecimiento de una planta", 1, kPlants},
    {34202, "Un paseo por el campo", 1, 0},
    {34203, "Prueba sin publicar", 0, 0},
};

// Each <D "…">…<d> pair puts a quoted word beside the shown text. Some quoted words differ in case
// from their kWords entries ("Ñandú" against "ñandú", "ñu" against "Ñu", "Pirámide" against
// "pirámide"). One, "volcán", has no entry at all.
const char16_t* const kPageText =
    u"<A J><B>Palabras del diccionario<b><P 8>"
    u"Pasa el puntero por las palabras marcadas para leer su definición. La <D \"fotosíntesis\">fotosíntesis<d> "
    u"ocurre en la <D \"hoja\">hoja<d>; el <D \"agua\">agua<d> sube por la <D \"raíz\">raíz<d> y el "
    u"<D \"tallo\">tallo<d>. El <D \"Ñandú\">ñandú<d> y el <D \"ñu\">ñu<d> empiezan por eñe; la "
    u"<D \"Pirámide\">pirámide<d> y la <D \"polis\">polis<d> son de la Edad Antigua. "
    u"Un <D \"volcán\">volcán<d> no está en el diccionario.<P 8>"
    u"Más palabras en <N \"https://es.wikipedia.org/wiki/Diccionario\">la enciclopedia<n>.";

// Writes each UTF-16 code unit as two little-endian bytes, with no byte-order mark or terminator.
// For example, "Ña" gives the four bytes D1 00 61 00.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// arg fills both %1 markers, so the name is both the title and the heading.
QByteArray WebPage(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1></body></html>")
        .arg(title)
        .toUtf8();
}

// A pyramid built on the sand a layer at a time: 240 × 180 pixels, two frames a second, the five
// layers laid in the first five frames and the whole shown for three more, looping.
QByteArray PyramidMovie()
{
    // SWF measures in twips, 20 to the pixel. The ground begins 140 pixels down, and each of the
    // five layers is 20 pixels tall.
    constexpr int twips = 20, width = 240 * twips, height = 180 * twips, ground = 140 * twips;
    constexpr int layers = 5, layerHeight = 20 * twips, middle = width / 2, frames = layers + 3;
    // The sides rise one pixel for each pixel they come in, up to the apex at 40 pixels.
    const auto halfWidth = [](int y) { return y - 40 * twips; };
    QByteArray tags = SwfBackground(QColor(135, 190, 235));
    tags += SwfPolygon(1, {{0, ground}, {width, ground}, {width, height}, {0, height}}, QColor(225, 195, 120));
    // The bottom layer (i = 0) spans y 2800 to 2400 twips, giving half widths of 100 and 80 pixels
    // around the middle at 120. The top layer (i = 4) spans 1200 to 800, where halfWidth reaches
    // 0, giving the apex. Layers alternate between a lighter and a darker sand colour. Each layer
    // is shape 2 + i.
    for (int i = 0; i < layers; ++i) {
        const int bottom = ground - i * layerHeight, top = bottom - layerHeight;
        tags += SwfPolygon(2 + i,
                           {{middle - halfWidth(bottom), bottom},
                            {middle + halfWidth(bottom), bottom},
                            {middle + halfWidth(top), top},
                            {middle - halfWidth(top), top}},
                           i % 2 ? QColor(180, 140, 65) : QColor(200, 160, 80));
    }
    // Frame 0 also places the ground. Frames 0 to 4 each add one layer at depth 2 + f. Frames 5 to
    // 7 only show the finished pyramid.
    for (int f = 0; f < frames; ++f) {
        if (f == 0)
            tags += SwfPlace(1, 1, 0, 0);
        if (f < layers)
            tags += SwfPlace(2 + f, 2 + f, 0, 0);
        tags += SwfShowFrame();
    }
    return SwfMovie(width, height, 2, frames, tags);
}

// The water cycle: vapour rises from the sea into a cloud that the wind takes over the land,
// where it rains; then the cycle starts over. 240 × 180 pixels, two frames a second.
QByteArray WaterCycleMovie()
{
    // The sea runs from x 0 to the shore at 120 pixels. The land rises from 130 pixels down at the
    // shore to 105 at the right edge.
    constexpr int twips = 20, width = 240 * twips, height = 180 * twips, shore = 120 * twips;
    constexpr int frames = 8, cloudY = 35 * twips, away = -100 * twips;
    QByteArray tags = SwfBackground(QColor(135, 190, 235));
    tags += SwfPolygon(1, {{0, 130 * twips}, {shore, 130 * twips}, {shore, height}, {0, height}}, QColor(40, 100, 190));
    tags += SwfPolygon(2, {{shore, 130 * twips}, {width, 105 * twips}, {width, height}, {shore, height}},
                       QColor(90, 160, 70));
    // A 50 × 20 pixel cloud with pointed ends reaching 6 pixels past each side. Shapes 4 and 5 are
    // a 4 × 8 vapour puff and a 4 × 12 raindrop.
    tags += SwfPolygon(3,
                       {{0, 0},
                        {50 * twips, 0},
                        {56 * twips, 10 * twips},
                        {50 * twips, 20 * twips},
                        {0, 20 * twips},
                        {-6 * twips, 10 * twips}},
                       QColor(250, 250, 250));
    tags += SwfPolygon(4, {{0, 0}, {4 * twips, 0}, {4 * twips, 8 * twips}, {0, 8 * twips}}, QColor(200, 225, 245));
    tags += SwfPolygon(5, {{0, 0}, {4 * twips, 0}, {4 * twips, 12 * twips}, {0, 12 * twips}}, QColor(30, 80, 200));
    tags += SwfPlace(1, 1, 0, 0);
    tags += SwfPlace(2, 2, 0, 0);
    // Every moving object is placed with its shape in frame 0 and with shape 0 afterwards at the
    // same depth. This lets later frames reposition what frame 0 created. The sea and land are
    // placed once, before the loop.
    for (int f = 0; f < frames; ++f) {
        // The cloud moves 20 pixels a frame, from x 20 in frame 0 to 160 in frame 7.
        const int cloudX = (20 + 20 * f) * twips;
        // Vapour shows in frames 0 to 3, rising from y 115 to 70 pixels. Rain shows in frames 5 to
        // 7. Frame 4 shows neither.
        const bool rising = f < 4, raining = f >= 5;
        tags += SwfPlace(3, f == 0 ? 3 : 0, cloudX, cloudY);
        // The vapour and the rain are moved off the stage while their part of the cycle waits.
        tags += SwfPlace(4, f == 0 ? 4 : 0, rising ? 50 * twips : away, (115 - 15 * f) * twips);
        // Three drops sit at depths 5 to 7, 16 pixels apart, alternating between y 65 and 77. In
        // frame 5 the cloud is at 120, so the drops fall at 128, 144 and 160 pixels, over the
        // land.
        for (int drop = 0; drop < 3; ++drop)
            tags += SwfPlace(5 + drop, f == 0 ? 5 : 0, raining ? cloudX + (8 + 16 * drop) * twips : away,
                             (65 + 12 * (drop % 2)) * twips);
        tags += SwfShowFrame();
    }
    return SwfMovie(width, height, 2, frames, tags);
}

// Web files are matched by type, the two animations by code. Any other element gets an empty byte
// array.
QByteArray MediaContent(const TMedia& media)
{
    if (media.type == kTypeWebFile)
        return WebPage(QString::fromUtf8(media.name));
    if (media.code == kUnnumberedFlash)
        return PyramidMovie();
    return media.code == kWaterCycle ? WaterCycleMovie() : QByteArray();
}

}  // namespace

void FillDemoDictionary(TIBSQL& sql)
{
    // Each word's page and element links are written as given, including the three element links
    // to rows inserted further down.
    for (const TWord& w : kWords)
        Run(sql,
            QStringLiteral("INSERT INTO diccionario (codigo, palabra, definicion, llamapag, llamaele) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {w.code, QString::fromUtf8(w.word), QString::fromUtf8(w.definition), w.page, w.element});

    // The categories are written before the elements that name them in categoria.
    Run(sql, QStringLiteral("INSERT INTO categoria (codigo, nombre) VALUES (:p0, :p1)"),
        {kPlants, QStringLiteral("Plantas")});
    Run(sql, QStringLiteral("INSERT INTO categoria (codigo, nombre) VALUES (:p0, :p1)"),
        {kHistory, QStringLiteral("Historia")});
    // Each copy takes the type, path and content of the existing landscape video and adds its own
    // code, name, options and category. The codigo < 34000 filter keeps the copies made here
    // (codes 34200 and up, same type and path) from matching. Without it, the second movie would
    // select two rows. If no earlier video matches, the SELECT yields nothing and no movie is
    // inserted.
    for (const TMovie& m : kMovies)
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, categoria, contenido) "
                           "SELECT :p0, :p1, tipo_elem, :p2, ruta, :p3, contenido FROM elemento "
                           "WHERE tipo_elem= 2 AND ruta= 'paisaje.avi' AND codigo < 34000"),
            {m.code, QString::fromUtf8(m.name), m.options, m.category});
    // Every entry in kMedia gets content from MediaContent in the same statement.
    for (const TMedia& m : kMedia)
        Run(sql,
            QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, categoria, contenido) "
                           "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6)"),
            {m.code, QString::fromUtf8(m.name), m.type, m.options, QString::fromUtf8(m.path), m.category,
             MediaContent(m)});

    // The block's code is also used as the page's code.
    Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
        {kPage, QStringLiteral("Palabras del diccionario"), QString()});
    // Outside the sections, so the book's numbering stays as it is: reached by its alias.
    Run(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, 0, 2, :p2)"),
        {kPage, kPage, QStringLiteral("diccionario")});
    // The markup text goes in as the raw UTF-16LE bytes from Utf16, not as a string.
    Run(sql, QStringLiteral("INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, :p1, :p2, :p3)"),
        {kTextElement, kTypeText, QStringLiteral("Palabras marcadas"), Utf16(QString::fromUtf16(kPageText))});
    // Places the text element on the page's block, 40,60 from its corner with a 560 × 300 box,
    // using code 34500.
    Run(sql,
        QStringLiteral(
            "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
            "VALUES (:p0, :p1, :p2, 1, 40, 60, 560, 300, :p3)"),
        {34500, kPage, kTextElement, kVisible});
}
