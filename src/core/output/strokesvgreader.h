#pragma once

#include "stroke.h"

#include <QByteArray>
#include <QPointF>
#include <QRgb>
#include <QSizeF>

#include <vector>

namespace Morvide {

// A drawing of strokes as strokeSvg() writes it (strokedrawing.h), read back.
struct StrokeDrawing
{
    QSizeF size; // points
    QPointF scale; // points per pixel of the traced bitmap, across and down
    QRgb colour = 0xff000000;
    std::vector<Stroke> strokes; // in the traced bitmap's pixels
};

// Reads the size, the scale, the colour and the paths of a drawing of strokes: absolute M, L, C and Z with their
// implicit repeats, and h (a dot is "h0"). Throws Error for anything else, as a drawing it did not come from.
StrokeDrawing readStrokeSvg(const QByteArray &svg);

} // namespace Morvide
