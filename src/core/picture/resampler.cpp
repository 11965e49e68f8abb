#include "resampler.h"

#include "error.h"
#include "hugepages.h"
#include "workerthreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvide {

namespace {

// Fixed-point arithmetic keeps exact cases exact (a flat area stays flat, halving averages exactly, halves
// round to even) and makes the result the same on every machine. The weights of each new pixel sum to exactly
// 1 << WeightBits; between the passes each value carries PartialBits fraction bits.
using Weight = std::int16_t;
using Partial = std::int16_t; // 255 << PartialBits fits
constexpr int WeightBits = 14;
constexpr int PartialBits = 7;
constexpr int RowsPerChunk = 16;
constexpr qint64 PixelsPerThread = 1 << 16; // below this, starting a thread costs more than it saves
constexpr int LoadSlack = 8; // values that a 16-byte load may read past the last one it uses

// The weights of one axis: each new pixel is a weighted sum of a run of consecutive source pixels.
struct AxisFilter
{
    struct Pixel
    {
        int first = 0;
        int count = 0;
        int weightIndex = 0;
    };

    std::vector<Pixel> pixels;
    std::vector<Weight> weights;
    int maxCount = 1;

    // Takes weights that sum to 1. Rounding their running sum, not each weight, keeps the rounding errors from
    // adding up over a long run of small weights, and makes the last running sum exactly one.
    void add(int first, const std::vector<double> &pixelWeights)
    {
        pixels.push_back({ first, int(pixelWeights.size()), int(weights.size()) });
        double runningSum = 0;
        int previous = 0;
        for (size_t t = 0; t < pixelWeights.size(); ++t) {
            runningSum += pixelWeights[t];
            const int upTo
                = t + 1 == pixelWeights.size() ? 1 << WeightBits : int(std::lround(runningSum * (1 << WeightBits)));
            weights.push_back(Weight(upTo - previous));
            previous = upTo;
        }
        maxCount = std::max(maxCount, int(pixelWeights.size()));
    }

    // The same weights, maxCount for every pixel, which lets the pass along x run a loop of fixed length: zeros
    // pad each run, whose start moves left where the run would pass the source's end.
    std::vector<int> paddedFirsts;
    std::vector<Weight> paddedWeights;

    void pad(int sourceLength)
    {
        paddedFirsts.reserve(pixels.size());
        paddedWeights.assign(pixels.size() * maxCount + LoadSlack, 0);
        Weight *padded = paddedWeights.data();
        for (const Pixel &pixel : pixels) {
            const int first = std::min(pixel.first, sourceLength - maxCount);
            std::copy_n(weights.data() + pixel.weightIndex, pixel.count, padded + (pixel.first - first));
            paddedFirsts.push_back(first);
            padded += maxCount;
        }
    }
};

AxisFilter copyFilter(int length)
{
    AxisFilter filter;
    for (int i = 0; i < length; ++i)
        filter.add(i, { 1.0 });
    return filter;
}

AxisFilter areaFilter(int from, int to)
{
    AxisFilter filter;
    std::vector<double> pixelWeights;
    for (int i = 0; i < to; ++i) {
        // Exact where the bounds are whole numbers, so that halving covers exactly two pixels.
        const double begin = double(i) * from / to;
        const double end = double(i + 1) * from / to;
        const int first = int(std::floor(begin));
        const int last = std::min(from - 1, int(std::ceil(end)) - 1);
        pixelWeights.clear();
        double sum = 0;
        for (int k = first; k <= last; ++k) {
            const double covered = std::min<double>(k + 1, end) - std::max<double>(k, begin);
            pixelWeights.push_back(covered);
            sum += covered;
        }
        for (double &weight : pixelWeights)
            weight /= sum;
        filter.add(first, pixelWeights);
    }
    return filter;
}

AxisFilter halfCosineFilter(int from, int to)
{
    AxisFilter filter;
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int left = int(std::floor(centre));
        if (left < 0) {
            filter.add(0, { 1.0 });
        } else if (left >= from - 1) {
            filter.add(from - 1, { 1.0 });
        } else {
            const double far = (1.0 - std::cos(std::numbers::pi * (centre - left))) / 2.0;
            filter.add(left, { 1.0 - far, far });
        }
    }
    return filter;
}

