/*
 * Pins down the rounding of the size a picture is traced at, and the wording of the texts for SVG
 * size and path count. The functions are called directly with values from tables, without an
 * engine or files, so a failure points at the arithmetic or the text itself.
 */
#include "svgpreview.h"
#include "tracesize.h"

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

struct TraceSizeCase
{
    QSize source;
    int smoothing;
    QSize expected;
};

void PrintTo(const TraceSizeCase &c, std::ostream *os)
{
    *os << c.source.width() << "x" << c.source.height() << " at " << c.smoothing;
}

class TraceSize : public testing::TestWithParam<TraceSizeCase>
{
};

TEST_P(TraceSize, MovesEachSideTowardHundredRoundingHalvesToEven)
{
    EXPECT_EQ(traceSize(GetParam().source, GetParam().smoothing), GetParam().expected);
}

// Smoothing is the percentage of the way to 100: 1000 at 50 goes to 550, while a smaller side
// grows, 50 to 75. The odd sides show the rounding of halves: 101 gives 100.5 and so 100, 103
// gives 101.5 and so 102.
INSTANTIATE_TEST_SUITE_P(Cases, TraceSize,
    testing::Values(TraceSizeCase { { 640, 480 }, 0, { 640, 480 } }, TraceSizeCase { { 640, 480 }, 100, { 100, 100 } },
        TraceSizeCase { { 7016, 3 }, 100, { 100, 100 } }, TraceSizeCase { { 1000, 300 }, 50, { 550, 200 } },
        TraceSizeCase { { 50, 50 }, 50, { 75, 75 } }, TraceSizeCase { { 101, 103 }, 50, { 100, 102 } },
        TraceSizeCase { { 105, 105 }, 50, { 102, 102 } }, TraceSizeCase { { 4960, 7016 }, 50, { 2530, 3558 } },
        TraceSizeCase { { 1, 1 }, 0, { 1, 1 } }));

struct SizeTextCase
{
    // 64 bits wide, because the largest case, 3221225472, does not fit a signed 32-bit integer.
    qint64 bytes;
    QString expected;
};

void PrintTo(const SizeTextCase &c, std::ostream *os)
{
    *os << c.bytes << " bytes";
}

class SvgSizeText : public testing::TestWithParam<SizeTextCase>
{
};

TEST_P(SvgSizeText, CountsKilobytesOf1024RoundingHalvesToEven)
{
    EXPECT_EQ(svgSizeText(GetParam().bytes), GetParam().expected);
}

// 512 bytes are exactly half a kilobyte and go to the even 0, and one byte more gives 1. Likewise
// 1.5 and 2.5 both become 2.
INSTANTIATE_TEST_SUITE_P(Cases, SvgSizeText,
    testing::Values(SizeTextCase { 0, "SVG size: 0 kB" }, SizeTextCase { 511, "SVG size: 0 kB" },
        SizeTextCase { 512, "SVG size: 0 kB" }, SizeTextCase { 513, "SVG size: 1 kB" },
        SizeTextCase { 1536, "SVG size: 2 kB" }, SizeTextCase { 2560, "SVG size: 2 kB" },
        SizeTextCase { 1048576, "SVG size: 1024 kB" }, SizeTextCase { 3221225472, "SVG size: 3145728 kB" }));

class PathCountText : public testing::TestWithParam<std::pair<int, QString>>
{
};

TEST_P(PathCountText, SaysOnePathInTheSingular)
{
    EXPECT_EQ(pathCountText(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathCountText,
    testing::Values(std::pair(0, QString("0 paths")), std::pair(1, QString("1 path")), std::pair(2, QString("2 paths")),
        std::pair(474, QString("474 paths"))));

} // namespace
