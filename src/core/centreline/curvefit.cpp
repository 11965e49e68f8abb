#include "curvefit.h"

#include "pointmath.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Morvide {

namespace {

// A corner turns by more than this within CornerReach points on either side.
constexpr double CornerTurn = 50 * std::numbers::pi / 180;
constexpr int CornerReach = 4;
// Passes of a [1 2 1] smoothing: enough to take the steps of the pixel grid out, too few to round a curve.
constexpr int SmoothingPasses = 3;
// Newton steps that move the points' parameters onto the curve before a fit is split.
constexpr int Reparameterisations = 4;
// The points on either side from which a tangent is taken: one pixel's step would tilt it by up to 45 degrees.
constexpr int TangentReach = 4;
// The share of the tolerance within which points lie on a straight line: a pixel's centre lies up to half a pixel
// off the line through it, and a gentle curve must not pass for straight.
constexpr double StraightShare = 0.75;
// The points a run's end tangent is taken from.
constexpr int EndTangentReach = 8;
// A straight line leaves within about 15 degrees of the way the line goes on either side.
const double StraightAlong = std::cos(15 * std::numbers::pi / 180);

double turn(QPointF a, QPointF b)
{
    return std::abs(std::atan2(a.x() * b.y() - a.y() * b.x(), dot(a, b)));
}

struct Cubic
{
    QPointF p0, p1, p2, p3;

    QPointF at(double t) const { return cubicPoint(p0, p1, p2, p3, t); }
    QPointF firstDerivative(double t) const
    {
        const double s = 1 - t;
        return 3 * s * s * (p1 - p0) + 6 * s * t * (p2 - p1) + 3 * t * t * (p3 - p2);
    }
    QPointF secondDerivative(double t) const { return 6 * (1 - t) * (p2 - 2 * p1 + p0) + 6 * t * (p3 - 2 * p2 + p1); }
};

// Fits one run of points with curves by Schneider's method ("An algorithm for automatically fitting digitized
// curves", Graphics Gems, 1990): a least-squares cubic with the given end tangents, its parameters improved by
// Newton's method, split at the point of largest error while it misses.
class CurveFitter
{
public:
    CurveFitter(const std::vector<QPointF> &points, double tolerance, std::vector<StrokeSegment> &out)
        : m_points(points)
        , m_tolerance(tolerance)
        , m_out(out)
    { }

    void fit(size_t first, size_t last, QPointF startTangent, QPointF endTangent)
    {
        if (isStraight(first, last, startTangent, endTangent)) {
            m_out.push_back({ {}, {}, m_points[last], true });
            return;
        }
        std::vector<double> u = chordLengths(first, last);
        Cubic cubic = generate(first, last, u, startTangent, endTangent);
        auto [error, split] = largestError(first, last, cubic, u);
        for (int step = 0; step < Reparameterisations && error > m_tolerance && error < 4 * m_tolerance; ++step) {
            reparameterise(first, last, cubic, u);
            cubic = generate(first, last, u, startTangent, endTangent);
            std::tie(error, split) = largestError(first, last, cubic, u);
        }
        if (error <= m_tolerance) {
            m_out.push_back({ cubic.p1, cubic.p2, cubic.p3, false });
            return;
        }
        const size_t reach = std::min({ size_t(TangentReach), split - first, last - split });
        const QPointF centreTangent = unit(m_points[split - reach] - m_points[split + reach]);
        fit(first, split, startTangent, centreTangent);
        fit(split, last, -centreTangent, endTangent);
    }

private:
    // Points that lie on their chord, which leaves and arrives the way the line around goes: a straight line in a
    // curve would make a kink where it meets it.
    bool isStraight(size_t first, size_t last, QPointF startTangent, QPointF endTangent) const
    {
        const QLineF chord(m_points[first], m_points[last]);
        const double length = chord.length();
        if (length == 0)
            return last - first < 2;
        const QPointF along = (chord.p2() - chord.p1()) / length;
        if (last - first >= 2 && (dot(startTangent, along) < StraightAlong || dot(-endTangent, along) < StraightAlong))
            return false;
        for (size_t i = first + 1; i < last; ++i) {
            const QPointF offset = m_points[i] - chord.p1();
            if (std::abs(offset.x() * along.y() - offset.y() * along.x()) > StraightShare * m_tolerance)
                return false;
        }
        return true;
    }

