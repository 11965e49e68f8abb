#pragma once

#include "pixelrows.h"

// Shared by the program and the filter module, which links OpenCV and nothing of Qt: plain types only.
namespace Morvide {

// The image filters taken from OpenCV. They live in a module of their own, loaded when one is first used (see
// FilterLibrary): OpenCV and what it pulls in cost about a quarter of each start of the converter, which a batch run
// as one process a picture pays for every picture, and most traces never filter. Each function throws
// std::runtime_error with OpenCV's message when OpenCV fails, and std::bad_alloc when memory runs out.
struct FilterFunctions
{
    // flat gets the brightness of picture (channels 1 or 3, 8 bits each; the mean of red, green and blue) divided by
    // that of the paper around each pixel, the picture's with every dark detail narrower than about twice radius
    // closed over by the light around it, smoothed; scaled so that 255 is the paper's own. With lightInk the same is
    // done on the negative. The two are the same size; radius is above 0.
    void (*flattenBackground)(PixelRows<const unsigned char> picture, int channels, PixelRows<unsigned char> flat,
        double radius, bool lightInk);
    // distances gets each pixel's exact Euclidean distance to the nearest pixel of mask that is 0 (the two the same
    // size).
    void (*distanceTransform)(PixelRows<const unsigned char> mask, PixelRows<float> distances);
    // OpenCV's version, "4.6.0".
    const char *(*version)();
};

// The name the module exports, with C linkage, a function without arguments that returns its FilterFunctions.
inline constexpr char FilterModuleEntry[] = "morvideFilterFunctions";

} // namespace Morvide
