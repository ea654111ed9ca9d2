/*
 * Shows a file's name and type centred on a background colour.
 */
#include "platform/activex/FileNameView.h"

#include <QPainter>
#include <QUrl>

void TFileNameView::Show(const QString& fileName, const QString& type, int colour)
{
    const QUrl url(fileName);
    fileName_ = url.isValid() && !url.isLocalFile() && !url.scheme().isEmpty() && url.scheme().size() > 1
                    ? QUrl::fromPercentEncoding(url.path().section(QLatin1Char('/'), -1).toUtf8())
                    : fileName.section(QLatin1Char('/'), -1);
    type_ = type;
    // For example, 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    colour_ = QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    update();
}

void TFileNameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    painter.setPen(colour_.lightness() > 128 ? Qt::black : Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, type_ + QLatin1Char('\n') + fileName_);
}
