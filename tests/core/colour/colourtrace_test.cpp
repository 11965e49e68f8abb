#include "colourchoice.h"
#include "colournames.h"
#include "colourpictures.h"
#include "colourtrace.h"
#include "drawingformats.h"
#include "error.h"
#include "pictureopening.h"
#include "saving.h"
#include "svgpreview.h"
#include "temporaryfolder.h"
#include "testsupport.h"
#include "trace.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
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

// Whether colour is within 48 steps in every channel of a blend of a and b (a itself included).
bool nearBlend(QRgb colour, QRgb a, QRgb b)
{
    const int da[3] = { qRed(colour) - qRed(a), qGreen(colour) - qGreen(a), qBlue(colour) - qBlue(a) };
    const int ab[3] = { qRed(b) - qRed(a), qGreen(b) - qGreen(a), qBlue(b) - qBlue(a) };
    const int length = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double t
        = length == 0 ? 0 : std::clamp(double(da[0] * ab[0] + da[1] * ab[1] + da[2] * ab[2]) / length, 0.0, 1.0);
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(da[channel] - t * ab[channel]) > 48)
            return false;
    return true;
}

// Rendered pixels whose colour is far from the picture's pixel, from each of its neighbours and from their blends: an
// ink that the picture does not have there, such as a halo or a rim of a third colour along an edge.
int strayPixels(const QImage &drawn, const QImage &picture)
{
    int stray = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            bool near = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(picture.height() - 1, y + 1) && !near; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(picture.width() - 1, x + 1) && !near; ++nx)
                    near = nearBlend(drawn.pixel(x, y), picture.pixel(x, y), picture.pixel(nx, ny));
            stray += !near;
        }
    return stray;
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

    bool folderEmpty() const
    {
        return QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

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
    for (const QPoint inside :
        { QPoint(50, 40), QPoint(170, 45), QPoint(65, 130), QPoint(155, 120), QPoint(200, 142), QPoint(120, 80) })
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
        EXPECT_TRUE(std::any_of(reduced.inks.begin(), reduced.inks.end(), [&](QRgb ink) {
            return channelDistance(ink, colour) <= 6;
        })) << QColor(colour).name().toStdString();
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

// The ranks of a picture width x 40: rectangles of three inks on paper, some at the border, from a fixed generator.
Picture rankedRectangles(int width)
{
    constexpr int Height = 40;
    Picture ranks(QSize(width, Height), Picture::Format_Grayscale8);
    for (int y = 0; y < Height; ++y)
        std::memset(ranks.scanLine(y), ReducedColours::Paper, size_t(width));
    std::mt19937 random { unsigned(width) };
    for (int i = 0; i < 14; ++i) {
        const auto rank = uchar(random() % 3);
        const int left = int(random() % unsigned(width)), top = int(random() % Height);
        const int right = std::min(width, left + 1 + int(random() % 12)),
                  bottom = std::min(Height, top + 1 + int(random() % 12));
        for (int y = top; y < bottom; ++y)
            std::memset(ranks.scanLine(y) + left, rank, size_t(right - left));
    }
    return ranks;
}

// What a layer covers, pixel by pixel: its own ink, and an ink stacked above it where its own lies within 2 pixels,
// or 8 near the picture's border, across or diagonally.
bool coveredByLayer(const Picture &ranks, int layer, int x, int y)
{
    const int rank = ranks.constScanLine(y)[x];
    if (rank == layer)
        return true;
    if (rank < layer || rank == ReducedColours::Paper)
        return false;
    const int width = ranks.width(), height = ranks.height();
    const int reach = x < 8 || y < 8 || x >= width - 8 || y >= height - 8 ? 8 : 2;
    for (int ny = std::max(0, y - reach); ny <= std::min(height - 1, y + reach); ++ny)
        for (int nx = std::max(0, x - reach); nx <= std::min(width - 1, x + reach); ++nx)
            if (ranks.constScanLine(ny)[nx] == layer)
                return true;
    return false;
}

// Widths on either side of whole bytes and of the border's reach.
class LayerBitmaps : public testing::TestWithParam<int>
{
};

TEST_P(LayerBitmaps, CoverTheirInkAndReachUnderThoseAboveNearIt)
{
    QTemporaryDir inputs;
    const ReducedColours reduced { rankedRectangles(GetParam()),
        { qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 200) } };
    qputenv("FAKE_ENGINE_INPUTS", inputs.path().toLocal8Bit());
    qputenv("FAKE_ENGINE_OUTPUT", "<svg><g id=\"layer\"></g></svg>");
    traceColourLayers(fakeEngine(), reduced, engineArgumentTemplate(2, 1), 1);
    qunsetenv("FAKE_ENGINE_INPUTS");
    qunsetenv("FAKE_ENGINE_OUTPUT");
    for (int layer = 0; layer < int(reduced.inks.size()); ++layer) {
        const QImage bitmap(QDir(inputs.path()).filePath(colourName(reduced.inks[layer])));
        ASSERT_EQ(bitmap.size(), reduced.ranks.size()) << "layer " << layer;
        int wrong = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if ((qGray(bitmap.pixel(x, y)) < 128) != coveredByLayer(reduced.ranks, layer, x, y) && wrong++ == 0)
                    ADD_FAILURE() << "layer " << layer << " is wrong first at " << x << ", " << y;
        EXPECT_EQ(wrong, 0) << "layer " << layer;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LayerBitmaps, testing::Values(17, 63, 64, 65, 130));

QImage drawnInColour(const QImage &picture, const TraceSettings &settings)
{
    const QImage drawn = renderSvgPreview(trace(realEngine(), picture, settings).svgData);
    EXPECT_EQ(drawn.size(), picture.size());
    return drawn;
}

TEST_F(ColourTrace, PaleTintKeepsItsInk)
{
    const QImage picture = paleTint();
    for (const int colours : { 2, 8, 16 }) {
        const QImage drawn = drawnInColour(picture, inColour(colours));
        EXPECT_LE(channelDistance(drawn.pixel(70, 70), qRgb(235, 244, 236)), 4) << colours << " colours";
        EXPECT_EQ(drawn.pixel(5, 5), qRgb(255, 255, 255)) << colours << " colours";
    }
}

// No ink shows where the picture has no such colour: no dark hill colour around the light clouds in the sky, no
// third colour along the edges of black strokes on cream, and thin strokes stay black.
TEST_F(ColourTrace, NoHalosAndNoRimsOfAThirdColour)
{
    struct Case
    {
        const char *name;
        QImage picture;
        int colours;
        Background background;
    };
    // The strokes' cream is an ink, so that its rendering can be compared with the picture's.
    const Background none { Background::Kind::None };
    for (const Case &c : { Case { "clouds", cloudsOverAHill(), 3, {} }, Case { "clouds", cloudsOverAHill(), 8, {} },
             Case { "strokes", strokesOnCream(), 4, none }, Case { "strokes", strokesOnCream(), 6, none } }) {
        TraceSettings settings = inColour(c.colours);
        settings.background = c.background;
        const QImage drawn = drawnInColour(c.picture, settings);
        drawn.save(QString("/tmp/ct/out/%1-%2.png").arg(c.name).arg(c.colours));
        EXPECT_LE(strayPixels(drawn, c.picture), 3) << c.name << " at " << c.colours << " colours";
    }
}

TEST_F(ColourTrace, SmallSaturatedDetailKeepsItsInk)
{
    const QImage picture = smallOrangeLight();
    const QImage drawn = drawnInColour(picture, inColour(8));
    EXPECT_LE(channelDistance(drawn.pixel(290, 40), qRgb(250, 120, 0)), 16)
        << QColor(drawn.pixel(290, 40)).name().toStdString();
}

// A logo of one colour takes one ink, not a second one for the blend along its edges; at one colour it can be drawn
// in its own colour.
TEST_F(ColourTrace, OneColourLogoIsDrawnInItsColour)
{
    const QImage logo = oneColourLogo();
    const TraceResult twoColours = trace(realEngine(), logo, inColour(2));
    EXPECT_EQ(twoColours.svgData.count("<g "), 1);
    EXPECT_TRUE(twoColours.svgData.contains("fill=\"#d70a53\"")) << twoColours.svgData.left(800).constData();

    TraceSettings own;
    own.inkColour = InkColour::Picture;
    const TraceResult oneColour = trace(realEngine(), logo, own);
    EXPECT_FALSE(oneColour.inColour);
    EXPECT_TRUE(oneColour.svgData.contains("fill=\"#d70a53\"")) << oneColour.svgData.left(800).constData();
    EXPECT_EQ(trace(realEngine(), logo, TraceSettings()).svgData.count("fill=\"#000000\""), 1);
}

// JPEG's noise around the edges of flat colours becomes part of the areas around it, not shapes of its own: a few
// slivers of its ringing along the edges at most, in the logo's own inks.
TEST_F(ColourTrace, JpegNoiseGivesNoSpecks)
{
    const QImage logo = colourLogo();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "JPEG", 40));
    const QImage compressed = at96Dpi(QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB888));
    const TraceResult clean = trace(realEngine(), logo, inColour(4));
    const TraceResult noisy = trace(realEngine(), compressed, inColour(4));
    EXPECT_LE(noisy.paths, 5 * clean.paths);
    EXPECT_EQ(noisy.svgData.count("<g "), 4);
    EXPECT_LT(meanDifference(renderSvgPreview(noisy.svgData), logo), 3.0);
}

