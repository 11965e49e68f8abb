#include "colourtrace.h"

#include "colournames.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "workerthreads.h"

#include <QRect>
#include <QThread>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace Morvide {

namespace {

const QString Backend = QStringLiteral("svg");

// How far a layer reaches under the inks above it from its own pixels: far enough that no seam opens where they meet,
// however the engine rounds their common edge; no further, so that at an upper ink's edge against a third colour or
// paper the layer is not there to show through its anti-aliased rim.
constexpr int Reach = 2;
// Near the picture's border a layer reaches further: where the edge between two inks meets the border at a slant, the
// engine straightens the corner of a narrow band, which would bare a wedge of paper along the border.
constexpr int BorderReach = 8;

// How near a pixel of a layer's own ink is.
constexpr uchar Within = 1; // within BorderReach
constexpr uchar Close = 2; // within Reach

// Bits of the marks nearRank makes along each row first.
constexpr uchar WithinAcross = 1;
constexpr uchar CloseAcross = 2;

// Whether any pixel of row [x - reach, x + reach] is rank, for each x, as bit in out[x] (running counts). The first
// mark of a row sets out[x], the next add to it.
void markAcross(const uchar *row, int width, int rank, int reach, uchar bit, bool first, uchar *out)
{
    int inWindow = 0;
    for (int x = 0; x < std::min(width, reach); ++x)
        inWindow += row[x] == rank;
    for (int x = 0; x < width; ++x) {
        if (x + reach < width)
            inWindow += row[x + reach] == rank;
        const uchar mark = inWindow > 0 ? bit : 0;
        out[x] = first ? mark : uchar(out[x] | mark);
        if (x - reach >= 0)
            inWindow -= row[x - reach] == rank;
    }
}

// Adds (sign 1) or takes away (-1) a row's marks of bit to the columns' running counts.
void countDown(std::vector<int> &counts, const uchar *across, uchar bit, int sign)
{
    for (size_t x = 0; x < counts.size(); ++x)
        counts[x] += sign * ((across[x] & bit) != 0);
}

// For each pixel of box, how near a pixel of the given rank lies, across or diagonally: Close, Within or 0. Along
// each row first, then down the columns with a running count for each column, the rows in order so that memory is
// read as it lies; bands of rows share the cores. Every byte is written, none filled first: a page's worth of zeros
// would be written on one core.
std::unique_ptr<uchar[]> nearRank(const Picture &ranks, QRect box, int rank)
{
    const int width = box.width(), height = box.height();
    const auto at = [width](std::unique_ptr<uchar[]> &marks, int y) { return marks.get() + size_t(y) * size_t(width); };
    const size_t pixels = size_t(width) * size_t(height);
    auto across = std::make_unique_for_overwrite<uchar[]>(pixels);
    auto near = std::make_unique_for_overwrite<uchar[]>(pixels);
    runOnRows(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar *row = ranks.constScanLine(box.top() + y) + box.left();
            markAcross(row, width, rank, BorderReach, WithinAcross, true, at(across, y));
            markAcross(row, width, rank, Reach, CloseAcross, false, at(across, y));
        }
    });
    runOnRows(height, [&](int first, int end) {
        const auto columns = static_cast<size_t>(width);
        std::vector<int> within(columns), close(columns);
        // The window of the band's first row, but for its last row, which the loop adds.
        for (int y = std::max(0, first - BorderReach); y < std::min(height, first + BorderReach); ++y)
            countDown(within, at(across, y), WithinAcross, 1);
        for (int y = std::max(0, first - Reach); y < std::min(height, first + Reach); ++y)
            countDown(close, at(across, y), CloseAcross, 1);
        for (int y = first; y < end; ++y) {
            if (y + BorderReach < height)
                countDown(within, at(across, y + BorderReach), WithinAcross, 1);
            if (y + Reach < height)
                countDown(close, at(across, y + Reach), CloseAcross, 1);
            uchar *out = at(near, y);
            for (int x = 0; x < width; ++x)
                out[x] = close[size_t(x)] > 0 ? Close : within[size_t(x)] > 0 ? Within : 0;
            if (y - BorderReach >= 0)
                countDown(within, at(across, y - BorderReach), WithinAcross, -1);
            if (y - Reach >= 0)
                countDown(close, at(across, y - Reach), CloseAcross, -1);
        }
    });
    return near;
}

// Where each rank's pixels are and how many there are.
struct RankExtent
{
    QRect box; // around its pixels, grown by BorderReach within the picture; empty for a rank no pixel has
    qint64 pixels = 0;
};

