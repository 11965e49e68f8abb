#pragma once

#include <QPointF>

#include <atomic>

#include <vector>

namespace Morvide {

// A closed polygon: the way back from the last point to the first is implied.
using Polygon = std::vector<QPointF>;
// A filled shape's edges: as read, any closed polygons filled by the non-zero rule; as cut, its outer edge first,
// then its holes.
using ShapePolygons = std::vector<Polygon>;
using LayerShapes = std::vector<ShapePolygons>;

// Each layer's shapes where it shows, layers stacked in order (the first at the bottom): layer k less the union of
// every layer after it. Each shape comes back as an outer edge with its holes; an island in a hole is a shape of its
// own; a piece narrower than thinnest (twice its area over its edge's length, in the layers' units) is left out with
// what it holds: the slivers that the layers' slightly different edges leave, which no cutter cuts and no eye sees.
// Clipped in integers of 1/resolution of the layers' common units, and so rounded to them. Throws Error for a
// coordinate beyond what those integers hold, Cancelled after a layer's step once *cancel turned true.
std::vector<LayerShapes> cutOutLayers(const std::vector<LayerShapes> &layers, double resolution, double thinnest,
    const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
