#include "error.h"
#include "pictureopening.h"
#include "resolution.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <png.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

QString loadError(const QString &fileName)
{
    try {
        loadSourceImage(fileName);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

TEST(SourceImage, IsRecognisedByItsContent)
{
    const QImage image = loadSourceImage(fixture("png-named.jpg")).picture;
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 255));
}

// Qt refuses pictures over 128 MB by default; a 600 dpi A4 scan in colour is 140 MB, and pictures of
// 200 megapixels must open too.
TEST(SourceImage, LargePicturesOpen)
{
    const QTemporaryDir folder;
    for (const QSize size : { QSize(4961, 7016), QSize(14200, 14200) }) {
        const QString file = folder.filePath("large.png");
        {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(qRgb(10, 20, 30));
            ASSERT_TRUE(picture.save(file));
        }
        const QImage opened = loadSourceImage(file).picture;
        EXPECT_EQ(opened.size(), size);
        EXPECT_EQ(opened.pixel(size.width() - 1, size.height() - 1), qRgb(10, 20, 30));
    }
}

TEST(SourceImage, OpaquePictureHasNoOpacity)
{
    EXPECT_TRUE(loadSourceImage(fixture("rectangle.bmp")).opacity.isNull());
    EXPECT_THROW(loadSourceImage(fixture("rectangle.bmp")).forTrace(true), Error);
}

// A file with an alpha channel opaque throughout, as many are written, has no shape of its own to trace: no opacity
// is kept for it. One translucent pixel is enough to keep it. Our PNG decoder and Qt's TIFF plugin alike.
TEST(SourceImage, AlphaChannelOpaqueThroughoutKeepsNoOpacity)
{
    const QTemporaryDir dir;
    for (const char *suffix : { "png", "tif" })
        for (const int alpha : { 255, 254 }) {
            QImage image(40, 30, QImage::Format_RGBA8888);
            image.fill(QColor(200, 100, 50));
            image.setPixelColor(39, 29, QColor(200, 100, 50, alpha));
            const QString file = dir.filePath(QStringLiteral("picture.%1").arg(QLatin1String(suffix)));
            ASSERT_TRUE(image.save(file)) << suffix;
            ASSERT_TRUE(QImageReader(file).read().hasAlphaChannel()) << suffix << ": written without its alpha";
            const SourcePicture opened = loadSourceImage(file);
            EXPECT_EQ(opened.picture.pixel(0, 0), qRgb(200, 100, 50)) << suffix;
            EXPECT_EQ(opened.opacity.isNull(), alpha == 255) << suffix << ", alpha " << alpha;
        }
}

// Shown and traced by brightness over white; traced by its shape as opaque black on white.
TEST(SourceImage, TransparencyIsLaidOverWhiteAndKeptAsOpacity)
{
    const SourcePicture opened = loadSourceImage(fixture("transparent.png"));
    const QImage &image = opened.picture;
    EXPECT_EQ(&opened.forTrace(false), &opened.picture);
    EXPECT_EQ(&opened.forTrace(true), &opened.opacity);
    EXPECT_EQ(opened.opacity.format(), Picture::Format_Grayscale8);
    EXPECT_EQ(opened.opacity.size(), image.size());
    EXPECT_EQ(qGray(opened.opacity.pixel(0, 0)), 255); // fully transparent: paper
    EXPECT_NEAR(qGray(opened.opacity.pixel(1, 0)), 127, 1); // half opaque
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    const QRgb half = image.pixel(1, 0);
    EXPECT_NEAR(qRed(half), 127, 1);
    EXPECT_EQ(qRed(half), qGreen(half));
    EXPECT_EQ(qRed(half), qBlue(half));
}

// A picture of every kind of pixel: a gradient, noise, and a strip of each level of opacity.
QImage mixedPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = y < size.height() / 2 ? 255 : (x * 255) / (size.width() - 1);
            picture.setPixel(x, y, qRgba(x % 256, (y * 3) % 256, random.bounded(256), alpha));
        }
    }
    return picture;
}

