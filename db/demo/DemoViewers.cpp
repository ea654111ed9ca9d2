/*
 * Fills the demo book with a page of viewers, generating each content in memory: a painted PNG, an
 * HTML page with its stylesheet, a PDF from Qt's writer, an FLV of Screen Video frames, a
 * stored-ZIP spreadsheet, a VRML world and an SWF movie. FillDemoViewers stores each as an
 * elemento row, with the bytes in contenido and the file name in ruta. It then links the
 * stylesheet and picture to the web element as archivo rows and places the visible elements on
 * page 370 through bloque_elemento rows. Element rows are written before the rows that refer to
 * their codes.
 */
#include "db/demo/DemoViewers.h"

#include "db/demo/DemoSql.h"
#include "db/demo/DemoSwf.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QString>
#include <QVariant>
#include <QtEndian>
#include <cmath>
#include <vector>

#include <utility>
#include <vector>

#include <zlib.h>

namespace {

// The page code is used both for the bloque row and for the pagina row that sits in that block.
constexpr int kPage = 370;
constexpr int kTitleElement = 37000;
constexpr int kWebElement = 37001;
constexpr int kStyleElement = 37002;
constexpr int kPictureElement = 37003;
constexpr int kPdfElement = 37004;
constexpr int kFlashElement = 37005;
constexpr int kOfficeElement = 37006;
constexpr int kWorldElement = 37007;
constexpr int kFlashMovieElement = 37010;
// Codes stored in tipo_elem; the stylesheet and picture use type 0 and get no placement, reaching
// the page only as attached files.
constexpr int kTypeLabel = 11, kTypeFlash = 3, kTypeWebFile = 6;
// Bits for the placement flags column, combined with | in FillDemoViewers.
constexpr int kVisible = 2, kMaxButton = 1 << 18;

constexpr auto Exec = RunDemoStatement;

// A hillside under the sun, the picture the web page shows.
QImage Hillside()
{
    // 240 × 160 pixels in RGB32; it is stored as the web page's picture and drawn again, scaled,
    // inside the PDF.
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(120, 180, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(180, 40), 22, 22);
    QPainterPath hill;
    hill.moveTo(0, 160);
    hill.cubicTo(60, 70, 150, 140, 240, 90);
    hill.lineTo(240, 160);
    painter.setBrush(QColor(70, 150, 60));
    painter.drawPath(hill);
    return image;
}

QByteArray Png(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Writes into the in-memory buffer, so buffer.data() then holds the whole PNG file.
    image.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray WebPage()
{
    // The stylesheet and image are referenced by relative names that match the names given to the
    // attached files in FillDemoViewers.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>La ladera</title>"
               "<link rel=\"stylesheet\" href=\"ladera.css\"></head>\n<body><h1>La ladera</h1>"
               "<img src=\"ladera.png\" alt=\"Una ladera al sol\">"
               "<p>Esta página, su hoja de estilo y su imagen están guardadas en el libro.</p></body></html>\n")
        .toUtf8();
}

QByteArray StyleSheet()
{
    return "body { margin: 12px; background: #fdf6e3; font-family: 'Liberation Sans', sans-serif; color: #333; }\n"
           "h1 { font-size: 20px; color: #2a6f3a; margin: 0 0 8px; }\n"
           "img { display: block; border: 3px solid #2a6f3a; }\n"
           "p { font-size: 13px; }\n";
}

// One page with a heading and a few lines, written by Qt's PDF writer.
QByteArray PdfDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The page size is set before the painter starts, so the first page is A5; the sizes below are
    // fractions of the writer's width and height, so the layout follows the page.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setTitle(QStringLiteral("Ficha de la ladera"));
    QPainter painter(&writer);
    const int w = writer.width(), h = writer.height();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(h / 18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, w, h / 6), Qt::AlignCenter, QStringLiteral("Ficha de la ladera"));
    font.setPixelSize(h / 34);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(w / 12, h / 5, w * 10 / 12, h / 2), Qt::TextWordWrap,
                     QStringLiteral("Orientación: sur.\nPendiente media: 18 %.\nVegetación: pradera y encinas.\n\n"
                                    "Este documento se muestra en el visor de PDF del libro."));
    painter.drawImage(QRect(w / 4, h * 3 / 5, w / 2, w / 3), Hillside());
    // Ending the painter finishes the PDF into the buffer before its bytes are read.
    painter.end();
    return buffer.data();
}

