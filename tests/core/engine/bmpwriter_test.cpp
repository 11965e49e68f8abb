/*
 * Writes pictures as one-bit BMP files into memory and reads them back through Qt, so that the
 * writer is checked by an independent reader. The expected pixels come from InkRule::isInk(),
 * which the table of rule cases at the end pins down by itself. Grey and 24-bit input must lead to
 * identical files, and a device that cannot be written must be reported.
 */
#include "bmpwriter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

using namespace Morvide;

namespace {

// The parameter is the picture's width and also seeds the random pixels, so each width gets the
// same picture on every run.
class BmpWriter : public testing::TestWithParam<int>
{
};

// Widths around a multiple of 32 need every amount of row padding; a reader must get every pixel back in place,
// black where the rule sees ink.
TEST_P(BmpWriter, WritesEveryDecisionBackInPlace)
{
    std::mt19937 generator(GetParam());
    QImage image(GetParam(), 3, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, generator() & 0xffffff);
    for (const InkRule rule : { InkRule {}, InkRule { 30, true }, InkRule { 73, false } }) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeInkBmp(image, rule, buffer));
        // 62 bytes are the 14-byte file header, the 40-byte information header and two palette
        // entries of 4 bytes. Rows are padded to whole 4-byte units: a width of 33 takes (33 + 31)
        // / 32 * 4 = 8 bytes a row, and the file 62 + 3 * 8 = 86.
        EXPECT_EQ(buffer.data().size(), 62 + 3 * ((GetParam() + 31) / 32 * 4));
        // Offset 28 holds the bits per pixel.
        EXPECT_EQ(uchar(buffer.data()[28]), 1);
        const QImage read = QImage::fromData(buffer.data(), "BMP").convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(read.size(), image.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                const QRgb expected
                    = rule.isInk(colour.red(), colour.green(), colour.blue()) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                EXPECT_EQ(read.pixel(x, y), expected) << x << ", " << y << " at " << rule.threshold;
            }
        }
    }
}

// The widths apply to every TEST_P of this suite, including the one below.
INSTANTIATE_TEST_SUITE_P(Widths, BmpWriter, testing::Values(1, 7, 8, 9, 31, 32, 33));

// A grey picture is read as it is, one byte a pixel: the same file as its 24-bit copy gives, with and without ink.
TEST_P(BmpWriter, GreyIsWrittenAsItsColourCopyIs)
{
    std::mt19937 generator(GetParam());
    QImage grey(GetParam(), 5, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(generator());
    for (const InkRule rule : { InkRule {}, InkRule { 30, true }, InkRule { 0, false } }) {
        QBuffer fromGrey, fromColour;
        fromGrey.open(QIODevice::WriteOnly);
        fromColour.open(QIODevice::WriteOnly);
        bool greyInk = false, colourInk = false;
        ASSERT_TRUE(writeInkBmp(grey, rule, fromGrey, nullptr, &greyInk));
        ASSERT_TRUE(writeInkBmp(grey.convertToFormat(QImage::Format_RGB888), rule, fromColour, nullptr, &colourInk));
        EXPECT_EQ(fromGrey.data(), fromColour.data());
        EXPECT_EQ(greyInk, colourInk);
        // A threshold of 0 makes nothing ink, not even black. The other two rules must find ink
        // even in the five pixels of the narrowest picture.
        EXPECT_EQ(greyInk, rule.threshold > 0);
    }
}

TEST(BmpWriterFailure, IsReportedWhenTheDeviceRefuses)
{
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::white);
    QBuffer readOnly;
    // A QBuffer opened for reading only refuses writes.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(writeInkBmp(image, {}, readOnly));
}

struct RuleCase
{
    // The generator at the end of the table makes this part of the test's name, so it must be
    // unique and free of blanks and punctuation.
    const char *name;
    InkRule rule;
    QRgb colour;
    bool ink;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class InkRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(InkRules, DecideByBrightness)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(c.rule.isInk(qRed(c.colour), qGreen(c.colour), qBlue(c.colour)), c.ink);
}

// The channels' sum is compared with the threshold's share of 765, and only a sum below it is ink.
// At half the cut is 382.5: 382 is ink and 383 is paper. At 30 percent it is 229.5, so the grey
// with the sum 306 is paper. At 100 percent white, at exactly 765, stays paper.
INSTANTIATE_TEST_SUITE_P(Cases, InkRules,
    testing::Values(RuleCase { "sum382IsInkAtHalf", {}, qRgb(127, 127, 128), true },
        RuleCase { "sum383IsPaperAtHalf", {}, qRgb(127, 128, 128), false },
        RuleCase { "nothingIsInkAtZero", { 0, false }, qRgb(0, 0, 0), false },
        RuleCase { "allButWhiteIsInkAtHundred", { 100, false }, qRgb(255, 255, 254), true },
        RuleCase { "whiteIsPaperAtHundred", { 100, false }, qRgb(255, 255, 255), false },
        RuleCase { "greyAt40PercentIsPaperAt30", { 30, false }, qRgb(102, 102, 102), false },
        RuleCase { "invertedLightIsInk", { 50, true }, qRgb(255, 255, 255), true },
        RuleCase { "invertedDarkIsPaper", { 50, true }, qRgb(0, 0, 0), false }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
