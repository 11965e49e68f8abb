/*
 * Checks that a colour sample fed rows while a picture is being decoded ends up equal to one taken
 * from the finished picture in one go. Each test calls addRows first and take last, then compares
 * the result with takenWhole, which calls take on a fresh sample that was given no rows. The
 * scaled scan is built on first use and shared as a constant.
 */
#include "bandsofrows.h"
#include "colourpictures.h"
#include "coloursample.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

using namespace Morvide;

namespace {

// The scanned logo at a size whose sample takes every second pixel of every second row.
const Picture &largeScan()
{
    static const Picture scan = Picture(scannedLogo().scaled(2100, 1400)).convertToFormat(Picture::Format_RGB888);
    return scan;
}

const QRgb Paper = qRgb(255, 255, 255);

// A failed ASSERT leaves only this helper, which must return void for it; the calling test goes
// on.
void expectSameSample(const ColourSample &actual, const ColourSample &expected)
{
    // The loop indexes both lists up to the expected size, so unequal sizes must stop here.
    ASSERT_EQ(actual.pixels().size(), expected.pixels().size());
    for (size_t i = 0; i < expected.pixels().size(); ++i) {
        const ColourSample::Pixel &a = actual.pixels()[i], &e = expected.pixels()[i];
        ASSERT_TRUE(a.r == e.r && a.g == e.g && a.b == e.b && a.depth == e.depth) << "pixel " << i;
    }
    EXPECT_EQ(actual.flatOnly(), expected.flatOnly());
    EXPECT_DOUBLE_EQ(actual.noise(), expected.noise());
}

ColourSample takenWhole(const Picture &picture, const Picture &leftOut, std::optional<QRgb> paper)
{
    ColourSample sample;
    sample.take(picture, leftOut, paper);
    return sample;
}

class SampleAsDecoded : public testing::TestWithParam<Decoding>
{
};

TEST_P(SampleAsDecoded, IsTheSampleOfTheWholePicture)
{
    const Picture &scan = largeScan();
    ColourSample sample;
    const Picture decoded
        = decodedInBands(scan, GetParam(), [&](const Picture &rows, int done) { sample.addRows(rows, done); });
    sample.take(decoded, Picture(), Paper);
    expectSameSample(sample, takenWhole(scan, Picture(), Paper));
}

INSTANTIATE_TEST_SUITE_P(Bands, SampleAsDecoded, testing::ValuesIn(decodings()),
    [](const auto &info) { return std::string(info.param.name); });

// Rows taken of one picture are no part of another's sample, nor of a sample with parts left out.
TEST(ColourSample, RowsOfAnotherPictureOrWithoutWhatIsLeftOutAreTakenAgain)
{
    const Picture &scan = largeScan();
    // Same size and format as the scan, so neither can tell the two pictures apart.
    Picture other(scan.size(), Picture::Format_RGB888);
    other.fill(40);
    ColourSample ofOther;
    ofOther.addRows(other, other.height());
    ofOther.take(scan, Picture(), Paper);
    expectSameSample(ofOther, takenWhole(scan, Picture(), Paper));

    Picture leftOut(scan.size(), Picture::Format_Grayscale8);
    leftOut.fill(0);
    // At a height of 1400, rows 0 to 699 become 255 and the rest stay 0.
    for (int y = 0; y < leftOut.height() / 2; ++y)
        std::memset(leftOut.scanLine(y), 255, size_t(leftOut.width()));
    ColourSample withoutLeftOut;
    withoutLeftOut.addRows(scan, scan.height());
    withoutLeftOut.take(scan, leftOut, Paper);
    const ColourSample expected = takenWhole(scan, leftOut, Paper);
    expectSameSample(withoutLeftOut, expected);
    // Were the mask ignored in both samples, they would still match above; the smaller count shows
    // that it takes effect.
    EXPECT_LT(expected.pixels().size(), takenWhole(scan, Picture(), Paper).pixels().size());
}

} // namespace
