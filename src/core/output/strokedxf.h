#pragma once

#include "strokesvgreader.h"

#include <QByteArray>

namespace Morvide {

// How far, in millimetres, the polyline of a curve strays from it at most: well under a laser's spot or a pen's line.
constexpr double StrokeDxfTolerance = 0.02;

// The drawing of strokes as DXF (dxfdrawing.h) at the drawing's size in millimetres, y upwards: each stroke one
// LWPOLYLINE on the layer "strokes", as wide as the stroke, closed round a loop, its curves flattened within
// StrokeDxfTolerance. A dot is a polyline of two equal points: a pen or a laser goes down and up there, and a
// program that takes the other strokes takes it with them, width and all (a POINT has no width, and is left out
// by some laser programs; a CIRCLE would be cut as a ring).
QByteArray strokeDxf(const StrokeDrawing &drawing);

} // namespace Morvide
