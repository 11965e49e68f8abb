// Flatten background on a 600 dpi A4 line-art scan (35 megapixels): the engine's input written without it and with
// it at a small and a large radius, so that its cost shows beside the resampling and packing it adds to.
#include "engineinput.h"
#include "lineartscan.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

void engineInput(benchmark::State &state)
{
    const Morvide::InkRule rule { 50, false, int(state.range(0)) };
    for (auto _ : state)
        benchmark::DoNotOptimize(Morvide::writeEngineInput(scan(), scan().size(), rule));
}

} // namespace

BENCHMARK(engineInput)->ArgName("flatten")->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    scan(); // drawn before the clock runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
