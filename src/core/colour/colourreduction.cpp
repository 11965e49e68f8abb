#include "colourreduction.h"

#include "error.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace Morvide {

namespace {

struct QuantiserDeleter
{
    void operator()(liq_attr *attributes) const { liq_attr_destroy(attributes); }
    void operator()(liq_image *image) const { liq_image_destroy(image); }
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};

template<class T>
using QuantiserPointer = std::unique_ptr<T, QuantiserDeleter>;

constexpr int HalfGrey = 128;
constexpr liq_color White { 255, 255, 255, 255 };
// A colour whose every channel reaches this counts as paper: the quantiser gives a scan's slightly grey or
// speckled paper an entry of its own beside pure white, which would otherwise be traced as an ink full of holes.
constexpr int PaperChannel = 240;
// Pixels this light take no part in choosing the inks: a scan's paper, noise and all.
constexpr int PaperShadeChannel = 224;

// A pixel is flat when its neighbours this far away on each side differ from it by no more than the tolerance in
// any channel: a scanner's noise stays within it, the blend of two colours along an edge does not.
constexpr int FlatReach = 3;
constexpr int FlatTolerance = 40;
// Below this share of flat pixels (a photograph, a gradient) every pixel counts alike.
constexpr double FewestFlat = 0.01;

// A flat pixel of an ink's colour: neither paper nor on an edge.
bool isInkArea(const QImage &picture, int x, int y)
{
    const uchar *centre = picture.constScanLine(y) + 3 * x;
    if (std::min({ centre[0], centre[1], centre[2] }) >= PaperShadeChannel)
        return false;
    const auto near = [&](int nx, int ny) {
        const uchar *other = picture.constScanLine(std::clamp(ny, 0, picture.height() - 1))
            + 3 * std::clamp(nx, 0, picture.width() - 1);
        return std::abs(other[0] - centre[0]) <= FlatTolerance && std::abs(other[1] - centre[1]) <= FlatTolerance
            && std::abs(other[2] - centre[2]) <= FlatTolerance;
    };
    return near(x - FlatReach, y) && near(x + FlatReach, y) && near(x, y - FlatReach) && near(x, y + FlatReach);
}

// The palette is chosen from every step-th pixel of every step-th row, some two million pixels at most: as good a
// palette as from all of a large picture's pixels, in a tenth of the time.
constexpr qint64 SamplePixels = 1 << 21;
// The sample's pixels are means of their neighbourhood: a scanner's noise would otherwise make the quantiser
// spend inks on shades of one large area of colour and merge small areas of other colours.
constexpr int SampleMeanReach = 2;
constexpr int ChosenInBits = 4;

// The quantiser reads the whole picture a row at a time, so no 32-bit copy of it is made.
struct RowSource
{
    QImage picture; // Format_RGB888
    QImage leftOut; // Format_Grayscale8, or null
};

void rgbaRow(liq_color out[], int y, int width, void *user)
{
    const auto &source = *static_cast<const RowSource *>(user);
    const uchar *rgb = source.picture.constScanLine(y);
    const uchar *grey = source.leftOut.isNull() ? nullptr : source.leftOut.constScanLine(y);
    for (int x = 0; x < width; ++x, rgb += 3)
        out[x] = { rgb[0], rgb[1], rgb[2], uchar(grey && grey[x] >= HalfGrey ? 0 : 255) };
}

// The sample the palette is chosen from, made once, since the quantiser reads it several times. Off the areas of
// ink its pixels are white, the paper's own entry of the palette, unless too few are in such areas.
struct Sample
{
    std::vector<liq_color> pixels;
    int width = 0;
    int height = 0;
    int step = 1;
};

liq_color meanAround(const QImage &picture, int x, int y)
{
    int sums[3] = {}, count = 0;
    for (int ny = std::max(0, y - SampleMeanReach); ny <= std::min(picture.height() - 1, y + SampleMeanReach); ++ny) {
        const uchar *row = picture.constScanLine(ny);
        for (int nx = std::max(0, x - SampleMeanReach); nx <= std::min(picture.width() - 1, x + SampleMeanReach); ++nx) {
            for (int channel = 0; channel < 3; ++channel)
                sums[channel] += row[3 * nx + channel];
            ++count;
        }
    }
    const auto mean = [&](int channel) { return uchar((sums[channel] + count / 2) / count); };
    return { mean(0), mean(1), mean(2), 255 };
}

Sample takeSample(const RowSource &whole)
{
    Sample sample;
    const int width = whole.picture.width(), height = whole.picture.height();
    sample.step = std::clamp(int(std::ceil(std::sqrt(double(width) * height / SamplePixels))), 1, std::min(width, height));
    sample.width = width / sample.step;
    sample.height = height / sample.step;
    std::vector<uchar> inkArea(size_t(sample.width) * size_t(sample.height));
    for (int y = 0; y < sample.height; ++y)
        for (int x = 0; x < sample.width; ++x)
            inkArea[size_t(y) * size_t(sample.width) + size_t(x)] = isInkArea(whole.picture, x * sample.step, y * sample.step);
    const auto inkAreas = std::count(inkArea.begin(), inkArea.end(), uchar(1));
    const bool inkAreasOnly = double(inkAreas) >= FewestFlat * double(inkArea.size());

    sample.pixels.resize(inkArea.size());
    for (int y = 0; y < sample.height; ++y) {
        const int py = y * sample.step;
        const uchar *grey = whole.leftOut.isNull() ? nullptr : whole.leftOut.constScanLine(py);
        for (int x = 0; x < sample.width; ++x) {
            const int px = x * sample.step;
            const size_t i = size_t(y) * size_t(sample.width) + size_t(x);
            sample.pixels[i] = inkAreasOnly && !inkArea[i] ? White : meanAround(whole.picture, px, py);
            if (grey && grey[px] >= HalfGrey)
                sample.pixels[i].a = 0;
        }
    }
    return sample;
}

void check(liq_error status)
{
    if (status == LIQ_ABORTED)
        throw Cancelled();
    if (status == LIQ_OUT_OF_MEMORY)
        throw std::bad_alloc();
    if (status != LIQ_OK)
        throw Error(QStringLiteral("The picture's colours could not be reduced (libimagequant error %1)").arg(status));
}

using Image = QuantiserPointer<liq_image>;

Image checked(liq_image *image)
{
    if (!image)
        throw std::bad_alloc();
    return Image(image);
}

int keepGoing(float /*percent*/, void *cancel)
{
    return !(cancel && static_cast<const std::atomic<bool> *>(cancel)->load());
}

bool isPaper(const liq_color &colour)
{
    return colour.a < HalfGrey || std::min({ colour.r, colour.g, colour.b }) >= PaperChannel;
}

// Each entry's colour as the mean of the sample's pixels of ink that were given that entry, or the entry's own
// where none was.
std::array<QRgb, 256> inkColours(const liq_palette &palette, const Sample &sample, const QImage &indices)
{
    std::array<std::array<qint64, 4>, 256> sums {};
    for (int y = 0; y < sample.height; ++y) {
        const uchar *row = indices.constScanLine(y * sample.step);
        for (int x = 0; x < sample.width; ++x) {
            const liq_color &colour = sample.pixels[size_t(y) * size_t(sample.width) + size_t(x)];
            if (colour.a < HalfGrey || (colour.r == White.r && colour.g == White.g && colour.b == White.b))
                continue;
            auto &sum = sums[row[x * sample.step]];
            sum[0] += colour.r;
            sum[1] += colour.g;
            sum[2] += colour.b;
            ++sum[3];
        }
    }
    std::array<QRgb, 256> colours {};
    for (int i = 0; i < int(palette.count); ++i) {
        const auto &sum = sums[size_t(i)];
        const liq_color &entry = palette.entries[i];
        const auto mean = [&](int channel) { return int((sum[size_t(channel)] + sum[3] / 2) / sum[3]); };
        colours[size_t(i)] = sum[3] == 0 ? qRgb(entry.r, entry.g, entry.b) : qRgb(mean(0), mean(1), mean(2));
    }
    return colours;
}

// The ranks of the palette's entries: the inks by their number of pixels, most first (the lighter first among
// equals), paper and unused entries as Paper.
std::array<uchar, 256> stackingRanks(const liq_palette &palette, const std::array<QRgb, 256> &colours,
    const QImage &indices, QList<QRgb> &inks)
{
    std::array<qsizetype, 256> counts {};
    for (int y = 0; y < indices.height(); ++y) {
        const uchar *row = indices.constScanLine(y);
        for (int x = 0; x < indices.width(); ++x)
            ++counts[row[x]];
    }
    std::vector<int> order;
    for (int i = 0; i < int(palette.count); ++i) {
        if (counts[i] > 0 && !isPaper(palette.entries[i]))
            order.push_back(i);
    }
    const auto rgb = [&](int i) { return colours[size_t(i)]; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : qGray(rgb(a)) > qGray(rgb(b));
    });
    std::array<uchar, 256> ranks;
    ranks.fill(ReducedColours::Paper);
    for (int rank = 0; rank < int(order.size()); ++rank) {
        ranks[order[rank]] = uchar(rank);
        inks << rgb(order[rank]);
    }
    return ranks;
}

} // namespace

