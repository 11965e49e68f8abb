#include "centrelinetrace.h"
#include "hersheytext.h"
#include "inkmask.h"
#include "strokedistance.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>

using namespace Morvide;

namespace {

enum class Damage { None, Blurred, Noisy, Jpeg };

struct TextCase
{
    double width; // of the pen, in pixels
    Damage damage;
};

std::string caseName(const testing::TestParamInfo<TextCase> &info)
{
    const char *damage[] = { "clean", "blurred", "noisy", "jpeg70" };
    return "width" + std::to_string(int(info.param.width)) + "_" + damage[int(info.param.damage)];
}

QImage damaged(const QImage &clean, Damage damage)
{
    QImage grey = clean.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat1b pixels(grey.height(), grey.width(), grey.bits(), size_t(grey.bytesPerLine()));
    switch (damage) {
    case Damage::None:
        break;
    case Damage::Blurred:
        cv::GaussianBlur(pixels, pixels, cv::Size(), 1.5);
        break;
    case Damage::Noisy: {
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0, 40);
        for (int y = 0; y < pixels.rows; ++y)
            for (int x = 0; x < pixels.cols; ++x)
                pixels(y, x) = cv::saturate_cast<uchar>(pixels(y, x) + noise(random));
        break;
    }
    case Damage::Jpeg: {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "JPEG", 70);
        grey.loadFromData(buffer.data(), "JPEG");
        break;
    }
    }
    return grey;
}

struct Junction
{
    QPointF at;
    double reach; // how far from it the ink is not the pen's path
};

// How far from where two lines meet at an angle (degrees) the middle of their ink is not their paths: a width, and
// where the angle is acute, as far as their inks merge (width / (2 sin(angle / 2))) and half a width beyond.
double mergeReach(double width, double angle)
{
    return std::max(width, width / (2 * std::sin(angle * M_PI / 360)) + width / 2);
}

// The angle between a line and a segment, however each runs.
double angleBetween(QLineF line, QLineF segment)
{
    const double angle = std::fmod(line.angleTo(segment), 180.0);
    return std::min(angle, 180 - angle);
}

// Where the true strokes meet, cross or turn sharply.
std::vector<Junction> junctions(const HersheyText::Strokes &strokes, double width)
{
    std::vector<Junction> found;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const QPolygonF &stroke = strokes[i];
        for (qsizetype k = 1; k + 1 < stroke.size(); ++k) {
            const QLineF in(stroke[k - 1], stroke[k]), out(stroke[k], stroke[k + 1]);
            const double turn = std::min(in.angleTo(out), 360 - in.angleTo(out));
            if (turn > 50)
                found.push_back({ stroke[k], mergeReach(width, 180 - turn) });
        }
        for (size_t j = 0; j < strokes.size(); ++j) {
            if (i == j)
                continue;
            for (const QLineF last :
                { QLineF(stroke[0], stroke[1]), QLineF(stroke.back(), stroke[stroke.size() - 2]) }) {
                if (StrokeDistance::distanceTo(last.p1(), { strokes[j] }) >= width)
                    continue;
                double angle = 90;
                for (qsizetype b = 1; b < strokes[j].size(); ++b)
                    if (StrokeDistance::distanceToSegment(last.p1(), strokes[j][b - 1], strokes[j][b]) < width)
                        angle = std::min(angle, angleBetween(last, QLineF(strokes[j][b - 1], strokes[j][b])));
                found.push_back({ last.p1(), mergeReach(width, angle) });
            }
            for (qsizetype a = 1; a < stroke.size(); ++a)
                for (qsizetype b = 1; b < strokes[j].size(); ++b) {
                    QPointF crossing;
                    if (QLineF(stroke[a - 1], stroke[a]).intersects(QLineF(strokes[j][b - 1], strokes[j][b]), &crossing)
                        == QLineF::BoundedIntersection)
                        found.push_back({ crossing, width });
                }
        }
    }
    return found;
}

