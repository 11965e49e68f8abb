#include "thinning.h"

#include "error.h"
#include "neighbourbits.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// One pass of a round over the side facing the neighbour given: the side's pixels in the rows that may change, as
// they were when the pass began, each taken off in the order of the rows when its neighbours as they are then let
// it. Marks in next the rows next to each change. Whether any pixel went.
bool peelSide(ByteGrid &mask, PixelPoint facing, const std::vector<uchar> &active, std::vector<uchar> &next)
{
    static const std::array<uchar, 256> removable = removableTable();
    bool changed = false;
    // The rows as the pass found them, where it reads them after changing them: the row above for the side facing
    // north, and the row in hand for the side facing west, whose pixels' western neighbours have had their turns.
    // Elsewhere a pixel's turn comes after the reading of the pixels it changes.
    const bool keepRow = facing.y < 0 || facing.x < 0;
    std::vector<uchar> rowAtStart(size_t(mask.cols())), aboveAtStart(size_t(mask.cols()));
    int savedRow = -1;
    for (int y = 0; y < mask.rows(); ++y) {
        if (!active[size_t(y)])
            continue;
        uchar *row = mask[y];
        if (keepRow)
            std::memcpy(rowAtStart.data(), row, size_t(mask.cols()));
        const uchar *read = keepRow ? rowAtStart.data() : row;
        const uchar *facingRow = read;
        if (facing.y < 0)
            facingRow = y == 0 ? nullptr : savedRow == y - 1 ? aboveAtStart.data() : mask[y - 1];
        else if (facing.y > 0)
            facingRow = y + 1 == mask.rows() ? nullptr : mask[y + 1];
        forEachFacingZero(read, facingRow, facing.x, mask.cols(), [&](int x) {
            if (!removable[neighbourBits(mask, x, y)])
                return;
            row[x] = 0;
            changed = true;
            for (int near = std::max(0, y - 1); near <= std::min(mask.rows() - 1, y + 1); ++near)
                next[size_t(near)] = 1;
        });
        if (facing.y < 0) {
            aboveAtStart.swap(rowAtStart);
            savedRow = y;
        }
    }
    return changed;
}

} // namespace

// Each round peels one layer of pixels off the north, south, east and west sides in turn. The pixels of a side are
// those it had as the pass began; each goes only if it may by its neighbours as they are when its turn comes, so
// that a line two pixels thick loses one of them, never both.
void thin(ByteGrid &mask, const std::atomic<bool> *cancel)
{
    static const PixelPoint sides[] = { { 0, -1 }, { 0, 1 }, { 1, 0 }, { -1, 0 } };
    // Rows without ink never change; after that, only the rows next to a change.
    std::vector<uchar> active(size_t(mask.rows()), 0);
    for (int y = 0; y < mask.rows(); ++y)
        active[size_t(y)] = uchar(std::any_of(mask[y], mask[y] + mask.cols(), [](uchar pixel) { return pixel != 0; }));
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<uchar> next(active.size(), 0);
        for (const PixelPoint &side : sides) {
            if (cancel && cancel->load())
                throw Cancelled();
            changed |= peelSide(mask, side, active, next);
        }
        active.swap(next);
    }
}

} // namespace Morvide
