// Qt's image plugins, for the pictures the core does not decode itself, loaded on first use (see imagefunctions.h).
#include "imagefunctions.h"
#include "imagerows.h"
#include "resolution.h"
#include "tiffmessages.h"

#include <QImageReader>

namespace Morvide {

namespace {

// Qt's reader leaves a picture whose file gives no resolution at a new QImage's: the screen's, or 100 dpi.
void replaceQtDefaultResolution(QImage &picture)
{
    const QImage fresh(1, 1, QImage::Format_Mono);
    if (picture.dotsPerMeterX() == fresh.dotsPerMeterX() && picture.dotsPerMeterY() == fresh.dotsPerMeterY()) {
        picture.setDotsPerMeterX(DefaultDotsPerMeter);
        picture.setDotsPerMeterY(DefaultDotsPerMeter);
    }
}

QByteArray imageFormat(QIODevice *device)
{
    return QImageReader::imageFormat(device);
}

QList<QByteArray> supportedImageFormats()
{
    return QImageReader::supportedImageFormats();
}

std::unique_ptr<DecodedPicture> read(
    QIODevice *device, int allocationLimitMegabytes, const std::function<void(QSize)> &checkSize, QString *reason)
{
    routeTiffMessages();
    QImageReader reader(device);
    reader.setAllocationLimit(allocationLimitMegabytes);
    if (const QSize size = reader.size(); size.isValid())
        checkSize(size);
    QImage image = reader.read();
    if (image.isNull()) {
        *reason = reader.error() == QImageReader::UnsupportedFormatError
            ? QStringLiteral("not an image that can be read")
            : reader.errorString().toLower();
        return nullptr;
    }
    replaceQtDefaultResolution(image);
    return std::make_unique<ImageRows>(std::move(image));
}

} // namespace

} // namespace Morvide

extern "C" __attribute__((visibility("default"))) const Morvide::ImageFunctions *morvideImageFunctions()
{
    static const Morvide::ImageFunctions functions { &Morvide::imageFormat, &Morvide::supportedImageFormats,
        &Morvide::read };
    return &functions;
}
