#include "cutout.h"

#include "error.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Morvide {

namespace {

using ClipperLib::Paths;

// Under the most the clipping's 128-bit arithmetic takes (ClipperLib::hiRange, about 4.6e18).
constexpr double MaxInteger = 1e18;
constexpr ClipperLib::cInt Largest = std::numeric_limits<ClipperLib::cInt>::max();

ClipperLib::Path integersOf(const Polygon &polygon, double resolution)
{
    ClipperLib::Path path;
    path.reserve(polygon.size());
    for (const QPointF &point : polygon) {
        const double x = point.x() * resolution, y = point.y() * resolution;
        if (!(std::abs(x) < MaxInteger && std::abs(y) < MaxInteger))
            throw Error(QStringLiteral("The drawing's shapes are too large to cut out"));
        path.emplace_back(std::llrint(x), std::llrint(y));
    }
    return path;
}

Polygon polygonOf(const ClipperLib::Path &path, double resolution)
{
    Polygon polygon;
    polygon.reserve(path.size());
    for (const ClipperLib::IntPoint &point : path)
        polygon.emplace_back(double(point.X) / resolution, double(point.Y) / resolution);
    return polygon;
}

Paths combined(ClipperLib::ClipType type, const Paths &subject, const Paths &clip, ClipperLib::PolyTree *tree = nullptr)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    Paths result;
    const bool done = tree ? clipper.Execute(type, *tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)
                           : clipper.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    if (!done)
        throw Error(QStringLiteral("The drawing's shapes could not be cut out"));
    return result;
}

// A shape in the clipping's integers, filled by the non-zero rule on its own, so that where shapes overlap one's hole
// does not cancel another's fill; and its bounds.
struct ClipShape
{
    Paths paths;
    // Empty, it overlaps nothing.
    ClipperLib::IntRect bounds { Largest, Largest, -Largest, -Largest };

    bool overlaps(const ClipShape &other) const
    {
        return bounds.left <= other.bounds.right && other.bounds.left <= bounds.right
            && bounds.top <= other.bounds.bottom && other.bounds.top <= bounds.bottom;
    }
};

// Not by SimplifyPolygons, whose strictly simple polygons cost time by the square of a contour's points.
ClipShape clipShapeOf(const ShapePolygons &polygons, double resolution)
{
    Paths paths;
    for (const Polygon &polygon : polygons)
        paths.push_back(integersOf(polygon, resolution));
    ClipShape shape { combined(ClipperLib::ctUnion, paths, {}) };
    for (const ClipperLib::Path &path : shape.paths) {
        for (const ClipperLib::IntPoint &point : path) {
            shape.bounds.left = std::min(shape.bounds.left, point.X);
            shape.bounds.right = std::max(shape.bounds.right, point.X);
            shape.bounds.top = std::min(shape.bounds.top, point.Y);
            shape.bounds.bottom = std::max(shape.bounds.bottom, point.Y);
        }
    }
    return shape;
}

// Each outer edge of the tree with its holes; the islands within those holes in turn.
LayerShapes shapesOf(const ClipperLib::PolyTree &tree, double resolution)
{
    LayerShapes shapes;
    std::vector<const ClipperLib::PolyNode *> outers(tree.Childs.begin(), tree.Childs.end());
    for (size_t i = 0; i < outers.size(); ++i) {
        const ClipperLib::PolyNode *outer = outers[i];
        ShapePolygons shape { polygonOf(outer->Contour, resolution) };
        for (const ClipperLib::PolyNode *hole : outer->Childs) {
            shape.push_back(polygonOf(hole->Contour, resolution));
            outers.insert(outers.end(), hole->Childs.begin(), hole->Childs.end());
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

} // namespace

// Each shape is cut by the shapes above it that it may meet, on its own: the clipping's sweep then passes only the
// edges near it, not every edge of the layers above.
std::vector<LayerShapes> cutOutLayers(const std::vector<LayerShapes> &layers, double resolution)
{
    std::vector<LayerShapes> cut(layers.size());
    try {
        std::vector<std::vector<ClipShape>> shapes;
        for (const LayerShapes &layer : layers) {
            std::vector<ClipShape> &clipShapes = shapes.emplace_back();
            for (const ShapePolygons &shape : layer)
                clipShapes.push_back(clipShapeOf(shape, resolution));
        }
        for (size_t k = 0; k < shapes.size(); ++k) {
            for (const ClipShape &shape : shapes[k]) {
                Paths above;
                for (size_t j = k + 1; j < shapes.size(); ++j)
                    for (const ClipShape &other : shapes[j])
                        if (shape.overlaps(other))
                            above.insert(above.end(), other.paths.begin(), other.paths.end());
                ClipperLib::PolyTree tree;
                combined(ClipperLib::ctDifference, shape.paths, above, &tree);
                for (ShapePolygons &piece : shapesOf(tree, resolution))
                    cut[k].push_back(std::move(piece));
            }
        }
    } catch (const ClipperLib::clipperException &exception) {
        throw Error(QStringLiteral("The drawing's shapes could not be cut out: %1").arg(exception.what()));
    }
    return cut;
}

} // namespace Morvide