ReducedColours reduceColours(const QImage &picture, const QImage &leftOut, int inkCount,
                             const std::atomic<bool> *cancel)
{
    RowSource whole { picture.convertToFormat(QImage::Format_RGB888),
        leftOut.isNull() ? QImage() : leftOut.convertToFormat(QImage::Format_Grayscale8) };
    const int width = whole.picture.width();
    const int height = whole.picture.height();
    const Sample sample = takeSample(whole);
    void *cancelFlag = const_cast<std::atomic<bool> *>(cancel);

    const QuantiserPointer<liq_attr> attributes(liq_attr_create());
    if (!attributes)
        throw std::bad_alloc();
    // White paper is one colour of the palette, always there; the inks are the others.
    check(liq_set_max_colors(attributes.get(), std::clamp(inkCount, 1, 255) + 1));
    liq_attr_set_progress_callback(attributes.get(), keepGoing, cancelFlag);
    // Colours compared in 4 bits a channel: the quantiser would otherwise spend inks on shades of one colour a few
    // steps apart and merge distinct small areas; each ink's exact colour is found afterwards.
    check(liq_set_min_posterization(attributes.get(), ChosenInBits));
    const Image sampled
        = checked(liq_image_create_rgba(attributes.get(), sample.pixels.data(), sample.width, sample.height, 0));
    check(liq_image_add_fixed_color(sampled.get(), White));

    liq_result *quantised = nullptr;
    check(liq_image_quantize(sampled.get(), attributes.get(), &quantised));
    const QuantiserPointer<liq_result> result(quantised);
    check(liq_set_dithering_level(result.get(), 0));
    liq_result_set_progress_callback(result.get(), keepGoing, cancelFlag);
    const Image image = checked(liq_image_create_custom(attributes.get(), rgbaRow, &whole, width, height, 0));

    ReducedColours reduced;
    reduced.ranks = QImage(width, height, QImage::Format_Grayscale8);
    if (reduced.ranks.isNull())
        throw std::bad_alloc();
    std::vector<unsigned char *> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = reduced.ranks.scanLine(y);
    check(liq_write_remapped_image_rows(result.get(), image.get(), rows.data()));

    const liq_palette &palette = *liq_get_palette(result.get());
    const std::array<uchar, 256> ranks
        = stackingRanks(palette, inkColours(palette, sample, reduced.ranks), reduced.ranks, reduced.inks);
    for (unsigned char *row : rows)
        std::transform(row, row + width, row, [&](uchar index) { return ranks[index]; });
    return reduced;
}

} // namespace Morvide
