#pragma once

#include <QPointF>

#include <vector>

namespace Morvide {

// Appends the points that follow p0 on the cubic curve p0 c1 c2 p3, the last one p3, so that the polyline through
// them strays from the curve by tolerance at most.
void flattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, std::vector<QPointF> &points);

} // namespace Morvide