void Put24(QByteArray& bytes, std::uint32_t value)
{
    // Big-endian, low 24 bits only, as the FLV tag sizes and timestamps need.
    bytes.append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void Put32(QByteArray& bytes, std::uint32_t value)
{
    const std::uint32_t be = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&be), 4);
}

// One Screen Video key frame: 16 × 16 blocks from the bottom row up, each block's rows bottom
// up in BGR, zlib-compressed.
QByteArray ScreenVideoFrame(const QImage& frame)
{
    constexpr int block = 16;
    const int width = frame.width(), height = frame.height();
    QByteArray data;
    data.append(char(0x13));  // key frame, Screen Video
    // The high nibble holds the block width / 16 − 1 (0 for 16) and the low 12 bits hold the
    // width, so 96 becomes the bytes 0x00 0x60.
    data.append(char(((block / 16 - 1) << 4) | (width >> 8))).append(char(width & 0xFF));
    data.append(char(((block / 16 - 1) << 4) | (height >> 8))).append(char(height & 0xFF));
    // Block rows run from the bottom, and the top row may be partial: for height 70 the tops are
    // 54, 38, 22, 6 and −10, the last clamped to y0 = 0 with 6 rows.
    for (int top = height - block; top > -block; top -= block) {
        const int y0 = std::max(top, 0), rows = top + block - y0;
        for (int x0 = 0; x0 < width; x0 += block) {
            // The rightmost column of blocks is narrower when the width is not a multiple of 16.
            const int columns = std::min(block, width - x0);
            QByteArray pixels;
            for (int y = y0 + rows - 1; y >= y0; --y)
                for (int x = x0; x < x0 + columns; ++x) {
                    const QRgb p = frame.pixel(x, y);
                    pixels.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
                }
            const QByteArray packed = qCompress(pixels, 9).mid(4);  // without Qt's length prefix
            // Each block carries its compressed size as a 16-bit big-endian count before its data.
            data.append(char(packed.size() >> 8)).append(char(packed.size() & 0xFF));
            data += packed;
        }
    }
    return data;
}

// Three seconds of a paper plane crossing the sky, 96 × 64 at 10 frames a second, as an FLV
// file with Screen Video frames.
QByteArray PlaneVideo()
{
    constexpr int width = 96, height = 64, frames = 30;
    // Signature, version 1, flags 0x01 (video only) and the 9-byte header length; the 32-bit zero
    // written next stands as the size of a previous tag, since none comes before.
    QByteArray flv("FLV\x01\x01\x00\x00\x00\x09", 9);
    Put32(flv, 0);
    for (int f = 0; f < frames; ++f) {
        QImage frame(width, height, QImage::Format_RGB32);
        frame.fill(QColor(150, 200, 240));
        QPainter painter(&frame);
        painter.fillRect(0, height - 12, width, 12, QColor(80, 160, 70));
        // The plane moves linearly from (−16, 40) at f = 0 to (104, 16) at f = 29, entering and
        // leaving the 96-pixel frame.
        const int x = -16 + (width + 24) * f / (frames - 1), y = 40 - 24 * f / (frames - 1);
        painter.setBrush(Qt::white);
        painter.setPen(QColor(60, 60, 60));
        painter.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 16, y + 4), QPoint(x, y + 8), QPoint(x + 4, y + 4)}));
        painter.end();
        const QByteArray data = ScreenVideoFrame(frame);
        // Each video tag holds type 9, the data size, a timestamp in milliseconds (100 per frame
        // gives 10 frames a second), an extended timestamp byte 0, stream id 0, then the data. The
        // 32-bit count that follows repeats the tag's full size: 11 header bytes plus the data.
        QByteArray tag(1, char(9));
        Put24(tag, std::uint32_t(data.size()));
        Put24(tag, std::uint32_t(f * 100));
        tag.append(char(0));
        Put24(tag, 0);
        tag += data;
        flv += tag;
        Put32(flv, std::uint32_t(tag.size()));
    }
    return flv;
}

