/*
 * Turns a drawing of filled shapes into DXF text. LayeredDrawing parses the SVG, one transform
 * takes its coordinates to millimetres, and DxfDrawing collects the flattened contours. The index
 * of a group is also the index of its layer, so names and groups have to stay in the same order.
 */
#include "shapesdxf.h"

#include "dxfdrawing.h"
#include "layereddrawing.h"
#include "strokedxf.h"

namespace Morvide {

QByteArray shapesDxf(const QByteArray &svg)
{
    const LayeredDrawing drawing(svg);
    const QSizeF size = drawing.sizeInPoints() * MillimetresPerPoint;
    // Negating y and adding the height turns the drawing upright for DXF: y 0 lands at
    // size.height(), the bottom edge at 0.
    const AffineTransform toMillimetres
        = drawing.toPoints() * AffineTransform(MillimetresPerPoint, 0, 0, -MillimetresPerPoint, 0, size.height());
    std::vector<QByteArray> layers;
    for (const QString &name : drawing.groupNames())
        layers.push_back(name.toLatin1());

    DxfDrawing dxf(size, layers);
    for (size_t layer = 0; layer < drawing.groups().size(); ++layer) {
        const ShapeGroup &group = drawing.groups()[layer];
        const AffineTransform transform = group.transform * toMillimetres;
        for (const std::vector<Contour> &shape : group.shapes) {
            for (const Contour &contour : shape) {
                // Fewer points enclose nothing, and a cutter would only go there and back.
                if (std::vector<QPointF> points = contour.flattened(transform, StrokeDxfTolerance); points.size() > 2)
                    dxf.addPolyline(layer, std::move(points), true, 0);
            }
        }
    }
    return dxf.text();
}

} // namespace Morvide
