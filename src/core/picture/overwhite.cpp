#include "overwhite.h"

#include "hugepages.h"
#include "resolution.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Morvide {

namespace {

// A pixel's colour multiplied by its opacity, 8 bits each.
struct Premultiplied
{
    unsigned red, green, blue, alpha;
};

// x / 255 and x / 65535 to the nearest, and 16 bits to 8, each rounded as Qt rounds them, so that the colours are
// those Qt's painter gives.
inline unsigned divideBy255(unsigned x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

inline unsigned divideBy65535(std::uint64_t x)
{
    return unsigned((x + (x >> 16) + 0x8000) >> 16);
}

inline unsigned eightBitsOf(unsigned x)
{
    x += 0x80;
    return (x - (x >> 8)) >> 8;
}

template <typename Channel> Channel channelAt(const unsigned char *pixels, int index)
{
    Channel value;
    std::memcpy(&value, pixels + index * sizeof(Channel), sizeof(Channel));
    return value;
}

Premultiplied fromRgba32(const unsigned char *row, int x)
{
    const unsigned alpha = row[4 * x + 3];
    return { divideBy255(row[4 * x] * alpha), divideBy255(row[4 * x + 1] * alpha), divideBy255(row[4 * x + 2] * alpha),
        alpha };
}

Premultiplied fromRgba64(const unsigned char *row, int x)
{
    const std::uint64_t alpha = channelAt<quint16>(row, 4 * x + 3);
    const auto premultiplied
        = [&](int channel) { return eightBitsOf(divideBy65535(channelAt<quint16>(row, 4 * x + channel) * alpha)); };
    return { premultiplied(0), premultiplied(1), premultiplied(2), eightBitsOf(unsigned(alpha)) };
}

Premultiplied fromPremultipliedArgb32(const unsigned char *row, int x)
{
    const auto pixel = channelAt<quint32>(row, x);
    return { (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff, pixel >> 24 };
}

// Paints a row over white: c + (255 - a) for a premultiplied channel c, in 8 bits. Qt's painter leaves the paper
// alone where the opacity is 0, and wraps where a channel exceeds its opacity, which only a damaged premultiplied
// file has; so does this. The opacity goes out inverted, opaque 0. Returns whether any pixel is not fully opaque.
template <Premultiplied (*read)(const unsigned char *, int)>
bool paintRow(const unsigned char *row, int width, unsigned char *colours, unsigned char *opacities)
{
    unsigned transparency = 0;
    for (int x = 0; x < width; ++x) {
        const Premultiplied pixel = read(row, x);
        const unsigned paper = 255 - pixel.alpha;
        const bool blank = pixel.alpha == 0;
        colours[3 * x] = blank ? 255 : static_cast<unsigned char>(pixel.red + paper);
        colours[3 * x + 1] = blank ? 255 : static_cast<unsigned char>(pixel.green + paper);
        colours[3 * x + 2] = blank ? 255 : static_cast<unsigned char>(pixel.blue + paper);
        opacities[x] = static_cast<unsigned char>(paper);
        transparency |= paper;
    }
    return transparency != 0;
}

using RowPainter = bool (*)(const unsigned char *, int, unsigned char *, unsigned char *);

RowPainter painterOf(DecodedPicture::Layout layout)
{
    switch (layout) {
    case DecodedPicture::Layout::Rgba32:
        return paintRow<fromRgba32>;
    case DecodedPicture::Layout::Rgba64:
        return paintRow<fromRgba64>;
    case DecodedPicture::Layout::PremultipliedArgb32:
        return paintRow<fromPremultipliedArgb32>;
    case DecodedPicture::Layout::Grey8:
    case DecodedPicture::Layout::Rgb24:
        break;
    }
    Q_UNREACHABLE();
}

} // namespace

OverWhite::OverWhite(QSize size)
    : m_opaque(size, Picture::Format_RGB888)
    , m_opacity(size, Picture::Format_Grayscale8)
{
    if (isNull())
        return;
    adviseHugePages(m_opaque);
    adviseHugePages(m_opacity);
}

void OverWhite::setDotsPerMeter(int x, int y)
{
    setResolution(m_opaque, x, y);
}

void OverWhite::addRows(PixelRows<const unsigned char> rows, DecodedPicture::Layout layout, int top)
{
    const RowPainter paint = painterOf(layout);
    const int width = m_opaque.width();
    for (int y = 0; y < rows.height; ++y) {
        unsigned char *colours = m_opaque.scanLine(top + y);
        std::fill(colours + 3 * width, colours + m_opaque.bytesPerLine(), 0xff); // the padding, as on white paper
        if (paint(rows.pixels + y * rows.bytesPerLine, width, colours, m_opacity.scanLine(top + y)))
            m_transparent = true;
    }
}

SourcePicture OverWhite::finish()
{
    // Opaque throughout, as many files with an alpha channel are, a picture has no shape of its own to trace from its
    // opacity: none is kept, and the window holds no byte a pixel for it.
    return { std::move(m_opaque), m_transparent ? std::move(m_opacity) : Picture() };
}

} // namespace Morvide
