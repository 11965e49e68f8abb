#pragma once

namespace Morvide {

// A pixel's column and row, or an offset between two pixels.
struct PixelPoint
{
    int x = 0;
    int y = 0;

    friend PixelPoint operator+(PixelPoint a, PixelPoint b) { return { a.x + b.x, a.y + b.y }; }
    friend bool operator==(PixelPoint a, PixelPoint b) = default;
};

} // namespace Morvide
