/*
 * Tests the Picture class against QImage, which serves as the model for row padding, conversion
 * and pixel values. Much of it turns on who owns the pixels: copies, QImages and borrowed buffers
 * are shared while they are only read, and a write must first give the writer rows of its own. The
 * tests see this by comparing addresses from constBits(), which does not detach, before and after
 * a write through bits() or scanLine().
 */
#include "picture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

using namespace Morvide;

namespace {

// A picture of every grey, or of random colours, in Qt's form.
QImage testImage(QImage::Format format)
{
    QImage image(256, 3, format);
    std::mt19937 random(7);
    // Row 0 holds the greys 0 to 255; the others hold colours from a fixed seed, the same at each
    // run. They are made opaque because a premultiplied format would otherwise change them. The
    // two resolutions below differ, so that swapped axes would show.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, y == 0 ? qRgb(x, x, x) : QRgb(random() | 0xff000000));
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(5906);
    return image;
}

bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    // Only the bytes of the pixels are compared, as the padding after them may hold anything.
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width() * a.depth() / 8)) != 0)
            return false;
    return true;
}

} // namespace

TEST(Picture, CopiesShareThePixelsUntilOneIsWritten)
{
    Picture picture(5, 3, Picture::Format_RGB888);
    ASSERT_FALSE(picture.isNull());
    picture.fill(10);
    const uchar *own = picture.constBits();
    EXPECT_EQ(picture.bits(), own) << "a picture of its own is written where it is";

    Picture copy = picture;
    EXPECT_EQ(copy.constBits(), own);
    // Byte 14 is the last channel of the fifth pixel, 4 * 3 + 2, and so the end of the row before
    // its padding.
    copy.scanLine(2)[14] = 99;
    EXPECT_NE(copy.constBits(), own);
    EXPECT_EQ(picture.constScanLine(2)[14], 10);
    EXPECT_EQ(copy.constScanLine(2)[14], 99);
    EXPECT_EQ(copy.constScanLine(0)[0], 10);
}

TEST(Picture, RowsOfSomeoneElseAreCopiedBeforeTheyAreWritten)
{
    uchar rows[2][8] = { { 1, 2, 3, 4, 5, 6, 7, 8 }, { 9, 10, 11, 12, 13, 14, 15, 16 } };
    // Rows are 8 bytes apart but use 6, for two pixels. Pixel (1, 1) starts at byte 3 of the
    // second row and so reads 12, 13 and 14.
    Picture view(&rows[0][0], 2, 2, 8, Picture::Format_RGB888);
    EXPECT_EQ(view.constBits(), &rows[0][0]);
    EXPECT_EQ(view.pixel(1, 1), qRgb(12, 13, 14));
    view.scanLine(1)[0] = 0;
    EXPECT_EQ(rows[1][0], 9);
    EXPECT_EQ(view.constScanLine(1)[0], 0);
    EXPECT_EQ(view.constScanLine(0)[5], 6);
}

TEST(Picture, UnpaddedRowsOfSomeoneElseAreCopiedWithoutReadingPastThem)
{
    // Two rows of three 24-bit pixels, nine bytes each, without padding: the last row ends the buffer.
    const auto rows = std::make_unique<uchar[]>(18);
    for (int i = 0; i < 18; ++i)
        rows[i] = uchar(i);
    // The copy pads its rows to 12 bytes, but only 9 may be read from each source row: taking 12
    // from the second would run to byte 21 of an 18-byte buffer. Pixel (2, 1) starts at 9 + 2 * 3
    // = 15.
    Picture view(rows.get(), 3, 2, 9, Picture::Format_RGB888);
    view.scanLine(0)[0] = 99;
    EXPECT_EQ(view.bytesPerLine(), 12);
    EXPECT_EQ(view.pixel(2, 1), qRgb(15, 16, 17));
    EXPECT_EQ(view.pixel(0, 0), qRgb(99, 1, 2));
    EXPECT_EQ(rows[0], 0);
}

TEST(Picture, RowsArePaddedToFourBytesAsQtPadsThem)
{
    for (const auto &[format, qtFormat] : { std::pair { Picture::Format_Grayscale8, QImage::Format_Grayscale8 },
             { Picture::Format_RGB888, QImage::Format_RGB888 }, { Picture::Format_RGB32, QImage::Format_RGB32 } }) {
        // At 24 bits, a width of 5 needs 15 bytes and gets 16, and 1001 needs 3003 and gets 3004.
        for (const int width : { 1, 2, 3, 5, 7, 1001 }) {
            EXPECT_EQ(Picture(width, 2, format).bytesPerLine(), QImage(width, 2, qtFormat).bytesPerLine()) << width;
        }
    }
}

TEST(Picture, NoMemoryOrNoSizeGivesANullPicture)
{
    // This asks for nearly 2^64 bytes, more than a signed 64-bit number holds. The result must be
    // a null picture, neither an exception nor a small buffer from a size that wrapped round.
    EXPECT_TRUE(
        Picture(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), Picture::Format_RGB32).isNull());
    EXPECT_TRUE(Picture(0, 5, Picture::Format_RGB888).isNull());
    EXPECT_TRUE(Picture(QSize(5, 5), Picture::Format_Invalid).isNull());
    EXPECT_TRUE(Picture().convertToFormat(Picture::Format_RGB888).isNull());
}

TEST(Picture, ConvertsGreyAnd32BitsTo24AsQtDoes)
{
    for (const auto &[format, qtFormat] : { std::pair { Picture::Format_Grayscale8, QImage::Format_Grayscale8 },
             { Picture::Format_RGB32, QImage::Format_RGB32 } }) {
        const QImage image = testImage(qtFormat);
        const Picture converted = Picture(image).convertToFormat(Picture::Format_RGB888);
        EXPECT_TRUE(samePixels(converted.toImage(), image.convertToFormat(QImage::Format_RGB888))) << format;
        EXPECT_EQ(converted.dotsPerMeterX(), 11811);
        EXPECT_EQ(converted.dotsPerMeterY(), 5906);
    }
    const Picture grey(2, 2, Picture::Format_Grayscale8);
    // Conversion to the format a picture already has shares its pixels. One that is not supported
    // throws instead of returning a null picture.
    EXPECT_EQ(grey.convertToFormat(Picture::Format_Grayscale8).constBits(), grey.constBits());
    EXPECT_THROW(grey.convertToFormat(Picture::Format_RGB32), std::invalid_argument);
}

TEST(Picture, TakesQtsPicturesWithoutCopyingOrAsQtConvertsThem)
{
    // These four formats are held as they are, so the address stays the same on the way in and on
    // the way back.
    for (const QImage::Format format : { QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32,
             QImage::Format_ARGB32_Premultiplied }) {
        const QImage image = testImage(format);
        const Picture picture(image);
        EXPECT_EQ(picture.constBits(), image.constBits()) << format;
        EXPECT_EQ(picture.dotsPerMeterX(), 11811);
        const QImage back = picture.toImage();
        EXPECT_EQ(back.constBits(), image.constBits()) << format;
        EXPECT_EQ(back.format(), format);
        EXPECT_EQ(back.dotsPerMeterY(), 5906);
    }
    for (const QImage::Format format : { QImage::Format_ARGB32, QImage::Format_Indexed8, QImage::Format_RGB16,
             QImage::Format_RGBA8888, QImage::Format_Mono }) {
        // Drawn in RGB32 first, because setPixel on an indexed or mono image takes an index into
        // the colour table, not a colour. Pictures in these formats come out as RGB888.
        const QImage image = testImage(QImage::Format_RGB32).convertToFormat(format);
        EXPECT_TRUE(samePixels(Picture(image).toImage(), image.convertToFormat(QImage::Format_RGB888))) << format;
    }
}

TEST(Picture, NeitherSideOfAQtPictureSeesTheOthersWrites)
{
    QImage image = testImage(QImage::Format_RGB888);
    // A deep copy: a plain assignment would share the bytes under test and change along with them.
    const QImage before = image.copy();
    Picture picture(image);
    // The first pixel is black, so the 1, 2 and 3 written to its three bytes all differ from what
    // was there. Each byte is written through one side and checked through the other.
    picture.scanLine(0)[0] = 1;
    EXPECT_TRUE(samePixels(image, before));
    QImage back = picture.toImage();
    back.scanLine(0)[1] = 2;
    EXPECT_EQ(picture.constScanLine(0)[1], before.constScanLine(0)[1]);
    picture.scanLine(0)[2] = 3;
    EXPECT_EQ(back.constScanLine(0)[2], before.constScanLine(0)[2]);
}

TEST(Picture, PixelIsTheOpaqueColour)
{
    const QImage image = testImage(QImage::Format_RGB32);
    for (const QImage::Format format : { QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32 }) {
        const QImage converted = image.convertToFormat(format);
        const Picture picture(converted);
        // The points take in a grey of row 0, two coloured rows and the very last pixel.
        for (const QPoint at : { QPoint(0, 0), QPoint(200, 0), QPoint(17, 1), QPoint(255, 2) })
            EXPECT_EQ(picture.pixel(at.x(), at.y()), converted.pixel(at)) << format;
    }
}
