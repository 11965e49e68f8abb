#pragma once

namespace Morvide {

// Which pixels the engine traces as ink. By default the engine's own rule for a 24-bit picture: a pixel is ink
// when its brightness, the mean of red, green and blue, is below half.
struct InkRule
{
    int threshold = 50; // percent of full brightness, 0 to 100
    bool invert = false; // light ink on a dark background

    bool isInk(int red, int green, int blue) const
    {
        // brightness < threshold / 100, in whole numbers: (r + g + b) / 765 < threshold / 100
        return (100 * (red + green + blue) < 765 * threshold) != invert;
    }

    friend bool operator==(const InkRule &, const InkRule &) = default;
};

} // namespace Morvide
