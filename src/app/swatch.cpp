/*
 * Paints a framed colour square, directly or into an icon's pixmap.
 */
#include "swatch.h"

#include <QPainter>
#include <QPixmap>

void paintSwatch(QPainter &painter, const QRect &square, const QColor &colour)
{
    painter.fillRect(square, colour);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel outline reaches one past the rectangle's size: 14 becomes 13 to stay inside.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

QIcon swatchIcon(const QColor &colour)
{
    QPixmap square(14, 14);
    QPainter painter(&square);
    paintSwatch(painter, square.rect(), colour);
    painter.end();
    return QIcon(square);
}
