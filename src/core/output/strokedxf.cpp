/*
 * Turns strokes in bitmap pixels into DXF polylines on a single layer. Each stroke's points are
 * mapped to millimetres first and its curves flattened afterwards, so the tolerance holds in
 * millimetres whatever the scale.
 */
#include "strokedxf.h"

#include "curveflattening.h"
#include "dxfdrawing.h"

namespace Morvide {

namespace {

template <typename Map> std::vector<QPointF> polylineOf(const Stroke &stroke, const Map &onDrawing)
{
    // The last point added is where the next segment begins, so the start goes in before the loop.
    std::vector<QPointF> points { onDrawing(stroke.start) };
    for (const StrokeSegment &segment : stroke.segments) {
        if (segment.straight)
            points.push_back(onDrawing(segment.end));
        else
            flattenCubic(points.back(), onDrawing(segment.control1), onDrawing(segment.control2),
                onDrawing(segment.end), StrokeDxfTolerance, points);
    }
    // A stroke without segments repeats its one point. A closed square drawn back to its start has
    // five points here and keeps four.
    if (points.size() == 1)
        points.push_back(points.front());
    else if (stroke.closed && points.size() > 2 && points.back() == points.front())
        points.pop_back(); // the closed polyline draws the way back
    return points;
}

} // namespace

QByteArray strokeDxf(const StrokeDrawing &drawing)
{
    const QSizeF size = drawing.size * MillimetresPerPoint;
    const QPointF scale = drawing.scale * MillimetresPerPoint;
    auto onDrawing
        = [&](QPointF pixel) { return QPointF(pixel.x() * scale.x(), size.height() - pixel.y() * scale.y()); };
    // The two scales differ only by the rounding of the drawing's size to whole pixels.
    const double widthScale = (scale.x() + scale.y()) / 2;
    DxfDrawing dxf(size, { "strokes" });
    for (const Stroke &stroke : drawing.strokes)
        dxf.addPolyline(0, polylineOf(stroke, onDrawing), stroke.closed, stroke.width * widthScale);
    return dxf.text();
}

} // namespace Morvide
