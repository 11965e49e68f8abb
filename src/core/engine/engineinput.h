#pragma once

#include "bmpwriter.h"
#include "inkrule.h"
#include "picture.h"
#include "temporaryfile.h"

#include <QSize>

#include <atomic>

namespace Morvide {

// The picture as the ink rule reads it: resampled to size, its light flattened when the rule asks (in the picture's
// pixels, so the same radius at any size), Format_Grayscale8 or Format_RGB888. Throws Cancelled soon after *cancel
// turns true.
Picture inkRuleInput(const Picture &source, QSize size, const InkRule &rule, const std::atomic<bool> *cancel = nullptr);

// The engine's input bitmap: the picture resampled to size, its light flattened when the rule asks, decided into ink
// and paper by the rule and written as a 1-bit BMP into a new temporary file, closed and ready for the engine. Both
// the trace and an export with another backend read it. Throws Cancelled soon after *cancel turns true, the file
// removed. Sets *anyInk when given: whether any pixel is ink, so that the drawing will not be empty.
TemporaryFile writeEngineInput(const Picture &source, QSize size, const InkRule &rule = {},
    const std::atomic<bool> *cancel = nullptr, bool *anyInk = nullptr);

// A 1-bit engine input of size whose rows packRow gives, written as writeEngineInput writes its own.
TemporaryFile writeEngineBitmap(QSize size, const RowPacker &packRow, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