bool nearAny(QPointF p, const std::vector<Junction> &junctionPoints)
{
    return std::any_of(junctionPoints.begin(), junctionPoints.end(),
        [&](const Junction &j) { return std::hypot(p.x() - j.at.x(), p.y() - j.at.y()) <= j.reach; });
}

struct Comparison
{
    double mean = 0;
    double largest = 0; // away from the junctions
};

Comparison compare(
    const std::vector<QPointF> &from, const std::vector<QPolygonF> &to, const std::vector<Junction> &junctionPoints)
{
    Comparison result;
    for (const QPointF &p : from) {
        const double distance = StrokeDistance::distanceTo(p, to);
        result.mean += distance;
        if (!nearAny(p, junctionPoints))
            result.largest = std::max(result.largest, distance);
    }
    result.mean /= double(from.size());
    return result;
}

class HersheyTextTrace : public testing::TestWithParam<TextCase>
{
};

} // namespace

// Text of a single-stroke font, drawn with a round pen and traced back: the strokes lie on the pen's paths both
// ways (no stroke strays, no spur sticks out, no path is missed), and they are about as many as the pen drew.
TEST_P(HersheyTextTrace, FindsThePensPaths)
{
    const auto font = HersheyText::readFont(HersheyText::fontPath(QStringLiteral("futural")));
    if (font.empty())
        GTEST_SKIP() << "hershey-fonts-data is not installed";
    const TextCase textCase = GetParam();
    const double scale = 2.5 + 0.9 * textCase.width;
    const QStringList lines { QStringLiteral("Morvide"), QStringLiteral("plots 4k") };
    const HersheyText::Strokes truth
        = HersheyText::layOut(font, lines, scale, { 2 * textCase.width, 2 * textCase.width });
    const QSize size(int(30 * 8 * scale), int(75 * scale));
    const QImage picture = damaged(HersheyText::draw(truth, size, textCase.width), textCase.damage);

    ByteGrid mask = inkMask(picture, picture.size(), {});
    const std::vector<Stroke> strokes = centrelineStrokes(mask, 3, 1.0);

    std::vector<QPolygonF> traced;
    for (const Stroke &stroke : strokes)
        traced.push_back(StrokeDistance::flattened(stroke));
    const std::vector<Junction> junctionPoints = junctions(truth, textCase.width);
    const Comparison ours = compare(StrokeDistance::samples(traced), truth, junctionPoints);
    const Comparison theirs = compare(StrokeDistance::samples(truth), traced, junctionPoints);
    const double allowed = textCase.width / 2 + 1;
    EXPECT_LT(ours.mean, 1.0);
    EXPECT_LT(theirs.mean, 1.0);
    EXPECT_LE(ours.largest, allowed);
    EXPECT_LE(theirs.largest, allowed);
    // The strokes as wide as the pen that drew them: each on a clean picture, most where noise wore the ink away.
    std::vector<double> widths;
    for (const Stroke &stroke : strokes) {
        widths.push_back(stroke.width);
        if (textCase.damage == Damage::None) {
            EXPECT_NEAR(stroke.width, textCase.width, 1.5);
        }
    }
    std::nth_element(widths.begin(), widths.begin() + ptrdiff_t(widths.size() / 2), widths.end());
    EXPECT_NEAR(widths[widths.size() / 2], textCase.width, 1.0);
    // A stroke of the pen that turns a corner, or meets another end to end, is one stroke on paper.
    EXPECT_NEAR(double(strokes.size()), double(truth.size()), truth.size() / 4.0);
}

INSTANTIATE_TEST_SUITE_P(Widths, HersheyTextTrace,
    testing::Values(TextCase { 3, Damage::None }, TextCase { 6, Damage::None }, TextCase { 10, Damage::None },
        TextCase { 20, Damage::None }, TextCase { 6, Damage::Blurred }, TextCase { 6, Damage::Noisy },
        TextCase { 6, Damage::Jpeg }, TextCase { 15, Damage::None }, TextCase { 12, Damage::Blurred },
        TextCase { 12, Damage::Noisy }, TextCase { 12, Damage::Jpeg }),
    caseName);
