#include "colourreduction.h"

#include "blendpixels.h"
#include "borderpaper.h"
#include "error.h"
#include "hugepages.h"
#include "nearestcolour.h"
#include "rgb.h"
#include "smallregions.h"
#include "workerthreads.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace Morvide {

namespace {

struct QuantiserDeleter
{
    void operator()(liq_attr *attributes) const { liq_attr_destroy(attributes); }
    void operator()(liq_image *image) const { liq_image_destroy(image); }
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};

template <class T> using QuantiserPointer = std::unique_ptr<T, QuantiserDeleter>;

// Colours are compared in this many bits a channel less than 8: the quantiser would otherwise spend inks on shades of
// one colour a few steps apart, which a scanner's or JPEG's noise makes of one area; each ink's exact colour is found
// afterwards. A clean picture's shades are told apart more finely.
constexpr int NoisyBits = 4;
constexpr int CleanBits = 3;
// A picture whose flat pixels differ from the mean of their neighbourhood by this much on average is noisy.
constexpr double NoisyMean = 1.0;
// Inks no further apart than this in any channel, or than this many times the picture's noise, are one.
constexpr int MinInkDistance = 3;
constexpr double AlikeNoise = 3;
// The quantiser takes the sample as a picture of rows this wide.
constexpr int SampleWidth = 1024;

// How much each pixel the inks are chosen from weighs: a colour's pixels weigh as the square root of their number,
// so that a small area keeps its own ink beside large ones, and saturated colours up to three times more. The
// commonest colour's pixels weigh 16, enough steps for the rest; colours rarer than about a 250th of it weigh no more
// than 255. Where the picture has areas of flat colour, only the pixels deep inside them weigh so: the shades that
// JPEG's blur and noise make along edges are rare too, but take no more than their share.
std::vector<unsigned char> importance(
    const ColourSample &sample, const std::vector<ColourSample::Pixel> &chosenFrom, size_t padded)
{
    const auto key = [](Rgb c) { return size_t((c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4); };
    std::vector<int> counts(4096);
    for (const ColourSample::Pixel &pixel : chosenFrom)
        ++counts[key(pixel.colour())];
    const double commonest = 16 * std::sqrt(double(*std::max_element(counts.begin(), counts.end())));
    // Once for each colour, not for each of its pixels.
    std::vector<double> rarities(counts.size());
    for (size_t k = 0; k < counts.size(); ++k)
        if (counts[k] > 0)
            rarities[k] = commonest / std::sqrt(double(counts[k]));
    std::vector<unsigned char> weights(padded, 0);
    for (size_t i = 0; i < chosenFrom.size(); ++i) {
        const Rgb c = chosenFrom[i].colour();
        const double saturation = (std::max({ c.r, c.g, c.b }) - std::min({ c.r, c.g, c.b })) / 255.0;
        const bool rarityCounts = !sample.flatOnly() || chosenFrom[i].depth == ColourSample::Depth::Inside;
        const double rarity = rarityCounts ? rarities[key(c)] : 16;
        weights[i] = static_cast<unsigned char>(std::clamp(std::lround(rarity * (1 + 2 * saturation) / 3), 1L, 255L));
    }
    return weights;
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

int keepGoing(float /*percent*/, void *cancel)
{
    return !(cancel && static_cast<const std::atomic<bool> *>(cancel)->load());
}

// The quantiser's choice of at most count colours for the sample.
QList<QRgb> quantised(const ColourSample &whole, int count, std::optional<QRgb> paper, const std::atomic<bool> *cancel)
{
    std::vector<ColourSample::Pixel> sample;
    sample.reserve(whole.pixels().size());
    std::copy_if(whole.pixels().begin(), whole.pixels().end(), std::back_inserter(sample),
        [&](const ColourSample::Pixel &pixel) {
            return !whole.flatOnly() || pixel.depth != ColourSample::Depth::Edge;
        });
    const int rows = int((sample.size() + SampleWidth - 1) / SampleWidth);
    std::vector<liq_color> pixels(size_t(rows) * SampleWidth, liq_color { 0, 0, 0, 255 });
    std::transform(sample.begin(), sample.end(), pixels.begin(), [](const ColourSample::Pixel &p) {
        return liq_color { p.r, p.g, p.b, 255 };
    });
    std::vector<unsigned char> weights = importance(whole, sample, pixels.size());

    const QuantiserPointer<liq_attr> attributes(liq_attr_create());
    if (!attributes)
        throw std::bad_alloc();
    check(liq_set_max_colors(attributes.get(), std::clamp(count + (paper ? 1 : 0), 1, 256)));
    liq_attr_set_progress_callback(attributes.get(), keepGoing, const_cast<std::atomic<bool> *>(cancel));
    check(liq_set_min_posterization(attributes.get(), whole.noise() >= NoisyMean ? NoisyBits : CleanBits));
    const QuantiserPointer<liq_image> image(
        liq_image_create_rgba(attributes.get(), pixels.data(), SampleWidth, rows, 0));
    if (!image)
        throw std::bad_alloc();
    check(liq_image_set_importance_map(image.get(), weights.data(), weights.size(), LIQ_COPY_PIXELS));
    // The paper is one colour of the palette, always there: colours near it, such as JPEG's tint of white around
    // strong colours, are served by it and take no ink of their own.
    if (paper)
        check(liq_image_add_fixed_color(
            image.get(), { uchar(qRed(*paper)), uchar(qGreen(*paper)), uchar(qBlue(*paper)), 255 }));
    liq_result *result = nullptr;
    check(liq_image_quantize(image.get(), attributes.get(), &result));
    const QuantiserPointer<liq_result> owned(result);
    const liq_palette &palette = *liq_get_palette(result);
    QList<QRgb> colours;
    for (unsigned i = 0; i < palette.count; ++i)
        colours << qRgb(palette.entries[i].r, palette.entries[i].g, palette.entries[i].b);
    // The paper's entry, as the quantiser rounded it.
    if (paper && !colours.isEmpty()) {
        const auto distance = [&](QRgb c) { return colourDistance(qRed(c), qGreen(c), qBlue(c), *paper); };
        colours.erase(std::min_element(
            colours.begin(), colours.end(), [&](QRgb a, QRgb b) { return distance(a) < distance(b); }));
    }
    return colours;
}

// Each colour as the mean of the sample's pixels nearest to it, of the deepest ones it has; colours nearest to none,
// and pixels nearest to paper, are dropped.
QList<QRgb> meanColours(const QList<QRgb> &colours, const ColourSample &sample, std::optional<QRgb> paper)
{
    const NearestColour nearest(colours, paper);
    // Per colour and depth, the sums of the pixels of that depth or deeper: red, green, blue, count.
    std::vector<std::array<std::array<long long, 4>, 3>> sums(size_t(colours.size()));
    for (const ColourSample::Pixel &pixel : sample.pixels()) {
        const Rgb c = pixel.colour();
        const unsigned char label = nearest(c.r, c.g, c.b);
        if (label == NearestColour::Paper)
            continue;
        auto &sum = sums[label];
        for (size_t depth = size_t(pixel.depth); depth < 3; ++depth) {
            sum[depth][0] += c.r;
            sum[depth][1] += c.g;
            sum[depth][2] += c.b;
            ++sum[depth][3];
        }
    }
    const auto meanOf = [](const std::array<std::array<long long, 4>, 3> &byDepth) -> std::optional<QRgb> {
        const auto deepest = std::find_if(byDepth.begin(), byDepth.end(), [](const auto &sum) { return sum[3] > 0; });
        if (deepest == byDepth.end())
            return std::nullopt;
        const auto &sum = *deepest;
        const auto mean = [&](size_t channel) { return int((sum[channel] + sum[3] / 2) / sum[3]); };
        return qRgb(mean(0), mean(1), mean(2));
    };
    // Two inks whose colours the noise alone could tell apart are one: the quantiser, given more inks than the
    // picture has colours, splits its noisiest area in two, and the noise would draw their border as specks.
    const int alike = std::max(MinInkDistance, int(std::ceil(AlikeNoise * sample.noise())));
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < sums.size() && !merged; ++i)
            for (size_t j = i + 1; j < sums.size() && !merged; ++j) {
                const std::optional<QRgb> a = meanOf(sums[i]), b = meanOf(sums[j]);
                if (!a || !b || contrast(rgbOf(*a), rgbOf(*b)) > alike)
                    continue;
                for (size_t depth = 0; depth < 3; ++depth)
                    for (size_t part = 0; part < 4; ++part)
                        sums[i][depth][part] += sums[j][depth][part];
                sums.erase(sums.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
    QList<QRgb> means;
    for (const auto &byDepth : sums)
        if (const std::optional<QRgb> mean = meanOf(byDepth))
            means << *mean;
    return means;
}

// The sample goes when the inks are chosen: its memory is free for the labels.
QList<QRgb> chooseInks(const Picture &picture, const Picture &leftOut, const ColourChoice &choice,
    std::optional<QRgb> paper, const std::atomic<bool> *cancel, ColourSample sample)
{
    if (!choice.palette.isEmpty())
        return choice.palette;
    sample.take(picture, leftOut, paper);
    if (sample.pixels().empty())
        return {};
    return meanColours(quantised(sample, std::min(choice.inks, MaxInks), paper, cancel), sample, paper);
}

Picture remapped(const Picture &picture, const NearestColour &nearest, const std::atomic<bool> *cancel)
{
    Picture labels(picture.size(), Picture::Format_Grayscale8);
    if (labels.isNull())
        throw std::bad_alloc();
    adviseHugePages(labels);
    const int width = picture.width();
    runOnRows(
        picture.height(),
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const uchar *rgb = picture.constScanLine(y);
                uchar *out = labels.scanLine(y);
                for (int x = 0; x < width; ++x, rgb += 3)
                    out[x] = nearest(rgb[0], rgb[1], rgb[2]);
            }
        },
        cancel);
    return labels;
}

void leaveOut(Picture &labels, const Picture &leftOut)
{
    if (leftOut.isNull())
        return;
    const int width = labels.width();
    for (int y = 0; y < labels.height(); ++y) {
        const uchar *grey = leftOut.constScanLine(y);
        uchar *row = labels.scanLine(y);
        for (int x = 0; x < width; ++x)
            if (grey[x] >= ColourSample::LeftOutFrom)
                row[x] = ReducedColours::Paper;
    }
}

// The inks in stacking order, the ink of the most pixels first (the lighter first among equals), and the labels
// turned into ranks; inks no pixel kept are dropped.
ReducedColours stacked(Picture labels, const QList<QRgb> &inks, const std::atomic<bool> *cancel)
{
    const int width = labels.width();
    std::array<qsizetype, 256> counts {};
    std::mutex adding;
    runOnRows(
        labels.height(),
        [&](int first, int end) {
            std::array<qsizetype, 256> band {};
            for (int y = first; y < end; ++y) {
                const uchar *row = labels.constScanLine(y);
                for (int x = 0; x < width; ++x)
                    ++band[row[x]];
            }
            const std::lock_guard lock(adding);
            for (size_t i = 0; i < counts.size(); ++i)
                counts[i] += band[i];
        },
        cancel);
    std::vector<int> order;
    for (int i = 0; i < int(inks.size()); ++i)
        if (counts[size_t(i)] > 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[size_t(a)] != counts[size_t(b)] ? counts[size_t(a)] > counts[size_t(b)]
                                                      : qGray(inks[a]) > qGray(inks[b]);
    });
    std::array<uchar, 256> ranks;
    ranks.fill(ReducedColours::Paper);
    ReducedColours reduced;
    for (int rank = 0; rank < int(order.size()); ++rank) {
        ranks[size_t(order[size_t(rank)])] = uchar(rank);
        reduced.inks << inks[order[size_t(rank)]];
    }
    // Each row written through the one pointer taken before the threads start: scanLine() would detach.
    uchar *bits = labels.bits();
    const qsizetype stride = labels.bytesPerLine();
    runOnRows(
        labels.height(),
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                uchar *row = bits + y * stride;
                std::transform(row, row + width, row, [&](uchar label) { return ranks[label]; });
            }
        },
        cancel);
    reduced.ranks = std::move(labels);
    return reduced;
}

} // namespace

ReducedColours reduceColours(const Picture &source, const Picture &leftOutSource, const ColourChoice &choice,
    const std::atomic<bool> *cancel, ColourScan scan)
{
    const Picture picture = source.convertToFormat(Picture::Format_RGB888);
    const Picture leftOut
        = leftOutSource.isNull() ? Picture() : leftOutSource.convertToFormat(Picture::Format_Grayscale8);
    const std::optional<QRgb> paper = paperColour(picture, leftOut, choice.background);
    const QList<QRgb> inks = chooseInks(picture, leftOut, choice, paper, cancel, std::move(scan.sample));

    Picture labels = remapped(picture, NearestColour(inks, paper), cancel);
    giveBlendsToNeighbours(picture, labels, inks, paper, cancel, std::move(scan.edges));
    mergeSmallRegions(labels, choice.smallestRegion, cancel);
    leaveOut(labels, leftOut);
    return stacked(std::move(labels), inks, cancel);
}

} // namespace Morvide