AxisFilter axisFilter(int from, int to)
{
    AxisFilter filter = to == from ? copyFilter(to) : to < from ? areaFilter(from, to) : halfCosineFilter(from, to);
    filter.pad(from);
    return filter;
}

// Calls work with the count as a constant, std::integral_constant<int, count>, for the counts that a pixel most often
// takes: shrinking by up to two and a bit, and growing, take at most three source pixels. Larger counts go as 0, to
// be counted at run time.
template <typename Work> void withFixedCount(int count, Work &&work)
{
    switch (count) {
    case 1:
        return work(std::integral_constant<int, 1>());
    case 2:
        return work(std::integral_constant<int, 2>());
    case 3:
        return work(std::integral_constant<int, 3>());
    default:
        return work(std::integral_constant<int, 0>());
    }
}

// The first pass's sum, kept with PartialBits fraction bits for the second pass.
inline Partial toPartial(std::int32_t sum)
{
    constexpr int shift = WeightBits - PartialBits;
    return Partial((sum + (1 << (shift - 1))) >> shift);
}

// The second pass's sum as a channel: rounded to the nearest integer, halves to the even neighbour.
inline uchar toChannel(std::int32_t sum)
{
    constexpr int shift = WeightBits + PartialBits;
    constexpr std::int32_t half = 1 << (shift - 1);
    const std::int32_t whole = sum >> shift;
    const std::int32_t fraction = sum & ((1 << shift) - 1);
    // Up above a half, and at a half from an odd whole; without a branch, which the pass along x mispredicts.
    return uchar(std::min(whole + std::int32_t(fraction + (whole & 1) > half), 255));
}

template <typename Out> inline Out store(std::int32_t sum)
{
    if constexpr (std::is_same_v<Out, uchar>)
        return toChannel(sum);
    else
        return toPartial(sum);
}

// Filters one row of pixels of Channels values (1 or 3) along x: source pixels (uchar) into partials, or partials
// into channels. Each new pixel sums taps values of the padded filter; Taps > 0 fixes that count at compile time,
// so that the loop unrolls. The three sums are kept apart, which the compiler keeps in registers.
template <int Channels, int Taps, typename In, typename Out>
void filterRow(const AxisFilter &filter, int taps, const In *in, Out *out)
{
    if constexpr (Taps > 0)
        taps = Taps;
    const Weight *weight = filter.paddedWeights.data();
    for (const int first : filter.paddedFirsts) {
        const In *source = in + first * Channels;
        std::int32_t r = 0, g = 0, b = 0;
        for (int t = 0; t < taps; ++t, source += Channels) {
            r += weight[t] * source[0];
            if constexpr (Channels == 3) {
                g += weight[t] * source[1];
                b += weight[t] * source[2];
            }
        }
        out[0] = store<Out>(r);
        if constexpr (Channels == 3) {
            out[1] = store<Out>(g);
            out[2] = store<Out>(b);
        }
        weight += taps;
        out += Channels;
    }
}

#if defined(__SSE2__)
// The pass along x that ends a shrinking height, on colour partials with two or three taps: each new pixel's
// products in one go, the sums of its three channels in the lanes of one vector. The same integer sums and rounding
// as the loop above, so the same values; the loads read up to LoadSlack values past the row and the weights.
template <int Taps> void filterColourPartials(const AxisFilter &filter, const Partial *in, uchar *out)
{
    static_assert(Taps == 2 || Taps == 3);
    constexpr int shift = WeightBits + PartialBits;
    const __m128i fractionMask = _mm_set1_epi32((1 << shift) - 1);
    const __m128i half = _mm_set1_epi32(1 << (shift - 1));
    const __m128i one = _mm_set1_epi32(1);
    const Weight *weight = filter.paddedWeights.data();
    for (const int first : filter.paddedFirsts) {
        const Partial *source = in + first * 3;
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source));
        __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weight));
        weights = _mm_unpacklo_epi64(weights, weights);
        weights = _mm_shufflelo_epi16(weights, _MM_SHUFFLE(1, 0, 0, 0)); // w0 w0 w0 w1
        weights = _mm_shufflehi_epi16(weights, _MM_SHUFFLE(2, 2, 1, 1)); // w1 w1 w2 w2
        const __m128i low = _mm_mullo_epi16(values, weights);
        const __m128i high = _mm_mulhi_epi16(values, weights);
        const __m128i first4 = _mm_unpacklo_epi16(low, high); // the products of values 0-3
        const __m128i next4 = _mm_unpackhi_epi16(low, high); // of values 4-7
        // Lanes 0-2: the products of the first tap, plus those of the second (values 3-5) and the third (6-8).
        __m128i sums = _mm_add_epi32(first4, _mm_or_si128(_mm_srli_si128(first4, 12), _mm_slli_si128(next4, 4)));
        if constexpr (Taps == 3) {
            const __m128i ninth = _mm_cvtsi32_si128(weight[2] * source[8]);
            sums = _mm_add_epi32(sums, _mm_or_si128(_mm_srli_si128(next4, 8), _mm_slli_si128(ninth, 8)));
        }
        // toChannel in each lane; packing with saturation clamps at 255.
        const __m128i whole = _mm_srai_epi32(sums, shift);
        const __m128i fraction = _mm_add_epi32(_mm_and_si128(sums, fractionMask), _mm_and_si128(whole, one));
        const __m128i rounded = _mm_sub_epi32(whole, _mm_cmpgt_epi32(fraction, half));
        const __m128i words = _mm_packs_epi32(rounded, rounded);
        const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        std::memcpy(out, &bytes, 3);
        weight += Taps;
        out += 3;
    }
}
#endif