// Each band of rows on a thread of its own keeps its own bounds, which are joined at the end.
std::vector<RankExtent> rankExtents(const Picture &ranks, int inkCount)
{
    struct Bounds
    {
        int left = std::numeric_limits<int>::max(), right = -1, top = std::numeric_limits<int>::max(), bottom = -1;
        qint64 pixels = 0;
    };
    std::vector<Bounds> all(static_cast<size_t>(inkCount));
    std::mutex joining;
    const int width = ranks.width();
    runOnRows(ranks.height(), [&](int first, int end) {
        std::vector<Bounds> band(all.size());
        for (int y = first; y < end; ++y) {
            const uchar *row = ranks.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                if (row[x] >= inkCount)
                    continue;
                Bounds &bounds = band[row[x]];
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x);
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = y;
                ++bounds.pixels;
            }
        }
        const std::lock_guard lock(joining);
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].left = std::min(all[i].left, band[i].left);
            all[i].right = std::max(all[i].right, band[i].right);
            all[i].top = std::min(all[i].top, band[i].top);
            all[i].bottom = std::max(all[i].bottom, band[i].bottom);
            all[i].pixels += band[i].pixels;
        }
    });
    std::vector<RankExtent> extents(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].pixels == 0)
            continue;
        const QRect box = QRect(QPoint(all[i].left, all[i].top), QPoint(all[i].right, all[i].bottom));
        extents[i]
            = { box.adjusted(-BorderReach, -BorderReach, BorderReach, BorderReach) & ranks.rect(), all[i].pixels };
    }
    return extents;
}

// The layers in the order their engines start: the most ink first, as it takes longest, so that it does not start
// last and hold up the end while the other engines have finished.
std::vector<int> startingOrder(const std::vector<RankExtent> &extents, int layerCount)
{
    std::vector<int> order(static_cast<size_t>(layerCount));
    std::iota(order.begin(), order.end(), 0);
    const auto pixels = [&](int layer) { return layer < int(extents.size()) ? extents[size_t(layer)].pixels : 0; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pixels(a) > pixels(b); });
    return order;
}

// One layer's ink: its own pixels, and those of the inks stacked above it within Reach of its own (BorderReach near
// the picture's border).
class LayerInk
{
public:
    LayerInk(const Picture &ranks, int layer, QRect box)
        : m_ranks(ranks)
        , m_width(ranks.width())
        , m_height(ranks.height())
        , m_layer(layer)
        , m_box(box)
        , m_nearOwn(box.isEmpty() ? nullptr : nearRank(ranks, box, layer))
    { }

    void packRow(int y, uchar *bits) const
    {
        const bool inBox = y >= m_box.top() && y <= m_box.bottom();
        const uchar *near = inBox ? m_nearOwn.get() + size_t(y - m_box.top()) * size_t(m_box.width()) : nullptr;
        const uchar *row = m_ranks.constScanLine(y);
        const int width = m_width;
        const bool nearBorder = y < BorderReach || y >= m_height - BorderReach;
        for (int x = 0; x < width; x += 8, ++bits) {
            uchar packed = 0;
            const int end = std::min(8, width - x);
            for (int bit = 0; bit < end; ++bit) {
                if (!isInk(row, near, x + bit, nearBorder))
                    packed |= uchar(0x80 >> bit);
            }
            *bits = packed;
        }
    }

private:
    bool isInk(const uchar *row, const uchar *near, int x, bool nearBorder) const
    {
        if (!near || x < m_box.left() || x > m_box.right())
            return false;
        const int rank = row[x];
        if (rank == m_layer)
            return true;
        if (rank < m_layer || rank == ReducedColours::Paper)
            return false;
        const uchar nearness = near[x - m_box.left()];
        return nearness == Close
            || (nearness == Within && (nearBorder || x < BorderReach || x >= m_width - BorderReach));
    }

    const Picture &m_ranks;
    int m_width;
    int m_height;
    int m_layer;
    QRect m_box;
    std::unique_ptr<uchar[]> m_nearOwn;
};

QByteArray traceLayer(const QString &enginePath, const ReducedColours &reduced, const QString &argumentTemplate,
    int layer, QRect box, const std::atomic<bool> *cancel)
{
    const Picture &ranks = reduced.ranks;
    const int inkCount = int(reduced.inks.size());
    const LayerInk ink(ranks, layer, box);
    const TemporaryFile bitmap = writeEngineBitmap(
        ranks.size(), [&](int y, uchar *bits) { ink.packRow(y, bits); }, cancel);
    const QRgb colour = layer < inkCount ? reduced.inks[layer] : qRgb(0, 0, 0);
    QStringList arguments { QStringLiteral("-C"), colourName(colour) };
    arguments << fillEngineArguments(
        argumentTemplate, QString::fromLatin1(EngineStandardOutput), bitmap.path(), Backend);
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

QByteArray traceColourLayers(const QString &enginePath, const ReducedColours &reduced, const QString &argumentTemplate,
    int engines, const std::atomic<bool> *cancel)
{
    const std::vector<RankExtent> extents = rankExtents(reduced.ranks, int(reduced.inks.size()));
    // A picture all paper still gives a drawing, an empty one.
    const int layerCount = std::max<int>(1, int(reduced.inks.size()));
    const std::vector<int> order = startingOrder(extents, layerCount);
    QList<QByteArray> layers(layerCount);
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (int started; !failed && (started = next++) < layerCount;) {
            const int layer = order[size_t(started)];
            try {
                const QRect box = layer < int(extents.size()) ? extents[size_t(layer)].box : QRect();
                layers[layer] = traceLayer(enginePath, reduced, argumentTemplate, layer, box, cancel);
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
