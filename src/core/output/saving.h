#pragma once

#include "picture.h"
#include "trace.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace Morvide {

enum class SaveFormat { Svg, Svgz, Engine };

// Chosen by the name's extension, lower-cased: ".svg", ".svgz", anything else is an engine backend.
SaveFormat saveFormatFor(const QString &fileName);
// The engine backend a name asks for: its lower-cased extension without the dot, at most 99 characters.
QString engineBackendFor(const QString &fileName);
// The template of an export: backends that count in pixels (pgm, gimppath, dxf, geojson) would read
// "-W 20" as 20 pixels wide, so for them the size options are left out and the result keeps the traced bitmap's
// size, or takes the picture's where the trace size has other proportions. PostScript's page is the drawing's size.
QString exportArgumentTemplate(const TraceResult &result, const QString &backend);

// Quick save's target: the source's name with ".svg" in place of its extension.
QString quickSaveTarget(const QString &sourceFileName);
// Quick save: the drawing beside its source under quickSaveTarget(), never over the source itself (an SVG source,
// or a target that is a link to the source). Throws Error.
void quickSave(const QString &sourceFileName, const QByteArray &svg);

// Each replaces the target only once the new content is complete; each throws Error naming the target.
void writeSvg(const QString &target, const QByteArray &svg);
void writeSvgz(const QString &target, const QByteArray &svg);
// Whether the target is written from the drawing's SVG rather than by the engine from the bitmap: SVG and SVGZ, every
// format of a drawing in colour, of strokes or reshaped, and DXF, which the engine writes in its own units.
bool drawnFromSvg(const QString &target, const TraceResult &drawing);

// Runs the engine once more on the picture resampled to the traced size, with the last trace's settings
// and the target's extension as backend, unless drawnFromSvg(): then from the drawing's SVG (PDF, EPS and PS by
// cairo, DXF by strokeDxf() or shapesDxf()).
// A format the drawing cannot be saved as (formatsFor()) is refused (Refusal) with nothing written. The result may be a
// plan (planTrace()) that was never traced as SVG. Sets *anyInk when given and the engine ran: whether the picture held
// ink to draw. The source is let go once the engine's bitmap is written: given the only reference, its memory is free
// before the engine runs.
void exportWithEngine(const QString &target, const QString &enginePath, Picture source, const TraceResult &result,
    const std::atomic<bool> *cancel = nullptr, bool *anyInk = nullptr);

// Save as: one of the three above, by the target's extension; refused (Refusal) as exportWithEngine() refuses.
void saveResult(const QString &target, const QString &enginePath, const Picture &source, const TraceResult &result,
    const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
