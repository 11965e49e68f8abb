// The checks a batch makes before it converts anything: each result against every picture of the list and every
// earlier result, so that no picture and no other result is replaced. Timed for lists of 1,000 to 100,000 empty
// pictures, with the results beside them; the time per file should stay the same as the list grows (O(n) in the
// table Google Benchmark prints at the end).
#include "batchconverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

class Silent : public Morvide::BatchProgress
{
public:
    void fileDone() override { }
    void fileFailed(const QString &, const QString &) override { }
    void drawingEmpty(const QString &) override { }
    void pictureDamaged(const QString &, const QString &) override { }
    void reportFailed(const QString &, const QString &) override { }
    void tick() override { }
    void finished() override { }
};

// A folder of count empty pictures, made once for all the runs of that size.
Morvide::Batch listOf(qsizetype count, const QTemporaryDir &folder)
{
    Morvide::Batch batch;
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = QDir(folder.path()).filePath(QStringLiteral("picture %1.png").arg(i));
        QFile(name).open(QIODevice::WriteOnly);
        batch.inputs << name;
    }
    return batch;
}

void conflictChecks(benchmark::State &state)
{
    const QTemporaryDir folder;
    const Morvide::Batch batch = listOf(state.range(0), folder);
    Morvide::BatchReport report({});
    Silent progress;
    const std::atomic<bool> cancel = false;
    for (auto _ : state) {
        const Morvide::BatchConverter converter(QString(), batch, report, progress, cancel);
        benchmark::DoNotOptimize(&converter);
    }
    state.SetComplexityN(state.range(0));
    state.counters["per_file"] = benchmark::Counter(
        double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(conflictChecks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