    std::vector<double> chordLengths(size_t first, size_t last) const
    {
        std::vector<double> u { 0 };
        for (size_t i = first + 1; i <= last; ++i)
            u.push_back(u.back() + norm(m_points[i] - m_points[i - 1]));
        const double total = u.back();
        for (size_t i = 0; i < u.size(); ++i)
            u[i] = total > 0 ? u[i] / total : double(i) / double(u.size() - 1);
        return u;
    }

    Cubic generate(size_t first, size_t last, const std::vector<double> &u, QPointF tangent1, QPointF tangent2) const
    {
        const QPointF p0 = m_points[first], p3 = m_points[last];
        double c[2][2] = {}, x[2] = {};
        for (size_t i = 0; i < u.size(); ++i) {
            const double t = u[i], s = 1 - t;
            const QPointF a1 = tangent1 * (3 * s * s * t), a2 = tangent2 * (3 * s * t * t);
            c[0][0] += dot(a1, a1);
            c[0][1] += dot(a1, a2);
            c[1][1] += dot(a2, a2);
            const QPointF rest
                = m_points[first + i] - (p0 * (s * s * s + 3 * s * s * t) + p3 * (3 * s * t * t + t * t * t));
            x[0] += dot(a1, rest);
            x[1] += dot(a2, rest);
        }
        c[1][0] = c[0][1];
        const double determinant = c[0][0] * c[1][1] - c[1][0] * c[0][1];
        double alpha1 = 0, alpha2 = 0;
        if (determinant != 0) {
            alpha1 = (x[0] * c[1][1] - x[1] * c[0][1]) / determinant;
            alpha2 = (c[0][0] * x[1] - c[1][0] * x[0]) / determinant;
        }
        // Where the least squares give no sensible handles, a third of the chord each, as a line would have.
        const double chord = norm(p3 - p0);
        if (alpha1 < 1e-6 * chord || alpha2 < 1e-6 * chord)
            alpha1 = alpha2 = chord / 3;
        return { p0, p0 + tangent1 * alpha1, p3 + tangent2 * alpha2, p3 };
    }

    std::pair<double, size_t> largestError(
        size_t first, size_t last, const Cubic &cubic, const std::vector<double> &u) const
    {
        double largest = 0;
        size_t split = (first + last) / 2;
        for (size_t i = first + 1; i < last; ++i) {
            const double error = norm(cubic.at(u[i - first]) - m_points[i]);
            if (error > largest) {
                largest = error;
                split = i;
            }
        }
        return { largest, split };
    }

    void reparameterise(size_t first, size_t last, const Cubic &cubic, std::vector<double> &u) const
    {
        for (size_t i = first; i <= last; ++i) {
            double &t = u[i - first];
            const QPointF offset = cubic.at(t) - m_points[i];
            const QPointF d1 = cubic.firstDerivative(t), d2 = cubic.secondDerivative(t);
            const double denominator = dot(d1, d1) + dot(offset, d2);
            if (denominator != 0)
                t = std::clamp(t - dot(offset, d1) / denominator, 0.0, 1.0);
        }
    }

