#include "colourpictures.h"
#include "error.h"
#include "layereddrawing.h"
#include "reshapedrawing.h"
#include "shapeareas.h"
#include "shapesdxf.h"
#include "svgpreview.h"
#include "testsupport.h"
#include "trace.h"

#include <QColor>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Morvide;
using namespace ShapeAreas;

namespace {

const QString InkscapeNamespace = QStringLiteral("http://www.inkscape.org/namespaces/inkscape");

// A red ring round a blue disc, a green square laid over the ring's right side, on white.
QImage ringDiscAndSquare()
{
    return onWhitePaper({ 260, 200 }, [](QPainter &painter) {
        painter.setBrush(QColor(220, 20, 30));
        painter.drawEllipse(QPointF(100, 100), 70, 70);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(100, 100), 45, 45);
        painter.setBrush(QColor(20, 60, 200));
        painter.drawEllipse(QPointF(100, 100), 30, 30);
        painter.setBrush(QColor(30, 160, 60));
        painter.drawRect(155, 60, 80, 80);
    });
}

// The picture's colour trace, stacked as the engine's layers come, traced once for all the tests.
const QByteArray &stackedLayers()
{
    static const QByteArray svg = [] {
        TraceSettings settings;
        settings.colours = 3;
        settings.outputSize = *OutputSize::parse(QStringLiteral("source"));
        return trace(realEngine(), ringDiscAndSquare(), settings).svgData;
    }();
    return svg;
}

ShapeOptions cutOut()
{
    ShapeOptions options;
    options.cutOut = true;
    return options;
}

ShapeOptions allOptions()
{
    return { true, true, true };
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// Whether the pixel's neighbours in the picture differ: it lies on an edge between colours.
bool onEdge(const QImage &picture, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint near(std::clamp(x + dx, 0, picture.width() - 1), std::clamp(y + dy, 0, picture.height() - 1));
            if (channelDistance(picture.pixel(near), picture.pixel(x, y)) > 24)
                return true;
        }
    return false;
}

// The group whose colour is nearest to colour.
const ShapeGroup &groupNear(const LayeredDrawing &drawing, QRgb colour)
{
    return *std::min_element(drawing.groups().begin(), drawing.groups().end(), [&](const auto &a, const auto &b) {
        return channelDistance(a.colour, colour) < channelDistance(b.colour, colour);
    });
}

// A drawing in the engine's units, 100 by 100 of them, of a square in each colour: the first at the bottom.
QByteArray squares(const std::vector<std::pair<QByteArray, QByteArray>> &colourAndPath, const QByteArray &root = {})
{
    QByteArray svg = "<?xml version=\"1.0\" standalone=\"no\"?>\n<svg version=\"1.0\" "
                     "xmlns=\"http://www.w3.org/2000/svg\""
        + root
        + "\n width=\"10.000000pt\" height=\"10.000000pt\" "
          "viewBox=\"0 0 10.000000 10.000000\">\n";
    for (const auto &[colour, path] : colourAndPath)
        svg += "<g transform=\"translate(0.000000,10.000000) scale(0.100000,-0.100000)\"\nfill=\"" + colour
            + "\" stroke=\"none\">\n<path d=\"" + path + "\"/>\n</g>\n";
    return svg + "</svg>\n";
}

TEST(ReshapeDrawing, WithoutOptionsGivesTheDrawingByteForByte)
{
    for (const QByteArray &svg : { stackedLayers(), QByteArray("<svg><g><path d=\"Q\"/>"), QByteArray() })
        EXPECT_EQ(reshapeDrawing(svg, ShapeOptions()), svg);
}

// One colour has nothing above it to cut away: the drawing keeps its curves, byte for byte.
TEST(ReshapeDrawing, CutOutOfOneColourKeepsTheDrawing)
{
    const QByteArray one = squares({ { "#d70a53", "M50 195 c0 -73 1 -75 25 -75 24 0 25 2 25 75z" } });
    EXPECT_EQ(reshapeDrawing(one, cutOut()), one);
}

