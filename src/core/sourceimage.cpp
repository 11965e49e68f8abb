/*
 * Opens picture files and prepares up to two images for tracing: the picture laid over white and,
 * for formats with an alpha channel, its opacity as black on white. loadSourceImage() checks and
 * decodes the file and passes the image to sourcePicture(); forTrace() picks one of the two.
 */
#include "sourceimage.h"

#include "error.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace Morvide {

namespace {

// Qt refuses images over 128 MB by default, which a 600 dpi A4 scan already exceeds. 2 GiB of 32-bit
// pixels is about 500 megapixels.
constexpr int AllocationLimitMegabytes = 2048;
// The product is 2^31, one more than an int holds, so it is worked out in qint64; a quarter of it
// is 536,870,912 pixels.
constexpr qint64 MaxPixels = qint64(AllocationLimitMegabytes) * 1024 * 1024 / 4;

} // namespace

QStringList pictureSuffixes()
{
    QStringList suffixes = { "png", "bmp", "gif", "jpe", "jpeg", "jpg" };
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        if (!suffixes.contains(suffix) && suffix != u"svg" && suffix != u"svgz")
            suffixes << suffix;
    }
    return suffixes;
}

const QImage &SourcePicture::forTrace(bool shapeFromTransparency) const
{
    if (shapeFromTransparency && opacity.isNull())
        throw Error(QStringLiteral("The picture has no transparency to take a shape from"));
    return shapeFromTransparency ? opacity : picture;
}

SourcePicture sourcePicture(const QImage &decoded)
{
    // The format decides, not the pixels: an alpha channel that is opaque throughout still gives
    // an opacity image, all ink.
    if (!decoded.hasAlphaChannel())
        return { decoded.convertToFormat(QImage::Format_RGB888), {} };
    QImage opaque(decoded.size(), QImage::Format_RGB888);
    if (!opaque.isNull()) {
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, decoded);
        // The resolution gives the drawing its size when it is asked to keep the picture's own.
        opaque.setDotsPerMeterX(decoded.dotsPerMeterX());
        opaque.setDotsPerMeterY(decoded.dotsPerMeterY());
    }
    QImage opacity = decoded.convertToFormat(QImage::Format_Alpha8);
    // Both formats hold one byte to a pixel, so the alpha values stand as greys unchanged;
    // inverted, alpha 255 becomes 0.
    opacity.reinterpretAsFormat(QImage::Format_Grayscale8);
    opacity.invertPixels(); // opaque is ink, black
    return { opaque, opacity };
}

SourcePicture loadSourceImage(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw Error(QStringLiteral("no such file"));
    if (!info.isFile())
        throw Error(QStringLiteral("not a file"));

    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize size = reader.size();
    // Some formats give no size before decoding; for those only the reader's allocation limit
    // applies.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        throw Error(QStringLiteral("too large (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
    const QImage image = reader.read();
    if (image.isNull()) {
        const QString reason = reader.error() == QImageReader::UnsupportedFormatError
            ? QStringLiteral("not an image that can be read")
            : reader.errorString().toLower();
        throw Error(reason);
    }
    SourcePicture opened = sourcePicture(image);
    // The decoded image is not null here, so a null copy means that its memory could not be had.
    if (opened.picture.isNull() || (image.hasAlphaChannel() && opened.opacity.isNull()))
        throw Error(QStringLiteral("too large to hold in memory"));
    return opened;
}

} // namespace Morvide
