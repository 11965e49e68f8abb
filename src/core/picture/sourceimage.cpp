#include "sourceimage.h"

#include "error.h"
#include "hugepages.h"
#include "overwhite.h"
#include "jpegdecoder.h"
#include "pngdecoder.h"
#include "svgpreview.h"
#include "tiffmessages.h"
#include "watchedfile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace Morvide {

namespace {

// Qt refuses images over 128 MB by default, which a 600 dpi A4 scan already exceeds. 2 GiB of 32-bit
// pixels is about 500 megapixels.
constexpr int AllocationLimitMegabytes = 2048;
constexpr qint64 MaxPixels = qint64(AllocationLimitMegabytes) * 1024 * 1024 / 4;
// Decoding takes about three quarters of an opening, the conversion to the picture's two forms the rest.
constexpr double DecodingShare = 0.75;
constexpr int BandRows = OpeningWatch::BandRows;

// Rows [top, top + count) of picture, sharing its pixels.
QImage rowsOf(const QImage &picture, int top, int count)
{
    QImage rows(picture.constScanLine(top), picture.width(), count, picture.bytesPerLine(), picture.format());
    rows.setColorTable(picture.colorTable());
    return rows;
}

void copyRows(const QImage &rows, Picture &target, int top)
{
    const auto length = size_t(std::min(rows.bytesPerLine(), target.bytesPerLine()));
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(target.scanLine(top + y), rows.constScanLine(y), length);
}

// Calls convert(top, count) band by band, down the picture, watched between bands.
void inBands(int height, const OpeningWatch &watch, const std::function<void(int, int)> &convert)
{
    for (int top = 0; top < height; top += BandRows) {
        watch.throwIfCancelled();
        const int count = std::min(BandRows, height - top);
        convert(top, count);
        if (watch.shareDone)
            watch.shareDone(DecodingShare + (1 - DecodingShare) * (top + count) / height);
    }
}

// The decoded picture's two forms.
SourcePicture opened(const QImage &decoded, const OpeningWatch &watch)
{
    SourcePicture forms = sourcePicture(decoded, watch);
    if (forms.picture.isNull())
        throw Error(QStringLiteral("too large to hold in memory"));
    return forms;
}

// Qt's reader leaves a picture whose file gives no resolution at a new QImage's: the screen's, or 100 dpi.
void replaceQtDefaultResolution(QImage &picture)
{
    const QImage fresh(1, 1, QImage::Format_Mono);
    if (picture.dotsPerMeterX() == fresh.dotsPerMeterX() && picture.dotsPerMeterY() == fresh.dotsPerMeterY()) {
        picture.setDotsPerMeterX(DefaultDotsPerMeter);
        picture.setDotsPerMeterY(DefaultDotsPerMeter);
    }
}

} // namespace

void setResolution(Picture &picture, int dotsPerMeterX, int dotsPerMeterY)
{
    const bool given = dotsPerMeterX > 0 && dotsPerMeterY > 0;
    picture.setDotsPerMeterX(given ? dotsPerMeterX : DefaultDotsPerMeter);
    picture.setDotsPerMeterY(given ? dotsPerMeterY : DefaultDotsPerMeter);
}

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

void OpeningWatch::throwIfCancelled() const
{
    if (cancel && *cancel)
        throw Cancelled();
}

void OpeningWatch::failDecoding(const char *message) const
{
    throwIfCancelled();
    throw Error(QStringLiteral("unable to read image data: %1").arg(QString::fromUtf8(message)));
}

