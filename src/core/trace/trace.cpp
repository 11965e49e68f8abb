#include "trace.h"

#include "centrelinetrace.h"
#include "colournames.h"
#include "colourtrace.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "flatbackground.h"
#include "resampler.h"
#include "reshapedrawing.h"
#include "tracesize.h"

#include <algorithm>
#include <cmath>

namespace Morvide {

ShapeOptions TraceSettings::shapesInEffect() const
{
    if (centreline)
        return {};
    ShapeOptions options = shapes;
    options.cutOut = options.cutOut && inColour();
    options.separate = options.separate || inColour();
    return options;
}

TraceResult planTrace(const Picture &source, const TraceSettings &settings, std::optional<QRgb> inkColour)
{
    TraceResult plan;
    const QSize size = traceSize(source.size(), settings.smoothing);
    plan.traceWidth = size.width();
    plan.traceHeight = size.height();
    QString drawing = vectorSizeArguments(settings.outputSize, source, size);
    // Before the settings, where the backends that count in pixels, and have no colour, leave it out.
    if (inkColour)
        drawing += QStringLiteral(" -C ") + colourName(*inkColour);
    plan.engineArgs = engineArgumentTemplate(settings.cleanNoise, settings.simplify, drawing.trimmed());
    plan.pageSize = pageSizeArgument(settings.outputSize, source, size);
    plan.ink = settings.ink;
    plan.sourceSize = source.size();
    plan.inColour = settings.inColour();
    plan.strokes = settings.centreline;
    plan.reshaped = settings.shapesInEffect().any();
    return plan;
}

QRgb inkColourOf(const SourcePicture &source, const TraceSettings &settings)
{
    if (settings.inkColour == InkColour::Black)
        return qRgb(0, 0, 0);
    const Picture &picture = source.picture;
    // The opacity where the shape comes from transparency; the picture itself otherwise. With the light flattened,
    // as the engine's bitmap is: else the shadows would count as ink.
    const Picture &traced = source.forTrace(settings.shapeFromTransparency);
    const Picture decider
        = settings.ink.flatten > 0 ? flattenedBackground(traced, settings.ink.flatten, settings.ink.invert) : traced;
    // Every step-th pixel of every step-th row, a million at most: the mean of so many is the mean of all, and a
    // large picture is read where sampled, not converted whole (but to flatten it).
    const int step = std::max(1, int(std::sqrt(double(picture.width()) * picture.height() / (1 << 20))));
    qint64 sums[3] = {}, count = 0;
    for (int y = 0; y < picture.height(); y += step)
        for (int x = 0; x < picture.width(); x += step) {
            const QRgb decides = decider.pixel(x, y);
            if (!settings.ink.isInk(qRed(decides), qGreen(decides), qBlue(decides)))
                continue;
            const QRgb colour = picture.pixel(x, y);
            sums[0] += qRed(colour);
            sums[1] += qGreen(colour);
            sums[2] += qBlue(colour);
            ++count;
        }
    if (count == 0)
        return qRgb(0, 0, 0);
    return qRgb(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
}

namespace {

// The picture at the trace size, itself when it has that size already.
Picture atSize(const Picture &picture, QSize size, const std::atomic<bool> *cancel)
{
    return picture.size() == size ? picture : resample(picture, size, 0, cancel);
}

QByteArray traceInColour(const QString &enginePath, SourcePicture &source, const TraceSettings &settings,
    const TraceResult &plan, const std::atomic<bool> *cancel, int engines, ColourScan scan)
{
    const QSize size(plan.traceWidth, plan.traceHeight);
    const Picture leftOut = settings.shapeFromTransparency ? atSize(source.forTrace(true), size, cancel) : Picture();
    const ColourChoice choice { settings.colours, settings.background, settings.palette, settings.cleanNoise };
    const ReducedColours reduced
        = reduceColours(atSize(source.picture, size, cancel), leftOut, choice, cancel, std::move(scan));
    source = {};
    return traceColourLayers(enginePath, reduced, plan.engineArgs, engines, cancel);
}

QByteArray traceOneInk(const QString &enginePath, SourcePicture &source, const TraceSettings &settings,
    const TraceResult &plan, const std::atomic<bool> *cancel)
{
    const TemporaryFile bitmap = writeEngineInput(
        source.forTrace(settings.shapeFromTransparency), { plan.traceWidth, plan.traceHeight }, plan.ink, cancel);
    source = {};
    const QString backend = QStringLiteral("svg");
    return runEngine(enginePath,
        fillEngineArguments(plan.engineArgs, QString::fromLatin1(EngineStandardOutput), bitmap.path(), backend),
        backend, cancel);
}

// The strokes along the middle of the ink, drawn without the engine at the size its drawing would have.
void traceStrokes(TraceResult &result, const SourcePicture &source, const TraceSettings &settings, QRgb colour,
    const std::atomic<bool> *cancel)
{
    const QSize size(result.traceWidth, result.traceHeight);
    // Simplify is the engine's corner threshold, 1 by default: here as many pixels of tolerance.
    const CentrelineSettings centreline { settings.ink, settings.cleanNoise, double(settings.simplify), colour };
    const CentrelineDrawing drawing = traceCentrelines(source.forTrace(settings.shapeFromTransparency), size,
        drawingSizeInPoints(settings.outputSize, source.picture, size), centreline, cancel);
    result.svgData = drawing.svg;
    result.paths = drawing.strokes;
    result.strokeMetres = drawing.metres;
}

} // namespace

TraceResult trace(const QString &enginePath, SourcePicture source, const TraceSettings &settings,
    const std::atomic<bool> *cancel, int engines, ColourScan colourScan)
{
    if (source.picture.isNull())
        throw Error(QStringLiteral("There is no picture to trace"));

    const bool ownColour = !settings.inColour() && settings.inkColour == InkColour::Picture;
    const std::optional<QRgb> colour = ownColour ? std::optional<QRgb>(inkColourOf(source, settings)) : std::nullopt;
    TraceResult result = planTrace(source.picture, settings, colour);
    if (result.strokes) {
        traceStrokes(result, source, settings, colour.value_or(qRgb(0, 0, 0)), cancel);
        return result;
    }
    result.svgData = result.inColour
        ? traceInColour(enginePath, source, settings, result, cancel, engines, std::move(colourScan))
        : traceOneInk(enginePath, source, settings, result, cancel);
    result.svgData = reshapeDrawing(result.svgData, settings.shapesInEffect(), cancel);
    result.paths = int(result.svgData.count("<path"));
    return result;
}

} // namespace Morvide