// Little-endian despite the name; PutLe32 writes the low half first, as ZIP needs.
void Put16(QByteArray& bytes, std::uint16_t value) { bytes.append(char(value & 0xFF)).append(char(value >> 8)); }

void PutLe32(QByteArray& bytes, std::uint32_t value)
{
    Put16(bytes, std::uint16_t(value & 0xFFFF));
    Put16(bytes, std::uint16_t(value >> 16));
}

// A ZIP archive of the files as given, stored without compression: the container of the Office
// document formats.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& files)
{
    QByteArray archive, directory;
    for (const auto& file : files) {
        const QByteArray& name = file.first;
        const QByteArray& data = file.second;
        // zlib's crc32 over the stored bytes; with no compression, common writes the same size for
        // both the compressed and uncompressed fields.
        const std::uint32_t crc =
            std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        // Offset of this file's local header, taken before the header is appended, for its central
        // directory entry.
        const std::uint32_t offset = std::uint32_t(archive.size());
        // The fields from version-needed to extra-field length are laid out alike in the local
        // header and the central directory entry, so both share this writer.
        const auto common = [&](QByteArray& header) {
            Put16(header, 20);    // version needed: 2.0
            Put16(header, 0);     // no flags
            Put16(header, 0);     // stored
            Put16(header, 0);     // time
            Put16(header, 0x21);  // date: 1980-01-01
            PutLe32(header, crc);
            PutLe32(header, std::uint32_t(data.size()));
            PutLe32(header, std::uint32_t(data.size()));
            Put16(header, std::uint16_t(name.size()));
            Put16(header, 0);  // no extra field
        };
        archive += QByteArray("PK\x03\x04", 4);
        common(archive);
        archive += name;
        archive += data;
        directory += QByteArray("PK\x01\x02", 4);
        Put16(directory, 20);  // made by: 2.0
        common(directory);
        Put16(directory, 0);    // no comment
        Put16(directory, 0);    // disk
        Put16(directory, 0);    // internal attributes
        PutLe32(directory, 0);  // external attributes
        PutLe32(directory, offset);
        directory += name;
    }
    // The end record follows the directory: disk numbers 0 and 0, the entry counts on this disk
    // and in total, the directory's size and offset, and a zero-length comment.
    const std::uint32_t directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    archive += QByteArray("PK\x05\x06", 4);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, std::uint16_t(files.size()));
    Put16(archive, std::uint16_t(files.size()));
    PutLe32(archive, std::uint32_t(directory.size()));
    PutLe32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

QByteArray TextCell(const char* cell, const QString& text)
{
    // Inline strings need no shared-strings part; the text is escaped for XML before UTF-8
    // encoding.
    return QByteArray("<c r=\"") + cell + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() +
           "</t></is></c>";
}

QByteArray NumberCell(const char* cell, int value)
{
    // No t attribute, so the cell is numeric.
    return QByteArray("<c r=\"") + cell + "\"><v>" + QByteArray::number(value) + "</v></c>";
}

