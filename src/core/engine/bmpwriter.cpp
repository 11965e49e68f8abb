#include "bmpwriter.h"

#include "error.h"
#include "workerthreads.h"
#include "writing.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace Morvide {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PaletteSize = 2 * 4;
constexpr int HeadersSize = FileHeaderSize + InfoHeaderSize + PaletteSize;
// Rows are written in chunks of about this many bytes, some four million pixels: Stop is looked at between two.
constexpr qsizetype ChunkBytes = 1 << 19;
// A chunk's rows are packed on the cores in runs of this many rows; fewer pixels than this stay on one thread.
constexpr int RowsPerRun = 32;
constexpr qint64 PixelsPerThread = 1 << 18;

using Headers = std::array<char, HeadersSize>;

void putLittleEndian(Headers &header, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        header[offset + i] = char(value >> (8 * i));
}

Headers headers(QSize size, quint32 rowBytes)
{
    const quint32 pixelBytes = rowBytes * quint32(size.height());
    Headers header {};
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian(header, 2, HeadersSize + pixelBytes, 4);
    putLittleEndian(header, 10, HeadersSize, 4);
    putLittleEndian(header, 14, InfoHeaderSize, 4);
    putLittleEndian(header, 18, quint32(size.width()), 4);
    putLittleEndian(header, 22, quint32(size.height()), 4); // positive: rows stored bottom-up
    putLittleEndian(header, 26, 1, 2); // planes
    putLittleEndian(header, 28, 1, 2); // bits per pixel
    putLittleEndian(header, 34, pixelBytes, 4);
    putLittleEndian(header, 38, 3780, 4); // 96 dpi, in pixels per metre
    putLittleEndian(header, 42, 3780, 4);
    putLittleEndian(header, 46, 2, 4); // colours in the palette
    putLittleEndian(header, 50, 2, 4);
    // Palette: index 0 black (ink), index 1 white (paper), as blue, green, red, unused.
    for (int i = 0; i < 3; ++i)
        header[FileHeaderSize + InfoHeaderSize + 4 + i] = char(0xff);
    return header;
}

// The bits of count pixels, up to eight, most significant first: 0 for ink, 1 for paper, and 0 past the count. The
// rule is one comparison of each pixel's sum and no branch.
template <int Channels> uchar packByte(const uchar *in, int count, int darkBelow, unsigned invert)
{
    unsigned bits = 0;
    for (int bit = 0; bit < count; ++bit, in += Channels) {
        const int sum = Channels == 3 ? in[0] + in[1] + in[2] : 3 * in[0];
        bits = (bits << 1) | (unsigned(sum >= darkBelow) ^ invert);
    }
    return uchar(bits << (8 - count));
}

// One row of 24-bit pixels, or of 8-bit grey ones (Channels 1), as bits. Whole bytes take a loop of fixed length,
// which the compiler unrolls.
template <int Channels> void packRow(const uchar *in, int width, const InkRule &rule, uchar *out)
{
    const int darkBelow = rule.darkBelow();
    const unsigned invert = rule.invert ? 1 : 0;
    int x = 0;
    for (; x + 8 <= width; x += 8, in += 8 * Channels)
        *out++ = packByte<Channels>(in, 8, darkBelow, invert);
    if (x < width)
        *out = packByte<Channels>(in, width - x, darkBelow, invert);
}

// Whether a packed row of width pixels holds a 0 bit, ink; the bits past the width do not count.
bool hasInk(const uchar *bits, int width)
{
    for (int x = 0; x < width; x += 8, ++bits) {
        const int count = std::min(8, width - x);
        const auto paper = uchar(0xff << (8 - count));
        if ((*bits & paper) != paper)
            return true;
    }
    return false;
}

int packingThreads(QSize size, int rowsPerChunk)
{
    const qint64 pixels = qint64(size.width()) * std::min(rowsPerChunk, size.height());
    return int(std::clamp<qint64>(pixels / PixelsPerThread, 1, std::max(1u, std::thread::hardware_concurrency())));
}

// Packs rows [first, first + count) of the picture, bottom row first as the file stores them, into chunk.
void packChunk(QSize size, const RowPacker &packRow, int first, int count, quint32 rowBytes, uchar *chunk, int threads)
{
    std::atomic<int> next = 0;
    runOnThreads(threads, [&] {
        for (int begin; (begin = next.fetch_add(RowsPerRun)) < count;) {
            for (int i = begin; i < std::min(count, begin + RowsPerRun); ++i)
                packRow(size.height() - 1 - first - i, chunk + size_t(i) * rowBytes);
        }
    });
}

} // namespace

bool writeOneBitBmp(QSize size, const RowPacker &packRow, QIODevice &device, const std::atomic<bool> *cancel)
{
    const quint32 rowBytes = ((quint32(size.width()) + 31) / 32) * 4; // each row padded to four bytes
    const Headers header = headers(size, rowBytes);
    if (!writeAll(device, header.data(), qint64(header.size())))
        return false;

    // No larger than the picture: a small picture's chunk is not a full one of fresh pages to fault in.
    const int rowsPerChunk = int(std::clamp<qsizetype>(ChunkBytes / rowBytes, 1, std::max(1, size.height())));
    const int threads = packingThreads(size, rowsPerChunk);
    std::vector<uchar> chunk(size_t(rowsPerChunk) * rowBytes, 0);
    for (int done = 0; done < size.height();) {
        if (cancel && cancel->load())
            throw Cancelled();
        const int rows = std::min(rowsPerChunk, size.height() - done);
        packChunk(size, packRow, done, rows, rowBytes, chunk.data(), threads);
        const qint64 bytes = qint64(rows) * rowBytes;
        if (!writeAll(device, reinterpret_cast<const char *>(chunk.data()), bytes))
            return false;
        done += rows;
    }
    return true;
}

bool writeInkBmp(
    const Picture &picture, const InkRule &rule, QIODevice &device, const std::atomic<bool> *cancel, bool *anyInk)
{
    // Grey is read as it is: grey v is ink as red, green and blue v are.
    const bool grey = picture.format() == Picture::Format_Grayscale8;
    const Picture pixels = grey ? picture : picture.convertToFormat(Picture::Format_RGB888);
    const auto pack = grey ? packRow<1> : packRow<3>;
    std::atomic<bool> ink = false;
    const bool written = writeOneBitBmp(
        pixels.size(),
        [&](int y, uchar *bits) {
            pack(pixels.constScanLine(y), pixels.width(), rule, bits);
            if (!ink.load(std::memory_order_relaxed) && hasInk(bits, pixels.width()))
                ink.store(true, std::memory_order_relaxed);
        },
        device, cancel);
    if (anyInk)
        *anyInk = ink;
    return written;
}

} // namespace Morvide
