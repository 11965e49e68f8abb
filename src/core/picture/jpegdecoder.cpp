#include "jpegdecoder.h"

#include "error.h"
#include "hugepages.h"
#include "picture.h"
#include "resolution.h"
#include "trailingworker.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <vector>

#include <jpeglib.h>

namespace Morvide {

namespace {

constexpr int BandRows = OpeningWatch::BandRows;
constexpr qint64 BufferBytes = 16 * 1024;

// libjpeg's error manager, its source manager reading the device, and where an error jumps back to.
struct Decompression
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    jpeg_source_mgr source {};
    jpeg_progress_mgr progress {};
    const std::atomic<bool> *cancel = nullptr;
    std::jmp_buf failed {};
    char message[JMSG_LENGTH_MAX] = {};
    char warning[JMSG_LENGTH_MAX] = {}; // the first, which libjpeg tells; it counts the others
    QIODevice *device = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(BufferBytes);
};

Decompression &of(j_common_ptr info)
{
    return *static_cast<Decompression *>(info->client_data);
}

// Every function below that sets the jump point keeps no object with a destructor alive between it and the jump.
void onError(j_common_ptr info)
{
    Decompression &d = of(info);
    info->err->format_message(info, d.message);
    std::longjmp(d.failed, 1);
}

void onWarning(j_common_ptr info)
{
    Decompression &d = of(info);
    if (!d.warning[0])
        info->err->format_message(info, d.warning);
}

// Called as libjpeg works through a progressive file's scans, which it does all at once before the first row: a
// Stop is answered there too.
void onProgress(j_common_ptr info)
{
    Decompression &d = of(info);
    if (d.cancel && *d.cancel) {
        std::snprintf(d.message, sizeof d.message, "stopped");
        std::longjmp(d.failed, 1);
    }
}

void initSource(j_decompress_ptr)
{ }

boolean fillBuffer(j_decompress_ptr info)
{
    Decompression &d = of(reinterpret_cast<j_common_ptr>(info));
    const qint64 read = d.device->read(reinterpret_cast<char *>(d.buffer.data()), BufferBytes);
    if (read <= 0) {
        std::snprintf(d.message, sizeof d.message, "the file ends early or cannot be read");
        std::longjmp(d.failed, 1);
    }
    d.source.next_input_byte = d.buffer.data();
    d.source.bytes_in_buffer = size_t(read);
    return TRUE;
}

void skipData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &source = *info->src;
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        fillBuffer(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr)
{ }

// Reads the header and chooses grey or RGB; false for a broken file, or another colour space.
bool readHeader(Decompression &d, bool *otherColours)
{
    if (setjmp(d.failed))
        return false;
    jpeg_read_header(&d.info, TRUE);
    if (d.info.jpeg_color_space == JCS_GRAYSCALE) {
        d.info.out_color_space = JCS_GRAYSCALE;
    } else if (d.info.jpeg_color_space == JCS_YCbCr || d.info.jpeg_color_space == JCS_RGB) {
        d.info.out_color_space = JCS_RGB;
    } else {
        *otherColours = true;
        return false;
    }
    return true;
}

// A progressive file's coefficients take two bytes a pixel and component (a block of 8 x 8 pixels padded at the
// edges); what else libjpeg holds is small. Beyond that libjpeg fails rather than trusting what a file claims.
long memoryFor(const jpeg_decompress_struct &info)
{
    const qint64 width = info.image_width;
    const qint64 height = info.image_height;
    constexpr qint64 Overhead = 64 * 1024 * 1024;
    const qint64 bytes = info.num_components * (2 * width * height + 32 * (width + height) + 512) + Overhead;
    return long(std::min<qint64>(bytes, std::numeric_limits<long>::max()));
}

bool startDecompressing(Decompression &d)
{
    if (setjmp(d.failed))
        return false;
    d.info.mem->max_memory_to_use = memoryFor(d.info);
    jpeg_start_decompress(&d.info);
    return true;
}

bool readRows(Decompression &d, JSAMPROW *rows, int count)
{
    if (setjmp(d.failed))
        return false;
    for (int done = 0; done < count;)
        done += int(jpeg_read_scanlines(&d.info, rows + done, JDIMENSION(count - done)));
    return true;
}

// Reads the file to its end, where libjpeg finds damage after the last row (a warning). A file that ends early
// there has given every row all the same: that is a warning too.
void finish(Decompression &d)
{
    if (setjmp(d.failed)) {
        if (!d.warning[0])
            std::snprintf(d.warning, sizeof d.warning, "the file ends early");
        return;
    }
    jpeg_finish_decompress(&d.info);
}

class Decoder
{
public:
    explicit Decoder(QIODevice &device)
    {
        m_d.device = &device;
        m_d.info.client_data = &m_d;
        m_d.info.err = jpeg_std_error(&m_d.errors);
        m_d.errors.error_exit = onError;
        m_d.errors.output_message = onWarning;
        jpeg_create_decompress(&m_d.info);
        m_d.source.init_source = initSource;
        m_d.source.fill_input_buffer = fillBuffer;
        m_d.source.skip_input_data = skipData;
        m_d.source.resync_to_restart = jpeg_resync_to_restart;
        m_d.source.term_source = termSource;
        m_d.info.src = &m_d.source;
        m_d.progress.progress_monitor = onProgress;
        m_d.info.progress = &m_d.progress;
    }
    ~Decoder() { jpeg_destroy_decompress(&m_d.info); }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    Decompression &d() { return m_d; }

