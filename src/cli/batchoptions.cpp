#include "batchoptions.h"

#include "colourchoice.h"
#include "error.h"
#include "filenames.h"
#include "pictureopening.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Morvide {

namespace {

struct Range
{
    int minimum;
    int maximum;
};

int wholeNumber(const QString &option, const QString &text, Range range)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < range.minimum || value > range.maximum)
        throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(range.minimum)
                             .arg(range.maximum)
                             .arg(text));
    return value;
}

QString normalisedFormat(const QString &text)
{
    QString format = asciiLower(text.trimmed());
    if (format.startsWith(u'.'))
        format.remove(0, 1);
    if (!batchFormats().contains(format))
        throw UsageError(
            QStringLiteral("unknown format \"%1\"; choose one of: %2").arg(text, batchFormats().join(", ")));
    return format;
}

// A value read by one of the core's parsers, whose Error says what is accepted.
template <typename Parser> auto parsedValue(const QString &option, const QString &text, Parser parse)
{
    try {
        return parse(text);
    } catch (const Error &e) {
        throw UsageError(QStringLiteral("%1: %2").arg(option, e.message()));
    }
}

// Options that take a value; the value is either the next argument or follows "=".
const QStringList ValueOptions = { "--clean-noise", "--simplify", "--smoothing", "--threshold", "--flatten",
    "--colours", "--background", "--palette", "--ink-colour", "--size", "-f", "--format", "-o", "-d", "-j",
    "--files-from", "--shard", "--report" };

// An input as the command line gives it: a path, or a file that lists paths.
struct InputSource
{
    QString text;
    bool isList = false;
};

// The paths a list file holds, one a line or NUL-separated; "-" reads standard input. Empty entries are passed
// over. The names are bytes in the system's encoding, as find prints them.
QStringList listedFiles(const QString &list, bool nulSeparated)
{
    QFile file;
    const bool opened = list == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                     : (file.setFileName(list), file.open(QIODevice::ReadOnly));
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError)
        throw UsageError(QStringLiteral("cannot read the list \"%1\": %2").arg(list, file.errorString()));
    QStringList files;
    for (const QByteArray &name : bytes.split(nulSeparated ? '\0' : '\n')) {
        if (!name.isEmpty())
            files << QFile::decodeName(name);
    }
    return files;
}

Shard shardOf(const QString &text)
{
    const QStringList parts = text.split(u'/');
    bool indexOk = false;
    bool countOk = false;
    const Shard shard { parts.size() == 2 ? parts[0].toInt(&indexOk) : 0,
        parts.size() == 2 ? parts[1].toInt(&countOk) : 0 };
    if (!indexOk || !countOk || shard.count < 1 || shard.index < 1 || shard.index > shard.count)
        throw UsageError(
            QStringLiteral("--shard takes K/N, the K-th of N shares with K from 1 to N, not \"%1\"").arg(text));
    return shard;
}

// Pictures whose path is not valid UTF-8, which Qt's listing passes over: listed all the same, as Qt decodes them,
// so that each fails by its name rather than the folder seeming empty.
QStringList undecodablePicturesIn(const QString &folder, bool recursive)
{
    QStringList pictures;
    const auto visit = [&](const std::filesystem::directory_entry &entry) {
        const QByteArray bytes(entry.path().c_str());
        const QString name = QFile::decodeName(bytes);
        std::error_code error;
        if (QFile::encodeName(name) != bytes && entry.is_regular_file(error)
            && pictureSuffixes().contains(asciiLower(fileExtension(name)).mid(1)))
            pictures << name;
    };
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::error_code error;
    if (recursive) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(path,
                 std::filesystem::directory_options::follow_directory_symlink
                     | std::filesystem::directory_options::skip_permission_denied,
                 error))
            visit(entry);
    } else {
        for (const auto &entry : std::filesystem::directory_iterator(path, error))
            visit(entry);
    }
    return pictures;
}

