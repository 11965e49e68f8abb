/*
 * Writes small images of random pixels with writeBmp into a memory buffer, checks the bytes' size
 * and depth, and reads them back through Qt's own BMP reader.
 */
#include "bmpwriter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

using namespace Morvide;

namespace {

class BmpWriter : public testing::TestWithParam<int>
{
};

// Widths 1 to 4 need every amount of row padding; a reader must get every pixel back in place.
TEST_P(BmpWriter, WritesEveryPixelBackInPlace)
{
    std::mt19937 generator(GetParam());
    QImage image(GetParam(), 3, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, generator() & 0xffffff);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeBmp(image, buffer));
    // Each row is padded to a multiple of 4 bytes: width 1 takes 3 bytes, padded to 4, so three
    // rows after the 54 header bytes make 66.
    EXPECT_EQ(buffer.data().size(), 54 + 3 * ((GetParam() * 3 + 3) / 4 * 4));
    EXPECT_EQ(uchar(buffer.data()[28]), 24);
    const QImage read = QImage::fromData(buffer.data(), "BMP");
    // QImage's comparison also looks at the format, so the read image is converted first.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), image);
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpWriter, testing::Values(1, 2, 3, 4, 5));

TEST(BmpWriterFailure, IsReportedWhenTheDeviceRefuses)
{
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::white);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(writeBmp(image, readOnly));
}

} // namespace
