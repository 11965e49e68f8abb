// The whole trace of a 600 dpi A4 line-art scan (35 megapixels, Smoothing 0) as it is, with a 1-bit bitmap whose
// ink we decide, against the same trace with the 24-bit bitmap the engine decided by itself before. Both sides
// resample, write the bitmap, run the engine and read its SVG; the rounds alternate, and the last line compares
// the medians of the wall time and of the CPU time of every thread and of the engine.
#include "cpuseconds.h"
#include "engineargs.h"
#include "enginerunner.h"
#include "lineartscan.h"
#include "ratioreporter.h"
#include "resampler.h"
#include "temporaryfile.h"
#include "trace.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Rounds = 5;

const QImage &scan()
{
    static const QImage image = lineArtScan();
    return image;
}

QString engine()
{
    return Morvide::enginePathIn(QCoreApplication::applicationDirPath());
}

// The 24-bit bitmap as the program wrote it before: rows bottom-up, blue, green, red, padded to four bytes.
void writeTwentyFourBits(const QImage &rgb, QFile &file)
{
    const quint32 rowBytes = (quint32(rgb.width()) * 3 + 3) & ~3u;
    const quint32 pixelBytes = rowBytes * quint32(rgb.height());
    std::array<char, 54> header {};
    const auto put = [&](int offset, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[offset + i] = char(value >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54 + pixelBytes, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, quint32(rgb.width()), 4);
    put(22, quint32(rgb.height()), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixelBytes, 4);
    file.write(header.data(), header.size());
    std::vector<char> row(rowBytes, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar *in = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = char(in[3 * x + 2]);
            row[3 * x + 1] = char(in[3 * x + 1]);
            row[3 * x + 2] = char(in[3 * x]);
        }
        if (file.write(row.data(), rowBytes) != rowBytes)
            throw std::runtime_error("cannot write the bitmap");
    }
    file.close();
}

QByteArray traceWithTwentyFourBits()
{
    const Morvide::TraceResult plan = Morvide::planTrace(scan(), {});
    Morvide::TemporaryFile bitmap(QStringLiteral("bmp"));
    writeTwentyFourBits(Morvide::resample(scan(), { plan.traceWidth, plan.traceHeight }), bitmap.file());
    return Morvide::runEngine(
        engine(), Morvide::fillEngineArguments(plan.engineArgs, "-", bitmap.path(), "svg"), "svg");
}

QByteArray traceWithOneBit()
{
    return Morvide::trace(engine(), scan(), {}).svgData;
}

void measure(benchmark::State &state, QByteArray (*traceOnce)())
{
    const CpuCount count(state);
    qint64 svgBytes = 0;
    for (auto _ : state)
        svgBytes = traceOnce().size();
    state.counters["svg_kB"] = double(svgBytes) / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    scan(); // drawn before the clock runs
    if (traceWithTwentyFourBits() != traceWithOneBit()) {
        std::fputs("the two inputs give different drawings: nothing to compare\n", stderr);
        return 1;
    }
    const auto rounds = registerRounds(Rounds,
        { { "twentyFourBits", [](benchmark::State &state) { measure(state, &traceWithTwentyFourBits); } },
            { "oneBit", [](benchmark::State &state) { measure(state, &traceWithOneBit); } } });
    for (benchmark::internal::Benchmark *round : rounds)
        round->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double before = reporter.median("twentyFourBits/");
    const double after = reporter.median("oneBit/");
    if (before > 0 && after > 0)
        std::printf("whole trace, 1-bit input / 24-bit input (medians of %d alternating rounds): %.2f wall, %.2f CPU "
                    "with the engine's\n",
            Rounds, after / before, reporter.median("oneBit/", "cpu_s") / reporter.median("twentyFourBits/", "cpu_s"));
    benchmark::Shutdown();
    return 0;
}