template <int Channels, typename In, typename Out> void filterRow(const AxisFilter &filter, const In *in, Out *out)
{
#if defined(__SSE2__)
    if constexpr (Channels == 3 && std::is_same_v<In, Partial> && std::is_same_v<Out, uchar>) {
        if (filter.maxCount == 2)
            return filterColourPartials<2>(filter, in, out);
        if (filter.maxCount == 3)
            return filterColourPartials<3>(filter, in, out);
    }
#endif
    withFixedCount(filter.maxCount, [&](auto taps) { filterRow<Channels, taps()>(filter, filter.maxCount, in, out); });
}

// Grey pictures have one value a pixel, colour ones three; each value is filtered alike.
template <typename In, typename Out> void filterRow(int channels, const AxisFilter &filter, const In *in, Out *out)
{
    if (channels == 1)
        filterRow<1>(filter, in, out);
    else
        filterRow<3>(filter, in, out);
}

// Sums rows with their weights along y, value by value. Count > 0 fixes the number of rows at compile time: the
// sums then stay in registers.
template <int Count, typename In, typename Out>
void combineRows(const In *const *rows, const Weight *weight, int count, int length, std::int32_t *sums, Out *out)
{
    if constexpr (Count > 0) {
        for (int j = 0; j < length; ++j) {
            std::int32_t sum = 0;
            for (int t = 0; t < Count; ++t)
                sum += weight[t] * rows[t][j];
            out[j] = store<Out>(sum);
        }
        return;
    }
    for (int j = 0; j < length; ++j)
        sums[j] = weight[0] * rows[0][j];
    for (int t = 1; t < count; ++t) {
        const In *row = rows[t];
        const std::int32_t w = weight[t];
        for (int j = 0; j < length; ++j)
            sums[j] += w * row[j];
    }
    for (int j = 0; j < length; ++j)
        out[j] = store<Out>(sums[j]);
}

template <typename In, typename Out>
void combineRows(const In *const *rows, const Weight *weight, int count, int length, std::int32_t *sums, Out *out)
{
    withFixedCount(count, [&](auto fixed) { combineRows<fixed()>(rows, weight, count, length, sums, out); });
}

class Resampling
{
public:
    Resampling(const Picture &source, Picture &target, const std::atomic<bool> *cancel)
        : m_cancel(cancel)
        , m_sourceBits(source.constBits())
        , m_sourceStride(source.bytesPerLine())
        , m_sourceWidth(source.width())
        , m_targetBits(target.bits())
        , m_targetStride(target.bytesPerLine())
        , m_targetWidth(target.width())
        , m_channels(source.depth() / 8)
        , m_x(axisFilter(source.width(), target.width()))
        , m_y(axisFilter(source.height(), target.height()))
        // A height that shrinks (or stays) goes first; a growing height waits for the width.
        , m_columnsFirst(target.height() <= source.height())
    { }

    // Fills target rows [begin, end). Every row comes out the same whichever chunk it falls in.
    void run(int begin, int end) const
    {
        if (m_columnsFirst)
            runColumnsFirst(begin, end);
        else
            runRowsFirst(begin, end);
    }

