// How long Stop takes to return 0.4 s into the trace of a 400-megapixel picture: while it is resampled (Smoothing 50),
// or once its bitmap is being written or traced (Smoothing 0). The window's Stop should answer within a fifth of a
// second.
#include "engineargs.h"
#include "trace.h"
#include "tracejob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QImage &largePicture()
{
    static const QImage picture = [] {
        QImage image(20000, 20000, QImage::Format_RGB888);
        image.fill(Qt::darkGray);
        return image;
    }();
    return picture;
}

void stopWhilePreparing(benchmark::State &state)
{
    Morvide::TraceSettings settings;
    settings.smoothing = int(state.range(0));
    for (auto _ : state) {
        Morvide::TraceJob job(Morvide::enginePathIn(QCoreApplication::applicationDirPath()));
        job.start(largePicture(), settings);
        QThread::msleep(400);
        if (!job.isRunning()) {
            state.SkipWithError("the picture was prepared before Stop");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        job.cancel();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(stopWhilePreparing)
    ->ArgName("smoothing")
    ->Arg(50)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
