#include "strokedxf.h"

#include "dxfdrawing.h"

#include <QLineF>

#include <algorithm>

namespace Morvide {

namespace {

constexpr double MillimetresPerPoint = 25.4 / 72;
// Pieces a 65536th of their curve: a bound that only a curve with a coordinate that is no number reaches.
constexpr int MaxHalvings = 16;

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF along = b - a;
    const double squared = QPointF::dotProduct(along, along);
    const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, along) / squared, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * along).length();
}

// Appends the points that follow p0 on the cubic curve p0 c1 c2 p3: halved until the control points are within the
// tolerance of the chord, which the curve then keeps as close to, since it stays within their hull.
void flattenCurve(QPointF p0, QPointF c1, QPointF c2, QPointF p3, std::vector<QPointF> &points, int halvings = 0)
{
    if (halvings == MaxHalvings
        || (distanceToSegment(c1, p0, p3) <= StrokeDxfTolerance
            && distanceToSegment(c2, p0, p3) <= StrokeDxfTolerance)) {
        points.push_back(p3);
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF d = (a + b) / 2, e = (b + c) / 2, middle = (d + e) / 2;
    flattenCurve(p0, a, d, middle, points, halvings + 1);
    flattenCurve(middle, e, c, p3, points, halvings + 1);
}

template <typename Map> std::vector<QPointF> polylineOf(const Stroke &stroke, const Map &onDrawing)
{
    std::vector<QPointF> points { onDrawing(stroke.start) };
    for (const StrokeSegment &segment : stroke.segments) {
        if (segment.straight)
            points.push_back(onDrawing(segment.end));
        else
            flattenCurve(points.back(), onDrawing(segment.control1), onDrawing(segment.control2),
                onDrawing(segment.end), points);
    }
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
    DxfDrawing dxf(size, "strokes");
    for (const Stroke &stroke : drawing.strokes)
        dxf.addPolyline(polylineOf(stroke, onDrawing), stroke.closed, stroke.width * widthScale);
    return dxf.text();
}

} // namespace Morvide
