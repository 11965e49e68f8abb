#pragma once

namespace Morvide {

// What a drawing of filled colour layers is reshaped into for cutting machines (reshapedrawing.h).
struct ShapeOptions
{
    bool cutOut = false; // each colour only where it shows: no two colours overlap
    bool outlines = false; // every shape as a 0.1 mm hairline along its edges, no fill
    bool separate = false; // each colour's group named after it (id and label)

    bool any() const { return cutOut || outlines || separate; }

    friend bool operator==(const ShapeOptions &, const ShapeOptions &) = default;
};

} // namespace Morvide
