/*
 * Draws simple shapes with a round pen, traces them back and counts the strokes. Each Shape goes
 * through traced(), which paints it on a white 200 by 200 image, makes an ink mask of that and
 * hands the mask to centrelineStrokes. The test compares only the number of strokes and how many
 * are closed, not where they run.
 */
#include "centrelinetrace.h"
#include "inkmask.h"
#include "strokedistance.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// A drawing and the counts its trace must give; strokes includes the closed ones, so a lone ring
// is 1 and 1.
struct Shape
{
    const char *name;
    std::vector<QPolygonF> lines; // drawn with a round pen
    double width;
    int strokes; // expected
    int closed;
};

std::vector<Stroke> traced(const Shape &shape)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &line : shape.lines)
        painter.drawPolyline(line);
    // The painter must let go of the image before the mask is made from it.
    painter.end();
    ByteGrid mask = inkMask(image, image.size(), {});
    return centrelineStrokes(mask, 3, 1.0);
}

class ShapeTrace : public testing::TestWithParam<Shape>
{
};

} // namespace

// How lines meet decides how many strokes they make: a crossing is two strokes going straight through, a T is the
// bar and the stem, a ring is one closed stroke, a dot one stroke without length.
TEST_P(ShapeTrace, MakesTheStrokesAPenWould)
{
    const Shape shape = GetParam();
    const std::vector<Stroke> strokes = traced(shape);
    EXPECT_EQ(int(strokes.size()), shape.strokes);
    EXPECT_EQ(
        int(std::count_if(strokes.begin(), strokes.end(), [](const Stroke &s) { return s.closed; })), shape.closed);
}

// The dots are lines half a pixel long, which the round caps turn into discs about as wide as the
// pen. The ring repeats its first point to close; loopWithTail ends on its own second point
// instead, so it stays one open stroke. nearParallelLines have centres 8 apart and a pen of 4,
// leaving 4 pixels of white, and nearlyTouchingTee leaves the same gap: the bar's ink ends at y 42
// and the stem's cap begins at 46. These must not merge. The names become part of the tests'
// names, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTrace,
    testing::Values(Shape { "line", { QPolygonF({ QPointF(20, 30), QPointF(180, 150) }) }, 6, 1, 0 },
        Shape { "crossing",
            { QPolygonF({ QPointF(20, 100), QPointF(180, 100) }), QPolygonF({ QPointF(100, 20), QPointF(100, 180) }) },
            8, 2, 0 },
        Shape { "tee",
            { QPolygonF({ QPointF(20, 40), QPointF(180, 40) }), QPolygonF({ QPointF(100, 40), QPointF(100, 180) }) }, 8,
            2, 0 },
        Shape { "letterK",
            { QPolygonF({ QPointF(40, 20), QPointF(40, 180) }), QPolygonF({ QPointF(150, 30), QPointF(40, 130) }),
                QPolygonF({ QPointF(80, 94), QPointF(150, 180) }) },
            3, 3, 0 },
        Shape { "ring",
            { QPolygonF(
                { QPointF(100, 30), QPointF(170, 100), QPointF(100, 170), QPointF(30, 100), QPointF(100, 30) }) },
            7, 1, 1 },
        Shape { "dot", { QPolygonF({ QPointF(100, 100), QPointF(100.5, 100) }) }, 9, 1, 0 },
        Shape { "dots",
            { QPolygonF({ QPointF(40, 100), QPointF(40.5, 100) }),
                QPolygonF({ QPointF(100, 100), QPointF(100.5, 100) }),
                QPolygonF({ QPointF(160, 100), QPointF(160.5, 100) }) },
            12, 3, 0 },
        Shape { "acuteCrossing",
            { QPolygonF({ QPointF(20, 80), QPointF(180, 120) }), QPolygonF({ QPointF(20, 120), QPointF(180, 80) }) }, 4,
            2, 0 },
        Shape { "nearParallelLines",
            { QPolygonF({ QPointF(20, 96), QPointF(180, 96) }), QPolygonF({ QPointF(20, 104), QPointF(180, 104) }) }, 4,
            2, 0 },
        Shape { "nearlyTouchingTee",
            { QPolygonF({ QPointF(20, 40), QPointF(180, 40) }), QPolygonF({ QPointF(100, 48), QPointF(100, 180) }) }, 4,
            2, 0 },
        Shape { "loopWithTail",
            { QPolygonF({ QPointF(100, 180), QPointF(100, 100), QPointF(60, 60), QPointF(100, 20), QPointF(140, 60),
                QPointF(100, 100) }) },
            6, 1, 0 },
        Shape { "zigzag",
            { QPolygonF(
                { QPointF(20, 150), QPointF(60, 50), QPointF(100, 150), QPointF(140, 50), QPointF(180, 150) }) },
            6, 1, 0 }),
    [](const testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });
