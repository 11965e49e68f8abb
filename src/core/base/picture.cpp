/*
 * Holds a picture's pixels in a buffer that copies may share until one of them is written. The
 * buffer is either allocated here, which sets m_writable, or rows made elsewhere, which are only
 * read. detach() has to come before any write to existing pixels, as in fill(); it gives the
 * picture a buffer of its own. A picture that cannot be made comes out null instead of throwing,
 * so whoever makes one has to check isNull().
 */
#include "picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace Morvide {

namespace {

qsizetype bytesPerLineOf(int width, int depth)
{
    // Five pixels of 24 bits are 120 bits: (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
    return (qsizetype(width) * depth + 31) / 32 * 4; // padded to four bytes, as QImage pads
}

} // namespace

Picture::Picture(QSize size, Format format)
    : Picture(size.width(), size.height(), format)
{ }

Picture::Picture(int width, int height, Format format)
{
    if (width <= 0 || height <= 0 || format == Format_Invalid)
        return;
    const qsizetype bytesPerLine = bytesPerLineOf(width, depthOf(format));
    // Dividing the limit tests the size without computing a product that could itself overflow.
    if (bytesPerLine > std::numeric_limits<qsizetype>::max() / height)
        return;
    // Not cleared: every caller writes every pixel, and clearing would fault in a large picture's pages twice.
    std::shared_ptr<uchar[]> data(new (std::nothrow) uchar[size_t(bytesPerLine * height)]);
    if (!data)
        return;
    m_data = std::move(data);
    m_bits = m_data.get();
    m_writable = true;
    m_width = width;
    m_height = height;
    m_bytesPerLine = bytesPerLine;
    m_format = format;
}

Picture::Picture(
    const uchar *rows, int width, int height, qsizetype bytesPerLine, Format format, std::shared_ptr<const void> keeper)
    : m_bits(const_cast<uchar *>(rows)) // written only after a copy
    , m_width(width)
    , m_height(height)
    , m_bytesPerLine(bytesPerLine)
    , m_format(format)
{
    // With a keeper, m_data shares the keeper's ownership but points at the rows, so they live as
    // long as a picture uses them. Without one, the caller must keep them alive.
    if (!rows || width <= 0 || height <= 0 || format == Format_Invalid)
        *this = Picture();
    else if (keeper)
        m_data = std::shared_ptr<uchar[]>(std::move(keeper), m_bits);
}

int Picture::depthOf(Format format)
{
    switch (format) {
    case Format_Invalid:
        return 0;
    case Format_Grayscale8:
        return 8;
    case Format_RGB888:
        return 24;
    case Format_RGB32:
    case Format_ARGB32_Premultiplied:
        return 32;
    }
    return 0;
}

void Picture::detach()
{
    // Both tests are needed: rows made elsewhere are copied even with a single holder, and a
    // buffer allocated here is copied while another picture shares it.
    if (isNull() || (m_writable && m_data.use_count() == 1))
        return;
    Picture copy(m_width, m_height, m_format);
    if (copy.isNull())
        throw std::bad_alloc();
    // Someone else's rows may lie closer together than padded ones: no more than a row of theirs is read.
    const auto rowBytes = size_t(std::min(m_bytesPerLine, copy.m_bytesPerLine));
    for (int y = 0; y < m_height; ++y)
        std::memcpy(copy.m_bits + y * copy.m_bytesPerLine, constScanLine(y), rowBytes);
    // The new picture does not take the resolution from this one, so it would be lost in the move
    // below.
    copy.m_dotsPerMeterX = m_dotsPerMeterX;
    copy.m_dotsPerMeterY = m_dotsPerMeterY;
    *this = std::move(copy);
}

void Picture::fill(uchar value)
{
    if (isNull())
        return;
    detach();
    // The value goes into each byte, padding included, so in the 32-bit formats it sets the
    // opacity byte as well.
    std::memset(m_bits, value, size_t(sizeInBytes()));
}

// x and y must lie inside the picture, as they are not checked here.
QRgb Picture::pixel(int x, int y) const
{
    const uchar *at = constScanLine(y) + qsizetype(x) * depth() / 8;
    switch (m_format) {
    case Format_Grayscale8:
        return qRgb(at[0], at[0], at[0]);
    case Format_RGB888:
        return qRgb(at[0], at[1], at[2]);
    case Format_RGB32:
    case Format_ARGB32_Premultiplied:
        // Opacity is forced to full. A premultiplied pixel thus reads as if laid over black:
        // 0x80400000 gives 0xff400000.
        return reinterpret_cast<const QRgb *>(at)[0] | 0xff000000;
    case Format_Invalid:
        break;
    }
    return 0;
}

Picture Picture::convertToFormat(Format format) const
{
    if (format == m_format || isNull())
        return *this;
    // Only grey and RGB32 can be turned into RGB888; any other change of format throws.
    if (format != Format_RGB888 || (m_format != Format_Grayscale8 && m_format != Format_RGB32))
        throw std::invalid_argument("Picture::convertToFormat: no such conversion");
    Picture converted(m_width, m_height, Format_RGB888);
    // Running out of memory gives a null picture here, where detach() throws.
    if (converted.isNull())
        return converted;
    for (int y = 0; y < m_height; ++y) {
        const uchar *in = constScanLine(y);
        uchar *out = converted.m_bits + y * converted.m_bytesPerLine;
        if (m_format == Format_Grayscale8) {
            for (int x = 0; x < m_width; ++x, out += 3)
                out[0] = out[1] = out[2] = in[x];
        } else {
            const auto *pixels = reinterpret_cast<const QRgb *>(in);
            for (int x = 0; x < m_width; ++x, out += 3) {
                out[0] = uchar(qRed(pixels[x]));
                out[1] = uchar(qGreen(pixels[x]));
                out[2] = uchar(qBlue(pixels[x]));
            }
        }
    }
    converted.m_dotsPerMeterX = m_dotsPerMeterX;
    converted.m_dotsPerMeterY = m_dotsPerMeterY;
    return converted;
}

} // namespace Morvide
