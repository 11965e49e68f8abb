#pragma once

#include <QPointF>

#include <vector>

namespace Morvide {

// One piece of a stroke from the end of the one before (or the stroke's start): a straight line to end, or a
// cubic Bézier curve by two control points.
struct StrokeSegment
{
    QPointF control1, control2, end;
    bool straight = false;
};

// A single stroke of a pen along the middle of a line, in the traced bitmap's pixels. No segment: a dot.
struct Stroke
{
    QPointF start;
    std::vector<StrokeSegment> segments;
    bool closed = false;
    double width = 1;
};

} // namespace Morvide
