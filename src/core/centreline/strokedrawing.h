#pragma once

#include "stroke.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QSizeF>

#include <vector>

namespace Morvide {

// The strokes of a bitmap of bitmapSize pixels as an SVG drawing of drawingSize points, each a path of its own with
// its width, round ends and joins and no fill, in colour.
QByteArray strokeSvg(const std::vector<Stroke> &strokes, QSize bitmapSize, QSizeF drawingSize, QRgb colour);

// The length of the strokes in metres on a drawing of drawingSize points made from a bitmap of bitmapSize pixels.
double strokeLength(const std::vector<Stroke> &strokes, QSize bitmapSize, QSizeF drawingSize);

} // namespace Morvide
