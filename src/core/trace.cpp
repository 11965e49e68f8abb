#include "trace.h"

#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "tracesize.h"

#include <QFile>

namespace Morvide {

namespace {

void stopIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw Cancelled();
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Unable to open file \"%1\": %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Unable to read file \"%1\": %2").arg(path, file.errorString()));
    return data;
}

} // namespace

TraceResult planTrace(QSize sourceSize, const TraceSettings &settings)
{
    TraceResult plan;
    const QSize size = traceSize(sourceSize, settings.smoothing);
    plan.traceWidth = size.width();
    plan.traceHeight = size.height();
    plan.engineArgs = engineArgumentTemplate(settings.cleanNoise, settings.simplify);
    return plan;
}

TraceResult trace(
    const QString &enginePath, const QImage &source, const TraceSettings &settings, const std::atomic<bool> *cancel)
{
    if (source.isNull())
        throw Error(QStringLiteral("There is no picture to trace"));

    TraceResult result = planTrace(source.size(), settings);
    const TemporaryFile bitmap = writeEngineInput(source, { result.traceWidth, result.traceHeight });
    stopIfCancelled(cancel);
    TemporaryFile svg(QStringLiteral("svg"));
    svg.close(); // the engine writes it by its path
    runEngine(enginePath, fillEngineArguments(result.engineArgs, svg.path(), bitmap.path(), QStringLiteral("svg")),
        svg.path(), cancel);
    result.svgData = readWhole(svg.path());
    return result;
}

} // namespace Morvide
