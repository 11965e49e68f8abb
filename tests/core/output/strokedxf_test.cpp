/*
 * Tests strokes, open or closed lines with a width, on their way into DXF and back out of SVG.
 * Strokes given in pixels are written as SVG, wrapped as a trace result and saved by the same call
 * for every format; ezdxf reads the DXF and the outcome is held against millimetres worked out by
 * hand. Other tests check that formats without open paths are refused, that the SVG reader returns
 * the strokes written, and that it rejects malformed drawings. The bitmap's size and the drawing's
 * size are shared constants, and the expected figures hold only for that pair.
 */
#include "drawingformats.h"
#include "engineargs.h"
#include "error.h"
#include "ezdxfreader.h"
#include "saving.h"
#include "strokedrawing.h"
#include "strokedxf.h"
#include "strokesvgreader.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Morvide;

namespace {

// A bitmap of 200 x 100 pixels drawn 210 mm wide: 1.05 mm a pixel, 105 mm tall.
const QSize Bitmap(200, 100);
constexpr double MillimetresPerPixel = 1.05;
constexpr double HeightMillimetres = 105;
// SVG sizes are in points, 72 to the inch: 210 by 105 mm are about 595.28 by 297.64 points.
const QSizeF DrawingPoints = QSizeF(210, 105) * (72 / 25.4);

// Builds a stroke of straight segments, one to each corner. Their control points stay at zero, as
// a straight segment has no use for them; with no corners the stroke is its start alone, a dot.
Stroke stroke(QPointF start, const std::vector<QPointF> &corners, bool closed, double width)
{
    Stroke made { start, {}, closed, width };
    for (const QPointF &corner : corners)
        made.segments.push_back({ {}, {}, corner, true });
    return made;
}

// Where a pixel of the bitmap is on the DXF drawing: in millimetres, y upwards.
QPointF onDrawing(QPointF pixel)
{
    // Pixel (20, 30) lands at 20 * 1.05 = 21 across and 105 - 30 * 1.05 = 73.5 up.
    return { pixel.x() * MillimetresPerPixel, HeightMillimetres - pixel.y() * MillimetresPerPixel };
}

QPointF pointOf(const QJsonValue &value)
{
    return { value.toArray().at(0).toDouble(), value.toArray().at(1).toDouble() };
}

// Keeps the order of the polyline's corners, which the tests compare one by one.
std::vector<QPointF> pointsOf(const QJsonObject &entity)
{
    std::vector<QPointF> points;
    for (const QJsonValue &point : entity.value("points").toArray())
        points.push_back(pointOf(point));
    return points;
}

QString listed(const QJsonValue &messages)
{
    QStringList lines;
    for (const QJsonValue &message : messages.toArray())
        lines << message.toString();
    return lines.join(u'\n');
}

// A stroke paired with the polyline it must become. The expected side is written out in numbers,
// not computed with onDrawing, so a mistake in that function cannot hide one in the DXF.
struct StrokeCase
{
    const char *name;
    Stroke stroke; // in the bitmap's pixels
    std::vector<QPointF> points; // the polyline's, in millimetres
    bool closed;
    double width; // millimetres
};

// A line across, a square loop and a dot, each at a known place.
const std::vector<StrokeCase> &strokeCases()
{
    // The loop's last corner returns to its start, yet its polyline has four points, as the closed
    // flag stands for the way back. The dot has no length and becomes two equal points, (10, 90)
    // giving (10.5, 10.5) twice. Widths scale like the rest: 4 pixels are 4.2 mm.
    static const std::vector<StrokeCase> cases {
        { "line", stroke({ 20, 30 }, { { 180, 30 } }, false, 4), { { 21, 73.5 }, { 189, 73.5 } }, false, 4.2 },
        { "loop", stroke({ 100, 60 }, { { 140, 60 }, { 140, 90 }, { 100, 90 }, { 100, 60 } }, true, 2),
            { { 105, 42 }, { 147, 42 }, { 147, 10.5 }, { 105, 10.5 } }, true, 2.1 },
        { "dot", stroke({ 10, 90 }, {}, false, 6), { { 10.5, 10.5 }, { 10.5, 10.5 } }, false, 6.3 },
    };
    return cases;
}

// Fills in by hand the result a centreline trace would give, so that the strokes are known
// exactly. The traced and the source size are the same bitmap, which leaves 1.05 mm a pixel as the
// only scale.
TraceResult strokesDrawing(const std::vector<Stroke> &strokes)
{
    TraceResult drawing;
    drawing.svgData = strokeSvg(strokes, Bitmap, DrawingPoints, qRgb(0x20, 0x40, 0x60));
    drawing.engineArgs = engineArgumentTemplate(3, 1);
    drawing.traceWidth = Bitmap.width();
    drawing.traceHeight = Bitmap.height();
    drawing.sourceSize = Bitmap;
    // Marks the drawing as one of strokes, the kind whose formats are limited to those with open
    // paths.
    drawing.strokes = true;
    drawing.paths = int(strokes.size());
    return drawing;
}

// The base needs nothing but a temporary directory, so the test of refused formats runs where
// ezdxf is not installed. The directory and its files go when the fixture does.
class StrokeDxf : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Saved as the window and the command line save it, read back by ezdxf.
    QJsonObject savedAndRead(const std::vector<Stroke> &strokes)
    {
        // The source picture is null: a drawing of strokes is saved from its SVG.
        saveResult(path("drawing.dxf"), realEngine(), QImage(), strokesDrawing(strokes));
        EzdxfReader reader;
        const QJsonObject read = reader.read(path("drawing.dxf"));
        // These are EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value. After a failed read the callers go on with an empty object and
        // stop at their own count of the entities.
        EXPECT_FALSE(read.isEmpty()) << reader.why().toStdString();
        EXPECT_EQ(listed(read.value("errors")), QString());
        EXPECT_EQ(listed(read.value("fixes")), QString());
        EXPECT_EQ(listed(read.value("mended")), QString());
        return read;
    }

