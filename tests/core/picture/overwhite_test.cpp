#include "overwhite.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

using Layout = DecodedPicture::Layout;

struct PaintingCase
{
    const char *name;
    Layout layout;
    std::function<QImage()> picture; // in the QImage format of the layout's bytes
};

void PrintTo(const PaintingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Every 8-bit value of each channel at every opacity: x is the value, y the opacity.
QImage everyValueAtEveryOpacity(QImage::Format format)
{
    QImage picture(256, 256, format);
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int value = 0; value < 256; ++value)
            picture.setPixel(value, alpha, qRgba(value, 255 - value, value ^ 0x5a, alpha));
    }
    return picture;
}

// Premultiplied channels above their opacity too, as a damaged file may hold them: set as raw bytes.
QImage everyPremultipliedByte()
{
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int alpha = 0; alpha < 256; ++alpha) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(alpha));
        for (int value = 0; value < 256; ++value)
            row[value] = qRgba(value, 255 - value, value ^ 0x5a, alpha);
    }
    return picture;
}

// 16-bit samples: random ones, and the extremes and their neighbours in every pairing.
QImage deepSamples()
{
    QImage picture(1024, 520, QImage::Format_RGBA64);
    QRandomGenerator random(34);
    for (int y = 0; y < 512; ++y) {
        auto *row = reinterpret_cast<quint16 *>(picture.scanLine(y));
        for (int i = 0; i < 4 * picture.width(); ++i)
            row[i] = quint16(random.generate());
    }
    const quint16 edges[] = { 0, 1, 127, 128, 129, 255, 256, 257, 32767, 32768, 65278, 65279, 65534, 65535 };
    for (int y = 512; y < 520; ++y) {
        auto *row = reinterpret_cast<quint16 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int i = (y - 512) * picture.width() + x;
            row[4 * x] = row[4 * x + 1] = edges[i % 14];
            row[4 * x + 2] = edges[(i / 14) % 14];
            row[4 * x + 3] = edges[(i / 196) % 14];
        }
    }
    return picture;
}

class OverWhitePainting : public testing::TestWithParam<PaintingCase>
{
};

// The colours are those Qt's painter gives over white, to the bit, and the opacity is Qt's alpha, inverted.
TEST_P(OverWhitePainting, GivesWhatQtsPainterGives)
{
    const QImage picture = GetParam().picture();
    OverWhite overWhite(picture.size());
    ASSERT_FALSE(overWhite.isNull());
    overWhite.addRows(
        { picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine() }, GetParam().layout, 0);
    const SourcePicture forms = overWhite.finish();

    QImage painted(picture.size(), QImage::Format_RGB888);
    painted.fill(Qt::white);
    QPainter(&painted).drawImage(0, 0, picture);
    QImage opacity = picture.convertToFormat(QImage::Format_Alpha8);
    opacity.reinterpretAsFormat(QImage::Format_Grayscale8);
    opacity.invertPixels();
    ASSERT_FALSE(forms.opacity.isNull());
    for (int y = 0; y < picture.height(); ++y) {
        ASSERT_EQ(std::memcmp(forms.picture.constScanLine(y), painted.constScanLine(y), size_t(3 * picture.width())), 0)
            << "row " << y;
        ASSERT_EQ(std::memcmp(forms.opacity.constScanLine(y), opacity.constScanLine(y), size_t(picture.width())), 0)
            << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, OverWhitePainting,
    testing::Values(
        PaintingCase { "rgba32", Layout::Rgba32, [] { return everyValueAtEveryOpacity(QImage::Format_RGBA8888); } },
        PaintingCase { "rgba64", Layout::Rgba64, deepSamples },
        PaintingCase { "premultiplied", Layout::PremultipliedArgb32, everyPremultipliedByte }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
