// The whole trace of the core (resample, BMP, engine, SVG read, preview) against the engine alone on the same
// BMP plus rsvg-convert rendering its SVG, on a 600 dpi A4 line-art scan at Smoothing 50.
#include "engineargs.h"
#include "engineinput.h"
#include "lineartscan.h"
#include "svgpreview.h"
#include "temporaryfile.h"
#include "trace.h"
#include "tracesize.h"

#include <QCoreApplication>
#include <QProcess>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

const Morvide::TraceSettings Settings = [] {
    Morvide::TraceSettings settings;
    settings.smoothing = 50;
    return settings;
}();

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

QString engine()
{
    return Morvide::enginePathIn(QCoreApplication::applicationDirPath());
}

void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + process.readAllStandardError()).toStdString());
}

void wholeTrace(benchmark::State &state)
{
    qint64 svgBytes = 0;
    for (auto _ : state) {
        const Morvide::TraceResult result = Morvide::trace(engine(), scan(), Settings);
        benchmark::DoNotOptimize(Morvide::renderSvgPreview(result.svgData));
        svgBytes = result.svgData.size();
    }
    state.counters["svg_kB"] = double(svgBytes) / 1024;
}
BENCHMARK(wholeTrace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void engineAndRsvgConvert(benchmark::State &state)
{
    const Morvide::TemporaryFile bitmap = Morvide::writeEngineInput(scan(), Morvide::traceSize(scan().size(), 50));
    Morvide::TemporaryFile svg(QStringLiteral("svg"));
    Morvide::TemporaryFile png(QStringLiteral("png"));
    const QStringList arguments = Morvide::fillEngineArguments(
        Morvide::engineArgumentTemplate(Settings.cleanNoise, Settings.simplify), svg.path(), bitmap.path(), "svg");
    for (auto _ : state) {
        run(engine(), arguments);
        run(QStringLiteral("rsvg-convert"), { "--unlimited", "-o", png.path(), svg.path() });
    }
}
BENCHMARK(engineAndRsvgConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    scan(); // drawn before the clock runs: drawing it takes longer than one trace
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("wholeTrace/");
    const double alone = reporter.time("engineAndRsvgConvert/");
    if (ours > 0 && alone > 0)
        std::printf("whole trace / (engine + rsvg-convert): %.2f (aim: at most 1.25)\n", ours / alone);
    benchmark::Shutdown();
    return 0;
}
