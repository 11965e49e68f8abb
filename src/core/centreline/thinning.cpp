#include "thinning.h"

#include "neighbourbits.h"
#include "workerthreads.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace Morvide {

namespace {

// The 8-connected pieces of ink among a pixel's neighbours: two of them touch when they are next to each other
// round the ring, or when both are straight neighbours (north and east touch at a corner).
int inkPieces(unsigned bits)
{
    int pieces = 0;
    unsigned left = bits;
    while (left) {
        unsigned piece = left & -left, grown = 0;
        while (grown != piece) {
            grown = piece;
            for (int i = 0; i < 8; ++i) {
                if (!(piece >> i & 1))
                    continue;
                piece |= (1u << ((i + 1) % 8)) | (1u << ((i + 7) % 8));
                if (i % 2 == 0)
                    piece |= (1u << ((i + 2) % 8)) | (1u << ((i + 6) % 8));
            }
            piece &= bits;
        }
        left &= ~piece;
        ++pieces;
    }
    return pieces;
}

// The pieces of paper among a pixel's neighbours that touch it along a side: runs of paper round the ring that hold
// a straight neighbour.
int paperPieces(unsigned bits)
{
    const unsigned paper = ~bits & 0xff;
    if (paper == 0xff)
        return 1;
    int pieces = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(paper >> i & 1) || (paper >> ((i + 7) % 8) & 1))
            continue; // not the start of a run
        bool side = false;
        for (int j = i; paper >> (j % 8) & 1; ++j)
            side |= j % 2 == 0;
        pieces += side;
    }
    return pieces;
}

// Whether a pixel may go: taking it changes no topology (its ink neighbours stay one piece, no hole opens or joins
// another) and it is not the end of a line.
std::array<uchar, 256> removableTable()
{
    std::array<uchar, 256> table {};
    for (unsigned bits = 0; bits < 256; ++bits)
        table[bits] = uchar(__builtin_popcount(bits) >= 2 && inkPieces(bits) == 1 && paperPieces(bits) == 1);
    return table;
}

// The pixels of the rows that may change that lie on the side facing the neighbour given.
std::vector<cv::Point> sidePixels(const cv::Mat1b &mask, cv::Point facing, const std::vector<uchar> &active,
    const std::atomic<bool> *cancel)
{
    std::vector<std::vector<cv::Point>> found(size_t(mask.rows));
    runOnRows(
        mask.rows,
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                if (!active[size_t(y)])
                    continue;
                const uchar *row = mask[y];
                const int outsideY = y + facing.y;
                const uchar *outside = outsideY >= 0 && outsideY < mask.rows ? mask[outsideY] : nullptr;
                for (int x = 0; x < mask.cols; ++x) {
                    const int outsideX = x + facing.x;
                    if (row[x] && (!outside || outsideX < 0 || outsideX >= mask.cols || !outside[outsideX]))
                        found[size_t(y)].push_back({ x, y });
                }
            }
        },
        cancel);
    std::vector<cv::Point> pixels;
    for (const std::vector<cv::Point> &row : found)
        pixels.insert(pixels.end(), row.begin(), row.end());
    return pixels;
}

} // namespace

// Each round peels one layer of pixels off the north, south, east and west sides in turn. The pixels of a side are
// those it had as the pass began; each goes only if it may by its neighbours as they are when its turn comes, so
// that a line two pixels thick loses one of them, never both.
void thin(cv::Mat1b &mask, const std::atomic<bool> *cancel)
{
    static const std::array<uchar, 256> removable = removableTable();
    static const cv::Point sides[] = { { 0, -1 }, { 0, 1 }, { 1, 0 }, { -1, 0 } };
    // Rows without ink never change; after that, only the rows next to a change.
    std::vector<uchar> active(size_t(mask.rows), 0);
    for (int y = 0; y < mask.rows; ++y)
        active[size_t(y)] = uchar(cv::countNonZero(mask.row(y)) > 0);
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<uchar> next(active.size(), 0);
        for (const cv::Point &side : sides) {
            for (const cv::Point &pixel : sidePixels(mask, side, active, cancel)) {
                if (!removable[neighbourBits(mask, pixel.x, pixel.y)])
                    continue;
                mask(pixel) = 0;
                changed = true;
                for (int y = std::max(0, pixel.y - 1); y <= std::min(mask.rows - 1, pixel.y + 1); ++y)
                    next[size_t(y)] = 1;
            }
        }
        active.swap(next);
    }
}

} // namespace Morvide
