#include "blendpixels.h"

#include "nearestcolour.h"
#include "rgb.h"
#include "workerthreads.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace Morvide {

namespace {

constexpr int EdgeContrast = EdgeMarks::EdgeContrast;
// A blend lies this near the straight way between the two colours, in every channel...
constexpr int OffTheWay = 24;
// ...and this far along it from either end: nearer an end, it is that colour with some noise.
constexpr double EndShare = 0.08;
// A soft edge (a scan's, or a picture's enlarged) is a ramp of blends several pixels wide, each pixel at least this
// far from the next; its ends, at most this many pixels further on, are the two colours.
constexpr int RampStep = 12;
constexpr int RampReach = 8;

// How far along the way from a to b c lies (0 at a, 1 at b), or a negative number when c lies off it.
double shareAlong(Rgb c, Rgb a, Rgb b)
{
    const int dr = b.r - a.r, dg = b.g - a.g, db = b.b - a.b;
    const int length = dr * dr + dg * dg + db * db;
    if (length == 0)
        return -1;
    const double t = double((c.r - a.r) * dr + (c.g - a.g) * dg + (c.b - a.b) * db) / double(length);
    const bool near = std::abs(c.r - (a.r + t * dr)) <= OffTheWay && std::abs(c.g - (a.g + t * dg)) <= OffTheWay
        && std::abs(c.b - (a.b + t * db)) <= OffTheWay;
    return near ? t : -1;
}

// Whether c lies on the way from a to b, not at either end.
bool isBlend(Rgb c, Rgb a, Rgb b)
{
    const double t = shareAlong(c, a, b);
    return t >= EndShare && t <= 1 - EndShare;
}

constexpr auto Directions = EdgeMarks::Directions;

// The inks of a picture's pixels, as they were before any blend was given away.
class Labels
{
public:
    Labels(const Picture &picture, const Picture &labels, const QList<QRgb> &inks, std::optional<QRgb> paper)
        : m_pixels(picture.constBits())
        , m_pixelsPerRow(picture.bytesPerLine())
        , m_labels(labels.constBits())
        , m_labelsPerRow(labels.bytesPerLine())
        , m_width(picture.width())
        , m_height(picture.height())
        , m_inks(inks)
        , m_paper(paper)
    { }

    // The ink for the pixel at x, y: its own, unless it is a blend or a thin line.
    unsigned char chosen(int x, int y) const
    {
        const Rgb c = pixel(x, y);
        const unsigned char own = label(x, y);
        int sharpest = 0;
        unsigned char chosen = own;
        for (const auto &direction : Directions) {
            for (int reach = 1; reach <= EdgeMarks::Reach; ++reach) {
                const int ax = x - reach * direction[0], ay = y - reach * direction[1];
                const int bx = x + reach * direction[0], by = y + reach * direction[1];
                if (std::min({ ax, bx, ay, by }) < 0 || std::max(ax, bx) >= width() || std::max(ay, by) >= height())
                    continue;
                const Rgb a = pixel(ax, ay), b = pixel(bx, by);
                const int edge = contrast(a, b);
                if (edge >= EdgeContrast && edge > sharpest && isBlend(c, a, b)) {
                    sharpest = edge;
                    const auto [aEndX, aEndY] = rampEnd(ax, ay, -direction[0], -direction[1]);
                    const auto [bEndX, bEndY] = rampEnd(bx, by, direction[0], direction[1]);
                    chosen = ofBlend(c, own, label(aEndX, aEndY), label(bEndX, bEndY));
                } else if (edge < EdgeContrast && sharpest == 0 && contrast(c, a) >= EdgeContrast
                    && contrast(c, b) >= EdgeContrast) {
                    chosen = ofLine(c, own, label(ax, ay), { (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2 });
                }
            }
        }
        return chosen;
    }

private:
    // Read straight from the rows: the scan reads 17 pixels around each.
    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb pixel(int x, int y) const
    {
        const uchar *p = m_pixels + y * m_pixelsPerRow + 3 * x;
        return { p[0], p[1], p[2] };
    }
    unsigned char label(int x, int y) const { return m_labels[y * m_labelsPerRow + x]; }

    // Where a soft edge's ramp of blends, followed from x, y a step of dx, dy at a time, reaches a colour of its own:
    // the first pixel that differs little from the next one on, RampReach steps at most.
    std::pair<int, int> rampEnd(int x, int y, int dx, int dy) const
    {
        for (int step = 0; step < RampReach; ++step) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width() || ny >= height() || contrast(pixel(x, y), pixel(nx, ny)) < RampStep)
                break;
            x = nx;
            y = ny;
        }
        return { x, y };
    }

    std::optional<QRgb> inkOf(unsigned char label) const
    {
        return label == NearestColour::Paper ? m_paper : std::optional<QRgb>(m_inks[label]);
    }

    // A blend of the colours labelled la and lb: the nearer of their inks, where the pixel's own is neither.
    unsigned char ofBlend(Rgb c, unsigned char own, unsigned char la, unsigned char lb) const
    {
        if (own == la || own == lb)
            return own;
        const std::optional<QRgb> inkA = inkOf(la), inkB = inkOf(lb);
        // A side that is left out (transparent) has no colour to take.
        if (!inkA || !inkB)
            return inkA ? la : inkB ? lb : own;
        return colourDistance(c.r, c.g, c.b, *inkA) <= colourDistance(c.r, c.g, c.b, *inkB) ? la : lb;
    }

