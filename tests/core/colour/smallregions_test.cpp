#include "smallregions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Morvide;

namespace {

// A speck of one or two pixels in a row of another label joins it, wherever it lies along the row: at either end, and
// on either side of every boundary of the eight labels the rows are read by at a time, in rows that are no multiple
// of eight long.
TEST(SmallRegions, SpeckJoinsTheAreaAroundItWhereverItLies)
{
    for (const int width : { 5, 8, 9, 16, 21, 33 })
        for (const int length : { 1, 2 })
            for (int x = 0; x + length <= width; ++x) {
                Picture labels(width, 3, Picture::Format_Grayscale8);
                labels.fill(4);
                std::memset(labels.scanLine(1) + x, 7, size_t(length));
                mergeSmallRegions(labels, 2);
                for (int y = 0; y < 3; ++y) {
                    const uchar *row = labels.constScanLine(y);
                    ASSERT_TRUE(std::all_of(row, row + width, [](uchar label) { return label == 4; }))
                        << "width " << width << ", speck of " << length << " at " << x << ", row " << y;
                }
            }
}

// Areas larger than the smallest stay, however their runs fall on the eight-label boundaries.
TEST(SmallRegions, LargerAreasStay)
{
    Picture labels(21, 4, Picture::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 21; ++x)
            labels.scanLine(y)[x] = uchar(x < 7 ? 1 : x < 16 ? 2 : 3);
    Picture kept(21, 4, Picture::Format_Grayscale8);
    std::memcpy(kept.bits(), labels.constBits(), size_t(labels.sizeInBytes()));
    mergeSmallRegions(labels, 12);
    EXPECT_EQ(std::memcmp(labels.constBits(), kept.constBits(), size_t(labels.sizeInBytes())), 0);
}

} // namespace
