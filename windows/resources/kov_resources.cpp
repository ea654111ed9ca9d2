// kov_resources <folder>: draws the program's own cursors and small pictures into
// <folder>/CURSOR/<id> and <folder>/RCDATA/<id> (PNG), which the build compiles in as Qt
// resources. A cursor carries its hot spot as the PNG text "HotSpot" ("x,y").
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

bool Save(QImage image, const QString& path, QPoint hotSpot = QPoint(-1, -1))
{
    if (hotSpot.x() >= 0)
        image.setText(QStringLiteral("HotSpot"), QStringLiteral("%1,%2").arg(hotSpot.x()).arg(hotSpot.y()));
    QImageWriter writer(path, "png");
    return writer.write(image);
}

QImage Paint(int size, const Draw& draw)
{
    QImage image = Canvas(size);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// A white pointing hand with a black outline, the index finger up (monochrome).
void PointingHand(QPainter& p)
{
    QPainterPath hand;
    hand.moveTo(10, 1);
    hand.lineTo(13, 1);
    hand.lineTo(13, 12);
    hand.lineTo(22, 13);
    hand.lineTo(24, 16);
    hand.lineTo(23, 25);
    hand.lineTo(20, 30);
    hand.lineTo(11, 30);
    hand.lineTo(5, 21);
    hand.lineTo(5, 17);
    hand.lineTo(8, 17);
    hand.lineTo(10, 20);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.drawLine(QPointF(16, 13), QPointF(16, 18));
    p.drawLine(QPointF(19, 13), QPointF(19, 18));
}

// Cross-hairs with a mark of what is placed: a bookmark (reading point) or a note (post-it).
Draw CrossHairs(bool note)
{
    return [note](QPainter& p) {
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(15, 2, 15, 28);
        p.drawLine(2, 15, 28, 15);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(15, 2, 15, 28);
        p.drawLine(2, 15, 28, 15);
        p.setBrush(Qt::white);
        if (note)
            p.drawRect(19, 19, 10, 10);
        else
            p.drawPolygon(
                QPolygonF({QPointF(20, 19), QPointF(28, 19), QPointF(28, 30), QPointF(24, 26), QPointF(20, 30)}));
    };
}

// An open hand (fingers spread) or a closed, grabbing one, skin-coloured with a dark outline.
Draw Hand(bool closed)
{
    return [closed](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xFF, 0xFF, 0x80));
        const int fingerTop = closed ? 10 : 3;
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(8 + 4 * i, fingerTop + (i == 0 || i == 3 ? 2 : 0), 4, 14), 2, 2);
        if (!closed)
            p.drawRoundedRect(QRectF(3, 14, 6, 4), 2, 2);
        p.drawRoundedRect(QRectF(8, 15, 16, 12), 3, 3);
    };
}

// 12 × 12 tool pictures: clear all (a red cross) and remove last (a leftward arrow).
void ClearAll(QPainter& p)
{
    p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
    p.drawLine(2, 2, 9, 9);
    p.drawLine(9, 2, 2, 9);
}

void RemoveLast(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x40, 0xA0));
    p.drawPolygon(QPolygonF(
        {QPointF(1, 6), QPointF(6, 1), QPointF(6, 4), QPointF(11, 4), QPointF(11, 8), QPointF(6, 8), QPointF(6, 11)}));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kov_resources <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath(QStringLiteral("CURSOR")) || !root.mkpath(QStringLiteral("RCDATA")))
        return 1;
    const auto cursor = [&](int id) { return root.filePath(QStringLiteral("CURSOR/%1").arg(id)); };
    const auto data = [&](int id) { return root.filePath(QStringLiteral("RCDATA/%1").arg(id)); };
    const bool ok = Save(Paint(32, PointingHand), cursor(2010), QPoint(11, 1)) &&
                    Save(Paint(32, CrossHairs(false)), cursor(2012), QPoint(15, 15)) &&
                    Save(Paint(32, CrossHairs(true)), cursor(2013), QPoint(15, 15)) &&
                    Save(Paint(32, Hand(false)), cursor(2014), QPoint(15, 15)) &&
                    Save(Paint(32, Hand(true)), cursor(2015), QPoint(15, 15)) &&
                    Save(Paint(12, ClearAll), data(2004)) && Save(Paint(12, RemoveLast), data(2005));
    return ok ? 0 : 1;
}