Error pictureTooLarge(QSize size)
{
    return Error(QStringLiteral("too large (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
}

const Picture &SourcePicture::forTrace(bool shapeFromTransparency) const
{
    if (shapeFromTransparency && opacity.isNull())
        throw Error(QStringLiteral("The picture has no transparency to take a shape from"));
    return shapeFromTransparency ? opacity : picture;
}

// Converted band by band: a picture of hundreds of megapixels takes seconds, and a cancel is answered between bands.
SourcePicture sourcePicture(const QImage &decoded, const OpeningWatch &watch)
{
    if (decoded.format() == QImage::Format_RGB888 || decoded.format() == QImage::Format_Grayscale8)
        return { decoded, {} };
    if (decoded.hasAlphaChannel()) {
        OverWhite overWhite(decoded.size());
        if (overWhite.isNull())
            return {};
        overWhite.setDotsPerMeter(decoded.dotsPerMeterX(), decoded.dotsPerMeterY());
        inBands(decoded.height(), watch,
            [&](int top, int count) { overWhite.addRows(rowsOf(decoded, top, count), top); });
        return overWhite.finish();
    }
    Picture opaque(decoded.size(), Picture::Format_RGB888);
    if (opaque.isNull())
        return {};
    adviseHugePages(opaque);
    // The resolution gives the drawing its size when it is asked to keep the picture's own.
    opaque.setDotsPerMeterX(decoded.dotsPerMeterX());
    opaque.setDotsPerMeterY(decoded.dotsPerMeterY());
    inBands(decoded.height(), watch, [&](int top, int count) {
        copyRows(rowsOf(decoded, top, count).convertToFormat(QImage::Format_RGB888), opaque, top);
    });
    return { std::move(opaque), {} };
}

SourcePicture loadSourceImage(const QString &fileName, const OpeningWatch &watch)
{
    const QFileInfo info(fileName);
    // Qt reads names as UTF-8: a name in another encoding arrives with its bytes replaced, and leads nowhere.
    if (!info.exists() && fileName.contains(QChar::ReplacementCharacter))
        throw Error(QStringLiteral("the name is not valid UTF-8, and cannot be opened; rename the file"));
    if (!info.exists())
        throw Error(QStringLiteral("no such file"));
    if (!info.isFile())
        throw Error(QStringLiteral("not a file"));

    // PNG and JPEG are decoded straight into their forms, nothing left to convert: their reading is the whole
    // opening. The share is told once the kind of file is known.
    double readingShare = 0;
    WatchedFile file(fileName, watch.cancel, [&](double share) {
        if (watch.shareDone && readingShare > 0)
            watch.shareDone(readingShare * share);
    });
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString().toLower());
    const auto decode = isPng(file) ? decodePng : isJpeg(file) ? decodeJpeg : nullptr;
    readingShare = decode ? 1 : DecodingShare;
    if (decode) {
        if (std::optional<SourcePicture> decoded = decode(file, MaxPixels, watch))
            return std::move(*decoded);
        readingShare = DecodingShare;
    }
    // Asked as the reader below would be: what Qt takes for an SVG is drawn by librsvg instead, from the file's bytes
    // alone. Qt's reader would follow the drawing's references to other files, without end when it refers to itself,
    // and needs a QGuiApplication for text, which morvide-trace has not.
    if (const QByteArray format = QImageReader::imageFormat(&file); format == "svg" || format == "svgz") {
        const QByteArray svgData = file.readAll();
        watch.throwIfCancelled();
        if (file.error() != QFileDevice::NoError)
            throw Error(file.errorString().toLower());
        const Picture drawn = renderSvgPicture(svgData, MaxPixels, pictureTooLarge);
        watch.throwIfCancelled();
        return opened(drawn.toImage(), watch);
    }
    // Read from a device, a picture is recognised by its content alone.
    routeTiffMessages();
    QImageReader reader(&file);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        throw pictureTooLarge(size);
    QImage image = reader.read();
    watch.throwIfCancelled();
    if (image.isNull()) {
        const QString reason = reader.error() == QImageReader::UnsupportedFormatError
            ? QStringLiteral("not an image that can be read")
            : reader.errorString().toLower();
        throw Error(reason);
    }
    replaceQtDefaultResolution(image);
    return opened(image, watch);
}

} // namespace Morvide
