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

// A picture with a white margin (its paper) around a scene painted by draw, anti-aliased.
template <class Draw> QImage onWhitePaper(QSize size, Draw draw)
{
    QImage picture = at96Dpi(QImage(size, QImage::Format_RGB888));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    draw(painter);
    return picture;
}

// A pale mint body, paler than any scan's paper shade, and a dark shape beside it.
inline QImage paleTint()
{
    return onWhitePaper({ 200, 140 }, [](QPainter &painter) {
        painter.setBrush(QColor(235, 244, 236));
        painter.drawEllipse(QPoint(70, 70), 50, 45);
        painter.setBrush(QColor(30, 40, 90));
        painter.drawRect(140, 30, 40, 80);
    });
}

// Light clouds in a blue sky above a dark hill: the sky is the largest colour, the hill the next.
inline QImage cloudsOverAHill()
{
    return onWhitePaper({ 300, 200 }, [](QPainter &painter) {
        painter.setBrush(QColor(90, 150, 220));
        painter.drawRect(10, 10, 280, 180);
        painter.setBrush(QColor(30, 70, 40));
        painter.drawRect(10, 120, 280, 70);
        painter.setBrush(QColor(250, 240, 200));
        painter.drawEllipse(QPoint(80, 60), 45, 25);
        painter.drawEllipse(QPoint(210, 50), 50, 22);
    });
}

// Black rings and strokes on cream, beside a brown and a dark red patch whose colours lie near the blends of black
// and cream along the strokes' edges.
inline QImage strokesOnCream()
{
    QImage picture = at96Dpi(QImage(320, 200, QImage::Format_RGB888));
    picture.fill(QColor(245, 235, 200));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2.5));
    painter.drawEllipse(QPoint(70, 70), 45, 45);
    painter.drawEllipse(QPoint(70, 70), 25, 30);
    painter.drawLine(20, 160, 150, 130);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(20, 180, 150, 150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(140, 110, 80));
    painter.drawRect(190, 20, 100, 70);
    painter.setBrush(QColor(120, 20, 20));
    painter.drawRect(190, 110, 100, 70);
    return picture;
}

// Eight large areas of muted colours, two of them alike, and a small orange light on one of them.
inline QImage smallOrangeLight()
{
    return onWhitePaper({ 330, 130 }, [](QPainter &painter) {
        const QColor areas[] = { { 150, 140, 120 }, { 160, 150, 130 }, { 60, 80, 110 }, { 110, 130, 90 },
            { 90, 60, 70 }, { 200, 190, 170 }, { 40, 40, 40 }, { 120, 160, 170 } };
        for (int i = 0; i < 8; ++i) {
            painter.setBrush(areas[i]);
            painter.drawRect(10 + 40 * i, 10, 40, 110);
        }
        painter.setBrush(QColor(250, 120, 0));
        painter.drawEllipse(QPoint(290, 40), 6, 6);
    });
}

// A logo in one colour, anti-aliased against white.
inline QImage oneColourLogo()
{
    return onWhitePaper({ 220, 120 }, [](QPainter &painter) {
        painter.setBrush(QColor(215, 10, 83));
        painter.drawEllipse(QPoint(60, 60), 45, 45);
        painter.drawPolygon(QPolygon({ QPoint(120, 100), QPoint(160, 15), QPoint(200, 100) }));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(60, 60), 20, 20);
    });
}
