/*
 * Parses small SVG texts with LayeredDrawing and checks the contours, curve segments and
 * transforms it reports. The path cases compare flattened contours with point lists in the group's
 * own units, the curve test measures sampled curve points against the flattened polygon, and the
 * last test follows a group's units through to points on the page.
 */
#include "error.h"
#include "layereddrawing.h"

#include <QLineF>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// The group's transform flips and shrinks the path, yet the tests expect the numbers of the data
// itself, because contours stay in the group's units and the transform is kept beside them.
QByteArray drawingWithPath(const QByteArray &data)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40pt\" height=\"30pt\" viewBox=\"0 0 40 30\">\n"
           "<g transform=\"translate(0,30) scale(0.1,-0.1)\" fill=\"#000000\" stroke=\"none\">\n<path d=\""
        + data + "\"/>\n</g>\n</svg>\n";
}

using Points = std::vector<QPointF>;

struct PathCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QByteArray data;
    // Each contour lists its starting point first and does not repeat it at the close.
    std::vector<Points> contours;
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.name;
}

class PathContours : public testing::TestWithParam<PathCase>
{
};

// The engine writes relative commands with implicit repeats, and a move after a close counts from where the closed
// contour began.
TEST_P(PathContours, AreReadAsDrawn)
{
    const LayeredDrawing drawing(drawingWithPath(GetParam().data));
    // The size checks are ASSERTs because the lines after them index into what they checked.
    ASSERT_EQ(drawing.groups().size(), 1u);
    ASSERT_EQ(drawing.groups()[0].shapes.size(), 1u);
    const std::vector<Contour> &contours = drawing.groups()[0].shapes[0];
    ASSERT_EQ(contours.size(), GetParam().contours.size());
    for (size_t i = 0; i < contours.size(); ++i)
        EXPECT_EQ(contours[i].flattened(AffineTransform(), 0.01), GetParam().contours[i]) << i;
}

// In relativeAsTheEngineWrites each pair adds to the point before: 50,195 plus 0,-155 is 50,40,
// then 155,40, 260,40 and 260,195. In moveAfterCloseFromTheStart, z returns to 10,10, so m5 5
// lands on 15,15 and not on 25,25. In drawingOnAfterClose a line straight after Z opens a new
// contour at the closed one's start. In numbersRunTogether a minus sign is enough to end the
// number before it.
INSTANTIATE_TEST_SUITE_P(Cases, PathContours,
    testing::Values(PathCase { "absoluteWithRepeats", "M0 0 L10 0 10 10 0 10Z",
                        { { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } } },
        PathCase { "relativeAsTheEngineWrites", "M50 195 l0 -155 105 0 105 0 0 155z",
            { { { 50, 195 }, { 50, 40 }, { 155, 40 }, { 260, 40 }, { 260, 195 } } } },
        PathCase { "moveAfterCloseFromTheStart", "M10 10 l10 0 0 10z m5 5 l1 0 0 1z",
            { { { 10, 10 }, { 20, 10 }, { 20, 20 } }, { { 15, 15 }, { 16, 15 }, { 16, 16 } } } },
        PathCase { "linesAfterARelativeMove", "m10 10 10 0 0 10z", { { { 10, 10 }, { 20, 10 }, { 20, 20 } } } },
        PathCase { "horizontalAndVertical", "M0 0 H10 V10 h-10 v-5z",
            { { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 5 } } } },
        PathCase { "drawingOnAfterClose", "M0 0 L10 0 10 10Z L0 10 5 5",
            { { { 0, 0 }, { 10, 0 }, { 10, 10 } }, { { 0, 0 }, { 0, 10 }, { 5, 5 } } } },
        PathCase { "moveAloneDrawsNothing", "M5 5 M0 0 L1 0 1 1z", { { { 0, 0 }, { 1, 0 }, { 1, 1 } } } },
        PathCase { "numbersRunTogether", "M1-2L3.5-4.5 1e1,2", { { { 1, -2 }, { 3.5, -4.5 }, { 10, 2 } } } }),
    [](const auto &info) { return std::string(info.param.name); });

