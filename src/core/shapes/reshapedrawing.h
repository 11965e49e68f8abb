#pragma once

#include "shapeoptions.h"

#include <QByteArray>

#include <atomic>

namespace Morvide {

// A drawing of filled colour layers (the engine's SVG, or a colour trace's stacked layers, the first at the bottom)
// reshaped for cutting machines:
// - cut out: each layer's shapes only where it shows, each shape (an outer edge with its holes) a path of its own,
//   of straight pieces within a fortieth of a traced pixel of the curves, in its group's units. A drawing of one
//   layer has nothing above it to cut away: it keeps its curves as they are.
// - outlines: each group stroked along its shapes' edges in its colour, 0.1 mm wide on the drawing, not filled.
// - separate: each group named after its colour (colourGroupNames()), as its id and as an Inkscape layer's label.
// The rest of the drawing stays as it was. Without any option, svg comes back byte for byte, unread; so does a
// drawing of one layer only cut out. Throws Error for data that is not such a drawing (layereddrawing.h), Cancelled
// soon after *cancel turns true.
QByteArray reshapeDrawing(
    const QByteArray &svg, const ShapeOptions &options, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
