#pragma once

#include "trace.h"

#include <QList>
#include <QString>

namespace Morvide {

// A format a drawing is saved as, chosen by the name's extension.
struct DrawingFormat
{
    QString extension; // lower case, without the dot
    QString description; // as the Save dialog names it
    bool holdsColour = false;
    bool holdsStrokes = false; // open paths with a width, as a centreline drawing has

    // The Save dialog's filter: "SVG Image (*.svg)".
    QString filter() const;
};

// Every format, in the order the Save dialog lists them: SVG first.
const QList<DrawingFormat> &drawingFormats();

// The format the name's extension names, in any case, or nullptr.
const DrawingFormat *drawingFormatFor(const QString &fileName);

// The formats this drawing can be saved as: the one place that decides it, for the Save dialog's list and for
// refusing a save alike. A drawing in colour needs a format that holds colour, one of strokes a format that holds
// strokes.
QList<DrawingFormat> formatsFor(const TraceResult &drawing);

// Throws Refusal, naming the formats that would do, when target's extension is no format the drawing can be saved
// as; nothing has been written then.
void refuseUnsuitableFormat(const QString &target, const TraceResult &drawing);

} // namespace Morvide
