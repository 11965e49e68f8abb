// The core's half-cosine resampler against Qt's smooth scaling, on a 600 dpi A4 line-art scan brought to the
// trace size of Smoothing 50 (4960 x 7016 to 2530 x 3558). Both spread the work over threads: the sides alternate
// in rounds, each counting the CPU of every thread, and the last line prints the ratio of their medians, of the
// wall time and of the CPU time. The resampler on one thread is timed apart.
#include "lineartscan.h"
#include "resampler.h"
#include "tracesize.h"

#include <QCoreApplication>

#include "cpuseconds.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Rounds = 9;

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

const QSize TargetSize = Morvide::traceSize(scan().size(), 50);

void resampler(benchmark::State &state, int threads)
{
    const CpuCount count(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Morvide::resample(scan(), TargetSize, threads));
}

void qtSmoothScale(benchmark::State &state)
{
    const CpuCount count(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(scan().scaled(TargetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d x %d to %d x %d\n", scan().width(), scan().height(), TargetSize.width(), TargetSize.height());
    const auto sides = registerRounds(Rounds,
        { { "resampler", [](benchmark::State &state) { resampler(state, 0); } }, { "qtSmoothScale", qtSmoothScale } });
    for (benchmark::internal::Benchmark *side : sides)
        side->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("resampler/oneThread", resampler, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.median("resampler/round:");
    const double qt = reporter.median("qtSmoothScale/");
    if (ours > 0 && qt > 0)
        std::printf("resampler / QImage::scaled(SmoothTransformation), medians of %d alternating rounds: %.2f wall, "
                    "%.2f CPU of every thread (aim: at most 1.0)\n",
            Rounds, ours / qt,
            reporter.median("resampler/round:", "cpu_s") / reporter.median("qtSmoothScale/", "cpu_s"));
    benchmark::Shutdown();
    return 0;
}