// Treats the points as a closed polygon: the modulo joins the last point to the first.
// Neighbouring points must differ, since the division below uses the edge's squared length.
double distanceToPolyline(QPointF p, const Points &points)
{
    double nearest = std::numeric_limits<double>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i], b = points[(i + 1) % points.size()];
        const QPointF along = b - a;
        // Projects p onto the edge's line; the clamp keeps the foot between a and b, so beyond an
        // end the distance is to that end point.
        const double t = std::clamp(QPointF::dotProduct(p - a, along) / QPointF::dotProduct(along, along), 0.0, 1.0);
        nearest = std::min(nearest, QLineF(p, a + t * along).length());
    }
    return nearest;
}

// A relative curve's control points count from where it begins; flattened, it keeps within the tolerance.
TEST(LayeredDrawing, RelativeCurveIsFlattenedWithinTheTolerance)
{
    const LayeredDrawing drawing(drawingWithPath("M100 100 c0 300 300 300 300 0z"));
    const Contour &contour = drawing.groups()[0].shapes[0][0];
    // The closing z adds no segment of its own; only the curve is stored.
    ASSERT_EQ(contour.segments.size(), 1u);
    EXPECT_EQ(contour.segments[0].control1, QPointF(100, 400));
    EXPECT_EQ(contour.segments[0].control2, QPointF(400, 400));
    EXPECT_EQ(contour.segments[0].end, QPointF(400, 100));
    const double tolerance = 0.1;
    const Points points = contour.flattened(AffineTransform(), tolerance);
    EXPECT_GT(points.size(), 20u);
    // Evaluates the cubic directly at 1001 parameters, independently of the code that flattens it.
    // The 1e-9 leaves room for rounding.
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0, u = 1 - t;
        const QPointF onCurve = u * u * u * QPointF(100, 100) + 3 * u * u * t * QPointF(100, 400)
            + 3 * u * t * t * QPointF(400, 400) + t * t * t * QPointF(400, 100);
        EXPECT_LE(distanceToPolyline(onCurve, points), tolerance + 1e-9) << t;
    }
}

// The engine's size in points, a view box and a group's transform take a group's units to points on the drawing.
TEST(LayeredDrawing, GroupUnitsMapToPointsFromTheTopLeft)
{
    const LayeredDrawing drawing("<svg width=\"210mm\" height=\"297mm\" viewBox=\"10 20 105 148.5\">"
                                 "<g transform=\"translate(10,168.5) scale(0.5,-0.5)\"><path d=\"M0 0 L1 0 1 1z\"/>"
                                 "</g></svg>");
    EXPECT_NEAR(drawing.sizeInPoints().width(), 595.2756, 1e-4);
    EXPECT_NEAR(drawing.sizeInPoints().height(), 841.8898, 1e-4);
    // The group's transform applies first, then the page's. The origin goes to 10,168.5 in the
    // view box, which is 0,148.5 from its corner; at 210 / 105 = 2 mm a unit that is 297 mm down,
    // or 841.8898 points.
    const AffineTransform toPoints = drawing.groups()[0].transform * drawing.toPoints();
    // The group's origin is the view box's bottom left corner, and 2 of its units one of the view box's.
    const QPointF bottomLeft = toPoints.map(QPointF(0, 0)), up = toPoints.map(QPointF(0, 100));
    EXPECT_NEAR(bottomLeft.x(), 0, 1e-9);
    EXPECT_NEAR(bottomLeft.y(), 841.8898, 1e-4);
    // 100 group units are 50 view box units, each 595.2756 / 105 points; y shrinks going up
    // because the page counts down from the top.
    EXPECT_NEAR(bottomLeft.y() - up.y(), 50 * 595.2756 / 105, 1e-4);
}

} // namespace
