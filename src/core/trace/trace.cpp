#include "trace.h"

#include "colourtrace.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "resampler.h"
#include "tracesize.h"

#include <algorithm>

namespace Morvide {

TraceResult planTrace(const QImage &source, const TraceSettings &settings)
{
    TraceResult plan;
    const QSize size = traceSize(source.size(), settings.smoothing);
    plan.traceWidth = size.width();
    plan.traceHeight = size.height();
    plan.engineArgs = engineArgumentTemplate(
        settings.cleanNoise, settings.simplify, vectorSizeArguments(settings.outputSize, source, size));
    plan.ink = settings.ink;
    plan.sourceSize = source.size();
    plan.inColour = settings.inColour();
    return plan;
}

namespace {

// The picture at the trace size, itself when it has that size already.
QImage atSize(const QImage &picture, QSize size, const std::atomic<bool> *cancel)
{
    return picture.size() == size ? picture : resample(picture, size, 0, cancel);
}

QByteArray traceInColour(const QString &enginePath, const SourcePicture &source, const TraceSettings &settings,
    const TraceResult &plan, const std::atomic<bool> *cancel, int engines)
{
    const QSize size(plan.traceWidth, plan.traceHeight);
    const QImage leftOut = settings.shapeFromTransparency ? atSize(source.forTrace(true), size, cancel) : QImage();
    const ColourChoice choice { settings.colours, settings.background, settings.palette, settings.cleanNoise };
    return traceColourLayers(enginePath, reduceColours(atSize(source.picture, size, cancel), leftOut, choice, cancel),
        plan.engineArgs, engines, cancel);
}

} // namespace

TraceResult trace(const QString &enginePath, const SourcePicture &source, const TraceSettings &settings,
    const std::atomic<bool> *cancel, int engines)
{
    if (source.picture.isNull())
        throw Error(QStringLiteral("There is no picture to trace"));

    TraceResult result = planTrace(source.picture, settings);
    if (result.inColour) {
        result.svgData = traceInColour(enginePath, source, settings, result, cancel, engines);
        result.paths = int(result.svgData.count("<path"));
        return result;
    }
    const QImage &traced = source.forTrace(settings.shapeFromTransparency);
    const TemporaryFile bitmap = writeEngineInput(traced, { result.traceWidth, result.traceHeight }, result.ink, cancel);
    const QString backend = QStringLiteral("svg");
    result.svgData = runEngine(enginePath,
        fillEngineArguments(result.engineArgs, QString::fromLatin1(EngineStandardOutput), bitmap.path(), backend),
        backend, cancel);
    result.paths = int(result.svgData.count("<path"));
    return result;
}

} // namespace Morvide