// The two forms made the plain way, the whole picture in one step, the resolution kept.
SourcePicture wholePictureForms(const QImage &decoded)
{
    QImage opaque = decoded.convertToFormat(QImage::Format_RGB888);
    opaque.setDotsPerMeterX(decoded.dotsPerMeterX());
    opaque.setDotsPerMeterY(decoded.dotsPerMeterY());
    if (!decoded.hasAlphaChannel())
        return { opaque, {} };
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, decoded);
    QImage opacity = decoded.convertToFormat(QImage::Format_Alpha8);
    opacity.reinterpretAsFormat(QImage::Format_Grayscale8);
    opacity.invertPixels();
    return { opaque, opacity };
}

// Compared as 24 bits: a grey picture is kept as grey, with the values of its 24-bit copy.
void expectSamePixels(const QImage &opened, const QImage &expected)
{
    const QImage actual = opened.format() == QImage::Format_Grayscale8 && expected.format() == QImage::Format_RGB888
        ? opened.convertToFormat(QImage::Format_RGB888)
        : opened;
    ASSERT_EQ(actual.format(), expected.format());
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y),
                      size_t(expected.width()) * size_t(expected.depth() / 8)),
            0)
            << "row " << y;
    }
}

class DecodedForms : public testing::TestWithParam<QImage::Format>
{
};

// Made band by band, so that a long opening can be stopped, the forms are those of the whole picture at once; the
// height is no multiple of a band.
TEST_P(DecodedForms, GiveTheSamePixelsBandByBand)
{
    const QImage decoded = mixedPicture(QSize(131, 203)).convertToFormat(GetParam());
    const SourcePicture forms = sourcePicture(decoded);
    const SourcePicture expected = wholePictureForms(decoded);
    expectSamePixels(forms.picture, expected.picture);
    EXPECT_EQ(forms.opacity.isNull(), expected.opacity.isNull());
    if (!expected.opacity.isNull())
        expectSamePixels(forms.opacity, expected.opacity);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodedForms,
    testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Mono, QImage::Format_RGBA64,
        QImage::Format_Grayscale16, QImage::Format_RGB888));

struct StoredForm
{
    const char *name;
    std::function<QString(const QTemporaryDir &)> file;
    bool grey = false; // kept at one byte a pixel
    // What the file gives, or 96 dpi where it gives none (Qt's decoder takes 100 dpi without a screen).
    QSize dotsPerMeter = QSize(DefaultDotsPerMeter, DefaultDotsPerMeter);
};

void PrintTo(const StoredForm &c, std::ostream *os)
{
    *os << c.name;
}

const QSize Written(11811, 5905);

// A picture of the mixed kind, stored by Qt's writer in the form that the image format takes.
std::function<QString(const QTemporaryDir &)> written(QImage::Format format, const char *suffix)
{
    return [format, suffix](const QTemporaryDir &folder) {
        QImage picture = mixedPicture(QSize(131, 203)).convertToFormat(format);
        picture.setDotsPerMeterX(11811); // 300 dpi, which the drawing's size follows
        picture.setDotsPerMeterY(5905);
        const QString file = folder.filePath(QStringLiteral("picture.") + suffix);
        EXPECT_TRUE(picture.save(file));
        return file;
    };
}

// A BMP whose header gives no resolution, which Qt's own decoder reads.
QString bmpWithoutResolution(const QTemporaryDir &folder)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    EXPECT_TRUE(mixedPicture(QSize(37, 23)).convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"));
    bmp.replace(38, 8, QByteArray(8, '\0')); // the pixels per metre across and down
    const QString file = folder.filePath(QStringLiteral("unresolved.bmp"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bmp) == bmp.size());
    return file;
}

std::function<QString(const QTemporaryDir &)> stored(const char *name)
{
    return [name](const QTemporaryDir &) { return fixture(name); };
}

class StoredForms : public testing::TestWithParam<StoredForm>
{
};

