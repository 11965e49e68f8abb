// The core's half-cosine resampler against Qt's smooth scaling, on a 600 dpi A4 line-art scan brought to the
// trace size of Smoothing 50 (4960 x 7016 to 2530 x 3558).
#include "lineartscan.h"
#include "resampler.h"
#include "tracesize.h"

#include <QCoreApplication>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

const QSize TargetSize = Morvide::traceSize(scan().size(), 50);

void resampler(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Morvide::resample(scan(), TargetSize, int(state.range(0))));
}
BENCHMARK(resampler)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void qtSmoothScale(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(scan().scaled(TargetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(qtSmoothScale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d x %d to %d x %d\n", scan().width(), scan().height(), TargetSize.width(), TargetSize.height());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("resampler/threads:0/");
    const double qt = reporter.time("qtSmoothScale/");
    if (ours > 0 && qt > 0)
        std::printf("resampler / QImage::scaled(SmoothTransformation): %.2f (aim: at most 1.0)\n", ours / qt);
    benchmark::Shutdown();
    return 0;
}
