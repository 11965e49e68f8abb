#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <random>

// Flat red, yellow and blue shapes and black letters on white, as a small logo is drawn.
// 96 dpi, so that a drawing at the picture's own size renders pixel for pixel over it.
inline QImage at96Dpi(QImage picture)
{
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    return picture;
}

inline QImage colourLogo()
{
    QImage logo = at96Dpi(QImage(240, 160, QImage::Format_RGB888));
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 20, 30));
    painter.drawRect(12, 12, 80, 60);
    painter.setBrush(QColor(250, 210, 0));
    painter.drawEllipse(QPoint(170, 45), 38, 34);
    painter.setBrush(QColor(20, 60, 200));
    painter.drawPolygon(QPolygon({ QPoint(15, 148), QPoint(65, 88), QPoint(115, 148) }));
    // The letters "T" and "L", in strokes.
    painter.setBrush(Qt::black);
    painter.drawRect(135, 95, 40, 9);
    painter.drawRect(150, 95, 10, 52);
    painter.drawRect(185, 95, 10, 52);
    painter.drawRect(185, 138, 35, 9);
    return logo;
}

// Red above, blue below, meeting along a wave: no paper anywhere.
inline QImage twoColoursAlongCurves()
{
    QImage picture = at96Dpi(QImage(300, 200, QImage::Format_RGB888));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double boundary = 100 + 40 * std::sin(x / 23.0) + 15 * std::cos(x / 7.0);
            picture.setPixel(x, y, y < boundary ? qRgb(200, 30, 40) : qRgb(30, 50, 190));
        }
    }
    return picture;
}

// The logo as a scanner gives it: softened edges and noise of a few steps in every channel.
inline QImage scannedLogo()
{
    QImage scan = colourLogo().scaled(960, 640, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0, 6);
    for (int y = 0; y < scan.height(); ++y) {
        uchar *pixel = scan.scanLine(y);
        for (int x = 0; x < 3 * scan.width(); ++x)
            pixel[x] = uchar(std::clamp(int(std::lround(pixel[x] + noise(generator))), 0, 255));
    }
    return scan;
}
