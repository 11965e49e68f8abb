#pragma once

#include "pixelgrid.h"

#include <atomic>

namespace Morvide {

// Thins the ink (1) of mask to lines one pixel wide along the middle of each stroke, keeping its topology: every
// piece of ink stays one piece, every hole stays a hole, and each line keeps its ends. Afterwards each pixel of a
// line between two others has exactly those two as its neighbours (8-connected): no corner of a diagonal step is
// left to look like a fork. Throws Cancelled soon after *cancel turns true.
void thin(ByteGrid &mask, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