// A folder stands for the pictures in it, in name order, and with -r for those of its subfolders too.
QStringList picturesIn(const QString &folder, bool recursive)
{
    QStringList patterns;
    for (const QString &suffix : pictureSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    QDirIterator found(folder, patterns, QDir::Files,
        recursive ? QDirIterator::Subdirectories | QDirIterator::FollowSymlinks : QDirIterator::NoIteratorFlags);
    QStringList pictures;
    while (found.hasNext())
        pictures << found.next();
    pictures << undecodablePicturesIn(folder, recursive);
    pictures.sort();
    return pictures;
}

// The batch's inputs: lists read and folders replaced by the pictures they hold, in the order given, each picture
// of a folder named by its path under it.
void expandInputs(const QList<InputSource> &sources, bool nulSeparated, bool recursive, Batch &batch)
{
    for (const InputSource &source : sources) {
        const QStringList inputs = source.isList ? listedFiles(source.text, nulSeparated) : QStringList { source.text };
        for (const QString &input : inputs) {
            if (!QFileInfo(input).isDir()) {
                batch.inputs << input;
                continue;
            }
            const QDir folder(QFileInfo(input).absoluteFilePath());
            for (const QString &picture : picturesIn(input, recursive)) {
                batch.inputs << picture;
                batch.namesInFolders.insert(picture, folder.relativeFilePath(QFileInfo(picture).absoluteFilePath()));
            }
        }
    }
}

// A setting that the others leave without effect is a slip, told rather than passed over: the palette chooses the
// inks itself, the background is a colour trace's, and the ink's colour a one-colour trace's.
void refuseColourSettingsThatDoNotApply(const TraceSettings &settings, bool coloursGiven)
{
    if (settings.centreline && (settings.colours > 1 || !settings.palette.isEmpty()))
        throw UsageError(QStringLiteral("--centreline draws its strokes in one colour: it cannot be given with %1")
                             .arg(settings.palette.isEmpty() ? QStringLiteral("--colours %1").arg(settings.colours)
                                                             : QStringLiteral("--palette")));
    if (settings.centreline && settings.shapes.any())
        throw UsageError(QStringLiteral("--centreline draws strokes, not shapes: it cannot be given with %1")
                             .arg(settings.shapes.cutOut        ? QStringLiteral("--cut-out")
                                     : settings.shapes.outlines ? QStringLiteral("--outline")
                                                                : QStringLiteral("--separate")));
    if (settings.shapes.cutOut && !settings.inColour())
        throw UsageError(QStringLiteral("--cut-out is for a colour trace: give --colours 2 or more, or --palette"));
    if (!settings.palette.isEmpty() && coloursGiven)
        throw UsageError(QStringLiteral("--palette gives the inks, so --colours cannot be given with it"));
    if (!settings.inColour() && settings.background != Background())
        throw UsageError(QStringLiteral("--background is for a colour trace: give --colours 2 or more, or --palette"));
    if (settings.inColour() && settings.inkColour != InkColour::Black)
        throw UsageError(QStringLiteral("--ink-colour picture is for a one-colour trace, not with %1")
                             .arg(settings.palette.isEmpty() ? QStringLiteral("--colours %1").arg(settings.colours)
                                                             : QStringLiteral("--palette")));
}

// The report replaces its file: a slip of the command line (--report scans/*.png) must not cost a picture, a
// list or a result. Each name is resolved once.
void refuseReportOverBatchFiles(const BatchOptions &options, const QList<InputSource> &sources)
{
    const QString &report = options.reportFile;
    const QString suffix = asciiLower(fileExtension(report)).mid(1);
    if (pictureSuffixes().contains(suffix) || batchFormats().contains(suffix))
        throw UsageError(QStringLiteral("the report \"%1\" is named as a picture or a drawing; a report is JSON, "
                                        "name it .jsonl for example")
                             .arg(report));
    const QString resolved = resolvedPath(report);
    for (const InputSource &source : sources) {
        if (source.isList && source.text != u"-" && resolvedPath(source.text) == resolved)
            throw UsageError(QStringLiteral("the report \"%1\" would replace the list it reads").arg(report));
    }
    for (const QString &input : options.batch.inputs) {
        if (resolvedPath(input) == resolved)
            throw UsageError(QStringLiteral("the report \"%1\" would replace the image %2").arg(report, input));
        if (resolvedPath(options.batch.targetFor(input)) == resolved)
            throw UsageError(
                QStringLiteral("the report \"%1\" would be replaced by the result of %2").arg(report, input));
    }
}

} // namespace

