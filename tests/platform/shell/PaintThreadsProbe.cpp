// Paints what Qt's raster engine splits among the threads of its pool, in a process the machine
// then refuses every new thread (its user's process limit lowered to none; run it as a user who
// is not root). "ready" readies the painting threads first, as the programs' start does; "refused"
// lowers the limit first and only readies them. Writes the threads made and the refusal, then
// "painted" once every paint has returned.
#include "platform/shell/PaintThreads.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

bool RefuseEveryThread()
{
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NPROC, &none) == 0;
}

// A tiled picture over a page, a translucent fill, a smooth scale and a conversion: each large
// enough to be split.
void Paint()
{
    QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(200, 40, 40, 180));
    QImage page(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.fillRect(page.rect(), QBrush(tile));
        painter.fillRect(page.rect(), QColor(0, 0, 255, 100));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(10, 10, 1500, 1100), tile);
    }
    const QImage scaled = page.scaled(900, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage converted = scaled.convertToFormat(QImage::Format_RGB888);
    std::printf("%d\n", converted.width());
}

}  // namespace

int main(int argc, char** argv)
{
    const bool refused = argc > 1 && std::strcmp(argv[1], "refused") == 0;
    if (refused && !RefuseEveryThread())
        return 2;
    const TPaintThreads threads = ReadyPaintThreads();
    std::printf("%d\n%s\n", threads.Made, qPrintable(threads.Refusal));
    if (!refused && !RefuseEveryThread())
        return 2;
    if (threads.Made > 0)
        Paint();
    std::printf("painted\n");
    return 0;
}
