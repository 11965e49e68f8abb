#include "bandsofrows.h"
#include "colourpictures.h"
#include "edgemarks.h"
#include "rgb.h"

#include <QImage>

#include <gtest/gtest.h>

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

class EdgesAsDecoded : public testing::TestWithParam<Decoding>
{
};

// Rows marked as a decoder tells them final are those of the whole picture.
TEST_P(EdgesAsDecoded, AreTheEdgesOfTheWholePicture)
{
    const Picture scan = Picture(scannedLogo().scaled(700, 300)).convertToFormat(Picture::Format_RGB888);
    EdgeMarks marks;
    const Picture decoded
        = decodedInBands(scan, GetParam(), [&](const Picture &rows, int done) { marks.addRows(rows, done); });
    marks.markAll(decoded);
    EdgeMarks whole;
    whole.markAll(scan);
    EXPECT_EQ(markedRows(marks, scan.height()), markedRows(whole, scan.height()));
}

INSTANTIATE_TEST_SUITE_P(Bands, EdgesAsDecoded, testing::ValuesIn(decodings()),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