// A small VRML world: a red box, a yellow ball and a green cone on a grey floor under a pale sky,
// seen a little from above.
QByteArray VrmlWorld()
{
    // Plain VRML 2.0 text; the floor Box at y = −1 lies beneath the three shapes.
    return "#VRML V2.0 utf8\n"
           "WorldInfo { title \"Tres figuras\" }\n"
           "Background { skyColor [ 0.55 0.75 0.95 ] }\n"
           "NavigationInfo { type [ \"EXAMINE\" \"ANY\" ] headlight TRUE }\n"
           "Viewpoint { position 0 3 7.5 orientation 1 0 0 -0.4 description \"De frente\" }\n"
           "DirectionalLight { direction -0.3 -1 -0.4 intensity 0.8 }\n"
           "Transform { translation 0 -1 0 children Shape {\n"
           "  appearance Appearance { material Material { diffuseColor 0.75 0.75 0.7 } }\n"
           "  geometry Box { size 8 0.1 5 } } }\n"
           "Transform { translation -1.8 0 0 rotation 0 1 0 0.6 children Shape {\n"
           "  appearance Appearance { material Material { diffuseColor 0.85 0.15 0.1 } }\n"
           "  geometry Box { size 1.6 1.6 1.6 } } }\n"
           "Transform { translation 0.2 -0.1 0.4 children Shape {\n"
           "  appearance Appearance { material Material { diffuseColor 0.95 0.8 0.1 } }\n"
           "  geometry Sphere { radius 0.8 } } }\n"
           "Transform { translation 2 0 -0.3 children Shape {\n"
           "  appearance Appearance { material Material { diffuseColor 0.2 0.65 0.25 } }\n"
           "  geometry Cone { bottomRadius 0.8 height 1.9 } } }\n";
}

// A windmill by a hill under a sun that rises and sets: 220 × 160 pixels, 36 frames at 12 a
// second, looping.
QByteArray WindmillMovie()
{
    // Sizes in twips, 20 per pixel: the stage is 4400 × 3200.
    constexpr int width = 220 * 20, height = 160 * 20, frames = 36;
    QByteArray tags = SwfBackground(QColor(0x8C, 0xC8, 0xF0));  // the sky
    std::vector<QPoint> sun;
    // Sixteen points on a circle of radius 360 twips (18 pixels) around the shape's origin, one
    // every π/8.
    for (int i = 0; i < 16; ++i) {
        const double angle = i * 3.14159265 / 8;
        sun.emplace_back(int(360 * std::cos(angle)), int(360 * std::sin(angle)));
    }
    tags += SwfPolygon(1, sun, QColor(250, 210, 60));
    // The hill reaches the stage's right and bottom edges, so it covers the lower sky.
    tags += SwfPolygon(2, {{0, 2200}, {1200, 1700}, {2600, 1900}, {width, 1500}, {width, height}, {0, height}},
                       QColor(70, 150, 60));
    tags += SwfPolygon(3, {{2900, 1750}, {3150, 1750}, {3200, 2500}, {2850, 2500}}, QColor(240, 240, 235));
    // Four sails, and the same turned an eighth of a turn.
    const std::vector<QPoint> sails{{0, 0}, {700, -120}, {700, 120},   {0, 0}, {-120, -700}, {120, -700},
                                    {0, 0}, {-700, 120}, {-700, -120}, {0, 0}, {120, 700},   {-120, 700}};
    std::vector<QPoint> turned;
    for (const QPoint& p : sails)
        turned.emplace_back(int((p.x() - p.y()) * 0.7071), int((p.x() + p.y()) * 0.7071));
    tags += SwfPolygon(4, sails, QColor(150, 60, 50));
    tags += SwfPolygon(5, turned, QColor(150, 60, 50));
    for (int f = 0; f < frames; ++f) {
        // t runs from 0 to 1: the sun moves from x 400 to x 4000, and from y 1400 up toward 400
        // mid-way and back down.
        const double t = double(f) / (frames - 1);
        const int sunX = 400 + int(t * (width - 800)), sunY = 1400 - int(1000 * std::sin(t * 3.14159265));
        // Frame 0 places shape 1 at depth 1, and later frames pass id 0 to move it. Depth 1 lies
        // under the hill at depth 2, so the sun passes behind it.
        tags += SwfPlace(1, f == 0 ? 1 : 0, sunX, sunY);
        if (f == 0) {
            tags += SwfPlace(2, 2, 0, 0);
            tags += SwfPlace(3, 3, 0, 0);
        }
        // The sails alternate between shapes 4 and 5 each frame. Replace is set after frame 0
        // because depth 4 is then occupied.
        tags += SwfPlace(4, f % 2 ? 5 : 4, 3025, 1750, f > 0);
        tags += SwfShowFrame();
    }
    // 12 frames a second for 36 frames: three seconds.
    return SwfMovie(width, height, 12, frames, tags);
}

