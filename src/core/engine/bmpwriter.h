#pragma once

#include "inkrule.h"
#include "picture.h"

#include <atomic>
#include <functional>

class QIODevice;

namespace Morvide {

// Fills the bits of row y (counted from the top) of a 1-bit picture, most significant bit first: 0 for ink,
// 1 for paper. Called from several threads at once, for different rows.
using RowPacker = std::function<void(int y, uchar *bits)>;

// Writes an uncompressed BMP of one bit per pixel, black for ink and white for paper, of size, its rows given by
// packRow. Returns false when the device refuses the bytes; throws Cancelled between two chunks of a few megabytes
// once *cancel turns true.
bool writeOneBitBmp(QSize size, const RowPacker &packRow, QIODevice &device, const std::atomic<bool> *cancel);

// Writes a picture as an uncompressed BMP of one bit per pixel, black for ink and white for paper as the rule
// decides: the engine's input, an eighth of the size of 24 bits, so the engine makes no decision of its own.
// Returns and throws as writeOneBitBmp. Sets *anyInk when given: whether a pixel was ink.
bool writeInkBmp(const Picture &picture, const InkRule &rule, QIODevice &device,
    const std::atomic<bool> *cancel = nullptr, bool *anyInk = nullptr);

} // namespace Morvide