    QTemporaryDir dir;
};

// Adds the check for ezdxf to the temporary directory, for the tests that read the file back.
class StrokeDxfReadBack : public StrokeDxf
{
protected:
    void SetUp() override
    {
        StrokeDxf::SetUp();
        if (!EzdxfReader::installed())
            GTEST_SKIP() << "python3-ezdxf is not installed";
    }
};

} // namespace

// AutoCAD 2000's polylines in millimetres, the extents the drawing's size, each stroke where it was drawn with y
// upwards, as wide as it was, closed round a loop.
TEST_F(StrokeDxfReadBack, PolylinesInMillimetresWhereTheStrokesAre)
{
    std::vector<Stroke> strokes;
    for (const StrokeCase &c : strokeCases())
        strokes.push_back(c.stroke);
    const QJsonObject read = savedAndRead(strokes);
    EXPECT_EQ(read.value("version").toString(), "AC1015");
    EXPECT_EQ(read.value("insunits").toInt(), 4);
    // 1 stands for metric measurement in DXF, alongside the millimetres of the units.
    EXPECT_EQ(read.value("measurement").toInt(), 1);
    EXPECT_EQ(pointOf(read.value("extmin")), QPointF(0, 0));
    const QPointF extents = pointOf(read.value("extmax"));
    EXPECT_NEAR(extents.x(), 210, 0.001);
    EXPECT_NEAR(extents.y(), HeightMillimetres, 0.001);

    const QJsonArray entities = read.value("entities").toArray();
    // One entity for each stroke, in the order the strokes were given, which lets the loop pair
    // them by index.
    ASSERT_EQ(entities.size(), qsizetype(strokeCases().size()));
    for (size_t i = 0; i < strokeCases().size(); ++i) {
        const StrokeCase &c = strokeCases()[i];
        const QJsonObject entity = entities.at(qsizetype(i)).toObject();
        EXPECT_EQ(entity.value("type").toString(), "LWPOLYLINE") << c.name;
        EXPECT_EQ(entity.value("layer").toString(), "strokes") << c.name;
        EXPECT_EQ(entity.value("closed").toBool(), c.closed) << c.name;
        EXPECT_NEAR(entity.value("width").toDouble(), c.width, 0.001) << c.name;
        const std::vector<QPointF> points = pointsOf(entity);
        // Fatal, as the loop below indexes the expected points by the count of those read.
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t p = 0; p < points.size(); ++p)
            EXPECT_LT(QLineF(points[p], c.points[p]).length(), 0.001)
                << c.name << " point " << p << ": " << points[p].x() << ", " << points[p].y();
    }
}

