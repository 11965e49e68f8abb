#include "flatbackground.h"
#include "unevenpage.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Morvide;

namespace {

// The largest difference between the grey of a picture and the brightness of another, pixel by pixel.
int largestDifference(const QImage &grey, const QImage &picture)
{
    int largest = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int brightness = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
            largest = std::max(largest, std::abs(qGray(grey.pixel(x, y)) - brightness));
        }
    return largest;
}

QImage negative(QImage picture)
{
    picture.invertPixels();
    return picture;
}

// Evenly white paper keeps its brightness, and so do the letters on it: the threshold means what it meant.
TEST(FlatBackground, LeavesAnEvenlyLitPageAsItWas)
{
    const QImage page = UnevenPage::cleanPage();
    for (const QImage &picture : { page, page.convertToFormat(QImage::Format_Grayscale8) }) {
        const QImage flat = flattenedBackground(picture, 8);
        ASSERT_EQ(flat.format(), QImage::Format_Grayscale8);
        EXPECT_LE(largestDifference(flat, page), 1);
    }
}

// Under uneven light the page comes out nearly as printed, dark ink on a light background or, inverted, light ink
// on a dark one.
TEST(FlatBackground, GivesTheUnevenlyLitPageAsPrinted)
{
    const QImage page = UnevenPage::cleanPage();
    const QImage lit = UnevenPage::unevenlyLit(page);
    EXPECT_GT(largestDifference(lit, page), 200);
    EXPECT_LE(largestDifference(flattenedBackground(lit, 8), page), 40);
    EXPECT_LE(largestDifference(flattenedBackground(negative(lit), 8, true), negative(page)), 40);
}

} // namespace
