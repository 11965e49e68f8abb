/*
 * Turns a picture into the engine's SVG. planTrace() works out the trace size and the argument
 * template without running anything; trace() starts from that plan, writes the bitmap at the
 * planned size and adds the engine's output, so plan and result agree.
 */
#include "trace.h"

#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "tracesize.h"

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
    return plan;
}

TraceResult trace(
    const QString &enginePath, const QImage &source, const TraceSettings &settings, const std::atomic<bool> *cancel)
{
    if (source.isNull())
        throw Error(QStringLiteral("There is no picture to trace"));

    TraceResult result = planTrace(source, settings);
    // Held in a named variable because the engine is given the file's path, and the file must last
    // until runEngine() returns.
    const TemporaryFile bitmap = writeEngineInput(source, { result.traceWidth, result.traceHeight }, result.ink, cancel);
    const QString backend = QStringLiteral("svg");
    result.svgData = runEngine(enginePath,
        fillEngineArguments(result.engineArgs, QString::fromLatin1(EngineStandardOutput), bitmap.path(), backend),
        backend, cancel);
    return result;
}

} // namespace Morvide
