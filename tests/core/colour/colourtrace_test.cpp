#include "colourpictures.h"
#include "colourtrace.h"
#include "error.h"
#include "saving.h"
#include "svgpreview.h"
#include "temporaryfolder.h"
#include "testsupport.h"
#include "trace.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace Morvide;

namespace {

TraceSettings inColour(int colours)
{
    TraceSettings settings;
    settings.colours = colours;
    // The drawing at the picture's own size, so that its rendering lies over the picture pixel for pixel.
    settings.outputSize = *OutputSize::parse(QStringLiteral("source"));
    return settings;
}

ColourChoice inks(int count)
{
    ColourChoice choice;
    choice.inks = count;
    return choice;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The engines this process started and that still run.
int runningChildren()
{
    int count = 0;
    for (QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        QFile stat(it.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == getpid())
            ++count;
    }
    return count;
}

class ColourTrace : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : { "FAKE_ENGINE_OUTPUT", "FAKE_ENGINE_EXIT", "FAKE_ENGINE_SLEEP" })
            qunsetenv(name);
    }

    bool folderEmpty() const { return QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }

    QTemporaryDir dir;
    const TemporaryFolderOverride environment { dir.path() };
};

TEST_F(ColourTrace, LogoKeepsEachShapeInItsColour)
{
    const QImage logo = colourLogo();
    const TraceResult result = trace(realEngine(), logo, inColour(4));
    EXPECT_TRUE(result.inColour);
    EXPECT_EQ(result.svgData.count("<g "), 4);
    const QImage drawn = renderSvgPreview(result.svgData);
    ASSERT_EQ(drawn.size(), logo.size());
    EXPECT_LT(meanDifference(drawn, logo), 2.0);
    // Inside each shape, the paper and the letters.
    for (const QPoint inside : { QPoint(50, 40), QPoint(170, 45), QPoint(65, 130), QPoint(155, 120), QPoint(200, 142),
             QPoint(120, 80) })
        EXPECT_LE(channelDistance(drawn.pixel(inside), logo.pixel(inside)), 12)
            << inside.x() << "," << inside.y() << ": " << QColor(drawn.pixel(inside)).name().toStdString();
    // The yellow disc's edge against paper blends yellow and white only, none of the inks stacked below it.
    int fringe = 0;
    for (int y = 5; y < 85; ++y)
        for (int x = 125; x < 215; ++x)
            fringe += qGreen(drawn.pixel(x, y)) < 195 || qRed(drawn.pixel(x, y)) < 235;
    EXPECT_EQ(fringe, 0);
    EXPECT_TRUE(folderEmpty());
}

// Each layer lies over the ones below along their common edge: the paper shows through no seam.
TEST_F(ColourTrace, NoPaperShowsWhereTwoColoursMeet)
{
    const QImage picture = twoColoursAlongCurves();
    const QImage drawn = renderSvgPreview(trace(realEngine(), picture, inColour(2)).svgData);
    ASSERT_EQ(drawn.size(), picture.size());
    int paperPixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            paperPixels += qGreen(drawn.pixel(x, y)) > 100; // neither red nor blue nor a blend of the two
    EXPECT_EQ(paperPixels, 0);
}

TEST_F(ColourTrace, LayersStackLargestFirstWithTheirInks)
{
    const QImage picture = twoColoursAlongCurves();
    const ReducedColours reduced = reduceColours(picture, QImage(), inks(2));
    ASSERT_EQ(reduced.inks.size(), 2);
    int counts[2] = {};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int rank = reduced.ranks.constScanLine(y)[x];
            ASSERT_LT(rank, 2);
            ++counts[rank];
            EXPECT_LE(channelDistance(reduced.inks[rank], picture.pixel(x, y)), 8);
        }
    EXPECT_GE(counts[0], counts[1]);
}

