#include "colourpictures.h"
#include "edgemarks.h"
#include "rgb.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

using namespace Morvide;

namespace {

std::vector<std::vector<int>> markedRows(const EdgeMarks &marks, int height)
{
    std::vector<std::vector<int>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        marks.forEachMarked(y, [&](int x) { rows[size_t(y)].push_back(x); });
    return rows;
}

// Whether the pixel at x, y is one the blends' scan must look at, found the plain way: a pixel it compares lies
// outside, or two of them, or one and the pixel itself, differ so in some channel.
bool nearAnEdge(const Picture &picture, int x, int y)
{
    constexpr int Reach = EdgeMarks::Reach;
    if (x < Reach || y < Reach || x >= picture.width() - Reach || y >= picture.height() - Reach)
        return true;
    const Rgb centre = rgbAt(picture, x, y);
    for (const auto &[dx, dy] : EdgeMarks::Directions)
        for (int reach = 1; reach <= Reach; ++reach) {
            const Rgb a = rgbAt(picture, x - reach * dx, y - reach * dy);
            const Rgb b = rgbAt(picture, x + reach * dx, y + reach * dy);
            if (contrast(a, b) >= EdgeMarks::EdgeContrast || contrast(a, centre) >= EdgeMarks::EdgeContrast)
                return true;
        }
    return false;
}

// The scanned logo's soft edges and noise, at widths on either side of the 64 pixels a word of marks holds.
TEST(EdgeMarks, AreThePixelsNearAnEdge)
{
    for (const int width : { 3, 63, 64, 65, 130 }) {
        const Picture picture = Picture(scannedLogo().scaled(width, 37)).convertToFormat(Picture::Format_RGB888);
        EdgeMarks marks;
        marks.markAll(picture);
        const auto rows = markedRows(marks, picture.height());
        for (int y = 0; y < picture.height(); ++y) {
            std::vector<int> expected;
            for (int x = 0; x < width; ++x)
                if (nearAnEdge(picture, x, y))
                    expected.push_back(x);
            ASSERT_EQ(rows[size_t(y)], expected) << "width " << width << ", row " << y;
        }
    }
}

// Rows told final as a decoder tells them, in a picture whose later rows are still unwritten (black): a row marked
// before the rows around it were final would differ.
struct Decoding
{
    const char *name;
    std::vector<int> bands; // rows finished at each step, repeated to the end
};

void PrintTo(const Decoding &c, std::ostream *os)
{
    *os << c.name;
}

class EdgesAsDecoded : public testing::TestWithParam<Decoding>
{
};

TEST_P(EdgesAsDecoded, AreTheEdgesOfTheWholePicture)
{
    const Picture scan = Picture(scannedLogo().scaled(700, 300)).convertToFormat(Picture::Format_RGB888);
    Picture decoding(scan.size(), Picture::Format_RGB888);
    decoding.fill(0);
    EdgeMarks marks;
    for (int done = 0, step = 0; done < scan.height(); ++step) {
        const auto &bands = GetParam().bands;
        const int end = std::min(scan.height(), done + bands[size_t(step) % bands.size()]);
        uchar *bits = decoding.bits();
        for (int y = done; y < end; ++y)
            std::memcpy(bits + y * decoding.bytesPerLine(), scan.constScanLine(y), size_t(scan.width()) * 3);
        done = end;
        marks.addRows(decoding, done);
    }
    marks.markAll(decoding);
    EdgeMarks whole;
    whole.markAll(scan);
    EXPECT_EQ(markedRows(marks, scan.height()), markedRows(whole, scan.height()));
}

INSTANTIATE_TEST_SUITE_P(Bands, EdgesAsDecoded,
    testing::Values(Decoding { "rowByRow", { 1 } }, Decoding { "bandsOf64", { 64 } },
        Decoding { "unevenBands", { 3, 7, 2, 11 } }, Decoding { "wholeAtOnce", { 300 } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
