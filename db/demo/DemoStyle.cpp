/*
 * Builds the demo style package file. WriteStyleText writes the style project text through
 * TStyleWriter, Pictures paints each picture with QPainter and encodes it as PNG or BMP, and
 * PackageBytes lays both out as one file. The text names pictures by file name, and each name it
 * uses, such as Logo.png and the Btn…, Video…, Audio… and ToolTip… files, is among the entries
 * Pictures produces, so a rename must be made in both. Draw, Frame, ButtonStrip and Frames share
 * the palette below, and PaintGlyph draws any TGlyph into any box. BuildDemoStylePackage puts the
 * project text first, then the pictures in table order, and writes the result through QSaveFile.
 */
#include "db/demo/DemoStyle.h"

#include "objects/Container.h"
#include "platform/vcl/SysUtils.h"
#include "windows/CommandCodes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtEndian>
#include <QtMath>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The look: deep teal frames, pale sea-green surfaces, a warm amber accent.
const QColor kFrame(0x2F, 0x5D, 0x62);
// The style text writes these colours as TColor numbers with the bytes reversed: kMid (A7, C4, BC)
// appears there as 0xBCC4A7.
const QColor kSurface(0xDF, 0xEE, 0xEA);
const QColor kMid(0xA7, 0xC4, 0xBC);
const QColor kAccent(0xF2, 0xA1, 0x54);
const QColor kInk(0x1E, 0x2B, 0x2D);

// A package entry: the file name in the directory and its encoded bytes.
struct TEntry {
    QString Name;
    QByteArray Data;
};

// Encodes in memory through a QBuffer, as PNG unless the caller asks for another Qt format name
// such as "bmp".
QByteArray Encode(const QImage& image, const char* format = "png")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Each picture starts as a transparent ARGB image, so whatever the painter leaves untouched stays
// see-through, such as the area outside a frame's rounded corners.
QImage Draw(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// A rounded frame: border, surface and, when asked, a title band across the top.
QImage Frame(int width, int height, int titleBand = 0, QColor surface = kSurface)
{
    return Draw(width, height, [&](QPainter& p) {
        p.setPen(QPen(kFrame, 2));
        p.setBrush(surface);
        // The rectangle is inset by 1 with a 2-px pen, so the stroke, centred on the edge, stays
        // inside the image; the corner radius is 8.
        p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 8, 8);
        if (titleBand > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(kFrame);
            // The band is a rounded rectangle of the band's height. The plain rectangle over its
            // lower half squares the band's bottom corners: for a band of 40 it covers y 20 to 41,
            // one pixel past the band.
            p.drawRoundedRect(QRectF(1, 1, width - 2, titleBand), 8, 8);
            p.drawRect(QRectF(1, titleBand / 2, width - 2, titleBand / 2 + 1));
        }
    });
}

