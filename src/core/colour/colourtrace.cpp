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
#include <array>
#include <cstring>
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

// Room on either side of a row in the buffers AcrossMarks widens it in.
constexpr int Margin = BorderReach;

// Rows of the pixels of one rank, widened along the row: a mask of its pixels, one byte each, grown a step at a time
// (reach 1, 2, 4, 8) between two buffers with empty margins, each step a plain pass that the compiler vectorises.
class AcrossMarks
{
public:
    explicit AcrossMarks(int width)
        : m_width(width)
        , m_a(size_t(width) + 2 * Margin, 0)
        , m_b(size_t(width) + 2 * Margin, 0)
    { }

    // For each x, CloseAcross where a pixel of rank lies within Reach of it along row, WithinAcross where one lies
    // within BorderReach, as out[x].
    void mark(const uchar *row, int rank, uchar *out)
    {
        static_assert(Reach == 2 && BorderReach == 8, "the steps widen by 1, 1, 2 and 4");
        uchar *a = m_a.data() + Margin, *b = m_b.data() + Margin;
        for (int x = 0; x < m_width; ++x)
            a[x] = row[x] == rank;
        widen(a, b, 1);
        widen(b, a, 1);
        for (int x = 0; x < m_width; ++x)
            out[x] = uchar(a[x] * CloseAcross);
        widen(a, b, 2);
        widen(b, a, 4);
        for (int x = 0; x < m_width; ++x)
            out[x] |= uchar(a[x] * WithinAcross);
    }

private:
    void widen(const uchar *from, uchar *to, int step) const
    {
        for (int x = 0; x < m_width; ++x)
            to[x] = from[x - step] | from[x] | from[x + step];
    }

    int m_width;
    std::vector<uchar> m_a;
    std::vector<uchar> m_b;
};

// Adds (sign 1) or takes away (-1) a row's marks of bit to the columns' running counts, bytes that wrap but never
// hold more than the rows of a window.
void countDown(std::vector<uchar> &counts, const uchar *across, uchar bit, int sign)
{
    const auto step = uchar(sign);
    for (size_t x = 0; x < counts.size(); ++x)
        counts[x] += uchar(step * ((across[x] & bit) != 0));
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
        AcrossMarks marks(width);
        for (int y = first; y < end; ++y)
            marks.mark(ranks.constScanLine(box.top() + y) + box.left(), rank, at(across, y));
    });
    runOnRows(height, [&](int first, int end) {
        const auto columns = static_cast<size_t>(width);
        std::vector<uchar> within(columns), close(columns);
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
        // Four counts for each rank, a pixel in four to each: a run of one rank does not wait on its own count.
        std::array<std::array<int, 256>, 4> counts;
        for (int y = first; y < end; ++y) {
            const uchar *row = ranks.constScanLine(y);
            for (auto &count : counts)
                count.fill(0);
            int x = 0;
            for (; x + 4 <= width; x += 4)
                for (int i = 0; i < 4; ++i)
                    ++counts[size_t(i)][row[x + i]];
            for (; x < width; ++x)
                ++counts[0][row[x]];
            for (int rank = 0; rank < inkCount; ++rank) {
                const int pixels = counts[0][size_t(rank)] + counts[1][size_t(rank)] + counts[2][size_t(rank)]
                    + counts[3][size_t(rank)];
                if (pixels == 0)
                    continue;
                // The row's first pixel of the rank matters only left of the bounds so far, its last only right of
                // them.
                Bounds &bounds = band[size_t(rank)];
                if (const void *found = std::memchr(row, rank, size_t(std::min(bounds.left, width))))
                    bounds.left = int(static_cast<const uchar *>(found) - row);
                for (int last = width - 1; last > bounds.right; --last)
                    if (row[last] == rank) {
                        bounds.right = last;
                        break;
                    }
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = y;
                bounds.pixels += pixels;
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

    // The row's bits, most significant first: 0 for ink, 1 for paper, 0 past the width. Only the box is looked at,
    // its whole bytes away from the side borders eight pixels at a time without a branch.
    void packRow(int y, uchar *bits) const
    {
        const int bytes = (m_width + 7) / 8;
        std::memset(bits, 0xff, size_t(bytes));
        if (m_width % 8 != 0)
            bits[bytes - 1] = uchar(0xff << (8 - m_width % 8));
        if (!m_nearOwn || y < m_box.top() || y > m_box.bottom())
            return;
        const uchar *near = m_nearOwn.get() + size_t(y - m_box.top()) * size_t(m_box.width());
        const uchar *row = m_ranks.constScanLine(y);
        const bool nearBorder = y < BorderReach || y >= m_height - BorderReach;
        const auto markIfInk = [&](int x) {
            if (isInk(row[x], near[x - m_box.left()], nearBorder || x < BorderReach || x >= m_width - BorderReach))
                bits[x / 8] &= uchar(~(0x80 >> (x % 8)));
        };
        const int right = m_box.right();
        int x = m_box.left();
        for (; x <= right && (x % 8 != 0 || x < BorderReach); ++x)
            markIfInk(x);
        for (; x + 8 <= right + 1 && x + 8 <= m_width - BorderReach; x += 8)
            bits[x / 8] = paperByte(row + x, near + (x - m_box.left()), nearBorder);
        for (; x <= right; ++x)
            markIfInk(x);
    }

private:
    // Whether a pixel of the box is the layer's: its own rank, or an ink above it near enough to its own.
    bool isInk(int rank, uchar nearness, bool atBorder) const
    {
        return (rank == m_layer)
            | ((rank > m_layer) & (rank != ReducedColours::Paper)
                & ((nearness == Close) | ((nearness == Within) & atBorder)));
    }

    uchar paperByte(const uchar *ranks, const uchar *near, bool atBorder) const
    {
        unsigned paper = 0;
        for (int bit = 0; bit < 8; ++bit)
            paper = (paper << 1) | unsigned(!isInk(ranks[bit], near[bit], atBorder));
        return uchar(paper);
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
