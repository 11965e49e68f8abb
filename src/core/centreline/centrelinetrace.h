#pragma once

#include "inkrule.h"
#include "picture.h"
#include "pixelgrid.h"
#include "stroke.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QSizeF>

#include <atomic>
#include <vector>

namespace Morvide {

struct CentrelineSettings
{
    InkRule ink;
    int cleanNoise = 3; // specks of ink and of paper up to this many pixels are dropped
    double tolerance = 1; // how far, in pixels, a fitted curve may stray from the line's middle
    QRgb colour = 0xff000000;
};

struct CentrelineDrawing
{
    QByteArray svg;
    int strokes = 0;
    double metres = 0; // the strokes' length on the drawing
};

// The strokes along the middle of the lines of a mask of ink (1) on paper (0): each line from end to end, or round
// a loop, its width the line's own. Lines cross and branch at their junctions without a gap; branches shorter than
// the line is wide are dropped as the ragged edge they come from. Changes mask. Throws Cancelled soon after *cancel
// turns true.
std::vector<Stroke> centrelineStrokes(
    ByteGrid &mask, int cleanNoise, double tolerance, const std::atomic<bool> *cancel = nullptr);

// The picture, decided into ink by the settings' rule at bitmapSize, drawn as strokes on a drawing of drawingSize
// points.
CentrelineDrawing traceCentrelines(const Picture &picture, QSize bitmapSize, QSizeF drawingSize,
    const CentrelineSettings &settings, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
