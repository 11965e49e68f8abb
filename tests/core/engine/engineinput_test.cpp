/*
 * Writes a simple picture as the engine's input file and checks it twice: its BMP header fields
 * byte by byte, and its pixels through the real engine's own pgm output. A TemporaryFolderOverride
 * sends the temporary files into a folder of the test's own, where the last test can see that
 * nothing is left.
 */
#include "engineinput.h"
#include "enginerunner.h"
#include "temporaryfolder.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// White, with a black rectangle over the middle half of each side.
QImage rectanglePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is returned.
    QPainter(&image).fillRect(
        QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2), Qt::black);
    return image;
}

// Goes from the highest byte down, at most four of them: 21 00 00 00 in hexadecimal gives 33. The
// cast to uchar keeps bytes above 127 from turning negative.
quint32 littleEndian(const QByteArray &data, int offset, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | uchar(data[offset + i]);
    return value;
}

struct InputCase
{
    QSize source, size;
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.source.width() << "x" << c.source.height() << " to " << c.size.width() << "x" << c.size.height();
}

class EngineInput : public testing::TestWithParam<InputCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(EngineInput, IsA1BitBmpThatTheEngineReads)
{
    const TemporaryFolderOverride environment(dir.path());
    const QSize size = GetParam().size;
    const TemporaryFile input = writeEngineInput(rectanglePicture(GetParam().source), size);

    QFile file(input.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    // The header fields below are read at fixed offsets, up to byte 29, so a shorter file must end
    // the test here.
    ASSERT_GE(bmp.size(), 62);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(littleEndian(bmp, 18, 4), quint32(size.width()));
    EXPECT_EQ(littleEndian(bmp, 22, 4), quint32(size.height()));
    EXPECT_EQ(littleEndian(bmp, 28, 2), 1u);

    // The engine's pixel output has the input's size: black where the rectangle is, white in the corners.
    const QImage pgm = QImage::fromData(runEngine(realEngine(), { "-b", "pgm", "-o", "-", input.path() }, "pgm"));
    ASSERT_EQ(pgm.size(), size);
    EXPECT_EQ(qGray(pgm.pixel(size.width() / 2, size.height() / 2)), 0);
    EXPECT_EQ(qGray(pgm.pixel(0, 0)), 255);
    EXPECT_EQ(qGray(pgm.pixel(size.width() - 1, size.height() - 1)), 255);
}

// Widths of 33 and 66 pixels need padding at the end of each BMP row.
INSTANTIATE_TEST_SUITE_P(Sizes, EngineInput,
    testing::Values(InputCase { { 64, 48 }, { 64, 48 } }, InputCase { { 64, 48 }, { 33, 25 } },
        InputCase { { 32, 24 }, { 66, 62 } }));

TEST(EngineInputFile, IsGoneWithItsOwner)
{
    QTemporaryDir dir;
    const TemporaryFolderOverride environment(dir.path());
    // The returned owner is not kept, so it is destroyed at the end of this statement and takes
    // its file along.
    writeEngineInput(rectanglePicture({ 8, 8 }), { 4, 4 });
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
