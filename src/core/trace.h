#pragma once

#include "inkrule.h"
#include "outputsize.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

namespace Morvide {

struct TraceSettings
{
    int cleanNoise = 3;
    int simplify = 1;
    int smoothing = 0;
    InkRule ink;
    // Opacity, not brightness, decides ink: the caller traces the picture's opacity (SourcePicture::opacity).
    bool shapeFromTransparency = false;
    OutputSize outputSize;

    friend bool operator==(const TraceSettings &, const TraceSettings &) = default;
};

struct TraceResult
{
    QByteArray svgData; // the engine's SVG, unchanged
    int traceWidth = 0; // the size of the bitmap the engine traced
    int traceHeight = 0;
    QString engineArgs; // the argument template, placeholders unfilled, for exports with other backends
    InkRule ink; // how the bitmap was decided into ink and paper, for exports
    QSize sourceSize; // the picture's, which the pixel formats keep where the trace size has other proportions
};

// A run's trace size and argument template, known before anything runs; svgData left empty.
TraceResult planTrace(const QImage &source, const TraceSettings &settings);

// One whole trace, blocking: the picture resampled to the trace size and written as a temporary BMP, the engine
// run on it with the "svg" backend, its SVG read from its standard output. The temporary file is gone when it
// returns or throws. Throws Error on failure, Cancelled soon after *cancel turns true (the engine is killed).
TraceResult trace(const QString &enginePath, const QImage &source, const TraceSettings &settings,
    const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