BatchOptions parseBatchOptions(const QStringList &arguments)
{
    BatchOptions options;
    options.batch.jobs = std::max(1, QThread::idealThreadCount());
    bool formatGiven = false;
    bool recursive = false;
    bool nulSeparated = false;
    bool shardGiven = false;
    bool coloursGiven = false;
    bool optionsEnded = false;
    QList<InputSource> sources;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            sources.append({ argument });
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == u"-q" || argument == u"--quiet") {
            options.quiet = true;
            continue;
        }
        if (argument == u"--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == u"-r" || argument == u"--recursive") {
            recursive = true;
            continue;
        }
        if (argument == u"--invert") {
            options.batch.settings.ink.invert = true;
            continue;
        }
        if (argument == u"--centreline") {
            options.batch.settings.centreline = true;
            continue;
        }
        if (argument == u"--cut-out" || argument == u"--outline" || argument == u"--separate") {
            ShapeOptions &shapes = options.batch.settings.shapes;
            (argument == u"--cut-out"          ? shapes.cutOut
                    : argument == u"--outline" ? shapes.outlines
                                               : shapes.separate)
                = true;
            continue;
        }
        if (argument == u"--shape-from-transparency") {
            options.batch.settings.shapeFromTransparency = true;
            continue;
        }
        if (argument == u"-0" || argument == u"--null") {
            nulSeparated = true;
            continue;
        }
        if (argument == u"--skip-existing") {
            options.batch.skipExisting = true;
            continue;
        }
        if (argument == u"-h" || argument == u"--help" || argument == u"--version") {
            options.showHelp = argument != u"--version";
            options.showVersion = argument == u"--version";
            return options;
        }
        QString value;
        const qsizetype equals = argument.indexOf(u'=');
        if (argument.startsWith(u"--") && equals > 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
        } else if (ValueOptions.contains(argument)) {
            if (++i >= arguments.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(argument));
            value = arguments[i];
        }
        if (!ValueOptions.contains(argument))
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(arguments[i]));

        if (argument == u"--clean-noise")
            options.batch.settings.cleanNoise = wholeNumber(argument, value, { 1, 100 });
        else if (argument == u"--simplify")
            options.batch.settings.simplify = wholeNumber(argument, value, { 1, 100 });
        else if (argument == u"--smoothing")
            options.batch.settings.smoothing = wholeNumber(argument, value, { 0, 100 });
        else if (argument == u"--threshold")
            options.batch.settings.ink.threshold = wholeNumber(argument, value, { 0, 100 });
        else if (argument == u"--flatten")
            options.batch.settings.ink.flatten = wholeNumber(argument, value, { 0, MaxFlatten });
        else if (argument == u"--colours") {
            options.batch.settings.colours = wholeNumber(argument, value, { 1, MaxInks });
            coloursGiven = true;
        } else if (argument == u"--background")
            options.batch.settings.background = parsedValue(argument, value, parseBackground);
        else if (argument == u"--palette")
            options.batch.settings.palette = parsedValue(argument, value, parsePalette);
        else if (argument == u"--ink-colour")
            options.batch.settings.inkColour = parsedValue(argument, value, parseInkColour);
        else if (argument == u"--size") {
            const auto size = OutputSize::parse(value);
            if (!size)
                throw UsageError(QStringLiteral("--size takes a width with its unit (in, mm, cm, pt or px) or "
                                                "\"source\", not \"%1\"")
                                     .arg(value));
            options.batch.settings.outputSize = *size;
        } else if (argument == u"-j")
            options.batch.jobs = wholeNumber(argument, value, { 1, 256 });
        else if (argument == u"-f" || argument == u"--format") {
            options.batch.format = normalisedFormat(value);
            formatGiven = true;
        } else if (argument == u"-o")
            options.batch.outputFile = value;
        else if (argument == u"-d")
            options.batch.outputFolder = value;
        else if (argument == u"--files-from")
            sources.append({ value, true });
        else if (argument == u"--shard") {
            options.batch.shard = shardOf(value);
            shardGiven = true;
        } else if (argument == u"--report")
            options.reportFile = value;
    }

    refuseColourSettingsThatDoNotApply(options.batch.settings, coloursGiven);

    const bool folderGiven = std::any_of(sources.cbegin(), sources.cend(),
        [](const InputSource &source) { return !source.isList && QFileInfo(source.text).isDir(); });
    const bool listGiven
        = std::any_of(sources.cbegin(), sources.cend(), [](const InputSource &source) { return source.isList; });
    expandInputs(sources, nulSeparated, recursive, options.batch);
    // An empty list is a batch with nothing to do, as find may give; no list and no picture is a mistake.
    if (options.batch.inputs.isEmpty() && !listGiven)
        throw UsageError(
            folderGiven ? QStringLiteral("no picture in the folders given") : QStringLiteral("no image given"));
    // The same share on every machine, whatever order each one's list came in.
    if (shardGiven)
        options.batch.inputs.sort();
    if (!options.batch.outputFile.isEmpty() && !options.batch.outputFolder.isEmpty())
        throw UsageError(QStringLiteral("-o and -d cannot be used together"));
    if (!options.batch.outputFile.isEmpty()) {
        if (options.batch.inputs.size() > 1)
            throw UsageError(QStringLiteral("-o names the output of one image; use -d for several"));
        // As in Save as, the name's extension chooses the format.
        const QString extension = asciiLower(fileExtension(options.batch.outputFile)).mid(1);
        if (!batchFormats().contains(extension))
            throw UsageError(QStringLiteral("the output name \"%1\" must end in one of: .%2")
                                 .arg(options.batch.outputFile, batchFormats().join(", .")));
        if (formatGiven && extension != options.batch.format)
            throw UsageError(QStringLiteral("the output name \"%1\" does not end in .%2")
                                 .arg(options.batch.outputFile, options.batch.format));
        options.batch.format = extension;
    }
    if (!options.reportFile.isEmpty() && options.reportFile != u"-")
        refuseReportOverBatchFiles(options, sources);
    return options;
}

