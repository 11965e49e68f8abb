#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// A page of grey letters on white paper, as a camera sees it in uneven light: the light falls from full at the left
// edge to a third at the right, and a soft shadow over the bottom-right corner darkens it to a third of that. The
// letters on the bright side are lighter than the paper in the shadow, so that no threshold takes them and leaves
// the shadow out.
namespace UnevenPage {

constexpr QSize Size(600, 800);
constexpr int LetterGrey = 90;
// Where the shadow is darkest, and how far from there it reaches.
constexpr QPoint ShadowCorner(600, 800);
constexpr double ShadowReach = 330;

// Simple letters in strokes, each one piece: I, L, T, O, U, in turn.
inline void drawLetter(QPainter &painter, int kind, QRect cell)
{
    const int left = cell.left(), right = cell.right(), top = cell.top(), bottom = cell.bottom();
    const int middle = cell.center().x();
    switch (kind) {
    case 0:
        painter.drawLine(middle, top, middle, bottom);
        break;
    case 1:
        painter.drawPolyline(QPolygon({ QPoint(left, top), QPoint(left, bottom), QPoint(right, bottom) }));
        break;
    case 2:
        painter.drawLine(left, top, right, top);
        painter.drawLine(middle, top, middle, bottom);
        break;
    case 3:
        painter.drawEllipse(cell);
        break;
    default:
        painter.drawPolyline(
            QPolygon({ QPoint(left, top), QPoint(left, bottom), QPoint(right, bottom), QPoint(right, top) }));
        break;
    }
}

constexpr int LetterKinds = 5;
constexpr int Columns = 19;
constexpr int Lines = 16;

// The page as printed: letters in rows, one connected shape each, on white.
inline QImage cleanPage(QColor ink = QColor(LetterGrey, LetterGrey, LetterGrey))
{
    QImage page(Size, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::SquareCap));
    for (int line = 0; line < Lines; ++line)
        for (int column = 0; column < Columns; ++column)
            drawLetter(painter, (line + column) % LetterKinds, QRect(24 + column * 30, 28 + line * 48, 18, 28));
    return page;
}

// The share of full light that falls on (x, y).
inline double light(int x, int y)
{
    const double slope = 1.0 - 0.67 * x / (Size.width() - 1);
    const double distance = std::hypot(x - ShadowCorner.x(), y - ShadowCorner.y());
    const double inShadow = std::clamp(1.0 - distance / ShadowReach, 0.0, 1.0);
    const double soft = inShadow * inShadow * (3 - 2 * inShadow);
    return slope * (1.0 - 0.67 * soft);
}

inline QImage unevenlyLit(const QImage &page)
{
    QImage lit = page.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < lit.height(); ++y) {
        uchar *row = lit.scanLine(y);
        for (int x = 0; x < lit.width(); ++x)
            for (int channel = 0; channel < 3; ++channel)
                row[3 * x + channel] = uchar(std::nearbyint(row[3 * x + channel] * light(x, y)));
    }
    return lit;
}

} // namespace UnevenPage
