#pragma once

#include "picture.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace Morvide {

// How wide a drawing comes out in the vector formats: a width with its unit, 20 inches unless asked otherwise,
// or the picture's own physical size, from the resolution its file gives (96 dpi when it gives none).
struct OutputSize
{
    // The widest drawing, in any unit: wider is a slip of the keyboard.
    static constexpr int MaxWidth = 100000;

    double width = 20;
    QString unit = QStringLiteral("in"); // in, mm, cm, pt or px (a px is 1/96 in)
    bool fromSource = false;

    // "20in", "210mm", "12.5cm", "600pt", "1920px" or "source"; nothing for other text.
    static std::optional<OutputSize> parse(const QString &text);
    // The units a width is given in.
    static const QStringList &units();
    QString text() const;

    friend bool operator==(const OutputSize &, const OutputSize &) = default;
};

// The engine's size options for a trace of a picture handed over at traceSize. The drawing keeps the picture's
// proportions whatever the trace size: where the trace size has other proportions the height is given too.
// At 20 inches and with the picture's proportions they are "-W 20", as they always were.
QString vectorSizeArguments(const OutputSize &size, const Picture &source, QSize traceSize);

// The same drawing's width and height as the engine's page size ("20x32.5in"), for the backends of a fixed page
// (PostScript), which would otherwise put it on a Letter page.
QString pageSizeArgument(const OutputSize &size, const Picture &source, QSize traceSize);

// The same drawing's width and height in points, for the drawings written without the engine.
QSizeF drawingSizeInPoints(const OutputSize &size, const Picture &source, QSize traceSize);

// The same for the backends that count in pixels (pgm, gimppath, dxf, geojson): the picture's size in pixels where
// the trace size has other proportions, else nothing, so that they keep the traced bitmap's size.
QString pixelSizeArguments(QSize sourceSize, QSize traceSize);

} // namespace Morvide