// A curve becomes a polyline that keeps within the tolerance of it all along: its corners on the curve, and the
// middles of its pieces, where a chord strays furthest, no further from it.
TEST_F(StrokeDxfReadBack, CurvesAreFlattenedWithinTheTolerance)
{
    // An arch from (20, 80) to (180, 80) whose controls pull it up to y = 27.5 halfway, at x =
    // 100. No part of it is straight, so a single chord could not pass.
    Stroke arch { { 20, 80 }, {}, false, 3 };
    arch.segments.push_back({ { 20, 10 }, { 180, 10 }, { 180, 80 }, false });
    const QJsonObject read = savedAndRead({ arch });
    const QJsonArray entities = read.value("entities").toArray();
    ASSERT_EQ(entities.size(), 1);
    const std::vector<QPointF> points = pointsOf(entities.at(0).toObject());
    // Two points make the first piece; with fewer, front() and back() or the loop below would have
    // nothing to check.
    ASSERT_GE(points.size(), 2u);

    std::vector<QPointF> curve; // finely, in millimetres
    // Moving, scaling and flipping the four defining points does the same to the whole Bezier
    // curve, so it can be sampled directly in millimetres.
    const QPointF p0 = onDrawing(arch.start), c1 = onDrawing(arch.segments[0].control1),
                  c2 = onDrawing(arch.segments[0].control2), p3 = onDrawing(arch.segments[0].end);
    // The curve runs at most 252 mm for each unit of t, so neighbouring samples are no more than
    // about 0.0025 mm apart.
    constexpr int Samples = 100000;
    for (int i = 0; i <= Samples; ++i) {
        const double t = double(i) / Samples, s = 1 - t;
        curve.push_back(s * s * s * p0 + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * p3);
    }
    // Looks through all the samples for the nearest. The distance to a sample is never less than
    // that to the curve, so the result may be slightly too large but not too small, which is why
    // the limits below add the sampling allowance.
    auto offCurve = [&](QPointF p) {
        double nearest = 1e9;
        for (const QPointF &q : curve)
            nearest = std::min(nearest, QLineF(p, q).length());
        return nearest;
    };
    EXPECT_LT(QLineF(points.front(), p0).length(), 0.001);
    EXPECT_LT(QLineF(points.back(), p3).length(), 0.001);
    const double sampling = 0.005; // the samples' own spacing, a few thousandths of a millimetre
    // Runs over the pieces, so the last corner is left out here; it has been compared with the
    // curve's end above.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        EXPECT_LT(offCurve(points[i]), sampling) << "corner " << i;
        EXPECT_LT(offCurve((points[i] + points[i + 1]) / 2), StrokeDxfTolerance + sampling) << "piece " << i;
    }
}

// A drawing of strokes lists DXF with the formats that hold open paths; each other one is refused with a plain
// message naming those, and nothing is written.
TEST_F(StrokeDxf, FormatsWithoutOpenPathsAreRefusedNamingThoseWithThem)
{
    const TraceResult drawing = strokesDrawing(std::vector<Stroke> { strokeCases()[0].stroke });
    QStringList listed;
    for (const DrawingFormat &format : formatsFor(drawing))
        listed << format.extension;
    // The order counts too: it is the one in which the refusal's message names the formats.
    EXPECT_EQ(listed, QStringList({ "svg", "svgz", "pdf", "eps", "ps", "dxf" }));
    for (const DrawingFormat &format : drawingFormats()) {
        if (listed.contains(format.extension))
            continue;
        const QString name = QStringLiteral("drawing.") + format.extension;
        // A format outside the list must throw Refusal. Coming back from the save is reported as a
        // failure, and the loop goes on to the next format.
        try {
            saveResult(path(name), realEngine(), QImage(), drawing);
            ADD_FAILURE() << name.toStdString() << " was written";
        } catch (const Refusal &refusal) {
            EXPECT_EQ(refusal.message(),
                QStringLiteral("A drawing of strokes cannot be saved as %1, a format without open paths: save it as "
                               "SVG, SVGZ, PDF, EPS, PS or DXF, or trace it without Centreline")
                    .arg(format.extension.toUpper()));
        }
    }
    // Looks at the whole directory and not just at the names tried, so a leftover under another
    // name would show as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The strokes' SVG reads back as the strokes it was written from, to its hundredths of a pixel.
TEST(StrokeSvgReader, ReadsBackWhatStrokeSvgWrote)
{
    std::vector<Stroke> strokes;
    for (const StrokeCase &c : strokeCases())
        strokes.push_back(c.stroke);
    // Adds what the straight cases lack: a curve, fractions, a negative coordinate, and two lines
    // in a row after the curve, so that a change of segment kind and a repeat are both read back.
    Stroke curved { { 1.234, 5.678 }, {}, false, 2.5 };
    curved.segments.push_back({ { 10.5, -3.25 }, { 20, 30 }, { 40.125, 50 }, false });
    curved.segments.push_back({ {}, {}, { 60, 70 }, true });
    curved.segments.push_back({ {}, {}, { 80, 75 }, true });
    strokes.push_back(curved);

    const StrokeDrawing read = readStrokeSvg(strokeSvg(strokes, Bitmap, DrawingPoints, qRgb(0x20, 0x40, 0x60)));
    EXPECT_NEAR(read.size.width(), DrawingPoints.width(), 1e-5);
    EXPECT_NEAR(read.size.height(), DrawingPoints.height(), 1e-5);
    // The scale is points a pixel, 595.28 / 200, about 2.976, and the same down the drawing. The
    // strokes come back in pixels, with the scale beside them and not applied.
    EXPECT_NEAR(read.scale.x(), DrawingPoints.width() / Bitmap.width(), 1e-8);
    EXPECT_NEAR(read.scale.y(), DrawingPoints.height() / Bitmap.height(), 1e-8);
    EXPECT_EQ(read.colour, qRgb(0x20, 0x40, 0x60));
    ASSERT_EQ(read.strokes.size(), strokes.size());
    // Rounding to hundredths moves a coordinate by up to 0.005, so a point by up to about 0.0071
    // on the diagonal, within the 0.01 allowed. 1.234, for one, may come back as 1.23.
    auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 0.01; };
    for (size_t i = 0; i < strokes.size(); ++i) {
        const Stroke &written = strokes[i], &back = read.strokes[i];
        EXPECT_TRUE(near(back.start, written.start)) << i;
        EXPECT_EQ(back.closed, written.closed) << i;
        EXPECT_NEAR(back.width, written.width, 0.005) << i;
        ASSERT_EQ(back.segments.size(), written.segments.size()) << i;
        for (size_t s = 0; s < written.segments.size(); ++s) {
            const StrokeSegment &a = written.segments[s], &b = back.segments[s];
            EXPECT_EQ(b.straight, a.straight) << i << '/' << s;
            EXPECT_TRUE(near(b.end, a.end)) << i << '/' << s;
            // Control points are compared for curves alone, since those of a straight segment
            // carry nothing.
            if (!a.straight) {
                EXPECT_TRUE(near(b.control1, a.control1) && near(b.control2, a.control2)) << i << '/' << s;
            }
        }
    }
}

