/*
 * Checks the DXF made from drawings of filled shapes by following known pictures to known
 * millimetres. A page painted in code is traced, reshaped as each parameterised case asks and
 * written as DXF; ezdxf then reads the file back, and its account is compared with the shapes
 * parsed from the same SVG. The traced SVG is shared between the cases, which differ only in how
 * they reshape it. A smaller test at the end starts from a hand-written SVG and takes the DXF text
 * apart itself, so it runs without ezdxf.
 */
#include "error.h"
#include "ezdxfreader.h"
#include "layereddrawing.h"
#include "reshapedrawing.h"
#include "shapesdxf.h"
#include "testsupport.h"
#include "trace.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Morvide;

namespace {

// An inch of 25.4 mm over 600 pixels, about 0.0423 mm a pixel: the page's 4960 pixels across come
// to 209.97 mm.
constexpr double MillimetresPerPixel = 25.4 / 600;

// Pixels count downwards from the page's top, DXF millimetres upwards from its bottom: pixel (900,
// 1400) becomes about (38.1, 237.7).
QPointF onPage(QPointF pixel)
{
    return { pixel.x() * MillimetresPerPixel, 297 - pixel.y() * MillimetresPerPixel };
}

// An A4 page scanned at 600 dpi: a red disc, a blue frame with a hole, a green triangle across the frame.
QImage colourPage()
{
    QImage page(4960, 7016, QImage::Format_RGB888);
    // 600 dots an inch are 23622 a metre. The trace asks for the source's size, so the millimetres
    // expected of the DXF depend on this resolution.
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen the disc ends at its radius of 600 pixels; a pen's width would push out the
    // bounds checked at the end of the page test.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 20, 30));
    painter.drawEllipse(QPointF(1500, 2000), 600, 600);
    painter.setBrush(QColor(20, 60, 200));
    painter.drawRect(2600, 3000, 1800, 2400);
    // White over the blue leaves a frame 400 pixels wide. The order of painting matters: the
    // triangle comes last and covers the frame's lower left corner.
    painter.setBrush(Qt::white);
    painter.drawRect(3000, 3400, 1000, 1600);
    painter.setBrush(QColor(30, 160, 60));
    painter.drawPolygon(QPolygonF({ QPointF(800, 6500), QPointF(2000, 4200), QPointF(3400, 6500) }));
    return page;
}

const QByteArray &tracedPage()
{
    // A static, so the page is traced on the first call and the later cases get the same bytes.
    static const QByteArray svg = [] {
        TraceSettings settings;
        settings.colours = 3;
        // Traced from a bitmap of a fifth of the page's pixels across, which the drawing's size does not change.
        settings.smoothing = 80;
        settings.outputSize = *OutputSize::parse(QStringLiteral("source"));
        return trace(realEngine(), colourPage(), settings).svgData;
    }();
    return svg;
}

// Joined into one string, the messages can be compared with an empty one, and a failure then
// prints what they say.
QString listed(const QJsonValue &value)
{
    QStringList items;
    for (const QJsonValue &item : value.toArray())
        items.append(item.toString());
    return items.join(u"; ");
}

// The largest difference in a single channel: (220, 20, 30) and (210, 24, 30) are 10 apart.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

struct PageCase
{
    const char *name;
    ShapeOptions options;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShapesDxfOfAPage : public testing::TestWithParam<PageCase>
{
protected:
    // Both macros return from here, and GoogleTest then leaves the test body out.
    void SetUp() override
    {
        if (!EzdxfReader::installed())
            GTEST_SKIP() << "python3-ezdxf is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    QTemporaryDir dir;
};

// Filled or outlined, stacked or cut out: the page in millimetres, a layer for each colour named after it, each
// contour a closed polyline of no width, and the shapes where they were drawn on the page.
TEST_P(ShapesDxfOfAPage, IsInMillimetresWithALayerForEachColour)
{
    const QByteArray svg = reshapeDrawing(tracedPage(), GetParam().options);
    const LayeredDrawing drawing(svg);
    ASSERT_EQ(drawing.groups().size(), 3u);
    std::map<QString, size_t> contours;
    QString red;
    for (const ShapeGroup &group : drawing.groups()) {
        // For (220, 20, 30), name() gives "#dc141e"; without its "#" that makes the layer
        // "colour-dc141e".
        const QString name = QStringLiteral("colour-") + QColor(group.colour).name().mid(1);
        for (const std::vector<Contour> &shape : group.shapes)
            contours[name] += shape.size();
        // The traced red need not be exactly the painted one. A limit of 40 still tells it apart,
        // as the painted blue is 200 away and the green 190.
        if (channelDistance(group.colour, qRgb(220, 20, 30)) < 40)
            red = name;
    }

    const QString path = dir.filePath(QStringLiteral("page.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shapesDxf(svg));
    // Closing flushes what QFile still buffers; the reader opens the file by its path and must
    // find all of it.
    file.close();
    EzdxfReader reader;
    const QJsonObject read = reader.read(path);
    ASSERT_FALSE(read.isEmpty()) << reader.why().toStdString();
    EXPECT_EQ(listed(read.value("errors")), QString());
    EXPECT_EQ(listed(read.value("fixes")), QString());
    EXPECT_EQ(read.value("version").toString(), "AC1015");
    // In DXF, 4 is the code for millimetres.
    EXPECT_EQ(read.value("insunits").toInt(), 4);
    const QJsonArray extmin = read.value("extmin").toArray(), extmax = read.value("extmax").toArray();
    EXPECT_NEAR(extmin[0].toDouble(), 0, 1e-9);
    EXPECT_NEAR(extmin[1].toDouble(), 0, 1e-9);
    EXPECT_NEAR(extmax[0].toDouble(), 210, 0.5);
    EXPECT_NEAR(extmax[1].toDouble(), 297, 0.5);

    std::map<QString, size_t> polylines;
    QRectF redBounds;
    for (const QJsonValue &value : read.value("entities").toArray()) {
        const QJsonObject entity = value.toObject();
        const QString layer = entity.value("layer").toString();
        ASSERT_EQ(entity.value("type").toString(), "LWPOLYLINE");
        EXPECT_TRUE(entity.value("closed").toBool());
        EXPECT_EQ(entity.value("width").toDouble(), 0);
        ++polylines[layer];
        for (const QJsonValue &point : entity.value("points").toArray()) {
            const QPointF p(point.toArray()[0].toDouble(), point.toArray()[1].toDouble());
            EXPECT_TRUE(p.x() >= 0 && p.x() <= 210.5 && p.y() >= 0 && p.y() <= 297.5) << p.x() << ' ' << p.y();
            // Uniting rectangles skips a null one, and a bare point has no size, so each point
            // gets a billionth of a millimetre. If no red was found, the bounds stay at zero and
            // the checks below fail.
            if (layer == red)
                redBounds |= QRectF(p, QSizeF(1e-9, 1e-9));
        }
    }
    // Comparing whole maps catches a layer missing or added as well as a wrong count in one.
    EXPECT_EQ(polylines, contours);
    // The disc: 50.8 mm across, its centre 63.5 mm from the left and 84.7 mm from the top, within a traced pixel.
    const QPointF topLeft = onPage({ 900, 1400 }), bottomRight = onPage({ 2100, 2600 });
    EXPECT_NEAR(redBounds.left(), topLeft.x(), 0.3);
    EXPECT_NEAR(redBounds.right(), bottomRight.x(), 0.3);
    // QRectF calls the smaller y its top. With y upwards that is the disc's lower edge, hence the
    // crossed pairs here and below.
    EXPECT_NEAR(redBounds.top(), bottomRight.y(), 0.3);
    EXPECT_NEAR(redBounds.bottom(), topLeft.y(), 0.3);
}

// The lambda names each test after its case; GoogleTest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShapesDxfOfAPage,
    testing::Values(PageCase { "filled", {} }, PageCase { "cutOut", { true, false, false } },
        PageCase { "cutOutOutlinesSeparate", { true, true, true } }, PageCase { "outlines", { false, true, false } }),
    [](const auto &info) { return std::string(info.param.name); });

// A square with a square hole, 10 by 10 points: both edges closed polylines, in millimetres from the bottom left.
TEST(ShapesDxf, OuterEdgeAndHoleAreClosedPolylinesInMillimetres)
{
    // After "z" the pen is back at (0, 0), so "m20 20" starts the hole at (20, 20). The scale of
    // 0.1 makes the 100 units 10 points, and the negative y turns the path's upward y into SVG's
    // downward one.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"10pt\" "
                           "viewBox=\"0 0 10 10\"><g transform=\"translate(0,10) scale(0.1,-0.1)\" fill=\"#d70a53\">"
                           "<path d=\"M0 0 l100 0 0 100 -100 0z m20 20 l0 20 40 0 0 -20z\"/></g></svg>";
    const QByteArray dxf = shapesDxf(svg);
    const QList<QByteArray> lines = dxf.split('\n');
    std::vector<std::vector<QPointF>> polylines;
    // DXF text alternates a line with a group code and a line with its value. The bound leaves out
    // the empty piece after the last line break.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray code = lines[i].trimmed(), value = lines[i + 1];
        // Codes 8, 70, 10 and 20 mean other things in the header, so they are ignored until the
        // first polyline. After that 10 adds a point and 20 fills in its y, which needs x to come
        // first.
        if (code == "0" && value == "LWPOLYLINE")
            polylines.emplace_back();
        else if (!polylines.empty() && code == "8")
            EXPECT_EQ(value, "colour-d70a53");
        else if (!polylines.empty() && code == "70")
            EXPECT_EQ(value, "1");
        else if (!polylines.empty() && code == "10")
            polylines.back().emplace_back(value.toDouble(), 0);
        else if (!polylines.empty() && code == "20")
            polylines.back().back().setY(value.toDouble());
    }
    // A point is 1/72 inch, about 0.353 mm, so the square's side is 3.53 mm. The corners are
    // compared in order, which fixes each contour's start and direction too.
    const double mm = 25.4 / 72;
    const std::vector<std::vector<QPointF>> expected = {
        { { 0, 0 }, { 10 * mm, 0 }, { 10 * mm, 10 * mm }, { 0, 10 * mm } },
        { { 2 * mm, 2 * mm }, { 2 * mm, 4 * mm }, { 6 * mm, 4 * mm }, { 6 * mm, 2 * mm } },
    };
    ASSERT_EQ(polylines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(polylines[i].size(), expected[i].size()) << i;
        for (size_t j = 0; j < expected[i].size(); ++j) {
            EXPECT_NEAR(polylines[i][j].x(), expected[i][j].x(), 1e-4) << i << ' ' << j;
            EXPECT_NEAR(polylines[i][j].y(), expected[i][j].y(), 1e-4) << i << ' ' << j;
        }
    }
    // The code is padded to three columns, so this also pins down the layout of the text.
    EXPECT_TRUE(dxf.contains("$INSUNITS\n 70\n4\n"));
}

} // namespace
