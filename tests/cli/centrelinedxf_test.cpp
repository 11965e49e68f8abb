/*
 * Traces a drawn line and ring through the command-line converter and checks the strokes that come
 * out. The first test writes DXF, reads it back through EzdxfReader as JSON and measures the
 * polylines against the drawn shapes, scaled to millimetres; it is skipped where the reader is not
 * installed. The second asks for GeoJSON and expects a refusal with no file left behind. Both save
 * the same picture into the fixture's folder, where the converter finds it by its bare name.
 */
#include "ezdxfreader.h"
#include "morvidetrace.h"

#include <QJsonArray>
#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace {

// A line across and a ring below it, 8 pixels wide, on a picture of 400 x 300 pixels: drawn 100 mm wide, 0.25 mm a
// pixel, 75 mm tall.
QImage linesPicture()
{
    QImage picture(400, 300, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(50, 75), QPointF(350, 75));
    painter.drawEllipse(QPointF(200, 190), 60, 60);
    return picture;
}

// A missing list gives no points and a coordinate that is no number reads as 0, so the caller must
// check for an empty result.
std::vector<QPointF> pointsOf(const QJsonObject &entity)
{
    std::vector<QPointF> points;
    for (const QJsonValue &point : entity.value("points").toArray())
        points.push_back({ point.toArray().at(0).toDouble(), point.toArray().at(1).toDouble() });
    return points;
}

} // namespace

// The centreline drawing as DXF: polylines in millimetres at the size asked for, the line where it was drawn with y
// upwards, the ring a closed polyline round its centre.
TEST_F(MorvideTrace, CentrelineDxfIsPolylinesInMillimetresAtTheDrawingsSize)
{
    if (!EzdxfReader::installed())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_TRUE(linesPicture().save(path("lines.png")));
    const Outcome result = run({ "--centreline", "--size", "100mm", "-f", "dxf", "lines.png" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    EzdxfReader reader;
    const QJsonObject read = reader.read(path("lines.dxf"));
    ASSERT_FALSE(read.isEmpty()) << reader.why().toStdString();
    EXPECT_TRUE(read.value("errors").toArray().isEmpty());
    EXPECT_TRUE(read.value("fixes").toArray().isEmpty());
    EXPECT_TRUE(read.value("mended").toArray().isEmpty());
    EXPECT_EQ(read.value("insunits").toInt(), 4);
    EXPECT_NEAR(read.value("extmax").toArray().at(0).toDouble(), 100, 0.5);
    EXPECT_NEAR(read.value("extmax").toArray().at(1).toDouble(), 75, 0.5);
    // The strokes' middles lie within the extents.
    const QJsonArray drawn = read.value("drawn").toArray();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_GE(drawn.at(0).toArray().at(0).toDouble(), 0);
    EXPECT_GE(drawn.at(0).toArray().at(1).toDouble(), 0);
    EXPECT_LE(drawn.at(1).toArray().at(0).toDouble(), 100);
    EXPECT_LE(drawn.at(1).toArray().at(1).toDouble(), 75);

    const QJsonArray entities = read.value("entities").toArray();
    ASSERT_EQ(entities.size(), 2);
    // Both start false and are set only by an entity of their own kind, so two lines or two rings
    // leave one of them false.
    bool line = false, ring = false;
    for (const QJsonValue &value : entities) {
        const QJsonObject entity = value.toObject();
        EXPECT_EQ(entity.value("type").toString(), "LWPOLYLINE");
        // The pen of 8 pixels is 8 * 0.25 = 2 mm wide.
        EXPECT_NEAR(entity.value("width").toDouble(), 2, 0.5);
        const std::vector<QPointF> points = pointsOf(entity);
        // Without points all_of would be true, and minmax_element would give end iterators that
        // must not be dereferenced.
        ASSERT_FALSE(points.empty());
        if (entity.value("closed").toBool()) {
            // The centre at pixel (200, 190) lands at 200 * 0.25 = 50 and (300 - 190) * 0.25 =
            // 27.5 mm, and the radius is 60 * 0.25 = 15 mm.
            ring = std::all_of(points.begin(), points.end(),
                [](QPointF p) { return std::abs(QLineF(p, QPointF(50, 27.5)).length() - 15) < 0.5; });
        } else {
            const auto [left, right]
                = std::minmax_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
            // The 300 pixels of line are 75 mm, so 70 leaves room for shortened ends; its height
            // is (300 - 75) * 0.25 = 56.25 mm.
            line = right->x() - left->x() > 70
                && std::all_of(points.begin(), points.end(), [](QPointF p) { return std::abs(p.y() - 56.25) < 0.5; });
        }
    }
    EXPECT_TRUE(line);
    EXPECT_TRUE(ring);
}

TEST_F(MorvideTrace, CentrelineIsRefusedInAFormatWithoutOpenPaths)
{
    ASSERT_TRUE(linesPicture().save(path("lines.png")));
    const Outcome result = run({ "--centreline", "-f", "geojson", "lines.png" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("morvide-trace: lines.png: A drawing of strokes cannot be saved as GEOJSON, a "
                                    "format without open paths: save it as SVG, SVGZ, PDF, EPS, PS or DXF"))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("lines.geojson")));
}
