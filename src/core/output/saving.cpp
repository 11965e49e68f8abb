#include "saving.h"

#include "drawingformats.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "filenames.h"
#include "outputsize.h"
#include "savetarget.h"
#include "shapesdxf.h"
#include "strokedxf.h"
#include "svgpreview.h"

#include <zlib.h>

namespace Morvide {

namespace {

constexpr qsizetype MaxBackendLength = 99;
const QString SettingsStart = QStringLiteral("-t ");

bool countsInPixels(const QString &backend)
{
    return backend == u"pgm" || backend == u"gimppath" || backend == u"geojson";
}

// One gzip member at zlib's default level, as gzwrite would write it, made in memory so that the file is written
// with checked writes like every other.
QByteArray gzipped(const QByteArray &data)
{
    z_stream stream {};
    constexpr int GzipWindowBits = 15 + 16;
    constexpr int DefaultMemoryLevel = 8;
    if (::deflateInit2(
            &stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, DefaultMemoryLevel, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw Error(QStringLiteral("Not enough memory to compress the drawing"));
    QByteArray out(qsizetype(::deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = ::deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    ::deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw Error(QStringLiteral("The drawing could not be compressed"));
    return out;
}

// Replaces the target only once all of content is on the disk.
void writeWhole(const QString &target, const QByteArray &content)
{
    SaveTarget out(target);
    out.write(content);
    out.commit();
}

// A drawing saved by another name than .svg or .svgz, in a format that holds it (drawingformats.h), drawn from the
// SVG: in colour, of strokes, or reshaped, where the engine would draw every ink black, trace outlines or fill the
// shapes; and every DXF, which the engine writes in its own units rather than millimetres.
QByteArray drawingAs(const QString &backend, const TraceResult &drawing)
{
    const QByteArray &svg = drawing.svgData;
    if (backend == u"dxf")
        return drawing.strokes ? strokeDxf(readStrokeSvg(svg)) : shapesDxf(svg);
    if (backend == u"pdf")
        return renderSvgAsVectors(svg, VectorFormat::Pdf);
    if (backend == u"eps")
        return renderSvgAsVectors(svg, VectorFormat::Eps);
    if (backend == u"ps")
        return renderSvgAsVectors(svg, VectorFormat::Ps);
    throw Error(QStringLiteral("No way to draw this drawing as %1").arg(backend.toUpper()));
}

} // namespace

SaveFormat saveFormatFor(const QString &fileName)
{
    const QString extension = asciiLower(fileExtension(fileName));
    if (extension == u".svg")
        return SaveFormat::Svg;
    if (extension == u".svgz")
        return SaveFormat::Svgz;
    return SaveFormat::Engine;
}

bool drawnFromSvg(const QString &target, const TraceResult &drawing)
{
    return saveFormatFor(target) != SaveFormat::Engine || drawing.inColour || drawing.strokes || drawing.reshaped
        || engineBackendFor(target) == u"dxf";
}

QString engineBackendFor(const QString &fileName)
{
    return asciiLower(fileExtension(fileName)).mid(1, MaxBackendLength);
}

QString exportArgumentTemplate(const TraceResult &result, const QString &backend)
{
    // PostScript's page is Letter unless given: the drawing's own size, so that none of it is cut off.
    if (backend == u"ps" && !result.pageSize.isEmpty()) {
        const qsizetype settings = result.engineArgs.indexOf(SettingsStart);
        return result.engineArgs.left(settings) + QStringLiteral("-P ") + result.pageSize + u' '
            + result.engineArgs.mid(settings);
    }
    if (!countsInPixels(backend))
        return result.engineArgs;
    // The settings follow the size options, which are replaced.
    const QString settings = result.engineArgs.mid(result.engineArgs.indexOf(SettingsStart));
    const QString size = pixelSizeArguments(result.sourceSize, QSize(result.traceWidth, result.traceHeight));
    return size.isEmpty() ? settings : size + u' ' + settings;
}

QString quickSaveTarget(const QString &sourceFileName)
{
    return changeFileExtension(sourceFileName, QStringLiteral(".svg"));
}

void quickSave(const QString &sourceFileName, const QByteArray &svg)
{
    const QString target = quickSaveTarget(sourceFileName);
    if (sameFile(target, sourceFileName))
        throw Error(QStringLiteral("The drawing \"%1\" would replace its own source picture").arg(target));
    writeSvg(target, svg);
}

void writeSvg(const QString &target, const QByteArray &svg)
{
    writeWhole(target, svg);
}

void writeSvgz(const QString &target, const QByteArray &svg)
{
    writeWhole(target, gzipped(svg));
}

void exportWithEngine(const QString &target, const QString &enginePath, Picture source, const TraceResult &result,
    const std::atomic<bool> *cancel, bool *anyInk)
{
    if (result.engineArgs.isEmpty())
        throw Error(QStringLiteral("There is no traced drawing to save as \"%1\"").arg(target));
    refuseUnsuitableFormat(target, result);
    const QString backend = engineBackendFor(target);
    if (drawnFromSvg(target, result)) {
        writeWhole(target, drawingAs(backend, result));
        return;
    }
    const QByteArray exported = [&] {
        const TemporaryFile input
            = writeEngineInput(source, QSize(result.traceWidth, result.traceHeight), result.ink, cancel, anyInk);
        source = Picture(); // freed here when it was the only reference, before the engine takes its own memory
        const QStringList arguments = fillEngineArguments(
            exportArgumentTemplate(result, backend), QString::fromLatin1(EngineStandardOutput), input.path(), backend);
        try {
            return runEngine(enginePath, arguments, backend, cancel);
        } catch (const Cancelled &) {
            throw;
        } catch (const Error &error) {
            throw Error(QStringLiteral("Could not save \"%1\": %2").arg(target, error.message()));
        }
    }();
    writeWhole(target, exported);
}

void saveResult(const QString &target, const QString &enginePath, const Picture &source, const TraceResult &result,
    const std::atomic<bool> *cancel)
{
    refuseUnsuitableFormat(target, result);
    switch (saveFormatFor(target)) {
    case SaveFormat::Svg:
        writeSvg(target, result.svgData);
        break;
    case SaveFormat::Svgz:
        writeSvgz(target, result.svgData);
        break;
    case SaveFormat::Engine:
        exportWithEngine(target, enginePath, source, result, cancel);
        break;
    }
}

} // namespace Morvide