QString batchHelpText()
{
    return QStringLiteral(
        "Usage: morvide-trace [options] IMAGE|FOLDER...\n"
        "Traces raster images into vector drawings with the Potrace engine, as Morvide's window does.\n"
        "\n"
        "  --clean-noise N   suppress speckles of up to N pixels, 1 to 100 (default 3)\n"
        "  --simplify N      corner threshold, 1 to 100 (default 1)\n"
        "  --smoothing N     resize the traced bitmap N%% of the way toward 100 x 100 pixels, 0 to 100 (default 0)\n"
        "  --threshold N     brightness in percent below which a pixel is ink, 0 to 100 (default 50)\n"
        "  --invert          trace light ink on a dark background\n"
        "  --flatten N       flatten the background first, for a photographed page in uneven light: ink is what\n"
        "                    is darker than the paper within N pixels of it, so that shadows and light wider than\n"
        "                    about 2N pixels go; a little over the widest stroke is right. 0 (default) is off, up\n"
        "                    to 1000\n"
        "  --colours N       1 (default) traces one ink; 2 to 64 reduce the picture to that many inks besides its\n"
        "                    background and trace each in its colour (then --threshold, --invert and --flatten do\n"
        "                    not apply, and only svg, svgz, pdf, eps, ps and dxf hold the colours)\n"
        "  --background BG   what a colour trace leaves out as paper: auto (default), the border's colour when most\n"
        "                    of the border is one light colour; white; none, every colour an ink, for photos; or a\n"
        "                    colour such as #f0f0e8\n"
        "  --palette LIST    trace in these inks, colours separated by commas (\"#d70a53,#000000\"), instead of\n"
        "                    the inks --colours finds (default: none)\n"
        "  --ink-colour INK  the colour of a one-colour trace: black (default) or picture, the picture's own ink\n"
        "  --centreline      trace each line of ink as one stroke along its middle, as wide as the line, for pen\n"
        "                    plotters, lasers and cutters (one colour; svg, svgz, pdf, eps, ps and dxf hold strokes,\n"
        "                    dxf as polylines in millimetres)\n"
        "  --cut-out         in colour, each colour's shapes only where that colour shows, so that no two\n"
        "                    colours overlap, for cutters (default: stacked, each colour reaching under those\n"
        "                    above it)\n"
        "  --outline         every shape as a hairline of 0.1 mm along its edges, without fill, for cutters and\n"
        "                    engravers (then only svg, svgz, pdf, eps, ps and dxf hold the drawing)\n"
        "  --separate        each colour's shapes in a group named after the colour (id and label\n"
        "                    \"colour-d70a53\"), as a colour trace always has them (then only svg, svgz, pdf, eps,\n"
        "                    ps and dxf hold the drawing)\n"
        "  --size SIZE       width of the vector formats: 20in (default), a width in in, mm, cm, pt or px, or\n"
        "                    \"source\" for the picture's own size at the resolution its file gives (96 dpi if none)\n"
        "  --shape-from-transparency\n"
        "                    opacity, not brightness, decides ink: a picture with transparency traces as its shape\n"
        "  -f, --format EXT  svg (default), svgz, pdf, eps, ps, dxf, geojson, gimppath, xfig or pgm\n"
        "  -o FILE           the output file, for a single image; its extension chooses the format\n"
        "  -d DIR            put the results in DIR (made if missing) instead of beside each image; the\n"
        "                    pictures of a FOLDER keep their subfolders under it\n"
        "  -j N              run N engines at once: N images, or the colour layers of fewer; each image is\n"
        "                    prepared on its share of N threads (default: the number of cores)\n"
        "  -r, --recursive   a FOLDER stands for its pictures and those of its subfolders (else its own only)\n"
        "  --files-from LIST convert the pictures LIST names too, one a line (\"-\" reads standard input)\n"
        "  -0, --null        the names in LIST are separated by NUL characters, as find -print0 gives them\n"
        "  --shard K/N       convert the K-th of N shares of the pictures (by their place in the sorted list), so\n"
        "                    that N runs given the same pictures and K = 1 to N convert each exactly once\n"
        "  --skip-existing   leave a picture whose result exists and is newer than it (reported as skipped)\n"
        "  --report FILE     write a line of JSON per picture as it ends (\"-\" for standard output): input,\n"
        "                    output, status (ok, failed or skipped), error, warning, bytes, paths, empty (true\n"
        "                    for a drawing without ink) and seconds\n"
        "  -q, --quiet       print nothing but errors\n"
        "  --verbose         also print what Qt and its image plugins say as they read the pictures (default:\n"
        "                    nothing)\n"
        "  -h, --help        show this text\n"
        "  --version         show the version\n"
        "\n"
        "Each result is named after its image with the format's extension. Existing results are replaced;\n"
        "source images never are. Exit status: 0 when every image was converted or skipped, 1 when some failed,\n"
        "2 for a command line that cannot be run. Interrupted (Ctrl+C, SIGTERM, SIGHUP), it ends its engines,\n"
        "removes its unfinished files and ends by that signal, as shells report it (130, 143, 129).\n")
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace Morvide
