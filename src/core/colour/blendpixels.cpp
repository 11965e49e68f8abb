#include "blendpixels.h"

#include "nearestcolour.h"
#include "rgb.h"
#include "workerthreads.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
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
            if (nx < 0 || ny < 0 || nx >= width() || ny >= height()
                || contrast(pixel(x, y), pixel(nx, ny)) < RampStep)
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

// A copy made on every core: a page's labels copied on one core take a tenth of a second.
Picture copyOnCores(const Picture &image)
{
    Picture copy(image.size(), image.format());
    if (copy.isNull())
        throw std::bad_alloc();
    const uchar *from = image.constBits();
    uchar *to = copy.bits();
    const auto rowBytes = size_t(image.bytesPerLine());
    runOnRows(image.height(), [&](int first, int end) {
        std::memcpy(to + size_t(first) * rowBytes, from + size_t(first) * rowBytes, size_t(end - first) * rowBytes);
    });
    return copy;
}

} // namespace

void giveBlendsToNeighbours(const Picture &picture, Picture &labels, const QList<QRgb> &inks, std::optional<QRgb> paper,
    const std::atomic<bool> *cancel, EdgeMarks edges)
{
    edges.markAll(picture);
    const Picture before = copyOnCores(labels);
    const Labels chooser(picture, before, inks, paper);
    runOnRows(
        picture.height(),
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                uchar *out = labels.scanLine(y);
                edges.forEachMarked(y, [&](int x) { out[x] = chooser.chosen(x, y); });
            }
        },
        cancel);
}

} // namespace Morvide
