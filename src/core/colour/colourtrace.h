#pragma once

#include "colourreduction.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace Morvide {

// Traces each ink of a reduced picture with the engine (argumentTemplate as for a black-and-white trace, with the
// "svg" backend) and stacks the layers into one SVG, each filled with its ink. Each layer covers its own ink and
// reaches a little under the inks stacked above it where they meet it: no gap opens where two inks meet, and at an
// edge only the colour on its other side shows through, never a third. At most engines run at once (0: one per core).
// Throws the first layer's failure, Cancelled soon after *cancel turns true, every engine ended then.
QByteArray traceColourLayers(const QString &enginePath, const ReducedColours &reduced, const QString &argumentTemplate,
    int engines = 0, const std::atomic<bool> *cancel = nullptr);

// One SVG of the engine's drawings, in order: the first one's header, then each one's drawing group. Throws Error
// when a drawing has no group.
QByteArray stackedDrawings(const QList<QByteArray> &drawings);

} // namespace Morvide
