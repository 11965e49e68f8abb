#pragma once

#include <QSize>

namespace Morvide {

// The size of the bitmap handed to the engine: each side moves linearly from the source's length (smoothing 0)
// toward 100 pixels (smoothing 100), rounded half to even.
QSize traceSize(QSize source, int smoothing);

} // namespace Morvide
