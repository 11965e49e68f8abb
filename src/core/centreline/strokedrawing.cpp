/*
 * Turns pen strokes measured in bitmap pixels into an SVG document, and measures their length in
 * metres. For the SVG, each stroke becomes path data still in pixels, and one scaling group around
 * all the paths brings them to the drawing's size in points. The length instead scales each
 * sampled point itself and adds up the distances. Both divide by the bitmap's width and height, so
 * neither may be zero.
 */
#include "strokedrawing.h"

#include "colournames.h"
#include "pointmath.h"

#include <QLineF>

#include <cmath>

namespace Morvide {

namespace {

// An inch is 0.0254 m and holds 72 points, so 720 points come to 0.254 m.
constexpr double MetresPerPoint = 0.0254 / 72;
// Straight pieces of a curve measured: enough for its length within a thousandth.
constexpr int CurvePieces = 16;

// A coordinate with two decimals at most, and no trailing zeros: a hundredth of a pixel is far below what shows.
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(std::round(value * 100) / 100, 'f', 2);
    // The fixed two decimals guarantee a point, where this stops: 100 is "100.00", then "100.",
    // and keeps its own zeros.
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative such as -0.004 rounds to minus zero, whose sign is dropped here.
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray point(QPointF p)
{
    return number(p.x()) + ' ' + number(p.y());
}

QByteArray pathData(const Stroke &stroke)
{
    QByteArray data = "M" + point(stroke.start);
    if (stroke.segments.empty())
        return data + "h0"; // a dot: a round end on a line of no length
    bool straight = false;
    for (const StrokeSegment &segment : stroke.segments) {
        // Coordinates after an L go on meaning lines, so a run of straight segments needs the
        // letter just once; after a curve it must be written again.
        if (segment.straight)
            data += (straight ? " " : "L") + point(segment.end);
        else
            data += "C" + point(segment.control1) + ' ' + point(segment.control2) + ' ' + point(segment.end);
        straight = segment.straight;
    }
    return stroke.closed ? data + 'Z' : data;
}

} // namespace

QByteArray strokeSvg(const std::vector<Stroke> &strokes, QSize bitmapSize, QSizeF drawingSize, QRgb colour)
{
    // The two scales may differ, and the group applies them to stroke widths as well as
    // coordinates.
    const double scaleX = drawingSize.width() / bitmapSize.width(), scaleY = drawingSize.height() / bitmapSize.height();
    const QByteArray width = QByteArray::number(drawingSize.width(), 'f', 6);
    const QByteArray height = QByteArray::number(drawingSize.height(), 'f', 6);
    QByteArray svg = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                     "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\"\n"
                     " width=\""
        + width + "pt\" height=\"" + height + "pt\" viewBox=\"0 0 " + width + ' ' + height
        + "\"\n preserveAspectRatio=\"xMidYMid meet\">\n"
          "<g transform=\"scale("
        + QByteArray::number(scaleX, 'g', 10) + ',' + QByteArray::number(scaleY, 'g', 10)
        + ")\"\nfill=\"none\" stroke=\"" + colourName(colour).toLatin1()
        + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const Stroke &stroke : strokes)
        svg += "<path stroke-width=\"" + number(stroke.width) + "\" d=\"" + pathData(stroke) + "\"/>\n";
    return svg + "</g>\n</svg>\n";
}

double strokeLength(const std::vector<Stroke> &strokes, QSize bitmapSize, QSizeF drawingSize)
{
    const double scaleX = drawingSize.width() / bitmapSize.width(), scaleY = drawingSize.height() / bitmapSize.height();
    auto onDrawing = [&](QPointF p) { return QPointF(p.x() * scaleX, p.y() * scaleY); };
    double points = 0;
    for (const Stroke &stroke : strokes) {
        QPointF at = stroke.start;
        for (const StrokeSegment &segment : stroke.segments) {
            const int pieces = segment.straight ? 1 : CurvePieces;
            QPointF last = at;
            for (int i = 1; i <= pieces; ++i) {
                // Curve points are computed in pixels from the segment's fixed start, at, while
                // last moves on from piece to piece; i = 8 of 16 gives the curve's parameter 0.5.
                const QPointF next = segment.straight
                    ? segment.end
                    : cubicPoint(at, segment.control1, segment.control2, segment.end, double(i) / pieces);
                // Both ends are scaled before measuring, because with unequal scales a length in
                // pixels has no single factor to points.
                points += QLineF(onDrawing(last), onDrawing(next)).length();
                last = next;
            }
            at = segment.end;
        }
    }
    return points * MetresPerPoint;
}

} // namespace Morvide