    [[noreturn]] void fail(const OpeningWatch &watch) const { watch.failDecoding(m_d.message); }

private:
    Decompression m_d;
};

} // namespace

bool isJpeg(QIODevice &device)
{
    const QByteArray start = device.peek(3);
    return start == QByteArrayLiteral("\xff\xd8\xff");
}

std::optional<SourcePicture> decodeJpeg(QIODevice &device, qint64 maxPixels, const OpeningWatch &watch)
{
    Decoder decoder(device);
    Decompression &d = decoder.d();
    d.cancel = watch.cancel;
    bool otherColours = false;
    if (!readHeader(d, &otherColours)) {
        if (otherColours) {
            device.seek(0);
            return std::nullopt;
        }
        decoder.fail(watch);
    }
    // Before decompressing: a progressive file of a kilobyte may claim gigabytes of coefficients.
    const QSize size(int(d.info.image_width), int(d.info.image_height));
    if (qint64(size.width()) * size.height() > maxPixels)
        throw pictureTooLarge(size);
    if (!startDecompressing(d))
        decoder.fail(watch);
    Picture picture(size, d.info.output_components == 1 ? Picture::Format_Grayscale8 : Picture::Format_RGB888);
    if (picture.isNull())
        throw Error(QStringLiteral("too large to hold in memory"));
    adviseHugePages(picture);
    // The resolution as Qt's decoder takes it, per inch or per centimetre.
    const double dotsPerUnit = d.info.density_unit == 1 ? 100. / 2.54 : d.info.density_unit == 2 ? 100. : 0;
    setResolution(picture, int(dotsPerUnit * d.info.X_density), int(dotsPerUnit * d.info.Y_density));
    std::vector<JSAMPROW> rows(BandRows);
    TrailingWorker teller; // after the picture whose rows it tells of
    for (int top = 0; top < size.height(); top += BandRows) {
        watch.throwIfCancelled();
        const int count = std::min(BandRows, size.height() - top);
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = picture.scanLine(top + i);
        if (!readRows(d, rows.data(), count))
            decoder.fail(watch);
        if (watch.rowsDone)
            teller.run([&watch, &picture, done = top + count] { watch.rowsDone(picture, done); });
    }
    teller.finish();
    finish(d);
    SourcePicture decoded { std::move(picture), {} };
    if (d.warning[0]) {
        decoded.warning = QString::fromLocal8Bit(d.warning);
        if (d.errors.num_warnings > 1)
            decoded.warning += QStringLiteral(" (and %1 more warnings)").arg(d.errors.num_warnings - 1);
    }
    return decoded;
}

} // namespace Morvide
