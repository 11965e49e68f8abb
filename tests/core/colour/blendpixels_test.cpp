#include "blendpixels.h"
#include "nearestcolour.h"
#include "testsupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <tuple>

using namespace Morvide;

namespace {

constexpr int Width = 14;
constexpr int Height = 11;

// A one-pixel line across the whole picture, or the edge between two colours with one pixel of their blend on it,
// along one of the four ways the scan looks and at a given place: the blend's pixels lie where along(x, y) == at.
struct Line
{
    const char *name;
    int (*along)(int x, int y);
    int at;
};

void PrintTo(const Line &line, std::ostream *out)
{
    *out << line.name << " at " << line.at;
}

// Places next to the border, where some of the pixels compared lie outside, and the first ones where none does.
const Line Lines[] = {
    { "column", [](int x, int) { return x; }, 1 },
    { "column", [](int x, int) { return x; }, 2 },
    { "column", [](int x, int) { return x; }, Width / 2 },
    { "column", [](int x, int) { return x; }, Width - 3 },
    { "column", [](int x, int) { return x; }, Width - 2 },
    { "row", [](int, int y) { return y; }, 1 },
    { "row", [](int, int y) { return y; }, 2 },
    { "row", [](int, int y) { return y; }, Height - 3 },
    { "row", [](int, int y) { return y; }, Height - 2 },
    { "falling diagonal", [](int x, int y) { return x - y; }, 3 },
    { "rising diagonal", [](int x, int y) { return x + y; }, Width / 2 + 2 },
};

// The pixels on the line given c, those on one side a, on the other b; the labels as NearestColour gives them.
QImage picture(const Line &line, QRgb a, QRgb c, QRgb b)
{
    QImage image(Width, Height, QImage::Format_RGB888);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int side = line.along(x, y) - line.at;
            image.setPixel(x, y, side < 0 ? a : side == 0 ? c : b);
        }
    return image;
}

QImage labelsOf(const QImage &image, const QList<QRgb> &inks, QRgb paper)
{
    const NearestColour nearest(inks, paper);
    QImage labels(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            labels.scanLine(y)[x] = nearest(qRed(c), qGreen(c), qBlue(c));
        }
    return labels;
}

class BlendPixels : public testing::TestWithParam<Line>
{
};

// Each pixel of the line that has a neighbour on both sides within the picture: the ones the scan can judge.
template <class Check> void forEachJudged(const Line &line, Check check)
{
    for (int y = 1; y < Height - 1; ++y)
        for (int x = 1; x < Width - 1; ++x)
            if (line.along(x, y) == line.at)
                check(x, y);
}

// Two inks that differ in one channel only, so that each channel's comparison is seen at work on its own.
class BlendInOneChannel : public testing::TestWithParam<std::tuple<Line, int>>
{
};

TEST_P(BlendInOneChannel, BlendBetweenTwoInksTakesOneOfThemNotTheThirdBetween)
{
    const auto [line, channel] = GetParam();
    const auto colour = [&](int value) {
        int rgb[3] = { 60, 60, 60 };
        rgb[channel] = value;
        return qRgb(rgb[0], rgb[1], rgb[2]);
    };
    const QRgb one = colour(20), other = colour(220), between = colour(120);
    const QList<QRgb> inks { one, other, between };
    const QImage image = picture(line, one, between, other);
    Picture labels = labelsOf(image, inks, qRgb(255, 255, 255));
    giveBlendsToNeighbours(image, labels, inks, qRgb(255, 255, 255));
    forEachJudged(line, [&](int x, int y) {
        EXPECT_NE(labels.constScanLine(y)[x], 2) << "the blend at " << x << ", " << y << " kept the third ink";
    });
}

TEST_P(BlendPixels, ThinLineTakesTheInkItIsTheBlendOf)
{
    // A black line too thin to be black: its grey is nearer the grey ink, but it is black's blend with the paper.
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), grey = qRgb(128, 128, 128);
    const QList<QRgb> inks { black, grey };
    const QImage image = picture(GetParam(), white, qRgb(100, 100, 100), white);
    Picture labels = labelsOf(image, inks, white);
    giveBlendsToNeighbours(image, labels, inks, white);
    forEachJudged(GetParam(), [&](int x, int y) {
        EXPECT_EQ(labels.constScanLine(y)[x], 0) << "the line's pixel at " << x << ", " << y << " is not black";
    });
}

TEST_P(BlendPixels, AreasOfOneInkKeepIt)
{
    // Off the line, nothing is a blend: every pixel keeps the ink it had.
    const QRgb red = qRgb(200, 30, 30), blue = qRgb(30, 30, 200), purple = qRgb(115, 30, 115);
    const QList<QRgb> inks { red, blue, purple };
    const QImage image = picture(GetParam(), red, purple, blue);
    const Picture before = labelsOf(image, inks, qRgb(255, 255, 255));
    Picture labels = before;
    giveBlendsToNeighbours(image, labels, inks, qRgb(255, 255, 255));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (std::abs(GetParam().along(x, y) - GetParam().at) > 2) {
                EXPECT_EQ(labels.constScanLine(y)[x], before.constScanLine(y)[x]) << x << ", " << y;
            }
}

// Soft-edged discs above, where few pixels are blends, and below pixels of every shade between their two colours,
// where most are; 100 rows, so that bands of rows meet inside both and between them. The pixels come from a fixed
// generator.
QImage discsOverTexture()
{
    const QRgb red = qRgb(200, 30, 30), blue = qRgb(30, 30, 200);
    std::mt19937 random(7);
    QImage image(160, 100, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random() % 9) - 4;
            if (y < 50) {
                // 0 inside a disc, 1 outside, a ramp 6 pixels wide between.
                const double out = std::clamp((std::hypot(x % 40 - 20, y % 50 - 25) - 12) / 6, 0.0, 1.0);
                const auto mix = [&](int a, int b) { return std::clamp(int(a + out * (b - a)) + noise, 0, 255); };
                image.setPixel(x, y,
                    qRgb(mix(qRed(red), qRed(blue)), mix(qGreen(red), qGreen(blue)), mix(qBlue(red), qBlue(blue))));
            } else {
                const double t = double(random() % 101) / 100;
                image.setPixel(x, y,
                    qRgb(int(qRed(red) + t * (qRed(blue) - qRed(red))), qGreen(red),
                        int(qBlue(red) + t * (qBlue(blue) - qBlue(red)))));
            }
        }
    return image;
}

// The labels as they were are what every pixel's ink is chosen from, none from a neighbour's new ink, in bands where
// few pixels change and where most do: the labels the scan gave when it chose from a copy of them.
TEST(BlendPixelsOfAPicture, AreChosenFromTheLabelsAsTheyWere)
{
    const QRgb red = qRgb(200, 30, 30), blue = qRgb(30, 30, 200), purple = qRgb(115, 30, 115);
    const QList<QRgb> inks { red, blue, purple };
    const QImage image = discsOverTexture();
    Picture labels = labelsOf(image, inks, qRgb(255, 255, 255));
    giveBlendsToNeighbours(image, labels, inks, qRgb(255, 255, 255));
    const QImage expected(fixture(QStringLiteral("blends-chosen.pgm")));
    ASSERT_EQ(expected.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (labels.constScanLine(y)[x] != expected.constScanLine(y)[x] && differing++ == 0)
                ADD_FAILURE() << "the first pixel that differs is at " << x << ", " << y;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(, BlendPixels, testing::ValuesIn(Lines));
INSTANTIATE_TEST_SUITE_P(, BlendInOneChannel, testing::Combine(testing::ValuesIn(Lines), testing::Values(0, 1, 2)));

} // namespace
