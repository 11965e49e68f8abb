#include "colourtrace.h"

#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "workerthreads.h"

#include <QColor>
#include <QThread>

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

namespace Morvide {

namespace {

const QString Backend = QStringLiteral("svg");

// Where a rank carries this flag, paper lies within NearPaperReach pixels: a layer below stops short of such pixels
// of the inks above, so that an ink's edge against paper is drawn over paper alone and not blended with the
// colours of the layers under it.
constexpr uchar NearPaper = 0x80;
constexpr uchar RankBits = 0x7f;
constexpr int NearPaperReach = 2;

// Flags the ink pixels that have paper within the reach, in one pass: along each row with a running count, then
// across the rows with a running count per column over the rows in reach, kept in a ring.
void flagInkNearPaper(QImage &ranks)
{
    const int width = ranks.width(), height = ranks.height();
    constexpr int Window = 2 * NearPaperReach + 1;
    std::vector<uchar> ring(size_t(Window) * size_t(width));
    std::vector<int> paperRowsNear(static_cast<size_t>(width));
    const auto nearAlongRow = [&](int y) { return ring.data() + size_t(y % Window) * size_t(width); };
    const auto isPaper = [](const uchar *row, int x) { return int(row[x] == ReducedColours::Paper); };
    const auto addRow = [&](int y) {
        const uchar *row = ranks.constScanLine(y);
        uchar *near = nearAlongRow(y);
        int inReach = 0;
        for (int x = 0; x < std::min(width, NearPaperReach); ++x)
            inReach += isPaper(row, x);
        for (int x = 0; x < width; ++x) {
            if (x + NearPaperReach < width)
                inReach += isPaper(row, x + NearPaperReach);
            if (x > NearPaperReach)
                inReach -= isPaper(row, x - NearPaperReach - 1);
            near[x] = inReach > 0;
            paperRowsNear[size_t(x)] += near[x];
        }
    };

    for (int y = 0; y < std::min(height, NearPaperReach); ++y)
        addRow(y);
    for (int y = 0; y < height; ++y) {
        if (y + NearPaperReach < height)
            addRow(y + NearPaperReach);
        uchar *row = ranks.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (paperRowsNear[size_t(x)] > 0 && row[x] != ReducedColours::Paper)
                row[x] |= NearPaper;
        }
        if (y >= NearPaperReach) {
            const uchar *leaving = nearAlongRow(y - NearPaperReach);
            for (int x = 0; x < width; ++x)
                paperRowsNear[size_t(x)] -= leaving[x];
        }
    }
}

// Ink for a layer: its own ink, and the inks stacked above it away from paper; paper never.
void packLayerRow(const uchar *ranks, int width, int layer, int inkCount, uchar *bits)
{
    for (int x = 0; x < width; x += 8, ++bits) {
        uchar packed = 0;
        const int end = std::min(8, width - x);
        for (int bit = 0; bit < end; ++bit) {
            const uchar value = ranks[x + bit];
            const int rank = value & RankBits;
            const bool ink = rank < inkCount && (rank == layer || (rank > layer && !(value & NearPaper)));
            if (!ink)
                packed |= uchar(0x80 >> bit);
        }
        *bits = packed;
    }
}

QByteArray traceLayer(const QString &enginePath, const ReducedColours &reduced, const QString &argumentTemplate,
    int layer, const std::atomic<bool> *cancel)
{
    const QImage &ranks = reduced.ranks;
    const int inkCount = int(reduced.inks.size());
    const TemporaryFile bitmap = writeEngineBitmap(
        ranks.size(),
        [&](int y, uchar *bits) { packLayerRow(ranks.constScanLine(y), ranks.width(), layer, inkCount, bits); },
        cancel);
    const QRgb ink = layer < inkCount ? reduced.inks[layer] : qRgb(0, 0, 0);
    QStringList arguments { QStringLiteral("-C"), QColor(ink).name() };
    arguments << fillEngineArguments(argumentTemplate, QString::fromLatin1(EngineStandardOutput), bitmap.path(), Backend);
    return runEngine(enginePath, arguments, Backend, cancel);
}

} // namespace

QByteArray stackedDrawings(const QList<QByteArray> &drawings)
{
    QByteArray svg;
    for (const QByteArray &drawing : drawings) {
        const qsizetype start = drawing.indexOf("<g ");
        const qsizetype end = drawing.indexOf("</g>", start);
        if (start < 0 || end < 0)
            throw Error(QStringLiteral("The tracing engine's SVG holds no drawing group"));
        if (svg.isEmpty())
            svg = drawing.left(start);
        svg += drawing.mid(start, end + 4 - start) + '\n';
    }
    return svg + "</svg>\n";
}

QByteArray traceColourLayers(const QString &enginePath, ReducedColours reduced, const QString &argumentTemplate,
    int engines, const std::atomic<bool> *cancel)
{
    flagInkNearPaper(reduced.ranks);
    // A picture all paper still gives a drawing, an empty one.
    const int layerCount = std::max<int>(1, int(reduced.inks.size()));
    QList<QByteArray> layers(layerCount);
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (int layer; !failed && (layer = next++) < layerCount;) {
            try {
                layers[layer] = traceLayer(enginePath, reduced, argumentTemplate, layer, cancel);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };

    runOnThreads(std::min(engines > 0 ? engines : QThread::idealThreadCount(), layerCount), work);
    if (failure)
        std::rethrow_exception(failure);
    return stackedDrawings(layers);
}

} // namespace Morvide
