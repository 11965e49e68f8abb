/*
 * Checks how a requested output width becomes the engine's size options, and whether the finished
 * drawing really has that size. The first tests need no engine: they compare the planned argument
 * template and the parsed sizes with expected texts. The tests on DrawingSize run the real engine
 * with its temporary folder redirected, then read the size back out of the SVG or PDF. Both ways
 * start from the same drawn ellipse, whose pixel size and resolution are chosen by the test.
 */
#include "engineargs.h"
#include "enginerunner.h"
#include "outputsize.h"
#include "saving.h"
#include "temporaryfolder.h"
#include "testsupport.h"
#include "trace.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// The ellipse is inset by a tenth of each side, so white surrounds it. QImage stores its
// resolution in dots per metre, hence the division: 600 dpi becomes 23622.
QImage picture(QSize size, int dotsPerInch = 96)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(QPoint(0, 0), size)
                            .adjusted(size.width() / 10, size.height() / 10, -size.width() / 10, -size.height() / 10));
    painter.end();
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    return image;
}

struct SizeCase
{
    const char *name;
    QSize source;
    int smoothing;
    QString size;
    QString expected; // the template's size options
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SizeArguments : public testing::TestWithParam<SizeCase>
{
};

TEST_P(SizeArguments, KeepThePicturesProportions)
{
    const SizeCase &c = GetParam();
    TraceSettings settings;
    settings.smoothing = c.smoothing;
    // The dereference relies on the table holding only sizes that parse() accepts, since it
    // returns an empty optional for others.
    settings.outputSize = *OutputSize::parse(c.size);
    const TraceResult plan = planTrace(picture(c.source, 600), settings);
    EXPECT_EQ(plan.engineArgs, engineArgumentTemplate(3, 1, c.expected));
}

// A height is expected only where smoothing changes the proportions. 1000 x 300 at 50 is traced at
// 550 x 200, so the height has to be given from the source: 20 * 300 / 1000 = 6, or 63mm for
// 210mm. A square stays square. Pixels count as 96 to the inch: 1920 / 96 * 72 = 1440pt.
INSTANTIATE_TEST_SUITE_P(Cases, SizeArguments,
    testing::Values(SizeCase { "untouchedAtSmoothing0", { 640, 480 }, 0, "20in", "-W 20" },
        SizeCase { "untouchedForASquare", { 400, 400 }, 50, "20in", "-W 20" },
        SizeCase { "heightGivenWhereSmoothingDistorts", { 1000, 300 }, 50, "20in", "-W 20 -H 6" },
        SizeCase { "heightGivenAtSmoothing100", { 1000, 300 }, 100, "20in", "-W 20 -H 6" },
        SizeCase { "millimetres", { 1000, 300 }, 0, "210mm", "-W 210mm" },
        SizeCase { "millimetresDistorted", { 1000, 300 }, 50, "210mm", "-W 210mm -H 63mm" },
        SizeCase { "pixelsAsPoints", { 640, 480 }, 0, "1920px", "-W 1440pt" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OutputSize, ReadsWidthsWithTheirUnitsAndSource)
{
    // Blanks and capitals are forgiven, but a missing unit, a zero, a sign, an exponent or a
    // longer word is not.
    EXPECT_EQ(OutputSize::parse(" 12.5 CM ")->text(), "12.5cm");
    EXPECT_EQ(OutputSize::parse("source")->text(), "source");
    EXPECT_EQ(OutputSize {}.text(), "20in");
    for (const char *bad : { "", "20", "in", "-5in", "0mm", "20 furlongs", "1e3in", "sources" })
        EXPECT_FALSE(OutputSize::parse(bad)) << bad;
}

class DrawingSize : public testing::Test
{
protected:
    // Declared before the override, which takes its path and must be gone before the folder is
    // removed.
    QTemporaryDir dir;
    const TemporaryFolderOverride environment { dir.path() };
};

// A circle in a 1000 x 300 picture stays a circle however far Smoothing squeezes the bitmap toward a square.
TEST_F(DrawingSize, KeepsTheProportionsAtAnySmoothing)
{
    const QRegularExpression size(QStringLiteral(R"(<svg[^>]* width="([\d.]+)pt" height="([\d.]+)pt")"));
    for (const int smoothing : { 0, 50, 100 }) {
        TraceSettings settings;
        settings.smoothing = smoothing;
        const TraceResult result = trace(realEngine(), picture({ 1000, 300 }), settings);
        const QRegularExpressionMatch match = size.match(QString::fromUtf8(result.svgData));
        ASSERT_TRUE(match.hasMatch()) << smoothing;
        // One percent of tolerance still catches an uncorrected smoothing of 50, where 550 / 200
        // gives 2.75 instead of 3.33.
        EXPECT_NEAR(match.captured(1).toDouble() / match.captured(2).toDouble(), 1000.0 / 300, 1000.0 / 300 / 100)
            << smoothing;
        EXPECT_DOUBLE_EQ(match.captured(1).toDouble(), 20 * 72.0) << smoothing;
    }
}

// A 600 dpi A4 scan kept at its own size is an A4 page: 595 x 842 points, give or take the scanner's rounding.
TEST_F(DrawingSize, SourceSizeOfAnA4ScanIsAnA4Page)
{
    TraceSettings settings;
    settings.outputSize = *OutputSize::parse("source");
    const QImage scan = picture({ 4961, 7016 }, 600);
    const TraceResult result = trace(realEngine(), scan, settings);
    const QString pdf = dir.filePath("scan.pdf");
    saveResult(pdf, realEngine(), scan, result);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch box
        = QRegularExpression(R"(/MediaBox ?\[0 0 ([\d.]+) ([\d.]+)\])").match(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(box.hasMatch());
    // 4961 pixels at 600 dpi are 595.32 points, against 595.28 for 210 mm.
    EXPECT_NEAR(box.captured(1).toDouble(), 210 / 25.4 * 72, 1);
    EXPECT_NEAR(box.captured(2).toDouble(), 297 / 25.4 * 72, 1);
}

} // namespace
