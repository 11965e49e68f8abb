#pragma once

#include "picture.h"

#include <atomic>

namespace Morvide {

// Gives every region of one label (its pixels joined side by side or corner to corner) of at most smallest pixels
// the label of the neighbour it shares the longest edge with, a large one where it has one: JPEG noise and the
// specks along a gradient's bands become part of the areas around them instead of shapes of their own. labels is
// Format_Grayscale8.
void mergeSmallRegions(Picture &labels, int smallest, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
