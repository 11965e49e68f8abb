/*
 * Loads fixture pictures and generated ones with loadSourceImage and checks the pixels, formats
 * and opacity that come back, or the message of the Error thrown. Pictures that open are looked at
 * directly. Files that must be refused go through loadError, which turns the exception into text
 * to compare with the reason in a table of cases.
 */
#include "error.h"
#include "sourceimage.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// Returns an empty string when the file loads, so a bad file that is accepted fails the comparison
// with its reason. Exceptions other than Error pass through and fail the test themselves.
QString loadError(const QString &fileName)
{
    try {
        loadSourceImage(fileName);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

TEST(SourceImage, IsRecognisedByItsContent)
{
    const QImage image = loadSourceImage(fixture("png-named.jpg")).picture;
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 255));
}

// Qt refuses pictures over 128 MB by default; a 600 dpi A4 scan in colour is 140 MB, and pictures of
// 200 megapixels must open too.
TEST(SourceImage, LargePicturesOpen)
{
    const QTemporaryDir folder;
    for (const QSize size : { QSize(4961, 7016), QSize(14200, 14200) }) {
        const QString file = folder.filePath("large.png");
        {
            // The block frees this picture before the file is read back: 14200 x 14200 at four
            // bytes a pixel is about 807 MB, which would otherwise stay in memory beside the
            // loaded one.
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(qRgb(10, 20, 30));
            ASSERT_TRUE(picture.save(file));
        }
        const QImage opened = loadSourceImage(file).picture;
        EXPECT_EQ(opened.size(), size);
        // The last pixel of the last row shows that the picture was decoded to its end, not only
        // its size read.
        EXPECT_EQ(opened.pixel(size.width() - 1, size.height() - 1), qRgb(10, 20, 30));
    }
}

TEST(SourceImage, OpaquePictureHasNoOpacity)
{
    EXPECT_TRUE(loadSourceImage(fixture("rectangle.bmp")).opacity.isNull());
    EXPECT_THROW(loadSourceImage(fixture("rectangle.bmp")).forTrace(true), Error);
}

// Shown and traced by brightness over white; traced by its shape as opaque black on white.
TEST(SourceImage, TransparencyIsLaidOverWhiteAndKeptAsOpacity)
{
    const SourcePicture opened = loadSourceImage(fixture("transparent.png"));
    const QImage &image = opened.picture;
    // Addresses are compared, not pixels: forTrace must hand out the member itself, not a copy of
    // it.
    EXPECT_EQ(&opened.forTrace(false), &opened.picture);
    EXPECT_EQ(&opened.forTrace(true), &opened.opacity);
    EXPECT_EQ(opened.opacity.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(opened.opacity.size(), image.size());
    EXPECT_EQ(qGray(opened.opacity.pixel(0, 0)), 255); // fully transparent: paper
    // An alpha of 128 leaves 255 - 128 = 127; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(qGray(opened.opacity.pixel(1, 0)), 127, 1); // half opaque
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    const QRgb half = image.pixel(1, 0);
    EXPECT_NEAR(qRed(half), 127, 1);
    EXPECT_EQ(qRed(half), qGreen(half));
    EXPECT_EQ(qRed(half), qBlue(half));
}

struct BadFile
{
    const char *name;
    QString path;
    QString reason;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages.
void PrintTo(const BadFile &c, std::ostream *os)
{
    *os << c.name;
}

class BadSourceFiles : public testing::TestWithParam<BadFile>
{
};

TEST_P(BadSourceFiles, AreRefusedWithTheReason)
{
    const QString message = loadError(GetParam().path);
    EXPECT_EQ(message, GetParam().reason);
}

// The last argument makes the names part of the test names, so they must be unique and hold only
// letters, digits and underscores. An empty name given to fixture() yields the fixtures folder
// itself.
INSTANTIATE_TEST_SUITE_P(Cases, BadSourceFiles,
    testing::Values(BadFile { "text", fixture("text-named.png"), "not an image that can be read" },
        BadFile { "empty", fixture("empty.png"), "not an image that can be read" },
        BadFile { "missing", fixture("no-such-file.png"), "no such file" },
        BadFile { "folder", fixture(""), "not a file" },
        BadFile { "absurd", fixture("absurd-size.png"), "too large (60000 x 60000 pixels)" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