TEST(CutOut, NoTwoColoursOverlap)
{
    const LayeredDrawing stacked(stackedLayers()), cut(reshapeDrawing(stackedLayers(), cutOut()));
    ASSERT_EQ(cut.groups().size(), 3u);
    double stackedOverlap = 0;
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j) {
            stackedOverlap += areaOf(
                combined(ClipperLib::ctIntersection, groupArea(stacked.groups()[i]), groupArea(stacked.groups()[j])));
            // In square tenths of a pixel: a hundredth of a square pixel at most.
            EXPECT_LT(
                areaOf(combined(ClipperLib::ctIntersection, groupArea(cut.groups()[i]), groupArea(cut.groups()[j]))),
                1.0)
                << i << ' ' << j;
        }
    // The layers do overlap as the engine stacks them, by more than a pixel's width along the edges they share.
    EXPECT_GT(stackedOverlap, 10000);
}

TEST(CutOut, CoversWhatTheStackedLayersCover)
{
    const LayeredDrawing stacked(stackedLayers()), cut(reshapeDrawing(stackedLayers(), cutOut()));
    const ClipperLib::Paths before = drawingArea(stacked), after = drawingArea(cut);
    // Apart only by the flattening of the curves, a fortieth of a pixel at most along the edges.
    EXPECT_LT(areaOf(combined(ClipperLib::ctXor, before, after)), 1e-3 * areaOf(before));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(cut.groups()[i].colour, stacked.groups()[i].colour) << i;
}

// Only along edges do pixels differ, where the colours on either side no longer reach under each other.
TEST(CutOut, RendersAsTheStackedLayers)
{
    const QImage stacked = renderSvgPreview(stackedLayers());
    const QImage cut = renderSvgPreview(reshapeDrawing(stackedLayers(), cutOut()));
    ASSERT_EQ(cut.size(), stacked.size());
    int differing = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) {
            const int distance = channelDistance(cut.pixel(x, y), stacked.pixel(x, y));
            if (distance <= 8)
                continue;
            ++differing;
            EXPECT_TRUE(onEdge(stacked, x, y)) << x << ' ' << y;
            EXPECT_LT(distance, 128) << x << ' ' << y;
        }
    EXPECT_LT(differing, cut.width() * cut.height() / 50);
}

// The ring is one shape with its hole, the disc within it one of its own, and so is the square.
TEST(CutOut, EachShapeIsAPathOfItsOwn)
{
    const QByteArray svg = reshapeDrawing(stackedLayers(), cutOut());
    const LayeredDrawing cut(svg);
    const ShapeGroup &ring = groupNear(cut, qRgb(220, 20, 30)), &disc = groupNear(cut, qRgb(20, 60, 200)),
                     &square = groupNear(cut, qRgb(30, 160, 60));
    ASSERT_EQ(ring.shapes.size(), 1u);
    EXPECT_EQ(ring.shapes[0].size(), 2u);
    ASSERT_EQ(disc.shapes.size(), 1u);
    EXPECT_EQ(disc.shapes[0].size(), 1u);
    ASSERT_EQ(square.shapes.size(), 1u);
    EXPECT_EQ(square.shapes[0].size(), 1u);
    EXPECT_EQ(svg.count("<path "), 3);
    // Polylines, not curves.
    static const QRegularExpression data(QStringLiteral("<path d=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &path : data.globalMatch(QString::fromUtf8(svg)))
        EXPECT_FALSE(path.capturedView(1).contains(u'c', Qt::CaseInsensitive));
}

// A square over a smaller one leaves nothing of it, and a ring over a square cuts an island out of its hole.
// Where the layers' edges differ by less than a pixel, the lower layer's thin strip along them goes: a tenth of a pixel
// wide, a sliver no cutter cuts; a pixel wide, a piece it does.
TEST(CutOut, DropsSliversNarrowerThanAQuarterOfAPixel)
{
    for (const auto &[edge, kept] :
        { std::pair("M0 0 L99 0 99 100 0 100z", 0u), std::pair("M0 0 L90 0 90 100 0 100z", 1u) }) {
        const LayeredDrawing cut(
            reshapeDrawing(squares({ { "#ff0000", "M0 0 L100 0 100 100 0 100z" }, { "#0000ff", edge } }), cutOut()));
        EXPECT_EQ(cut.groups()[0].shapes.size(), kept) << edge;
    }
}

// A photograph's layers take seconds to cut out: Stop is answered between them.
TEST(CutOut, EndsWhenCancelled)
{
    const std::atomic<bool> cancel = true;
    EXPECT_THROW(reshapeDrawing(stackedLayers(), cutOut(), &cancel), Cancelled);
}

TEST(CutOut, HiddenLayerKeepsAnEmptyGroupAndAnIslandIsAShapeOfItsOwn)
{
    const QByteArray square = "M0 0 L100 0 100 100 0 100z",
                     ring = "M20 20 L80 20 80 80 20 80z M40 40 L40 60 60 60 60 40z";
    const LayeredDrawing hidden(
        reshapeDrawing(squares({ { "#ff0000", "M10 10 L90 10 90 90 10 90z" }, { "#0000ff", square } }), cutOut()));
    ASSERT_EQ(hidden.groups().size(), 2u);
    EXPECT_TRUE(hidden.groups()[0].shapes.empty());
    EXPECT_EQ(hidden.groups()[1].shapes.size(), 1u);

    const LayeredDrawing island(reshapeDrawing(squares({ { "#ff0000", square }, { "#0000ff", ring } }), cutOut()));
    const std::vector<std::vector<Contour>> &shapes = island.groups()[0].shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].size(), 2u);
    EXPECT_EQ(shapes[1].size(), 1u);
    EXPECT_NEAR(areaOf(groupArea(island.groups()[0])), 100 * 100 - 60 * 60 + 20 * 20, 1e-6);
}

