// Picture's way to and from QImage, apart from the rest of it: only a program that links QtGui calls these.
#include "picture.h"

#include <QImage>

#include <memory>
#include <optional>

namespace Morvide {

namespace {

std::optional<Picture::Format> pictureFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return Picture::Format_Grayscale8;
    case QImage::Format_RGB888:
        return Picture::Format_RGB888;
    case QImage::Format_RGB32:
        return Picture::Format_RGB32;
    case QImage::Format_ARGB32_Premultiplied:
        return Picture::Format_ARGB32_Premultiplied;
    default:
        return {};
    }
}

QImage::Format imageFormatOf(Picture::Format format)
{
    switch (format) {
    case Picture::Format_Grayscale8:
        return QImage::Format_Grayscale8;
    case Picture::Format_RGB888:
        return QImage::Format_RGB888;
    case Picture::Format_RGB32:
        return QImage::Format_RGB32;
    case Picture::Format_ARGB32_Premultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    case Picture::Format_Invalid:
        break;
    }
    return QImage::Format_Invalid;
}

} // namespace

Picture::Picture(const QImage &image)
{
    if (image.isNull())
        return;
    const std::optional<Format> format = pictureFormatOf(image.format());
    if (!format) {
        *this = Picture(image.convertToFormat(QImage::Format_RGB888));
        return;
    }
    // The pixels stay the image's, kept by a copy of it; the picture copies them before it writes.
    auto kept = std::make_shared<const QImage>(image);
    *this = Picture(kept->constBits(), image.width(), image.height(), image.bytesPerLine(), *format, kept);
    m_dotsPerMeterX = image.dotsPerMeterX();
    m_dotsPerMeterY = image.dotsPerMeterY();
}

QImage Picture::toImage() const
{
    if (isNull())
        return {};
    QImage image;
    if (m_data) {
        // Read only, kept by a share of the pixels: the image copies them before it writes, and so does the picture.
        auto *share = new std::shared_ptr<uchar[]>(m_data);
        image = QImage(
            static_cast<const uchar *>(m_bits), m_width, m_height, m_bytesPerLine, imageFormatOf(m_format),
            [](void *kept) { delete static_cast<std::shared_ptr<uchar[]> *>(kept); }, share);
    } else {
        image = QImage(static_cast<const uchar *>(m_bits), m_width, m_height, m_bytesPerLine, imageFormatOf(m_format))
                    .copy();
    }
    image.setDotsPerMeterX(m_dotsPerMeterX);
    image.setDotsPerMeterY(m_dotsPerMeterY);
    return image;
}

Picture::operator QImage() const
{
    return toImage();
}

} // namespace Morvide
