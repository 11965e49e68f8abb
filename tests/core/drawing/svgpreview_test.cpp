/*
 * Renders small SVG documents built in memory and checks the pixels and sizes that come back, or
 * the Error that data without a usable drawing raises. The svg() helper wraps size attributes and
 * content in a root element, and tables of cases feed the size and failure tests. The
 * SvgRegionRenderer tests take renderSvgPreview() as their reference: a part rendered from the
 * same bytes must agree with the preview there, directly at scale 1 and after averaging at scale
 * 4.
 */
#include "error.h"
#include "svgpreview.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// Both arguments go in as they are, so size must be ready-made attributes. An empty size gives a
// root with neither width, height nor view box, which the "no size" case relies on.
QByteArray svg(const QByteArray &size, const QByteArray &content = {})
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + content + "</svg>";
}

struct SizeCase
{
    const char *name;
    QByteArray size;
    QSize expected;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PreviewSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(PreviewSize, Is96DpiRoundedUp)
{
    const QImage preview = renderSvgPreview(svg(GetParam().size));
    EXPECT_EQ(preview.format(), QImage::Format_RGB888);
    EXPECT_EQ(preview.size(), GetParam().expected);
}

// Sizes round up after scaling. A height of 40000 is brought to 32767, a factor of about 0.819, so
// the width of 10 becomes 8.19 and then 9. A width of 65534 is halved, so the height of 3 becomes
// 1.5 and then 2.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewSize,
    testing::Values(SizeCase { "pixels", "width=\"30\" height=\"20\"", { 30, 20 } },
        SizeCase { "points are 4/3 pixels", "width=\"30pt\" height=\"15pt\"", { 40, 20 } },
        SizeCase { "inches", "width=\"1in\" height=\"0.5in\"", { 96, 48 } },
        SizeCase { "fractions round up", "width=\"10.2\" height=\"3.01\"", { 11, 4 } },
        SizeCase { "view box only", "viewBox=\"0 0 12 7\"", { 12, 7 } },
        SizeCase { "too tall scales to fit", "width=\"10\" height=\"40000\"", { 9, 32767 } },
        SizeCase { "too wide scales to fit", "width=\"65534\" height=\"3\"", { 32767, 2 } }));

TEST(SvgPreview, DrawsOntoWhiteBlendingByAlpha)
{
    const QImage preview = renderSvgPreview(svg("width=\"30\" height=\"10\"",
        "<rect width=\"10\" height=\"10\" fill=\"#102030\"/>"
        "<rect x=\"10\" width=\"10\" height=\"10\" fill-opacity=\"0.5\"/>"));
    EXPECT_EQ(preview.pixel(5, 5), qRgb(0x10, 0x20, 0x30));
    // A rectangle without a fill is black. At half opacity over white that is 127.5, so 127 and
    // 128 are both right.
    EXPECT_NEAR(qGray(preview.pixel(15, 5)), 128, 1);
    EXPECT_EQ(preview.pixel(25, 5), qRgb(255, 255, 255));
}

TEST(SvgPreview, ReadsAPathOverTenMegabytes)
{
    // The filled square comes last in the path: a reader that stops early leaves the preview white.
    QByteArray path;
    // The loop adds five bytes at a time and stops at or just past 12,582,912 bytes. The repeated
    // moves draw nothing, so the closing square alone makes ink.
    path.reserve(12 << 20);
    while (path.size() < (12 << 20))
        path += "M0 0 ";
    path += "M0 0 H10 V10 H0 Z";
    const QImage preview = renderSvgPreview(svg("width=\"20\" height=\"10\"", "<path d=\"" + path + "\"/>"));
    EXPECT_EQ(preview.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(15, 5), qRgb(255, 255, 255));
}

TEST(SvgPreview, ShowsAVeryTallDrawingWhole)
{
    // Black top half, white bottom half, 40,000 pixels tall.
    const QImage preview
        = renderSvgPreview(svg("width=\"10\" height=\"40000\"", "<rect width=\"10\" height=\"20000\"/>"));
    // The factor of 32767 / 40000 puts the edge between black and white near row 16383. The rows
    // 16000 and 16800 below lie close on either side of it, so a drawing cut off instead of scaled
    // would show.
    ASSERT_EQ(preview.size(), QSize(9, 32767));
    EXPECT_EQ(preview.pixel(4, 100), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(4, 16000), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(4, 16800), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(4, 32700), qRgb(255, 255, 255));
}

struct BrokenCase
{
    const char *name;
    QByteArray data;
};

void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrokenSvg : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenSvg, IsAClearError)
{
    try {
        renderSvgPreview(GetParam().data);
        // Reached only when nothing was thrown. An exception of another type than Error is not
        // caught here and fails the test too.
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().startsWith("The SVG drawing could not be rendered: ")) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSvg,
    testing::Values(BrokenCase { "empty", "" }, BrokenCase { "text", "not a drawing" },
        BrokenCase { "cut short", "<svg xmlns=\"http://www.w3.org/2000/svg\" wid" }, BrokenCase { "no size", svg("") },
        BrokenCase { "zero size", svg("width=\"0\" height=\"10\"") }));

} // namespace

namespace {

// A disc and a slanted stroke, in points, so that the preview's pixels do not fall on the drawing's units.
const QByteArray RoundDrawing = svg("width=\"90pt\" height=\"60pt\" viewBox=\"0 0 90 60\"",
    "<circle cx=\"30\" cy=\"30\" r=\"21.3\" fill=\"#c01020\"/>"
    "<path d=\"M50 55 L85 5\" stroke=\"black\" stroke-width=\"3.7\"/>");

// At scale 1 a part is the preview's own pixels there; at a larger scale, those pixels averaged are near the
// preview's again, while the part shows the curves at that scale.
TEST(SvgRegions, PartsAreThePreviewAtTheirScale)
{
    // 90 by 60 points are 120 by 80 pixels, so the region, which ends before column 77 and row 59,
    // lies wholly inside the preview.
    const QImage preview = renderSvgPreview(RoundDrawing);
    const SvgRegionRenderer drawing(RoundDrawing);
    const QRect region(17, 9, 60, 50);
    // Equal but for the odd edge pixel that cairo's coverage rounds the other way.
    const QImage part = drawing.render(region.topLeft(), 1, region.size());
    const QImage expected = preview.copy(region);
    int largest = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb one = part.pixel(x, y), other = expected.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                std::abs(qBlue(one) - qBlue(other)) });
        }
    }
    EXPECT_LE(largest, 8);

    const QImage enlarged = drawing.render(region.topLeft(), 4, region.size() * 4);
    ASSERT_EQ(enlarged.size(), region.size() * 4);
    // Each pixel of the reduced picture stands for a block of 4 by 4 enlarged ones.
    const QImage averaged = enlarged.scaled(region.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB888);
    // Counts pixels whose grey is off by more than 48. Of the region's 3000 pixels fewer than 30
    // may be, which leaves room for edges but not for a shifted part.
    int far = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            far += std::abs(qGray(averaged.pixel(x, y)) - qGray(expected.pixel(x, y))) > 48;
    }
    EXPECT_LT(far, expected.width() * expected.height() / 100);
}

TEST(SvgRegions, RefuseWhatIsNoDrawing)
{
    // The constructor itself has to throw, as no part is asked for.
    EXPECT_THROW(SvgRegionRenderer("no drawing"), Error);
}

} // namespace