// Layers that enclose nothing, an empty path or one along a line, as a fully transparent picture's colour trace gives
// them: cut out, they stay empty groups, and the layers below keep their shapes.
TEST(CutOut, LayersThatEncloseNothingStayEmpty)
{
    const QByteArray square = "M0 0 L100 0 100 100 0 100z", line = "M0 0 L100 100z";
    const struct
    {
        const char *name;
        std::vector<std::pair<QByteArray, QByteArray>> layers;
        std::vector<double> areas;
    } cases[] = {
        { "all empty", { { "#ff0000", "" }, { "#0000ff", "" } }, { 0, 0 } },
        { "the top one empty", { { "#ff0000", square }, { "#0000ff", "" } }, { 100 * 100, 0 } },
        { "the top one a line", { { "#ff0000", square }, { "#0000ff", line } }, { 100 * 100, 0 } },
        { "only lines", { { "#ff0000", line }, { "#0000ff", line } }, { 0, 0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LayeredDrawing cut(reshapeDrawing(squares(c.layers), cutOut()));
        ASSERT_EQ(cut.groups().size(), c.areas.size());
        for (size_t k = 0; k < c.areas.size(); ++k)
            EXPECT_NEAR(areaOf(groupArea(cut.groups()[k])), c.areas[k], 1e-6) << k;
    }
}

struct HairlineCase
{
    const char *name;
    QByteArray root; // the root's size and view box
    QByteArray transform;
    double width; // 0.1 mm in the group's units
};

void PrintTo(const HairlineCase &c, std::ostream *os)
{
    *os << c.name;
}

class Outlines : public testing::TestWithParam<HairlineCase>
{
};

TEST_P(Outlines, AreHairlinesOfATenthOfAMillimetre)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + GetParam().root + "><g transform=\""
        + GetParam().transform + "\" fill=\"#d70a53\" stroke=\"none\"><path d=\"M0 0 L10 0 10 10z\"/></g></svg>";
    ShapeOptions options;
    options.outlines = true;
    QXmlStreamReader xml(reshapeDrawing(svg, options));
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"g")) { }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QXmlStreamAttributes attributes = xml.attributes();
    EXPECT_EQ(attributes.value(QLatin1String("fill")), u"none");
    EXPECT_EQ(attributes.value(QLatin1String("stroke")), u"#d70a53");
    EXPECT_NEAR(attributes.value(QLatin1String("stroke-width")).toDouble(), GetParam().width, GetParam().width * 1e-5);
    EXPECT_EQ(attributes.value(QLatin1String("transform")), QString::fromLatin1(GetParam().transform));
}