// The clock's dial around the point its hands turn on (the clock style's default, 56, 44), wide
// enough for the longest hand.
QImage ClockFace(QImage frame)
{
    // Paints on the copy passed in and returns it, so the caller's image is untouched.
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(56, 44);
    constexpr qreal radius = 30;
    p.setPen(QPen(kFrame, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    // Twelve ticks run clockwise from 12 o'clock because image y grows downwards: hour 0 points
    // along (0, −1), up, and hour 3 along (1, 0), right. Ticks at 0, 3, 6 and 9 start 7 px inside
    // the rim and the others 4 px; all end 1 px inside it, so they are 6 and 3 px long.
    for (int hour = 0; hour < 12; ++hour) {
        const qreal angle = hour * M_PI / 6;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        const qreal inner = hour % 3 == 0 ? radius - 7 : radius - 4;
        p.drawLine(centre + direction * inner, centre + direction * (radius - 1));
    }
    return frame;
}

// clang-format off
enum class TGlyph {
    // Each value has its own case in PaintGlyph, whose switch has no default, so a new value needs
    // a case there.
    Close, Minus, Pencil, Clock, Lens, Key, Zoom, Help, Home, Mail, Sound, List, Film, Book, Check,
    Left, Right, Back, Forward, Play, Stop, Pause, Open, Popup, Maximize, Restore, Arrange, Stretch, Times,
    // The page history and the picture tools.
    Undo, Redo, Printer, Fit, Actual, ZoomIn, Pan, Region, Rotate
};
// clang-format on

// A filled arrowhead whose tip is at the point, pointing along the angle (degrees, 0 to the
// right, counter-clockwise as on paper).
void ArrowHead(QPainter& p, QPointF tip, qreal angle, qreal size, QColor ink)
{
    // The head is built pointing along +x with its tip at the origin, its base size behind the tip
    // and 0.6·size to each side.
    QPainterPath head;
    head.moveTo(0, 0);
    head.lineTo(-size, -size * 0.6);
    head.lineTo(-size, size * 0.6);
    head.closeSubpath();
    QTransform place;
    place.translate(tip.x(), tip.y());
    // rotate(−angle) because image y grows downwards: an angle of 90 turns the head to point up
    // the picture, as on paper.
    place.rotate(-angle);
    // save and restore keep the caller's pen and brush for what it draws next.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(place.map(head));
    p.restore();
}

// The history's arrows: a hooked arrow turning back to the left (or on to the right).
void PaintTurnArrow(QPainter& p, QPointF c, qreal r, bool back, QColor ink)
{
    // dir −1 mirrors the hook so it turns to the left.
    const qreal dir = back ? -1 : 1;
    QPainterPath hook;
    hook.moveTo(c + QPointF(-dir * r * 0.9, r * 0.8));
    hook.lineTo(c + QPointF(-dir * r * 0.9, r * 0.1));
    hook.cubicTo(c + QPointF(-dir * r * 0.9, -r * 0.6), c + QPointF(dir * r * 0.1, -r * 0.6),
                 c + QPointF(dir * r * 0.45, -r * 0.6));
    // The hook is stroked with the caller's pen and brush. Its curve ends at dir·0.45r, while the
    // head, 0.7r long with its tip at dir·1.1r, has its base at dir·0.4r, so the two overlap by
    // 0.05r.
    p.drawPath(hook);
    ArrowHead(p, c + QPointF(dir * r * 1.1, -r * 0.6), back ? 180 : 0, r * 0.7, ink);
}

// A circle offset up and left, with a handle from 0.22r out to r towards the lower right; ZoomIn
// and Region both use it.
void PaintLens(QPainter& p, QPointF c, qreal r)
{
    p.drawEllipse(c + QPointF(-r * 0.25, -r * 0.25), r * 0.65, r * 0.65);
    p.drawLine(c + QPointF(r * 0.22, r * 0.22), c + QPointF(r, r));
}

void PaintGlyph(QPainter& p, const QRectF& box, TGlyph glyph, QColor ink)
{
    // r is 0.3 of the box's shorter side. A 24 × 24 box gives r 7.2 and a pen of 1.8, while a
    // 16-px box gives r 4.8 and the 1.5 floor.
    const QPointF c = box.center();
    const qreal r = std::min(box.width(), box.height()) * 0.3;
    p.setPen(QPen(ink, std::max(1.5, r / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A filled triangle pointing right for dir 1 and left for −1, shifted dx along x. It clears
    // the brush again so later outlines stay unfilled.
    auto tri = [&](qreal dir, qreal dx) {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({c + QPointF(dx - dir * r * 0.6, -r), c + QPointF(dx + dir * r * 0.8, 0),
                                 c + QPointF(dx - dir * r * 0.6, r)}));
        p.setBrush(Qt::NoBrush);
    };
    // clang-format off
    switch (glyph) {
    case TGlyph::Close: p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r)); p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r)); break;
    case TGlyph::Minus: p.drawLine(c + QPointF(-r, r * 0.6), c + QPointF(r, r * 0.6)); break;
    case TGlyph::Pencil: p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r)); p.drawLine(c + QPointF(-r, r), c + QPointF(-r * 0.4, r)); break;
    // The hands start at the centre: the long one points up to 0.7r and the short one right to
    // 0.5r.
    case TGlyph::Clock: p.drawEllipse(c, r, r); p.drawLine(c, c + QPointF(0, -r * 0.7)); p.drawLine(c, c + QPointF(r * 0.5, 0)); break;
    case TGlyph::Lens: p.drawEllipse(c + QPointF(-r * 0.2, -r * 0.2), r * 0.6, r * 0.6); p.drawLine(c + QPointF(r * 0.25, r * 0.25), c + QPointF(r, r)); break;
    case TGlyph::Key: p.drawEllipse(c + QPointF(-r * 0.5, 0), r * 0.4, r * 0.4); p.drawLine(c + QPointF(-r * 0.1, 0), c + QPointF(r, 0)); p.drawLine(c + QPointF(r * 0.7, 0), c + QPointF(r * 0.7, r * 0.4)); break;
    case TGlyph::Zoom: p.drawEllipse(c, r, r); p.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(r * 0.5, 0)); p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.5)); break;
    // Arc angles are in sixteenths of a degree, counted from 3 o'clock. This hook starts at 9
    // o'clock and sweeps 270° clockwise; the short stroke and the dot below finish the question
    // mark.
    case TGlyph::Help: p.drawArc(QRectF(c.x() - r * 0.5, c.y() - r, r, r), 180 * 16, -270 * 16); p.drawLine(c, c + QPointF(0, r * 0.3)); p.drawPoint(c + QPointF(0, r * 0.8)); break;
    case TGlyph::Home: p.drawPolyline(QPolygonF({c + QPointF(-r, 0), c + QPointF(0, -r), c + QPointF(r, 0)})); p.drawRect(QRectF(c.x() - r * 0.6, c.y(), r * 1.2, r)); break;
    case TGlyph::Mail: p.drawRect(QRectF(c.x() - r, c.y() - r * 0.6, 2 * r, 1.2 * r)); p.drawPolyline(QPolygonF({c + QPointF(-r, -r * 0.6), c, c + QPointF(r, -r * 0.6)})); break;
    // The speaker is filled, then the brush is cleared before the sound arc, which spans ±45°
    // around 3 o'clock.
    case TGlyph::Sound: p.setBrush(ink); p.drawPolygon(QPolygonF({c + QPointF(-r, -r * 0.3), c + QPointF(-r * 0.4, -r * 0.3), c + QPointF(0, -r), c + QPointF(0, r), c + QPointF(-r * 0.4, r * 0.3), c + QPointF(-r, r * 0.3)})); p.setBrush(Qt::NoBrush); p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.7, r * 1.4, r * 1.4), -45 * 16, 90 * 16); break;
    case TGlyph::List: for (int i = -1; i <= 1; ++i) p.drawLine(c + QPointF(-r, i * r * 0.7), c + QPointF(r, i * r * 0.7)); break;
    case TGlyph::Film: p.drawRect(QRectF(c.x() - r, c.y() - r * 0.7, 2 * r, 1.4 * r)); tri(1, 0); break;
    case TGlyph::Book: p.drawLine(c + QPointF(0, -r * 0.7), c + QPointF(0, r)); p.drawPolyline(QPolygonF({c + QPointF(0, -r * 0.7), c + QPointF(-r, -r), c + QPointF(-r, r * 0.7), c + QPointF(0, r)})); p.drawPolyline(QPolygonF({c + QPointF(0, -r * 0.7), c + QPointF(r, -r), c + QPointF(r, r * 0.7), c + QPointF(0, r)})); break;
    case TGlyph::Check: p.drawPolyline(QPolygonF({c + QPointF(-r, 0), c + QPointF(-r * 0.3, r * 0.7), c + QPointF(r, -r * 0.7)})); break;
    case TGlyph::Left: tri(-1, 0); break;
    case TGlyph::Right: tri(1, 0); break;
    // Back and Forward draw two triangles, centred 0.4r either side of the centre.
    case TGlyph::Back: tri(-1, -r * 0.4); tri(-1, r * 0.4); break;
    case TGlyph::Forward: tri(1, -r * 0.4); tri(1, r * 0.4); break;
    case TGlyph::Play: tri(1, 0); break;
    case TGlyph::Stop: p.setBrush(ink); p.drawRect(QRectF(c.x() - r * 0.7, c.y() - r * 0.7, 1.4 * r, 1.4 * r)); break;
    case TGlyph::Pause: p.setBrush(ink); p.drawRect(QRectF(c.x() - r * 0.7, c.y() - r * 0.7, r * 0.5, 1.4 * r)); p.drawRect(QRectF(c.x() + r * 0.2, c.y() - r * 0.7, r * 0.5, 1.4 * r)); break;
    // One closed outline: a folder with a raised tab at its upper left.
    case TGlyph::Open: p.drawPolyline(QPolygonF({c + QPointF(-r, r * 0.7), c + QPointF(-r, -r * 0.7), c + QPointF(-r * 0.2, -r * 0.7), c + QPointF(0, -r * 0.4), c + QPointF(r, -r * 0.4), c + QPointF(r, r * 0.7), c + QPointF(-r, r * 0.7)})); break;
    case TGlyph::Popup: p.drawRect(QRectF(c.x() - r, c.y() - r * 0.2, r, r)); p.drawLine(c + QPointF(0, 0), c + QPointF(r, -r)); break;
    case TGlyph::Maximize: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    // A full square in front and the upper-right edges of a second square behind it.
    case TGlyph::Restore: p.drawRect(QRectF(c.x() - r, c.y() - r * 0.4, r * 1.4, r * 1.4)); p.drawPolyline(QPolygonF({c + QPointF(-r * 0.6, -r * 0.4), c + QPointF(-r * 0.6, -r), c + QPointF(r, -r), c + QPointF(r, r * 0.6), c + QPointF(r * 0.4, r * 0.6)})); break;
    case TGlyph::Arrange: for (int i = 0; i < 2; ++i) p.drawRect(QRectF(c.x() - r + i * r * 0.8, c.y() - r + i * r * 0.8, r * 1.2, r * 1.2)); break;
    case TGlyph::Stretch: p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0)); tri(-1, -r * 0.6); tri(1, r * 0.6); break;
    case TGlyph::Times: p.drawEllipse(c, r, r); p.drawLine(c + QPointF(0, -r), c); break;
    case TGlyph::Undo: PaintTurnArrow(p, c, r, true, ink); break;
    case TGlyph::Redo: PaintTurnArrow(p, c, r, false, ink); break;
    case TGlyph::Printer:
        p.drawRect(QRectF(c.x() - r * 0.55, c.y() - r, r * 1.1, r * 0.6));  // paper in
        p.drawRoundedRect(QRectF(c.x() - r, c.y() - r * 0.4, 2 * r, r * 1.0), r * 0.15, r * 0.15);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(c.x() - r * 0.55, c.y() + r * 0.2, r * 1.1, r * 0.8));  // the printed sheet
        p.setBrush(Qt::NoBrush);
        break;
    case TGlyph::Fit:
        p.drawRect(QRectF(c.x() - r * 0.45, c.y() - r * 0.45, r * 0.9, r * 0.9));
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                p.drawLine(c + QPointF(sx * r * 0.55, sy * r * 0.55), c + QPointF(sx * r * 0.85, sy * r * 0.85));
                // Each corner's head points outward along its diagonal in ArrowHead's
                // counter-clockwise degrees: upper right 45, upper left 135, lower right −45 and
                // lower left −135.
                ArrowHead(p, c + QPointF(sx * r * 1.1, sy * r * 1.1), sy < 0 ? (sx > 0 ? 45 : 135) : (sx > 0 ? -45 : -135),
                          r * 0.4, ink);
            }
        break;
    case TGlyph::Actual: {
        // The font size follows r: a 24-px button has r 7.2 and so a 9-px font, in a box 20 wide
        // and 14 high.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(r * 1.3));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(c.x() - r * 1.4, c.y() - r, r * 2.8, r * 2), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    // clang-format on
    case TGlyph::ZoomIn:
        PaintLens(p, c, r);
        p.drawLine(c + QPointF(-r * 0.55, -r * 0.25), c + QPointF(r * 0.05, -r * 0.25));
        p.drawLine(c + QPointF(-r * 0.25, -r * 0.55), c + QPointF(-r * 0.25, r * 0.05));
        break;
    case TGlyph::Pan:
        p.drawLine(c + QPointF(-r * 0.7, 0), c + QPointF(r * 0.7, 0));
        p.drawLine(c + QPointF(0, -r * 0.7), c + QPointF(0, r * 0.7));
        // Four heads at 0, 90, 180 and 270 degrees, 1.1r out. The y offset is negated because
        // image y grows downwards, so a = 90 sits above the centre and points up.
        for (int a = 0; a < 360; a += 90)
            ArrowHead(p,
                      c + QPointF(r * 1.1 * std::cos(qDegreesToRadians(a)), -r * 1.1 * std::sin(qDegreesToRadians(a))),
                      a, r * 0.45, ink);
        break;
    case TGlyph::Region:
        p.save();
        // A thinner dashed pen is used for the region only and is restored before the lens.
        p.setPen(QPen(ink, std::max(1.0, r / 5), Qt::DashLine));
        p.drawRect(QRectF(c.x() - r, c.y() - r, r * 1.5, r * 1.3));
        p.restore();
        PaintLens(p, c + QPointF(r * 0.45, r * 0.45), r * 0.6);
        break;
    case TGlyph::Rotate: {
        // The arc starts at 12 o'clock and sweeps 270° counter-clockwise to 3 o'clock, leaving the
        // upper-right quarter open. The head sits at the top, pointing right across that gap.
        p.drawArc(QRectF(c.x() - r * 0.8, c.y() - r * 0.8, r * 1.6, r * 1.6), 90 * 16, 270 * 16);
        ArrowHead(p, c + QPointF(r * 0.3, -r * 0.8), 0, r * 0.55, ink);
        break;
    }
    }
}

