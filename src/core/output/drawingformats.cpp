#include "drawingformats.h"

#include "error.h"
#include "filenames.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace Morvide {

namespace {

// Why the format cannot hold the drawing, with %1 for the format's name and %2 for those that would do; empty when it
// can. Each kind of content that some formats cannot hold adds its reason here.
QString unsuitability(const DrawingFormat &format, const TraceResult &drawing)
{
    if (drawing.inColour && !format.holdsColour)
        return QStringLiteral("A drawing in colour cannot be saved as %1, a format without colour: save it as %2, or "
                              "trace it with 1 colour");
    // The formats that hold colour are drawn from the SVG, so they alone keep what was done to the engine's drawing.
    if (drawing.reshaped && !format.holdsColour)
        return QStringLiteral("A drawing of outlines or separate shapes cannot be saved as %1, which the engine draws "
                              "from the bitmap: save it as %2, or trace it without Outlines");
    if (drawing.strokes && !format.holdsStrokes)
        return QStringLiteral("A drawing of strokes cannot be saved as %1, a format without open paths: save it as %2, "
                              "or trace it without Centreline");
    return {};
}

// "SVG, SVGZ, PDF, EPS or PS"
QString namesOf(const QList<DrawingFormat> &formats)
{
    QStringList names;
    for (const DrawingFormat &format : formats)
        names << format.extension.toUpper();
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

QString DrawingFormat::filter() const
{
    return description + QStringLiteral(" (*.") + extension + u')';
}

const QList<DrawingFormat> &drawingFormats()
{
    // PDF, EPS and PS hold colour and strokes as the drawing's SVG drawn by cairo, DXF both as our own polylines in
    // millimetres; the engine's own backends draw one ink's outlines.
    static const QList<DrawingFormat> formats {
        { QStringLiteral("svg"), QStringLiteral("SVG Image"), true, true },
        { QStringLiteral("svgz"), QStringLiteral("SVG Compressed"), true, true },
        { QStringLiteral("pdf"), QStringLiteral("PDF Document"), true, true },
        { QStringLiteral("eps"), QStringLiteral("EPS Image"), true, true },
        { QStringLiteral("ps"), QStringLiteral("PS Image"), true, true },
        { QStringLiteral("dxf"), QStringLiteral("DXF Image"), true, true },
        { QStringLiteral("geojson"), QStringLiteral("GeoJSON Image"), false },
        { QStringLiteral("gimppath"), QStringLiteral("GimpPath"), false },
        { QStringLiteral("xfig"), QStringLiteral("XFIG Image"), false },
        { QStringLiteral("pgm"), QStringLiteral("PGM Image"), false },
    };
    return formats;
}

const DrawingFormat *drawingFormatFor(const QString &fileName)
{
    const QString extension = asciiLower(fileExtension(fileName)).mid(1);
    const auto named = std::find_if(drawingFormats().begin(), drawingFormats().end(),
        [&](const DrawingFormat &format) { return format.extension == extension; });
    return named != drawingFormats().end() ? &*named : nullptr;
}

QList<DrawingFormat> formatsFor(const TraceResult &drawing)
{
    QList<DrawingFormat> suitable;
    std::copy_if(drawingFormats().begin(), drawingFormats().end(), std::back_inserter(suitable),
        [&](const DrawingFormat &format) { return unsuitability(format, drawing).isEmpty(); });
    return suitable;
}

void refuseUnsuitableFormat(const QString &target, const TraceResult &drawing)
{
    const DrawingFormat *format = drawingFormatFor(target);
    const QString reason = format ? unsuitability(*format, drawing) : QString();
    if (format && reason.isEmpty())
        return;
    const QList<DrawingFormat> suitable = formatsFor(drawing);
    if (format)
        throw Refusal(reason.arg(format->extension.toUpper(), namesOf(suitable)));
    throw Refusal(QStringLiteral("\"%1\" names no format a drawing can be saved as: give it the extension of %2")
                      .arg(QFileInfo(target).fileName(), namesOf(suitable)));
}

} // namespace Morvide
