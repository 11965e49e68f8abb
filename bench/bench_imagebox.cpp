// One paint of the picture box, for a 1-megapixel and a 100-megapixel picture in the same box, at the fit zoom
// and at 100 %. A paint should cost what it draws, so the last lines print the large picture's cost over the
// small one's.

#include "imagebox.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

const QSize BoxSize(1020, 720);
constexpr int SmallSide = 1000;
constexpr int LargeSide = 10000;

std::unique_ptr<TBox> makeBox(int side)
{
    auto box = std::make_unique<TBox>();
    box->resize(BoxSize);
    box->show();
    QImage picture(side, side, QImage::Format_RGB888);
    // Stripes, so that the drawn pixels differ from row to row and column to column.
    for (int y = 0; y < side; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < side; ++x) {
            line[3 * x] = x;
            line[3 * x + 1] = y;
            line[3 * x + 2] = x ^ y;
        }
    }
    box->SetPicture(picture);
    // Below 100 % the box draws from its halvings, made on a worker: measured as a user sees it, once they are.
    while (!box->hasPyramid())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return box;
}

// Each box is made once, on first use: building the 100-megapixel one costs far more than what is measured.
// The boxes must go before the application object does.
class Boxes
{
public:
    TBox &withSide(int side)
    {
        auto &box = made[side];
        if (!box)
            box = makeBox(side);
        return *box;
    }

private:
    std::map<int, std::unique_ptr<TBox>> made;
};

void paintOnce(benchmark::State &state, TBox &box, bool fit)
{
    if (fit)
        box.FitToWindow();
    else
        box.SetZoom(100);
    QImage canvas(BoxSize, QImage::Format_RGB32);
    for (auto _ : state)
        box.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    state.counters["zoom"] = box.zoom();
}

// Keeps the median processor time per paint, counted over all of the program's threads (Qt may share a large
// draw among a pool), for the ratios printed at the end: the machine may be shared, and waiting for it says
// nothing about the paint.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

void printRatio(const RecordingReporter &reporter, const std::string &zoom)
{
    const auto small = reporter.medians.find("paint/1MP/" + zoom);
    const auto large = reporter.medians.find("paint/100MP/" + zoom);
    if (small == reporter.medians.end() || large == reporter.medians.end())
        return;
    std::printf("100 MP over 1 MP, zoom %s: %.2f\n", zoom.c_str(), large->second / small->second);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Boxes boxes;
    for (const bool fit : { true, false }) {
        for (const auto &[name, side] : { std::pair("1MP", SmallSide), std::pair("100MP", LargeSide) }) {
            const std::string benchmarkName = std::string("paint/") + name + "/" + (fit ? "fit" : "100");
            benchmark::RegisterBenchmark(benchmarkName.c_str(),
                [&boxes, side, fit](benchmark::State &state) { paintOnce(state, boxes.withSide(side), fit); })
                ->Unit(benchmark::kMicrosecond)
                ->MeasureProcessCPUTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "fit");
    printRatio(reporter, "100");
    benchmark::Shutdown();
    return 0;
}