// A scan's noise and softened edges take no ink: the inks are the logo's four colours, each within a few steps.
TEST_F(ColourTrace, ScannedLogoGivesItsOwnColours)
{
    const ReducedColours reduced = reduceColours(scannedLogo(), QImage(), inks(4));
    const QList<QRgb> expected { qRgb(220, 20, 30), qRgb(250, 210, 0), qRgb(20, 60, 200), qRgb(0, 0, 0) };
    ASSERT_EQ(reduced.inks.size(), 4);
    for (const QRgb colour : expected) {
        EXPECT_TRUE(std::any_of(reduced.inks.begin(), reduced.inks.end(),
            [&](QRgb ink) { return channelDistance(ink, colour) <= 6; }))
            << QColor(colour).name().toStdString();
    }
}

// Transparent parts belong to no layer; a picture with no ink left gives an empty drawing.
TEST_F(ColourTrace, TransparentPartsAreLeftOut)
{
    QImage withHole = colourLogo().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x)
            withHole.setPixel(x, y, qRgba(0, 0, 0, 0));
    TraceSettings settings = inColour(4);
    settings.shapeFromTransparency = true;
    const QImage drawn = renderSvgPreview(trace(realEngine(), sourcePicture(withHole), settings).svgData);
    for (const QPoint hole : { QPoint(50, 40), QPoint(170, 45) })
        EXPECT_EQ(drawn.pixel(hole), qRgb(255, 255, 255));
    EXPECT_LE(channelDistance(drawn.pixel(65, 130), qRgb(20, 60, 200)), 12);

    QImage white(40, 30, QImage::Format_RGB888);
    white.fill(Qt::white);
    const QByteArray empty = trace(realEngine(), white, inColour(3)).svgData;
    EXPECT_TRUE(empty.contains("</svg>"));
    EXPECT_FALSE(empty.contains("<path"));
}

TEST_F(ColourTrace, StopEndsEveryEngineAndLeavesNoFiles)
{
    qputenv("FAKE_ENGINE_SLEEP", "30");
    std::atomic<bool> cancel = false;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(runningChildren(), 2);
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(trace(fakeEngine(), colourLogo(), inColour(4), &cancel, 2), Cancelled);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(runningChildren(), 0);
    EXPECT_TRUE(folderEmpty());
}

TEST_F(ColourTrace, EngineFailureOfOneLayerFailsTheTrace)
{
    qputenv("FAKE_ENGINE_OUTPUT", "<svg>no group</svg>");
    EXPECT_THROW(trace(fakeEngine(), colourLogo(), inColour(3)), Error);
    qputenv("FAKE_ENGINE_EXIT", "3");
    EXPECT_THROW(trace(fakeEngine(), colourLogo(), inColour(3)), Error);
    EXPECT_TRUE(folderEmpty());
}

class ColourSaving : public ColourTrace
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    const TraceResult result = trace(realEngine(), colourLogo(), inColour(4));
};

// PDF, EPS and PS are drawn from the colour SVG as paths, not as a picture.
TEST_F(ColourSaving, VectorFormatsKeepTheColoursAsPaths)
{
    for (const char *name : { "logo.pdf", "logo.eps", "logo.ps" }) {
        saveResult(path(name), realEngine(), colourLogo(), result);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.startsWith(QByteArray(name).endsWith(".pdf") ? "%PDF" : "%!PS")) << name;
        EXPECT_FALSE(content.contains("/Image")) << name;
    }
    // Rendered, the PDF looks like the SVG.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
            path("logo.pdf"), path("page") });
    ASSERT_TRUE(render.waitForFinished()) << "pdftoppm from poppler-utils";
    const QImage page(path("page.png"));
    ASSERT_EQ(page.size(), colourLogo().size() * 3 / 4); // 96 dpi drawn in points
    const QImage svg = renderSvgPreview(result.svgData).scaled(page.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(page.convertToFormat(QImage::Format_RGB888), svg), 4.0);
}

TEST_F(ColourSaving, FormatsWithoutColourAreRefusedAndNothingIsWritten)
{
    for (const char *name : { "logo.dxf", "logo.geojson", "logo.gimppath", "logo.xfig", "logo.pgm" }) {
        try {
            saveResult(path(name), realEngine(), colourLogo(), result);
            ADD_FAILURE() << name << " was written";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("SVG, SVGZ, PDF, EPS or PS"))) << error.what();
        }
        EXPECT_FALSE(QFile::exists(path(name)));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
