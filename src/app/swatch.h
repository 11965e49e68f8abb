#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRect;

// A square of the colour, framed so that a light colour shows on a light background.
void paintSwatch(QPainter &painter, const QRect &square, const QColor &colour);
// The swatch as an icon, for a list's item.
QIcon swatchIcon(const QColor &colour);