    const std::vector<QPointF> &m_points;
    double m_tolerance;
    std::vector<StrokeSegment> &m_out;
};

// [1 2 1] passes over the points between first and last, which stay.
void smooth(std::vector<QPointF> &points, size_t first, size_t last)
{
    for (int pass = 0; pass < SmoothingPasses; ++pass) {
        QPointF before = points[first];
        for (size_t i = first + 1; i < last; ++i) {
            const QPointF smoothed = (before + 2 * points[i] + points[i + 1]) / 4;
            before = points[i];
            points[i] = smoothed;
        }
    }
}

// The way a run of points leaves its end at: towards the middle of its next few points, which a step of the pixel
// grid tilts far less than it tilts the next point alone.
QPointF tangentFrom(const std::vector<QPointF> &points, size_t at, size_t towards)
{
    const size_t reach = std::min<size_t>(EndTangentReach, at < towards ? towards - at : at - towards);
    QPointF sum;
    for (size_t k = 1; k <= reach; ++k)
        sum += points[at < towards ? at + k : at - k] - points[at];
    return unit(sum);
}

} // namespace

std::vector<size_t> corners(const std::vector<QPointF> &points, bool closed)
{
    const int count = int(points.size());
    if (count < 3)
        return {};
    auto point
        = [&](int i) { return points[size_t(closed ? (i % count + count) % count : std::clamp(i, 0, count - 1))]; };
    std::vector<double> turns(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        if (closed || (i >= 1 && i + 1 < count))
            turns[size_t(i)] = turn(point(i) - point(i - CornerReach), point(i + CornerReach) - point(i));
    std::vector<size_t> found;
    for (int i = 0; i < count; ++i) {
        if (turns[size_t(i)] <= CornerTurn)
            continue;
        bool sharpest = true;
        for (int j = i - CornerReach; j <= i + CornerReach && sharpest; ++j) {
            const int k = closed ? (j % count + count) % count : j;
            if (k < 0 || k >= count || k == i)
                continue;
            // The first of equal turns is the corner.
            sharpest = turns[size_t(k)] < turns[size_t(i)] || (turns[size_t(k)] == turns[size_t(i)] && k > i);
        }
        if (sharpest)
            found.push_back(size_t(i));
    }
    return found;
}

Stroke fitStroke(const std::vector<QPointF> &line, bool closed, double tolerance)
{
    if (line.size() < 2)
        return { line.empty() ? QPointF() : line.front(), {}, false };
    std::vector<size_t> cut = corners(line, closed);
    // A closed line is opened at a corner, or anywhere when it has none, and ends where it starts.
    std::vector<QPointF> points = line;
    if (closed) {
        const size_t start = cut.empty() ? 0 : cut.front();
        std::rotate(points.begin(), points.begin() + ptrdiff_t(start), points.end());
        points.push_back(points.front());
        for (size_t &corner : cut)
            corner = (corner + line.size() - start) % line.size();
    }
    std::vector<size_t> stops { 0 };
    for (const size_t corner : cut)
        if (corner > 0)
            stops.push_back(corner);
    stops.push_back(points.size() - 1);
    // Without a corner a closed line's smoothing and tangent go on across its seam.
    if (closed && cut.empty() && points.size() > 4) {
        std::vector<QPointF> wrapped(points.end() - 4, points.end() - 1);
        wrapped.insert(wrapped.end(), points.begin(), points.end());
        wrapped.insert(wrapped.end(), points.begin() + 1, points.begin() + 4);
        smooth(wrapped, 0, wrapped.size() - 1);
        std::copy(wrapped.begin() + 3, wrapped.end() - 3, points.begin());
        points.back() = points.front();
    } else {
        for (size_t i = 1; i < stops.size(); ++i)
            smooth(points, stops[i - 1], stops[i]);
    }
    Stroke stroke { points.front(), {}, closed };
    CurveFitter fitter(points, tolerance, stroke.segments);
    for (size_t i = 1; i < stops.size(); ++i) {
        const size_t first = stops[i - 1], last = stops[i];
        QPointF startTangent = tangentFrom(points, first, last), endTangent = tangentFrom(points, last, first);
        if (closed && cut.empty() && points.size() > 2 * TangentReach) {
            startTangent = unit(points[TangentReach] - points[points.size() - 1 - TangentReach]);
            endTangent = -startTangent;
        }
        fitter.fit(first, last, startTangent, endTangent);
    }
    return stroke;
}

} // namespace Morvide
