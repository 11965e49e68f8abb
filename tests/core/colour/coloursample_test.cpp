#include "colourpictures.h"
#include "coloursample.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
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

void expectSameSample(const ColourSample &actual, const ColourSample &expected)
{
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

// Rows told final as a decoder tells them: a picture whose rows below those told are still unwritten (black), so that
// a sample row taken before the rows around it were final would differ.
struct Decoding
{
    const char *name;
    std::vector<int> bands; // rows finished at each step, repeated to the end
};

void PrintTo(const Decoding &c, std::ostream *os)
{
    *os << c.name;
}

class SampleAsDecoded : public testing::TestWithParam<Decoding>
{
};

TEST_P(SampleAsDecoded, IsTheSampleOfTheWholePicture)
{
    const Picture &scan = largeScan();
    Picture decoding(scan.size(), Picture::Format_RGB888);
    decoding.fill(0);
    ColourSample sample;
    const auto rowBytes = size_t(scan.width()) * 3;
    int done = 0;
    for (size_t step = 0; done < scan.height(); ++step) {
        const int end = std::min(scan.height(), done + GetParam().bands[step % GetParam().bands.size()]);
        uchar *bits = decoding.bits();
        for (int y = done; y < end; ++y)
            std::memcpy(bits + y * decoding.bytesPerLine(), scan.constScanLine(y), rowBytes);
        done = end;
        sample.addRows(decoding, done);
    }
    sample.take(decoding, Picture(), Paper);
    expectSameSample(sample, takenWhole(scan, Picture(), Paper));
}

INSTANTIATE_TEST_SUITE_P(Bands, SampleAsDecoded,
    testing::Values(Decoding { "rowByRow", { 1 } }, Decoding { "bandsOf64", { 64 } },
        Decoding { "unevenBands", { 3, 7, 2, 11 } }, Decoding { "wholeAtOnce", { 1400 } }),
    [](const auto &info) { return std::string(info.param.name); });

// Rows taken of one picture are no part of another's sample, nor of a sample with parts left out.
TEST(ColourSample, RowsOfAnotherPictureOrWithoutWhatIsLeftOutAreTakenAgain)
{
    const Picture &scan = largeScan();
    Picture other(scan.size(), Picture::Format_RGB888);
    other.fill(40);
    ColourSample ofOther;
    ofOther.addRows(other, other.height());
    ofOther.take(scan, Picture(), Paper);
    expectSameSample(ofOther, takenWhole(scan, Picture(), Paper));

    Picture leftOut(scan.size(), Picture::Format_Grayscale8);
    leftOut.fill(0);
    for (int y = 0; y < leftOut.height() / 2; ++y)
        std::memset(leftOut.scanLine(y), 255, size_t(leftOut.width()));
    ColourSample withoutLeftOut;
    withoutLeftOut.addRows(scan, scan.height());
    withoutLeftOut.take(scan, leftOut, Paper);
    const ColourSample expected = takenWhole(scan, leftOut, Paper);
    expectSameSample(withoutLeftOut, expected);
    EXPECT_LT(expected.pixels().size(), takenWhole(scan, Picture(), Paper).pixels().size());
}

} // namespace
