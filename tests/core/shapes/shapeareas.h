#pragma once

#include "layereddrawing.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

// Areas of a drawing's groups measured with Clipper, in square units of the groups' own units, their curves
// flattened to a hundredth of a unit and clipped in integers of a thousandth.
namespace ShapeAreas {

constexpr double Resolution = 1000;

inline ClipperLib::Paths combined(ClipperLib::ClipType type, const ClipperLib::Paths &a, const ClipperLib::Paths &b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    clipper.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result;
}

// A group's shapes, each filled by the non-zero rule, as one union.
inline ClipperLib::Paths groupArea(const Morvide::ShapeGroup &group)
{
    ClipperLib::Clipper clipper;
    for (const std::vector<Morvide::Contour> &shape : group.shapes) {
        ClipperLib::Paths paths;
        for (const Morvide::Contour &contour : shape) {
            ClipperLib::Path &path = paths.emplace_back();
            for (const QPointF &point : contour.flattened(Morvide::AffineTransform(), 0.01))
                path.emplace_back(std::llrint(point.x() * Resolution), std::llrint(point.y() * Resolution));
        }
        clipper.AddPaths(combined(ClipperLib::ctUnion, paths, {}), ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths area;
    clipper.Execute(ClipperLib::ctUnion, area, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return area;
}

inline double areaOf(const ClipperLib::Paths &paths)
{
    double area = 0;
    for (const ClipperLib::Path &path : paths)
        area += ClipperLib::Area(path);
    return std::abs(area) / (Resolution * Resolution);
}

// The union of all the drawing's groups.
inline ClipperLib::Paths drawingArea(const Morvide::LayeredDrawing &drawing)
{
    ClipperLib::Paths all;
    for (const Morvide::ShapeGroup &group : drawing.groups())
        all = combined(ClipperLib::ctUnion, all, groupArea(group));
    return all;
}

} // namespace ShapeAreas
