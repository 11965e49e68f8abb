#pragma once

#include <QByteArray>

namespace Morvide {

// A drawing of shapes in colour groups (the engine's SVG, filled, or as reshapeDrawing() gives it, outlined or cut
// out too) as DXF (dxfdrawing.h) at the drawing's size in millimetres, y upwards: one layer for each group, named
// as colourGroupNames() names it, and each contour of a shape, its outer edge and each hole's, a closed LWPOLYLINE
// of no width on its group's layer, curves flattened within StrokeDxfTolerance. Throws Error for data that is no
// such drawing.
QByteArray shapesDxf(const QByteArray &svg);

} // namespace Morvide