INSTANTIATE_TEST_SUITE_P(Cases, Outlines,
    testing::Values(HairlineCase { "engineAt72Dpi", "width=\"40pt\" height=\"30pt\" viewBox=\"0 0 40 30\"",
                        "translate(0.000000,30.000000) scale(0.100000,-0.100000)", 72 / 25.4 / 0.1 * 0.1 },
        HairlineCase { "pageInMillimetres", "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 595.275591 841.889764\"",
            "translate(0,841.889764) scale(0.12,-0.12)", 0.1 * 72 / 25.4 / 0.12 },
        HairlineCase { "viewBoxOfHalfPoints", "width=\"100pt\" height=\"75pt\" viewBox=\"0 0 200 150\"",
            "scale(0.2,-0.05)", 0.1 * 72 / 25.4 / (0.5 * 0.1) },
        HairlineCase { "pixelsWithoutViewBox", "width=\"400\" height=\"300\"", "scale(1)", 0.1 * 72 / 25.4 / 0.75 }),
    [](const auto &info) { return std::string(info.param.name); });

// Cut out first, then outlined: the square's inside is left white, its edge drawn in its colour.
TEST(Outlines, DrawOnlyTheEdgesOfTheCutOutShapes)
{
    ShapeOptions options = cutOut();
    options.outlines = true;
    const QByteArray svg = reshapeDrawing(stackedLayers(), options);
    EXPECT_EQ(svg.count("fill=\"none\""), 3);
    const QImage drawn = renderSvgPreview(svg);
    // Across the square's middle: white within, a faint green line at its right edge (x = 235).
    for (int x = 160; x < 230; ++x)
        EXPECT_EQ(drawn.pixel(x, 100), qRgb(255, 255, 255)) << x;
    QRgb edge = qRgb(255, 255, 255);
    for (int x = 230; x < 240; ++x)
        edge = qRed(drawn.pixel(x, 100)) < qRed(edge) ? drawn.pixel(x, 100) : edge;
    EXPECT_LT(qRed(edge), 235);
    EXPECT_GT(qGreen(edge) - qRed(edge), 20);
}

// Each colour's group is an Inkscape layer named after its colour, in the namespace the root declares.
TEST(Separate, NamesEachGroupAfterItsColour)
{
    ShapeOptions options;
    options.separate = true;
    const QByteArray svg = reshapeDrawing(stackedLayers(), options);
    const LayeredDrawing drawing(svg);
    QStringList expected;
    for (const ShapeGroup &group : drawing.groups())
        expected.append(QStringLiteral("colour-") + QColor(group.colour).name().mid(1));
    QStringList ids, labels;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"g")
            continue;
        ids.append(xml.attributes().value(QLatin1String("id")).toString());
        labels.append(xml.attributes().value(InkscapeNamespace, QLatin1String("label")).toString());
        EXPECT_EQ(xml.attributes().value(InkscapeNamespace, QLatin1String("groupmode")), u"layer");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(svg.count("xmlns:inkscape="), 1);
    // The shapes stay as the engine drew them.
    EXPECT_EQ(svg.count("<path "), stackedLayers().count("<path "));
}

// A colour twice gets a number; a root that already declares Inkscape's namespace is left to declare it once.
TEST(Separate, ColourTwiceGetsANumberAndTheNamespaceIsDeclaredOnce)
{
    const QByteArray square = "M0 0 L100 0 100 100 0 100z";
    const QByteArray svg = squares({ { "#ff0000", square }, { "#00ff00", square }, { "#FF0000", square } },
        " xmlns:inkscape=\"" + InkscapeNamespace.toLatin1() + "\"");
    ShapeOptions options;
    options.separate = true;
    const QByteArray separated = reshapeDrawing(svg, options);
    EXPECT_EQ(separated.count("xmlns:inkscape="), 1);
    QStringList ids;
    QXmlStreamReader xml(separated);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"g")
            ids.append(xml.attributes().value(QLatin1String("id")).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(ids, QStringList({ "colour-ff0000", "colour-00ff00", "colour-ff0000-2" }));
}

