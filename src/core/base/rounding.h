#pragma once

#include <cmath>

namespace Morvide {

// The program's Round: to the nearest whole number, halves to the even neighbour (0.5 gives 0, 1.5 and 2.5
// give 2). std::round would send halves away from zero.
inline double roundHalfToEven(double value)
{
    return std::nearbyint(value);
}

} // namespace Morvide
