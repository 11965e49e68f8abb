#include "curvefit.h"
#include "strokedistance.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Morvide;

namespace {

// The pixels' centres along a path through the points, 8-connected, as a thinned line gives them.
std::vector<QPointF> pixelsAlong(const std::vector<QPointF> &points, bool closed)
{
    std::vector<QPointF> pixels;
    auto add = [&](QPointF p) {
        const QPointF centre(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
        if (pixels.empty() || pixels.back() != centre)
            pixels.push_back(centre);
    };
    const size_t count = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const QLineF piece(points[i], points[(i + 1) % points.size()]);
        const int steps = std::max(1, int(std::ceil(std::max(std::abs(piece.dx()), std::abs(piece.dy())))));
        for (int k = 0; k < steps; ++k)
            add(piece.pointAt(double(k) / steps));
    }
    if (!closed)
        add(points.back());
    else if (pixels.size() > 1 && pixels.back() == pixels.front())
        pixels.pop_back();
    return pixels;
}

std::vector<QPointF> circle(QPointF centre, double radius, int corners = 720)
{
    std::vector<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / corners;
        points.push_back(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
    }
    return points;
}

// The points where segments end, the stroke's start among them.
std::vector<QPointF> joints(const Stroke &stroke)
{
    std::vector<QPointF> found { stroke.start };
    for (const StrokeSegment &segment : stroke.segments)
        found.push_back(segment.end);
    return found;
}

bool hasJointNear(const Stroke &stroke, QPointF point, double reach)
{
    for (const QPointF &joint : joints(stroke))
        if (QLineF(joint, point).length() <= reach)
            return true;
    return false;
}

} // namespace

// A digital straight line is one straight segment, however its pixels step.
TEST(FitStroke, StraightLineIsOneStraightSegment)
{
    for (const QPointF end : { QPointF(100.3, 37.2), QPointF(5.5, 90.1), QPointF(120.2, 0.4) }) {
        const Stroke stroke = fitStroke(pixelsAlong({ QPointF(0.2, 0.3), end }, false), false, 1.0);
        ASSERT_EQ(stroke.segments.size(), 1u) << end.x();
        EXPECT_TRUE(stroke.segments[0].straight);
    }
}

// A ring of pixels is a smooth closed curve on the circle, in few segments, and none of them straight.
TEST(FitStroke, CircleIsAFewCurvesOnIt)
{
    const QPointF centre(60.3, 60.7);
    const Stroke stroke = fitStroke(pixelsAlong(circle(centre, 40), true), true, 1.0);
    EXPECT_TRUE(stroke.closed);
    EXPECT_LE(stroke.segments.size(), 8u);
    for (const StrokeSegment &segment : stroke.segments)
        EXPECT_FALSE(segment.straight);
    for (const QPointF &p : StrokeDistance::flattened(stroke))
        EXPECT_NEAR(QLineF(centre, p).length(), 40, 1.0);
}

// Corners stay corners: a square is four straight sides meeting at its corners, a V two sides meeting at its tip.
struct CornerCase
{
    const char *name;
    std::vector<QPointF> path;
    bool closed;
    std::vector<QPointF> corners;
};

class FitStrokeCorners : public testing::TestWithParam<CornerCase>
{
};

TEST_P(FitStrokeCorners, KeepsThem)
{
    const CornerCase corner = GetParam();
    const Stroke stroke = fitStroke(pixelsAlong(corner.path, corner.closed), corner.closed, 1.0);
    for (const QPointF &point : corner.corners)
        EXPECT_TRUE(hasJointNear(stroke, point, 1.5)) << point.x() << ", " << point.y();
    for (const StrokeSegment &segment : stroke.segments)
        EXPECT_TRUE(segment.straight);
}

INSTANTIATE_TEST_SUITE_P(Paths, FitStrokeCorners,
    testing::Values(CornerCase { "square", { QPointF(10, 10), QPointF(70, 10), QPointF(70, 70), QPointF(10, 70) }, true,
                        { QPointF(10.5, 10.5), QPointF(70.5, 10.5), QPointF(70.5, 70.5), QPointF(10.5, 70.5) } },
        CornerCase { "vee", { QPointF(10, 10), QPointF(40, 80), QPointF(70, 10) }, false, { QPointF(40.5, 80.5) } },
        CornerCase { "zigzag", { QPointF(0, 0), QPointF(30, 40), QPointF(60, 0), QPointF(90, 40) }, false,
            { QPointF(30.5, 40.5), QPointF(60.5, 0.5) } }),
    [](const testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

// Simplify's tolerance: a wavy line stays within it, in fewer segments the more it allows.
TEST(FitStroke, ToleranceBoundsTheCurveAndItsSegments)
{
    std::vector<QPointF> wave;
    for (int x = 0; x <= 300; ++x)
        wave.push_back({ double(x), 50 + 20 * std::sin(x / 15.0) + 4 * std::sin(x / 3.0) });
    const std::vector<QPointF> pixels = pixelsAlong(wave, false);
    size_t previous = SIZE_MAX;
    for (const double tolerance : { 1.0, 3.0, 8.0 }) {
        const Stroke stroke = fitStroke(pixels, false, tolerance);
        EXPECT_LE(stroke.segments.size(), previous) << tolerance;
        previous = stroke.segments.size();
        // The smoothing takes the pixels' steps out first, so the curve may stray that much more from the true line.
        for (const QPointF &p : StrokeDistance::flattened(stroke))
            EXPECT_LE(
                StrokeDistance::distanceTo(p, { QPolygonF(QList<QPointF>(wave.begin(), wave.end())) }), tolerance + 2.5)
                << tolerance;
    }
    EXPECT_LT(previous, fitStroke(pixels, false, 1.0).segments.size());
}