    // A line too thin to have a colour of its own, the same colour on both sides: a blend of that colour and the
    // line's ink, whichever ink makes the blend; the side's ink when the line covers less than half the pixel.
    unsigned char ofLine(Rgb c, unsigned char own, unsigned char sideLabel, Rgb side) const
    {
        unsigned char chosen = own;
        int nearest = std::numeric_limits<int>::max();
        for (int i = 0; i < int(m_inks.size()); ++i) {
            const double t = shareAlong(c, side, rgbOf(m_inks[i]));
            if (t < EndShare || t > 1 + EndShare)
                continue;
            if (i == own)
                return own;
            const int distance = colourDistance(c.r, c.g, c.b, m_inks[i]);
            if (distance < nearest) {
                nearest = distance;
                chosen = t >= 0.5 ? static_cast<unsigned char>(i) : sideLabel;
            }
        }
        return chosen;
    }

    const uchar *m_pixels;
    qsizetype m_pixelsPerRow;
    const uchar *m_labels;
    qsizetype m_labelsPerRow;
    int m_width;
    int m_height;
    const QList<QRgb> &m_inks;
    std::optional<QRgb> m_paper;
};

// The inks one band of rows gives its blends, kept until every band has read the labels as they were: the pixels that
// change, or the band's rows whole once that is smaller (a photograph's, where most pixels are blends), so that the
// memory never exceeds a copy of the labels.
class BandChanges
{
public:
    BandChanges(const Picture &labels, int first, int end)
        : m_labels(&labels)
        , m_first(first)
        , m_end(end)
    {
        m_rowEnds.reserve(size_t(end - first));
    }

    // The pixel at x in the band's current row (its first until endRow()) becomes label.
    void set(int x, uchar label)
    {
        if (!m_rows.empty()) {
            m_rows[offset(m_first + int(m_rowEnds.size()), x)] = label;
            return;
        }
        m_xs.push_back(x);
        m_inks.push_back(label);
        // A change takes five bytes, a pixel of the rows one.
        if (m_xs.size() * 5 > offset(m_end, 0))
            becomeRows();
    }

    void endRow() { m_rowEnds.push_back(m_xs.size()); }

    void apply(Picture &labels) const
    {
        const auto width = size_t(labels.width());
        if (!m_rows.empty()) {
            for (int y = m_first; y < m_end; ++y)
                std::memcpy(labels.scanLine(y), m_rows.data() + offset(y, 0), width);
            return;
        }
        forEachChange([&](int y, int x, uchar label) { labels.scanLine(y)[x] = label; });
    }

private:
    size_t offset(int y, int x) const { return size_t(y - m_first) * size_t(m_labels->width()) + size_t(x); }

    // The changes in order, with their rows; those after the last endRow() are in the current row.
    template <typename Change> void forEachChange(Change change) const
    {
        int y = m_first;
        for (size_t i = 0, row = 0; i < m_xs.size(); ++i) {
            for (; row < m_rowEnds.size() && m_rowEnds[row] <= i; ++row)
                ++y;
            change(y, m_xs[i], m_inks[i]);
        }
    }

    void becomeRows()
    {
        m_rows.resize(offset(m_end, 0));
        for (int y = m_first; y < m_end; ++y)
            std::memcpy(m_rows.data() + offset(y, 0), m_labels->constScanLine(y), size_t(m_labels->width()));
        forEachChange([&](int y, int x, uchar label) { m_rows[offset(y, x)] = label; });
        m_xs = {};
        m_inks = {};
    }

    const Picture *m_labels;
    int m_first;
    int m_end;
    std::vector<int> m_xs;
    std::vector<uchar> m_inks;
    std::vector<size_t> m_rowEnds; // where each row's changes end in m_xs, for the rows done
    std::vector<uchar> m_rows;
};

} // namespace

void giveBlendsToNeighbours(const Picture &picture, Picture &labels, const QList<QRgb> &inks, std::optional<QRgb> paper,
    const std::atomic<bool> *cancel, EdgeMarks edges)
{
    edges.markAll(picture);
    // Every band is chosen from the labels as they were, and only then are the changes written.
    const Labels chooser(picture, labels, inks, paper);
    std::mutex joining;
    std::vector<BandChanges> bands;
    runOnRows(
        picture.height(),
        [&](int first, int end) {
            BandChanges band(labels, first, end);
            for (int y = first; y < end; ++y) {
                const uchar *own = labels.constScanLine(y);
                edges.forEachMarked(y, [&](int x) {
                    if (const uchar label = chooser.chosen(x, y); label != own[x])
                        band.set(x, label);
                });
                band.endRow();
            }
            const std::lock_guard lock(joining);
            bands.push_back(std::move(band));
        },
        cancel);
    // The bands are counted as rows: each is written by one thread.
    runOnRows(int(bands.size()), [&](int first, int end) {
        for (int i = first; i < end; ++i)
            bands[size_t(i)].apply(labels);
    });
}

} // namespace Morvide
