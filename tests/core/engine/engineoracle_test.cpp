// The engine decides ink by itself when it reads a 24-bit picture; we decide it before and hand it one bit per
// pixel. Held here against the engine itself: both must give the same drawing, byte for byte.
#include "colourpictures.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "pictureopening.h"
#include "resampler.h"
#include "temporaryfolder.h"
#include "testsupport.h"
#include "trace.h"
#include "tracesize.h"

#include <QColor>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Morvide;

namespace {

QImage greyRamp()
{
    QImage image(256, 24, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, x, x));
    return image;
}

QImage colourRamp()
{
    QImage image(360, 40, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv(x, 255, 255 - y * 6));
    return image;
}

// Colours whose sums lie around the engine's cut, each pixel its own: a single pixel decided otherwise shows.
QImage oddSums()
{
    std::mt19937 generator(5);
    QImage image(97, 61, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int sum = 370 + int(generator() % 26);
            const int red
                = std::max(0, sum - 510) + int(generator() % (std::min(255, sum) - std::max(0, sum - 510) + 1));
            const int rest = sum - red;
            const int green
                = std::max(0, rest - 255) + int(generator() % (std::min(255, rest) - std::max(0, rest - 255) + 1));
            image.setPixel(x, y, qRgb(red, green, rest - green));
        }
    }
    return image;
}

QImage noise()
{
    std::mt19937 generator(11);
    QImage image(120, 90, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, generator() & 0xffffff);
    return image;
}

QImage oneBit()
{
    return noise().convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB888);
}

// Partly transparent, as opened: laid over white.
QImage withAlpha()
{
    QImage image(noise().size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, 90, (x + y) % 256));
    return sourcePicture(image).picture;
}

struct OracleCase
{
    const char *name;
    QImage (*picture)();
    int smoothing;
};

void PrintTo(const OracleCase &c, std::ostream *os)
{
    *os << c.name;
}

class EngineOracle : public testing::TestWithParam<OracleCase>
{
protected:
    QTemporaryDir dir;
    const TemporaryFolderOverride environment { dir.path() };

    // The engine's SVG of the picture as 24 bits, the way the program handed it over before.
    QByteArray fromTwentyFourBits(const QImage &picture, const QString &argumentTemplate)
    {
        const QString bmp = dir.filePath("picture.bmp");
        EXPECT_TRUE(picture.save(bmp, "BMP"));
        return runEngine(realEngine(), fillEngineArguments(argumentTemplate, "-", bmp, "svg"), "svg");
    }
};

// With speckles kept (-t 0) every pixel's decision shapes the drawing.
TEST_P(EngineOracle, DecidesEveryPixelAsTheEngineDoes)
{
    const QImage picture = GetParam().picture();
    const QString speckles = "-t 0 -b $3 -o \"$1\" \"$2\"";
    const TemporaryFile ours = writeEngineInput(picture, picture.size());
    const QByteArray svg = runEngine(realEngine(), fillEngineArguments(speckles, "-", ours.path(), "svg"), "svg");
    EXPECT_EQ(svg, fromTwentyFourBits(picture, speckles));
    EXPECT_TRUE(svg.contains("<path"));
}

// The whole trace at the default settings gives the drawing the 24-bit input gave.
TEST_P(EngineOracle, TraceGivesTheDrawingOfTheTwentyFourBitInput)
{
    const QImage picture = GetParam().picture();
    TraceSettings settings;
    settings.smoothing = GetParam().smoothing;
    const TraceResult result = trace(realEngine(), picture, settings);
    const QImage resampled = resample(picture, traceSize(picture.size(), settings.smoothing));
    EXPECT_EQ(result.svgData, fromTwentyFourBits(resampled, result.engineArgs));
}

INSTANTIATE_TEST_SUITE_P(Pictures, EngineOracle,
    testing::Values(OracleCase { "greyRamp", greyRamp, 0 }, OracleCase { "colourRamp", colourRamp, 0 },
        OracleCase { "oddSums", oddSums, 0 }, OracleCase { "noise", noise, 0 }, OracleCase { "oneBit", oneBit, 0 },
        OracleCase { "withAlpha", withAlpha, 0 }, OracleCase { "colourLogo", colourLogo, 0 },
        OracleCase { "colourRampSmoothed", colourRamp, 50 }, OracleCase { "noiseSmoothed", noise, 50 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