QByteArray TitleText()
{
    const QString text = QStringLiteral(
        "[TCtrlDBLabel:Título de los visores]\r\n"
        "Text=Una página web, dos documentos, dos películas y un mundo en 3D\r\n"
        "SingleLine=1\r\n   [TTextFont:Font]\r\n   Face=Arial\r\n   Size=14\r\n   Style=1\r\n   [End]\r\n[End]\r\n");
    // The label definition text is passed through DemoContainer, and its result is stored as the
    // element's content.
    return DemoContainer(text);
}

}  // namespace

// Writes the five parts a minimal workbook needs: content types, the package relationship to
// xl/workbook.xml, the workbook naming its single sheet, its rId1 relationship to sheet1.xml, and
// the sheet wrapping content. content must hold the worksheet's child elements.
QByteArray OneSheetSpreadsheet(const QByteArray& name, const QByteArray& content)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray officeRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray types =
        xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
    const QByteArray packageRelations = xml + "<Relationships xmlns=\"" + relations +
                                        "\"><Relationship Id=\"rId1\" Type=\"" + officeRelations +
                                        "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbook = xml + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + officeRelations +
                                "\"><sheets><sheet name=\"" + name +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray workbookRelations = xml + "<Relationships xmlns=\"" + relations +
                                         "\"><Relationship Id=\"rId1\" Type=\"" + officeRelations +
                                         "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const QByteArray sheet = xml + "<worksheet xmlns=\"" + main + "\">" + content + "</worksheet>";
    return StoredZip({{"[Content_Types].xml", types},
                      {"_rels/.rels", packageRelations},
                      {"xl/workbook.xml", workbook},
                      {"xl/_rels/workbook.xml.rels", workbookRelations},
                      {"xl/worksheets/sheet1.xml", sheet}});
}

// The hillside's heights, printed large so that they read in a small viewer.
QByteArray HeightsSpreadsheet()
{
    QByteArray rows = "<row r=\"1\">" + TextCell("A1", QStringLiteral("Lugar")) +
                      TextCell("B1", QStringLiteral("Altura (m)")) + "</row>";
    // Data rows start at 2, below the header: Arroyo goes to A2 and its height 85 to B2.
    const std::pair<const char16_t*, int> places[] = {
        {u"Arroyo", 85}, {u"Ladera", 120}, {u"Encinar", 310}, {u"Pradera", 540}, {u"Cumbre", 840}};
    int row = 2;
    for (const auto& [place, height] : places) {
        const QByteArray a = "A" + QByteArray::number(row), b = "B" + QByteArray::number(row);
        rows += "<row r=\"" + QByteArray::number(row) + "\">" + TextCell(a.constData(), QString::fromUtf16(place)) +
                NumberCell(b.constData(), height) + "</row>";
        ++row;
    }
    // Column widths, the data and the page setup are passed in the order the worksheet schema
    // requires; scale 250 prints at 250 %.
    return OneSheetSpreadsheet("Alturas",
                               "<cols><col min=\"1\" max=\"2\" width=\"14\" customWidth=\"1\"/></cols><sheetData>" +
                                   rows + "</sheetData><pageSetup scale=\"250\"/>");
}

