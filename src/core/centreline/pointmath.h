#pragma once

#include <QPointF>

#include <cmath>

namespace Morvide {

// The small vector arithmetic of the lines' points and curves, in pixels.

inline double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Not std::hypot (nor QLineF::length, which calls it): it guards against overflow at several times the cost, and
// pixels never come near it.
inline double norm(QPointF a)
{
    return std::sqrt(dot(a, a));
}

inline double distance(QPointF a, QPointF b)
{
    return norm(b - a);
}

inline QPointF unit(QPointF a)
{
    const double length = norm(a);
    return length > 0 ? a / length : QPointF();
}

// The point at t (0 to 1) on the cubic Bézier curve p0 c1 c2 p3.
inline QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t)
{
    const double s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * p3;
}

} // namespace Morvide
