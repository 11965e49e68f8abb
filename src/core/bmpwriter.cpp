/*
 * Writes a picture as an uncompressed BMP of 24 bits per pixel: a header of 54 bytes, then the
 * rows from the bottom up. The padded row length is worked out once and shared by the header's
 * sizes and the pixel loop, which must agree. One buffer is refilled and written chunk by chunk; a
 * short write returns false and a cancel throws, both leaving on the device what was already
 * written.
 */
#include "bmpwriter.h"

#include "error.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <vector>

namespace Morvide {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr qsizetype ChunkBytes = 1 << 22; // rows are written in chunks of about this many bytes

// Lowest byte first, whatever the machine's own order: 3780 is 0x0EC4 and becomes C4 0E 00 00. The
// caller keeps offset + bytes within the header.
template <size_t N> void putLittleEndian(std::array<char, N> &header, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        header[offset + i] = char(value >> (8 * i));
}

std::array<char, FileHeaderSize + InfoHeaderSize> headers(QSize size, quint32 rowBytes)
{
    const quint32 pixelBytes = rowBytes * quint32(size.height());
    // Fields not set below stay zero, among them the compression, where zero means none.
    std::array<char, FileHeaderSize + InfoHeaderSize> header {};
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian(header, 2, FileHeaderSize + InfoHeaderSize + pixelBytes, 4);
    putLittleEndian(header, 10, FileHeaderSize + InfoHeaderSize, 4);
    putLittleEndian(header, 14, InfoHeaderSize, 4);
    putLittleEndian(header, 18, quint32(size.width()), 4);
    putLittleEndian(header, 22, quint32(size.height()), 4); // positive: rows stored bottom-up
    putLittleEndian(header, 26, 1, 2); // planes
    putLittleEndian(header, 28, 24, 2); // bits per pixel
    putLittleEndian(header, 34, pixelBytes, 4);
    // 96 / 0.0254 is 3779.5, rounded up.
    putLittleEndian(header, 38, 3780, 4); // 96 dpi, in pixels per metre
    putLittleEndian(header, 42, 3780, 4);
    return header;
}

} // namespace

bool writeBmp(const QImage &image, QIODevice &device, const std::atomic<bool> *cancel)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    // A width of 5 gives 15 bytes, padded to 16.
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u; // each row padded to four bytes
    const auto header = headers(rgb.size(), rowBytes);
    if (device.write(header.data(), header.size()) != qint64(header.size()))
        return false;

    // Rows of 3000 bytes go 1398 to a chunk; a row longer than a chunk still goes alone.
    const int rowsPerChunk = int(std::max<qsizetype>(1, ChunkBytes / rowBytes));
    // The zeros matter: the loop never writes the padding at a row's end, so it stays zero through
    // every reuse.
    std::vector<char> chunk(size_t(rowsPerChunk) * rowBytes, 0);
    for (int done = 0; done < rgb.height();) {
        if (cancel && cancel->load())
            throw Cancelled();
        const int rows = std::min(rowsPerChunk, rgb.height() - done);
        for (int i = 0; i < rows; ++i) {
            // Counts up from the last row: with a height of 10 and 4 rows done, the next is row 5.
            const uchar *in = rgb.constScanLine(rgb.height() - 1 - done - i);
            char *out = chunk.data() + size_t(i) * rowBytes;
            for (int x = 0; x < width; ++x, in += 3, out += 3) { // BMP stores blue, green, red
                out[0] = char(in[2]);
                out[1] = char(in[1]);
                out[2] = char(in[0]);
            }
        }
        const qint64 bytes = qint64(rows) * rowBytes;
        if (device.write(chunk.data(), bytes) != bytes)
            return false;
        done += rows;
    }
    return true;
}

} // namespace Morvide