// A malformed drawing and a piece of the message that must come of it.
struct UnreadableCase
{
    const char *name;
    QByteArray svg;
    const char *says;
};

void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableStrokeSvg : public testing::TestWithParam<UnreadableCase>
{
};

// Anything but a drawing of strokes is an error that says what is wrong, never strokes made up.
TEST_P(UnreadableStrokeSvg, IsAnErrorSayingWhy)
{
    // Succeeding is the failure here. An exception of another type is not caught and fails the
    // test through GoogleTest.
    try {
        readStrokeSvg(GetParam().svg);
        ADD_FAILURE() << "read";
    } catch (const Error &error) {
        // The fixed beginning tells the user which step failed; the part checked next tells the
        // cause.
        EXPECT_TRUE(error.message().startsWith("The drawing of strokes cannot be read: ")) << error.what();
        EXPECT_TRUE(error.message().contains(GetParam().says)) << error.what();
    }
}

// Wraps path data in a drawing with its size, scale, colour and stroke width all given, so that
// the data is the one thing left to object to.
QByteArray withPath(const QByteArray &data)
{
    return "<svg width=\"20pt\" height=\"10pt\"><g transform=\"scale(0.5,0.5)\" stroke=\"#000000\">"
           "<path stroke-width=\"1\" d=\""
        + data + "\"/></g></svg>";
}

// The path cases pin down a narrow grammar. "l" is refused because coordinates are absolute. "Z"
// ends the stroke, so in "M1 2L3 4ZL5 6" the second "L" has none to extend, and bare numbers after
// "Z" do not continue the line before it. "L3" lacks its y, which is reported as an empty
// coordinate.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableStrokeSvg,
    testing::Values(UnreadableCase { "brokenXml", "<svg width=\"20pt\" height=\"10pt\"><g", "" },
        UnreadableCase {
            "sizeInPixels", "<svg width=\"20\" height=\"10\"/>", "its width \"20\" is no length in points" },
        UnreadableCase { "noScale", "<svg width=\"20pt\" height=\"10pt\"><g stroke=\"#000000\"/></svg>", "no scale" },
        UnreadableCase { "relativeLine", withPath("M1 2l3 4"), "the command \"l\"" },
        UnreadableCase { "lineBeforeMove", withPath("L3 4"), "\"L\" with no stroke begun" },
        UnreadableCase { "lineAfterClose", withPath("M1 2L3 4ZL5 6"), "\"L\" with no stroke begun" },
        UnreadableCase { "numberAfterClose", withPath("M1 2L3 4Z 5 6"), "a number where a command belongs" },
        UnreadableCase { "oddCoordinates", withPath("M1 2L3"), "a coordinate \"\" is no number" },
        UnreadableCase { "widthNotANumber",
            "<svg width=\"20pt\" height=\"10pt\"><g transform=\"scale(1,1)\" "
            "stroke=\"#000\"><path stroke-width=\"thin\" d=\"M1 2\"/></g></svg>",
            "a stroke's width \"thin\" is no number" }),
    [](const auto &info) { return std::string(info.param.name); });
