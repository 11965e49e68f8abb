/*
 * Saves a traced drawing in the format that the target's extension asks for. saveResult writes the
 * SVG data the trace already holds, plain or gzipped, and for any other extension runs the engine
 * again on the source image with the trace's own arguments and a backend named by the extension.
 * Each way ends in a SaveTarget, so the target is replaced only by its commit, after all the data
 * is written.
 */
#include "saving.h"

#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "filenames.h"
#include "savetarget.h"

#include <unistd.h>
#include <zlib.h>

namespace Morvide {

namespace {

constexpr qsizetype MaxBackendLength = 99;
// The closing space is part of the match: "-W 200 " does not begin with it.
const QString WidthPair = QStringLiteral("-W 20 ");

bool countsInPixels(const QString &backend)
{
    return backend == u"pgm" || backend == u"gimppath" || backend == u"dxf" || backend == u"geojson";
}

// One gzip member at zlib's default level, written through the partial file's own descriptor.
void writeGzip(SaveTarget &out, const QByteArray &data)
{
    // gzclose closes the descriptor it is given, so it gets a duplicate and the partial file keeps
    // its own for commit.
    const int descriptor = ::dup(out.file().handle());
    gzFile gz = descriptor < 0 ? nullptr : ::gzdopen(descriptor, "wb");
    if (!gz) {
        if (descriptor >= 0)
            ::close(descriptor);
        throw Error(QStringLiteral("Could not open gzip compressed file %1.").arg(out.target()));
    }
    // gzwrite returns 0 for an error and for no data alike, so empty data is not passed to it.
    const bool written = data.isEmpty() || ::gzwrite(gz, data.constData(), unsigned(data.size())) == data.size();
    // gzclose writes out what zlib still buffers and the gzip trailer, so its result counts as
    // much as the write's. It runs after a failed write too, to free the stream.
    const bool closed = ::gzclose(gz) == Z_OK;
    if (!written || !closed)
        throw Error(
            QStringLiteral("Unable to write file \"%1\": the compressed data could not be written").arg(out.target()));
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

QString engineBackendFor(const QString &fileName)
{
    // Drops the dot: ".PDF" gives "pdf", and no extension gives an empty name.
    return asciiLower(fileExtension(fileName)).mid(1, MaxBackendLength);
}

QString exportArgumentTemplate(const QString &engineArgs, const QString &backend)
{
    if (countsInPixels(backend) && engineArgs.startsWith(WidthPair))
        return engineArgs.mid(WidthPair.size());
    return engineArgs;
}

QString quickSaveTarget(const QString &sourceFileName)
{
    return changeFileExtension(sourceFileName, QStringLiteral(".svg"));
}

void writeSvg(const QString &target, const QByteArray &svg)
{
    SaveTarget out(target);
    out.write(svg);
    out.commit();
}

void writeSvgz(const QString &target, const QByteArray &svg)
{
    SaveTarget out(target);
    writeGzip(out, svg);
    out.commit();
}

void exportWithEngine(const QString &target, const QString &enginePath, const QImage &source, const TraceResult &result,
    const std::atomic<bool> *cancel)
{
    if (result.engineArgs.isEmpty())
        throw Error(QStringLiteral("There is no traced drawing to save as \"%1\"").arg(target));
    const QString backend = engineBackendFor(target);
    // The engine's input lives until the run has ended, and no partial file is made before the
    // engine has succeeded.
    const QByteArray exported = [&] {
        const TemporaryFile input = writeEngineInput(source, QSize(result.traceWidth, result.traceHeight), cancel);
        const QStringList arguments = fillEngineArguments(exportArgumentTemplate(result.engineArgs, backend),
            QString::fromLatin1(EngineStandardOutput), input.path(), backend);
        try {
            return runEngine(enginePath, arguments, backend, cancel);
        } catch (const Cancelled &) {
            // Passed on unchanged, so that the caller can tell a cancelled save from a failed one.
            throw;
        } catch (const Error &error) {
            throw Error(QStringLiteral("Could not save \"%1\": %2").arg(target, error.message()));
        }
    }();
    SaveTarget out(target);
    out.write(exported);
    out.commit();
}

void saveResult(const QString &target, const QString &enginePath, const QImage &source, const TraceResult &result,
    const std::atomic<bool> *cancel)
{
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
