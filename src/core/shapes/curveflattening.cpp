#include "curveflattening.h"

#include <QLineF>

#include <algorithm>

namespace Morvide {

namespace {

// Pieces a 65536th of their curve: a bound that only a curve with a coordinate that is no number reaches.
constexpr int MaxHalvings = 16;

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF along = b - a;
    const double squared = QPointF::dotProduct(along, along);
    const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, along) / squared, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * along).length();
}

// Halved until the control points are within the tolerance of the chord, which the curve then keeps as close to,
// since it stays within their hull.
void flatten(
    QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, std::vector<QPointF> &points, int halvings)
{
    if (halvings == MaxHalvings
        || (distanceToSegment(c1, p0, p3) <= tolerance && distanceToSegment(c2, p0, p3) <= tolerance)) {
        points.push_back(p3);
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF d = (a + b) / 2, e = (b + c) / 2, middle = (d + e) / 2;
    flatten(p0, a, d, middle, tolerance, points, halvings + 1);
    flatten(middle, e, c, p3, tolerance, points, halvings + 1);
}

} // namespace

void flattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, std::vector<QPointF> &points)
{
    flatten(p0, c1, c2, p3, tolerance, points, 0);
}

} // namespace Morvide
