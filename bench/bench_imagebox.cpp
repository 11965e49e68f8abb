// One repaint of the picture box, shown in a window of the platform the program runs with, for a 1-megapixel and a
// 100-megapixel picture in the same box, at the fit zoom and at 100 %. The repaint goes through the window's backing
// store to the window system, so only a real one counts: run it under X (xvfb-run -a -s "-screen 0 1600x1000x24"),
// not offscreen, which paints into memory alone. A paint should cost what it draws: the two pictures alternate in
// rounds, each counting the CPU of every thread, and the last lines print the large picture's cost over the small
// one's, the ratio of their medians of wall time and of CPU time.

#include "imagebox.h"

#include <QApplication>
#include <QTest>

#include "cpuseconds.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int Rounds = 9;
const QSize BoxSize(1020, 720);

std::unique_ptr<TBox> makeBox(int side)
{
    auto box = std::make_unique<TBox>();
    box->resize(BoxSize);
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

// Counts the paints a widget gets: a repaint that the window system let go by would time nothing.
class PaintCount : public QObject
{
public:
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Shows the box alone, so that neither box ever paints under the other; false if the window system never shows it.
bool showAlone(TBox &box)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == &box || !window->isVisible())
            continue;
        window->hide();
        // The window system tells of the hiding later: a box shown again before then would seem exposed at once,
        // and then drop its repaints until it is.
        if (!QTest::qWaitFor([window] { return !window->windowHandle()->isExposed(); }))
            return false;
    }
    box.show();
    return QTest::qWaitForWindowExposed(&box);
}

void repaint(benchmark::State &state, TBox &box, bool fit)
{
    if (!showAlone(box)) {
        state.SkipWithError("the window system never showed the box");
        return;
    }
    if (fit)
        box.FitToWindow();
    else
        box.SetZoom(100);
    QCoreApplication::processEvents(); // the paint the zoom asked for, before the clock runs
    PaintCount count;
    box.installEventFilter(&count);
    {
        const CpuCount cpu(state);
        for (auto _ : state)
            box.repaint();
    }
    box.removeEventFilter(&count);
    if (count.paints != qint64(state.iterations()))
        state.SkipWithError("a repaint did not paint");
    state.counters["zoom"] = box.zoom();
}

std::string sideName(int megapixels, const char *zoom)
{
    return "paint/" + std::to_string(megapixels) + "MP/" + zoom;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    // Made before the clock runs, the large one taking far longer than what is measured; they go before the
    // application object does.
    const std::unique_ptr<TBox> small = makeBox(1000);
    const std::unique_ptr<TBox> large = makeBox(10000);
    for (const bool fit : { true, false }) {
        const char *zoom = fit ? "fit" : "100";
        const auto rounds = registerRounds(Rounds,
            { { sideName(1, zoom), [&small, fit](benchmark::State &state) { repaint(state, *small, fit); } },
                { sideName(100, zoom), [&large, fit](benchmark::State &state) { repaint(state, *large, fit); } } });
        for (benchmark::internal::Benchmark *round : rounds)
            round->Unit(benchmark::kMicrosecond)->UseRealTime();
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *zoom : { "fit", "100" }) {
        const std::string smallSide = sideName(1, zoom) + "/";
        const std::string largeSide = sideName(100, zoom) + "/";
        if (reporter.median(smallSide) > 0 && reporter.median(largeSide) > 0)
            std::printf("100 MP over 1 MP, zoom %s, medians of %d alternating rounds: %.2f wall, %.2f CPU of every "
                        "thread\n",
                zoom, Rounds, reporter.median(largeSide) / reporter.median(smallSide),
                reporter.median(largeSide, "cpu_s") / reporter.median(smallSide, "cpu_s"));
    }
    benchmark::Shutdown();
    return 0;
}
