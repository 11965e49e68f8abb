#include "pictureopening.h"

#include "decodedpicture.h"
#include "error.h"
#include "hugepages.h"
#include "imagelibrary.h"
#include "jpegdecoder.h"
#include "overwhite.h"
#include "pngdecoder.h"
#include "resolution.h"
#include "svgpreview.h"
#include "watchedfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include <sys/stat.h>

namespace Morvide {

namespace {

// Why a name leads to no file: none is there, or the system says why (a loop of links, a folder that cannot be
// searched).
QString missingReason(const QString &fileName)
{
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0 || errno == ENOENT || errno == ENOTDIR)
        return QStringLiteral("no such file");
    return QString::fromStdString(std::error_code(errno, std::generic_category()).message()).toLower();
}

// Qt refuses images over 128 MB by default, which a 600 dpi A4 scan already exceeds. 2 GiB of 32-bit
// pixels is about 500 megapixels.
constexpr int AllocationLimitMegabytes = 2048;
constexpr qint64 MaxPixels = qint64(AllocationLimitMegabytes) * 1024 * 1024 / 4;
// Decoding takes about three quarters of an opening, the conversion to the picture's two forms the rest.
constexpr double DecodingShare = 0.75;
constexpr int BandRows = OpeningWatch::BandRows;

void copyRows(PixelRows<const uchar> rows, Picture &target, int top)
{
    const auto length = size_t(std::min(qsizetype(rows.bytesPerLine), target.bytesPerLine()));
    for (int y = 0; y < rows.height; ++y)
        std::memcpy(target.scanLine(top + y), rows.pixels + y * rows.bytesPerLine, length);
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

// A picture of the core's own, premultiplied: an SVG drawn by librsvg.
class PictureRows final : public DecodedPicture
{
public:
    explicit PictureRows(Picture picture)
        : m_picture(std::move(picture))
    { }

    QSize size() const override { return m_picture.size(); }
    int dotsPerMeterX() const override { return m_picture.dotsPerMeterX(); }
    int dotsPerMeterY() const override { return m_picture.dotsPerMeterY(); }
    Layout layout() const override { return Layout::PremultipliedArgb32; }
    bool ownsRows() const override { return true; }
    PixelRows<const uchar> rows(int top, int count) override
    {
        return { m_picture.constScanLine(top), m_picture.width(), count, m_picture.bytesPerLine() };
    }

private:
    Picture m_picture;
};

// The decoded picture's two forms.
SourcePicture opened(std::shared_ptr<DecodedPicture> decoded, const OpeningWatch &watch)
{
    SourcePicture forms = sourcePicture(std::move(decoded), watch);
    if (forms.picture.isNull())
        throw Error(QStringLiteral("too large to hold in memory"));
    return forms;
}

// The six always listed, and those the module's plugins read.
QStringList suffixesOf(const QList<QByteArray> &formats)
{
    QStringList suffixes = { "png", "bmp", "gif", "jpe", "jpeg", "jpg" };
    for (const QByteArray &format : formats) {
        const QString suffix = QString::fromLatin1(format).toLower();
        if (!suffixes.contains(suffix) && suffix != u"svg" && suffix != u"svgz")
            suffixes << suffix;
    }
    return suffixes;
}

} // namespace

QStringList pictureSuffixes()
{
    try {
        return suffixesOf(ImageLibrary::functions().supportedImageFormats());
    } catch (const Error &) {
        return suffixesOf({}); // opening any other then names the module that is missing
    }
}

// Converted band by band: a picture of hundreds of megapixels takes seconds, and a cancel is answered between bands.
SourcePicture sourcePicture(std::shared_ptr<DecodedPicture> decoded, const OpeningWatch &watch)
{
    const QSize size = decoded->size();
    const DecodedPicture::Layout layout = decoded->layout();
    const bool opaque = layout == DecodedPicture::Layout::Grey8 || layout == DecodedPicture::Layout::Rgb24;
    const Picture::Format format
        = layout == DecodedPicture::Layout::Grey8 ? Picture::Format_Grayscale8 : Picture::Format_RGB888;
    if (opaque && decoded->ownsRows()) {
        const PixelRows<const uchar> rows = decoded->rows(0, size.height());
        Picture picture(rows.pixels, size.width(), size.height(), rows.bytesPerLine, format, decoded);
        setResolution(picture, decoded->dotsPerMeterX(), decoded->dotsPerMeterY());
        return { std::move(picture), {} };
    }
    if (!opaque) {
        OverWhite overWhite(size);
        if (overWhite.isNull())
            return {};
        overWhite.setDotsPerMeter(decoded->dotsPerMeterX(), decoded->dotsPerMeterY());
        inBands(size.height(), watch,
            [&](int top, int count) { overWhite.addRows(decoded->rows(top, count), layout, top); });
        return overWhite.finish();
    }
    Picture picture(size, format);
    if (picture.isNull())
        return {};
    adviseHugePages(picture);
    // The resolution gives the drawing its size when it is asked to keep the picture's own.
    setResolution(picture, decoded->dotsPerMeterX(), decoded->dotsPerMeterY());
    inBands(size.height(), watch, [&](int top, int count) { copyRows(decoded->rows(top, count), picture, top); });
    return { std::move(picture), {} };
}

SourcePicture loadSourceImage(const QString &fileName, const OpeningWatch &watch)
{
    const QFileInfo info(fileName);
    // Qt reads names as UTF-8: a name in another encoding arrives with its bytes replaced, and leads nowhere.
    if (!info.exists() && fileName.contains(QChar::ReplacementCharacter))
        throw Error(QStringLiteral("the name is not valid UTF-8, and cannot be opened; rename the file"));
    if (!info.exists())
        throw Error(missingReason(fileName));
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
    const ImageFunctions &plugins = ImageLibrary::functions();
    if (const QByteArray format = plugins.imageFormat(&file); format == "svg" || format == "svgz") {
        const QByteArray svgData = file.readAll();
        watch.throwIfCancelled();
        if (file.error() != QFileDevice::NoError)
            throw Error(file.errorString().toLower());
        Picture drawn = renderSvgPicture(svgData, MaxPixels, pictureTooLarge);
        watch.throwIfCancelled();
        return opened(std::make_shared<PictureRows>(std::move(drawn)), watch);
    }
    // Read from a device, a picture is recognised by its content alone.
    QString reason;
    std::unique_ptr<DecodedPicture> decoded = plugins.read(
        &file, AllocationLimitMegabytes,
        [](QSize size) {
            if (qint64(size.width()) * size.height() > MaxPixels)
                throw pictureTooLarge(size);
        },
        &reason);
    watch.throwIfCancelled();
    if (!decoded)
        throw Error(reason);
    return opened(std::move(decoded), watch);
}

} // namespace Morvide