void FillDemoViewers(TIBSQL& sql)
{
    Exec(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
         {kPage, QStringLiteral("Visores"), QString()});
    // Outside the sections, so the book's numbering stays as it is: reached by its alias.
    Exec(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, 0, 1, :p2)"),
         {kPage, kPage, QStringLiteral("visores")});
    const QString element = QStringLiteral(
        "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) VALUES (:p0, :p1, :p2, 0, :p3, :p4)");
    // Each element row takes its generated bytes as contenido and its file name as ruta; the title
    // has no file name.
    Exec(sql, element, {kTitleElement, QStringLiteral("Título de los visores"), kTypeLabel, QString(), TitleText()});
    Exec(sql, element,
         {kWebElement, QStringLiteral("La ladera"), kTypeWebFile, QStringLiteral("ladera\\ladera.htm"), WebPage()});
    Exec(sql, element,
         {kStyleElement, QStringLiteral("Estilo de la ladera"), 0, QStringLiteral("ladera.css"), StyleSheet()});
    Exec(sql, element,
         {kPictureElement, QStringLiteral("Foto de la ladera"), 0, QStringLiteral("ladera.png"), Png(Hillside())});
    Exec(sql, element,
         {kPdfElement, QStringLiteral("Ficha de la ladera"), kTypeWebFile, QStringLiteral("ficha.pdf"), PdfDocument()});
    Exec(sql, element,
         {kFlashElement, QStringLiteral("Avión de papel"), kTypeFlash, QStringLiteral("avion.flv"), PlaneVideo()});
    Exec(sql, element,
         {kOfficeElement, QStringLiteral("Alturas de la ladera"), kTypeWebFile, QStringLiteral("alturas.xlsx"),
          HeightsSpreadsheet()});
    Exec(sql, element,
         {kWorldElement, QStringLiteral("Tres figuras"), kTypeWebFile, QStringLiteral("figuras.wrl"), VrmlWorld()});
    const QString attached =
        QStringLiteral("INSERT INTO archivo (codigo, elemento, archivo, nombre) VALUES (:p0, :p1, :p2, :p3)");
    // Links the web element to its stylesheet and picture elements under the names the HTML uses.
    Exec(sql, attached, {37000, kWebElement, kStyleElement, QStringLiteral("ladera.css")});
    Exec(sql, attached, {37001, kWebElement, kPictureElement, QStringLiteral("ladera.png")});
    const QString placement = QStringLiteral(
        "INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) "
        "VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)");
    // The placements form a grid whose right edges end at 600: the web view (40–340) beside the
    // PDF (360–600), the video beside the spreadsheet (392–600), and the 3D world beside the
    // movie.
    Exec(sql, placement, {37100, kPage, kTitleElement, 1, 40, 30, 560, 30, kVisible});
    Exec(sql, placement, {37101, kPage, kWebElement, 2, 40, 80, 300, 300, kVisible | kMaxButton});
    Exec(sql, placement, {37102, kPage, kPdfElement, 3, 360, 80, 240, 300, kVisible | kMaxButton});
    Exec(sql, placement, {37103, kPage, kFlashElement, 4, 40, 420, 320, 214, kVisible | kMaxButton});
    Exec(sql, placement, {37104, kPage, kOfficeElement, 5, 392, 420, 208, 214, kVisible | kMaxButton});
    Exec(sql, placement, {37105, kPage, kWorldElement, 6, 40, 660, 320, 200, kVisible | kMaxButton});
    // A Flash movie, played by the Flash emulator.
    Exec(sql, element,
         {kFlashMovieElement, QStringLiteral("Molino"), kTypeFlash, QStringLiteral("molino.swf"), WindmillMovie()});
    // 220 × 160 matches the movie's stage in pixels.
    Exec(sql, placement, {37110, kPage, kFlashMovieElement, 7, 380, 660, 220, 160, kVisible | kMaxButton});
}
