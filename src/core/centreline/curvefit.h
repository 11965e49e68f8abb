#pragma once

#include "stroke.h"

#include <QPointF>

#include <vector>

namespace Morvide {

// The points of a line along the middle of the ink, a pixel apart, as a stroke: the corners (a turn of more than 50
// degrees within a few pixels) kept as corners, the stretches between them smoothed and fitted with cubic Bézier
// curves that stay within tolerance pixels of them, and straight lines where the points lie that close to one. A
// closed line starts at a corner where it has one. Its width is left to the caller.
Stroke fitStroke(const std::vector<QPointF> &points, bool closed, double tolerance);

// The indices of the corners of a line's points: where it turns by more than 50 degrees within a few pixels, at the
// sharpest point of the turn.
std::vector<size_t> corners(const std::vector<QPointF> &points, bool closed);

} // namespace Morvide
