/*
 * Tests the neighbours of a pixel at the mask's sides one by one, for neighbourBits.
 */
#include "neighbourbits.h"

namespace Morvide {

unsigned edgeNeighbourBits(const ByteGrid &mask, int x, int y)
{
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) {
        const PixelPoint p(x + NeighbourOffsets[size_t(i)].x, y + NeighbourOffsets[size_t(i)].y);
        // The range tests come first: the grid checks no index itself.
        if (p.x >= 0 && p.y >= 0 && p.x < mask.cols() && p.y < mask.rows() && mask(p))
            bits |= 1u << i;
    }
    return bits;
}

} // namespace Morvide