// The reader's emblem: an open book in the accent colour, its pages outlined in ink.
void PaintEmblem(QPainter& p, const QRectF& box)
{
    // Two mirrored pages: side −1 is the left page in kAccent and side 1 the right page in an
    // accent 25% lighter. Both share the spine from (0, −0.7h) to (0, h).
    const QPointF c = box.center();
    const qreal w = box.width() / 2 - 2, h = box.height() / 2 - 4;
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath page;
        page.moveTo(c + QPointF(0, -h * 0.7));
        page.cubicTo(c + QPointF(side * w * 0.4, -h), c + QPointF(side * w * 0.8, -h), c + QPointF(side * w, -h * 0.8));
        page.lineTo(c + QPointF(side * w, h * 0.8));
        page.cubicTo(c + QPointF(side * w * 0.8, h * 0.6), c + QPointF(side * w * 0.4, h * 0.6), c + QPointF(0, h));
        page.closeSubpath();
        p.setBrush(side < 0 ? kAccent : kAccent.lighter(125));
        p.drawPath(page);
        for (int line = 0; line < 3; ++line) {
            // Three text lines per page at −0.35h, 0 and 0.35h, each rising 0.08h towards the
            // page's outer edge.
            const qreal y = -h * 0.35 + line * h * 0.35;
            p.drawLine(c + QPointF(side * w * 0.25, y), c + QPointF(side * w * 0.75, y - h * 0.08));
        }
    }
}

// Sized in pixels, so the text keeps its size in the picture whatever the screen's resolution.
QFont BoldFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The logo strip above the index panes, cut in three by LogoZANRect: the emblem and the name
// at the left, a band in the middle stretched to the pane's width, a rounded end at the right.
constexpr int kLogoLeft = 150, kLogoRight = 24;

