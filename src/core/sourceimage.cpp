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
constexpr qint64 MaxPixels = qint64(AllocationLimitMegabytes) * 1024 * 1024 / 4;

QImage overWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

} // namespace

QImage loadSourceImage(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw Error(QStringLiteral("\"%1\": no such file").arg(fileName));
    if (!info.isFile())
        throw Error(QStringLiteral("\"%1\": not a file").arg(fileName));

    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        throw Error(
            QStringLiteral("\"%1\": too large (%2 x %3 pixels)").arg(fileName).arg(size.width()).arg(size.height()));
    const QImage image = reader.read();
    if (image.isNull()) {
        const QString reason = reader.error() == QImageReader::UnsupportedFormatError
            ? QStringLiteral("not an image that can be read")
            : reader.errorString();
        throw Error(QStringLiteral("\"%1\": %2").arg(fileName, reason));
    }
    const QImage opaque = overWhite(image);
    if (opaque.isNull())
        throw Error(QStringLiteral("\"%1\": too large to hold in memory").arg(fileName));
    return opaque;
}

} // namespace Morvide
