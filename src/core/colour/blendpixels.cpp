#include "blendpixels.h"

#include "nearestcolour.h"
#include "workerthreads.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Morvide {

namespace {

// Two colours this far apart in some channel make an edge; closer ones are the shading of one colour.
constexpr int EdgeContrast = 48;
// A blend lies this near the straight way between the two colours, in every channel...
constexpr int OffTheWay = 24;
// ...and this far along it from either end: nearer an end, it is that colour with some noise.
constexpr double EndShare = 0.08;

struct Rgb
{
    int r, g, b;
};

Rgb at(const QImage &picture, int x, int y)
{
    const uchar *p = picture.constScanLine(y) + 3 * x;
    return { p[0], p[1], p[2] };
}

// Whether c lies on the way from a to b, not at either end.
bool isBlend(Rgb c, Rgb a, Rgb b)
{
    const int dr = b.r - a.r, dg = b.g - a.g, db = b.b - a.b;
    const double t = double((c.r - a.r) * dr + (c.g - a.g) * dg + (c.b - a.b) * db) / double(dr * dr + dg * dg + db * db);
    if (t < EndShare || t > 1 - EndShare)
        return false;
    return std::abs(c.r - (a.r + t * dr)) <= OffTheWay && std::abs(c.g - (a.g + t * dg)) <= OffTheWay
        && std::abs(c.b - (a.b + t * db)) <= OffTheWay;
}

int contrast(Rgb a, Rgb b)
{
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

constexpr std::array<std::array<int, 2>, 4> Directions { { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 1, -1 } } };

} // namespace

void giveBlendsToNeighbours(const QImage &picture, QImage &labels, const QList<QRgb> &inks,
    std::optional<QRgb> paper, const std::atomic<bool> *cancel)
{
    const int width = picture.width(), height = picture.height();
    const QImage before = labels.copy();
    const auto inkOf = [&](unsigned char label) -> std::optional<QRgb> {
        if (label == NearestColour::Paper)
            return paper;
        return inks[label];
    };
    const auto label = [&](int x, int y) { return before.constScanLine(y)[x]; };

    runOnRows(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar *out = labels.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const Rgb c = at(picture, x, y);
                const unsigned char own = label(x, y);
                int sharpest = 0;
                unsigned char chosen = own;
                for (const auto &direction : Directions) {
                    for (int reach = 1; reach <= 2; ++reach) {
                        const int ax = x - reach * direction[0], ay = y - reach * direction[1];
                        const int bx = x + reach * direction[0], by = y + reach * direction[1];
                        if (std::min({ ax, bx, ay, by }) < 0 || std::max(ax, bx) >= width || std::max(ay, by) >= height)
                            continue;
                        const Rgb a = at(picture, ax, ay), b = at(picture, bx, by);
                        const int edge = contrast(a, b);
                        if (edge < EdgeContrast || edge <= sharpest || !isBlend(c, a, b))
                            continue;
                        sharpest = edge;
                        const unsigned char la = label(ax, ay), lb = label(bx, by);
                        if (own == la || own == lb) {
                            chosen = own;
                            continue;
                        }
                        const std::optional<QRgb> inkA = inkOf(la), inkB = inkOf(lb);
                        if (!inkA || !inkB) {
                            chosen = inkA ? la : inkB ? lb : own;
                            continue;
                        }
                        chosen = colourDistance(c.r, c.g, c.b, *inkA) <= colourDistance(c.r, c.g, c.b, *inkB) ? la : lb;
                    }
                }
                out[x] = chosen;
            }
        }
    }, cancel);
}

} // namespace Morvide
