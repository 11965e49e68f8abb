/*
 * Checks resample() against answers the tests work out for themselves from small pictures built in
 * memory. Pictures come from randomImage(), for content without a pattern, or stripes(), for
 * values simple enough to follow by hand. channel() then reads single bytes of the result.
 * Shrinking is compared with area averages rounded half to even, growing with a cosine blend of
 * neighbouring pixels. The later tests compare one call of resample() with another instead: other
 * thread counts, or grey against colour.
 */
#include "error.h"
#include "resampler.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Morvide;

namespace {

// The fixed seed gives the same picture on each run, so a failure can be repeated.
QImage randomImage(int width, int height, unsigned seed = 7)
{
    std::mt19937 generator(seed);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        // Stops at the last pixel's bytes, not at the end of the scan line, which QImage pads to a
        // multiple of four: a width of 37 has 111 bytes of pixels in a line of 112.
        for (int i = 0; i < width * 3; ++i)
            row[i] = uchar(generator());
    }
    return image;
}

// A picture whose channel values change along one axis only, the same in all three channels.
QImage stripes(const std::vector<int> &values, Qt::Orientation changingAlong, int otherLength)
{
    const bool horizontal = changingAlong == Qt::Horizontal;
    const int length = int(values.size());
    QImage image(horizontal ? length : otherLength, horizontal ? otherLength : length, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = values[horizontal ? x : y];
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// Reads the bytes directly, so the image must be Format_RGB888; c is 0 for red, 1 for green, 2 for
// blue. Nothing here checks the format or the bounds.
int channel(const QImage &image, int x, int y, int c)
{
    return image.constScanLine(y)[x * 3 + c];
}

TEST(Resampler, SameSizeIsAnExactCopy)
{
    const QImage source = randomImage(37, 23);
    const QImage result = resample(source, source.size());
    EXPECT_EQ(result.format(), QImage::Format_RGB888);
    EXPECT_EQ(result, source);
}

TEST(Resampler, HalvingAveragesTwoByTwoBlocksExactly)
{
    const QImage source = randomImage(64, 48);
    const QImage result = resample(source, { 32, 24 });
    ASSERT_EQ(result.size(), QSize(32, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) {
                const int sum = channel(source, 2 * x, 2 * y, c) + channel(source, 2 * x + 1, 2 * y, c)
                    + channel(source, 2 * x, 2 * y + 1, c) + channel(source, 2 * x + 1, 2 * y + 1, c);
                // In the default rounding mode nearbyint() sends halves to the even neighbour: a
                // sum of 10 gives 2.5 and then 2, a sum of 14 gives 3.5 and then 4.
                ASSERT_EQ(channel(result, x, y, c), int(std::nearbyint(sum / 4.0))) << x << "," << y << "," << c;
            }
}

struct HalfCase
{
    int left, right, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HalfCase; a failing case is then named by its two values.
void PrintTo(const HalfCase &c, std::ostream *os)
{
    *os << c.left << " and " << c.right;
}

class ChannelRounding : public testing::TestWithParam<HalfCase>
{
};

TEST_P(ChannelRounding, SendsHalvesToTheEvenNeighbour)
{
    const QImage source = stripes({ GetParam().left, GetParam().right }, Qt::Horizontal, 1);
    EXPECT_EQ(channel(resample(source, { 1, 1 }), 0, 0, 0), GetParam().expected);
}

// The first five means end in a half: 0.5, 1.5, 2.5, 3.5 and 254.5. Rounding halves up would give
// 1, 3 and 255 where 0, 2 and 254 are expected. The last three have whole means, which must come
// out unchanged, at both ends of the range too.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelRounding,
    testing::Values(HalfCase { 1, 0, 0 }, HalfCase { 3, 0, 2 }, HalfCase { 5, 0, 2 }, HalfCase { 7, 0, 4 },
        HalfCase { 255, 254, 254 }, HalfCase { 0, 0, 0 }, HalfCase { 255, 255, 255 }, HalfCase { 10, 20, 15 }));

TEST(Resampler, ShrinkingByAThirdWeighsPartlyCoveredPixelsByTheirArea)
{
    // Each new pixel covers 1.5 source pixels: 0 and half of 90, then the other half of 90 and 30.
    const QImage result = resample(stripes({ 0, 90, 30 }, Qt::Horizontal, 1), { 2, 1 });
    // (0 * 1 + 90 * 0.5) / 1.5 = 30.
    EXPECT_EQ(channel(result, 0, 0, 0), 30);
    // (90 * 0.5 + 30 * 1) / 1.5 = 50.
    EXPECT_EQ(channel(result, 1, 0, 0), 50);
}

TEST(Resampler, ShrinkingFarStillAveragesEverySourcePixel)
{
    // Each new pixel averages 10,000 columns of alternating black and white.
    std::vector<int> values(30000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 2 ? 255 : 0;
    const QImage result = resample(stripes(values, Qt::Horizontal, 2), { 3, 1 });
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(channel(result, x, 0, 0), 127.5, 1) << x;
}

TEST(Resampler, GrowingEasesWithTheHalfCosine)
{
    // Centres at -0.375, -0.125 (clamped), 0.125, 0.375, 0.625, 0.875, then past the last pixel (clamped).
    const QImage result = resample(stripes({ 0, 255 }, Qt::Horizontal, 1), { 8, 1 });
    // At a distance t from the left pixel the right one weighs (1 - cos(pi * t)) / 2. For t =
    // 0.125 that is 0.038, and 255 times it rounds to 10; a linear blend would give 32.
    const std::vector<int> expected { 0, 0, 10, 79, 176, 245, 255, 255 };
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(channel(result, x, 0, 0), expected[x]) << x;
}

TEST(Resampler, GrowingKeepsFlatAreasFlat)
{
    QImage source(5, 4, QImage::Format_RGB888);
    // Weights that don't add up to one would shift these values, and 255 leaves no room above it
    // for an overshoot.
    source.fill(QColor(17, 200, 255));
    const QImage result = resample(source, { 23, 19 });
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            ASSERT_EQ(result.pixel(x, y), qRgb(17, 200, 255)) << x << "," << y;
}

TEST(Resampler, GrowingStaysWithinTheNeighboursRange)
{
    const QImage source = randomImage(9, 6);
    const QImage result = resample(source, { 40, 31 });
    const auto neighbours = [](int i, int from, int to) {
        // Maps the centre of new pixel i to source coordinates. From 9 to 40, pixel 0 lands at
        // -0.3875 and is clamped to the pair 0 and 1; pixel 39 lands at 8.3875, where both
        // neighbours are 8.
        const double centre = (i + 0.5) * from / to - 0.5;
        const int left = std::clamp(int(std::floor(centre)), 0, from - 1);
        return std::pair { left, std::min(left + 1, from - 1) };
    };
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                const auto [left, right] = neighbours(x, 9, 40);
                const auto [top, bottom] = neighbours(y, 6, 31);
                const int corners[] = { channel(source, left, top, c), channel(source, right, top, c),
                    channel(source, left, bottom, c), channel(source, right, bottom, c) };
                const int value = channel(result, x, y, c);
                ASSERT_GE(value, *std::min_element(std::begin(corners), std::end(corners))) << x << "," << y;
                ASSERT_LE(value, *std::max_element(std::begin(corners), std::end(corners))) << x << "," << y;
            }
}

class OneSideShrinksOtherGrows : public testing::TestWithParam<Qt::Orientation>
{
};

TEST_P(OneSideShrinksOtherGrows, ShrinksTheOneSideAndStretchesTheOther)
{
    // Values change only along the shrinking side: every new pixel is the exact mean of its two sources, the
    // same all along the growing side.
    const std::vector<int> values { 0, 1, 3, 0, 200, 100, 255, 254 };
    const Qt::Orientation shrinking = GetParam();
    const QImage source = stripes(values, shrinking, 3);
    const QSize size = shrinking == Qt::Horizontal ? QSize(4, 7) : QSize(7, 4);
    const QImage result = resample(source, size);
    ASSERT_EQ(result.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int i = shrinking == Qt::Horizontal ? x : y;
            const int expected = int(std::nearbyint((values[2 * i] + values[2 * i + 1]) / 2.0));
            ASSERT_EQ(channel(result, x, y, 0), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sides, OneSideShrinksOtherGrows, testing::Values(Qt::Horizontal, Qt::Vertical));

class ThreadCount : public testing::TestWithParam<QSize>
{
};

TEST_P(ThreadCount, DoesNotChangeTheResult)
{
    const QImage source = randomImage(700, 500);
    // The third argument is the thread count. One thread gives the reference, which the others
    // must match exactly, however the work is divided.
    const QImage alone = resample(source, GetParam(), 1);
    for (int threads : { 2, 3, 8 })
        EXPECT_EQ(resample(source, GetParam(), threads), alone) << threads << " threads";
}

// From 700 x 500: narrower but taller, wider but lower, and smaller both ways.
INSTANTIATE_TEST_SUITE_P(Sizes, ThreadCount, testing::Values(QSize(313, 900), QSize(900, 313), QSize(351, 249)));

TEST(Resampler, ReadsOtherFormatsAsRgb)
{
    QImage source(4, 2, QImage::Format_ARGB32);
    // Pure red tells a conversion from a plain reading of the bytes, since ARGB32 doesn't store
    // its channels in the order of RGB888.
    source.fill(qRgb(255, 0, 0));
    const QImage result = resample(source, { 2, 1 });
    EXPECT_EQ(result.format(), QImage::Format_RGB888);
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(Resampler, RefusesAnEmptyPictureOrSize)
{
    EXPECT_THROW(resample(QImage(), { 10, 10 }), Error);
    EXPECT_THROW(resample(randomImage(4, 4), { 0, 10 }), Error);
}

// Expects Format_RGB888, as it picks one byte out of three. Rows are fetched through scanLine() in
// both images because their line lengths differ.
QImage channelAlone(const QImage &colour, int c)
{
    QImage grey(colour.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            grey.scanLine(y)[x] = colour.constScanLine(y)[3 * x + c];
    return grey;
}

// Each channel of a colour picture comes out as that channel alone, a grey picture, does: the colour passes take
// the three at once. Widths that halve (two taps a new pixel), shrink by a little less than two or by three (three
// taps), by more, or stay; heights that shrink or stay (the pass along x comes last) and grow (it comes first).
class ColourChannels : public testing::TestWithParam<QSize>
{
};

TEST_P(ColourChannels, ComeOutAsEachChannelAlone)
{
    const QImage colour = randomImage(300, 97, 11);
    const QImage resampled = resample(colour, GetParam());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(channelAlone(resampled, c), resample(channelAlone(colour, c), GetParam())) << "channel " << c;
}

// From 300 x 97, the widths shrink by 2, 1.95, 1.5, 3 and 300, or stay; 200 is the one height that
// grows.
INSTANTIATE_TEST_SUITE_P(Sizes, ColourChannels,
    testing::Values(
        QSize(150, 48), QSize(154, 97), QSize(200, 48), QSize(100, 60), QSize(1, 40), QSize(300, 48), QSize(154, 200)));

// A grey picture stays grey, at one byte a pixel, with the values its 24-bit copy gets, shrinking, growing and both.
TEST(Resampler, GreyGivesTheValuesOfItsColourCopy)
{
    const QImage grey = randomImage(57, 43).convertToFormat(QImage::Format_Grayscale8);
    for (const QSize size : { QSize(20, 17), QSize(130, 90), QSize(20, 90), QSize(57, 43) }) {
        const QImage resampled = resample(grey, size);
        EXPECT_EQ(resampled.format(), QImage::Format_Grayscale8);
        // Converting grey to RGB888 repeats the value in all three channels, so the comparison
        // loses nothing.
        EXPECT_EQ(resampled.convertToFormat(QImage::Format_RGB888),
            resample(grey.convertToFormat(QImage::Format_RGB888), size));
    }
}

} // namespace
