#pragma once

#include <cstddef>

// Plain types only: the program's modules (the filters, the picture readers) take and give them.
namespace Morvide {

// Rows of pixels in memory, bytesPerLine apart.
template <typename Pixel> struct PixelRows
{
    Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerLine = 0;
};

} // namespace Morvide
