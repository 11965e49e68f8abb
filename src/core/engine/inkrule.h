#pragma once

namespace Morvide {

// The largest radius of InkRule::flatten, in pixels: wider than any stroke of a page photographed whole.
constexpr int MaxFlatten = 1000;

// Which pixels the engine traces as ink. By default the engine's own rule for a 24-bit picture: a pixel is ink
// when its brightness, the mean of red, green and blue, is below half.
struct InkRule
{
    int threshold = 50; // percent of full brightness, 0 to 100
    bool invert = false; // light ink on a dark background
    // Above 0: the picture's uneven light is taken out before the threshold decides (flattenedBackground), the
    // paper found with this radius in the picture's pixels; details darker than their paper and narrower than
    // about twice the radius stay. Here, and not beside the rule, because every bitmap made for the engine,
    // exports too, must be decided alike. isInk does not see it.
    int flatten = 0;

    // The sum of red, green and blue below which a pixel is dark: brightness < threshold / 100 is
    // (r + g + b) / 765 < threshold / 100, which for a whole sum is a sum below 7.65 threshold rounded up.
    int darkBelow() const { return (765 * threshold + 99) / 100; }

    bool isInk(int red, int green, int blue) const { return (red + green + blue < darkBelow()) != invert; }

    friend bool operator==(const InkRule &, const InkRule &) = default;
};

} // namespace Morvide
