#pragma once

#include "inkrule.h"
#include "picture.h"
#include "pixelgrid.h"

#include <QSize>

#include <atomic>

namespace Morvide {

// The picture resampled to size (its light flattened when the rule asks) and decided into ink (1) and paper (0) by
// the rule, as the engine's input bitmap decides it. Throws Cancelled soon after *cancel turns true.
ByteGrid inkMask(const Picture &picture, QSize size, const InkRule &rule, const std::atomic<bool> *cancel = nullptr);

// Drops the specks of ink, and fills the specks of paper, of at most cleanNoise pixels, as the engine's own noise
// setting drops them from an outline trace.
void dropSpecks(ByteGrid &mask, int cleanNoise);

} // namespace Morvide