// However a file stores its pixels, the picture opened is the one that Qt's decoder followed by the whole-picture
// conversion gives: the same pixels, and the resolution the file gives, or 96 dpi.
TEST_P(StoredForms, OpenAsTheStraightforwardDecodeDoes)
{
    const QTemporaryDir folder;
    const QString file = GetParam().file(folder);
    QImageReader reader(file);
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    const SourcePicture expected = wholePictureForms(decoded);
    const SourcePicture opened = loadSourceImage(file);
    expectSamePixels(opened.picture, expected.picture);
    EXPECT_EQ(QSize(opened.picture.dotsPerMeterX(), opened.picture.dotsPerMeterY()), GetParam().dotsPerMeter);
    ASSERT_EQ(opened.opacity.isNull(), expected.opacity.isNull());
    if (!expected.opacity.isNull())
        expectSamePixels(opened.opacity, expected.opacity);
    EXPECT_EQ(opened.picture.format(), GetParam().grey ? Picture::Format_Grayscale8 : Picture::Format_RGB888);
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredForms,
    testing::Values(StoredForm { "pngRgb", written(QImage::Format_RGB32, "png"), false, Written },
        StoredForm { "pngRgba", written(QImage::Format_ARGB32, "png"), false, Written },
        StoredForm { "pngGrey", written(QImage::Format_Grayscale8, "png"), true, Written },
        StoredForm { "pngPalette", written(QImage::Format_Indexed8, "png"), false, Written },
        StoredForm { "pngPaletteWithAlpha",
            [](const QTemporaryDir &folder) {
                QImage picture = mixedPicture(QSize(64, 48)).convertToFormat(QImage::Format_Indexed8);
                QList<QRgb> colours = picture.colorTable();
                for (qsizetype i = 0; i < colours.size(); ++i)
                    colours[i] = qRgba(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i]), int(i * 7 % 256));
                picture.setColorTable(colours);
                picture.setDotsPerMeterX(Written.width());
                picture.setDotsPerMeterY(Written.height());
                const QString file = folder.filePath(QStringLiteral("palette.png"));
                EXPECT_TRUE(picture.save(file));
                return file;
            },
            false, Written },
        StoredForm { "png16BitRgb", written(QImage::Format_RGBX64, "png"), false, Written },
        StoredForm { "png16BitRgba", written(QImage::Format_RGBA64, "png"), false, Written },
        StoredForm { "png16BitGrey", written(QImage::Format_Grayscale16, "png"), true, Written },
        StoredForm { "png16BitGreyWithAlpha", stored("grey-alpha.png") },
        StoredForm { "png1Bit", written(QImage::Format_Mono, "png"), false, Written },
        StoredForm { "png1BitGrey", stored("one-bit-grey.png"), true },
        StoredForm { "pngInterlaced", stored("interlaced.png") },
        StoredForm { "bmp", written(QImage::Format_RGB32, "bmp"), false, Written },
        StoredForm { "jpeg", written(QImage::Format_RGB32, "jpg"), false, Written },
        StoredForm { "jpegGrey", written(QImage::Format_Grayscale8, "jpg"), true, Written },
        StoredForm { "jpegCmyk", stored("cmyk.jpg") }, StoredForm { "bmpWithoutResolution", bmpWithoutResolution },
        // TIFF keeps the resolution per inch: 150 dpi comes back as 5906 dots per metre.
        StoredForm { "tiffWithAlpha", written(QImage::Format_ARGB32, "tif"), false, QSize(11811, 5906) }),
    [](const auto &info) { return std::string(info.param.name); });

class WatchedOpening : public testing::TestWithParam<const char *>
{
};

