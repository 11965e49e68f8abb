#include "colourreduction.h"

#include "error.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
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

// The quantiser reads the picture a row at a time, so no 32-bit copy of it is made.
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
    for (int x = 0; x < width; ++x, rgb += 3) {
        const bool left = grey && grey[x] >= HalfGrey;
        out[x] = { rgb[0], rgb[1], rgb[2], uchar(left ? 0 : 255) };
    }
}

int keepGoing(float /*percent*/, void *cancel)
{
    return !(cancel && static_cast<const std::atomic<bool> *>(cancel)->load());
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

bool isPaper(const liq_color &colour)
{
    return colour.a < HalfGrey || std::min({ colour.r, colour.g, colour.b }) >= PaperChannel;
}

// The ranks of the palette's entries: the inks by their number of pixels, most first (the lighter first among
// equals), paper and unused entries as Paper.
std::array<uchar, 256> stackingRanks(const liq_palette &palette, const QImage &indices, QList<QRgb> &inks)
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
    const auto rgb = [&](int i) { return qRgb(palette.entries[i].r, palette.entries[i].g, palette.entries[i].b); };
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
    RowSource source { picture.convertToFormat(QImage::Format_RGB888),
        leftOut.isNull() ? QImage() : leftOut.convertToFormat(QImage::Format_Grayscale8) };
    const int width = source.picture.width();
    const int height = source.picture.height();
    void *cancelFlag = const_cast<std::atomic<bool> *>(cancel);

    const QuantiserPointer<liq_attr> attributes(liq_attr_create());
    if (!attributes)
        throw std::bad_alloc();
    // White paper is one colour of the palette, always there; the inks are the others.
    check(liq_set_max_colors(attributes.get(), std::clamp(inkCount, 1, 255) + 1));
    liq_attr_set_progress_callback(attributes.get(), keepGoing, cancelFlag);
    const QuantiserPointer<liq_image> image(
        liq_image_create_custom(attributes.get(), rgbaRow, &source, width, height, 0));
    if (!image)
        throw std::bad_alloc();
    check(liq_image_add_fixed_color(image.get(), White));

    liq_result *quantised = nullptr;
    check(liq_image_quantize(image.get(), attributes.get(), &quantised));
    const QuantiserPointer<liq_result> result(quantised);
    check(liq_set_dithering_level(result.get(), 0));
    liq_result_set_progress_callback(result.get(), keepGoing, cancelFlag);

    ReducedColours reduced;
    reduced.ranks = QImage(width, height, QImage::Format_Grayscale8);
    if (reduced.ranks.isNull())
        throw std::bad_alloc();
    std::vector<unsigned char *> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = reduced.ranks.scanLine(y);
    check(liq_write_remapped_image_rows(result.get(), image.get(), rows.data()));

    const std::array<uchar, 256> ranks = stackingRanks(*liq_get_palette(result.get()), reduced.ranks, reduced.inks);
    for (unsigned char *row : rows)
        std::transform(row, row + width, row, [&](uchar index) { return ranks[index]; });
    return reduced;
}

} // namespace Morvide
