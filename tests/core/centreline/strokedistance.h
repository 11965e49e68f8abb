/*
 * Turns strokes into polylines and measures how far points lie from them. flattened() makes a
 * polyline of a stroke's curves, samples() spreads points evenly along polylines, and distanceTo()
 * gives a point's distance to the nearest of them. Calling it with the two sets swapped shows both
 * strokes that stray and strokes that are missed.
 */
#pragma once

// Distances between traced strokes and the true ones: how far each point of one set lies from the other.

#include "stroke.h"

#include <QLineF>
#include <QPolygonF>

#include <cmath>
#include <vector>

namespace StrokeDistance {

// A stroke as points at most half a pixel apart.
inline QPolygonF flattened(const Morvide::Stroke &stroke)
{
    QPolygonF points { stroke.start };
    QPointF at = stroke.start;
    for (const Morvide::StrokeSegment &segment : stroke.segments) {
        const double reach = QLineF(at, segment.control1).length() + QLineF(segment.control1, segment.control2).length()
            + QLineF(segment.control2, segment.end).length();
        // The control polygon is at least as long as the curve, so a reach of 10 gives 20 pieces.
        // A straight segment adds just its end, however long it is; samples() fills such gaps.
        const int pieces = segment.straight ? 1 : std::max(1, int(std::ceil(reach * 2)));
        for (int i = 1; i <= pieces; ++i) {
            const double t = double(i) / pieces, s = 1 - t;
            points << (segment.straight ? segment.end
                                        : s * s * s * at + 3 * s * s * t * segment.control1
                        + 3 * s * t * t * segment.control2 + t * t * t * segment.end);
        }
        at = segment.end;
    }
    return points;
}

// Points along polylines, at most half a pixel apart.
inline std::vector<QPointF> samples(const std::vector<QPolygonF> &lines)
{
    std::vector<QPointF> points;
    for (const QPolygonF &line : lines) {
        if (line.size() == 1)
            points.push_back(line.front());
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QLineF piece(line[i - 1], line[i]);
            const int count = std::max(1, int(std::ceil(piece.length() * 2)));
            // Each piece leaves out its end, which the next piece starts with; the line's last
            // point is added after the loop.
            for (int k = 0; k < count; ++k)
                points.push_back(piece.pointAt(double(k) / count));
        }
        if (line.size() > 1)
            points.push_back(line.back());
    }
    return points;
}

inline double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = ab.x() * ab.x() + ab.y() * ab.y();
    // Clamping keeps the nearest point between a and b; when they coincide, t is 0 and the
    // distance is to a.
    const double t = lengthSquared > 0
        ? std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / lengthSquared, 0.0, 1.0)
        : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

inline double distanceTo(QPointF p, const std::vector<QPolygonF> &lines)
{
    double nearest = 1e30;
    for (const QPolygonF &line : lines) {
        // A line whose box, grown by the best distance so far, misses p cannot come nearer and is
        // skipped. Without any points in lines the result stays 1e30.
        const QRectF box = line.boundingRect().adjusted(-nearest, -nearest, nearest, nearest);
        if (!box.contains(p))
            continue;
        if (line.size() == 1)
            nearest = std::min(nearest, std::hypot(p.x() - line[0].x(), p.y() - line[0].y()));
        for (qsizetype i = 1; i < line.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, line[i - 1], line[i]));
    }
    return nearest;
}

} // namespace StrokeDistance
