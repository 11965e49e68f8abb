/*
 * Settles one row layout for the whole image on construction, then hands out bands in it: straight
 * from the image's memory when its format matches, otherwise from a converted band that the next
 * such call replaces, ending the life of the rows given before.
 */
#include "imagerows.h"

#include <new>

namespace Morvide {

namespace {

DecodedPicture::Layout layoutOf(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return DecodedPicture::Layout::Grey8;
    return image.hasAlphaChannel() ? DecodedPicture::Layout::PremultipliedArgb32 : DecodedPicture::Layout::Rgb24;
}

QImage::Format imageFormatOf(DecodedPicture::Layout layout)
{
    switch (layout) {
    case DecodedPicture::Layout::Grey8:
        return QImage::Format_Grayscale8;
    case DecodedPicture::Layout::Rgb24:
        return QImage::Format_RGB888;
    case DecodedPicture::Layout::PremultipliedArgb32:
        return QImage::Format_ARGB32_Premultiplied;
    case DecodedPicture::Layout::Rgba32:
    case DecodedPicture::Layout::Rgba64:
        break;
    }
    return QImage::Format_Invalid;
}

PixelRows<const unsigned char> rowsOf(const QImage &image, int top, int count)
{
    return { image.constScanLine(top), image.width(), count, image.bytesPerLine() };
}

} // namespace

// Members initialise in declaration order, so the layout is read from the image already moved in.
ImageRows::ImageRows(QImage image)
    : m_image(std::move(image))
    , m_layout(layoutOf(m_image))
    , m_own(m_image.format() == imageFormatOf(m_layout))
{ }

PixelRows<const unsigned char> ImageRows::rows(int top, int count)
{
    if (m_own)
        return rowsOf(m_image, top, count);
    // Wraps the image's pixels without copying; the wrapper starts with no colour table, which
    // indexed pixels need to convert.
    QImage band(m_image.constScanLine(top), m_image.width(), count, m_image.bytesPerLine(), m_image.format());
    band.setColorTable(m_image.colorTable());
    m_band = band.convertToFormat(imageFormatOf(m_layout));
    if (m_band.isNull())
        throw std::bad_alloc();
    return rowsOf(m_band, 0, count);
}

} // namespace Morvide