// The share done climbs to the whole; a cancel part way stops the opening with Cancelled, having read little more.
TEST_P(WatchedOpening, TellsHowFarItCameAndStopsWhenCancelled)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.") + GetParam());
    ASSERT_TRUE(mixedPicture(QSize(1500, 1200)).convertToFormat(QImage::Format_RGB32).save(file));

    std::vector<double> shares;
    OpeningWatch watch;
    watch.shareDone = [&shares](double share) { shares.push_back(share); };
    EXPECT_EQ(loadSourceImage(file, watch).picture.size(), QSize(1500, 1200));
    ASSERT_GT(shares.size(), 10u);
    EXPECT_TRUE(std::is_sorted(shares.cbegin(), shares.cend()));
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);

    std::atomic<bool> cancel = false;
    shares.clear();
    watch.cancel = &cancel;
    watch.shareDone = [&](double share) {
        shares.push_back(share);
        if (share > 0.2)
            cancel = true;
    };
    EXPECT_THROW(loadSourceImage(file, watch), Cancelled);
    EXPECT_LT(shares.back(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Formats, WatchedOpening, testing::Values("png", "bmp", "jpg"),
    [](const auto &info) { return std::string(info.param); });

struct BadFile
{
    const char *name;
    QString path;
    QString reason;
};

void PrintTo(const BadFile &c, std::ostream *os)
{
    *os << c.name;
}

class BadSourceFiles : public testing::TestWithParam<BadFile>
{
};

TEST_P(BadSourceFiles, AreRefusedWithTheReason)
{
    const QString message = loadError(GetParam().path);
    EXPECT_EQ(message, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSourceFiles,
    testing::Values(BadFile { "text", fixture("text-named.png"), "not an image that can be read" },
        BadFile { "empty", fixture("empty.png"), "not an image that can be read" },
        BadFile { "missing", fixture("no-such-file.png"), "no such file" },
        BadFile { "folder", fixture(""), "not a file" },
        BadFile { "absurd", fixture("absurd-size.png"), "too large (60000 x 60000 pixels)" },
        // Pixels whose stream checksum is damaged: zlib's checksum is not computed, the chunk's CRC still refuses it.
        BadFile { "damagedChecksum", fixture("damaged-checksum.png"), "unable to read image data: IDAT: CRC error" },
        // Told before decoding by Qt's plugin, in the picture module.
        BadFile { "absurdGif", fixture("absurd-size.gif"), "too large (60000 x 60000 pixels)" }),
    [](const auto &info) { return std::string(info.param.name); });

// Two links that lead to each other: the system's reason, not "no such file".
TEST(SourceImage, LoopOfLinksIsRefusedWithTheSystemsReason)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(folder.filePath("b.png"), folder.filePath("a.png")));
    ASSERT_TRUE(QFile::link(folder.filePath("a.png"), folder.filePath("b.png")));
    EXPECT_EQ(loadError(folder.filePath("a.png")), "too many levels of symbolic links");
}