// The fills of a drawing's layers, in order.
QStringList fills(const QByteArray &svg)
{
    QStringList found;
    for (qsizetype at = svg.indexOf("fill=\""); at >= 0; at = svg.indexOf("fill=\"", at + 1))
        found << QString::fromLatin1(svg.mid(at + 6, 7));
    return found;
}

TEST_F(ColourTrace, GivenPaletteIsTheInks)
{
    TraceSettings settings = inColour(1);
    settings.palette = { qRgb(0xd7, 0x0a, 0x53), qRgb(0, 0, 0) };
    const TraceResult result = trace(realEngine(), colourLogo(), settings);
    EXPECT_TRUE(result.inColour);
    QStringList found = fills(result.svgData);
    found.sort();
    EXPECT_EQ(found, QStringList({ "#000000", "#d70a53" }));
}

// What is left out as paper: a light border colour by default, white, a colour given, or nothing.
TEST_F(ColourTrace, BackgroundIsLeftOutOfTheDrawing)
{
    QImage picture = at96Dpi(QImage(160, 100, QImage::Format_RGB888));
    picture.fill(QColor(228, 226, 218));
    {
        QPainter painter(&picture);
        painter.fillRect(20, 20, 50, 60, QColor(200, 30, 40));
        painter.fillRect(90, 20, 50, 60, Qt::white);
    }
    struct Case
    {
        Background background;
        bool greyDrawn;
        bool whiteDrawn;
    };
    const Background grey { Background::Kind::Given, qRgb(228, 226, 218) };
    for (const Case &c : { Case { {}, false, true }, Case { grey, false, true },
             Case { { Background::Kind::White }, true, false }, Case { { Background::Kind::None }, true, true } }) {
        TraceSettings settings = inColour(4);
        settings.background = c.background;
        const QByteArray svg = trace(realEngine(), picture, settings).svgData;
        const QStringList found = fills(svg);
        const std::string name = backgroundName(c.background).toStdString();
        EXPECT_EQ(found.contains("#e4e2da"), c.greyDrawn) << name << ": " << found.join(' ').toStdString();
        EXPECT_EQ(found.contains("#ffffff"), c.whiteDrawn) << name << ": " << found.join(' ').toStdString();
        EXPECT_TRUE(found.contains("#c81e28")) << name;
    }
}

