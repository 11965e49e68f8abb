#include "tracesize.h"

#include "rounding.h"

namespace Morvide {

namespace {

int traceLength(int sourceLength, int smoothing)
{
    // The order of the operations is part of the result: it decides where halves fall.
    const double step = (sourceLength - 100.0) / 100.0;
    return static_cast<int>(roundHalfToEven((100.0 - smoothing) * step + 100.0));
}

} // namespace

QSize traceSize(QSize source, int smoothing)
{
    return { traceLength(source.width(), smoothing), traceLength(source.height(), smoothing) };
}

} // namespace Morvide
