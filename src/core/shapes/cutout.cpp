#include "cutout.h"

#include "error.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace Morvide {

namespace {

using ClipperLib::Paths;

// Under the most the clipping's 128-bit arithmetic takes (ClipperLib::hiRange, about 4.6e18).
constexpr double MaxInteger = 1e18;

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

// A layer's shapes as one set of polygons filled by the non-zero rule: each shape made so on its own first, since
// one shape's hole must not cancel another's fill where they overlap.
Paths layerPaths(const LayerShapes &shapes, double resolution)
{
    Paths layer;
    for (const ShapePolygons &shape : shapes) {
        Paths paths;
        for (const Polygon &polygon : shape)
            paths.push_back(integersOf(polygon, resolution));
        ClipperLib::SimplifyPolygons(paths, ClipperLib::pftNonZero);
        layer.insert(layer.end(), paths.begin(), paths.end());
    }
    return layer;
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

std::vector<LayerShapes> cutOutLayers(const std::vector<LayerShapes> &layers, double resolution)
{
    std::vector<LayerShapes> cut(layers.size());
    try {
        Paths above;
        for (size_t k = layers.size(); k-- > 0;) {
            const Paths layer = layerPaths(layers[k], resolution);
            ClipperLib::PolyTree tree;
            combined(ClipperLib::ctDifference, layer, above, &tree);
            cut[k] = shapesOf(tree, resolution);
            if (k > 0)
                above = combined(ClipperLib::ctUnion, above, layer);
        }
    } catch (const ClipperLib::clipperException &exception) {
        throw Error(QStringLiteral("The drawing's shapes could not be cut out: %1").arg(exception.what()));
    }
    return cut;
}

} // namespace Morvide
