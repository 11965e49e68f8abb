#include "pngdecoder.h"

#include "error.h"
#include "hugepages.h"
#include "overwhite.h"
#include "resolution.h"
#include "trailingworker.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Morvide {

namespace {

constexpr int SignatureBytes = 8;
// Rows decoded between two looks at the cancel flag, and composited at a time when the picture is transparent.
constexpr int BandRows = OpeningWatch::BandRows;

struct Reading
{
    QIODevice *device = nullptr;
    char message[200] = {};
};

// libpng reports errors by a long jump back to the setjmp of the function that called it. Every function below
// that sets one keeps no object with a destructor alive, and the callbacks hold none when they jump.
void onError(png_structp png, png_const_charp message)
{
    auto *reading = static_cast<Reading *>(png_get_error_ptr(png));
    std::strncpy(reading->message, message, sizeof reading->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{ }

void readFromDevice(png_structp png, png_bytep data, size_t length)
{
    auto *reading = static_cast<Reading *>(png_get_io_ptr(png));
    if (reading->device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "the file ends early or cannot be read");
}

// Reads the header and asks for grey, RGB or RGBA, whatever the file stores: 8 bits a channel, but for 16-bit
// transparency, which is composited at 16 bits as Qt's decoder does, in the machine's byte order. Sets *passes to
// the passes over the whole picture its rows come in: 7 when interlaced, else 1.
bool readHeader(png_structp png, png_infop info, int *passes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const bool transparent
        = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (png_get_bit_depth(png, info) == 16 && transparent) {
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            png_set_swap(png);
    } else {
        png_set_scale_16(png);
    }
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    // Grey stays grey, one byte a pixel, unless it is transparent.
    if (transparent)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytep *rows, int count)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int i = 0; i < count; ++i)
        png_read_row(png, rows[i], nullptr);
    return true;
}

class Decoder
{
public:
    explicit Decoder(QIODevice &device)
    {
        m_reading.device = &device;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_reading, onError, onWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (!m_info)
            throw std::bad_alloc();
        png_set_read_fn(m_png, &m_reading, readFromDevice);
        // zlib's Adler-32 of the inflated rows takes a tenth of the decoding thread, which every trace waits for; the
        // CRC of each chunk, still checked, refuses a damaged file all the same.
        png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    }
    ~Decoder() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

    [[noreturn]] void fail(const OpeningWatch &watch) const { watch.failDecoding(m_reading.message); }

    // Reads the next count rows into those from first on, bytesPerLine apart.
    void read(uchar *first, qsizetype bytesPerLine, int count, const OpeningWatch &watch)
    {
        m_rows.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_rows[size_t(i)] = first + i * bytesPerLine;
        if (!readRows(m_png, m_rows.data(), count))
            fail(watch);
    }

private:
    Reading m_reading;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::vector<png_bytep> m_rows;
};

} // namespace

bool isPng(QIODevice &device)
{
    const QByteArray start = device.peek(SignatureBytes);
    return start.size() == SignatureBytes
        && png_sig_cmp(reinterpret_cast<png_const_bytep>(start.constData()), 0, SignatureBytes) == 0;
}

std::optional<SourcePicture> decodePng(QIODevice &device, qint64 maxPixels, const OpeningWatch &watch)
{
    Decoder decoder(device);
    int passes = 1;
    if (!readHeader(decoder.png(), decoder.info(), &passes))
        decoder.fail(watch);
    png_structp png = decoder.png();
    png_infop info = decoder.info();
    const QSize size(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    if (qint64(size.width()) * size.height() > maxPixels)
        throw pictureTooLarge(size);
    // The resolution as Qt's decoder takes it: only when given per metre.
    png_uint_32 dotsX = 0, dotsY = 0;
    int unit = 0;
    const bool perMetre = png_get_pHYs(png, info, &dotsX, &dotsY, &unit) && unit == PNG_RESOLUTION_METER;

    if (const int channels = png_get_channels(png, info); channels < 4) {
        Picture opaque(size, channels == 1 ? Picture::Format_Grayscale8 : Picture::Format_RGB888);
        if (opaque.isNull())
            throw Error(QStringLiteral("too large to hold in memory"));
        adviseHugePages(opaque);
        setResolution(opaque, perMetre ? int(dotsX) : 0, perMetre ? int(dotsY) : 0);
        TrailingWorker teller; // after the picture whose rows it tells of
        // Each pass of an interlaced picture adds its pixels to the rows the earlier passes left.
        for (int pass = 0; pass < passes; ++pass) {
            for (int top = 0; top < size.height(); top += BandRows) {
                watch.throwIfCancelled();
                const int count = std::min(BandRows, size.height() - top);
                decoder.read(opaque.scanLine(top), opaque.bytesPerLine(), count, watch);
                if (pass == passes - 1 && watch.rowsDone)
                    teller.run([&watch, &opaque, done = top + count] { watch.rowsDone(opaque, done); });
            }
        }
        teller.finish();
        return SourcePicture { std::move(opaque), {} };
    }

    // Four channels: composited a band at a time, once its rows are whole: at once, or after the last pass of an
    // interlaced picture, which is held whole until then. A band is composited beside the decoding of the next, which
    // goes into the other of two buffers.
    OverWhite overWhite(size);
    overWhite.setDotsPerMeter(perMetre ? int(dotsX) : 0, perMetre ? int(dotsY) : 0);
    const bool deep = png_get_bit_depth(png, info) == 16;
    const bool interlaced = passes > 1;
    const auto layout = deep ? DecodedPicture::Layout::Rgba64 : DecodedPicture::Layout::Rgba32;
    const std::ptrdiff_t bytesPerLine = std::ptrdiff_t(size.width()) * (deep ? 8 : 4);
    const auto buffer = [&](int rows) {
        return std::unique_ptr<uchar[]>(new (std::nothrow) uchar[size_t(bytesPerLine) * size_t(rows)]);
    };
    const std::unique_ptr<uchar[]> buffers[2]
        = { buffer(interlaced ? size.height() : BandRows), interlaced ? nullptr : buffer(BandRows) };
    if (overWhite.isNull() || !buffers[0] || (!interlaced && !buffers[1]))
        throw Error(QStringLiteral("too large to hold in memory"));
    TrailingWorker compositor; // after what it uses: it ends its last band before they go
    int band = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int top = 0; top < size.height(); top += BandRows) {
            watch.throwIfCancelled();
            const int count = std::min(BandRows, size.height() - top);
            uchar *rows = buffers[interlaced ? 0 : band++ % 2].get() + (interlaced ? top * bytesPerLine : 0);
            decoder.read(rows, bytesPerLine, count, watch);
            if (pass == passes - 1) {
                const PixelRows<const uchar> decoded { rows, size.width(), count, bytesPerLine };
                compositor.run([&overWhite, &watch, decoded, layout, top] {
                    overWhite.addRows(decoded, layout, top);
                    if (watch.rowsDone)
                        watch.rowsDone(overWhite.opaque(), top + decoded.height);
                });
            }
        }
    }
    compositor.finish();
    return overWhite.finish();
}

} // namespace Morvide
