#pragma once

#include "inkrule.h"

#include <QImage>

#include <atomic>

class QIODevice;

namespace Morvide {

// Writes a picture as an uncompressed BMP of one bit per pixel, black for ink and white for paper as the rule
// decides: the engine's input, an eighth of the size of 24 bits, so the engine makes no decision of its own.
// Returns false when the device refuses the bytes; throws Cancelled between two chunks of a few megabytes once
// *cancel turns true.
bool writeInkBmp(const QImage &picture, const InkRule &rule, QIODevice &device,
                 const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