// An empty layer may close its own start tag; reshaped, it is still a group of its own, named and outlined.
TEST(ReshapeDrawing, EmptyGroupThatClosesItselfStaysAGroup)
{
    const QByteArray svg
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"10pt\" viewBox=\"0 0 10 10\">"
          "<g fill=\"#ff0000\"/><g fill=\"#0000ff\"><path d=\"M0 0 L10 0 10 10z\"/></g></svg>";
    const QByteArray reshaped = reshapeDrawing(svg, allOptions());
    const LayeredDrawing drawing(reshaped);
    ASSERT_EQ(drawing.groups().size(), 2u);
    EXPECT_TRUE(drawing.groups()[0].shapes.empty());
    EXPECT_EQ(drawing.groups()[1].shapes.size(), 1u);
    for (const ShapeGroup &group : drawing.groups())
        EXPECT_TRUE(group.outlined);
    EXPECT_TRUE(reshaped.contains("id=\"colour-ff0000\"")) << reshaped.constData();
    EXPECT_TRUE(reshaped.contains("id=\"colour-0000ff\"")) << reshaped.constData();
}

struct MalformedCase
{
    const char *name;
    QByteArray svg;
};

void PrintTo(const MalformedCase &c, std::ostream *os)
{
    *os << c.name;
}

class MalformedDrawing : public testing::TestWithParam<MalformedCase>
{
};

// Neither reshaped nor written as DXF: an error that says why, never a crash nor shapes made up.
TEST_P(MalformedDrawing, IsAnError)
{
    EXPECT_THROW(reshapeDrawing(GetParam().svg, allOptions()), Error);
    EXPECT_THROW(shapesDxf(GetParam().svg), Error);
}

QByteArray withPath(const QByteArray &data)
{
    return squares({ { "#000000", data } });
}

QByteArray withGroup(const QByteArray &attributes)
{
    return "<svg width=\"10pt\" height=\"10pt\" viewBox=\"0 0 10 10\"><g " + attributes
        + "><path d=\"M0 0 L10 0 10 10z\"/></g></svg>";
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedDrawing,
    testing::Values(MalformedCase { "truncatedPathData", withPath("M10 20 L30") },
        MalformedCase { "unknownCommand", withPath("M1 2 Q3 4 5 6") },
        MalformedCase { "numberAfterClose", withPath("M1 2 L3 4 5 6Z 7 8") },
        MalformedCase { "drawsBeforeMoving", withPath("L3 4 5 6z") },
        MalformedCase { "notANumber", withPath("M1 2 L3 x 5 6z") },
        MalformedCase { "hugeCoordinate", withPath("M1e300 0 L1 1 2 2z") },
        MalformedCase { "overflowingCoordinate", withPath("M1e999 0 L1 1 2 2z") },
        MalformedCase { "relativeStepsBeyondRange", withPath("M900000000 0 l900000000 0 0 1z") },
        MalformedCase {
            "pathOutsideAGroup", "<svg width=\"10pt\" height=\"10pt\"><path d=\"M0 0 L10 0 10 10z\"/></svg>" },
        MalformedCase { "noGroup", "<svg width=\"10pt\" height=\"10pt\"><metadata>nothing</metadata></svg>" },
        MalformedCase { "groupInAGroup", "<svg width=\"10pt\" height=\"10pt\"><g><g/></g></svg>" },
        MalformedCase { "truncatedXml", squares({ { "#000000", "M0 0 L10 0 10 10z" } }).chopped(30) },
        MalformedCase { "notSvg", "<html><g><path d=\"M0 0 L10 0 10 10z\"/></g></html>" },
        MalformedCase { "empty", "" },
        MalformedCase { "sizeNoLength", "<svg width=\"wide\" height=\"10pt\"><g/></svg>" },
        MalformedCase { "viewBoxOfThreeNumbers", "<svg width=\"10pt\" height=\"10pt\" viewBox=\"0 0 10\"><g/></svg>" },
        MalformedCase { "transformUnreadable", withGroup("transform=\"skewX(30)\" fill=\"#000000\"") },
        MalformedCase { "transformOfHugeScale", withGroup("transform=\"scale(1e400)\" fill=\"#000000\"") },
        MalformedCase { "colourUnreadable", withGroup("fill=\"#12345g\"") }),
    [](const auto &info) { return std::string(info.param.name); });

// Cut off anywhere, a real drawing is an error or a drawing, never a crash.
TEST(MalformedDrawing, CutOffAnywhere)
{
    const QByteArray svg = stackedLayers();
    for (qsizetype length = 0; length < svg.size(); length += std::max<qsizetype>(1, svg.size() / 300)) {
        try {
            reshapeDrawing(svg.left(length), allOptions());
            shapesDxf(svg.left(length));
        } catch (const Error &) { }
    }
}

} // namespace
