#pragma once

#include "pixelgrid.h"

#include <QtGlobal>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Morvide {

// A pixel's eight neighbours as the bits of a byte, clockwise from the one above: bit 0 north, 1 north-east,
// 2 east, 3 south-east, 4 south, 5 south-west, 6 west, 7 north-west. Even bits are the straight neighbours.
enum Neighbour : unsigned {
    North = 1,
    NorthEast = 2,
    East = 4,
    SouthEast = 8,
    South = 16,
    SouthWest = 32,
    West = 64,
    NorthWest = 128
};

// The offsets of the neighbours, bit by bit.
inline const std::array<PixelPoint, 8> NeighbourOffsets
    = { PixelPoint { 0, -1 }, PixelPoint { 1, -1 }, PixelPoint { 1, 0 }, PixelPoint { 1, 1 }, PixelPoint { 0, 1 },
          PixelPoint { -1, 1 }, PixelPoint { -1, 0 }, PixelPoint { -1, -1 } };

// neighbourBits of a pixel at a side of the mask, whose neighbours outside it count as 0.
unsigned edgeNeighbourBits(const ByteGrid &mask, int x, int y);

// Which neighbours of (x, y) are not 0; those outside the mask are. Called for each pixel of a line and more: a pixel
// away from the mask's sides reads its three rows inline.
inline unsigned neighbourBits(const ByteGrid &mask, int x, int y)
{
    if (x <= 0 || y <= 0 || x + 1 >= mask.cols() || y + 1 >= mask.rows())
        return edgeNeighbourBits(mask, x, y);
    const uchar *above = mask[y - 1], *row = mask[y], *below = mask[y + 1];
    return unsigned(above[x] != 0) | unsigned(above[x + 1] != 0) << 1 | unsigned(row[x + 1] != 0) << 2
        | unsigned(below[x + 1] != 0) << 3 | unsigned(below[x] != 0) << 4 | unsigned(below[x - 1] != 0) << 5
        | unsigned(row[x - 1] != 0) << 6 | unsigned(above[x - 1] != 0) << 7;
}

// Calls visit, in order, with the column of each pixel of row that is not 0 and whose neighbour shift columns along
// in facingRow (0 or 1 each) is 0, those off the row too; every pixel of row that is not 0 when facingRow is nullptr.
// Most of a row is 0: eight pixels at a time, an and-not of two words leaves the pixels to visit. Each word is read
// before its pixels are visited.
template <typename Visit>
void forEachFacingZero(const uchar *row, const uchar *facingRow, int shift, int cols, Visit visit)
{
    static_assert(std::endian::native == std::endian::little, "the lowest byte of a word is its first pixel");
    const auto load = [](const uchar *from) {
        uint64_t eight;
        std::memcpy(&eight, from, sizeof eight);
        return eight;
    };
    int x = 0;
    const auto one = [&] {
        const int other = x + shift;
        if (row[x] && (!facingRow || other < 0 || other >= cols || !facingRow[other]))
            visit(x);
        ++x;
    };
    one(); // its neighbour to the west is off the row
    for (; x + 9 <= cols; x += 8) {
        uint64_t found = load(row + x) & ~(facingRow ? load(facingRow + x + shift) : 0);
        while (found) {
            const int byte = std::countr_zero(found) / 8;
            found &= ~(uint64_t(0xff) << (8 * byte));
            visit(x + byte);
        }
    }
    while (x < cols)
        one();
}

// Calls visit, in order, with the column of each pixel of row that is not 0.
template <typename Visit> void forEachNonZero(const uchar *row, int cols, Visit visit)
{
    forEachFacingZero(row, nullptr, 0, cols, visit);
}

} // namespace Morvide
