#include "cutout.h"

#include "error.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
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

Paths combined(ClipperLib::ClipType type, const Paths &subject, const Paths &clip, ClipperLib::PolyTree *tree = nullptr)
{
    ClipperLib::Clipper clipper;
    const bool anySubject = clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    const bool anyClip = clipper.AddPaths(clip, ClipperLib::ptClip, true);
    // Paths that enclose nothing, or none, make nothing, where Clipper would report a failure: a layer and all
    // above it empty, as a fully transparent picture's colour trace gives them.
    if (!anySubject && !anyClip)
        return {};
    Paths result;
    const bool done = tree ? clipper.Execute(type, *tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)
                           : clipper.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    if (!done)
        throw Error(QStringLiteral("The drawing's shapes could not be cut out"));
    return result;
}

// A layer's shapes in the clipping's integers, each filled by the non-zero rule on its own first, so that where
// shapes overlap one's hole does not cancel another's fill. Not by SimplifyPolygons, whose strictly simple polygons
// cost time by the square of a contour's points.
Paths layerPaths(const LayerShapes &layer, double resolution)
{
    Paths paths;
    for (const ShapePolygons &shape : layer) {
        Paths edges;
        for (const Polygon &polygon : shape)
            edges.push_back(integersOf(polygon, resolution));
        const Paths filled = combined(ClipperLib::ctUnion, edges, {});
        paths.insert(paths.end(), filled.begin(), filled.end());
    }
    return paths;
}

// About how wide a piece is: twice its area over its edge's length, a disc's radius, a strip's width.
double widthOf(const ClipperLib::Path &edge, double resolution)
{
    double length = 0;
    for (size_t i = 0; i < edge.size(); ++i) {
        const ClipperLib::IntPoint &a = edge[i], &b = edge[(i + 1) % edge.size()];
        length += std::hypot(double(b.X - a.X), double(b.Y - a.Y));
    }
    return length > 0 ? 2 * std::abs(ClipperLib::Area(edge)) / length / resolution : 0;
}

// Each outer edge of the tree with its holes, but those narrower than thinnest; the islands within those holes in
// turn.
LayerShapes shapesOf(const ClipperLib::PolyTree &tree, double resolution, double thinnest)
{
    LayerShapes shapes;
    std::vector<const ClipperLib::PolyNode *> outers(tree.Childs.begin(), tree.Childs.end());
    for (size_t i = 0; i < outers.size(); ++i) {
        const ClipperLib::PolyNode *outer = outers[i];
        if (widthOf(outer->Contour, resolution) < thinnest)
            continue;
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

// From the top down: each layer less the union of those above it, which then takes the layer in. Each step is one
// sweep over the edges of the layer and of the union, however many shapes they hold.
std::vector<LayerShapes> cutOutLayers(
    const std::vector<LayerShapes> &layers, double resolution, double thinnest, const std::atomic<bool> *cancel)
{
    std::vector<LayerShapes> cut(layers.size());
    try {
        Paths above;
        for (size_t k = layers.size(); k-- > 0;) {
            if (cancel && *cancel)
                throw Cancelled();
            const Paths layer = layerPaths(layers[k], resolution);
            ClipperLib::PolyTree tree;
            combined(ClipperLib::ctDifference, layer, above, &tree);
            cut[k] = shapesOf(tree, resolution, thinnest);
            if (k > 0)
                above = combined(ClipperLib::ctUnion, above, layer);
        }
    } catch (const ClipperLib::clipperException &exception) {
        throw Error(QStringLiteral("The drawing's shapes could not be cut out: %1").arg(exception.what()));
    }
    return cut;
}

} // namespace Morvide
