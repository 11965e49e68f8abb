#include "centrelinetrace.h"

#include "curvefit.h"
#include "error.h"
#include "filterlibrary.h"
#include "inkmask.h"
#include "skeletongraph.h"
#include "strokedrawing.h"
#include "thinning.h"
#include "workerthreads.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Morvide {

namespace {

void throwIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw Cancelled();
}

double median(std::vector<float> values)
{
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

constexpr double Step = 0.25;

// How far the ink goes on beyond a line's end, the way it leaves: to the edge between its last pixel and the paper.
double inkAhead(const FloatGrid &distances, QPointF end, QPointF way)
{
    double ahead = 0;
    for (;; ahead += Step) {
        const QPointF next = end + way * (ahead + Step);
        const int x = int(std::floor(next.x())), y = int(std::floor(next.y()));
        if (x < 0 || y < 0 || x >= distances.cols() || y >= distances.rows() || distances(y, x) == 0)
            return ahead;
    }
}

// The points next to a free end the end is put in line with: more than a step of the pixel grid.
constexpr size_t EndLineReach = 8;

// A free end's pixel lies up to half a pixel off the line's middle: it is moved onto the straight line that best
// fits the points next to it.
void alignStart(std::vector<QPointF> &points)
{
    const size_t count = std::min(EndLineReach, points.size() - 1);
    if (count < 2)
        return;
    QPointF centre;
    for (size_t i = 1; i <= count; ++i)
        centre += points[i];
    centre /= double(count);
    double xx = 0, xy = 0, yy = 0;
    for (size_t i = 1; i <= count; ++i) {
        const QPointF d = points[i] - centre;
        xx += d.x() * d.x();
        xy += d.x() * d.y();
        yy += d.y() * d.y();
    }
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    const QPointF way(std::cos(angle), std::sin(angle));
    const QPointF offset = points.front() - centre;
    points.front() = centre + way * (offset.x() * way.x() + offset.y() * way.y());
}

// The points of a line from its first, a free end, moved to the centre of its ink's round end, which the stroke's
// own round cap draws: a thinned line stops short of it, or reaches past it into the round end.
void placeStart(
    std::vector<QPointF> &points, std::vector<float> &pointDistances, const FloatGrid &distances, double halfWidth)
{
    alignStart(points);
    const QLineF back(points[std::min<size_t>(4, points.size() - 1)], points.front());
    if (back.length() == 0)
        return;
    const QPointF way = (back.p2() - back.p1()) / back.length();
    const double outward = inkAhead(distances, points.front(), way) - halfWidth;
    if (outward >= 0) {
        points.front() += way * outward;
        return;
    }
    double along = 0;
    size_t first = 0;
    while (first + 2 < points.size() && along < -outward) {
        along += QLineF(points[first], points[first + 1]).length();
        ++first;
    }
    points.erase(points.begin(), points.begin() + ptrdiff_t(first));
    pointDistances.erase(pointDistances.begin(), pointDistances.begin() + ptrdiff_t(first));
}

void reverse(MiddleLine &line)
{
    std::reverse(line.points.begin(), line.points.end());
    std::reverse(line.distances.begin(), line.distances.end());
}

// A line shorter than it is wide is a dot at its thickest; a longer one's free ends go to their round ends' centres.
void placeFreeEnds(MiddleLine &line, const FloatGrid &distances, double width)
{
    if (line.points.size() < 2)
        return;
    if (line.freeStart && line.freeEnd && QLineF(line.points.front(), line.points.back()).length() < width / 2) {
        const auto thickest = std::max_element(line.distances.begin(), line.distances.end()) - line.distances.begin();
        line.points = { line.points[size_t(thickest)] };
        line.distances = { line.distances[size_t(thickest)] };
        return;
    }
    if (line.freeStart)
        placeStart(line.points, line.distances, distances, width / 2);
    if (line.freeEnd) {
        reverse(line);
        placeStart(line.points, line.distances, distances, width / 2);
        reverse(line);
    }
}

// The width of a line drawn by a pen whose edge lies between the last pixel of ink and the first of paper: twice
// the distance from its middle to the nearest pixel of paper, less the half pixel by which that overshoots on
// average. The median, which the junctions' wider middles do not move.
double lineWidth(const std::vector<float> &distances)
{
    return std::max(1.0, 2.0 * median(distances) - 0.5);
}

} // namespace

std::vector<Stroke> centrelineStrokes(ByteGrid &mask, int cleanNoise, double tolerance, const std::atomic<bool> *cancel)
{
    dropSpecks(mask, cleanNoise);
    throwIfCancelled(cancel);
    // The distances are measured on the ink as it was while the thinning eats a copy: the two share the cores.
    const FilterFunctions &filters = FilterLibrary::functions();
    FloatGrid distances(mask.rows(), mask.cols());
    ByteGrid skeleton = mask;
    runTogether({ [&] { filters.distanceTransform(std::as_const(mask).pixelRows(), distances.pixelRows()); },
        [&] { thin(skeleton, cancel); } });
    SkeletonGraph graph(skeleton, distances);
    graph.pruneSpurs();
    graph.joinCloseJunctions();
    std::vector<MiddleLine> lines = graph.lines();
    std::vector<Stroke> strokes(lines.size());
    // Each line is fitted on its own, so the lines are shared among the cores.
    runOnRows(
        int(lines.size()),
        [&](int first, int end) {
            for (size_t index = size_t(first); index < size_t(end); ++index) {
                MiddleLine &line = lines[index];
                const double width = lineWidth(line.distances);
                placeFreeEnds(line, distances, width);
                strokes[index] = fitStroke(line.points, line.closed, tolerance);
                strokes[index].width = width;
            }
        },
        cancel);
    return strokes;
}

CentrelineDrawing traceCentrelines(const Picture &picture, QSize bitmapSize, QSizeF drawingSize,
    const CentrelineSettings &settings, const std::atomic<bool> *cancel)
{
    ByteGrid mask = inkMask(picture, bitmapSize, settings.ink, cancel);
    const std::vector<Stroke> strokes = centrelineStrokes(mask, settings.cleanNoise, settings.tolerance, cancel);
    return { strokeSvg(strokes, bitmapSize, drawingSize, settings.colour), int(strokes.size()),
        strokeLength(strokes, bitmapSize, drawingSize) };
}

} // namespace Morvide