// A transparent PNG that ends halfway through its pixels: the bands before the cut are being laid over white as the
// next one fails to decode.
TEST(SourceImage, TransparentPngCutOffInItsPixelsIsRefusedWithTheReason)
{
    QImage noise(200, 300, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    const QTemporaryDir folder;
    const QString file = folder.filePath("cut.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png.left(png.size() / 2));
    out.close();
    EXPECT_EQ(loadError(file), "unable to read image data: the file ends early or cannot be read");
}

// A progressive JPEG of a few hundred bytes whose frame header claims another size.
QByteArray progressiveJpegClaiming(QSize claimed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QImage picture(16, 16, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    EXPECT_TRUE(writer.write(picture));
    QByteArray bytes = buffer.data();
    // The progressive frame's marker, its length (2 bytes) and precision (1), then height and width (2 each).
    const qsizetype frame = bytes.indexOf("\xff\xc2");
    EXPECT_GT(frame, 0);
    const char size[]
        = { char(claimed.height() >> 8), char(claimed.height()), char(claimed.width() >> 8), char(claimed.width()) };
    bytes.replace(frame + 5, 4, QByteArray(size, 4));
    return bytes;
}

// libjpeg sets aside a progressive file's coefficients, 1.9 GB for this claim, as soon as it starts decompressing:
// the claim is refused before.
TEST(SourceImage, ProgressiveJpegClaimingTooManyPixelsIsRefusedBeforeAnythingIsAllocated)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath("bomb.jpg");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(progressiveJpegClaiming(QSize(25000, 25000)));
    out.close();
    EXPECT_EQ(loadError(file), "too large (25000 x 25000 pixels)");
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "peak kilobytes";
}

struct PngLayout
{
    const char *name;
    int colourType; // PNG_COLOR_TYPE_*
    int bitDepth;
    bool transparentColour = false; // a tRNS chunk: one colour, or the palette's opacities, transparent
};

void PrintTo(const PngLayout &c, std::ostream *os)
{
    *os << c.name;
}

// The sample of channel c at (x, y), 0 to 65535: four levels in a diagonal pattern, so that the transparent colour,
// level 0 in the first channel, is found on every fourth pixel; opacity in every fifth step of its own.
quint16 patternSample(int x, int y, int c, bool alpha)
{
    return alpha ? quint16((x * 7 + y) % 5 * 0xffff / 4) : quint16((x + 3 * y + c) % 4 * 0x5555);
}

// Written with libpng, which Qt's writer cannot do for every layout: interlaced, 16 bits with a transparent colour.
void writePng(const QString &file, const PngLayout &layout, bool interlaced)
{
    // Not whole blocks of the interlacing's 8 x 8, and rows for three bands of decoding.
    constexpr int Width = 37, Height = 157;
    std::FILE *out = std::fopen(QFile::encodeName(file).constData(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, Width, Height, layout.bitDepth, layout.colourType,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const bool palette = layout.colourType == PNG_COLOR_TYPE_PALETTE;
    const int colours = palette ? 1 : (layout.colourType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
    const bool alpha = layout.colourType & PNG_COLOR_MASK_ALPHA;
    if (palette) {
        const png_color entries[] = { { 0, 85, 170 }, { 85, 170, 255 }, { 170, 255, 0 }, { 255, 0, 85 } };
        png_set_PLTE(png, info, entries, 4);
        const png_byte opacities[] = { 0, 128, 255, 64 };
        if (layout.transparentColour)
            png_set_tRNS(png, info, opacities, 4, nullptr);
    } else if (layout.transparentColour) {
        // Level 0 in the first channel: (0, 0x5555, 0xaaaa) in colour, 0 in grey.
        const int shift = 16 - layout.bitDepth;
        png_color_16 colour { 0, 0, quint16(0x5555 >> shift), quint16(0xaaaa >> shift), 0 };
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const int bytes = layout.bitDepth / 8;
    const int channels = colours + (alpha ? 1 : 0);
    std::vector<png_byte> pixels(size_t(Width) * Height * channels * bytes);
    std::vector<png_bytep> rows(Height);
    for (int y = 0; y < Height; ++y) {
        rows[size_t(y)] = pixels.data() + size_t(y) * Width * channels * bytes;
        for (int x = 0; x < Width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const quint16 sample = palette ? quint16((x + 3 * y) % 4) : patternSample(x, y, c, c == colours);
                png_bytep at = rows[size_t(y)] + (x * channels + c) * bytes;
                if (bytes == 2) {
                    at[0] = png_byte(sample >> 8);
                    at[1] = png_byte(sample);
                } else {
                    at[0] = palette ? png_byte(sample) : png_byte(sample >> 8);
                }
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

class InterlacedPngs : public testing::TestWithParam<PngLayout>
{
};

// An interlaced PNG opens as the same picture stored row by row: its rows come in seven passes, each adding pixels
// to the rows the earlier ones left. A transparent colour is transparent.
TEST_P(InterlacedPngs, OpenAsTheSamePictureStoredRowByRow)
{
    const QTemporaryDir folder;
    const QString interlaced = folder.filePath("interlaced.png");
    const QString plain = folder.filePath("plain.png");
    writePng(interlaced, GetParam(), true);
    writePng(plain, GetParam(), false);
    const SourcePicture opened = loadSourceImage(interlaced);
    const SourcePicture expected = loadSourceImage(plain);
    expectSamePixels(opened.picture, expected.picture);
    ASSERT_EQ(opened.opacity.isNull(), expected.opacity.isNull());
    if (!expected.opacity.isNull())
        expectSamePixels(opened.opacity, expected.opacity);
    if (GetParam().transparentColour) {
        // (0, 0) has the transparent colour, (1, 0) is opaque.
        EXPECT_EQ(opened.picture.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(qGray(opened.opacity.pixel(0, 0)), 255);
        EXPECT_EQ(qGray(opened.opacity.pixel(1, 0)), GetParam().colourType == PNG_COLOR_TYPE_PALETTE ? 127 : 0);
        EXPECT_NE(opened.picture.pixel(1, 0), qRgb(255, 255, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, InterlacedPngs,
    testing::Values(PngLayout { "grey8", PNG_COLOR_TYPE_GRAY, 8 },
        PngLayout { "grey16Transparent", PNG_COLOR_TYPE_GRAY, 16, true },
        PngLayout { "greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8 },
        PngLayout { "greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16 }, PngLayout { "rgb8", PNG_COLOR_TYPE_RGB, 8 },
        PngLayout { "rgb8Transparent", PNG_COLOR_TYPE_RGB, 8, true }, PngLayout { "rgb16", PNG_COLOR_TYPE_RGB, 16 },
        PngLayout { "rgb16Transparent", PNG_COLOR_TYPE_RGB, 16, true },
        PngLayout { "rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8 }, PngLayout { "rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16 },
        PngLayout { "palette", PNG_COLOR_TYPE_PALETTE, 8 },
        PngLayout { "paletteTransparent", PNG_COLOR_TYPE_PALETTE, 8, true }),
    [](const auto &info) { return std::string(info.param.name); });

struct ToldDecoding
{
    const char *name;
    std::function<QString(const QTemporaryDir &)> file;
    bool told = true; // by a decoder of the core's own
};

void PrintTo(const ToldDecoding &c, std::ostream *os)
{
    *os << c.name;
}

std::function<QString(const QTemporaryDir &)> writtenPng(PngLayout layout, bool interlaced)
{
    return [layout, interlaced](const QTemporaryDir &folder) {
        const QString file = folder.filePath(QStringLiteral("picture.png"));
        writePng(file, layout, interlaced);
        return file;
    };
}

class RowsDone : public testing::TestWithParam<ToldDecoding>
{
};

// The rows a decoder tells of are final when it tells: copied then, they are the rows of the picture opened, which is
// the one told of. It tells band by band, in order, to the last row: in the last pass, where the rows come in passes.
TEST_P(RowsDone, AreFinalWhenTold)
{
    const QTemporaryDir folder;
    const QString file = GetParam().file(folder);
    std::vector<int> told;
    std::vector<QByteArray> rows;
    const uchar *toldOf = nullptr;
    OpeningWatch watch;
    watch.rowsDone = [&](const Picture &picture, int done) {
        toldOf = picture.constBits();
        const auto bytes = qsizetype(picture.width()) * picture.depth() / 8;
        for (int y = told.empty() ? 0 : told.back(); y < done; ++y)
            rows.emplace_back(reinterpret_cast<const char *>(picture.constScanLine(y)), bytes);
        told.push_back(done);
    };
    const SourcePicture opened = loadSourceImage(file, watch);
    if (!GetParam().told) {
        EXPECT_TRUE(told.empty());
        return;
    }
    ASSERT_GT(told.size(), 1u);
    EXPECT_TRUE(std::adjacent_find(told.begin(), told.end(), std::greater_equal<int>()) == told.end());
    ASSERT_EQ(told.back(), opened.picture.height());
    EXPECT_EQ(toldOf, opened.picture.constBits());
    for (int y = 0; y < opened.picture.height(); ++y)
        ASSERT_EQ(
            std::memcmp(rows[size_t(y)].constData(), opened.picture.constScanLine(y), size_t(rows[size_t(y)].size())),
            0)
            << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Decoders, RowsDone,
    testing::Values(ToldDecoding { "png", writtenPng({ "rgb8", PNG_COLOR_TYPE_RGB, 8 }, false) },
        ToldDecoding { "pngInterlaced", writtenPng({ "rgb8", PNG_COLOR_TYPE_RGB, 8 }, true) },
        ToldDecoding { "pngTransparent", writtenPng({ "rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8 }, false) },
        ToldDecoding { "pngTransparentInterlaced", writtenPng({ "rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16 }, true) },
        ToldDecoding { "jpeg", written(QImage::Format_RGB32, "jpg") },
        ToldDecoding { "bmp", written(QImage::Format_RGB32, "bmp"), false }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
