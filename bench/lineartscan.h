#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <random>

// A stand-in for a 600 dpi A4 scan of a line drawing: black strokes, curves and outlines of several widths,
// smoothed edges (the grey a scanner gives), on white. The same picture every run.
inline QImage lineArtScan(QSize size = { 4960, 7016 })
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    std::mt19937 generator(2024);
    const auto x = [&] { return double(std::uniform_int_distribution<int>(0, size.width())(generator)); };
    const auto y = [&] { return double(std::uniform_int_distribution<int>(0, size.height())(generator)); };
    const auto width = [&] { return double(std::uniform_int_distribution<int>(2, 12)(generator)); };

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 300; ++i) {
        painter.setPen(QPen(Qt::black, width()));
        QPainterPath path({ x(), y() });
        path.cubicTo(x(), y(), x(), y(), x(), y());
        painter.drawPath(path);
    }
    for (int i = 0; i < 200; ++i) {
        painter.setPen(QPen(Qt::black, width()));
        const double radius = std::uniform_int_distribution<int>(20, 400)(generator);
        painter.drawEllipse(QPointF(x(), y()), radius, radius * 0.7);
    }
    for (int i = 0; i < 100; ++i) {
        painter.setPen(QPen(Qt::black, width()));
        painter.drawRect(QRectF(x(), y(), 300, 200));
        painter.fillRect(QRectF(x(), y(), 40, 40), Qt::black);
    }
    return image;
}