    // Looked at before each target row, which takes milliseconds even where it averages hundreds of source rows.
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

private:
    const uchar *sourceRow(int y) const { return m_sourceBits + qsizetype(y) * m_sourceStride; }
    uchar *targetRow(int y) const { return m_targetBits + qsizetype(y) * m_targetStride; }

    void runColumnsFirst(int begin, int end) const
    {
        const int length = m_sourceWidth * m_channels;
        std::vector<std::int32_t> sums(length);
        std::vector<Partial> combined(length + LoadSlack);
        std::vector<const uchar *> rows(m_y.maxCount);
        for (int y = begin; y < end && !cancelled(); ++y) {
            const AxisFilter::Pixel &pixel = m_y.pixels[y];
            for (int t = 0; t < pixel.count; ++t)
                rows[t] = sourceRow(pixel.first + t);
            combineRows(
                rows.data(), m_y.weights.data() + pixel.weightIndex, pixel.count, length, sums.data(), combined.data());
            filterRow(m_channels, m_x, combined.data(), targetRow(y));
        }
    }

    void runRowsFirst(int begin, int end) const
    {
        // Rows already filtered along x, kept while the next target rows still need them.
        const int cacheSize = m_y.maxCount;
        const int length = m_targetWidth * m_channels;
        std::vector<std::vector<Partial>> cache(cacheSize, std::vector<Partial>(length));
        std::vector<int> cachedRow(cacheSize, -1);
        std::vector<const Partial *> rows(cacheSize);
        std::vector<std::int32_t> sums(length);
        for (int y = begin; y < end && !cancelled(); ++y) {
            const AxisFilter::Pixel &pixel = m_y.pixels[y];
            for (int t = 0; t < pixel.count; ++t) {
                const int row = pixel.first + t;
                const int slot = row % cacheSize;
                if (cachedRow[slot] != row) {
                    filterRow(m_channels, m_x, sourceRow(row), cache[slot].data());
                    cachedRow[slot] = row;
                }
                rows[t] = cache[slot].data();
            }
            combineRows(
                rows.data(), m_y.weights.data() + pixel.weightIndex, pixel.count, length, sums.data(), targetRow(y));
        }
    }

    const std::atomic<bool> *m_cancel;
    const uchar *m_sourceBits;
    qsizetype m_sourceStride;
    int m_sourceWidth;
    uchar *m_targetBits;
    qsizetype m_targetStride;
    int m_targetWidth;
    int m_channels;
    AxisFilter m_x;
    AxisFilter m_y;
    bool m_columnsFirst;
};

int threadCount(int requested, QSize size)
{
    const int cores = requested > 0 ? requested : int(std::max(1u, std::thread::hardware_concurrency()));
    const qint64 pixels = qint64(size.width()) * size.height();
    return int(std::clamp<qint64>(pixels / PixelsPerThread, 1, cores));
}

void runInChunks(const Resampling &resampling, int height, int threads)
{
    std::atomic<int> nextChunk = 0;
    const auto work = [&] {
        for (int begin; !resampling.cancelled() && (begin = nextChunk.fetch_add(RowsPerChunk)) < height;)
            resampling.run(begin, std::min(height, begin + RowsPerChunk));
    };
    runOnThreads(threads, work);
}

} // namespace

Picture resample(const Picture &source, QSize size, int threads, const std::atomic<bool> *cancel)
{
    if (source.isNull())
        throw Error(QStringLiteral("There is no picture to resample"));
    if (size.isEmpty())
        throw Error(QStringLiteral("Cannot resample a picture to %1 x %2 pixels").arg(size.width()).arg(size.height()));
    // Grey stays grey, at a third of the size.
    const Picture::Format format
        = source.format() == Picture::Format_Grayscale8 ? Picture::Format_Grayscale8 : Picture::Format_RGB888;
    const Picture converted = source.convertToFormat(format);
    if (converted.size() == size)
        return converted;
    Picture target(size, format);
    if (target.isNull())
        throw Error(
            QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    adviseHugePages(target);
    const Resampling resampling(converted, target, cancel);
    runInChunks(resampling, size.height(), threadCount(threads, size));
    if (resampling.cancelled())
        throw Cancelled();
    return target;
}

} // namespace Morvide
