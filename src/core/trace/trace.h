#pragma once

#include "colourchoice.h"
#include "colourscan.h"
#include "inkrule.h"
#include "outputsize.h"
#include "picture.h"
#include "shapeoptions.h"
#include "sourcepicture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>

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
    // 1: one ink by the ink rule, drawn in inkColour. More (up to MaxInks): the picture reduced to that many inks
    // besides its background, each traced as a layer of its colour; the ink rule does not apply, and transparent
    // parts are left out when the shape comes from transparency.
    int colours = 1;
    InkColour inkColour = InkColour::Black;
    Background background;
    // The inks of a colour trace, given: when not empty, these and no others, whatever colours says.
    QList<QRgb> palette;
    // The ink as single strokes along the middle of its lines, each as wide as its line, rather than outlines; in
    // one colour, whatever colours says.
    bool centreline = false;
    // How the outlines' shapes are laid out: cut out of the layers above, as hairlines, in named groups.
    ShapeOptions shapes;

    bool inColour() const { return !centreline && (colours > 1 || !palette.isEmpty()); }
    // The shape options the drawing is made with: none for strokes; a colour drawing's groups always named after
    // their colours, and only a colour drawing cut out.
    ShapeOptions shapesInEffect() const;
    // Whether the inks are chosen from the picture's own pixels as they were decoded: a colour trace without a palette
    // given, at the picture's size, of its colours rather than its opacity. The picture's pixels can then be scanned
    // as it is decoded (ColourScan).
    bool inksFromDecodedPixels() const
    {
        return inColour() && palette.isEmpty() && smoothing == 0 && !shapeFromTransparency;
    }

    friend bool operator==(const TraceSettings &, const TraceSettings &) = default;
};

struct TraceResult
{
    QByteArray svgData; // the engine's SVG, unchanged
    int traceWidth = 0; // the size of the bitmap the engine traced
    int traceHeight = 0;
    QString engineArgs; // the argument template, placeholders unfilled, for exports with other backends
    QString pageSize; // the drawing's size as the engine's page size, for the backends of a fixed page
    InkRule ink; // how the bitmap was decided into ink and paper, for exports
    QSize sourceSize; // the picture's, which the pixel formats keep where the trace size has other proportions
    bool inColour = false; // a drawing in colour layers, which only the formats that hold colour can take
    int paths = 0; // the drawing's shapes, as its path elements; its strokes for a centreline drawing
    // A drawing of open strokes (a centreline trace), which only the formats that hold strokes can take.
    bool strokes = false;
    // The engine's drawing changed after it (colour layers, cut out, outlines, named groups): drawn in the other
    // formats from the SVG, not by the engine.
    bool reshaped = false;
    double strokeMetres = 0; // the strokes' length on the drawing
};

// A run's trace size and argument template, known before anything runs; svgData left empty. A one-colour trace is
// drawn in inkColour where given (the engine's -C), in black otherwise.
TraceResult planTrace(const Picture &source, const TraceSettings &settings, std::optional<QRgb> inkColour = {});

// The colour a one-colour trace is drawn in by its settings: black, or the mean colour of the pixels the ink rule
// calls ink (of the opaque ones when the shape comes from transparency), black when there are none.
QRgb inkColourOf(const SourcePicture &source, const TraceSettings &settings);

// One whole trace, blocking: the picture resampled to the trace size and written as a temporary BMP, the engine
// run on it with the "svg" backend, its SVG read from its standard output; in colour, one such run per ink, at
// most engines at once (0: one per core). The temporary files are gone when it returns or throws. Throws Error on
// failure, Cancelled soon after *cancel turns true (the engines are killed). The source is let go once the engines'
// input is made: given the only reference, its memory is free while they run. A colour trace goes on with the scan of
// the picture's pixels begun as it was decoded.
TraceResult trace(const QString &enginePath, SourcePicture source, const TraceSettings &settings,
    const std::atomic<bool> *cancel = nullptr, int engines = 0, ColourScan colourScan = {});

} // namespace Morvide