QImage LogoStrip()
{
    // 150 + 40 + 24 = 214 px wide: the fixed left part, a 40-px middle and the 24-px right end.
    // The same constants are written as LogoZANRect, so picture and text change together.
    return Draw(kLogoLeft + 40 + kLogoRight, 48, [](QPainter& p) {
        const int w = kLogoLeft + 40 + kLogoRight;
        p.setPen(Qt::NoPen);
        p.setBrush(kFrame);
        p.drawRoundedRect(QRectF(0, 4, w, 40), 12, 12);
        p.fillRect(QRectF(0, 4, 12, 40), kFrame);  // square where the pane starts
        // The accent line stops 12 px short of the right edge, where the rounded end begins.
        p.fillRect(QRectF(0, 38, w - 12, 2), kAccent);
        PaintEmblem(p, QRectF(8, 6, 44, 36));
        p.setPen(Qt::white);
        p.setFont(BoldFont(22));
        // The name's box runs from x 58 to 150, inside the fixed left part, so the name never
        // reaches the stretched band.
        p.drawText(QRectF(58, 4, kLogoLeft - 58, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Libro"));
    });
}

// The emblem and the name alone, centred on the bottom bar.
QImage PanelLogo()
{
    return Draw(150, 48, [](QPainter& p) {
        PaintEmblem(p, QRectF(2, 4, 48, 40));
        p.setPen(kFrame);
        p.setFont(BoldFont(26));
        p.drawText(QRectF(56, 0, 94, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Libro"));
    });
}

// An index pane's frame with the index's sign and name in the header band, inside the
// top-left corner that the nine-grid never stretches.
QImage IndexPane(QSize size, int cornerWidth, TGlyph glyph, const QString& title)
{
    // A 40-px band holds the index's sign and title.
    QImage image = Frame(size.width(), size.height(), 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintGlyph(p, QRectF(10, 6, 28, 28), glyph, Qt::white);
    p.setPen(Qt::white);
    p.setFont(BoldFont(14));
    // The title box runs from x 42 to 4 px short of the corner width: for IdxContenido, with a
    // corner of 182, that is 42 to 178.
    p.drawText(QRectF(42, 2, cornerWidth - 46, 36), Qt::AlignLeft | Qt::AlignVCenter, title);
    return image;
}

// A button strip of four frames side by side: normal, hover, pressed, disabled.
QImage ButtonStrip(int width, int height, TGlyph glyph)
{
    // The strip is four frames wide: a 48-px button gives a 192 × 48 picture.
    return Draw(4 * width, height, [&](QPainter& p) {
        const QColor faces[] = {kSurface, kAccent.lighter(130), kAccent, QColor(0xD8, 0xD8, 0xD8)};
        for (int frame = 0; frame < 4; ++frame) {
            const QRectF box(frame * width + 1, 1, width - 2, height - 2);
            p.setPen(QPen(frame == 3 ? Qt::gray : kFrame, 1.5));
            p.setBrush(faces[frame]);
            // The pressed frame (2) is shifted 1 px right and down so it looks pushed in, and the
            // disabled frame (3) draws outline and glyph in grey.
            p.drawRoundedRect(box.translated(frame == 2 ? 1 : 0, frame == 2 ? 1 : 0), 5, 5);
            PaintGlyph(p, box.translated(frame == 2 ? 1 : 0, frame == 2 ? 1 : 0), glyph, frame == 3 ? Qt::gray : kInk);
        }
    });
}

// Frames side by side of one small picture drawn by the painter for each frame number.
QImage Frames(int width, int height, int count, const std::function<void(QPainter&, QRectF, int)>& paint)
{
    // Frame i starts at x = i·width; the painter receives that box and i.
    return Draw(count * width, height, [&](QPainter& p) {
        for (int i = 0; i < count; ++i)
            paint(p, QRectF(i * width, 0, width, height), i);
    });
}

// The skin strip of a scroll bar T pixels thick: arrows (three looks each), track and thumb.
QImage ScrollSkin(int t, bool vertical)
{
    // Six arrow squares are followed by three 16-px cells: the track in kMid, then cells in kFrame
    // and kAccent inset 2 px top and bottom. For t = 16 the strip is 6·16 + 48 = 144 by 16.
    QImage strip = Draw(6 * t + 48, t, [&](QPainter& p) {
        for (int i = 0; i < 6; ++i) {
            const QRectF box(i * t, 0, t, t);
            p.setPen(QPen(kFrame, 1));
            // The colour follows i % 3 (surface, light accent, accent); the first three squares
            // point left, the last three right.
            p.setBrush(i % 3 == 0 ? kSurface : i % 3 == 1 ? kAccent.lighter(130) : kAccent);
            p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            PaintGlyph(p, box, i < 3 ? TGlyph::Left : TGlyph::Right, kInk);
        }
        p.fillRect(QRectF(6 * t, 0, 16, t), kMid);
        p.fillRect(QRectF(6 * t + 16, 2, 16, t - 4), kFrame);
        p.fillRect(QRectF(6 * t + 32, 2, 16, t - 4), kAccent);
    });
    // The matrix swaps x and y, a transpose: 144 × 16 becomes 16 × 144, and the left and right
    // arrows become up and down.
    return vertical ? strip.transformed(QTransform(0, 1, 1, 0, 0, 0)) : strip;
}

// A texture of fine diagonal lines for the book background.
QImage Texture()
{
    return Draw(32, 32, [](QPainter& p) {
        p.fillRect(QRect(0, 0, 32, 32), kMid);
        p.setPen(QPen(kMid.darker(108), 1));
        // Lines lie along x + y = constant, every 8 px. Since 8 divides 32, a line leaving one
        // edge meets one entering the next tile, so the texture repeats without seams. Starting at
        // −32 also covers the tile's upper-left corner.
        for (int i = -32; i < 32; i += 8)
            p.drawLine(i, 32, i + 32, 0);
    });
}

// ---- the style text ----

class TStyleWriter {
public:
    // Keeps a reference, so the stream must outlive the writer.
    explicit TStyleWriter(TProjectStream& out) : out_(out) {}
    // The "[End]" follows the body, so a Block called inside a body nests one level deeper.
    template <class Body>
    void Block(const QString& type, const QString& name, Body body)
    {
        out_.WriteHeader(type, name);
        out_.IncIndent();
        body();
        out_.Unindent();
        out_.WriteLine(u"[End]");
    }
    // Action is written only when non-zero, so the player buttons, which pass 0, carry none.
    void Button(const QString& name, const QString& image, int left, int top, int action, int horzAlign = 16,
                int vertAlign = 1)
    {
        Block(QStringLiteral("TStyleButton"), name, [&] {
            out_.WriteString(u"ImageFile", image);
            out_.WriteInteger(u"Left", left);
            out_.WriteInteger(u"Top", top);
            out_.WriteInteger(u"HorzAlign", horzAlign);
            out_.WriteInteger(u"VertAlign", vertAlign);
            if (action)
                out_.WriteInteger(u"Action", action);
        });
    }
    // NumGlyphs, MinSize and MaxSize are always 4; the three thumb pictures these bars name are
    // painted with four frames each.
    void Bar(const QString& name, const QString& track, const QString& thumb, bool horizontal, int left, int top,
             int width, int height, int horzAlign = 16)
    {
        Block(QStringLiteral("TStyleTrackBar"), name, [&] {
            out_.WriteString(u"ImageFile", track);
            out_.WriteString(u"ThumbFile", thumb);
            out_.WriteBool(u"HorzBar", horizontal);
            out_.WriteInteger(u"NumGlyphs", 4);
            out_.WriteInteger(u"MinSize", 4);
            out_.WriteInteger(u"MaxSize", 4);
            out_.WriteInteger(u"Left", left);
            out_.WriteInteger(u"Top", top);
            out_.WriteInteger(u"Width", width);
            out_.WriteInteger(u"Height", height);
            out_.WriteInteger(u"HorzAlign", horzAlign);
        });
    }
    // Lets WriteStyleText write plain keys between and inside blocks.
    TProjectStream& Out() { return out_; }

private:
    TProjectStream& out_;
};

// A row of the button table: the file name, the size of one frame and the glyph; the picture is
// four times that width.
struct TButtonPicture {
    const char16_t* Name;
    int Width, Height;
    TGlyph Glyph;
};

void WriteStyleText(TStyleWriter& w)
{
    TProjectStream& o = w.Out();
    // Everything sits inside one TStyleList named Demo, with its blocks in the order written.
    w.Block(QStringLiteral("TStyleList"), QStringLiteral("Demo"), [&] {
        o.WriteString(u"BackgImage", u"FondoTextura.png");
        o.WriteInteger(u"BackgStyle", 5);
        // TColor values read as 0xBBGGRR: 0xBCC4A7 is red A7, green C4, blue BC, the same colour
        // as kMid.
        o.WriteColor(u"ColorBackg", 0xBCC4A7);
        o.WriteColor(u"ColorTools", 0xEAEEDF);
        o.WriteColor(u"ColorPages", 0xF4FAF8);
        o.WriteString(u"LogoZANImage", u"Logo.png");
        // The same kLogoLeft and kLogoRight that size LogoStrip.
        o.WriteRect(u"LogoZANRect", RECT{kLogoLeft, 0, kLogoRight, 48});
        w.Block(QStringLiteral("TStyleMainPanel"), QStringLiteral("BookMainPanel"), [&] {
            o.WriteInteger(u"Height", 90);
            o.WriteString(u"Logotype", u"LogoPanel.png");
            // The index buttons sit at Left 120, 176, 232 and 288: 56 apart, leaving 8 px between
            // 48-px buttons.
            const std::pair<const char*, int> left[] = {{"BtnBookIndex", cmSubjectsIndex},
                                                        {"BtnBookMedia", cmAnimationsIndex},
                                                        {"BtnBookDiction", cmDictionaryIndex},
                                                        {"BtnBookAutoEva", cmExamsIndex}};
            for (int i = 0; i < 4; ++i)
                w.Button(QString::fromLatin1(left[i].first),
                         QString::fromLatin1(left[i].first) + QStringLiteral(".png"), 120 + 56 * i, 21, left[i].second);
            // Back, then forward, after the four index buttons; the book window puts the page
            // buttons at the bar's right end itself.
            const std::pair<const char*, int> history[] = {{"BtnHistPrev", cmHistoryBack},
                                                           {"BtnHistNext", cmHistoryForward}};
            // The history buttons continue the same spacing at 344 and 400.
            for (int i = 0; i < 2; ++i)
                w.Button(QString::fromLatin1(history[i].first),
                         QString::fromLatin1(history[i].first) + QStringLiteral(".png"), 120 + 56 * (4 + i), 21,
                         history[i].second);
            // Left 0 with HorzAlign 4 instead of the default 16.
            for (const auto& [name, action] :
                 {std::pair{"BtnPagePrev", cmPreviousPage}, std::pair{"BtnPageNext", cmNextPage}})
                w.Button(QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral(".png"), 0, 21, action,
                         4);
        });
        w.Block(QStringLiteral("TStyleToolPanel"), QStringLiteral("BookToolPanel"),
                [&] { o.WriteInteger(u"Width", 60); });
        // Text colours that stand out from the pale surfaces: the current index row in deep
        // amber, white on the deep teal of panels and selections, times in deep teal.
        constexpr TColor kCurrentRow = 0x0040A0, kTeal = 0x625D2F, kWhite = 0xFFFFFF;
        // kTeal 0x625D2F is kFrame (2F, 5D, 62) in the same reversed byte order. The three book
        // indexes get only the row colour, while the dictionary also gets panel and text colours.
        for (const char* index : {"MainIndex", "MediaIndex", "AutoEvaIndex"})
            w.Block(QStringLiteral("TStyleBookIndex"), QString::fromLatin1(index),
                    [&] { o.WriteColor(u"SelectColor", kCurrentRow); });
        w.Block(QStringLiteral("TStyleDictIndex"), QStringLiteral("DictionIndex"), [&] {
            o.WriteColor(u"SelectColor", kCurrentRow);
            o.WriteColor(u"PanelColor", kTeal);
            o.WriteColor(u"TextColor", kWhite);
        });
        // The dialog blocks are written with an empty name.
        for (const char* dialog : {"TStyleInputDialog", "TStyleShowPostit", "TStyleFindPostit"})
            w.Block(QString::fromLatin1(dialog), QString(), [&] {
                o.WriteColor(u"SelectColor", kWhite);
                o.WriteColor(u"SelBckColor", kTeal);
            });
        // clock is a const char*, so the checks below compare through std::string_view, by content
        // rather than by address.
        for (const char* clock : {"TStyleClockMinim", "TStyleClockWindow"})
            w.Block(QString::fromLatin1(clock), QString(), [&] {
                // The digital time beside the dial, where the substituted face's wider digits fit.
                if (clock == std::string_view("TStyleClockWindow")) {
                    o.WritePoint(u"HotPoint", POINT{120, 30});
                    // The countdown's two values, moved in as far for the same reason.
                    o.WritePoint(u"ElapsedPos", POINT{150, 100});
                    o.WritePoint(u"FinishPos", POINT{182, 131});
                }
                // Both clocks get TimeFont in teal; only the minimised clock sets Size 16.
                w.Block(QStringLiteral("TTextFont"), QStringLiteral("TimeFont"), [&] {
                    o.WriteColor(u"Color", kTeal);
                    // The minimised clock's two values side by side fit its width only smaller.
                    if (clock == std::string_view("TStyleClockMinim"))
                        o.WriteFloat(u"Size", 16);
                });
            });
        w.Block(QStringLiteral("TStyleToolTips"), QStringLiteral("ToolTips"), [&] {
            // Each bubble names its own picture, ToolTipA to ToolTipD, painted 80 × 90 in
            // Pictures, so the 10-px corners fit inside it.
            const std::pair<const char*, const char16_t*> bubbles[] = {{"LeftDown", u"ToolTipA.png"},
                                                                       {"RightDown", u"ToolTipB.png"},
                                                                       {"LeftTop", u"ToolTipC.png"},
                                                                       {"RightTop", u"ToolTipD.png"}};
            for (const auto& bubble : bubbles)
                w.Block(QStringLiteral("TStyleToolTip"), QString::fromLatin1(bubble.first), [&] {
                    o.WriteString(u"BackgImage", bubble.second);
                    // The bubble's rounded corners, a narrow margin around the text and, inside the
                    // frame line, the bubble's own colour under the text.
                    for (const char16_t* corner :
                         {u"BackInfo.SizeLT", u"BackInfo.SizeLB", u"BackInfo.SizeRT", u"BackInfo.SizeRB"})
                        o.WriteSize(corner, SIZE{10, 10});
                    o.WriteRect(u"BackInfo.StRect", RECT{10, 10, 10, 10});
                    o.WriteRect(u"BackInfo.ClRect", RECT{8, 5, 8, 5});
                    o.WriteRect(u"BackInfo.BkRect", RECT{2, 2, 2, 2});
                    o.WritePoint(u"BackInfo.Color", POINT{40, 45});
                });
        });
        w.Block(QStringLiteral("TStylePlayer"), QStringLiteral("Video"), [&] {
            o.WriteString(u"BackgImage", u"VideoFondo.png");
            o.WriteString(u"InactImage", u"VideoInactivo.png");
            o.WriteString(u"BMaskImage", u"VideoMascara.png");
            const std::pair<const char*, int> sizes[] = {{"BackInfo.Left", 6},     {"BackInfo.Top", 28},
                                                         {"BackInfo.Right", 6},    {"BackInfo.Bottom", 58},
                                                         {"BackInfo.TopLeft", 12}, {"BackInfo.TopRight", 12},
                                                         {"BackInfo.BotLeft", 12}, {"BackInfo.BotRight", 12}};
            for (const auto& [key, value] : sizes)
                o.WriteInteger(QString::fromLatin1(key), value);
            o.WriteColor(u"TitleColor", 0xFFFFFF);
            o.WriteColor(u"ClockColor", 0xEAEEDF);  // light on the player's black surface
            o.WriteColor(u"BackgColor", 0x000000);
            // Skipping "Btn" (top[i] + 3) gives the picture name: BtnClose becomes VideoClose.png.
            // Left 24 + 22·i places the 20-px buttons 2 px apart, from 24 to 134.
            const char* top[] = {"BtnClose", "BtnPopup", "BtnMaximize", "BtnRestore", "BtnArrange", "BtnStretch"};
            for (int i = 0; i < 6; ++i)
                w.Button(QString::fromLatin1(top[i]),
                         QStringLiteral("Video%1.png").arg(QString::fromLatin1(top[i] + 3)), 24 + 22 * i, 4, 0, 4);
            // The bottom frame in three rows: the position bar, the buttons, then the clocks at
            // the left and the sound bar at the right, so that none covers another.
            const char* bottom[] = {"BtnOpen",  "BtnBack", "BtnPrev", "BtnPlay", "BtnStop",
                                    "BtnPause", "BtnNext", "BtnForw", "BtnTimes"};
            // The bottom buttons sit 26 apart, from 8 to 216, leaving 2 px between 24-px pictures,
            // all at Top 42 with VertAlign 64.
            for (int i = 0; i < 9; ++i)
                w.Button(QString::fromLatin1(bottom[i]),
                         QStringLiteral("Video%1.png").arg(QString::fromLatin1(bottom[i] + 3)), 8 + 26 * i, 42, 0, 16,
                         64);
            // The position bar and the sound bar use the same track and cursor pictures.
            w.Bar(QStringLiteral("BarPosition"), QStringLiteral("VideoBarra.png"), QStringLiteral("VideoCursor.png"),
                  true, 8, 2, 0, 0);
            w.Bar(QStringLiteral("BarSound"), QStringLiteral("VideoBarra.png"), QStringLiteral("VideoCursor.png"), true,
                  90, 42, 80, 0, 4);
            for (const char* element : {"Title", "ClockPos", "ClockLen"})
                w.Block(QStringLiteral("TStyleObject"), QString::fromLatin1(element), [&] {
                    // element[5] tells the two clocks apart: "ClockPos"[5] is 'P', so ClockPos
                    // sits at 10 and ClockLen at 60, while Title is picked out by its first
                    // letter.
                    o.WriteInteger(u"Left", element[0] == 'T' ? 10 : element[5] == 'P' ? 10 : 60);
                    o.WriteInteger(u"Top", element[0] == 'T' ? 6 : 16);
                    o.WriteInteger(u"VertAlign", element[0] == 'T' ? 1 : 64);
                    o.WriteInteger(u"HorzAlign", 16);
                });
        });
        w.Block(QStringLiteral("TStyleAudioPlayer"), QStringLiteral("Audio"), [&] {
            // A horizontal position bar at 4, 38 and a vertical sound bar at 24, 6, 52 high, the
            // height of the 8 × 52 AudioVolumen picture.
            w.Bar(QStringLiteral("BarPosition"), QStringLiteral("AudioBarra.png"), QStringLiteral("AudioPosThumb.png"),
                  true, 4, 38, 0, 0, 1);
            w.Bar(QStringLiteral("BarSound"), QStringLiteral("AudioVolumen.png"), QStringLiteral("AudioSoundThumb.png"),
                  false, 24, 6, 0, 52, 4);
        });
    });
}

std::vector<TEntry> Pictures()
{
    std::vector<TEntry> entries;
    // Each picture is encoded at once, so entries keep the order of the calls, which becomes the
    // package's directory order.
    auto add = [&](const QString& name, const QImage& image, const char* format = "png") {
        entries.push_back({name, Encode(image, format)});
    };
    const TButtonPicture buttons[] = {
        {u"BtnHerCerrar.png", 22, 18, TGlyph::Close},
        {u"BtnHerMinim.png", 22, 18, TGlyph::Minus},
        {u"BtnHerEditar.png", 22, 18, TGlyph::Pencil},
        {u"BtnHerReloj.png", 56, 96, TGlyph::Clock},
        {u"BtnHerLupa.png", 54, 44, TGlyph::Lens},
        {u"BtnHerLlave.png", 54, 44, TGlyph::Key},
        {u"BtnHerZoom.png", 54, 44, TGlyph::Zoom},
        {u"BtnHerAyuda.png", 54, 44, TGlyph::Help},
        {u"BtnHerCasa.png", 54, 48, TGlyph::Home},
        {u"BtnHerCorreo.png", 54, 48, TGlyph::Mail},
        {u"BtnHerSonido.png", 54, 48, TGlyph::Sound},
        {u"BtnBookIndex.png", 48, 48, TGlyph::List},
        {u"BtnBookMedia.png", 48, 48, TGlyph::Film},
        {u"BtnBookDiction.png", 48, 48, TGlyph::Book},
        {u"BtnBookAutoEva.png", 48, 48, TGlyph::Check},
        {u"BtnHistPrev.png", 48, 48, TGlyph::Undo},
        {u"BtnHistNext.png", 48, 48, TGlyph::Redo},
        {u"BtnPagePrev.png", 48, 48, TGlyph::Left},
        {u"BtnPageNext.png", 48, 48, TGlyph::Right},
        {u"AudioPlay.png", 24, 24, TGlyph::Play},
        {u"AudioStop.png", 24, 24, TGlyph::Stop},
        {u"AudioPause.png", 24, 24, TGlyph::Pause},
        {u"AudioClose.png", 16, 16, TGlyph::Close},
        {u"VideoClose.png", 20, 18, TGlyph::Close},
        {u"VideoPopup.png", 20, 18, TGlyph::Popup},
        {u"VideoMaximize.png", 20, 18, TGlyph::Maximize},
        {u"VideoRestore.png", 20, 18, TGlyph::Restore},
        {u"VideoArrange.png", 20, 18, TGlyph::Arrange},
        {u"VideoStretch.png", 20, 18, TGlyph::Stretch},
        {u"VideoOpen.png", 24, 24, TGlyph::Open},
        {u"VideoBack.png", 24, 24, TGlyph::Back},
        {u"VideoPrev.png", 24, 24, TGlyph::Left},
        {u"VideoPlay.png", 24, 24, TGlyph::Play},
        {u"VideoStop.png", 24, 24, TGlyph::Stop},
        {u"VideoPause.png", 24, 24, TGlyph::Pause},
        {u"VideoNext.png", 24, 24, TGlyph::Right},
        {u"VideoForw.png", 24, 24, TGlyph::Forward},
        {u"VideoTimes.png", 24, 24, TGlyph::Times},
        // The viewer forms' title buttons: close, maximise and restore.
        {u"FlashMin.png", 16, 14, TGlyph::Close},
        {u"FlashMaxim.png", 16, 14, TGlyph::Maximize},
        {u"FlashMinim.png", 16, 14, TGlyph::Restore},
        // Tool windows, exam and dictionary windows, dialogs, the topic bar, the image tools
        // and the post-it window.
        {u"BtnBuscarPagina.png", 40, 40, TGlyph::Book},
        {u"BtnBuscarTexto.png", 40, 40, TGlyph::Lens},
        {u"BtnBuscarUltimo.png", 40, 40, TGlyph::Back},
        {u"BtnBuscarPunto.png", 40, 40, TGlyph::Check},
        {u"BtnBuscarPostit.png", 40, 40, TGlyph::Pencil},
        {u"BtnInsertPrint.png", 40, 40, TGlyph::Open},
        {u"BtnInsertPunto.png", 40, 40, TGlyph::Check},
        {u"BtnInsertTooltip.png", 40, 40, TGlyph::Pencil},
        {u"BtnZoomViewer.png", 40, 40, TGlyph::Lens},
        {u"BtnZoomIn.png", 40, 40, TGlyph::Zoom},
        {u"BtnZoomOut.png", 40, 40, TGlyph::Minus},
        {u"BtnZoomDefault.png", 40, 40, TGlyph::Restore},
        {u"BtnZoomFullScr.png", 40, 40, TGlyph::Maximize},
        {u"BtnSonidoActiva.png", 32, 32, TGlyph::Sound},
        {u"BtnSonidoMudo.png", 32, 32, TGlyph::Close},
        {u"BtnIdxMateria.png", 56, 40, TGlyph::List},
        {u"BtnIdxAnimac.png", 56, 40, TGlyph::Film},
        {u"BtnIdxDiccion.png", 56, 40, TGlyph::Book},
        {u"BtnIdxAutoeva.png", 56, 40, TGlyph::Check},
        {u"BtnAnterior1.png", 32, 32, TGlyph::Left},
        {u"BtnSiguiente1.png", 32, 32, TGlyph::Right},
        {u"CtrlTopicAnt.png", 20, 20, TGlyph::Left},
        {u"CtrlTopicSig.png", 20, 20, TGlyph::Right},
        {u"CtrlTopicVer.png", 20, 20, TGlyph::List},
        {u"CtrlTopicCer.png", 20, 20, TGlyph::Close},
        {u"DicBloque.png", 24, 24, TGlyph::Book},
        {u"DicCerrar.png", 24, 24, TGlyph::Close},
        {u"DicElemento.png", 24, 24, TGlyph::Film},
        {u"DlgAceptar.png", 64, 24, TGlyph::Check},
        {u"DlgCancelar.png", 64, 24, TGlyph::Back},
        {u"DlgSi.png", 64, 24, TGlyph::Check},
        {u"DlgNo.png", 64, 24, TGlyph::Close},
        {u"DlgDelete.png", 64, 24, TGlyph::Minus},
        {u"DlgDetener.png", 64, 24, TGlyph::Stop},
        {u"DlgFind.png", 64, 24, TGlyph::Lens},
        {u"DlgCerrar.png", 20, 18, TGlyph::Close},
        {u"DlgClose.png", 20, 18, TGlyph::Close},
        {u"DlgMinim.png", 20, 18, TGlyph::Minus},
        {u"DlgMaxim.png", 20, 18, TGlyph::Maximize},
        {u"DlgRelojCambiar.png", 20, 18, TGlyph::Clock},
        // The picture tools: eight of them and two gaps fit beside a picture 210 pixels high.
        {u"ImageBack.png", 24, 24, TGlyph::Undo},
        {u"ImagePrint.png", 24, 24, TGlyph::Printer},
        {u"ImageShowAll.png", 24, 24, TGlyph::Fit},
        {u"ImageNoScale.png", 24, 24, TGlyph::Actual},
        {u"ImageZoom.png", 24, 24, TGlyph::ZoomIn},
        {u"ImageMove.png", 24, 24, TGlyph::Pan},
        {u"ImageRegion.png", 24, 24, TGlyph::Region},
        {u"ImageRotate.png", 24, 24, TGlyph::Rotate},
        {u"PostitBtnCer.png", 20, 20, TGlyph::Close},
        {u"PostitBtnSig.png", 20, 20, TGlyph::Right},
        {u"PostitBtnAnt.png", 20, 20, TGlyph::Left},
        {u"PostitBtnMod.png", 20, 20, TGlyph::Pencil},
        {u"PostitBtnIrA.png", 20, 20, TGlyph::Forward},
        {u"PostitBtnBor.png", 20, 20, TGlyph::Minus},
    };
    // Each row becomes a four-frame strip: BtnHerReloj, at 56 × 96, becomes 224 × 96.
    for (const TButtonPicture& b : buttons)
        add(QString::fromUtf16(b.Name), ButtonStrip(b.Width, b.Height, b.Glyph));
    // Nine-grid frames, each large enough for its corners.
    struct TPane {
        const char16_t* Name;
        QSize Size;
        int CornerWidth;  // the index style's top-left corner
        TGlyph Glyph;
        const char16_t* Title;
    };
    // The corner width bounds each title: Autoevaluación's pane is 300 wide with a 226-px corner,
    // so its title box is 180 px.
    const TPane panes[] = {{u"IdxContenido.png", {260, 120}, 182, TGlyph::List, u"Índice"},
                           {u"IdxAnimac.png", {280, 120}, 210, TGlyph::Film, u"Animaciones"},
                           {u"IdxExamen.png", {300, 120}, 226, TGlyph::Check, u"Autoevaluación"},
                           {u"IdxDiccionario.png", {260, 160}, 182, TGlyph::Book, u"Diccionario"}};
    for (const TPane& pane : panes)
        add(QString::fromUtf16(pane.Name),
            IndexPane(pane.Size, pane.CornerWidth, pane.Glyph, QString::fromUtf16(pane.Title)));
    // The page's frame is painted over the page: the page shows through its centre, and its
    // title band stays inside the top edge.
    add(QStringLiteral("Contenido.png"), Frame(96, 96, 18, Qt::transparent));
    // The dialog frames differ only in their band: 30 for A and E, 8 for B and C.
    add(QStringLiteral("DialogoA.png"), Frame(96, 96, 30));
    add(QStringLiteral("DialogoB.png"), Frame(96, 96, 8));
    add(QStringLiteral("DialogoC.png"), Frame(96, 96, 8));
    add(QStringLiteral("DialogoE.png"), Frame(96, 96, 30));
    add(QStringLiteral("CtrlTopic.png"), Frame(200, 40, 0, kMid));
    // A transparent surface, like the page frame, so what lies under it shows through.
    add(QStringLiteral("ToolZoomMask.png"), Frame(120, 80, 0, Qt::transparent));
    // Two tall 60 × 240 bases with the mid colour as surface.
    for (const char16_t* name : {u"ImgBaseHerr.png", u"ImgBaseUtils.png"})
        add(QString::fromUtf16(name), Frame(60, 240, 0, kMid));
    add(QStringLiteral("DicLibro.png"),
        Draw(48, 48, [](QPainter& p) { PaintGlyph(p, QRectF(0, 0, 48, 48), TGlyph::Book, kFrame); }));
    add(QStringLiteral("PostitFondo.png"), Frame(64, 64, 0, QColor(0xFF, 0xF3, 0xA8)));
    add(QStringLiteral("PostitFind.png"), Frame(96, 96, 28, QColor(0xFF, 0xF3, 0xA8)));
    add(QStringLiteral("DlgRelojMinim.png"), Frame(180, 78, 36));
    // A slim band: the dial and the digital time stand on the light surface under it.
    add(QStringLiteral("DlgRelojFondo.png"), ClockFace(Frame(307, 198, 14)));
    for (const char16_t* name : {u"ToolFind.png", u"ToolInsert.png", u"ToolZoom.png", u"ToolSound.png"})
        add(QString::fromUtf16(name), Frame(240, 56));
    for (const char16_t* name : {u"ToolTipA.png", u"ToolTipB.png", u"ToolTipC.png", u"ToolTipD.png"})
        add(QString::fromUtf16(name), Frame(80, 90, 0, QColor(0xFF, 0xFB, 0xE0)));
    add(QStringLiteral("AudioBackgImage.png"), Frame(320, 64));
    // VideoFondo is black and VideoInactivo dark grey, both with a 28-px band. VideoMascara fills
    // the same 160 × 120 rounded outline with radius 8 in black.
    add(QStringLiteral("VideoFondo.png"), Frame(160, 120, 28, Qt::black));
    add(QStringLiteral("VideoInactivo.png"), Frame(160, 120, 28, QColor(0x30, 0x30, 0x30)));
    add(QStringLiteral("VideoMascara.png"), Draw(160, 120, [](QPainter& p) {
            p.setBrush(Qt::black);
            p.drawRoundedRect(QRectF(0, 0, 160, 120), 8, 8);
        }));
    // Both bars share one 64 × 8 track: a 5-px rounded line centred in the height.
    for (const char16_t* name : {u"VideoBarra.png", u"AudioBarra.png"})
        add(QString::fromUtf16(name), Draw(64, 8, [](QPainter& p) {
                p.setPen(QPen(kFrame, 1));
                p.setBrush(kMid);
                p.drawRoundedRect(QRectF(0.5, 1.5, 63, 5), 2, 2);
            }));
    add(QStringLiteral("AudioVolumen.png"), Draw(8, 52, [](QPainter& p) {
            p.setPen(QPen(kFrame, 1));
            p.setBrush(kMid);
            p.drawRoundedRect(QRectF(1.5, 0.5, 5, 51), 2, 2);
        }));
    // Frame 0 uses the surface colour, frame 3 light grey, and frames 1 and 2 the accent.
    auto thumb = [](QPainter& p, QRectF box, int frame) {
        p.setPen(QPen(kFrame, 1));
        p.setBrush(frame == 0 ? kSurface : frame == 3 ? QColor(Qt::lightGray) : kAccent);
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
    };
    for (const char16_t* name : {u"VideoCursor.png", u"AudioPosThumb.png", u"AudioSoundThumb.png"})
        add(QString::fromUtf16(name), Frames(12, 12, 4, thumb));
    // The scroll skins are BMP: horizontal and vertical ones 16 px thick, and a 14-px vertical one
    // for list boxes.
    add(QStringLiteral("HorzBar01.bmp"), ScrollSkin(16, false), "bmp");
    add(QStringLiteral("VertBar01.bmp"), ScrollSkin(16, true), "bmp");
    add(QStringLiteral("VertBar11.bmp"), ScrollSkin(14, true), "bmp");  // list boxes
    add(QStringLiteral("TrackSoundBack.png"), Draw(100, 8, [](QPainter& p) {
            p.setPen(QPen(kFrame, 1));
            p.setBrush(kMid);
            p.drawRoundedRect(QRectF(0.5, 1.5, 99, 5), 2, 2);
        }));
    // A single 12 × 16 frame.
    add(QStringLiteral("TrackSoundThumb.png"), Frames(12, 16, 1, thumb));
    add(QStringLiteral("FondoTextura.png"), Texture());
    add(QStringLiteral("Logo.png"), LogoStrip());
    add(QStringLiteral("LogoPanel.png"), PanelLogo());
    // Shared pictures of rich text, answers, reader's marks and viewers.
    // The inline button of rich text opens a picture: it shows a small one.
    add(QStringLiteral("ParaButton.png"), Frames(30, 20, 3, [](QPainter& p, QRectF box, int frame) {
            p.setPen(QPen(kFrame, 1));
            p.setBrush(frame == 0 ? kSurface : frame == 1 ? kAccent.lighter(130) : kAccent);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
            const QRectF photo(box.left() + 8, box.top() + 5, 14, 10);
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(photo);
            p.setPen(Qt::NoPen);
            p.setBrush(kFrame);
            p.drawPolygon(QPolygonF({photo.bottomLeft(), QPointF(photo.left() + 5, photo.top() + 4),
                                     QPointF(photo.left() + 9, photo.bottom() - 2),
                                     QPointF(photo.left() + 11, photo.bottom() - 4), photo.bottomRight()}));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(photo.right() - 3, photo.top() + 3), 1.5, 1.5);
        }));
    for (const char16_t* name : {u"GrpCheckBox.png", u"GrpRadioBtn.png"}) {
        // name[3] is 'R' for GrpRadioBtn and 'C' for GrpCheckBox.
        const bool radio = name[3] == u'R';
        add(QString::fromUtf16(name), Frames(16, 16, 4, [radio](QPainter& p, QRectF box, int frame) {
                p.setPen(QPen(kFrame, 1.5));
                // The four frames give every pairing: frames 2 and 3 have a tinted face, and
                // frames 1 and 3 carry the mark.
                p.setBrush(frame >= 2 ? kAccent.lighter(140) : Qt::white);
                const QRectF inner = box.adjusted(2, 2, -2, -2);
                radio ? p.drawEllipse(inner) : p.drawRect(inner);
                if (frame % 2 == 1)
                    PaintGlyph(p, inner, radio ? TGlyph::Stop : TGlyph::Check, kInk);
            }));
    }
    // 49 pictures, TabImage00 to TabImage48, with two zero-padded digits. The hue steps by 47°: i
    // = 8 gives hue 16 and, since 8 % 3 is 2, a triangle.
    for (int i = 0; i < 49; ++i)
        add(QStringLiteral("TabImage%1.png").arg(i, 2, 10, QChar(u'0')), Draw(12, 12, [i](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromHsv((i * 47) % 360, 150, 200));
                if (i % 3 == 0)
                    p.drawEllipse(QRectF(2, 2, 8, 8));
                else if (i % 3 == 1)
                    p.drawRect(QRectF(2, 2, 8, 8));
                else
                    p.drawPolygon(QPolygonF({QPointF(2, 1), QPointF(11, 6), QPointF(2, 11)}));
            }));
    const std::pair<const char16_t*, QColor> marks[] = {{u"ToolPointA.png", kAccent},
                                                        {u"ToolPointB.png", kAccent.darker(130)},
                                                        {u"ToolPostitA.png", QColor(0xFF, 0xE0, 0x60)},
                                                        {u"ToolPostitB.png", QColor(0xE0, 0xB0, 0x20)}};
    for (const auto& mark : marks) {
        // Post-its have a cut lower-right corner, and reading points are bookmarks with a notch
        // rising from the bottom edge.
        const bool postit = QStringView(mark.first).startsWith(u"ToolPostit");
        const QColor colour = mark.second;
        // Draw runs the painter before add returns, so capturing the loop's locals by reference is
        // enough.
        add(QString::fromUtf16(mark.first), Draw(20, 24, [&](QPainter& p) {
                p.setPen(QPen(kInk, 1));
                p.setBrush(colour);
                if (postit)
                    p.drawPolygon(
                        QPolygonF({QPointF(1, 1), QPointF(19, 1), QPointF(19, 16), QPointF(12, 23), QPointF(1, 23)}));
                else
                    p.drawPolygon(
                        QPolygonF({QPointF(3, 1), QPointF(17, 1), QPointF(17, 23), QPointF(10, 16), QPointF(3, 23)}));
            }));
    }
    // A page's viewer draws its maximise button whole, beside the viewer: one button, no strip.
    const QImage viewerMaximize = ButtonStrip(16, 14, TGlyph::Maximize).copy(0, 0, 16, 14);
    // The normal frame of a 16 × 14 strip, stored under one base name both as PNG and as BMP.
    add(QStringLiteral("FlashMax1.png"), viewerMaximize);
    add(QStringLiteral("FlashMax1.bmp"), viewerMaximize, "bmp");
    add(QStringLiteral("FlashWnd1.bmp"), Draw(64, 22, [](QPainter& p) { p.fillRect(QRect(0, 0, 64, 22), kFrame); }),
        "bmp");
    return entries;
}

void AppendLE32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// The package file: header, wide directory, then the entries' bytes in directory order.
QByteArray PackageBytes(const std::vector<TEntry>& entries)
{
    // Each directory entry takes 528 bytes: offset and size at 4 bytes each, then a 520-byte name
    // field of 260 UTF-16 units.
    constexpr int kEntrySize = 528;
    QByteArray file("KOV@");
    AppendLE32(file, 0x00010005);
    AppendLE32(file, quint32(entries.size()));
    // Data begins after the 12-byte header and the directory: with 100 entries that is 12 + 52,800
    // = 52,812.
    quint32 offset = quint32(12 + entries.size() * kEntrySize);
    for (const TEntry& entry : entries) {
        AppendLE32(file, offset);
        AppendLE32(file, quint32(entry.Data.size()));
        QByteArray name(kEntrySize - 8, '\0');
        // At most 259 units are copied, so the field's last unit stays zero and longer names are
        // cut.
        for (int i = 0; i < entry.Name.size() && i < 259; ++i)
            qToLittleEndian(entry.Name[i].unicode(), name.data() + 2 * i);
        file.append(name);
        // Offsets accumulate in the same order as the data appended below, so each offset points
        // at its entry's bytes.
        offset += quint32(entry.Data.size());
    }
    for (const TEntry& entry : entries)
        file.append(entry.Data);
    return file;
}

}  // namespace

void BuildDemoStylePackage(const QString& path)
{
    QBuffer project;
    project.open(QIODevice::ReadWrite);
    {
        // The writer lives only inside the braces, so it is gone before the buffer's bytes are
        // taken.
        auto save = TProjectSave::CreateForStream(&project, false);
        TStyleWriter writer(*save);
        WriteStyleText(writer);
        save->Save();
    }
    // The project text goes first, under the name Estilos.prj, then the pictures.
    std::vector<TEntry> entries{{QStringLiteral("Estilos.prj"), project.data()}};
    for (TEntry& entry : Pictures())
        entries.push_back(std::move(entry));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // write or commit therefore leaves any earlier file as it was and raises EFCreateError naming
    // the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(PackageBytes(entries)) < 0 || !file.commit())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo: ") + path);
}
