// The whole trace of the window's core (resample, engine input, engine, SVG read, preview) against its yardstick:
// the engine alone on the same 1-bit input, written beforehand, plus the same in-process librsvg render of its
// SVG. On a 600 dpi A4 line-art scan, at Smoothing 0 and 50; the sides alternate in rounds and the ratio is of
// medians, of the wall time and of the CPU time of this process and its children (the engine). The engine's own
// time varies by a tenth from run to run on the same bitmap, so the CPU this process spends beyond the yardstick's
// is printed too: what the whole trace adds. Decoding the scan from its PNG is timed apart.
#include "cpuseconds.h"
#include "engineargs.h"
#include "engineinput.h"
#include "lineartscan.h"
#include "pictureopening.h"
#include "svgpreview.h"
#include "temporaryfile.h"
#include "trace.h"
#include "tracesize.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int Rounds = 9;
constexpr int Smoothings[] = { 0, 50 };

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

QString engine()
{
    return Morvide::enginePathIn(QCoreApplication::applicationDirPath());
}

Morvide::TraceSettings settings(int smoothing)
{
    Morvide::TraceSettings settings;
    settings.smoothing = smoothing;
    return settings;
}

void wholeTrace(benchmark::State &state, int smoothing)
{
    const CpuCount count(state);
    for (auto _ : state) {
        const Morvide::TraceResult result = Morvide::trace(engine(), scan(), settings(smoothing));
        benchmark::DoNotOptimize(Morvide::renderSvgPreview(result.svgData));
    }
}

// The engine's input is written before the clock runs: the yardstick is what is left to do once a bitmap exists.
void engineAndRender(benchmark::State &state, int smoothing)
{
    const Morvide::TraceResult plan = Morvide::planTrace(scan(), settings(smoothing));
    const Morvide::TemporaryFile bitmap
        = Morvide::writeEngineInput(scan(), Morvide::traceSize(scan().size(), smoothing));
    Morvide::TemporaryFile svg(QStringLiteral("svg"));
    svg.close();
    const QStringList arguments = Morvide::fillEngineArguments(plan.engineArgs, svg.path(), bitmap.path(), "svg");
    const CpuCount count(state);
    for (auto _ : state) {
        QProcess process;
        process.start(engine(), arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            throw std::runtime_error("the engine failed: " + process.readAllStandardError().toStdString());
        QFile drawing(svg.path());
        drawing.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(Morvide::renderSvgPreview(drawing.readAll()));
    }
}

void decodePng(benchmark::State &state, const QString &file)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Morvide::loadSourceImage(file));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    scan(); // drawn before the clock runs: drawing it takes longer than one trace
    Morvide::TemporaryFile png(QStringLiteral("png"));
    scan().save(&png.file(), "PNG");
    png.close();

    for (const int smoothing : Smoothings) {
        const std::string setting = "/smoothing:" + std::to_string(smoothing);
        const auto rounds = registerRounds(Rounds,
            { { "wholeTrace" + setting, [smoothing](benchmark::State &state) { wholeTrace(state, smoothing); } },
                { "engineAndRender" + setting,
                    [smoothing](benchmark::State &state) { engineAndRender(state, smoothing); } } });
        for (benchmark::internal::Benchmark *round : rounds)
            round->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
    benchmark::RegisterBenchmark("decodePng", decodePng, png.path())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("decoding the scan's PNG, apart: %.0f ms\n", reporter.time("decodePng"));
    for (const int smoothing : Smoothings) {
        const std::string ours = "wholeTrace/smoothing:" + std::to_string(smoothing) + "/";
        const std::string alone = "engineAndRender/smoothing:" + std::to_string(smoothing) + "/";
        if (!(reporter.median(alone) > 0 && reporter.median(alone, "cpu_s") > 0))
            continue;
        const double added = reporter.median(ours, "own_cpu_s") - reporter.median(alone, "own_cpu_s");
        std::printf("Smoothing %d: the whole trace's own CPU beyond the yardstick's: %.0f ms, %.1f %% of the "
                    "yardstick's CPU\n",
            smoothing, added * 1000, 100 * added / reporter.median(alone, "cpu_s"));
        std::printf("Smoothing %d: whole trace / (engine on the same 1-bit input + the same render): %.2f wall, %.2f "
                    "CPU with the engine's (aim: at most 1.05)\n",
            smoothing, reporter.median(ours) / reporter.median(alone),
            reporter.median(ours, "cpu_s") / reporter.median(alone, "cpu_s"));
    }
    benchmark::Shutdown();
    return 0;
}