// A dark border is no paper: the picture was painted on it, and it stays.
TEST_F(ColourTrace, DarkBorderIsAnInk)
{
    QImage picture = at96Dpi(QImage(120, 80, QImage::Format_RGB888));
    picture.fill(QColor(30, 40, 70));
    QPainter(&picture).fillRect(30, 20, 60, 40, QColor(240, 200, 40));
    const QImage drawn = drawnInColour(picture, inColour(2));
    EXPECT_LE(channelDistance(drawn.pixel(5, 5), qRgb(30, 40, 70)), 4);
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
    const QImage svg = renderSvgPreview(result.svgData)
                           .toImage()
                           .scaled(page.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(page.convertToFormat(QImage::Format_RGB888), svg), 4.0);
}

// What the Save dialog lists for the drawing is what saves: each format listed is written, each other one is refused
// (a Refusal that says what to do, not a failure) with nothing written.
TEST_F(ColourSaving, FormatsNotListedAreRefusedAndNothingIsWritten)
{
    QStringList listed;
    for (const DrawingFormat &format : formatsFor(result))
        listed << format.extension;
    EXPECT_EQ(listed, QStringList({ "svg", "svgz", "pdf", "eps", "ps", "dxf" }));
    for (const DrawingFormat &format : drawingFormats()) {
        const QString name = QStringLiteral("logo.") + format.extension;
        try {
            saveResult(path(qPrintable(name)), realEngine(), colourLogo(), result);
            EXPECT_TRUE(listed.contains(format.extension)) << name.toStdString() << " was written";
        } catch (const Refusal &refusal) {
            EXPECT_FALSE(listed.contains(format.extension)) << refusal.what();
            EXPECT_TRUE(refusal.message().contains(QStringLiteral("save it as SVG, SVGZ, PDF, EPS, PS or DXF")))
                << refusal.what();
        }
        EXPECT_EQ(QFile::exists(path(qPrintable(name))), listed.contains(format.extension)) << name.toStdString();
    }
}

} // namespace
